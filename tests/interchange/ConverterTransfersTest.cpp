// The transfers to Max: the messages of a break-point function and of the
// follower score, their order and pacing through the send queue, and a long
// transfer reaching a real socket in order while the loop's timers run.
#include "interchange/Converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/commands/Editor.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"
#include "network/NetConnector.h"
#include "platform/ManualTimers.h"
#include "playback/NetSendQueue.h"
#include "tests/document/DocumentScore.h"
#include "tests/network/NetTestPeers.h"

namespace tessarel {
namespace {
namespace converter_transfers_test {

// Takes the place of real sockets and logs what the queue does with them. Each logging call
// appends to both vectors, so times[i] is the moment of texts[i]; a new override that logs must do
// the same.
struct RecordingChannels : NetworkChannels {
    ManualTimers& clock;
    std::vector<std::string> texts;
    std::vector<double> times;
    bool connected = false;
    explicit RecordingChannels(ManualTimers& timers)
        : clock(timers)
    {
    }
    void setNetMessageOnChannel(const std::string& text, int32_t channel) override
    {
        // Text on channel 1 is kept bare and any other channel is put in front of it, so a message
        // sent on the wrong channel no longer matches the expected list.
        texts.push_back(channel == 1 ? text : "channel " + std::to_string(channel) + ": " + text);
        times.push_back(clock.now());
    }
    void makeConnections(const NetChannelSettings&) override
    {
        connected = true;
        texts.emplace_back("<connect>");
        times.push_back(clock.now());
    }
    void closeAllSockets() override
    {
        connected = false;
        texts.emplace_back("<close>");
        times.push_back(clock.now());
    }
    bool outputConnected() const override { return connected; }
};

// The members are built in the order they are declared and refer to earlier ones: the converter to
// the editor, the channels to the timers, the queue to both timers and channels. Keep that order
// when adding or moving one.
struct Transfer {
    test::DocumentScore s;
    Editor editor;
    Converter converter {editor};
    ManualTimers timers;
    RecordingChannels channels {timers};
    NetSendQueue queue {timers, channels};

