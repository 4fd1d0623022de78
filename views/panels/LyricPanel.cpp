/*
 * Builds the lyrics window and passes its verse, leading and font choices to LyricEntry, which
 * holds the state. The controls are first filled from the main score, or from defaults without
 * one, and connected afterwards. A leading change is followed by a redraw of the score. For fonts,
 * selectNewFont names the font being changed and opens the font panel, whose picks come back
 * through changeFont.
 */
#include "views/panels/LyricPanel.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "document/score/ScoreView.h"
#include "settings/Preferences.h"
#include "views/panels/LyricEntry.h"
#include "views/panels/QtFontPanel.h"

namespace tessarel {

LyricPanel::LyricPanel(LyricEntry& entry, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_entry(entry)
    , m_fontPanel(new QtFontPanel(this))
    , m_fontButton(new QPushButton(QStringLiteral("Font..."), this))
    , m_applyButton(new QPushButton(QStringLiteral("Apply Font"), this))
    , m_verseForm(new QSpinBox(this))
    , m_leadingSlider(new QSlider(Qt::Horizontal, this))
    , m_leadingForm(new QDoubleSpinBox(this))
{
    setObjectName(QStringLiteral("LyricPanel"));
    setWindowTitle(QStringLiteral("Lyrics"));
    setFocusPolicy(Qt::StrongFocus);
    m_fontButton->setObjectName(QStringLiteral("selectNewFont"));
    m_applyButton->setObjectName(QStringLiteral("changeToNewFont"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_fontButton);
    row->addWidget(m_applyButton);
    connect(m_fontButton, &QPushButton::clicked, this, &LyricPanel::selectNewFont);
    connect(m_applyButton, &QPushButton::clicked, this, &LyricPanel::changeToNewFont);

    m_verseForm->setObjectName(QStringLiteral("verseForm"));
    m_verseForm->setRange(1, 99);
    const ScoreView* main = m_entry.mainScore();
    // The field counts verses from 1; it shows the main score's own verse.
    m_verseForm->setValue(main != nullptr ? main->fields().cVerse + 1 : m_entry.verseForm());
    // Connected after the value is set, so opening the panel does not set a verse.
    connect(m_verseForm, &QSpinBox::valueChanged, this, &LyricPanel::setVerse);
    const double leading = main != nullptr ? main->verseLeading() : Score::defaultVerseLeading;
    m_leadingForm->setObjectName(QStringLiteral("leadingForm"));
    m_leadingForm->setRange(0.0, 72.0);
    m_leadingForm->setDecimals(2);
    m_leadingForm->setSuffix(QStringLiteral(" pt"));
    m_leadingForm->setValue(leading);
    // Waits for Enter or the loss of focus, so half-typed numbers do not reach the score.
    connect(m_leadingForm, &QDoubleSpinBox::editingFinished, this, &LyricPanel::setLeadingFromField);
    m_leadingSlider->setObjectName(QStringLiteral("leadingSlider"));
    m_leadingSlider->setRange(0, 36 * leadingSliderScale);
    // Rounds to the nearest step, because truncation would turn 0.29 points, just under 29 after
    // the multiplication, into 28. The slider ends at 36 points while the field goes to 72, so a
    // leading of 40 shows at the slider's end; connecting afterwards keeps that clamped position
    // from being sent as a new leading.
    m_leadingSlider->setValue(static_cast<int>(std::lround(leading * leadingSliderScale)));
    connect(m_leadingSlider, &QSlider::valueChanged, this, &LyricPanel::setLeadingFromSlider);
    auto* leadingRow = new QHBoxLayout;
    leadingRow->addWidget(m_leadingSlider, 1);
    leadingRow->addWidget(m_leadingForm);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Verse:"), m_verseForm);
    form->addRow(QStringLiteral("Leading:"), leadingRow);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(row);
}

void LyricPanel::redrawLyrics()
{
    m_entry.redrawMainScore();
}

void LyricPanel::setVerse(int value)
{
    m_entry.setVerse(value);
}

// The field shows the leading the entry returns, not the slider's own position: at 1337 the entry
// receives 13.37 and, going by half points, answers 13.0. The field's signals are blocked while it
// is updated.
void LyricPanel::setLeadingFromSlider(int hundredths)
{
    const float leading = m_entry.setLeading(
        static_cast<float>(hundredths) / static_cast<float>(leadingSliderScale), true);
    const QSignalBlocker quiet(m_leadingForm);
    m_leadingForm->setValue(leading);
    redrawLyrics();
}

void LyricPanel::setLeadingFromField()
{
    m_entry.setLeading(static_cast<float>(m_leadingForm->value()), false);
    redrawLyrics();
}

void LyricPanel::changeToNewFont()
{
    m_entry.changeTheLyricFont();
}

// The entry must make the lyric font the one being changed before the font panel opens, since a
// later pick carries no word of which font it is for.
void LyricPanel::selectNewFont()
{
    setFocus(Qt::OtherFocusReason);
    const Preferences::FontChoice lyric = m_entry.selectLyricFont();
    m_fontPanel->show({lyric.name, lyric.size}, [this](const FontSpec& font) { changeFont(font); });
}

void LyricPanel::changeFont(const FontSpec& font)
{
    m_entry.changeFont({font.name, font.size});
}

}  // namespace tessarel
