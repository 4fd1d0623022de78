/*
 * Shows a tempo map as tabbed tables, one tab for each section, with typed cells for measure, beat
 * and tempo and combo boxes for note value and path. Edits go through the TempoMapTable, while
 * sorting and clearing act on the map itself and then refill every control. The m_showing flag is
 * raised while the view writes to its own controls, so that these writes are not taken for edits
 * by the user.
 */
#include "views/TempoMapDrawerView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "interaction/panels/ScoreDrawers.h"
#include "playback/TempoMap.h"

namespace tessarel {

namespace {

// Tags 0-7, as the tempo's note-value button counts them.
const char* const tempoDrawerNoteValues[] = {"half.", "half", "qtr.", "qtr", "8th.", "8th", "16th.", "16th"};
// The order matters: a combo index is passed on as the path kind and map types are shown by the
// same index, so "jump" is 0 and "S" is 4.
const char* const tempoDrawerPaths[] = {"jump", "linear", "slow", "fast", "S"};

// Path k leads from entry k into entry k + 1; section 0's last row has no
// path of its own table (its path is the next section's first).
int tempoDrawerPathRows(int section)
{
    return section == 0 ? TempoMapTable::sectionRows - 1 : TempoMapTable::sectionRows;
}

int tempoDrawerPathOf(int section, int row)
{
    // With N rows to a section, section 0 covers paths 0 to N - 2 and section 1 starts at N - 1,
    // so the numbering runs on across the tabs without a gap or an overlap.
    return section == 0 ? row : section * TempoMapTable::sectionRows - 1 + row;
}

}  // namespace

TempoMapDrawerView::TempoMapDrawerView(TempoMap& map, QWidget* parent)
    : QWidget(parent), m_map(map), m_table(std::make_unique<TempoMapTable>(map))
{
    setObjectName(QStringLiteral("tempoDrawer"));
    auto* layout = new QVBoxLayout(this);
    m_use = new QCheckBox(QStringLiteral("Use Tempo Map"), this);
    m_use->setObjectName(QStringLiteral("useTempoMap"));
    layout->addWidget(m_use);
    // setChecked also emits toggled when the state changes, so the flag keeps a refill from
    // writing the value back to the map.
    connect(m_use, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_table->setUseTempoMap(on);
    });

    m_tabs = new QTabWidget(this);
    for (int section = 0; section < sections; ++section) {
        auto* table = new QTableWidget(TempoMapTable::sectionRows, 5, m_tabs);
        // The first table's name has no number and the next ones count from 2, so section 1 is
        // "tempoAll2Outlet".
        table->setObjectName(section == 0 ? QStringLiteral("tempoAllOutlet") : QStringLiteral("tempoAll%1Outlet").arg(section + 1));
        table->setHorizontalHeaderLabels({QStringLiteral("Measure"), QStringLiteral("Beat"), QStringLiteral("Note"),
            QStringLiteral("Tempo"), QStringLiteral("To next")});
        QStringList rows;
        for (int row = 0; row < TempoMapTable::sectionRows; ++row)
            rows << QString::number(TempoMapTable::entryOf(section, row) + 1);
        table->setVerticalHeaderLabels(rows);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
        for (int row = 0; row < TempoMapTable::sectionRows; ++row) {
            // Items are created up front because refilling calls setText on them without a null
            // check.
            for (const int column : {MeasureColumn, BeatColumn, TempoColumn})
                table->setItem(row, column, new QTableWidgetItem);
            auto* noteValue = new QComboBox(table);
            for (const char* name : tempoDrawerNoteValues)
                noteValue->addItem(QString::fromLatin1(name));
            table->setCellWidget(row, NoteValueColumn, noteValue);
            // QComboBox::activated fires only for a choice by the user, not for setCurrentIndex,
            // so this handler and the path one need no m_showing check.
            connect(noteValue, &QComboBox::activated, this, [this, section, row](int tag) {
                m_table->chooseNoteValue(section, row, tag);
            });
            if (row < tempoDrawerPathRows(section)) {
                auto* path = new QComboBox(table);
                for (const char* name : tempoDrawerPaths)
                    path->addItem(QString::fromLatin1(name));
                table->setCellWidget(row, PathColumn, path);
                // Kinds run from 0 to 4, so row 2 with "slow" (kind 2) gives tag 12.
                connect(path, &QComboBox::activated, this, [this, section, row](int kind) {
                    // The path tables tag a row's cells row x 5 + kind.
                    m_table->setTempoMapPath(section, row * 5 + kind);
                });
            }
        }
        // Connected after the row loop, so putting in the empty items does not count as editing.
        connect(table, &QTableWidget::cellChanged, this, [this, section](int row, int column) {
            cellEdited(section, row, column);
        });
        m_tables[static_cast<std::size_t>(section)] = table;
        m_tabs->addTab(table, QStringLiteral("%1-%2").arg(section * TempoMapTable::sectionRows + 1).arg((section + 1) * TempoMapTable::sectionRows));
    }
    layout->addWidget(m_tabs, 1);

