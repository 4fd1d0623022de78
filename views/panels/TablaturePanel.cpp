/*
 * Builds the dulcimer or guitar panel and turns its clicks into handler calls. The fret buttons
 * share one group, and each carries a tag that packs its string and fret. A click brings that tag
 * to fretEvent, which gathers the state of the other controls and passes it all to the fret
 * handler. Slur and tie pass the stem choice alone. These three ask for refocus afterwards, the
 * rhythm choice does not, and a handler left empty is skipped.
 */
#include "views/panels/TablaturePanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace tessarel {

namespace {

// Open strings, string 1 first: a dulcimer in D-A-d (melody string doubled), a guitar in standard tuning.
constexpr std::array<int32_t, 6> tablaturePanelDulcimerTuning {62, 62, 57, 50, 0, 0};
// Indexed by string - 1, so string 1 is 64 and string 6 is 40.
constexpr std::array<int32_t, 6> tablaturePanelGuitarTuning {64, 59, 55, 50, 45, 40};
// A title's position is its tag: Quarter, at index 4, has tag 4. The rhythm handler and
// TablatureControls::increment receive that tag, so reordering the titles changes what they are
// told.
constexpr const char* tablaturePanelRhythmTitles[] {
    "Whole", "Dotted half", "Half", "Dotted quarter", "Quarter", "Dotted eighth", "Eighth", "Dotted 16th", "16th",
    "32nd"};

// Adds a titled box of radio buttons to the layout and returns their group. A button's id is its
// index in titles, and `checked` must be such an index, since the button found for it is used at
// once.
QButtonGroup* tablaturePanelChoice(QWidget* owner, QBoxLayout* layout, const char* title,
    const std::vector<const char*>& titles, int checked)
{
    auto* box = new QGroupBox(title);
    auto* inner = new QVBoxLayout(box);
    auto* group = new QButtonGroup(owner);
    for (int tag = 0; tag < static_cast<int>(titles.size()); ++tag) {
        auto* cell = new QRadioButton(titles[static_cast<std::size_t>(tag)]);
        group->addButton(cell, tag);
        inner->addWidget(cell);
    }
    group->button(checked)->setChecked(true);
    layout->addWidget(box);
    return group;
}

}  // namespace

