// Player: the meters and keys of a performance, and playing it through the
// conductor: start, stop, pause and the display beat.
#include "document/playback/Player.h"

#include "devices/OutputCapturer.h"

#include "devices/FilePlayer.h"
#include "document/score/ScoreView.h"
#include "model/measures/MeasureInfo.h"
#include "platform/MainThreadPoster.h"
#include "playback/ConductorClock.h"
#include "playback/RBConductor.h"

namespace tessarel {

// Hands the conductor's posted calls to the player while it lives; the
// conductor holds it weakly, so a call still queued when the player goes is dropped.
class Player::ConductorReceiver : public RBConductor::Receiver {
public:
    explicit ConductorReceiver(Player& player)
        : m_player(player)
    {
    }
    void realizeNote(const std::shared_ptr<RBNote>& note) override { m_player.realizeNote(*note); }
    void stopPlayBack() override { m_player.stopPlayBack(); }

private:
    Player& m_player;
};

Player::Player() = default;

Player::Player(Services services)
    : m_services(std::move(services))
{
}

Player::~Player()
{
    // The timing thread is joined before the receiver goes.
    m_conductor.reset();
    m_receiver.reset();
}

// Sets up playing; startScore does nothing until this has been called. The clock is kept by
// address and must outlive its use here.
void Player::setPerformanceEnvironment(MainThreadPoster& poster, ConductorClock& clock)
{
    // The old conductor goes before its receiver is replaced, the same order as in the destructor.
    m_conductor.reset();
    m_clock = &clock;
    m_receiver = std::make_shared<ConductorReceiver>(*this);
    m_conductor = std::make_unique<RBConductor>(poster, clock);
}

// Builds the four numbers of a MIDI time signature: numerator, denominator as a power of two, MIDI
// clocks per metronome click, and 32nd notes per quarter. 6/8 gives "6 3 12 8". A denominator not
// listed is written as a quarter, like 4/4 with "4 2 24 8".
std::string Player::meterText(int32_t numerator, int32_t denominator)
{
    int32_t code = 2;
    int32_t clocks = 24;
    switch (denominator) {
    case 1: code = 0, clocks = 48; break;
    case 2: code = 1, clocks = 48; break;
    case 8: code = 3, clocks = 12; break;
    case 16: code = 4, clocks = 6; break;
    case 32: code = 5, clocks = 3; break;
    default: break;
    }
    return std::to_string(numerator) + " " + std::to_string(code) + " " + std::to_string(clocks) + " 8";
}

void Player::addTimeSig(float beat, int32_t onlyChanges, const MeasureInfo& measure)
{
    addTimeSig(beat, onlyChanges, measure.numBeats(), measure.typeBeats(), measure.keySigOn(0));
}

// Adds meter and key events to the first part. With onlyChanges nonzero each is compared with the
// last one added: going from 4/4 to 3/4 in the same key adds just the meter. Without parts nothing
// is added and the remembered values stay.
void Player::addTimeSig(float beat, int32_t onlyChanges, int32_t numerator, int32_t denominator, int32_t keySignature)
{
    if (m_score->partCount() == 0)
        return;
    RBPart& part0 = *m_score->parts().front();
    if (onlyChanges == 0 || numerator != m_prevNum || denominator != m_prevDenom) {
        auto meter = std::make_shared<RBNote>(static_cast<double>(beat));
        meter->setNoteType(RBNote::timeSignatureType);
        meter->setMessage(meterText(numerator, denominator));
        part0.addNote(std::move(meter));
        m_prevNum = numerator;
        m_prevDenom = denominator;
    }
    if (onlyChanges == 0 || keySignature != m_prevKeySig) {
        auto key = std::make_shared<RBNote>(static_cast<double>(beat));
        key->setNoteType(RBNote::keySignatureType);
        key->setMessage(std::to_string(keySignature) + " 0");
        part0.addNote(std::move(key));
        m_prevKeySig = keySignature;
    }
}

double Player::clockNow() const
{
    return m_clock != nullptr ? m_clock->now() : 0.0;
}

void Player::setMidiProc(int32_t mode)
{
    if (m_playback.setMidiProc)
        m_playback.setMidiProc(mode);
}

// Starts a performance unless one is running. The score pointer is kept until stopPlayBack, so the
// score has to live that long.
void Player::startScore(float tempo, float /*unused*/, ScoreView* score)
{
    if (m_conductor == nullptr || m_conductor->inPerformance())
        return;
    m_isPaused = false;
    m_playScore = score;
    if (score != nullptr)
        score->startMeters();
    m_score->buildNoteList();
    m_conductor->setPlayer(m_receiver);
    // A tempo of zero or less is replaced by 60, one beat a second.
    const float played = tempo > 0.0f ? tempo : 60.0f;
    m_playbackTempo = played;
    // At zero timeInBeats returns zero and does not advance, until a beat above zero has been set.
    m_thisBeatTime = 0.0;
    m_scorePlaying = true;
    m_conductor->setScore(m_score);
    m_conductor->setTempo(played);
    m_conductor->setUsesSeparateThread(true);
    m_conductor->setTimeDelay(0.0);
    setMidiProc(3);
    m_scheduler->setConductor(m_conductor.get(), [this] { return timeInBeats(); });
    m_scheduler->startScheduler(0.0f);
    // Connections are opened before the performance starts, so that its first messages find them.
    if (score != nullptr)
        startNetworkConnections(*score);
    m_conductor->startPerformance();
}

void Player::stopScore()
{
    // stopPlayBack holds this lock while it cleans up, so a stop requested from one of its
    // callbacks is ignored.
    if (m_lockStop || m_conductor == nullptr)
        return;
    // The files stop at once; the conductor's end follows on the main thread.
    forceSoundfileStop();
    m_conductor->finishPerformance();
}

// Cleans up after a performance; the conductor calls it through the receiver. The scheduler is
// stopped first, before the note list, connections and sound file players it may draw on are taken
// away.
void Player::stopPlayBack()
{
    m_lockStop = true;
    m_scheduler->stopScheduler();
    if (m_isRecording)
        stopRecording();
    setMidiProc(4);
    if (m_conductor != nullptr)
        m_conductor->setTempo(60.0);
    m_playbackTempo = 60.0;
    m_isPaused = false;
    m_score->removeNoteList();
    sendAllNotesOff();
    closeNetworkConnections();
    forceSoundfileStop();
    releaseSoundfilePlayers();
    if (m_playScore != nullptr)
        m_playScore->stopMeters();
    // The score and the playing flag are cleared before m_performanceEnded is called, so that
    // callback finds the player no longer playing.
    m_playScore = nullptr;
    m_scorePlaying = false;
    if (m_performanceEnded)
        m_performanceEnded();
    m_lockStop = false;
    // Set a second time so that mode 4 holds even if the callback changed the mode.
    setMidiProc(4);
    if (m_playback.startKeyboardPlayerLater)
        m_playback.startKeyboardPlayerLater();
}

// Returns false with a reason in m_recordingError when there is no graph or the capturer cannot be
// opened. A recording already running is finished first.
bool Player::startRecordingWithPathAndType(const std::string& path, int32_t type)
{
    m_recordingError.clear();
    if (m_isRecording)
        stopRecording();
    if (m_recordingGraph == nullptr) {
        m_recordingError =
            m_recordingUnavailable.empty() ? "the program has no sound output to record" : m_recordingUnavailable;
        return false;
    }
    m_capturer = std::make_unique<OutputCapturer>(OutputCapturer::typeForRecordingType(type));
    if (!m_capturer->initializeWith(m_recordingGraph, path, 0)) {
        m_recordingError = m_capturer->error();
        m_capturer.reset();
        return false;
    }
    m_capturer->startRecording();
    m_isRecording = true;
    return true;
}

void Player::stopRecording()
{
    m_isRecording = false;
    if (!m_capturer)
        return;
    m_capturer->stopRecording();
    // Nothing is returned, so a failed close shows only in m_recordingError.
    if (!m_capturer->close())
        m_recordingError = m_capturer->error();
    m_capturer.reset();
}

// Toggles the pause. True means that the performance is now paused, false that it has resumed or
// that there is no conductor.
bool Player::pausePlayback()
{
    if (m_conductor == nullptr)
        return false;
    if (m_isPaused) {
        // Moves the beat's reference time past the pause. Otherwise a 15 second pause at tempo 60
        // could add 15 beats on the next timeInBeats call.
        m_lastBeatCall = clockNow();
        m_conductor->resume();
        m_isPaused = false;
        m_scheduler->resumeScheduler();
        resumeSoundfiles();
        return false;
    }
    m_conductor->pause();
    m_isPaused = true;
    m_scheduler->pauseScheduler();
    pauseSoundfiles();
    return true;
}

// Advances the beat by the time since the last call: half a second at tempo 120 adds one beat.
// Each call changes the stored beat and time.
double Player::timeInBeats()
{
    if (m_thisBeatTime <= 0.0)
        return m_thisBeatTime;
    // Paused, the beat stands where it was.
    const double now = clockNow();
    if (!m_isPaused)
        m_thisBeatTime += (now - m_lastBeatCall) * m_playbackTempo / 60.0;
    // Updated during a pause too, so the paused time is not counted later.
    m_lastBeatCall = now;
    return m_thisBeatTime;
}

// The conductor is told only during a performance, but the tempo used by timeInBeats changes in
// either case.
void Player::changeScoreTempo(float tempo)
{
    if (m_conductor != nullptr && m_conductor->inPerformance())
        m_conductor->setTempo(tempo);
    m_playbackTempo = tempo;
}

}  // namespace tessarel
