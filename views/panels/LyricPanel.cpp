#include "views/panels/LyricPanel.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "app/Controller.h"
#include "app/EntryStateActions.h"
#include "document/ScoreView.h"
#include "app/NotationActions.h"
#include "settings/Preferences.h"
#include "views/panels/QtFontPanel.h"

namespace tessarel {

LyricPanel::LyricPanel(Controller& controller, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_controller(controller)
    , m_fontPanel(new QtFontPanel(this))
    , m_fontButton(new QPushButton(QStringLiteral("Font..."), this))
    , m_applyButton(new QPushButton(QStringLiteral("Apply Font"), this))
    , m_verseField(new QSpinBox(this))
    , m_leadingField(new QDoubleSpinBox(this))
{
    setObjectName(QStringLiteral("LyricPanel"));
    setWindowTitle(QStringLiteral("Lyrics"));
    setFocusPolicy(Qt::StrongFocus);
    m_fontButton->setObjectName(QStringLiteral("selectNewFont"));
    m_applyButton->setObjectName(QStringLiteral("changeToNewFont"));
    m_verseField->setObjectName(QStringLiteral("verseForm"));
    m_leadingField->setObjectName(QStringLiteral("leadingForm"));
    m_verseField->setRange(1, 99);
    m_leadingField->setRange(0.0, 144.0);
    m_leadingField->setSingleStep(0.5);
    m_leadingField->setDecimals(1);
    // A value counts once typed in full: each one brings the score window forward.
    m_verseField->setKeyboardTracking(false);
    m_leadingField->setKeyboardTracking(false);
    // The fields open on the main score's own verse and leading.
    if (const ScoreView* score = m_controller.scoreView()) {
        m_verseField->setValue(score->fields().cVerse + 1);
        m_leadingField->setValue(static_cast<double>(score->verseLeading()));
    } else {
        m_verseField->setValue(m_controller.entryState().verseForm());
        m_leadingField->setValue(static_cast<double>(ScoreView::defaultVerseLeading));
    }
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_fontButton);
    row->addWidget(m_applyButton);
    row->addWidget(new QLabel(QStringLiteral("Verse"), this));
    row->addWidget(m_verseField);
    row->addWidget(new QLabel(QStringLiteral("Leading"), this));
    row->addWidget(m_leadingField);
    connect(m_fontButton, &QPushButton::clicked, this, &LyricPanel::selectNewFont);
    connect(m_applyButton, &QPushButton::clicked, this, &LyricPanel::changeToNewFont);
    connect(m_verseField, &QSpinBox::valueChanged, this,
        [this](int verse) { m_controller.entryState().setVerse(verse); });
    connect(m_leadingField, &QDoubleSpinBox::valueChanged, this,
        [this](double leading) { m_controller.entryState().setLeading(static_cast<float>(leading), false); });
}

void LyricPanel::changeToNewFont()
{
    m_controller.notationActions().changeTheLyricFont();
}

void LyricPanel::selectNewFont()
{
    setFocus(Qt::OtherFocusReason);
    const Preferences::FontChoice lyric = m_controller.notationActions().selectLyricFont();
    m_fontPanel->show({lyric.name, lyric.size}, [this](const FontSpec& font) { changeFont(font); });
}

void LyricPanel::changeFont(const FontSpec& font)
{
    m_controller.getPreferences().changeFont(m_controller.newFont(), {font.name, font.size});
}

}  // namespace tessarel
