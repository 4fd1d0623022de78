/*
 * Runs the playback of a score, joining the transport commands to the player and the player's
 * display calls to the windows. A button press goes to m_commands, and the resulting button states
 * are then shown in the windows. A start builds the performance, notes the score in m_playing and
 * starts the player. If nothing ends up playing, performanceEnded puts everything back, as it does
 * when the player reports an end. m_playing decides which window follows the performance, so it is
 * set before the player starts and cleared at the end or when the score closes.
 */
#include "app/AppTransport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "document/playback/DisplayScheduling.h"
#include "document/playback/PerformanceBuilder.h"
#include "document/playback/Player.h"
#include "editing/entry/TextEditingEnd.h"
#include "interaction/display/PlaybackFollowing.h"
#include "interaction/panels/PerformanceOptions.h"
#include "interaction/window/ScoreTransportDisplay.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/Page.h"
#include "platform/TimerService.h"
#include "playback/ConductorClock.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// The keyboard player comes back this long after a performance stops.
constexpr double keyboardPlayerDelay = 0.5;

}  // namespace

// Hooks this object into the player through callbacks that capture it; the destructor takes them
// out again.
AppTransport::AppTransport(Controller& controller, Player& player, TimerService& timers, MainThreadPoster& poster)
    : m_controller(controller)
    , m_player(player)
    , m_timers(timers)
    , m_poster(poster)
    , m_ownClock(std::make_unique<SteadyConductorClock>())
{
    // The player starts out on the clock owned here; setPerformanceClock can put another in its
    // place.
    m_player.setPerformanceEnvironment(m_poster, *m_ownClock);
    Player::DisplayServices display;
    display.metronomeShouldFlash = [this] { return m_controller.getPreferences().metronomeShouldFlash(); };
    display.timers = &m_timers;
    m_player.setDisplayServices(std::move(display));
    m_player.setSchedulerDisplay(this);
    Player::PlaybackServices playback;
    // Reads m_playing when called, so the player sees the present score and not the one at
    // construction.
    playback.playingScore = [this] { return m_playing; };
    playback.setMidiProc = [this](int32_t mode) { m_controller.setMidiProc(mode); };
    // Mode 4 marks the wait after a stop. While it lasts, playAllVoicesFrom and the selection
    // starts refuse to play; jump does not look at it.
    playback.startKeyboardPlayerLater = [this] {
        m_timers.scheduleOnce(keyboardPlayerDelay, [this] {
            // Unless something else took the MIDI input meanwhile (a new
            // performance, the recorder), the keyboard plays again.
            if (m_controller.midiProc() == 4)
                m_controller.setMidiProc(1);
        });
    };
    m_player.setPlaybackServices(std::move(playback));
    m_player.setPerformanceEndedHandler([this] { performanceEnded(); });
}

AppTransport::~AppTransport()
{
    // These slots hold this object's pointer or callbacks that capture it, so each is emptied
    // before the object goes.
    m_player.setSchedulerDisplay(nullptr);
    m_player.setPlaybackServices({});
    m_player.setPerformanceEndedHandler({});
    // The player may outlive the timers its scheduler polls on.
    m_player.setDisplayServices({});
}

void AppTransport::setPerformanceClock(ConductorClock& clock)
{
    // The clock is not exchanged under a running performance; the request is dropped, not kept for
    // later.
    if (m_player.scorePlaying())
        return;
    m_player.setPerformanceEnvironment(m_poster, clock);
}

ScoreTransportDisplay* AppTransport::displayOf(ScoreView* score) const
{
    // Null both without a score and without a window callback, so callers test the result. The
    // score is checked first, which means the callback is not given a null one.
    return score != nullptr && m_windows.displayOf ? m_windows.displayOf(score) : nullptr;
}

ScoreTransportDisplay* AppTransport::playingDisplay() const
{
    return displayOf(m_playing);
}

// ---- Buttons ----

