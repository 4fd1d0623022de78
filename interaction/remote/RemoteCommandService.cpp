#include "interaction/remote/RemoteCommandService.h"

#include "document/playback/Player.h"

namespace tessarel {

RemoteCommandService::RemoteCommandService(Player& player, FollowerSettings& settings, TimerService& timers,
    Chooser& chooser, Editor& editor, PlayerFollowerHost::Hooks followerHooks, RemoteCommandTarget::Hooks targetHooks)
    : m_player(player)
    , m_followerHost(player, settings, std::move(followerHooks))
    , m_follower(m_followerHost, timers)
    , m_target(chooser, editor, std::move(targetHooks))
    , m_executor(m_follower, m_target)
{
}

void RemoteCommandService::midiProcChanged(int32_t mode)
{
    const int32_t was = m_mode;
    m_mode = mode;
    if (mode == 3 && was != 3) {
        m_follower.performanceSetUp();
        m_follower.performanceStarted(static_cast<float>(m_player.playbackTempo()));
    } else if (mode != 3 && was == 3) {
        m_follower.performanceStopped();
    }
}

} // namespace tessarel
