/*
 * Lays out one number cell per staff gap and moves values between these cells and the LayoutHost.
 * Measuring has the host read its spacing and then copies the host's table into the cells;
 * applying goes the other way, handing over the cells with the chosen reach. Edits stay in the
 * cells until they are applied, and a measurement overwrites them. The table's own numbering
 * decides which column and row a gap gets.
 */
#include "views/panels/SpacingPanel.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "views/panels/LayoutHost.h"

namespace tessarel {

namespace {

// The four forms of the gaps, as the table numbers them.
constexpr int spacingPanelForms = 4;

QDoubleSpinBox* spacingPanelCell(QWidget* parent)
{
    auto* cell = new QDoubleSpinBox(parent);
    // Negative gaps (overlapping staves) are shown as measured.
    cell->setRange(-99.0, 99.0);
    // One decimal also rounds what is set from code: a measured 2.34 is held as 2.3, and that is
    // what cells() returns.
    cell->setDecimals(1);
    cell->setSingleStep(0.5);
    cell->setButtonSymbols(QAbstractSpinBox::NoButtons);
    cell->setAlignment(Qt::AlignRight);
    cell->setFixedWidth(52);
    // Typed text becomes the value when editing ends, not at each key, which is why cells() has to
    // call interpretText.
    cell->setKeyboardTracking(false);
    return cell;
}

}  // namespace

SpacingPanel::SpacingPanel(LayoutHost& host, std::function<void()> applied, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_layout(host), m_applied(std::move(applied))
{
    setWindowTitle(QStringLiteral("Staff Spacing"));
    setObjectName(QStringLiteral("SpacingPanel"));

    auto* intro = new QLabel(QStringLiteral("Space below each staff of the cursor's system, in staff spaces:"), this);
    std::array<QGroupBox*, spacingPanelForms> forms {};
    std::array<QGridLayout*, spacingPanelForms> grids {};
    for (int form = 0; form < spacingPanelForms; ++form) {
        forms[static_cast<std::size_t>(form)] = new QGroupBox(this);
        // spacingForm, spacingForm2, spacingForm3, spacingForm4.
        forms[static_cast<std::size_t>(form)]->setObjectName(
            form == 0 ? QStringLiteral("spacingForm") : QStringLiteral("spacingForm%1").arg(form + 1));
        grids[static_cast<std::size_t>(form)] = new QGridLayout(forms[static_cast<std::size_t>(form)]);
        grids[static_cast<std::size_t>(form)]->setVerticalSpacing(2);
        grids[static_cast<std::size_t>(form)]->setHorizontalSpacing(6);
    }
    for (int gap = 0; gap < StaffSpacingTable::gapCount; ++gap) {
        // The table splits the gap number into a column and a row within it, while m_cells stays
        // indexed by the plain gap number.
        const auto [form, row] = StaffSpacingTable::formAndRowOf(gap);
        QGridLayout* grid = grids[static_cast<std::size_t>(form)];
        // Gap k lies between staves k + 1 and k + 2 as the user counts them.
        auto* label = new QLabel(QStringLiteral("%1 – %2").arg(gap + 1).arg(gap + 2), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QDoubleSpinBox* cell = spacingPanelCell(this);
        cell->setObjectName(QStringLiteral("gap%1").arg(gap));
        m_cells[static_cast<std::size_t>(gap)] = cell;
        grid->addWidget(label, row, 0);
        grid->addWidget(cell, row, 1);
    }
    // The first form is a row shorter: its columns start level with the others.
    grids[0]->setRowStretch(19, 1);
    auto* columns = new QHBoxLayout;
    for (QGroupBox* form : forms)
        columns->addWidget(form, 0, Qt::AlignTop);

    m_thisSystem = new QRadioButton(QStringLiteral("This system"), this);
    m_laterSystems = new QRadioButton(QStringLiteral("This and all later systems"), this);
    // The group makes the two choices exclusive. Its ids match the values of how(), which reads
    // the radio button itself.
    auto* how = new QButtonGroup(this);
    how->setObjectName(QStringLiteral("spacingHowOutlet"));
    how->addButton(m_thisSystem, 0);
    how->addButton(m_laterSystems, 1);
    // Starts with the narrower choice, so later systems change just when the user asks for it.
    m_thisSystem->setChecked(true);
    auto* measure = new QPushButton(QStringLiteral("Measure"), this);
    measure->setObjectName(QStringLiteral("measureSpacing"));
    measure->setToolTip(QStringLiteral("Read the gaps of the system holding the insertion cursor"));
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("applySpacing"));
    apply->setDefault(true);
    connect(measure, &QPushButton::clicked, this, [this] { loadSpacing(); });
    connect(apply, &QPushButton::clicked, this, [this] { setSpacing(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Apply to:"), this));
    bottom->addWidget(m_thisSystem);
    bottom->addWidget(m_laterSystems);
    bottom->addStretch(1);
    bottom->addWidget(measure);
    bottom->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(columns);
    layout->addLayout(bottom);
    // Shows the table the host already has, without measuring; all cells must exist by now.
    showTable();
}

// Gathers the values in gap order. Although const, it can change what a cell shows, since
// interpretText takes in pending text and corrects text that is no valid number.
StaffSpacingTable::Cells SpacingPanel::cells() const
{
    StaffSpacingTable::Cells values {};
    for (std::size_t k = 0; k < values.size(); ++k) {
        // A cell being typed into counts with what it shows.
        m_cells[k]->interpretText();
        values[k] = static_cast<float>(m_cells[k]->value());
    }
    return values;
}

// A gap outside the table is ignored, and a value beyond the cell's range is clamped by the spin
// box: 120 becomes 99.
void SpacingPanel::setCell(int gap, double spaces)
{
    if (gap >= 0 && gap < StaffSpacingTable::gapCount)
        m_cells[static_cast<std::size_t>(gap)]->setValue(spaces);
}

int SpacingPanel::how() const { return m_laterSystems->isChecked() ? 1 : 0; }

// Any value but 0 chooses the later systems as well, so how() gives 1 after setHow(2).
void SpacingPanel::setHow(int how) { (how == 0 ? m_thisSystem : m_laterSystems)->setChecked(true); }

// Copies the host's table into the cells as it stands, replacing typed values that haven't been
// applied.
void SpacingPanel::showTable()
{
    const StaffSpacingTable::Cells& shown = m_layout.staffSpacing().cells();
    for (std::size_t k = 0; k < shown.size(); ++k)
        m_cells[k]->setValue(static_cast<double>(shown[k]));
}

void SpacingPanel::loadSpacing()
{
    // The host must measure first, because showTable reads the table this call is meant to fill.
    m_layout.loadSpacing();
    showTable();
}

void SpacingPanel::setSpacing()
{
    // The applied callback runs just when the host returns true and a callback was given;
    // otherwise the cells keep their values and nothing is redrawn from here.
    if (m_layout.setSpacing(cells(), how()) && m_applied)
        m_applied();
}

}  // namespace tessarel