void AppTransport::hitPlay(int32_t tag, bool on)
{
    // The commands must know whether the transport panel exists and is visible before they act on
    // a press. showButtons asks again, since the command may have changed that.
    syncTransportPanel();
    m_commands.hitPlay({tag, on});
    showButtons();
}

void AppTransport::hitPlayFrom(int32_t tag, bool on)
{
    syncTransportPanel();
    m_commands.hitPlayFrom({tag, on});
    showButtons();
}

void AppTransport::hitPause(int32_t tag)
{
    syncTransportPanel();
    m_commands.hitPause();
    // The pressed button shows the pause it made; a resume puts every pause
    // button out.
    const bool paused = m_player.isPaused();
    // Stays null for a tag that names none of the four sets; the press then still pauses, but no
    // button is lit for it.
    TransportCommands::ButtonSet* sender = nullptr;
    switch (tag) {
    case TransportCommands::ControlPanel: sender = &m_commands.controlPanel(); break;
    case TransportCommands::TransportPanel: sender = &m_commands.transportPanel(); break;
    case TransportCommands::ToolBar: sender = &m_commands.toolBar(); break;
    case TransportCommands::PlaybackView: sender = &m_commands.playbackView(); break;
    default: break;
    }
    if (paused && sender != nullptr && sender->pause.present)
        sender->pause.on = true;
    if (!paused)
        for (TransportCommands::ButtonSet* set : {&m_commands.controlPanel(), &m_commands.transportPanel(),
                 &m_commands.toolBar(), &m_commands.playbackView()})
            set->pause.on = false;
    showButtons();
}

void AppTransport::toolbarPlay()
{
    // The tool bar gives no state of its own, so the opposite of the stored one is sent: a button
    // that is off asks to play, one that is on asks to stop.
    hitPlay(TransportCommands::ToolBar, !m_commands.toolBar().play.on);
}

void AppTransport::toolbarPlayFrom()
{
    hitPlayFrom(TransportCommands::ToolBar, !m_commands.toolBar().playFrom.on);
}

void AppTransport::syncTransportPanel()
{
    // Without the callback, the commands keep what they were last told about the panel.
    if (m_windows.transportPanelState) {
        const auto [exists, visible] = m_windows.transportPanelState();
        m_commands.setTransportPanel(exists, visible);
    }
}

void AppTransport::showButtons()
{
    syncTransportPanel();
    if (m_commands.transportPanelExists() && m_windows.showTransportPanelButtons)
        m_windows.showTransportPanelButtons(m_commands.transportPanel());
    // The tool bar and playback view sets belong to the main score's window;
    // the playing score's window shows them too while it plays.
    for (ScoreView* score : {m_controller.scoreView(), m_playing}) {
        // Either score may be null or have no window, and displayOf covers both. When the main
        // score is the one playing, its window gets the same states twice, with the same result.
        if (ScoreTransportDisplay* display = displayOf(score))
            display->showTransportButtons(m_commands.toolBar(), m_commands.playbackView());
    }
}

void AppTransport::windowShown(ScoreView& score)
{
    if (ScoreTransportDisplay* display = displayOf(&score)) {
        display->showTransportButtons(m_commands.toolBar(), m_commands.playbackView());
        // A window shown in the middle of a performance gets the playback view only if its own
        // score is playing.
        display->showPlaybackView(&score == m_playing);
    }
}

