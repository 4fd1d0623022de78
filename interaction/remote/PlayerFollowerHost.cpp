#include "interaction/remote/PlayerFollowerHost.h"

#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "interaction/cursor/Navigation.h"
#include "model/core/LMImage.h"
#include "model/measures/MeasureMaster.h"
#include "playback/RBConductor.h"

namespace tessarel {

PlayerFollowerHost::PlayerFollowerHost(Player& player, FollowerSettings& settings, Hooks hooks)
    : m_player(player)
    , m_settings(settings)
    , m_hooks(std::move(hooks))
{
}

int32_t PlayerFollowerHost::midiProc() const
{
    return m_hooks.midiProc ? m_hooks.midiProc() : 0;
}

bool PlayerFollowerHost::conductorInPerformance() const
{
    const RBConductor* conductor = m_player.defaultConductor();
    return conductor != nullptr && conductor->inPerformance();
}

double PlayerFollowerHost::conductorTimeInBeats()
{
    RBConductor* conductor = m_player.defaultConductor();
    return conductor != nullptr ? conductor->timeInBeats() : 0.0;
}

double PlayerFollowerHost::conductorTimeInSeconds()
{
    RBConductor* conductor = m_player.defaultConductor();
    return conductor != nullptr ? conductor->timeInSeconds() : 0.0;
}

void PlayerFollowerHost::changeScoreTempo(float tempo)
{
    m_player.changeScoreTempo(tempo);
}

bool PlayerFollowerHost::hasPlayingScore() const
{
    return m_hooks.playingScore && m_hooks.playingScore() != nullptr;
}

int32_t PlayerFollowerHost::playingStaffCount() const
{
    const ScoreView* score = m_hooks.playingScore ? m_hooks.playingScore() : nullptr;
    return score != nullptr ? score->totalNumberOfStaves() : 0;
}

std::vector<float> PlayerFollowerHost::staffNotePositions(int32_t staff)
{
    ScoreView* score = m_hooks.playingScore ? m_hooks.playingScore() : nullptr;
    return score != nullptr ? notePositionsOnStaff(*score, staff) : std::vector<float> {};
}

std::vector<float> PlayerFollowerHost::notePositionsOnStaff(ScoreView& score, int32_t staff)
{
    std::vector<float> positions;
    if (staff < 0 || staff >= score.totalNumberOfStaves())
        return positions;
    const Navigation navigation(score);
    const int32_t measures = score.measureMaster().measureCount();
    std::shared_ptr<LMImage> note;
    for (int32_t measure = 0; measure < measures && note == nullptr; ++measure)
        note = navigation.findFirstNoteInOnStaff(measure, staff);
    while (note != nullptr) {
        positions.push_back(score.calcDurFromToInScore(0, 0.0f, note->measureNum(), note->beatPos()));
        std::shared_ptr<LMImage> next = navigation.findNextNoteAfter(*note);
        // The walk only goes forward; a next note that is not later ends it.
        if (next != nullptr
            && (next->measureNum() < note->measureNum()
                || (next->measureNum() == note->measureNum() && next->beatPos() <= note->beatPos())))
            break;
        note = std::move(next);
    }
    return positions;
}

void PlayerFollowerHost::showFollowingTempo(float tempo)
{
    if (m_hooks.showFollowingTempo)
        m_hooks.showFollowingTempo(tempo);
}

void PlayerFollowerHost::showTrackingMode(int32_t method)
{
    if (m_hooks.showTrackingMode)
        m_hooks.showTrackingMode(method);
}

void PlayerFollowerHost::showLatency(int32_t latency)
{
    if (m_hooks.showLatency)
        m_hooks.showLatency(latency);
}

void PlayerFollowerHost::showEventJumps(int32_t jumps)
{
    if (m_hooks.showEventJumps)
        m_hooks.showEventJumps(jumps);
}

void PlayerFollowerHost::showEventErrors(int32_t errors)
{
    if (m_hooks.showEventErrors)
        m_hooks.showEventErrors(errors);
}

void PlayerFollowerHost::showMinTrackingTime(float seconds)
{
    if (m_hooks.showMinTrackingTime)
        m_hooks.showMinTrackingTime(seconds);
}

void PlayerFollowerHost::showTempoSamples(const std::vector<TempoData>& samples)
{
    if (m_hooks.showTempoSamples)
        m_hooks.showTempoSamples(samples);
}

void PlayerFollowerHost::tempoSampleAdded()
{
    if (m_hooks.tempoSampleAdded)
        m_hooks.tempoSampleAdded();
}

} // namespace tessarel
