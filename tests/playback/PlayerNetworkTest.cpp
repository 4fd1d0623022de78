// The player's senders on the network output: connecting first when needed,
// channel 1, the retrieve answer's ids, and the channels a performance opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {
namespace {
namespace player_network_test {

// Keeps all calls in one list, so a test can see that connecting came before sending. The
// connected flag follows makeConnections and closeAllSockets, and outputConnected reports it back
// to the player.
struct RecordingChannels : NetworkChannels {
    std::vector<std::string> calls;
    bool connected = false;
    // The channel comes first in the line: "play" on channel 1 is kept as "1 play".
    void setNetMessageOnChannel(const std::string& text, int32_t channel) override
    {
        calls.push_back(std::to_string(channel) + " " + text);
    }
    void makeConnections(const NetChannelSettings& settings) override
    {
        connected = true;
        calls.push_back("connect " + settings.addresses[0] + ":" + std::to_string(settings.ports[0]));
    }
    void closeAllSockets() override
    {
        connected = false;
        calls.emplace_back("close");
    }
    bool outputConnected() const override { return connected; }
};

// The player is declared last and so destroyed first, which keeps the score and the channels it
// points to alive for its whole life.
struct NetPlayer {
    Controller controller;
    ScoreView score {&controller};
    RecordingChannels channels;
    Player player;
    NetPlayer()
    {
        score.fields().ipAddress[0] = "10.0.0.2";
        score.fields().ipPort[0] = 7400;
        player.setNetConnector(&channels);
    }
};

TEST(PlayerNetwork, AnImmediateMessageConnectsOnceThenSendsOnChannelOne)
{
    NetPlayer p;
    EXPECT_EQ(p.player.netConnector(), &p.channels);
    p.player.sendImmediateMessage("play", &p.score);
    // The first message already opened the output, so this one is sent without a second connect.
    p.player.sendImmediateMessage("stop", &p.score);
    EXPECT_EQ(p.channels.calls, (std::vector<std::string> {"connect 10.0.0.2:7400", "1 play", "1 stop"}));
    p.player.closeNetworkConnections();
    EXPECT_FALSE(p.channels.connected);
}

TEST(PlayerNetwork, RetrieveAnswersTheDigitAndTheExternalIdsOfNotesAndRests)
{
    NetPlayer p;
    auto note = LMNote::create(LMNote::quarterCode);
    note->setDastreID(12);
    auto unnamed = LMNote::create(LMNote::quarterCode);
    auto rest = LMRest::create(LMRest::quarterCode);
    rest->setDastreID(30);
    // The ids follow in list order: 12 and 30. The note without an id and the null entry are
    // passed over and leave no gap.
    p.player.sendMessagesNowFromScore({note, unnamed, nullptr, rest}, "3", &p.score);
    // Text that is no digit is answered with 0, and an empty list adds no ids.
    p.player.sendMessagesNowFromScore({}, "not a digit", &p.score);
    EXPECT_EQ(p.channels.calls, (std::vector<std::string> {"connect 10.0.0.2:7400", "1 /qvpid 3 12 30", "1 /qvpid 0"}));
}

TEST(PlayerNetwork, WithoutAConnectorNothingIsSent)
{
    Controller controller;
    ScoreView score {&controller};
    Player player;
    // No connector is set, so sending, opening and closing must each cope with a null one.
    player.sendImmediateMessage("play", &score);
    player.startNetworkConnections(score);
    player.closeNetworkConnections();
    EXPECT_EQ(player.netConnector(), nullptr);
}

}  // namespace player_network_test
}  // namespace
}  // namespace tessarel