// Turns a beat counted from the start of the performance into "measure : beat" by walking the
// measures in playing order, so repeats count each time. With order 0, 1, 0 and measures of 4
// beats, beat 10 becomes 9 from zero; two measures use up 8, so the third entry holds it with 1
// beat gone. With a beat length of 1 the text is "1 : 2".
std::string AppTransport::measureBeatText(const ScoreView& score, const std::vector<int32_t>& order, double oneBasedBeat)
{
    const double beat = std::max(oneBasedBeat - 1.0, 0.0);
    // With no measures this is -1, so the loop stops at its first entry.
    const auto last = static_cast<int32_t>(score.mInfoList().size()) - 1;
    double start = 0.0;
    int32_t measure = order.empty() ? 0 : order.front();
    double inMeasure = beat;
    for (const int32_t index : order) {
        if (index < 0 || index > last)
            break;
        const MeasureInfo* info = score.measureInfo(index);
        if (info == nullptr)
            break;
        // Set before the length test, so a beat past the end stays in the last measure walked,
        // with a beat number that goes on growing.
        measure = index;
        inMeasure = beat - start;
        const double length = info->fullMeasureDur();
        if (beat < start + length)
            break;
        start += length;
    }
    double beatLength = 1.0;
    // A multiplier of zero or less would break the division below, so the length stays 1. With
    // 0.5, a position 1.0 into the measure is beat 3.
    if (const MeasureInfo* info = score.measureInfo(measure); info != nullptr && info->beatMultiplier() > 0.0f)
        beatLength = info->beatMultiplier();
    const auto beatNumber = static_cast<int32_t>(std::floor(std::max(inMeasure, 0.0) / beatLength)) + 1;
    // Two 32-bit integers, the separator and the terminator need at most 26 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%d : %d", measure + 1, beatNumber);
    return text;
}

// Collects what the performance builder needs from the performance options, the controller and the
// preferences.
PerformanceBuilder::Options AppTransport::buildingOptions(const ScoreView& score) const
{
    PerformanceOptions& options = m_controller.performanceOptions();
    PerformanceBuilder::Options building;
    // Read once here, so the voice filter keeps the staff that was current when building began,
    // even if the cursor moves later.
    const int32_t currentStaff = score.gStaffNumber();
    // This callback and the one for dynamics hold the controller's options by reference, so they
    // follow later changes and must not outlive them.
    building.shouldPlayVoice = [&options, currentStaff](int32_t voice) {
        return options.shouldPlayVoice(voice, currentStaff);
    };
    building.playsDynamics = options.playsDynamics();
    building.dynamicValue = [&options](int32_t code) { return static_cast<float>(options.dynamicValue(code)); };
    building.performGlissando = options.shouldPerformGlissando();
    building.accentDownbeat = m_controller.accentDownbeat();
    const Preferences& preferences = m_controller.getPreferences();
    building.shouldPlayMax = preferences.shouldPlayMax();
    building.messageProtocol = preferences.networkOutputProtocol();
    return building;
}

// ---- TransportHost ----

bool AppTransport::hasMainScore() const
{
    return m_controller.scoreView() != nullptr;
}

int32_t AppTransport::measureCount() const
{
    const ScoreView* score = m_controller.scoreView();
    return score != nullptr ? static_cast<int32_t>(score->mInfoList().size()) : 0;
}

int32_t AppTransport::cursorMeasure() const
{
    const ScoreView* score = m_controller.scoreView();
    return score != nullptr ? score->cMeasure() : 0;
}

// Adds up the full lengths of the measures before the given one. For measure 2 after two measures
// of 4 quarters the result is 8; for measure 0 it is 0. The sum ends early at a measure without
// info.
float AppTransport::quarterBeatsToMeasure(int32_t measure) const
{
    const ScoreView* score = m_controller.scoreView();
    if (score == nullptr)
        return 0.0f;
    float beats = 0.0f;
    for (int32_t index = 0; index < measure; ++index) {
        const MeasureInfo* info = score->measureInfo(index);
        if (info == nullptr)
            break;
        beats += info->fullMeasureDur();
    }
    return beats;
}

void AppTransport::playAllVoicesFrom(int32_t measure)
{
    ScoreView* score = m_controller.scoreView();
    if (score == nullptr)
        return;
    // Just stopped: the keyboard player is not back yet, so nothing starts.
    if (m_controller.midiProc() == 4) {
        m_commands.forcePlayButtonsOff();
        return;
    }
    jumpStartAllVoicesFrom(measure);
}