    // A function on staff 0 from a beat of a measure over a number of beats.
    std::shared_ptr<LMImportBPF> function(int32_t measure, float beat, float beats, bool playedHere = false)
    {
        auto made = std::make_shared<LMImportBPF>();
        LMStaff& staff = s.staffOf(measure);
        made->setPointSize(staff.pointSize());
        made->setStaffAssoc(&staff);
        made->setMeasureNum(measure);
        made->setBeatPos(beat);
        made->setMeasureNum2(measure);
        made->setBeatPos2(beat + beats);
        // The horizontal coordinates are computed from the same beats as the fields above, so the
        // drawn extent and the musical one agree.
        made->setCoords(s.xAt(measure, beat), staff.y1(), s.xAt(measure, beat + beats),
            staff.y1() + LMImportBPF::defaultHeight);
        made->setShouldPlayBPF(playedHere);
        s.score.measureMaster().measureAt(0, measure)->addImage(made);
        made->attachToScore(&s.score);
        return made;
    }
    std::vector<std::string> run()
    {
        // Ten minutes on the manual clock, which costs no real waiting and is far more than these
        // short transfers need to empty the queue.
        timers.advance(600.0);
        return channels.texts;
    }
};

TEST(MaxTransfers, ABreakPointFunctionSendsItsPlaceLengthDataAndMarkers)
{
    Transfer t;
    // Gives the voice a note; a function in a voice without notes would be left out of the
    // transfer.
    t.s.place(LMNote::quarterCode, 0, 0.0f);
    auto sent = t.function(1, 1.0f, 2.0f);
    sent->setbpfID(42);
    sent->setDomain(4.0f);
    // The line from (0, 0) to (4, 1) is expected as five evenly spaced values from 0 to 1. The
    // marker at 2 in a domain of 4 is expected at 0.5.
    sent->copyLayerFrom(1, {{0.0f, 0.0f}, {4.0f, 1.0f}});
    auto marker = std::make_shared<RBMarker>();
    marker->setStartPos(2.0f);
    marker->setMarkerName("A");
    sent->copyMarkerArrayFrom({marker});
    // Played by the program itself: not sent.
    t.function(2, 0.0f, 1.0f, true)->copyLayerFrom(1, {{0.0f, 5.0f}});
    // Checked first because the expected duration of 200 rests on it: lengths and places are sent
    // in hundredths of a beat. Beat 1 of measure 1 comes after four beats, so the start is 5
    // beats, or 500.
    ASSERT_NEAR(sent->calcBeatDuration(), 2.0f, 1e-4f);

    t.converter.convertAndSendBPFs(t.s.score, t.queue);
    const std::vector<std::string> texts = t.run();
    // Protects the index below and the iterator arithmetic after it. The tempo message is matched
    // by its beginning only, so the exact comparison starts at the fourth entry.
    ASSERT_GE(texts.size(), 3u);
    ASSERT_TRUE(texts[2].starts_with("bpfTransfer tempo ")) << texts[2];
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 3, texts.end()), (std::vector<std::string> {
        "bpfTransfer voiceNum 0 ",
        "bpfTransfer start",
        "bpfTransfer staff 0 ",
        "bpfTransfer startPos 500 ",
        "bpfTransfer duration 200 ",
        "bpfTransfer id 42 ",
        "bpfTransfer numLayers 1 ",
        "bpfTransfer dataSize 5 ",
        "bpfData 0.000000",
        "bpfData 0.250000",
        "bpfData 0.500000",
        "bpfData 0.750000",
        "bpfData 1.000000",
        "bpfTransfer markerData 0.500000 A",
        "bpfTransfer stop",
        "bpfTransfer finish",
    }));
    EXPECT_EQ(texts[0], "<connect>");
    EXPECT_EQ(texts[1], "bpfTransfer init");
    // The exact list above also ends without a "<close>", unlike the follower score's transfer,
    // which closes its channels when done.
    EXPECT_TRUE(t.channels.connected) << "the channels stay open";
    // Paced half a millisecond a message, never all at once.
    EXPECT_NEAR(t.channels.times[2] - t.channels.times[1], Converter::bpfMessagePause, 1e-9);
}

TEST(MaxTransfers, WithoutFunctionsToSendOnlyInitAndFinishLeave)
{
    Transfer t;
    // A function in a voice without notes is not sent either.
    t.function(0, 0.0f, 1.0f)->copyLayerFrom(1, {{0.0f, 5.0f}});
    t.converter.convertAndSendBPFs(t.s.score, t.queue);
    // The connection and the framing messages go out even when there is nothing between them.
    EXPECT_EQ(t.run(), (std::vector<std::string> {"<connect>", "bpfTransfer init", "bpfTransfer finish"}));
}

TEST(MaxTransfers, TheFollowerScoreSendsChainsWholeAndRestsAtKeySixty)
{
    Transfer t;
    auto first = t.s.place(LMNote::quarterCode, 0, 0.0f);
    first->setKeyNote(62);
    first->setNoteVelocity(80);
    first->setQVDuration(1.0f);
    auto tieStart = t.s.place(LMNote::quarterCode, 0, 1.0f);
    auto tieEnd = t.s.place(LMNote::quarterCode, 0, 2.0f);
    for (const auto& note : {tieStart, tieEnd}) {
        note->setKeyNote(64);
        note->setNoteVelocity(70);
        note->setQVDuration(1.0f);
    }
    // The tie is set on both notes and in both directions. The two quarters at beats 1 and 2
    // should then leave as a single note at 1000 lasting 2000.
    tieStart->setStartsTie(true);
    tieStart->setTiedTo(tieEnd);
    tieEnd->setEndsTie(true);
    tieEnd->setTiedFrom(tieStart.get());
    auto rest = t.s.place<LMRest>(LMRest::quarterCode, 0, 3.0f);
    rest->setQVDuration(1.0f);
    // With no transposition, the keys expected below are the ones set on the notes.
    t.s.score.fields().midiTranspose[0] = 0;

    t.converter.convertAndSendSuiviScore(t.s.score, t.queue);
    EXPECT_EQ(t.run(), (std::vector<std::string> {
        "<connect>",
        "clearSuivi bang",
        "buildSuivi 0 note 62 80 1000",
        "buildSuivi 1000 note 64 70 2000",
        "buildSuivi 3000 rest 60 0 1000",
        "<close>",
    }));
    // Twenty milliseconds after every note or rest, the tie's end included.
    EXPECT_NEAR(t.channels.times[3] - t.channels.times[2], Converter::suiviObjectPause, 1e-9);
    // Entry 3 is the tied chain and entry 4 the rest. The chain is one message but two notes, so
    // the gap after it is two pauses, 40 ms.
    EXPECT_NEAR(t.channels.times[4] - t.channels.times[3], 2 * Converter::suiviObjectPause, 1e-9);
}

TEST(MaxTransfers, ALongTransferArrivesInOrderWhileTheLoopRunsItsTimers)
{
    test::UdpPeer peer;
    test::DocumentShape shape;
    shape.pages = 7;
    test::DocumentScore s(shape);
    const int32_t measures = s.score.measureMaster().measureCount();
    // 200 quarters at four to a measure fill measures 0 to 49, so the score needs at least 50.
    ASSERT_GE(measures, 50);
    for (int32_t i = 0; i < 200; ++i) {
        auto note = s.place(LMNote::quarterCode, i / 4, static_cast<float>(i % 4));
        // The keys run from 40 to 79 and start again, while the start time is different for each
        // note. Note 45, for instance, has key 45 and starts at 45000, so a lost or swapped
        // message shows up.
        note->setKeyNote(40 + i % 40);
        note->setNoteVelocity(100);
        note->setQVDuration(1.0f);
    }
    s.score.fields().ipAddress[0] = "127.0.0.1";
    // The peer's own port is used, so the test does not depend on a fixed port being free.
    s.score.fields().ipPort[0] = peer.port();
    ManualTimers timers;
    NetConnector connector;
    NetSendQueue queue(timers, connector);
    Editor editor;
    // The converter is a temporary and is gone after this statement; the queue goes on sending as
    // the timers advance.
    Converter(editor).convertAndSendSuiviScore(s.score, queue);
    int ticks = 0;
    // Each run schedules the next one, so the function has to refer to itself. It holds references
    // to locals, which must stay alive for as long as the timers are advanced.
    std::function<void()> tick = [&] {
        ++ticks;
        timers.scheduleOnce(0.005, tick);
    };
    timers.scheduleOnce(0.005, tick);
    std::vector<std::string> received;
    // Five seconds of the loop in steps of 50 ms, reading as it goes.
    for (int step = 0; step < 100; ++step) {
        timers.advance(0.05);
        // A zero wait takes only what has already arrived. Emptying the socket at each step keeps
        // the datagrams from piling up in its buffer.
        while (auto datagram = peer.receive(std::chrono::milliseconds(0)))
            received.push_back(*datagram);
    }
    // Waits in real time for stragglers, and ends at the first 200 ms in which nothing comes.
    while (auto datagram = peer.receive(std::chrono::milliseconds(200)))
        received.push_back(*datagram);
    EXPECT_TRUE(queue.idle());
    // One clearing message and 200 notes. At 20 ms a note they take about four seconds, which fits
    // into the five that were run.
    ASSERT_EQ(received.size(), 201u);
    // On the wire each message ends with a semicolon and a newline, which the texts handed to the
    // recording channels do not have.
    EXPECT_EQ(received.front(), "clearSuivi bang;\n");
    for (int32_t i = 0; i < 200; ++i)
        EXPECT_EQ(received[static_cast<std::size_t>(i) + 1],
            "buildSuivi " + std::to_string(i * 1000) + " note " + std::to_string(40 + i % 40) + " 100 1000;\n");
    // Five seconds at 5 ms would be about 1000 ticks; the lower bound leaves room for rounding in
    // the clock.
    EXPECT_GE(ticks, 900) << "the loop's other timers kept firing";
    EXPECT_FALSE(connector.outputConnected());
}

}  // namespace converter_transfers_test
}  // namespace
}  // namespace tessarel
