// The output side of the network connector: the three message forms on the
// wire, the typed form's words, the OM bundle, the sample player, and the
// channels that must stay closed. Peers are sockets of the test on 127.0.0.1
// and, where installed, liblo's oscdump.
#include "network/NetConnector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "document/score/ScoreView.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/LMNote.h"
#include "platform/SystemLog.h"
#include "tests/document/DocumentScore.h"
#include "tests/network/NetTestPeers.h"

namespace tessarel {
namespace {
namespace net_output_test {

using test::OscDump;
using test::UdpPeer;

// Collects what the connector logs while it lives.
struct LogWatch {
    // In the order logged, from construction on; earlier lines are not seen, so a test that builds
    // the watch late checks only what follows.
    std::vector<std::string> lines;
    SystemLogSink previous;
    LogWatch()
    {
        // The sink in force is handed back by the call and kept for the destructor. The lambda
        // points at this object, so a watch must not be copied, and nested watches must end in
        // reverse order for the right sink to return.
        previous = setSystemLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogWatch() { setSystemLogSink(previous); }
    bool mentions(std::string_view part) const
    {
        // A part of a line is enough, so tests depend on the telling words of a message and not on
        // its whole text.
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// A connector with a protocol that a test can switch at will. The connector asks through the
// lambda instead of holding a copy, so assigning to protocol affects the next send without opening
// anything anew. The lambda points at this object, which therefore must stay where it was built.
struct Output {
    int32_t protocol = NetConnector::textProtocol;
    NetConnector connector;
    Output(int32_t chosen = NetConnector::textProtocol)
        : protocol(chosen)
    {
        connector.setMessageProtocolSource([this] { return protocol; });
    }
    // Channel n (1-16) to 127.0.0.1 on the port.
    void open(int32_t channel, int32_t port, const std::string& address = "127.0.0.1")
    {
        // Only one slot of fresh settings is filled, the others keep their defaults. Channel n
        // sits at index n - 1, so 16 goes to index 15; a channel of 0 would turn into a huge
        // index, hence the range 1-16 is the caller's duty.
        NetChannelSettings settings;
        settings.addresses[static_cast<std::size_t>(channel - 1)] = address;
        settings.ports[static_cast<std::size_t>(channel - 1)] = port;
        connector.makeConnections(settings);
    }
};

std::filesystem::path dumpFolder()
{
    // The folder comes from a macro that the build has to define as a string literal.
    return std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "oscdump";
}

// The OSC bytes of a string: its characters, a zero, padded to four.
std::string oscString(std::string_view text)
{
    // The zero is added before the padding, so a text whose length already divides by four grows
    // by four whole zeros: "fast" takes 8 bytes, not 4. "/note" has 5 characters, 6 with its zero,
    // and is padded to 8 as well.
    std::string bytes(text);
    bytes.push_back('\0');
    while (bytes.size() % 4 != 0)
        bytes.push_back('\0');
    return bytes;
}

std::string bigEndian(uint32_t value)
{
    // The cast keeps the low eight bits of each shifted value, highest byte first: 60 becomes 00
    // 00 00 3C. The braces build the string from a list of characters, so zero bytes count and the
    // length is four whatever the value.
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
        static_cast<char>(value)};
}

std::string floatBytes(float value)
{
    uint32_t bits = 0;
    // Copying the bits avoids reading a float through an integer pointer, which the language
    // leaves undefined. 0.5f has the bits 3F000000 and goes out in that order.
    std::memcpy(&bits, &value, sizeof bits);
    return bigEndian(bits);
}

// ---- Text form ------------------------------------------------------------------------------

TEST(NetOutputText, PlayArrivesAsSixBytesWithSemicolonAndLineFeed)
{
    // The peer comes first because its port must be known before the channel is opened.
    UdpPeer peer;
    Output out;
    out.open(1, peer.port());
    ASSERT_TRUE(out.connector.outputConnected());
    ASSERT_TRUE(out.connector.channelOpen(1));
    EXPECT_TRUE(out.connector.setNetMessageOnChannelInScore("play", 1, nullptr));
    const auto datagram = peer.receive();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(*datagram, std::string("play;\n"));
    // Four letters, the semicolon and the line feed make six; a seventh byte would mean that the
    // string's closing zero was sent too.
    EXPECT_EQ(datagram->size(), 6u) << "no terminating zero";
}

TEST(NetOutputText, LongTextsArriveWholeAndOversizedOnesAreRefusedWithAReason)
{
    UdpPeer peer;
    Output out;
    out.open(3, peer.port());
    // With the two closing characters this makes 5002 bytes, far below the 65507 that a UDP
    // datagram over IPv4 can carry, so it must come in one piece.
    const std::string longText(5000, 'a');
    EXPECT_TRUE(out.connector.setNetMessageOnChannelInScore(longText, 3, nullptr));
    const auto datagram = peer.receive();
    ASSERT_TRUE(datagram.has_value());
    EXPECT_EQ(*datagram, longText + ";\n");

    LogWatch log;
    // 70000 characters exceed that limit of 65507, so no single datagram can hold them. The call
    // must return false and leave the datagram unsent, not shorten it.
    EXPECT_FALSE(out.connector.setNetMessageOnChannelInScore(std::string(70000, 'b'), 3, nullptr));
    EXPECT_TRUE(log.mentions("do not fit one datagram")) << "the refusal says why";
    // That nothing was sent can only be shown by waiting a bounded time; loopback delivery
    // normally takes far less than 100 ms.
    EXPECT_FALSE(peer.receive(std::chrono::milliseconds(100)).has_value());
    // The channel stays usable.
    EXPECT_TRUE(out.connector.setNetMessageOnChannelInScore("after", 3, nullptr));
    EXPECT_EQ(peer.receive().value_or(""), "after;\n");
}

TEST(NetOutputText, AnAddressThatDoesNotParseKeepsTheChannelClosed)
{
    UdpPeer peer;
    // A port of 0 in this table stands for the peer's own port. The first four cases thus pair a
    // bad address with a port that would work, and the last two a good address with a bad port, so
    // one fault alone closes the channel. 70000 cut to 16 bits would be 4464, a valid port, so it
    // has to be refused before any narrowing.
    const struct {
        const char* address;
        int32_t port;
        const char* reason;
    } cases[] {
        {"192.168.1", 0, "not a dotted-decimal"},
        {"12.0.0.300", 0, "not a dotted-decimal"},
        {"some.host.example", 0, "not a dotted-decimal"},
        {"", 0, "not a dotted-decimal"},
        {"127.0.0.1", 70000, "outside 1-65535"},
        {"127.0.0.1", -1, "outside 1-65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        Output out;
        // The watch starts before open() because the reason is logged while the connections are
        // made, not at the later send.
        LogWatch log;
        out.open(2, c.port != 0 ? c.port : peer.port(), c.address);
        // Being connected and having an open channel are separate: makeConnections() counts as
        // connected even when its single channel was refused.
        EXPECT_TRUE(out.connector.outputConnected());
        EXPECT_FALSE(out.connector.channelOpen(2));
        EXPECT_TRUE(log.mentions("network channel 2 stays closed")) << "the log names the channel";
        EXPECT_TRUE(log.mentions(c.reason));
        EXPECT_FALSE(out.connector.setNetMessageOnChannelInScore("play", 2, nullptr));
    }
    EXPECT_FALSE(peer.receive(std::chrono::milliseconds(100)).has_value()) << "nothing reached this machine";
}

TEST(NetOutputText, LocalhostNamesThisMachine)
{
    UdpPeer peer;
    Output out;
    out.open(1, peer.port(), "localhost");
    EXPECT_TRUE(out.connector.setNetMessageOnChannelInScore("stop", 1, nullptr));
    EXPECT_EQ(peer.receive().value_or(""), "stop;\n");
}

TEST(NetOutputText, ChannelsOutsideOneToSixteenAreRefusedWithAReason)
{
    UdpPeer peer;
    // The range check has to hold under each protocol number. "/x 1" is usable text for all of
    // them, being an address and an integer in the typed form, so a refusal can only come from the
    // channel.
    for (const int32_t protocol : {0, 1, 2}) {
        Output out(protocol);
        out.open(1, peer.port());
        // 0 and 17 are the nearest values outside the range; -1 and 1000 would reach outside a
        // table of sixteen if the index were taken unchecked.
        for (const int32_t channel : {0, -1, 17, 1000}) {
            SCOPED_TRACE(channel);
            // A new watch per channel makes sure that the reason was logged for this one and not
            // left over from the one before.
            LogWatch log;
            EXPECT_FALSE(out.connector.setNetMessageOnChannelInScore("/x 1", channel, nullptr));
            EXPECT_TRUE(log.mentions("outside 1-16"));
            EXPECT_FALSE(out.connector.channelOpen(channel));
        }
    }
    EXPECT_FALSE(peer.receive(std::chrono::milliseconds(100)).has_value());
}

TEST(NetOutputText, ChannelsAllOffOpenNothingYetTheOutputIsConnected)
{
    for (const int32_t protocol : {0, 1, 2}) {
        Output out(protocol);
        // Default settings name no channel, so none of the sixteen may open, yet the connector
        // reports itself connected until closeAllSockets().
        out.connector.makeConnections(NetChannelSettings {});
        EXPECT_TRUE(out.connector.outputConnected());
        for (int32_t channel = 1; channel <= 16; ++channel)
            EXPECT_FALSE(out.connector.channelOpen(channel)) << channel;
        out.connector.closeAllSockets();
        EXPECT_FALSE(out.connector.outputConnected());
    }
}

TEST(NetOutputText, ClosingEmptiesTheChannelsAndAProtocolChangeFindsNoSlot)
{
    UdpPeer peer;
    Output out;
    out.open(1, peer.port());
    // The channel was opened for text. Under the OSC protocol the connector looks for an opened
    // OSC address and finds none, since changing the protocol does not open one.
    out.protocol = NetConnector::oscProtocol;
    EXPECT_FALSE(out.connector.setNetMessageOnChannelInScore("play", 1, nullptr)) << "no OSC address was opened";
    // Back to the protocol the channel was opened with, so that the refusal below is due to the
    // closing alone.
    out.protocol = NetConnector::textProtocol;
    out.connector.closeAllSockets();
    EXPECT_FALSE(out.connector.channelOpen(1));
    EXPECT_FALSE(out.connector.setNetMessageOnChannelInScore("play", 1, nullptr));
    EXPECT_FALSE(peer.receive(std::chrono::milliseconds(100)).has_value());
}

TEST(NetOutputText, TheScoreCellsChooseTheChannels)
{
    UdpPeer first;
    UdpPeer fifth;
    test::DocumentScore s;
    // Index 0 of the score's cells is channel 1 and index 4 is channel 5. Two peers with ports of
    // their own show that a message goes to its channel's cell and not to a common target.
    s.score.fields().ipAddress[0] = "127.0.0.1";
    s.score.fields().ipPort[0] = first.port();
    s.score.fields().ipAddress[4] = "127.0.0.1";
    s.score.fields().ipPort[4] = fifth.port();
    Output out;
    out.connector.makeConnections(s.score);
    EXPECT_TRUE(out.connector.channelOpen(1));
    EXPECT_TRUE(out.connector.channelOpen(5));
    EXPECT_FALSE(out.connector.channelOpen(2));
    out.connector.setNetMessageOnChannel("one", 1);
    out.connector.setNetMessageOnChannel("five", 5);
    EXPECT_EQ(first.receive().value_or(""), "one;\n");
    EXPECT_EQ(fifth.receive().value_or(""), "five;\n");

    // This writes to the score's first cell and needs no connector. The address becomes the name
    // "localhost", which the output side accepts besides dotted numbers.
    NetConnector::setOutputChannelInScoreTo(s.score, 4567);
    EXPECT_EQ(s.score.fields().ipAddress[0], "localhost");
    EXPECT_EQ(s.score.fields().ipPort[0], 4567);
}

// ---- Typed form ----------------------------------------------------------------------------

TEST(NetOutputTyped, WordsBecomeIntsFloatsAndStrings)
{
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> messages;  // address, type letters
    };
    // A word of digits with an optional sign is an i; a point or a complete exponent makes it an
    // f, so 1e5 is a float while 1e, 1.2.3 and a lone minus stay strings. 99999999999 is above the
    // int32 limit of 2147483647 and falls to f, but -2147483648 just fits. Words made only of dots
    // vanish. Semicolon with line feed parts messages and empty ones are dropped, so
    // ";\n;\n/go;\n" gives one. The first word is the address, with or without a slash.
    const std::vector<Case> cases {
        {"/note 60 0.5 fast", {{"/note", "ifs"}}},
        {"/x 1;\n/y 2.0", {{"/x", "i"}, {"/y", "f"}}},
        {"/a 1  2", {{"/a", "ii"}}},
        {"/a -3 1e5", {{"/a", "if"}}},
        {"/a -1.00 +4 2.5E-3 .5 3.", {{"/a", "fifff"}}},
        {"/a 1.2.3 1e -", {{"/a", "sss"}}},
        {"/a . .. \n", {{"/a", ""}}},
        {"/a 2.0\n", {{"/a", "f"}}},
        {"/a 99999999999 -2147483648", {{"/a", "fi"}}},
        {";\n;\n/go;\n", {{"/go", ""}}},
        {"", {}},
        {"playFrom 12.50", {{"playFrom", "f"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = NetConnector::parseTypedMessages(c.text);
        // This has to stop the test on a mismatch, as the loop below indexes the expected messages
        // by the parsed count.
        ASSERT_EQ(parsed.size(), c.messages.size());
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].address, c.messages[i].first);
            EXPECT_EQ(parsed[i].types, c.messages[i].second);
            // One word belongs to each type letter; a dropped word must vanish from both lists or
            // the later arguments would shift.
            EXPECT_EQ(parsed[i].words.size(), parsed[i].types.size());
        }
    }
}

TEST(NetOutputTyped, TheExtendedNoteMessageCarriesItsValuesByKind)
{
    const auto parsed = NetConnector::parseTypedMessages(ExtendedData().oscMessage());
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].address, "/qvNoteIn");
    // Sixteen letters: four integers, seven floats, three integers, two floats. A receiver reads
    // the arguments by position, so a value of another kind would break the layout.
    EXPECT_EQ(parsed[0].types, "iiiifffffffiiiff") << "-1.00 is a float, not a string";
}

TEST(NetOutputTyped, AtMost255ArgumentsAreTaken)
{
    // Of the 300 arguments 0 to 299 the first 255 are kept, so the last kept word is "254"; the
    // surplus is cut off and the message itself is not refused.
    std::string text = "/many";
    for (int i = 0; i < 300; ++i)
        text += " " + std::to_string(i);
    const auto parsed = NetConnector::parseTypedMessages(text);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].types.size(), 255u);
    EXPECT_EQ(parsed[0].words.back(), "254");
}

TEST(NetOutputTyped, TheBytesOnTheWireFollowTheTypeLetters)
{
    UdpPeer peer;
    Output out(NetConnector::typedOscProtocol);
    // Channel 16 is the last one and uses index 15, so the upper end of the range is covered as
    // well.
    out.open(16, peer.port());
    EXPECT_TRUE(out.connector.setNetMessageOnChannelInScore("/note 60 0.5 fast", 16, nullptr));
    // Address, type string, then the values without anything between them: 8 + 8 + 4 + 4 + 8 = 32
    // bytes. The type string begins with a comma and is padded like any other string.
    const std::string expected =
        oscString("/note") + oscString(",ifs") + bigEndian(60) + floatBytes(0.5f) + oscString("fast");
    EXPECT_EQ(peer.receive().value_or(""), expected);
}

// ---- OSC form ------------------------------------------------------------------------------

TEST(NetOutputOsc, TheWholeTextIsTheAddressWithNoArgument)
{
    UdpPeer peer;
    Output out(NetConnector::oscProtocol);
    out.open(1, peer.port());
    EXPECT_TRUE(out.connector.setNetMessageOnChannelInScore("playFrom 12.50", 1, nullptr));
    // The blank and the number stay inside the address: 14 characters padded to 16. The lone comma
    // says that there are no arguments and fills four bytes, which makes 20 in all.
    EXPECT_EQ(peer.receive().value_or(""), oscString("playFrom 12.50") + oscString(","));
    LogWatch log;
    EXPECT_FALSE(out.connector.setNetMessageOnChannelInScore(std::string(70000, 'c'), 1, nullptr));
    EXPECT_TRUE(log.mentions("does not fit one datagram"));
}

// ---- The OM bundle --------------------------------------------------------------------------

TEST(NetOutputOm, TheBundleCarriesTitleThenContentsWithTimeTagZero)
{
    UdpPeer peer;
    test::DocumentScore s;
    // No channel is opened by the test; sendOMScore() takes the address from the score's own
    // cells, sends and closes.
    s.score.fields().ipAddress[0] = "127.0.0.1";
    s.score.fields().ipPort[0] = peer.port();
    Output out(NetConnector::oscProtocol);
    EXPECT_TRUE(out.connector.sendOMScore("Sonata", "(1 (((4 4) (1 1 1 1))))", s.score));
    EXPECT_FALSE(out.connector.outputConnected()) << "sending closes again";
    const std::string docid = oscString("/qvp/docid") + oscString(",s") + oscString("Sonata");
    const std::string contents = oscString("/qvp/contents") + oscString(",s") + oscString("(1 (((4 4) (1 1 1 1))))");
    // After the 8 bytes of "#bundle" and 8 of time tag, each message follows its size as a
    // big-endian integer. The title message has 12 + 4 + 8 = 24 bytes and the contents 16 + 4 + 24
    // = 44, so the datagram has 92. The order matters to a reader that needs the title before the
    // contents.
    const std::string expected = oscString("#bundle") + std::string(8, '\0') + bigEndian(static_cast<uint32_t>(docid.size())) +
                                 docid + bigEndian(static_cast<uint32_t>(contents.size())) + contents;
    EXPECT_EQ(peer.receive().value_or(""), expected);
}

TEST(NetOutputOm, UnderTheTextProtocolNothingIsSent)
{
    UdpPeer peer;
    test::DocumentScore s;
    // Address and port are good, so only the protocol can be what stops the transfer.
    s.score.fields().ipAddress[0] = "127.0.0.1";
    s.score.fields().ipPort[0] = peer.port();
    Output out(NetConnector::textProtocol);
    EXPECT_FALSE(out.connector.sendOMScore("Sonata", "()", s.score));
    EXPECT_FALSE(peer.receive(std::chrono::milliseconds(150)).has_value());
}

// ---- Sample player ------------------------------------------------------------------------

TEST(NetOutputSamplePlayer, StartAndStopFollowTheScoresFirstChannel)
{
    UdpPeer first;
    UdpPeer moved;
    test::DocumentScore s;
    // The note stands in a score because conTimbreStartNote() finds the target through it: the
    // test never opens a channel itself.
    auto note = s.place(LMNote::quarterCode, 0, 0.0f);
    note->setKeyNote(64);
    note->setNoteVelocity(90);
    note->setQVDuration(1.0f);
    s.score.fields().ipAddress[0] = "127.0.0.1";
    s.score.fields().ipPort[0] = first.port();
    Output out(NetConnector::typedOscProtocol);
    EXPECT_TRUE(out.connector.conTimbreStartNote(*note, 7, 2));
    // The last argument, 2, counts from zero and goes out as 3. Then come the identifier 7, the
    // key as a float so that it can lie between semitones, the velocity and the duration.
    EXPECT_EQ(first.receive().value_or(""), oscString("ctnote") + oscString(",iifif") + bigEndian(3) + bigEndian(7) +
                                                floatBytes(64.0f) + bigEndian(90) + floatBytes(1.0f));
    EXPECT_TRUE(out.connector.conTimbreStopNote(7, 2));
    // A stop carries only the identifier given at the start, so both calls must use the same
    // number; the 2 does not appear in it.
    EXPECT_EQ(first.receive().value_or(""), oscString("ctnoteoff") + oscString(",i") + bigEndian(7));

    // A changed first channel is seen by the next note.
    s.score.fields().ipPort[0] = moved.port();
    // Only the score's cell was changed, with no call to the connector, so the address must be
    // looked up again when a note starts. The check on the first peer shows that the note is not
    // sent to both.
    EXPECT_TRUE(out.connector.conTimbreStartNote(*note, 8, 0));
    EXPECT_TRUE(moved.receive().has_value());
    EXPECT_FALSE(first.receive(std::chrono::milliseconds(100)).has_value());

    // Under the text protocol nothing goes to the sample player.
    out.protocol = NetConnector::textProtocol;
    EXPECT_FALSE(out.connector.conTimbreStartNote(*note, 9, 0));
    EXPECT_FALSE(out.connector.conTimbreStopNote(9, 0));
    EXPECT_FALSE(moved.receive(std::chrono::milliseconds(100)).has_value());
}

TEST(NetOutputSamplePlayer, ChannelMessagesUseTheChannelsAddress)
{
    UdpPeer peer;
    Output out(NetConnector::oscProtocol);
    out.open(1, peer.port());
    // Unlike the calls with a note, the Data calls have no score to ask and need a channel opened
    // before. 61.5 shows that a key between two semitones is kept.
    EXPECT_TRUE(out.connector.conTimbreStartNoteData(61.5f, 80, 0, 0.5f, 1, 3));
    EXPECT_EQ(peer.receive().value_or(""), oscString("ctnote") + oscString(",iifif") + bigEndian(1) + bigEndian(3) +
                                               floatBytes(61.5f) + bigEndian(80) + floatBytes(0.5f));
    // The key and velocity given to a stop are not sent; the message again holds nothing but the
    // identifier 3.
    EXPECT_TRUE(out.connector.conTimbreStopNoteData(0.0f, 0, 0, 3)) << "channel 0 means the first";
    EXPECT_EQ(peer.receive().value_or(""), oscString("ctnoteoff") + oscString(",i") + bigEndian(3));
    // The arguments change places on the wire: the zero-based 1 goes first as 2, then the program
    // 12.
    EXPECT_TRUE(out.connector.conTimbreProgramChange(12, 1, 1));
    EXPECT_EQ(peer.receive().value_or(""), oscString("ctprogram") + oscString(",ii") + bigEndian(2) + bigEndian(12));
    // The same shift by one applies here, 2 going out as 3, ahead of the value 0.25.
    EXPECT_TRUE(out.connector.conTimbreDynamicData(0.25f, 2, 1));
    EXPECT_EQ(peer.receive().value_or(""),
        oscString("ctvoicedynamicnow") + oscString(",if") + bigEndian(3) + floatBytes(0.25f));
    LogWatch log;
    EXPECT_FALSE(out.connector.conTimbreProgramChange(1, 0, 17));
    EXPECT_TRUE(log.mentions("outside 1-16"));
}

// ---- Seen by oscdump ------------------------------------------------------------------------

struct DumpedOutput {
    // Kept ahead of the connector so that it is destroyed after it.
    OscDump dump {dumpFolder()};
    Output out;
    explicit DumpedOutput(int32_t protocol)
        : out(protocol)
    {
    }
    // Opens channel 1 to oscdump and waits until it listens.
    bool ready()
    {
        if (!dump.available())
            return false;
        out.open(1, dump.port());
        // Probing is done in the OSC form whatever the test asked for, since linesAfterProbes()
        // knows the probes by the exact line that form leaves in the dump. The wanted protocol is
        // kept and put back afterwards.
        const int32_t kept = out.protocol;
        out.protocol = NetConnector::oscProtocol;
        // What makeConnections() opens depends on the protocol in force, so the channel is closed
        // and opened again once the protocol has changed.
        out.connector.closeAllSockets();
        out.open(1, dump.port());
        const bool listening = dump.waitReady([this] { out.connector.setNetMessageOnChannel("/ready", 1); });
        out.protocol = kept;
        // The connections are made once more for the restored protocol, from settings built on the
        // spot. Without this a test that wants another form could find no slot for it.
        out.connector.makeConnections([this] {
            NetChannelSettings settings;
            settings.addresses[0] = "127.0.0.1";
            settings.ports[0] = dump.port();
            return settings;
        }());
        return listening;
    }
    // The lines after the readiness probes.
    std::vector<std::string> linesAfterProbes(std::size_t count)
    {
        std::vector<std::string> lines;
        // Two hundred tries with pauses of 10 ms wait about two seconds at most. If too few lines
        // came, the short list is returned, and the comparison in the test then shows what is
        // missing.
        for (int attempt = 0; attempt < 200 && lines.size() < count; ++attempt) {
            // The list is built anew on each try, so no line is counted twice.
            lines.clear();
            for (const std::string& line : dump.lines())
                if (line != "/ready ")
                    lines.push_back(line);
            if (lines.size() < count)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }
};

TEST(NetOutputOscDump, OscAndTypedMessagesAsOscdumpShowsThem)
{
    DumpedOutput osc(NetConnector::oscProtocol);
    // Asked before ready(), which also returns false without oscdump and would turn a skip into a
    // failure.
    if (!osc.dump.available())
        GTEST_SKIP() << osc.dump.why();
    ASSERT_TRUE(osc.ready());
    osc.out.connector.setNetMessageOnChannel("playFrom 12.50", 1);
    // No channel is opened again here: both OSC forms use the address opened for either of them.
    osc.out.protocol = NetConnector::typedOscProtocol;
    osc.out.connector.setNetMessageOnChannel("/note 60 0.5 fast", 1);
    osc.out.connector.setNetMessageOnChannel("/x 1;\n/y 2.0", 1);
    osc.out.connector.setNetMessageOnChannel("/a 1  2", 1);
    osc.out.connector.setNetMessageOnChannel("/a -3 1e5", 1);
    osc.out.connector.setNetMessageOnChannel(ExtendedData().oscMessage(), 1);
    // One message in the OSC form and six typed ones, because the text with "/x" and "/y" is a
    // single call but two messages.
    const std::vector<std::string> lines = osc.linesAfterProbes(7);
    // An address without arguments is printed with a blank after it. Floats show six decimals, so
    // the word 1e5 comes back as 100000.000000, while integers stay plain.
    EXPECT_EQ(lines, (std::vector<std::string> {
        "playFrom 12.50 ",
        "/note ifs 60 0.500000 \"fast\"",
        "/x i 1",
        "/y f 2.000000",
        "/a ii 1 2",
        "/a if -3 100000.000000",
        "/qvNoteIn iiiifffffffiiiff 60 100 1 1000 0.000000 -1.000000 -1.000000 -1.000000 1.000000 1.000000 "
        "1.000000 200 0 0 0.000000 0.000000",
    }));
}

TEST(NetOutputOscDump, TheOmBundleAsOscdumpShowsIt)
{
    OscDump dump(dumpFolder());
    if (!dump.available())
        GTEST_SKIP() << dump.why();
    test::DocumentScore s;
    s.score.fields().ipAddress[0] = "127.0.0.1";
    s.score.fields().ipPort[0] = dump.port();
    Output out(NetConnector::oscProtocol);
    // The probe opens and closes around its message, so the connector is closed when sendOMScore()
    // makes its own connections.
    ASSERT_TRUE(dump.waitReady([&] {
        out.connector.makeConnections(s.score);
        out.connector.setNetMessageOnChannel("/ready", 1);
        out.connector.closeAllSockets();
    }));
    EXPECT_TRUE(out.connector.sendOMScore("Title", "(1 ())", s.score));
    std::vector<std::string> bundle;
    for (int attempt = 0; attempt < 200 && bundle.size() < 2; ++attempt) {
        bundle.clear();
        // The unprocessed lines are used because they still hold the time tag. Looking for "/qvp/"
        // passes over the readiness probes.
        for (const std::string& line : dump.rawLines())
            if (line.find("/qvp/") != std::string::npos)
                bundle.push_back(line);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(bundle, (std::vector<std::string> {
        "00000000.00000000 /qvp/docid s \"Title\"",
        "00000000.00000000 /qvp/contents s \"(1 ())\"",
    }));
}

TEST(NetOutputOscDump, SamplePlayerMessagesAsOscdumpShowsThem)
{
    DumpedOutput osc(NetConnector::typedOscProtocol);
    if (!osc.dump.available())
        GTEST_SKIP() << osc.dump.why();
    ASSERT_TRUE(osc.ready());
    // Numbers inside the typed protocol setting go through unchanged: the sample player calls
    // build their own type letters and do not pass through the text parser's words.
    osc.out.connector.conTimbreStartNoteData(60.0f, 100, 0, 1.0f, 1, 1);
    osc.out.connector.conTimbreStopNoteData(0.0f, 0, 1, 1);
    EXPECT_EQ(osc.linesAfterProbes(2), (std::vector<std::string> {
        "ctnote iifif 1 1 60.000000 100 1.000000",
        "ctnoteoff i 1",
    }));
}

}  // namespace net_output_test
}  // namespace
}  // namespace tessarel