std::optional<TransportHost::RecordTarget> AppTransport::recordPath()
{
    return m_windows.recordPath ? m_windows.recordPath() : std::nullopt;
}

void AppTransport::recordAllVoicesFromIntoWithType(int32_t measure, const RecordTarget& target)
{
    // The target travels in a member that jumpStartAllVoicesFrom reads. It is cleared afterwards
    // whichever way the start went, so a later plain play does not record.
    m_pendingRecording = target;
    playAllVoicesFrom(measure);
    m_pendingRecording.reset();
}

// Starts the whole score at a zero-based measure, or stops a running performance. The performance
// is built first, then the windows are prepared, then any recording is opened, and the player
// starts last. The buttons and menu change only once the player is known to be playing.
void AppTransport::jumpStartAllVoicesFrom(int32_t measure)
{
    ScoreView* score = m_controller.scoreView();
    if (score == nullptr)
        return;
    // The play commands toggle: a running performance stops.
    if (m_player.scorePlaying()) {
        m_player.stopScore();
        return;
    }
    if (m_windows.prepareSound)
        m_windows.prepareSound(*score);
    const Preferences& preferences = m_controller.getPreferences();
    const PerformanceBuilder::Options building = buildingOptions(*score);
    // Display events are built along with the music only when the score should scroll; otherwise
    // the performance holds the notes alone.
    if (preferences.shouldScrollOnPlayback()) {
        DisplayScheduling::Options options;
        options.flashType = preferences.flashType();
        DisplayScheduling::buildPlayWithDisplay(*score, m_player, measure, options, building);
    } else {
        PerformanceBuilder::createAllVoicesFromWithDelay(*score, m_player, measure, 0.0f, building);
    }
    // The order of measures from this start, shared read-only by the playing window and the
    // transport panel.
    m_perfMap = std::make_shared<const std::vector<int32_t>>(PerformanceBuilder::performanceOrder(*score, measure));
    ScoreTransportDisplay* display = displayOf(score);
    // A start outside the page shown turns to the start's page first.
    if (display != nullptr && preferences.shouldScrollOnPlayback()) {
        if (const Page* page = score->findPageOfMeasure(measure); page != nullptr && page->pageNumber() != score->cPage())
            display->jumpPage(page->pageNumber());
    }
    // Set before the player starts, because the scheduler's display calls find their window
    // through it.
    m_playing = score;
    m_controller.setPlayingScore(score);
    score->setBeingPlayed(true);
    if (display != nullptr) {
        if (PlaybackFollowing* following = display->playbackFollowing()) {
            following->beforePlayback();
            following->resetAllPageCursors();
        }
        display->showPlaybackView(true);
        display->setTime(0, 0, 0.0f);
        display->setPerfMap(m_perfMap);
        // Beats count from one, so 1.0 shows the very start of the performance.
        display->calcMeasureBeatFromInScore(*score, 1.0);
    }
    if (m_windows.setTransportPerfMap)
        m_windows.setTransportPerfMap(m_perfMap);
    if (m_windows.setTransportTime)
        m_windows.setTransportTime(0, 0, 0.0f);
    if (m_windows.calcTransportMeasureBeat)
        m_windows.calcTransportMeasureBeat(*score, 1.0);
    // A recording that cannot start plays nothing: the user asked for the file.
    if (m_pendingRecording && !m_player.startRecordingWithPathAndType(m_pendingRecording->path, m_pendingRecording->type)) {
        if (m_windows.recordingFailed)
            m_windows.recordingFailed(m_player.recordingError());
        performanceEnded();
        return;
    }
    m_player.startScore(PerformanceBuilder::tempoOf(*score, {}), 0.0f, score);
    if (!m_player.scorePlaying()) {
        // No conductor to play it: back to idle at once.
        performanceEnded();
        return;
    }
    m_commands.performanceStarted();
    setPlayMenuTitle(m_commands.playMenuTitle());
}

