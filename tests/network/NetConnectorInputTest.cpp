/*
 * Runs the network connector against doubles in place of sockets, command receiver and port panel,
 * so no port is really opened. Settings or direct calls tick ports, the connector asks the
 * listeners to open them, and a test then plays connections, text or datagrams back through the
 * listeners' events. What was decoded arrives in the sink, and what was refused shows in the log
 * and the return values. A port is named by its index, which is its bit in the mask and its
 * distance from the base port, 3002 unless changed.
 */
#include "network/NetConnector.h"

#include "platform/SystemLog.h"
#include "settings/Preferences.h"
#include "tests/network/NetInputDoubles.h"
#include "tests/network/OscBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel {
namespace {

using namespace std::string_literals;
using test::OscBytes;

// The connector is given plain pointers to the three doubles. They are declared before it and so
// are destroyed after it.
struct Input : ::testing::Test {
    test::RecordingSink sink;
    test::RecordingPanel panel;
    test::ScriptedListeners listeners;
    NetConnector connector;
    std::vector<std::string> log;
    SystemLogSink previous;

    void SetUp() override
    {
        // The lambda refers to this fixture, so the sink that was there before is kept and put
        // back in TearDown. Otherwise a later log line would reach a destroyed object.
        previous = setSystemLogSink([this](std::string_view line) { log.emplace_back(line); });
        connector.setCommandSink(&sink);
        connector.setPortPanel(&panel);
        connector.setListeners(&listeners);
    }
    void TearDown() override { setSystemLogSink(previous); }

