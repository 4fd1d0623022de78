#pragma once

#include <cstdint>

#include "interaction/remote/PlayerFollowerHost.h"
#include "interaction/remote/RemoteCommandTarget.h"
#include "playback/NetCommandExecutor.h"
#include "playback/ScoreFollower.h"

namespace tessarel {

class Chooser;
class Editor;
class FollowerSettings;
class NetCommandSink;
class Player;
class TimerService;

// Everything the program needs to obey other programs, in one place: the
// score follower over the player, the remote commands' target on the current
// score, and the executor the network listeners hand their commands to. The
// application makes one, gives the listeners its sink, and tells it each time
// the player's MIDI mode changes, so that following starts with a performance
// and its timers end with it.
class RemoteCommandService {
public:
    RemoteCommandService(Player& player, FollowerSettings& settings, TimerService& timers, Chooser& chooser,
        Editor& editor, PlayerFollowerHost::Hooks followerHooks, RemoteCommandTarget::Hooks targetHooks);

    NetCommandSink& sink() { return m_executor; }
    NetCommandExecutor& executor() { return m_executor; }
    ScoreFollower& follower() { return m_follower; }
    RemoteCommandTarget& target() { return m_target; }

    // The player's MIDI mode: 3 a performance has started (at the player's
    // tempo), 4 it has stopped.
    void midiProcChanged(int32_t mode);

private:
    Player& m_player;
    PlayerFollowerHost m_followerHost;
    ScoreFollower m_follower;
    RemoteCommandTarget m_target;
    NetCommandExecutor m_executor;
    int32_t m_mode = 0;
};

} // namespace tessarel
