/*
 * Edits a BeatGrouping through two sets of controls, typed fields and sliders, that show the same
 * groups. A change in either goes into m_grouping, calcBeatArray is run, and showGroups writes the
 * result back to all controls and repaints the preview. While showGroups writes, m_showing makes
 * the handlers return at once, so the controls do not set each other off. The host supplies the
 * cursor's grouping and receives the finished one on Apply.
 */
#include "views/panels/BeatGroupView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "interaction/panels/TimeSigChoices.h"
#include "views/panels/SignatureHost.h"
#include "views/panels/SignaturePreview.h"

namespace tessarel {

namespace {

// Groups per block; a block takes five grid rows: title, count, count slider, value and value
// slider.
constexpr int beatGroupColumns = 6;

}  // namespace

BeatGroupView::BeatGroupView(SignatureHost& signatures, Drawer& drawer, std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_signatures(signatures), m_done(std::move(done))
{
    setObjectName(QStringLiteral("beatGroupView"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    for (int group = 0; group < BeatGrouping::groupCount; ++group) {
        const auto at = static_cast<std::size_t>(group);
        // Group 7, for example, falls in block 1, column 2, and takes rows 5 to 9. Column 0 is
        // left for the row labels.
        const int block = group / beatGroupColumns;
        const int column = group % beatGroupColumns + 1;
        auto* title = new QLabel(QString::number(group + 1), this);
        title->setAlignment(Qt::AlignCenter);
        m_numerators[at] = new QSpinBox(this);
        m_numerators[at]->setRange(0, 32);
        m_denominators[at] = new QComboBox(this);
        // None (0), then the note values by their exponent.
        m_denominators[at]->addItem(QStringLiteral("\u2014"), -1);
        // The item data is the exponent and the text its denominator. readGroups and showGroups go
        // by the data, so the item's position does not matter to them.
        for (int exponent = 0; exponent <= 5; ++exponent)
            m_denominators[at]->addItem(QString::number(TimeSigChoices::denominatorOfExponent(exponent)), exponent);
        // The sliders carry their group as their tag (the name's number).
        m_nSliders[at] = new QSlider(Qt::Horizontal, this);
        m_nSliders[at]->setObjectName(QStringLiteral("nSlider%1").arg(group));
        m_nSliders[at]->setRange(0, BeatGrouping::largestNumerator);
        m_dSliders[at] = new QSlider(Qt::Horizontal, this);
        m_dSliders[at]->setObjectName(QStringLiteral("dSlider%1").arg(group));
        m_dSliders[at]->setRange(BeatGrouping::noValueExponent, BeatGrouping::largestExponent);
        m_dSliders[at]->setPageStep(1);
        for (QSlider* slider : {m_nSliders[at], m_dSliders[at]}) {
            // passNum and passDenom get just the slider and find its group from this property.
            slider->setProperty("tag", group);
            slider->setFixedWidth(56);
        }
        grid->addWidget(title, block * 5, column);
        grid->addWidget(m_numerators[at], block * 5 + 1, column);
        grid->addWidget(m_nSliders[at], block * 5 + 2, column);
        grid->addWidget(m_denominators[at], block * 5 + 3, column);
        grid->addWidget(m_dSliders[at], block * 5 + 4, column);
        // Connected after the ranges and items are set. Adding the first item already changes the
        // combo box's index, and readGroups would then reach groups whose widgets are still null.
        connect(m_numerators[at], &QSpinBox::valueChanged, this, [this] { readGroups(); });
        connect(m_denominators[at], &QComboBox::currentIndexChanged, this, [this] { readGroups(); });
        connect(m_nSliders[at], &QSlider::valueChanged, this, [this, at] { passNum(m_nSliders[at]); });
        connect(m_dSliders[at], &QSlider::valueChanged, this, [this, at] { passDenom(m_dSliders[at]); });
    }
    for (int block = 0; block < 2; ++block) {
        grid->addWidget(new QLabel(QStringLiteral("Notes:"), this), block * 5 + 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("Value:"), this), block * 5 + 3, 0);
    }
    // The preview draws straight from m_grouping, so an update() is enough to show a change.
    m_preview = new SignaturePreview(
        drawer, [this](Drawer& drawing, Canvas& canvas, const Rect& bounds) { m_grouping.draw(drawing, canvas, bounds); },
        QSize(300, 36), this);
    m_allInstances = new QCheckBox(QStringLiteral("Every measure in this meter"), this);
    m_allInstances->setObjectName(QStringLiteral("allInstancesOutlet"));
    auto* fromCursor = new QPushButton(QStringLiteral("From Cursor"), this);
    connect(fromCursor, &QPushButton::clicked, this, [this] { setBeatGroupView(); });
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("setBeatGrouping"));
    connect(apply, &QPushButton::clicked, this, [this] { setBeatGrouping(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_allInstances);
    buttons->addStretch(1);
    buttons->addWidget(fromCursor);
    buttons->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->addStretch(1);
    // Needs the preview as well as the controls, so it comes last.
    showGroups();
}

void BeatGroupView::showGroups()
{
    m_showing = true;
    for (int group = 0; group < BeatGrouping::groupCount; ++group) {
        const auto at = static_cast<std::size_t>(group);
        m_numerators[at]->setValue(m_grouping.numerator(group));
        const int denominator = m_grouping.denominator(group);
        // A denominator of 0 means no note value and selects the item with data -1; any other is
        // turned into its exponent first.
        m_denominators[at]->setCurrentIndex(
            m_denominators[at]->findData(denominator == 0 ? -1 : TimeSigChoices::exponentOf(denominator)));
        m_nSliders[at]->setValue(m_grouping.nSliderList()[at]);
        m_dSliders[at]->setValue(m_grouping.dSliderList()[at]);
    }
    m_showing = false;
    m_preview->update();
}

// Takes the groups from the typed fields, not the sliders. Every group is read again whichever
// field changed, and the beat array is calculated once after the last.
void BeatGroupView::readGroups()
{
    if (m_showing)
        return;
    for (int group = 0; group < BeatGrouping::groupCount; ++group) {
        const auto at = static_cast<std::size_t>(group);
        const int exponent = m_denominators[at]->currentData().toInt();
        // The negative exponent of the "none" item goes to the grouping as denominator 0, the
        // reverse of the mapping in showGroups.
        m_grouping.setGroup(
            group, m_numerators[at]->value(), exponent < 0 ? 0 : TimeSigChoices::denominatorOfExponent(exponent));
    }
    m_grouping.calcBeatArray();
    // The sliders follow what was typed.
    showGroups();
}

void BeatGroupView::passNum(QSlider* slider)
{
    if (m_showing || slider == nullptr)
        return;
    const int group = slider->property("tag").toInt();
    // When the grouping returns false, nothing is recalculated and the other controls stay as they
    // are.
    if (!m_grouping.passNum(group, slider->value()))
        return;
    m_grouping.calcBeatArray();
    showGroups();
}

// Works as passNum does, but hands over the slider's exponent as it is; no denominator is worked
// out here.
void BeatGroupView::passDenom(QSlider* slider)
{
    if (m_showing || slider == nullptr)
        return;
    const int group = slider->property("tag").toInt();
    if (!m_grouping.passDenom(group, slider->value()))
        return;
    m_grouping.calcBeatArray();
    showGroups();
}

void BeatGroupView::setValuesWith(const BeatGrouping::Values& values)
{
    m_grouping.setBeatArray(values);
    showGroups();
}

void BeatGroupView::setBeatGroupView()
{
    // The host may return no values; the grouping on show then stays.
    if (const auto values = m_signatures.setBeatGroupView())
        setValuesWith(*values);
}

void BeatGroupView::setBeatGrouping()
{
    // Reads the fields once more, so that what is applied matches what they show, with the beat
    // array freshly calculated.
    readGroups();
    BeatGrouping::Values values {};
    for (int index = 0; index < BeatGrouping::groupCount; ++index)
        values[static_cast<std::size_t>(index)] = m_grouping.getBeatArrayAt(index);
    // The whole array is passed, unused groups included, and the check box decides between one
    // measure and all of its meter. `done` follows, so it runs after the host has the grouping.
    m_signatures.setBeatGrouping(values, m_allInstances->isChecked());
    if (m_done)
        m_done();
}

}  // namespace tessarel
