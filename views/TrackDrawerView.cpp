#include "views/TrackDrawerView.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <string>

#include "document/playback/TrackDrawer.h"
#include "document/playback/TrackTable.h"
#include "playback/OutputDevice.h"

namespace tessarel {

namespace {

// The pop-up's entries: entry 0 the MIDI output, entry n the device n + 1.
const char* const trackDrawerDevices[] = {"MIDI", "Sampler 1", "Sampler 2", "Sampler 3", "Sampler 4", "Sampler 5",
    "Sampler 6", "Instrument 1", "Instrument 2", "Instrument 3", "Instrument 4", "Instrument 5", "Instrument 6",
    "Audio Track", "Network", "conTimbre", "No Output"};

constexpr int trackDrawerRowHeight = 24;

// One of the drawer's side-by-side tables: 80 rows, scrolled by the drawer's
// scroll view as one, so the rows of every table line up.
QTableWidget* trackDrawerTable(const char* name, const QStringList& headers, bool numbered, QWidget* parent)
{
    auto* table = new QTableWidget(TrackTable::tracks, static_cast<int>(headers.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(numbered);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(trackDrawerRowHeight);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + TrackTable::tracks * trackDrawerRowHeight
        + 2 * table->frameWidth());
    for (int row = 0; row < TrackTable::tracks; ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            table->setItem(row, column, new QTableWidgetItem);
    return table;
}

// Whole numbers only; anything else leaves the cell as it was.
bool trackDrawerNumber(const QString& text, int32_t& value)
{
    const std::string trimmed = text.trimmed().toStdString();
    int32_t read = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), read);
    if (error != std::errc() || end != trimmed.data() + trimmed.size())
        return false;
    value = read;
    return true;
}

void trackDrawerSetText(QTableWidget* table, int row, int column, const std::string& text, bool enabled)
{
    QTableWidgetItem* item = table->item(row, column);
    item->setText(QString::fromStdString(text));
    item->setFlags(enabled ? (Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable) : Qt::NoItemFlags);
}

}  // namespace

TrackDrawerView::TrackDrawerView(TrackTable& tracks, TrackDrawer& drawer, QWidget* parent)
    : QWidget(parent), m_tracks(tracks), m_drawer(drawer)
{
    setObjectName(QStringLiteral("trackDrawer"));
    auto* layout = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("midiScrollView"));
    m_scroll->setWidgetResizable(true);
    auto* rows = new QWidget(m_scroll);
    auto* columns = new QHBoxLayout(rows);
    columns->setSpacing(0);
    columns->setContentsMargins(0, 0, 0, 0);
    m_labels = trackDrawerTable("trackLabelOutlet", {QStringLiteral("Staff")}, true, rows);
    m_setup = trackDrawerTable("midiSetupArray",
        {QStringLiteral("Ch"), QStringLiteral("Bank"), QStringLiteral("Trans"), QStringLiteral("Prog"),
            QStringLiteral("Snd Bank")},
        false, rows);
    m_devices = trackDrawerTable("trackDevices", {QStringLiteral("Output")}, false, rows);
    m_instruments = trackDrawerTable("qtNameForm", {QStringLiteral("Instrument")}, false, rows);
    m_synths = trackDrawerTable("synthNameForm", {QStringLiteral("Synth")}, false, rows);
    m_volumes = trackDrawerTable("midiVolumeOutlet", {QStringLiteral("Vol")}, false, rows);
    m_pans = trackDrawerTable("panningOutlet", {QStringLiteral("Pan")}, false, rows);
    m_network = trackDrawerTable("netConnectOutlet", {QStringLiteral("Net")}, false, rows);
    m_dlsButtons = trackDrawerTable("dlsButtonMatrix", {QStringLiteral("Choose")}, false, rows);
    for (int row = 0; row < TrackTable::tracks; ++row) {
        m_labels->item(row, 0)->setFlags(Qt::ItemIsEnabled);
        auto* devices = new QComboBox(m_devices);
        for (const char* name : trackDrawerDevices)
            devices->addItem(QString::fromLatin1(name));
        m_devices->setCellWidget(row, 0, devices);
        connect(devices, &QComboBox::activated, this, [this, row](int entry) {
            deviceChosen(row, entry == 0 ? 0 : entry + 1);
        });
        auto* choose = new QPushButton(QStringLiteral("\u2026"), m_dlsButtons);
        choose->setToolTip(QStringLiteral("Choose the track's sampler instrument"));
        m_dlsButtons->setCellWidget(row, 0, choose);
        connect(choose, &QPushButton::clicked, this, [this, row] {
            m_drawer.chooseDLSPatch(row);
            if (m_openInstruments)
                m_openInstruments(row);
        });
    }
    for (QTableWidget* table : {m_setup, m_instruments, m_synths, m_volumes, m_pans, m_network}) {
        connect(table, &QTableWidget::cellChanged, this, [this, table](int row, int column) {
            cellEdited(table, row, column);
        });
        columns->addWidget(table);
    }
    columns->insertWidget(0, m_labels);
    columns->insertWidget(2, m_devices);
    columns->insertWidget(3, m_dlsButtons);
    columns->addStretch(1);
    m_scroll->setWidget(rows);
    layout->addWidget(m_scroll, 1);