    auto* buttons = new QHBoxLayout;
    auto* sort = new QPushButton(QStringLiteral("Sort"), this);
    connect(sort, &QPushButton::clicked, this, [this] { sortTempoMap(); });
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    connect(clear, &QPushButton::clicked, this, [this] { clearTempoMap(); });
    buttons->addWidget(sort);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Comes last, since it needs the tables and combo boxes of every section in place.
    localTransferTempoData();
}

TempoMapDrawerView::~TempoMapDrawerView() = default;

QComboBox* TempoMapDrawerView::noteValuePopUp(int section, int row) const
{
    return qobject_cast<QComboBox*>(tempoAllOutlet(section)->cellWidget(row, NoteValueColumn));
}

QComboBox* TempoMapDrawerView::pathPopUp(int section, int row) const
{
    // Null for section 0's last row, which has no path combo; callers have to check.
    return qobject_cast<QComboBox*>(tempoAllOutlet(section)->cellWidget(row, PathColumn));
}

void TempoMapDrawerView::localTransferTempoData()
{
    // Raised for the whole refill, because each setText emits cellChanged and would otherwise send
    // half-refreshed cells back through cellEdited.
    m_showing = true;
    m_use->setChecked(m_map.isOn());
    for (int section = 0; section < sections; ++section) {
        QTableWidget* table = tempoAllOutlet(section);
        for (int row = 0; row < TempoMapTable::sectionRows; ++row) {
            for (const int column : {MeasureColumn, BeatColumn, TempoColumn})
                table->item(row, column)->setText(QString::fromStdString(m_table->cellText(section, row, column)));
            noteValuePopUp(section, row)->setCurrentIndex(m_map.getTempoNoteType(TempoMapTable::entryOf(section, row)));
            if (QComboBox* path = pathPopUp(section, row))
                path->setCurrentIndex(m_map.getMapType(tempoDrawerPathOf(section, row)));
        }
    }
    m_showing = false;
}

void TempoMapDrawerView::cellEdited(int section, int row, int column)
{
    // The note-value and path columns hold combo boxes with handlers of their own, so only the
    // typed columns go on.
    if (m_showing || column == NoteValueColumn || column == PathColumn)
        return;
    QTableWidgetItem* item = tempoAllOutlet(section)->item(row, column);
    if (item == nullptr)
        return;
    m_table->typeIntoCell(section, row, column, item->text().toStdString());
    // The cell shows what the map took: a refused value goes back as it was.
    m_showing = true;
    // Writing the text emits cellChanged again; with the flag up that nested call returns at once
    // instead of typing the value in a second time.
    item->setText(QString::fromStdString(m_table->cellText(section, row, column)));
    m_showing = false;
}

void TempoMapDrawerView::sortTempoMap()
{
    // Sorting can move entries between rows and sections, so every table is refilled, not just the
    // visible one.
    m_map.sortTempoMap();
    localTransferTempoData();
}

void TempoMapDrawerView::clearTempoMap()
{
    m_map.clearTempoMap();
    localTransferTempoData();
}

}  // namespace tessarel