void AppTransport::bringMainWindowFront()
{
    if (m_windows.bringMainWindowFront)
        m_windows.bringMainWindowFront();
}

void AppTransport::setPlayMenuTitle(const std::string& title)
{
    if (m_windows.setPlayMenuTitle)
        m_windows.setPlayMenuTitle(title);
}

void AppTransport::showToolView()
{
    if (ScoreTransportDisplay* display = playingDisplay())
        display->showPlaybackView(false);
}

std::optional<int32_t> AppTransport::playingScoreToolMode() const
{
    if (m_playing == nullptr)
        return std::nullopt;
    return m_playing->whatFlag();
}

void AppTransport::addTextToView()
{
    // Text goes on the page the playing score currently shows.
    if (m_playing != nullptr)
        m_playing->addTextToView(m_playing->cPage());
}

void AppTransport::removeTextFromView()
{
    if (m_playing == nullptr)
        return;
    // An empty text box leaves with the record that made it, before the
    // score's own end of editing finds it.
    TextEditingEnd::endEditingInText(*m_playing);
    m_playing->removeTextFromView();
}

// Plays the notes in the edit list, or stops a running performance, as the play commands do.
void AppTransport::playSelectedNotes()
{
    ScoreView* score = m_controller.scoreView();
    if (score == nullptr)
        return;
    if (m_player.scorePlaying()) {
        m_player.stopScore();
        return;
    }
    if (m_controller.midiProc() == 4) {
        m_commands.forcePlayButtonsOff();
        return;
    }
    // The builder takes plain pointers; the score's edit list still owns the notes.
    std::vector<LMImage*> list;
    for (const std::shared_ptr<LMImage>& image : score->editList())
        list.push_back(image.get());
    const bool built = PerformanceBuilder::playSelectedNotes(list, *score, m_player, buildingOptions(*score));
    // Done after building, which reads the selection, and also when nothing could be built.
    if (m_windows.removeEditRect)
        m_windows.removeEditRect(*score);
    if (!built) {
        // Nothing to play: the buttons go back at once.
        m_commands.shutOff();
        return;
    }
    // A selection follows no measure order, so the one from an earlier performance is dropped.
    m_perfMap.reset();
    m_playing = score;
    m_controller.setPlayingScore(score);
    score->setBeingPlayed(true);
    m_player.startScore(PerformanceBuilder::tempoOf(*score, {}), 0.0f, score);
    if (!m_player.scorePlaying()) {
        performanceEnded();
        return;
    }
    m_commands.performanceStarted();
    setPlayMenuTitle(m_commands.playMenuTitle());
}

bool AppTransport::playerPlaying() const { return m_player.scorePlaying(); }
bool AppTransport::pausePlayback() { return m_player.pausePlayback(); }
bool AppTransport::playerPaused() const { return m_player.isPaused(); }
int32_t AppTransport::midiProc() const { return m_controller.midiProc(); }
void AppTransport::changeScoreTempo(float tempo) { m_player.changeScoreTempo(tempo); }

void AppTransport::updateScoreTempo(float tempo)
{
    if (ScoreTransportDisplay* display = playingDisplay())
        display->updateTempo(tempo);
}

void AppTransport::passTransportTempo(float tempo)
{
    if (m_windows.passTransportTempo)
        m_windows.passTransportTempo(tempo);
}

void AppTransport::remoteTempoAdjust(float tempo)
{
    if (m_windows.remoteTempoAdjust)
        m_windows.remoteTempoAdjust(tempo);
}

void AppTransport::remoteCentreTempo()
{
    if (m_windows.remoteCentreTempo)
        m_windows.remoteCentreTempo();
}

void AppTransport::adjustTransportTempo(float delta)
{
    if (m_windows.adjustTransportTempo)
        m_windows.adjustTransportTempo(delta);
}

