/*
 * Lets the user work the recorder model through buttons, fields and a track table, with the
 * model's Controls as the place where state is kept. Typed and toggled edits are copied into it by
 * readControls() as they happen. A button runs through act(), which reads the widgets, calls the
 * model and shows the result; changes the model reports by itself arrive through its observer and
 * go to showControls(). Two flags keep these paths apart: m_refreshing stops signals caused by a
 * refresh from being read as edits, and m_showing stops the observer from refreshing in the middle
 * of an action.
 */
#include "views/panels/MidiRecorderWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "interaction/panels/TimeSigChoices.h"
#include "playback/MidiRecorderPanel.h"
#include "views/panels/MeasureBeatView.h"
#include "views/panels/TSView.h"

namespace tessarel {

namespace {

// Table rows from top to bottom, in the order of the vertical header labels set in buildTracks();
// trackRows stays last, as it is the row count, 6.
enum TrackRow { playRow, quantizeRow, staffRow, secondStaffRow, splitRow, voiceRow, trackRows };

QString recorderWindowText(const std::string& text)
{
    return QString::fromStdString(text);
}

// Trims the ends, so a field holding " 120 " reaches the model as "120"; text that is only blanks
// arrives empty.
std::string recorderWindowString(const QString& text)
{
    return text.trimmed().toStdString();
}

}  // namespace

// The build functions come first: they create the widgets that the searches and connections after
// them depend on, and filling the menus before connecting keeps their first signals from reaching
// the model.
MidiRecorderWindow::MidiRecorderWindow(
    MidiRecorderPanel& recorder, Drawer& drawer, TimeSigViewModels& meters, QWidget* parent)
    : QWidget(parent), m_recorder(recorder)
{
    setObjectName("MidiRecorderPanel");
    setWindowTitle(tr("MIDI Recorder"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTransport());
    auto* middle = new QHBoxLayout();
    middle->addWidget(buildMetronome(drawer, meters));
    middle->addWidget(buildQuantize());
    layout->addLayout(middle);
    layout->addWidget(buildTracks());
    layout->addWidget(buildTransfer());
    // Every edit goes into the model at once, so that a refresh the model asks
    // for (a beat of the light, the end of a take) never loses it.
    const auto edited = [this] {
        if (!m_refreshing)
            readControls();
    };
    // findChildren() sees only what exists now, so a field or check box added to the window later
    // needs a connection of its own. textEdited is sent for typing and not for setText().
    for (QLineEdit* field : findChildren<QLineEdit*>())
        connect(field, &QLineEdit::textEdited, this, edited);
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, edited);
    // The grid and swallow menus are left out: readControls() does not read them, and their own
    // handlers hand the chosen index to the model.
    for (QComboBox* choice : {m_recordTrack, m_sound, m_denominator, m_noteType})
        connect(choice, &QComboBox::currentIndexChanged, this, edited);
    connect(m_numerator, &QSpinBox::valueChanged, this, edited);
    connect(m_tracks, &QTableWidget::itemChanged, this, edited);
    // During act() the notice is dropped, because act() shows the controls itself once the action
    // is over.
    m_recorder.setChangedObserver([this] {
        if (!m_showing)
            showControls();
    });
    showControls();
}

MidiRecorderWindow::~MidiRecorderWindow()
{
    // The model outlives the window and the observer holds this, so it is taken out before the
    // window goes.
    m_recorder.setChangedObserver({});
}

// Reads first so that the action works with what is on screen, then refreshes once at the end,
// however many changes the model reported in between. The template can be defined here because it
// is private and its callers are the build functions below.
template <class Action>
void MidiRecorderWindow::act(Action action)
{
    readControls();
    m_showing = true;
    action();
    m_showing = false;
    showControls();
}

QWidget* MidiRecorderWindow::buildTransport()
{
    auto* box = new QGroupBox(tr("Takes"));
    auto* row = new QHBoxLayout(box);
    m_record = new QPushButton(tr("Record"));
    // A click flips a checkable button at once; the refresh at the end of act() then sets it to
    // the model's state, so the button pops up again if the model did not start.
    m_record->setCheckable(true);
    m_playTake = new QPushButton(tr("Play Take"));
    m_playTake->setCheckable(true);
    m_playQuantized = new QPushButton(tr("Play Quantized"));
    m_playQuantized->setCheckable(true);
    m_readFile = new QPushButton(tr("Read MIDI File..."));
    m_clearTrack = new QPushButton(tr("Clear Track"));
    m_recordTrack = new QComboBox();
    // The label counts from 1 but the item index, which is what the model receives, counts from 0:
    // "Track 1" is record track 0.
    for (int track = 1; track <= MidiRecorderPanel::trackCount; ++track)
        m_recordTrack->addItem(tr("Track %1").arg(track));
    m_sound = new QComboBox();
    m_sound->addItems({tr("MIDI Output"), tr("Sound Library"), tr("Instrument Chain")});
    row->addWidget(m_record);
    row->addWidget(new QLabel(tr("into")));
    row->addWidget(m_recordTrack);
    row->addWidget(m_clearTrack);
    row->addWidget(m_playTake);
    row->addWidget(m_playQuantized);
    row->addWidget(m_readFile);
    row->addWidget(new QLabel(tr("Sound:")));
    row->addWidget(m_sound);
    connect(m_record, &QPushButton::clicked, this, [this] { act([this] { m_recorder.recordMidi(); }); });
    connect(m_playTake, &QPushButton::clicked, this, [this] { act([this] { m_recorder.playMidiScore(); }); });
    connect(m_playQuantized, &QPushButton::clicked, this, [this] { act([this] { m_recorder.playQuantizeScore(); }); });
    connect(m_readFile, &QPushButton::clicked, this, [this] { act([this] { m_recorder.readMidiFile(); }); });
    connect(m_clearTrack, &QPushButton::clicked, this, [this] {
        act([this] { m_recorder.clearTrack(m_recordTrack->currentIndex()); });
    });
    return box;
}

QWidget* MidiRecorderWindow::buildMetronome(Drawer& drawer, TimeSigViewModels& meters)
{
    auto* box = new QGroupBox(tr("Metronome"));
    auto* grid = new QGridLayout(box);
    m_tempo = new QLineEdit();
    m_volume = new QLineEdit();
    m_metroOn = new QCheckBox(tr("Click"));
    m_pickup = new QLineEdit();
    m_numerator = new QSpinBox();
    m_numerator->setObjectName("numeratorOutlet");
    m_numerator->setRange(1, 32);
    m_denominator = new QComboBox();
    m_denominator->setObjectName("denominatorOutlet");
    // The item keeps the exponent as its data: 3 stands for the denominator 8. drawTS() is given
    // the exponent, while the model's controls hold the denominator itself.
    for (int exponent = 0; exponent <= 5; ++exponent)
        m_denominator->addItem(QString::number(TimeSigChoices::denominatorOfExponent(exponent)), exponent);
    m_timeSig = new TSView(drawer, meters);
    m_timeSig->setObjectName("timeSigOutlet");
    m_timeSig->setNumSlider1(m_numerator);
    m_timeSig->setDenomSlider1(m_denominator);
    const auto drawMeter = [this] { m_timeSig->drawTS(m_numerator->value(), m_denominator->currentData().toInt()); };
    // Connected before the constructor adds its edit handler, so the preview redraws first. This
    // handler has no m_refreshing check: the preview follows the two controls during a refresh
    // too.
    connect(m_numerator, &QSpinBox::valueChanged, this, drawMeter);
    connect(m_denominator, &QComboBox::currentIndexChanged, this, drawMeter);
    m_counter = new MeasureBeatView();
    m_counter->setObjectName("measureBeatCounter");
    m_light = new QLabel();
    m_light->setObjectName("clickButton");
    // Half the side of 18 is the 9px radius in showControls(), which makes the square label a
    // round light; change both together.
    m_light->setFixedSize(18, 18);
    grid->addWidget(new QLabel(tr("Tempo")), 0, 0);
    grid->addWidget(m_tempo, 0, 1);
    grid->addWidget(new QLabel(tr("Volume")), 0, 2);
    grid->addWidget(m_volume, 0, 3);
    grid->addWidget(m_metroOn, 0, 4);
    grid->addWidget(new QLabel(tr("Meter")), 1, 0);
    auto* meter = new QHBoxLayout();
    meter->addWidget(m_numerator);
    meter->addWidget(new QLabel("/"));
    meter->addWidget(m_denominator);
    meter->addWidget(m_timeSig);
    grid->addLayout(meter, 1, 1);
    grid->addWidget(new QLabel(tr("Count-in measures")), 1, 2);
    grid->addWidget(m_pickup, 1, 3);
    grid->addWidget(m_light, 2, 0);
    grid->addWidget(m_counter, 2, 1, 1, 3, Qt::AlignLeft | Qt::AlignVCenter);
    return box;
}

QWidget* MidiRecorderWindow::buildQuantize()
{
    auto* box = new QGroupBox(tr("Quantize"));
    auto* grid = new QGridLayout(box);
    m_grid = new QComboBox();
    // The index of an item is the tag handed to the model ("1/16" is 2), and showControls()
    // selects by the same tag, so the order must match the model's. The swallow menu has one item
    // more, "1/1" at 6.
    m_grid->addItems({"1/64", "1/32", "1/16", "1/8", "1/4", "1/2"});
    m_swallow = new QComboBox();
    m_swallow->addItems({"1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1"});
    m_noteType = new QComboBox();
    m_noteType->addItems({tr("Notation"), tr("Graphical Notes")});
    m_quantize = new QPushButton(tr("Quantize"));
    grid->addWidget(new QLabel(tr("Grid")), 0, 0);
    grid->addWidget(m_grid, 0, 1);
    grid->addWidget(new QLabel(tr("Swallow rests up to")), 1, 0);
    grid->addWidget(m_swallow, 1, 1);
    grid->addWidget(m_noteType, 2, 0);
    grid->addWidget(m_quantize, 2, 1);
    // activated is sent for the user's choice only, so the setCurrentIndex() of a refresh does not
    // start another action.
    connect(m_grid, &QComboBox::activated, this, [this](int tag) {
        act([this, tag] { m_recorder.setTheQuantizeValue(tag); });
    });
    connect(m_swallow, &QComboBox::activated, this, [this](int tag) {
        act([this, tag] { m_recorder.setTheSwallowRest(tag); });
    });
    connect(m_quantize, &QPushButton::clicked, this, [this] { act([this] { m_recorder.doQuantization(); }); });
    return box;
}

QWidget* MidiRecorderWindow::buildTracks()
{
    // One column per track and a last one for "Click", at index trackCount, right after the last
    // track.
    m_tracks = new QTableWidget(trackRows, MidiRecorderPanel::trackCount + 1);
    m_tracks->setObjectName("allTracksOutlet");
    QStringList columns;
    for (int track = 1; track <= MidiRecorderPanel::trackCount; ++track)
        columns << QString::number(track);
    columns << tr("Click");
    m_tracks->setHorizontalHeaderLabels(columns);
    m_tracks->setVerticalHeaderLabels({tr("Play"), tr("Quantize"), tr("Staff"), tr("2nd Staff"), tr("Split"), tr("Voice")});
    m_tracks->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every cell gets an item here, since item() returns null for a cell without one and both
    // showControls() and readControls() use the result unchecked.
    for (int column = 0; column <= MidiRecorderPanel::trackCount; ++column)
        for (int row = 0; row < trackRows; ++row)
            m_tracks->setItem(row, column, new QTableWidgetItem());
    m_tracks->setMinimumHeight(m_tracks->verticalHeader()->length() + m_tracks->horizontalHeader()->height() + 24);
    return m_tracks;
}

QWidget* MidiRecorderWindow::buildTransfer()
{
    auto* box = new QGroupBox(tr("Transfer into the Score"));
    auto* grid = new QGridLayout(box);
    m_importTempo = new QCheckBox(tr("Tempo marks"));
    m_importMeters = new QCheckBox(tr("Time signatures"));
    m_inferDynamics = new QCheckBox(tr("Dynamics from velocities"));
    m_insertRests = new QCheckBox(tr("Fill rests"));
    m_startMeasure = new QLineEdit();
    m_startBeat = new QLineEdit();
    m_transfer = new QPushButton(tr("Transfer"));
    m_progress = new QLabel();
    m_progress->setObjectName("textOutlet");
    grid->addWidget(m_importTempo, 0, 0);
    grid->addWidget(m_importMeters, 0, 1);
    grid->addWidget(m_inferDynamics, 0, 2);
    grid->addWidget(m_insertRests, 0, 3);
    grid->addWidget(new QLabel(tr("Starting measure")), 1, 0);
    grid->addWidget(m_startMeasure, 1, 1);
    grid->addWidget(new QLabel(tr("beat")), 1, 2);
    grid->addWidget(m_startBeat, 1, 3);
    grid->addWidget(m_transfer, 2, 0);
    grid->addWidget(m_progress, 2, 1, 1, 3);
    connect(m_transfer, &QPushButton::clicked, this, [this] { act([this] { m_recorder.transferToScore(); }); });
    return box;
}

void MidiRecorderWindow::showControls()
{
    const MidiRecorderPanel::Controls& c = m_recorder.controls();
    // c refers to the model's live controls. Without the flag, a changed menu or check box would
    // trigger readControls(), and fields not yet refreshed, such as the tempo, would overwrite the
    // new values in c before they are shown.
    m_refreshing = true;
    m_record->setChecked(c.recordButton);
    m_playTake->setChecked(c.playMidiButton);
    m_playQuantized->setChecked(c.playScoreButton);
    m_recordTrack->setCurrentIndex(std::clamp(c.recordTrack, 0, MidiRecorderPanel::trackCount - 1));
    m_sound->setCurrentIndex(std::clamp(c.playbackTag, 0, 2));
    m_tempo->setText(recorderWindowText(c.metroText));
    m_volume->setText(recorderWindowText(c.metroVolume));
    m_metroOn->setChecked(c.metroOn);
    m_pickup->setText(recorderWindowText(c.pickup));
    // The preview takes the meter and shows it in both controls.
    m_timeSig->setInitialValues(c.timeSigNumerator, c.timeSigDenominator);
    m_counter->setMeasureBeat(c.counterMeasure, static_cast<float>(c.counterBeat));
    const bool metronomeShown = c.clickImage != "ltMetronomeBlank.tiff";
    // The blank image wins over the state: no light is shown even in state 1. Otherwise 1 is red,
    // -1 amber and any other state dark grey.
    const char* colour = !metronomeShown ? "transparent" : c.clickState == 1 ? "#e03030" : c.clickState == -1 ? "#e0a030" : "#404040";
    m_light->setStyleSheet(QString("border-radius: 9px; border: 1px solid gray; background: %1;").arg(colour));
    m_grid->setCurrentIndex(c.quantizeTag);
    m_swallow->setCurrentIndex(c.swallowTag);
    m_noteType->setCurrentIndex(c.noteTypeTag != 0 ? 1 : 0);
    for (int column = 0; column <= MidiRecorderPanel::trackCount; ++column) {
        const auto index = static_cast<std::size_t>(column);
        QTableWidgetItem* play = m_tracks->item(playRow, column);
        play->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        play->setCheckState(c.playSwitches[index] ? Qt::Checked : Qt::Unchecked);
        // The click column has only a play switch. Its other rows are switched off, and the loop
        // moves on before c.tracks is indexed, as no track stands behind this column.
        if (column == MidiRecorderPanel::trackCount) {
            for (int row = quantizeRow; row < trackRows; ++row)
                m_tracks->item(row, column)->setFlags(Qt::NoItemFlags);
            continue;
        }
        const MidiRecorderPanel::TrackCell& cell = c.tracks[index];
        QTableWidgetItem* quantize = m_tracks->item(quantizeRow, column);
        quantize->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        quantize->setCheckState(c.quantizeSwitches[index] ? Qt::Checked : Qt::Unchecked);
        // A disabled track still shows its texts but takes no edits; its play and quantize
        // switches stay usable.
        const Qt::ItemFlags editable = cell.enabled ? (Qt::ItemIsEditable | Qt::ItemIsEnabled | Qt::ItemIsSelectable)
                                                    : Qt::ItemFlags(Qt::NoItemFlags);
        const std::array<std::pair<int, std::string>, 4> texts {{{staffRow, cell.staff},
            {secondStaffRow, cell.secondStaff}, {splitRow, cell.splitKey}, {voiceRow, std::to_string(c.voices[index] + 1)}}};
        for (const auto& [row, text] : texts) {
            QTableWidgetItem* item = m_tracks->item(row, column);
            item->setText(recorderWindowText(text));
            item->setFlags(editable);
        }
    }
    m_importTempo->setChecked(c.importTempo);
    m_importMeters->setChecked(c.importTimeSignatures);
    m_inferDynamics->setChecked(c.inferDynamics);
    m_insertRests->setChecked(c.insertRests);
    m_startMeasure->setText(recorderWindowText(c.startingMeasure));
    m_startBeat->setText(recorderWindowText(c.startingBeat));
    m_progress->setText(recorderWindowText(c.progressText));
    m_refreshing = false;
}

// Only fills the model's controls and does not ask for a refresh, so an edit does not rewrite the
// field being typed in. Button states, the counter, the light and the progress text run one way,
// from model to widgets, and are not read.
void MidiRecorderWindow::readControls()
{
    MidiRecorderPanel::Controls& c = m_recorder.controls();
    c.recordTrack = m_recordTrack->currentIndex();
    c.playbackTag = m_sound->currentIndex();
    c.metroText = recorderWindowString(m_tempo->text());
    c.metroVolume = recorderWindowString(m_volume->text());
    c.metroOn = m_metroOn->isChecked();
    c.pickup = recorderWindowString(m_pickup->text());
    // The fields, not the preview: the preview's meter is shared with every
    // other ordinary meter view and may have been chosen elsewhere since.
    c.timeSigNumerator = m_numerator->value();
    c.timeSigDenominator = TimeSigChoices::denominatorOfExponent(m_denominator->currentData().toInt());
    c.noteTypeTag = m_noteType->currentIndex();
    for (int column = 0; column <= MidiRecorderPanel::trackCount; ++column) {
        const auto index = static_cast<std::size_t>(column);
        c.playSwitches[index] = m_tracks->item(playRow, column)->checkState() == Qt::Checked;
        if (column == MidiRecorderPanel::trackCount)
            continue;
        c.quantizeSwitches[index] = m_tracks->item(quantizeRow, column)->checkState() == Qt::Checked;
        MidiRecorderPanel::TrackCell& cell = c.tracks[index];
        cell.staff = recorderWindowString(m_tracks->item(staffRow, column)->text());
        cell.secondStaff = recorderWindowString(m_tracks->item(secondStaffRow, column)->text());
        cell.splitKey = recorderWindowString(m_tracks->item(splitRow, column)->text());
        // Voices are shown from 1 and stored from 0. Text that is no number gives 0 from toInt(),
        // which the clamp makes 1, so 0 is stored; 3 is stored as 2, and so is 7.
        const int voice = m_tracks->item(voiceRow, column)->text().toInt();
        c.voices[index] = std::clamp(voice, 1, 3) - 1;
    }
    c.importTempo = m_importTempo->isChecked();
    c.importTimeSignatures = m_importMeters->isChecked();
    c.inferDynamics = m_inferDynamics->isChecked();
    c.insertRests = m_insertRests->isChecked();
    c.startingMeasure = recorderWindowString(m_startMeasure->text());
    c.startingBeat = recorderWindowString(m_startBeat->text());
}

}  // namespace tessarel
