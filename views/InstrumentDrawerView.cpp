#include "views/InstrumentDrawerView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "document/playback/TrackDrawer.h"

namespace tessarel {

namespace {

// The black keys of an octave, from C.
constexpr std::array<bool, 12> drawerBlackKeys {false, true, false, true, false, false, true, false, true, false, true, false};

}  // namespace

InstrumentDrawerView::InstrumentDrawerView(TrackDrawer& drawer, QWidget* parent) : QWidget(parent), m_drawer(drawer)
{
    setObjectName(QStringLiteral("dlsDrawer"));
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("instrumentsTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("MSB"), QStringLiteral("Name")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumSize(260, 240);
    layout->addWidget(m_table);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        if (m_filling)
            return;
        const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
        m_drawer.selectRow(ranges.isEmpty() ? -1 : ranges.front().topRow());
    });
    auto* piano = new QHBoxLayout;
    piano->setSpacing(0);
    for (int octave = 0; octave < 4; ++octave) {
        for (int key = 0; key < 12; ++key) {
            auto* button = new QPushButton(this);
            button->setObjectName(QStringLiteral("pnoOctaveD%1.%2").arg(octave + 1).arg(key));
            button->setFixedSize(12, drawerBlackKeys[static_cast<std::size_t>(key)] ? 36 : 52);
            button->setStyleSheet(drawerBlackKeys[static_cast<std::size_t>(key)]
                    ? QStringLiteral("background: black; border: 1px solid black;")
                    : QStringLiteral("background: white; border: 1px solid gray;"));
            connect(button, &QPushButton::pressed, this, [this, octave, key] { m_drawer.takeDLSKeyFrom(octave, key, true); });
            connect(button, &QPushButton::released, this, [this, octave, key] { m_drawer.takeDLSKeyFrom(octave, key, false); });
            m_keys[static_cast<std::size_t>(octave * 12 + key)] = button;
            piano->addWidget(button, 0, Qt::AlignTop);
        }
    }
    piano->addStretch();
    layout->addLayout(piano);
    auto* buttons = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("Tracks"), this);
    m_back->setObjectName(QStringLiteral("closeDLSDrawer"));
    connect(m_back, &QPushButton::clicked, this, [this] {
        m_drawer.closeDLSDrawer();
        if (m_afterBack)
            m_afterBack();
    });
    m_done = new QPushButton(QStringLiteral("Done"), this);
    m_done->setObjectName(QStringLiteral("finishDLSDrawer"));
    connect(m_done, &QPushButton::clicked, this, [this] {
        m_drawer.finishDLSDrawer();
        if (m_afterDone)
            m_afterDone();
    });
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    buttons->addWidget(m_done);
    layout->addLayout(buttons);
    reloadInstrumentTable();
}

void InstrumentDrawerView::setDrawerActions(std::function<void()> back, std::function<void()> done)
{
    m_afterBack = std::move(back);
    m_afterDone = std::move(done);
}

void InstrumentDrawerView::reloadInstrumentTable()
{
    m_filling = true;
    const InstrumentsDataSource& source = m_drawer.instrumentsDataSource();
    const int32_t rows = source.numberOfRows();
    m_table->setRowCount(rows);
    int column = 0;
    for (const char* name : {"number", "MSB", "Name"}) {
        for (int32_t row = 0; row < rows; ++row)
            m_table->setItem(row, column, new QTableWidgetItem(QString::fromStdString(source.objectValue(name, row))));
        ++column;
    }
    m_table->clearSelection();
    if (m_drawer.selectedInstrument() >= 0 && m_drawer.selectedInstrument() < rows)
        m_table->selectRow(m_drawer.selectedInstrument());
    m_filling = false;
}

}  // namespace tessarel