void AppTransport::passScoreTempo(float tempo)
{
    ScoreView* score = m_controller.scoreView();
    if (score == nullptr)
        return;
    // Changes the main score, which need not be the one playing. Its durations depend on the tempo
    // and are marked for recalculation.
    score->setScoreTempo(tempo);
    score->fields().durationsNeedUpdating = true;
    if (ScoreTransportDisplay* display = displayOf(score))
        display->updateTempo(tempo);
}

void AppTransport::updateTempoNoteTag(int32_t noteValue)
{
    if (ScoreTransportDisplay* display = displayOf(m_controller.scoreView()))
        display->autoChangeTempoNote(noteValue);
}

int32_t AppTransport::playingScoreTempoNote() const
{
    const ScoreTransportDisplay* display = playingDisplay();
    // 3 is the answer when no playing window can be asked.
    return display != nullptr ? display->currentTempoNoteButton() : 3;
}

// ---- SchedulerDisplay ----

void AppTransport::jumpPage(int32_t page)
{
    if (ScoreTransportDisplay* display = playingDisplay())
        display->jumpPage(page);
}

void AppTransport::flashMeasure(int32_t measure)
{
    if (ScoreTransportDisplay* display = playingDisplay())
        if (PlaybackFollowing* following = display->playbackFollowing())
            following->flashMeasure(measure);
}

void AppTransport::flashBeat(int32_t measureTimes100PlusBeat)
{
    if (ScoreTransportDisplay* display = playingDisplay())
        if (PlaybackFollowing* following = display->playbackFollowing())
            following->flashBeat(measureTimes100PlusBeat);
}

void AppTransport::flashSubBeat(float measureTimes100PlusPosition)
{
    if (ScoreTransportDisplay* display = playingDisplay())
        if (PlaybackFollowing* following = display->playbackFollowing())
            following->flashSubBeat(measureTimes100PlusPosition);
}

void AppTransport::changeTempoTo(float tempo)
{
    // Goes through the commands and not straight to a window, unlike the display calls around it.
    m_commands.changeTempoTo(tempo);
}

void AppTransport::autoChangeTempoNote(int32_t noteValue)
{
    if (ScoreTransportDisplay* display = playingDisplay())
        display->autoChangeTempoNote(noteValue);
}

void AppTransport::metroStrongButton(int32_t on)
{
    if (ScoreTransportDisplay* display = playingDisplay())
        display->metronomeLight(true, on != 0);
}

void AppTransport::metroWeakButton(int32_t on)
{
    if (ScoreTransportDisplay* display = playingDisplay())
        display->metronomeLight(false, on != 0);
}

void AppTransport::stopPlay()
{
    m_player.stopScore();
}

void AppTransport::scoreClosing(const ScoreView& score)
{
    // Closing a score other than the playing one leaves the performance alone.
    if (m_playing != &score)
        return;
    // Stopped here, not when the conductor's end arrives: by then the score
    // is gone.
    m_player.stopScore();
    m_player.stopPlayBack();
    m_playing = nullptr;
    m_controller.setPlayingScore(nullptr);
}

void AppTransport::setTime(int32_t hours, int32_t minutes, float seconds)
{
    // The transport panel gets the time even if the playing score has no window.
    if (ScoreTransportDisplay* display = playingDisplay())
        display->setTime(hours, minutes, seconds);
    if (m_windows.setTransportTime)
        m_windows.setTransportTime(hours, minutes, seconds);
}

void AppTransport::showMeasureBeat(double oneBasedBeat)
{
    if (m_playing == nullptr)
        return;
    if (ScoreTransportDisplay* display = playingDisplay())
        display->calcMeasureBeatFromInScore(*m_playing, oneBasedBeat);
    if (m_windows.calcTransportMeasureBeat)
        m_windows.calcTransportMeasureBeat(*m_playing, oneBasedBeat);
}