    // Matches part of a line, so tests do not depend on any prefix or further text around the
    // message.
    bool logged(std::string_view part) const
    {
        for (const std::string& line : log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(Input, NothingListensUntilAPortIsTicked)
{
    // Untouched preferences hold an empty port mask, follow method 1, protocol 0, which is TCP
    // text, and the monitor off.
    Preferences preferences;
    connector.createListener(preferences);
    EXPECT_TRUE(listeners.tcp.empty());
    EXPECT_TRUE(listeners.udp.empty());
    EXPECT_EQ(connector.getSocketsOpen(), 0);
    // The panel shows the stored settings.
    EXPECT_EQ(panel.method, 1);
    EXPECT_EQ(connector.method(), 1);
    EXPECT_EQ(panel.protocol, 0);
    EXPECT_FALSE(panel.monitor);
}

TEST_F(Input, TheStoredPortsOpenInTheStoredProtocol)
{
    Preferences preferences;
    // Bits 0 and 2 are set, giving ports 3002 and 3004 and leaving 3003 closed.
    preferences.setNetSocketsOpen(0b101);
    preferences.setNetworkInputProtocol(1);
    preferences.setFollowMethod(3);
    preferences.setActivityMonitor(true);
    connector.createListener(preferences);
    EXPECT_EQ(listeners.udp, (std::set<int32_t> {3002, 3004}));
    EXPECT_TRUE(listeners.tcp.empty());
    EXPECT_EQ(connector.getSocketsOpen(), 0b101);
    EXPECT_EQ(connector.inputProtocol(), 1);
    EXPECT_EQ(connector.method(), 3);
    EXPECT_TRUE(connector.monitorOn());
    EXPECT_TRUE(panel.cells[0] && !panel.cells[1] && panel.cells[2]);
    EXPECT_TRUE(logged("listening for OSC on UDP port 3004"));
}

// The listeners bind where the preferences say, loopback unless another
// address was chosen; the log names the address and warns off loopback.
TEST_F(Input, ListenersBindToTheStoredAddressLoopbackByDefault)
{
    struct Case {
        const char* stored;
        const char* boundTo;
        bool warned;
    };
    // Text that is no address falls back to loopback and so gives no warning, like the case with
    // nothing stored.
    for (const Case& c : {Case {nullptr, "127.0.0.1", false}, Case {"0.0.0.0", "0.0.0.0", true},
             Case {"192.168.1.20", "192.168.1.20", true}, Case {"not an address", "127.0.0.1", false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
        test::ScriptedListeners fresh;
        NetConnector other;
        log.clear();
        other.setListeners(&fresh);
        Preferences preferences;
        if (c.stored)
            preferences.setNetListenAddress(c.stored);
        // Two ports are ticked so that the address is expected twice, once for each opened
        // listener.
        preferences.setNetSocketsOpen(0b11);
        other.createListener(preferences);
        EXPECT_EQ(fresh.openedOn, (std::vector<std::string> {c.boundTo, c.boundTo}));
        EXPECT_EQ(other.listenAddress(), c.boundTo);
        // Either wording is accepted, since a rejected address is logged as staying on loopback
        // instead of binding to it.
        EXPECT_TRUE(logged("network listeners bind to "s + c.boundTo) || logged("network listeners stay on "s + c.boundTo));
        EXPECT_EQ(logged("other computers can send commands"), c.warned);
        other.setListeners(nullptr);
    }
}

// A new address moves the open listeners to it; one that is not IPv4 is
// refused and they stay where they are.
TEST_F(Input, ANewListenAddressMovesTheOpenListeners)
{
    ASSERT_TRUE(connector.setupListenerOnOff(0, true));
    ASSERT_TRUE(connector.setupListenerOnOff(2, true));
    // Forgetting the first two openings leaves just those caused by the address change to count.
    listeners.openedOn.clear();
    EXPECT_TRUE(connector.setListenAddress("0.0.0.0"));
    EXPECT_EQ(listeners.openedOn, (std::vector<std::string> {"0.0.0.0", "0.0.0.0"}));
    EXPECT_EQ(listeners.tcp, (std::set<int32_t> {3002, 3004}));
    EXPECT_EQ(connector.getSocketsOpen(), 0b101);
    listeners.openedOn.clear();
    // A host name is refused without being looked up, and the listeners are neither closed nor
    // reopened.
    EXPECT_FALSE(connector.setListenAddress("example.org"));
    EXPECT_TRUE(listeners.openedOn.empty());
    EXPECT_EQ(connector.listenAddress(), "0.0.0.0");
    EXPECT_TRUE(NetConnector::isLoopbackAddress("127.0.0.1"));
    EXPECT_TRUE(NetConnector::isLoopbackAddress("127.1.2.3"));
    EXPECT_FALSE(NetConnector::isLoopbackAddress("0.0.0.0"));
    EXPECT_FALSE(NetConnector::isLoopbackAddress("10.127.0.1"));
}

// A port that cannot open is not shown ticked, and the log says why.
TEST_F(Input, APortThatCannotOpenIsUnticked)
{
    // Port 3003 has index 1. The calls return whether the port is open afterwards, and the mask
    // keeps bit 0 alone.
    listeners.busy.insert(3003);
    EXPECT_TRUE(connector.setupListenerOnOff(0, true));
    EXPECT_FALSE(connector.setupListenerOnOff(1, true));
    EXPECT_TRUE(panel.cells[0]);
    EXPECT_FALSE(panel.cells[1]);
    EXPECT_EQ(connector.getSocketsOpen(), 0b1);
    EXPECT_TRUE(logged("cannot listen for TCP text on port 3003: address in use"));
    EXPECT_FALSE(connector.setupUDPListenerOnOff(1, true));
    // The indexes 8 and -1 name no port and are refused instead of being turned into a port number
    // or a mask bit.
    EXPECT_FALSE(connector.setupListenerOnOff(8, true));
    EXPECT_FALSE(connector.setupListenerOnOff(-1, true));
}

TEST_F(Input, SwitchingProtocolReopensTheStoredMaskOnly)
{
    Preferences preferences;
    preferences.setNetSocketsOpen(0b11);
    preferences.setNetworkInputProtocol(1);
    connector.createListener(preferences);
    // A port ticked since is not part of the stored mask.
    connector.setupUDPListenerOnOff(5, true);
    // The new protocol opens ports from the mask read by createListener, 0b11. Index 5, UDP port
    // 3007, was ticked later and is therefore closed and not carried over.
    connector.setInputProtocol(0);
    EXPECT_TRUE(listeners.udp.empty());
    EXPECT_EQ(listeners.tcp, (std::set<int32_t> {3002, 3003}));
    EXPECT_EQ(connector.inputProtocol(), 0);
    EXPECT_EQ(connector.getSocketsOpen(), 0b11);
    // The same protocol again opens and closes nothing; others are ignored.
    listeners.tcp.clear();
    connector.setInputProtocol(0);
    // The double's set was emptied by hand, so any reopening would fill it again. Protocol 7 does
    // not exist and must leave the current one in place.
    connector.setInputProtocol(7);
    EXPECT_TRUE(listeners.tcp.empty());
    EXPECT_EQ(connector.inputProtocol(), 0);
}

// Choosing the protocol already in use changes nothing: a port closed since
// stays closed, though the stored mask still names it.
TEST_F(Input, ChoosingTheProtocolInUseLeavesTheListenersAsTheyAre)
{
    for (const int32_t protocol : {0, 1}) {
        SCOPED_TRACE(protocol);
        test::ScriptedListeners fresh;
        NetConnector other;
        other.setPortPanel(&panel);
        other.setListeners(&fresh);
        Preferences preferences;
        preferences.setNetSocketsOpen(0b11);
        preferences.setNetworkInputProtocol(protocol);
        other.createListener(preferences);
        // Each protocol has its own call for ticking a port, and index 1 has to be closed through
        // the one in use.
        if (protocol == 0)
            other.setupListenerOnOff(1, false);
        else
            other.setupUDPListenerOnOff(1, false);
        other.setInputProtocol(protocol);
        // Going back to the stored mask would bring 3003 up again. Seeing 3002 alone shows that
        // the call ended early.
        EXPECT_EQ(protocol == 0 ? fresh.tcp : fresh.udp, (std::set<int32_t> {3002}));
        EXPECT_TRUE((protocol == 0 ? fresh.udp : fresh.tcp).empty());
        EXPECT_EQ(other.inputProtocol(), protocol);
        EXPECT_EQ(other.getSocketsOpen(), 0b1);
        other.setListeners(nullptr);
    }
}

TEST_F(Input, TextCommandsOfEachConnectionAreKeptApart)
{
    connector.setupListenerOnOff(0, true);
    NetListenerEvents& events = *listeners.events;
    events.connectionAccepted(1, 3002);
    events.connectionAccepted(2, 3002);
    // "tem" has no end mark yet and is held for client 1. The complete "stop" of client 2 must run
    // first and not be joined to it, and the rest, "po 72;", then completes "tempo" with the
    // integer 72.
    events.connectionDataAvailable(1, 3002, "tem");
    events.connectionDataAvailable(2, 3002, "stop;\n");
    events.connectionDataAvailable(1, 3002, "po 72;\n");
    ASSERT_EQ(sink.commands.size(), 2u);
    EXPECT_EQ(sink.commands[0].first, "stop");
    EXPECT_EQ(sink.commands[1], (std::pair {"tempo"s, NetArguments {int32_t {72}}}));
    // A close decodes what is left.
    events.connectionDataAvailable(2, 3002, "start");
    events.connectionClosed(2);
    EXPECT_EQ(sink.commands.back().first, "start");
    EXPECT_EQ(connector.clientCount(), 1u);
    EXPECT_TRUE(logged("removing client from list - now 1 clients"));
}

TEST_F(Input, TheSeventeenthClientIsRefused)
{
    connector.setupListenerOnOff(0, true);
    // Sixteen clients fit, so the one numbered 17 is closed at once and gets no decoder for its
    // text.
    for (int32_t id = 1; id <= 17; ++id)
        listeners.events->connectionAccepted(id, 3002);
    EXPECT_EQ(connector.clientCount(), NetConnector::maxClients);
    EXPECT_EQ(listeners.closedConnections, std::vector<int32_t> {17});
    // Its bytes, should any come, run nothing.
    listeners.events->connectionDataAvailable(17, 3002, "stop;\n");
    EXPECT_TRUE(sink.commands.empty());
    EXPECT_TRUE(logged("port 3002 refused 1 message: more than 16 clients"));
    // Closing the listeners forgets every client.
    connector.shutDownListener();
    EXPECT_EQ(connector.clientCount(), 0u);
}

TEST_F(Input, TheMonitorFlashesThePortOfEachTextChunk)
{
    // The flash carries the index, not the port: 40002 - 40000 = 2. The first chunk arrives with
    // the monitor off and must leave no trace.
    connector.setPortBase(40000);
    connector.setupListenerOnOff(2, true);
    listeners.events->connectionAccepted(1, 40002);
    listeners.events->connectionDataAvailable(1, 40002, "stop;\n");
    EXPECT_TRUE(panel.flashes.empty());
    connector.setMonitorOnOff(true);
    listeners.events->connectionDataAvailable(1, 40002, "stop;\n");
    EXPECT_EQ(panel.flashes, std::vector<int32_t> {2});
}

TEST_F(Input, DatagramsAreDecodedAsOSC)
{
    connector.setupUDPListenerOnOff(0, true);
    listeners.events->datagramReceived(3002, OscBytes().string("/pause").string(",i").int32(1));
    ASSERT_EQ(sink.commands.size(), 1u);
    EXPECT_EQ(sink.commands[0], (std::pair {"/pause"s, NetArguments {int32_t {1}}}));
    // Refused: damaged, oversized, and a bundle that is no OM score.
    EXPECT_FALSE(connector.parseData("/pause\0\0,i\0\0\0\0"s, 3002));
    EXPECT_FALSE(connector.parseData(std::string(9217, '/'), 3002));
    EXPECT_FALSE(connector.parseData(OscBytes::bundle().element(OscBytes().string("/stop").string(",")), 3002));
    EXPECT_EQ(sink.commands.size(), 1u);
    EXPECT_EQ(connector.refusalLog().totalRefusals(), 3u);
}

TEST_F(Input, AnOMScoreNeedsAHostAndIsNotRunAsACommand)
{
    const auto message = [](const char* address, const std::string& text) {
        return OscBytes().string(address).string(",s").string(text).bytes();
    };
    // A bundle holding a document id and contents is recognised as a score. With no host set to
    // open it, it is refused with its own log line and must not reach the sink as two commands.
    const std::string bundle = OscBytes::bundle().element(message("/qvp/docid", "Piece")).element(message("/qvp/contents", "(<VOICE> x)"));
    EXPECT_FALSE(connector.parseData(bundle, 3002));
    EXPECT_TRUE(sink.commands.empty());
    EXPECT_TRUE(logged("no scores can be opened for OM"));
}

TEST(NetConnectorCountVoices, VoicesAreThePiecesBetweenVoiceTags)
{
    // Text without a tag still counts as one voice. In the other cases the count equals the number
    // of tags, and two adjacent tags make two voices even with nothing between them.
    EXPECT_EQ(NetConnector::countVoices(""), 1);
    EXPECT_EQ(NetConnector::countVoices("(<VOICE> a)"), 1);
    EXPECT_EQ(NetConnector::countVoices("<VOICE>a<VOICE>b<VOICE>c"), 3);
    EXPECT_EQ(NetConnector::countVoices("<VOICE><VOICE>"), 2);
}

TEST(NetConnectorSettings, TheFollowMethodStaysWithinItsFour)
{
    NetConnector connector;
    // Methods run from 0 to 3. Setting 3 first moves away from the initial 1, so an ignored value
    // can be told from a reset, and 4 and -1 are neither clamped nor wrapped.
    connector.setFollowValue(3);
    EXPECT_EQ(connector.method(), 3);
    connector.setFollowValue(4);
    connector.setFollowValue(-1);
    EXPECT_EQ(connector.method(), 3);
}

} // namespace
} // namespace tessarel