TablaturePanel::TablaturePanel(Instrument instrument, Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_instrument(instrument)
    , m_handlers(std::move(handlers))
{
    const bool dulcimer = instrument == Instrument::Dulcimer;
    setObjectName(dulcimer ? "DulcimerPanel" : "GuitarPanel");
    setWindowTitle(dulcimer ? "Dulcimer" : "Guitar");
    auto* top = new QVBoxLayout(this);

    // The strings, highest on top as they lie on the staff.
    auto* strings = new QGroupBox("Strings");
    auto* grid = new QGridLayout(strings);
    grid->setHorizontalSpacing(2);
    m_frets = new QButtonGroup(this);
    const auto& tuning = dulcimer ? tablaturePanelDulcimerTuning : tablaturePanelGuitarTuning;
    // Columns 0 and 1 hold the string number and its tuning, so fret 0 starts in column 2.
    for (int32_t fret = 0; fret < fretsShown; ++fret)
        grid->addWidget(new QLabel(QString::number(fret)), 0, fret + 2, Qt::AlignCenter);
    for (int32_t string = 1; string <= stringCount(); ++string) {
        // The dulcimer's rows run the other way: string 1 goes to row 4 and string 4 to row 1,
        // while the guitar's string 1 takes row 1. Row 0 holds the fret numbers.
        const int row = dulcimer ? stringCount() - string + 1 : string;
        grid->addWidget(new QLabel(QString("%1").arg(string)), row, 0);
        auto* tuningField = new QSpinBox;
        tuningField->setRange(0, 127);
        tuningField->setValue(tuning[static_cast<std::size_t>(string - 1)]);
        tuningField->setToolTip("Open string (MIDI key)");
        m_tunings[static_cast<std::size_t>(string - 1)] = tuningField;
        grid->addWidget(tuningField, row, 1);
        for (int32_t fret = 0; fret < fretsShown; ++fret) {
            auto* button = new QToolButton;
            button->setText(QString::fromStdString(TablatureControls::label(instrument, fret)));
            button->setFixedWidth(30);
            m_frets->addButton(button, fretTag(string, fret));
            grid->addWidget(button, row, fret + 2);
        }
    }
    connect(m_frets, &QButtonGroup::idClicked, this, &TablaturePanel::fretEvent);
    top->addWidget(strings);

    auto* choices = new QHBoxLayout;
    m_rhythm = tablaturePanelChoice(this, choices, "Rhythm",
        std::vector<const char*>(std::begin(tablaturePanelRhythmTitles), std::end(tablaturePanelRhythmTitles)), 4);
    connect(m_rhythm, &QButtonGroup::idClicked, this, [this](int tag) {
        if (m_handlers.rhythm)
            m_handlers.rhythm(tag);
    });
    auto* stems = new QVBoxLayout;
    m_stem = tablaturePanelChoice(this, stems, "Stem", {"None", "Below", "Above"}, 0);
    m_extend = new QCheckBox("Extend stems");
    stems->addWidget(m_extend);
    // On the guitar m_string stays null, which fretEvent turns into tag 0.
    if (dulcimer)
        m_string = tablaturePanelChoice(this, stems, "Upward stem", {"Short", "Tall"}, 0);
    stems->addStretch();
    choices->addLayout(stems);
    auto* side = new QVBoxLayout;
    m_position = tablaturePanelChoice(this, side, "Character", {"Plain", "On white", "Raised"}, 0);
    auto* slur = new QPushButton("Slur");
    auto* tie = new QPushButton("Tie");
    connect(slur, &QPushButton::clicked, this, &TablaturePanel::formSlur);
    connect(tie, &QPushButton::clicked, this, &TablaturePanel::formTie);
    side->addWidget(slur);
    side->addWidget(tie);
    side->addStretch();
    choices->addLayout(side);
    top->addLayout(choices);
}

// The dulcimer counts hundreds down from string 4, so string 1, fret 3 is (4 - 1) * 100 + 3 = 303.
// The guitar counts 25 to a string, so string 2, fret 3 is 28. Tags stay distinct while the frets
// shown fit in that step, as 13 do.
int32_t TablaturePanel::fretTag(int32_t string, int32_t fret) const
{
    if (m_instrument == Instrument::Dulcimer)
        return (4 - string) * 100 + fret;
    return (string - 1) * 25 + fret;
}

// Gives null for a tag no button has. A fret past the step lands on another string: on the guitar,
// string 1, fret 25 has the tag of string 2, fret 0.
QAbstractButton* TablaturePanel::fretButton(int32_t string, int32_t fret) const
{
    return m_frets->button(fretTag(string, fret));
}

void TablaturePanel::showRhythm(int32_t tag)
{
    // setChecked does not emit idClicked, so the rhythm handler stays silent. An unknown tag
    // leaves the choice as it was.
    if (QAbstractButton* button = m_rhythm->button(tag))
        button->setChecked(true);
}

float TablaturePanel::increment() const
{
    return TablatureControls::increment(m_rhythm->checkedId());
}

void TablaturePanel::fretEvent(int32_t tag)
{
    TablatureControls::Click click;
    click.tag = tag;
    click.stemTag = m_stem->checkedId();
    click.positionTag = m_position->checkedId();
    click.rhythmTag = m_rhythm->checkedId();
    click.extendStems = m_extend->isChecked();
    click.stringTag = m_string != nullptr ? m_string->checkedId() : 0;
    std::array<int32_t, 6> tunings {};
    // The dulcimer fills four of the six slots; the last two have no field and are passed as 0.
    for (std::size_t i = 0; i < tunings.size(); ++i)
        tunings[i] = m_tunings[i] != nullptr ? m_tunings[i]->value() : 0;
    if (m_handlers.fret)
        m_handlers.fret(m_instrument, click, tunings);
    if (m_handlers.refocus)
        m_handlers.refocus();
}

void TablaturePanel::formSlur()
{
    if (m_handlers.slur)
        m_handlers.slur(m_stem->checkedId());
    if (m_handlers.refocus)
        m_handlers.refocus();
}

void TablaturePanel::formTie()
{
    if (m_handlers.tie)
        m_handlers.tie(m_stem->checkedId());
    if (m_handlers.refocus)
        m_handlers.refocus();
}

}  // namespace tessarel