// Plays the editor's notes from the given score, which need not be the main one. Unlike the play
// commands it does not toggle: during a performance or the wait after one it returns false and
// changes nothing.
bool AppTransport::playSelectionFromVelocityEditor(ScoreView& score, const std::vector<std::shared_ptr<LMImage>>& notes)
{
    if (m_player.scorePlaying() || m_controller.midiProc() == 4)
        return false;
    std::vector<LMImage*> list;
    list.reserve(notes.size());
    for (const std::shared_ptr<LMImage>& note : notes)
        list.push_back(note.get());
    if (!PerformanceBuilder::playSelectedNotes(list, score, m_player, buildingOptions(score)))
        return false;
    m_perfMap.reset();
    m_playing = &score;
    m_controller.setPlayingScore(&score);
    // Set before the start, so that stopPlayingFromVelocityEditor knows whose performance is
    // ending.
    m_velocityEditorPlaying = true;
    m_player.startScore(PerformanceBuilder::tempoOf(score, {}), 0.0f, &score);
    if (!m_player.scorePlaying()) {
        performanceEnded();
        return false;
    }
    // The tool bar's and the control panel's play buttons show it playing.
    for (TransportCommands::Button* button : {&m_commands.toolBar().play, &m_commands.controlPanel().play})
        if (button->present)
            button->on = !button->on;
    showButtons();
    return true;
}

void AppTransport::stopPlayingFromVelocityEditor()
{
    if (!m_velocityEditorPlaying)
        return;
    // Cleared before the callback, so a call back into this method returns at once and the editor
    // is told once.
    m_velocityEditorPlaying = false;
    if (m_velocityEditorStop)
        m_velocityEditorStop();
}

// Returns everything to idle, both after a real end and after a start that failed. It copes with
// no playing score, as when scoreClosing has already cleared it.
void AppTransport::performanceEnded()
{
    syncTransportPanel();
    // Kept because m_playing is cleared below; the window calls that follow still need it set.
    ScoreView* played = m_playing;
    if (ScoreTransportDisplay* display = playingDisplay()) {
        if (PlaybackFollowing* following = display->playbackFollowing()) {
            following->stopFlashMeasure();
            following->resetAllPageCursors();
            following->afterPlayback();
        }
        display->metronomeLight(true, false);
        display->metronomeLight(false, false);
    }
    if (played != nullptr)
        played->setBeingPlayed(false);
    m_commands.shutOff();
    m_playing = nullptr;
    m_controller.setPlayingScore(nullptr);
    showButtons();
    // The exchange empties the request as it is read, so one jump is carried out once and a later
    // end does not repeat it.
    if (const std::optional<int32_t> pending = std::exchange(m_pendingJump, std::nullopt)) {
        // The keyboard player's restart is not waited for: the next
        // performance takes the MIDI input at once.
        m_timers.scheduleOnce(0.0, [this, measure = *pending] { jump(measure); });
    }
}

void AppTransport::jumpToMeasure(int32_t measure)
{
    if (m_controller.scoreView() == nullptr)
        return;
    // Turns the one-based number into an index: 5 becomes 4, while 0 or less starts at the first
    // measure.
    const int32_t start = std::max(measure - 1, 0);
    if (m_player.scorePlaying()) {
        // Stored before the stop, so performanceEnded finds it however soon the end arrives. A
        // second jump before then replaces the first.
        m_pendingJump = start;
        m_player.stopScore();
        return;
    }
    jump(start);
}

void AppTransport::jump(int32_t measure)
{
    // Something else may have started since the jump was scheduled. Going on would stop it,
    // because jumpStartAllVoicesFrom toggles.
    if (m_player.scorePlaying())
        return;
    jumpStartAllVoicesFrom(measure);
    // The start can fail quietly, so the play-from button is lit only if the player is really
    // running.
    if (m_player.scorePlaying())
        m_commands.turnPlayFromOn();
}

void AppTransport::showFollowingTempo(float tempo)
{
    if (ScoreTransportDisplay* display = playingDisplay())
        display->showFollowingTempo(tempo);
}

}  // namespace tessarel
