/*
 * Builds a palette window for one of two sign families and turns its controls into plain values
 * for callbacks. A palette click goes through addWith() to requestFor(), which reads the placement
 * controls at that moment, so they must be set before the click. Removing and repositioning need
 * no request. Each action ends in refocus(), whether or not its own handler is set.
 */
#include "views/panels/SignPanel.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <utility>
#include <vector>

namespace tessarel {

namespace {

struct SignPanelKind {
    int32_t kind;
    const char* title;
};

// The tables are built once and returned by reference, which stays valid after the call. Their
// order is the order of the palette buttons.
const std::vector<SignPanelKind>& signPanelKinds(SignPanel::Family family)
{
    static const std::vector<SignPanelKind> fermatas {{0, "Slash"}, {1, "Normal"}, {2, "With text"}, {3, "Small"},
        {4, "Small with text"}, {5, "Large"}, {6, "Large with text"}, {7, "Extra"}};
    // These numbers do not overlap the fermatas' 0 to 7, so a kind identifies its sign without the
    // family.
    static const std::vector<SignPanelKind> symbols {{10, "Turn"}, {11, "Mordent"}, {12, "Reverse mordent"},
        {13, "Comma"}, {14, "Down bow"}, {15, "Up bow"}, {16, "Trill"}, {17, "Coda"}, {18, "Segno"},
        {SignPanel::symbolTextKind, "Extra"}};
    return family == SignPanel::Family::Fermata ? fermatas : symbols;
}

// Button ids are indexes into `titles`, so reordering the titles changes what checkedId() reports:
// Above is 0 and Below is 1.
QButtonGroup* signPanelChoices(QWidget* owner, QLayout* into, const std::vector<const char*>& titles)
{
    auto* group = new QButtonGroup(owner);
    for (std::size_t tag = 0; tag < titles.size(); ++tag) {
        auto* cell = new QRadioButton(titles[tag]);
        group->addButton(cell, static_cast<int>(tag));
        into->addWidget(cell);
    }
    // Checking the first choice keeps checkedId() from starting at -1, its value for no selection.
    // `titles` must not be empty, or button(0) would be null.
    group->button(0)->setChecked(true);
    return group;
}

}  // namespace

SignPanel::SignPanel(Family family, Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_family(family)
    , m_handlers(std::move(handlers))
{
    const bool fermata = family == Family::Fermata;
    setObjectName(fermata ? "FermataPanel" : "SymbolPanel");
    setWindowTitle(fermata ? "Fermatas" : "Symbols");
    auto* grid = new QGridLayout(this);

    auto* palette = new QGroupBox(fermata ? "Add fermata" : "Add symbol");
    auto* paletteLayout = new QGridLayout(palette);
    int cell = 0;
    for (const SignPanelKind& entry : signPanelKinds(family)) {
        auto* button = new QPushButton(entry.title);
        const int32_t kind = entry.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] { addWith(kind); });
        // Two buttons to a row: cell 5 lands in row 2, column 1.
        paletteLayout->addWidget(button, cell / 2, cell % 2);
        ++cell;
    }
    // Spans two rows, leaving the second column for the placement box and, below it, the symbol
    // panel's accidentals.
    grid->addWidget(palette, 0, 0, 2, 1);

    auto* placement = new QGroupBox("Placement");
    auto* form = new QFormLayout(placement);
    auto* sides = new QHBoxLayout;
    m_above = signPanelChoices(this, sides, {"Above", "Below"});
    form->addRow(sides);
    m_distance = new QSpinBox;
    m_distance->setRange(-40, 40);
    m_distance->setValue(2);
    m_horizontal = new QSpinBox;
    m_horizontal->setRange(-100, 100);
    form->addRow("Distance (steps)", m_distance);
    form->addRow("Horizontal offset", m_horizontal);
    m_text = new QLineEdit;
    form->addRow("Text", m_text);
    grid->addWidget(placement, 0, 1);

    if (!fermata) {
        auto* accidentals = new QGroupBox("Accidental");
        auto* row = new QHBoxLayout(accidentals);
        // The order fixes the accidental numbers: the sharp, third in the list, is 2.
        m_accidental = signPanelChoices(
            this, row, {"None", "\U0001D12A", "\u266F", "\u266E", "\u266D", "\U0001D12B"});
        grid->addWidget(accidentals, 1, 1);
    }

    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton("Remove");
    auto* change = new QPushButton("Change Position");
    connect(remove, &QPushButton::clicked, this, &SignPanel::removeImage);
    connect(change, &QPushButton::clicked, this, &SignPanel::changePosition);
    buttons->addWidget(remove);
    buttons->addWidget(change);
    grid->addLayout(buttons, 2, 0, 1, 2);
}

SignPanel::Request SignPanel::requestFor(int32_t kind) const
{
    Request request;
    request.kind = kind;
    request.relativePos = m_above->checkedId();
    request.stepsFrom = m_distance->value();
    request.horOffset = m_horizontal->value();
    // An empty field still gives a present, empty string. Symbols other than symbolTextKind leave
    // the text unset, whatever the field holds.
    if (m_family == Family::Fermata || kind == symbolTextKind)
        request.text = m_text->text().toStdString();
    // The fermata panel has no accidental group, so the pointer is tested and 0 stands for none.
    request.accidental = m_accidental != nullptr ? m_accidental->checkedId() : 0;
    return request;
}

void SignPanel::addWith(int32_t kind)
{
    if (m_handlers.add)
        m_handlers.add(requestFor(kind));
    refocus();
}

void SignPanel::removeImage()
{
    if (m_handlers.remove)
        m_handlers.remove();
    refocus();
}

void SignPanel::changePosition()
{
    // Uses the same three placement values as requestFor(), but no kind, text or accidental, so
    // edits to those controls have no effect here.
    if (m_handlers.changePosition)
        m_handlers.changePosition(m_above->checkedId(), m_distance->value(), m_horizontal->value());
    refocus();
}

void SignPanel::refocus()
{
    if (m_handlers.refocus)
        m_handlers.refocus();
}

}  // namespace tessarel
