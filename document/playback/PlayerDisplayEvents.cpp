/*
 * Builds the timed extras that go with playback. Measure, beat and sub-beat flashes, page turns
 * and metronome lights are queued on the scheduler, while pause hooks and metronome clicks become
 * note events in the score's parts. setDisplayServices puts a new scheduler in place, so it has to
 * run before the adders and before setSchedulerDisplay: events queued earlier stay with the old
 * object.
 */
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "document/playback/StaffRouting.h"
#include "model/core/ArchiveContext.h"
#include "model/measures/MeasureInfo.h"

namespace tessarel {

namespace {

// Eighths of a beat: the sub-beat flashes and the beat markers both step so.
constexpr float displayEighths[] = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f};
// A metronome light stays on half a beat.
constexpr float metroLightBeats = 0.5f;
constexpr int32_t strongClickVelocity = 64;
constexpr int32_t weakClickVelocity = 48;
constexpr float clickBeats = 0.1f;

}  // namespace

void Player::setDisplayServices(DisplayServices services)
{
    m_display = std::move(services);
    m_scheduler = std::make_unique<Scheduler>(m_display.timers);
}

void Player::setSchedulerDisplay(SchedulerDisplay* display)
{
    m_schedulerDisplay = display;
    m_scheduler->setDisplay(schedulerTarget());
}

void Player::addFlashAt(int32_t measure, float beat)
{
    m_scheduler->addEventAtWith(Scheduler::MeasureFlash, beat, measure);
}

void Player::addScrollToAt(int32_t page, float time, int32_t pageCount)
{
    // Pages count from 0, so a page equal to pageCount is already out of range; a negative
    // pageCount switches the upper check off.
    if (page < 0 || (pageCount >= 0 && page >= pageCount))
        return;
    m_scheduler->addEventAtWith(Scheduler::PageTurn, time, page);
}

void Player::addFlashBeatAt(int32_t measure, int32_t beat, float beatTime)
{
    // Measure and beat travel as one integer: measure 12, beat 3 becomes 1203. The beat has to
    // stay below 100 or it would read as part of the measure.
    m_scheduler->addEventAtWith(Scheduler::BeatFlash, beatTime, measure * 100 + beat);
}

void Player::addFlashSubBeatAtInScore(int32_t measure, int32_t beat, float beatLength, float beatTime)
{
    m_precision = 1;
    // Same packing as the beat flash, with the eighth as the fraction: halfway through beat 3 of
    // measure 12 is 1203.5. A float holds such eighths exactly up to about measure 20000.
    const float at = static_cast<float>(beat + measure * 100);
    for (const float part : displayEighths)
        m_scheduler->addFloatEventAtWith(Scheduler::SubBeatFlash, beatTime + part * beatLength, at + part);
}

void Player::addMetroFlashAtTime(const MeasureInfo& measure, float time)
{
    // A callback that was not set counts as a no.
    if (!m_display.metronomeShouldFlash || !m_display.metronomeShouldFlash())
        return;
    m_scheduler->addEventAtWith(Scheduler::StrongLight, time, 1);
    m_scheduler->addEventAtWith(Scheduler::StrongLight, time + metroLightBeats, 0);
    const MeasureInfo::BeatArray& groups = measure.beatArray();
    // The array ends at its first 0; the last group start before it gets no light.
    for (std::size_t i = 0; i + 1 < groups.size() && groups[i + 1] != 0; ++i) {
        // Only the first entry can be 0 here; for later ones the loop test has ruled it out.
        if (groups[i] == 0)
            break;
        // Entries count eighths of a beat. With 4, 8, 12, 0 the weak light comes on at 0.5 and 1.0
        // beats after time.
        const float at = time + static_cast<float>(groups[i]) * 0.125f;
        m_scheduler->addEventAtWith(Scheduler::WeakLight, at, 1);
        m_scheduler->addEventAtWith(Scheduler::WeakLight, at + metroLightBeats, 0);
    }
}

void Player::addPauseHooksAt(int32_t count, float beatLength, float start)
{
    // The hooks go into the second part, so a score with fewer than two parts gets none.
    if (activity() == Activity::SavingScore || count <= 0 || m_score->partCount() < 2)
        return;
    RBPart& part = *m_score->parts()[1];
    for (int32_t beat = 0; beat < count; ++beat) {
        for (const float eighth : displayEighths) {
            // Each position is worked out from start instead of being summed, so rounding does not
            // build up. With start 8 and beatLength 1, the fifth hook of beat 1 falls at 9.5.
            auto hook = std::make_shared<RBNote>(
                static_cast<double>(start) + (static_cast<double>(beat) + eighth) * static_cast<double>(beatLength));
            hook->setNoteType(RBNote::pauseHookType);
            hook->setValue1(1);
            part.addNote(std::move(hook));
        }
    }
}

void Player::addPlaybackMetroAtInVoice(int32_t numerator, float beatLength, float start, int32_t voice)
{
    // Compound meters click strong on every dotted group of three.
    const bool compound = numerator == 6 || numerator == 9 || numerator == 12;
    for (int32_t click = 0; click < numerator; ++click) {
        // A numerator of 6 is strong on clicks 0 and 3, one of 4 or 3 on click 0 only.
        const bool strong = compound ? click % 3 == 0 : click == 0;
        addAMetroNoteAtInVoice(strong ? strongClickKey : weakClickKey, clickBeats,
            strong ? strongClickVelocity : weakClickVelocity, start + static_cast<float>(click) * beatLength, voice);
    }
}

void Player::addAMetroNoteAtInVoice(int32_t key, float duration, int32_t velocity, float time, int32_t voice)
{
    const ScoreView* main = m_services.mainScore ? m_services.mainScore() : nullptr;
    RBPart* part = partOfVoice(voice);
    if (main == nullptr || part == nullptr)
        return;
    // Clicks take device and channel from staff 0 of the main score, whichever voice's part
    // receives them. Device 0 gets no clicks.
    const int32_t device = StaffRouting::outputDeviceOnStaff(*main, 0);
    if (device < 1 || device > 13)
        return;
    const int32_t channel = StaffRouting::channelOnStaff(*main, 0);
    const bool staffZero = activity() != Activity::SavingScore;
    const auto add = [&](int32_t type, double at, int32_t loud) {
        auto event = std::make_shared<RBNote>(at);
        event->setNoteType(type);
        event->setKeyNum(static_cast<int16_t>(key));
        event->setNoteTag(static_cast<int16_t>(key));
        event->setVelocity(static_cast<int16_t>(loud));
        event->setMidiChan(static_cast<int16_t>(channel));
        // While the score is being saved the event keeps the staff ID it was constructed with.
        if (staffZero)
            event->setStaffID(0);
        part->addNote(std::move(event));
    };
    add(RBNote::noteOnType, time, velocity);
    add(RBNote::noteOffType, static_cast<double>(time) + static_cast<double>(duration), 0);
}

}  // namespace tessarel