    auto* buttons = new QHBoxLayout;
    m_clearMutes = new QPushButton(QStringLiteral("Clear Mutes"), this);
    m_clearMutes->setObjectName(QStringLiteral("clearMuteButtons"));
    connect(m_clearMutes, &QPushButton::clicked, this, [this] { m_drawer.clearMuteButtons(); });
    m_clearSolos = new QPushButton(QStringLiteral("Clear Solos"), this);
    m_clearSolos->setObjectName(QStringLiteral("clearSoloButtons"));
    connect(m_clearSolos, &QPushButton::clicked, this, [this] { m_drawer.clearSoloButtons(); });
    buttons->addWidget(m_clearMutes);
    buttons->addWidget(m_clearSolos);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    localTransferMidiSettings();
}

TrackDrawerView::~TrackDrawerView() = default;

void TrackDrawerView::localTransferMidiSettings()
{
    m_drawer.localTransferMidiSettings();
    showTracks();
}

void TrackDrawerView::showTracks()
{
    for (int track = 0; track < TrackTable::tracks; ++track)
        showTrack(track);
}

void TrackDrawerView::showTrack(int track)
{
    m_showing = true;
    const TrackTable::Track& row = m_tracks.track(track);
    const bool on = row.enabled;
    m_labels->item(track, 0)->setText(QString::fromStdString(m_drawer.trackLabel(track)));
    trackDrawerSetText(m_setup, track, ChannelColumn, std::to_string(row.channel), on);
    trackDrawerSetText(m_setup, track, BankColumn, row.bankLetter, on);
    trackDrawerSetText(m_setup, track, TransposeColumn, std::to_string(row.transposition), on);
    trackDrawerSetText(m_setup, track, ProgramColumn, std::to_string(row.program), on);
    trackDrawerSetText(m_setup, track, SoundBankColumn, std::to_string(row.soundBank), on);
    trackDrawerSetText(m_instruments, track, 0, row.instrumentText, on);
    trackDrawerSetText(m_synths, track, 0, row.synthText, on);
    // The names in the colour of the track's output kind; a disabled row
    // stays greyed like the rest of it.
    const Color colour = TrackTable::textColour(row.colour);
    const QBrush shown = on ? QBrush(QColor::fromRgbF(colour.red, colour.green, colour.blue, colour.alpha)) : QBrush();
    m_instruments->item(track, 0)->setForeground(shown);
    m_synths->item(track, 0)->setForeground(shown);
    trackDrawerSetText(m_volumes, track, 0, std::to_string(row.volume), on);
    trackDrawerSetText(m_pans, track, 0, std::to_string(row.pan), on);
    trackDrawerSetText(m_network, track, 0, std::to_string(row.networkChannel), on);
    if (auto* devices = qobject_cast<QComboBox*>(m_devices->cellWidget(track, 0))) {
        devices->setCurrentIndex(row.deviceEntry);
        devices->setEnabled(on);
    }
    if (QWidget* choose = m_dlsButtons->cellWidget(track, 0))
        choose->setEnabled(on);
    m_showing = false;
}

void TrackDrawerView::cellEdited(QTableWidget* table, int track, int column)
{
    if (m_showing || track < 0 || track >= TrackTable::tracks)
        return;
    TrackTable::Track& row = m_tracks.track(track);
    const QString text = table->item(track, column)->text();
    int32_t value = 0;
    if (table == m_setup) {
        switch (column) {
        case ChannelColumn:
            if (trackDrawerNumber(text, value))
                row.channel = value;
            break;
        case BankColumn: row.bankLetter = text.trimmed().left(1).toStdString(); break;
        case TransposeColumn:
            if (trackDrawerNumber(text, value))
                row.transposition = value;
            break;
        case ProgramColumn:
            if (trackDrawerNumber(text, value))
                row.program = value;
            break;
        case SoundBankColumn:
            if (trackDrawerNumber(text, value))
                row.soundBank = value;
            break;
        default: break;
        }
    } else if (table == m_instruments) {
        row.instrumentText = text.toStdString();
    } else if (table == m_synths) {
        row.synthText = text.toStdString();
    } else if (table == m_volumes) {
        if (trackDrawerNumber(text, value))
            row.volume = std::clamp(value, 0, 127);
    } else if (table == m_pans) {
        if (trackDrawerNumber(text, value))
            row.pan = std::clamp(value, 0, 127);
    } else if (table == m_network) {
        if (trackDrawerNumber(text, value))
            m_tracks.changeNetwork(track, value);
    }
    store(track);
}

void TrackDrawerView::deviceChosen(int track, int device)
{
    if (m_showing)
        return;
    // The program is selected on the new device at once, and the row names it.
    m_drawer.passSoundMessage(track, outputDeviceCode(device));
    store(track);
}

void TrackDrawerView::store(int track)
{
    m_drawer.localLoadMidiSettings();
    showTrack(track);
}

}  // namespace tessarel
