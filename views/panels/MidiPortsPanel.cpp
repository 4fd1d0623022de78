/*
 * Builds the grid of output ports against banks and the column of inputs, and keeps both in step
 * with the shared map. A bank click goes to MidiPortMap, and showSlots() then redraws the output
 * side from MidiPortSlots and the inputs from the map, so the panel keeps no choice of its own.
 * Filling and reloading the panel end in showSlots() too; an input click only tells the map, as
 * its button group has already moved the mark.
 */
#include "views/panels/MidiPortsPanel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QSignalBlocker>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "interaction/panels/MidiPortMap.h"
#include "settings/MidiPortSlots.h"

namespace tessarel {

// Builds every widget before the closing mapMidiPorts(), because showSlots() goes through the
// status line and all the cells without checking them for null.
MidiPortsPanel::MidiPortsPanel(MidiPortMap& map, MidiPortSlots& portSlots, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_map(map), m_slots(portSlots)
{
    setWindowTitle(QStringLiteral("MIDI Ports"));
    setObjectName(QStringLiteral("MidiPorts"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("midiStatus"));
    m_status->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Output"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("none"), this), 0, 1, Qt::AlignHCenter);
    // Bank columns start at 1 and sit one grid column further right: column 1 is headed 'a' and
    // column 8 is headed 'h', while column 0 is "none".
    for (int column = 1; column < columns; ++column)
        grid->addWidget(new QLabel(QString(QChar('a' + column - 1)), this), 0, column + 1, Qt::AlignHCenter);
    for (int row = 0; row < rows; ++row) {
        auto* name = new QLabel(this);
        name->setMinimumWidth(180);
        m_outPorts[static_cast<std::size_t>(row)] = name;
        grid->addWidget(name, row + 1, 0);
        // One exclusive group per row. All cells share this panel as parent, so without groups Qt
        // would treat them, inputs included, as one set of radio buttons with a single mark.
        auto* group = new QButtonGroup(this);
        m_rowGroups[static_cast<std::size_t>(row)] = group;
        for (int column = 0; column < columns; ++column) {
            auto* cell = new QRadioButton(this);
            // Cells are numbered row by row: row 2, column 3 gives 2 * 9 + 3 = 21.
            cell->setObjectName(QStringLiteral("midiOutButtons.%1").arg(row * columns + column));
            group->addButton(cell, column);
            m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = cell;
            grid->addWidget(cell, row + 1, column + 1, Qt::AlignHCenter);
        }
        connect(group, &QButtonGroup::idClicked, this, [this, row](int column) {
            m_map.chooseMidiMap(row, column);
            // The whole grid is shown again, since a bank chosen here may have to leave another
            // row. idClicked comes only from a click, so the setChecked() calls in there do not
            // lead back here.
            showSlots();
        });
    }

    auto* inputs = new QVBoxLayout;
    inputs->addWidget(new QLabel(QStringLiteral("Input"), this));
    m_inputs = new QButtonGroup(this);
    for (int source = -1; source < rows; ++source) {
        auto* cell = new QRadioButton(source < 0 ? QStringLiteral("No input") : QString(), this);
        cell->setObjectName(QStringLiteral("midiPortMatrix.%1").arg(source + 1));
        // Ids count from 0: the group gives -1 a meaning of its own.
        m_inputs->addButton(cell, source + 1);
        // The array uses the same shift as the ids: "No input" sits at 0 and source 15 at 16,
        // which fills the rows + 1 places.
        m_inputCells[static_cast<std::size_t>(source + 1)] = cell;
        inputs->addWidget(cell);
    }
    inputs->addStretch(1);
    connect(m_inputs, &QButtonGroup::idClicked, this, [this](int id) { m_map.setInputChoice(id - 1); });

    auto* reload = new QPushButton(QStringLiteral("Reload"), this);
    reload->setObjectName(QStringLiteral("reloadPorts"));
    connect(reload, &QPushButton::clicked, this, [this] { reloadPorts(); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelMidiMap"));
    connect(cancel, &QPushButton::clicked, this, [this] { cancelMidiMap(); });
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("finalizeMidiMap"));
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, [this] { finalizeMidiMap(); });
    m_system = new QComboBox(this);
    m_system->setObjectName(QStringLiteral("midiSystem"));
    m_system->addItems({QStringLiteral("Automatic (ALSA, else JACK)"), QStringLiteral("ALSA"), QStringLiteral("JACK")});
    m_system->setToolTip(QStringLiteral("The MIDI system the program's ports are opened on"));
    // activated reports the user's choice only, and the item's index is the api number, so the
    // order of the items must stay as it is.
    connect(m_system, &QComboBox::activated, this, [this](int api) { emit midiSystemChosen(api); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("MIDI system:"), this));
    buttons->addWidget(m_system);
    buttons->addSpacing(16);
    buttons->addWidget(reload);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);

    auto* columnsLayout = new QHBoxLayout;
    columnsLayout->addLayout(grid);
    columnsLayout->addSpacing(16);
    columnsLayout->addLayout(inputs);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addLayout(columnsLayout);
    layout->addLayout(buttons);
    mapMidiPorts();
}

QRadioButton* MidiPortsPanel::midiOutButtons(int row, int column) const
{
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return nullptr;
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

QRadioButton* MidiPortsPanel::midiPortMatrix(int source) const
{
    if (source < -1 || source >= rows)
        return nullptr;
    return m_inputCells[static_cast<std::size_t>(source + 1)];
}

void MidiPortsPanel::showMidiSystem(int api)
{
    const QSignalBlocker quiet(m_system);
    // An api number outside the menu, such as 3 or -1, shows as item 0, Automatic.
    m_system->setCurrentIndex(api >= 0 && api < m_system->count() ? api : 0);
}

void MidiPortsPanel::mapMidiPorts()
{
    m_map.mapMidiPorts();
    showSlots();
}

void MidiPortsPanel::reloadPorts()
{
    m_map.reloadPorts();
    showSlots();
}

void MidiPortsPanel::finalizeMidiMap()
{
    m_map.finalizeMidiMap();
    hide();
}

void MidiPortsPanel::cancelMidiMap()
{
    hide();
}

void MidiPortsPanel::showSlots()
{
    m_status->setText(QString::fromStdString(m_map.status()));
    const auto& names = m_slots.outputDevices();
    for (int row = 0; row < rows; ++row) {
        const bool present = m_slots.isRowEnabled(row);
        QLabel* name = m_outPorts[static_cast<std::size_t>(row)];
        // A name is read only for an enabled row, so the slots must enable no row past the end of
        // that list.
        name->setText(present ? QString::fromStdString(names[static_cast<std::size_t>(row)]) : QStringLiteral("—"));
        name->setEnabled(present);
        const int selected = m_slots.getPortsAt(row);
        for (int column = 0; column < columns; ++column) {
            QRadioButton* cell = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            cell->setEnabled(present);
            // Qt ignores unchecking the marked button of an exclusive group, so the mark moves
            // when the new one is checked: going from column 2 to 5, the pass over 2 does nothing
            // and the pass over 5 clears 2.
            cell->setChecked(column == selected);
        }
    }
    const int32_t inputs = m_map.inputCount();
    m_inputCells[0]->setEnabled(true);
    for (int source = 0; source < rows; ++source) {
        QRadioButton* cell = m_inputCells[static_cast<std::size_t>(source + 1)];
        const bool present = source < inputs;
        cell->setEnabled(present);
        cell->setText(present ? QString::fromStdString(m_map.inputName(source)) : QString());
    }
    // The choice has to lie in -1 to 15; adding 1 gives the cell, so -1 marks "No input".
    m_inputCells[static_cast<std::size_t>(m_map.inputChoice() + 1)]->setChecked(true);
}

}  // namespace tessarel
