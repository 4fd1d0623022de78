// Fuzz target: any bytes handed to the remote command executor as a TCP text
// packet, carried out on a small score (entry at a time, edits by external
// id, lyrics and texts, follower settings). Every command ends done or
// refused; the score never grows past the thousand measures a command may
// reach beyond its end.

#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "interaction/remote/PlayerFollowerHost.h"
#include "interaction/remote/RemoteCommandTarget.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/measures/MeasureMaster.h"
#include "network/NetConnector.h"
#include "network/NetFollowerSettings.h"
#include "platform/ManualTimers.h"
#include "platform/SystemLog.h"
#include "playback/NetCommandExecutor.h"
#include "playback/ScoreFollower.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    // Refusals are expected by the thousand; they are not the run's output.
    static const SystemLogSink quiet = setSystemLogSink([](std::string_view) {});
    (void)quiet;
    GuidoConverter gmn;
    GmnImportError gmnError;
    std::unique_ptr<ScoreView> score = gmn.importScore("{ [ \\meter<\"4/4\"> c1/4 d e f g/1 ], [ c0/1 ] }", &gmnError);
    if (!score)
        std::abort();
    const int32_t measures = score->measureMaster().measureCount();
    Player player;
    NetConnector connector;
    NetFollowerSettings settings(connector);
    ManualTimers timers;
    PlayerFollowerHost followerHost(player, settings, {});
    ScoreFollower follower(followerHost, timers);
    Chooser chooser;
    Editor editor;
    RemoteCommandTarget::Hooks hooks;
    hooks.targetScore = [&score] { return score.get(); };
    RemoteCommandTarget target(chooser, editor, std::move(hooks));
    NetCommandExecutor executor(follower, target);
    executor.decodeMaxFromNetwork(std::string_view(reinterpret_cast<const char*>(data), size));
    timers.advance(10.0);
    if (score->measureMaster().measureCount() > measures + 1000 + 16)
        std::abort();
    return 0;
}
