// A break-point function in playback (controller changes and Max texts, thinned
// and filled in by time), in a MIDI file, and as the follower's action text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/playback/ScoreMidiFile.h"
#include "model/lines/BPFPlaybackSink.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"
#include "playback/RBNote.h"
#include "playback/RBPart.h"
#include "playback/RBScore.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

// One event as the sink received it. A controller change leaves the text empty; a Max text leaves
// value, kind and controller at 0, so a test tells the two apart by the text.
struct RecordedBPFEvent {
    float time;
    float value;
    int32_t kind;
    int32_t controller;
    std::string text;
};

// Stands in for the player and keeps both sorts of event in one list in the order of the calls,
// which need not be the order of their times. The voice number is not kept.
struct RecordingBPFSink : BPFPlaybackSink {
    std::vector<RecordedBPFEvent> events;
    void addControlBPFInVoiceAt(float value, int32_t, float time, int32_t kind, int32_t controller) override
    {
        // The braces fill the fields in their declared order, so time goes first here although the
        // call passes the value first.
        events.push_back({time, value, kind, controller, {}});
    }
    void addMaxBPFInVoiceAt(const std::string& text, int32_t, float time) override
    {
        events.push_back({time, 0.0f, 0, 0, text});
    }
};

// A function on staff 0 from a beat of a measure over a number of beats.
std::shared_ptr<LMImportBPF> placed(test::DocumentScore& s, int32_t measure, float beat, float beats,
    const std::vector<BreakPoint>& points, float domain, const char* title)
{
    // Builds a function with the anchors, coordinates, id 7 and range 1 that playback tests need.
    // The domain is given apart from the points because the two together with the beats fix the
    // time scale: 200 units over 2 beats put x = 100 one beat in.
    auto made = std::make_shared<LMImportBPF>();
    LMStaff& staff = s.staffOf(measure);
    made->setQVScore(&s.score);
    made->setPointSize(staff.pointSize());
    made->setStaffAssoc(&staff);
    made->setMeasureNum(measure);
    made->setBeatPos(beat);
    made->setMeasureNum2(measure);
    made->setBeatPos2(beat + beats);
    made->setCoords(s.xAt(measure, beat), staff.y1(), s.xAt(measure, beat + beats), staff.y1() + 32.0f);
    made->setBPFTitle(title);
    made->copyLayerFrom(1, points);
    made->setDomain(domain);
    made->setRange(1.0f);
    made->setBPFDuration(beats);
    made->setbpfID(7);
    // The measure and the caller share the function, so a test can go on changing it after it has
    // joined the score.
    s.score.measureMaster().measureAt(0, measure)->addImage(made);
    made->attachToScore(&s.score);
    return made;
}

TEST(LMImportBPFPlayback, ControllerKindsByTitle)
{
    // Titles are compared with case, so "Vol" is no controller. A title starting with "cc" is kind
    // 5 whatever follows: the number is read from the rest, and a rest without digits gives 0. 128
    // is passed on here as it stands.
    const struct {
        const char* title;
        int32_t kind;
        int32_t controller;
    } cases[] {{"vol", 1, 0}, {"pan", 2, 0}, {"mod", 3, 0}, {"bend", 4, 0}, {"cc11", 5, 11}, {"cc127", 5, 127}, {"cc128", 5, 128}, {"cc", 5, 0},
        {"ccx", 5, 0}, {"Vol", 0, 0}, {"pitch", 0, 0}, {"", 0, 0}};
    for (const auto& c : cases) {
        // Starting from -1 shows that the call writes the number even for titles that name no
        // controller.
        int32_t controller = -1;
        EXPECT_EQ(LMImportBPF::controllerKindOf(c.title, controller), c.kind) << c.title;
        EXPECT_EQ(controller, c.controller) << c.title;
    }
}

TEST(LMImportBPFPlayback, AtTempoSixtyCloseGapsAreDroppedAndLongOnesFilled)
{
    // Gap in beats between the two points: events after the first.
    const struct {
        // At tempo 60 a beat lasts one second, so these gaps are seconds too. A gap of 0.02 loses
        // its second point, 0.04 keeps it, and a gap of 1 yields 32 events, on average 1/32 of a
        // beat apart.
        float gap;
        std::size_t after;
    } cases[] {{0.02f, 0}, {0.04f, 1}, {1.0f, 32}};
    for (const auto& c : cases) {
        test::DocumentScore s;
        // A hundred units a beat.
        auto function = placed(s, 1, 0.0f, 2.0f, {{0, 0}, {c.gap * 100.0f, 1}, {200, 1}}, 200.0f, "cc7");
        // Replaces the three points with two, so that the events counted come from a single gap.
        // The domain stays at 200.
        function->copyLayerFrom(1, {{0, 0}, {c.gap * 100.0f, 1}});
        function->setShouldPlayBPF(true);
        RecordingBPFSink sink;
        // Kind 5 and controller 7 are handed over directly, as a "cc7" title would give them.
        function->passBPFArrayWithPlayer(function->bpfArray(), "cc7", 0.0f, 2.0f, 0.0f, 60.0f, sink, 5, 7);
        ASSERT_EQ(sink.events.size(), 1 + c.after) << c.gap;
        EXPECT_FLOAT_EQ(sink.events.front().value, 0.0f);
        if (c.after > 0) {
            // The y of 1 fills the range of 1 and so becomes 127. For the gap of 0.04 the point
            // lies at x = 4, and 4 / 100 units a beat gives the time 0.04.
            EXPECT_FLOAT_EQ(sink.events.back().value, 127.0f) << c.gap;
            EXPECT_NEAR(sink.events.back().time, c.gap, 1e-5f) << c.gap;
        }
    }
}

TEST(LMImportBPFPlayback, AFunctionPlaysFromItsPlaceInItsVoice)
{
    test::DocumentScore s;
    auto function = placed(s, 1, 0.0f, 4.0f, {{0, 0}, {200, 0.5f}, {400, 1}}, 400.0f, "cc11");
    auto marker = std::make_shared<RBMarker>();
    marker->setStartPos(100.0f);
    marker->setMarkerName("A");
    auto unnamed = std::make_shared<RBMarker>();
    unnamed->setStartPos(300.0f);
    function->copyMarkerArrayFrom({marker, unnamed});
    function->setShouldPlayBPF(true);
    function->setShouldPlayMarkers(true);
    RecordingBPFSink sink;
    // Played from measure 1 (four beats in), after a delay of half a beat.
    function->scheduleBPFInPlaybackinVoiceWithPlayer(0, 0.5f, 60.0f, 4.0f, sink);
    ASSERT_GE(sink.events.size(), 3u);
    EXPECT_EQ(sink.events[0].text, "A bang");
    // The marker lies at 100 of 400 units over four beats, which is one beat in. With the delay of
    // 0.5 and a lead of 0.05 it is sent at 1.45.
    EXPECT_NEAR(sink.events[0].time, 1.0f + 0.5f - 0.05f, 1e-5f);
    EXPECT_EQ(sink.events[1].text, "marker bang");
    // Markers are handed over before values, so this event at 0.5 follows a marker at 1.45. The
    // function begins four beats into the score and playback starts there too, which leaves just
    // the delay.
    const RecordedBPFEvent& first = sink.events[2];
    EXPECT_EQ(first.kind, 5);
    EXPECT_EQ(first.controller, 11);
    EXPECT_NEAR(first.time, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(first.value, 0.0f);
    EXPECT_FLOAT_EQ(sink.events.back().value, 127.0f);
    // Four beats of length after the delay of 0.5.
    EXPECT_NEAR(sink.events.back().time, 4.5f, 1e-4f);
    // Rising all along.
    for (std::size_t i = 3; i < sink.events.size(); ++i)
        EXPECT_GE(sink.events[i].value, sink.events[i - 1].value);
}

TEST(LMImportBPFPlayback, WithMarkersOffMaxIsToldToLoadTheFunction)
{
    test::DocumentScore s;
    // "pitch" names no controller, so the values go out as Max texts.
    auto function = placed(s, 0, 1.0f, 2.0f, {{0, 0}, {200, 1}}, 200.0f, "pitch");
    function->copyLayerFrom(2, {{0, 0.5f}, {200, 0.25f}});
    auto marker = std::make_shared<RBMarker>();
    marker->setStartPos(100.0f);
    // The marker is there to be passed over: with markers off, the one event expected below is the
    // load text.
    function->copyMarkerArrayFrom({marker});
    function->setShouldPlayMarkers(false);
    function->setShouldPlayBPF(false);
    RecordingBPFSink sink;
    function->scheduleBPFInPlaybackinVoiceWithPlayer(0, 0.0f, 60.0f, 0.0f, sink);
    ASSERT_EQ(sink.events.size(), 1u) << "no marker, no values";
    // The text carries the id 7 that the helper sets and the tempo.
    EXPECT_EQ(sink.events[0].text, "loadBPF 7 60.000000");
    // The function starts on beat 1, and the load text goes out 0.05 earlier, the same lead that
    // markers get.
    EXPECT_NEAR(sink.events[0].time, 1.0f - 0.05f, 1e-5f);

    function->setShouldPlayBPF(true);
    // The sink goes on collecting, so it is emptied before the second run. The load text is again
    // the first event, which puts the first value at index 1.
    sink.events.clear();
    function->scheduleBPFInPlaybackinVoiceWithPlayer(0, 0.0f, 60.0f, 0.0f, sink);
    // Every layer of a Max function plays under its own name.
    EXPECT_EQ(sink.events[1].text, "pitch 0.000\n");
    // The first layer plays under the bare title and the second with _1 added. The search covers
    // the whole list because the test does not fix where the second layer's events come.
    const bool secondLayer = std::any_of(sink.events.begin(), sink.events.end(),
        [](const RecordedBPFEvent& e) { return e.text == "pitch_1 0.500\n"; });
    EXPECT_TRUE(secondLayer);
}

TEST(LMImportBPFPlayback, NothingPlaysWhileTheDurationIsZero)
{
    test::DocumentScore s;
    auto function = placed(s, 0, 0.0f, 2.0f, {{0, 0}, {200, 1}}, 200.0f, "vol");
    // The helper has already set two beats, so the zero must come after it. The play flag is on,
    // which leaves the duration as the reason for the silence.
    function->setBPFDuration(0.0f);
    function->setShouldPlayBPF(true);
    RecordingBPFSink sink;
    function->scheduleBPFInPlaybackinVoiceWithPlayer(0, 0.0f, 60.0f, 0.0f, sink);
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(function->generateGFWDAtResolutionInLayer(0.5f, 0), "");
}

TEST(LMImportBPFPlayback, AMIDIFileHoldsTheControllerRisingOverFourBeats)
{
    test::DocumentScore s;
    s.place(LMNote::quarterCode, 0, 0.0f);
    auto function = placed(s, 0, 0.0f, 4.0f, {{0, 0}, {200, 0.5f}, {400, 1}}, 400.0f, "cc11");
    function->setShouldPlayBPF(true);
    const auto performance = ScoreMidiFile::perform(s.score);
    // Controller events are picked out by type and number, with the time tag and the value kept as
    // a pair.
    std::vector<std::pair<double, int>> values;
    for (const auto& part : performance->parts())
        for (const auto& event : part->notes())
            if (event->noteType() == RBNote::controllerType && event->value1() == 11)
                values.emplace_back(event->timeTag(), event->value2());
    ASSERT_GE(values.size(), 3u);
    // The range from 0 to 1 maps to controller values 0 to 127, and four beats put the last one at
    // time 4.
    EXPECT_EQ(values.front(), (std::pair<double, int> {0.0, 0}));
    EXPECT_NEAR(values.back().first, 4.0, 1e-3);
    EXPECT_EQ(values.back().second, 127);
    std::vector<std::uint8_t> bytes;
    performance->writeMidifileStream(bytes);
    // A control change is a status byte with B in its upper half and the channel in its lower,
    // then the controller and the value. Masking with F0 accepts any channel. The scan needs the
    // status byte written out directly before 11 and 127.
    bool top = false;
    for (std::size_t i = 0; i + 2 < bytes.size(); ++i)
        top = top || ((bytes[i] & 0xF0) == 0xB0 && bytes[i + 1] == 11 && bytes[i + 2] == 127);
    EXPECT_TRUE(top) << "controller 11 reaches 127 in the file";
}

// The controller a "cc" title names reaches the performance only inside
// MIDI's 1-127.
TEST(LMImportBPFPlayback, ATitledControllerPlaysOnlyInsideTheMidiRange)
{
    // The title "cc128" is still recognised as kind 5 by controllerKindOf; it is on the way into
    // the performance that the number is held to the range.
    const struct {
        const char* title;
        int32_t controller;
        bool played;
    } rows[] = {{"cc127", 127, true}, {"cc128", 128, false}, {"cc1", 1, true}};
    for (const auto& row : rows) {
        test::DocumentScore s;
        s.place(LMNote::quarterCode, 0, 0.0f);
        auto function = placed(s, 0, 0.0f, 4.0f, {{0, 0}, {400, 1}}, 400.0f, row.title);
        function->setShouldPlayBPF(true);
        const auto performance = ScoreMidiFile::perform(s.score);
        // Looks for the controller number alone, whatever the value, so a single event is enough
        // to count as played.
        bool named = false;
        for (const auto& part : performance->parts())
            for (const auto& event : part->notes())
                named = named || (event->noteType() == RBNote::controllerType && event->value1() == row.controller);
        EXPECT_EQ(named, row.played) << row.title;
    }
}

TEST(LMImportBPFPlayback, TheFollowerTextSamplesTheLayerAtTheResolution)
{
    test::DocumentScore s;
    auto function = placed(s, 0, 0.0f, 2.0f, {{0, 0}, {200, 1}}, 200.0f, "amp");
    function->copyLayerFrom(2, {{0, 1}, {200, 0}});
    function->setShouldPlayBPF(true);
    // Two beats at 0.5 make four steps. The first line gives the starting value without a wait;
    // the later ones give the wait, the name and the value, so step 1 at x = 50 reads 0.25.
    EXPECT_EQ(function->generateGFWDAtResolutionInLayer(0.5f, 0),
        "amp 0.0000\n"
        "0.5000 amp 0.2500 \n"
        "0.5000 amp 0.5000 \n"
        "0.5000 amp 0.7500 \n"
        "0.5000 amp 1.0000 \n");
    // The layer argument counts from 0, while copyLayerFrom counts from 1. Index 1 therefore reads
    // layer 2, which falls from 1 to 0.
    EXPECT_EQ(function->generateGFWDAtResolutionInLayer(1.0f, 1), "amp_1 1.0000\n1.0000 amp_1 0.5000 \n1.0000 amp_1 0.0000 \n");
    EXPECT_EQ(function->generateGFWDAtResolutionInLayer(1.0f, 2), "") << "an empty layer";
    EXPECT_EQ(function->generateGFWDAtResolutionInLayer(1.0f, 6), "");
    // Two beats over a resolution of 4 is half a step, which rounds up to 1, so the end value is
    // still written. At 5 the 0.4 rounds down and the opening line stands alone.
    EXPECT_EQ(function->generateGFWDAtResolutionInLayer(4.0f, 0), "amp 0.0000\n4.0000 amp 1.0000 \n");
    EXPECT_EQ(function->generateGFWDAtResolutionInLayer(5.0f, 0), "amp 0.0000\n") << "n rounds to 0";
    function->setShouldPlayBPF(false);
    EXPECT_EQ(function->generateGFWDAtResolutionInLayer(0.5f, 0), "");
}

TEST(LMImportBPFPlayback, ValuesBetweenPoints)
{
    // Outside the points the nearest end value holds, and between two points the value runs
    // straight. At 15 it is 1 + 5/10 * 2 = 2, and at 30 it is 3 - 10/20 * 4 = 1. An empty layer
    // gives 0.
    const std::vector<BreakPoint> layer {{10, 1}, {20, 3}, {40, -1}};
    const struct {
        float at;
        float value;
    } cases[] {{0, 1}, {10, 1}, {15, 2}, {20, 3}, {30, 1}, {40, -1}, {99, -1}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(LMImportBPF::getYValueAtPosInArray(c.at, layer), c.value) << c.at;
    EXPECT_FLOAT_EQ(LMImportBPF::getYValueAtPosInArray(5, {}), 0.0f);
}

TEST(LMImportBPFPlayback, TransfersOfMoreThanAHundredThousandRowsAreRefused)
{
    LMImportBPF function;
    function.setDomain(1e9f);
    function.copyLayerFrom(1, {{0, 0}, {1e9f, 1}});
    std::size_t sent = 0;
    // The refusal comes before the first send, so the receiver never gets a header for a transfer
    // that will not follow.
    EXPECT_FALSE(function.passDataToNetwork([&sent](const std::string&) { ++sent; }));
    EXPECT_EQ(sent, 0u);
    EXPECT_NE(function.transferRefusal().find("100000"), std::string::npos) << function.transferRefusal();
    // Both ends count: 0 to 99999 is exactly 100000 rows, and one unit more goes over the limit.
    function.copyLayerFrom(1, {{0, 0}, {99999, 1}});
    EXPECT_TRUE(function.transferRefusal().empty()) << "a hundred thousand rows go";
    function.copyLayerFrom(1, {{0, 0}, {100000, 1}});
    EXPECT_FALSE(function.transferRefusal().empty());
    // An axis that goes back and on again is sent again: the rows are counted, not the last place.
    function.copyLayerFrom(1, {{0, 0}, {60000, 1}, {0, 0}, {39999, 1}});
    // The first climb takes 60001 rows, 0 to 60000, and the second adds 39999, which makes exactly
    // 100000.
    EXPECT_TRUE(function.transferRefusal().empty()) << "a hundred thousand rows go";
    // The axis ends at 399, but the climb to 1e9 on the way there counts in full.
    function.copyLayerFrom(1, {{0, 0}, {1e9f, 1}, {399, 1}});
    EXPECT_FALSE(function.transferRefusal().empty());
    sent = 0;
    EXPECT_FALSE(function.passDataToNetwork([&sent](const std::string&) { ++sent; }));
    EXPECT_EQ(sent, 0u);
    // One unit further on the second climb makes 100001 rows.
    function.copyLayerFrom(1, {{0, 0}, {60000, 1}, {0, 0}, {40000, 1}});
    EXPECT_FALSE(function.transferRefusal().empty());
}

TEST(LMImportBPFPlayback, TheTransferSendsEveryUnitOfTheAxisThenTheMarkers)
{
    LMImportBPF function;
    // An empty id source and a null reason are enough here, since the text has a title and is
    // accepted.
    ASSERT_TRUE(function.parseText("cc11\n0 0\n200 0.5\n400 1\nmarkers\n100 x \"A\"\n", {}, nullptr));
    std::vector<std::string> sent;
    ASSERT_TRUE(function.passDataToNetwork([&sent](const std::string& text) { sent.push_back(text); }));
    // One header, 401 rows for x from 0 to 400, and one marker.
    ASSERT_EQ(sent.size(), 403u);
    EXPECT_EQ(sent.front(), "bpfTransfer dataSize 401 ");
    char row[64];
    for (int i = 0; i <= 400; ++i) {
        // Both segments rise by 0.5 over 200 units, so the value at i is simply i / 400. The
        // comparison is on the text with its six decimals.
        std::snprintf(row, sizeof row, "bpfData %f", i / 400.0);
        ASSERT_EQ(sent[static_cast<std::size_t>(i) + 1], row) << i;
    }
    // The marker position goes out as a share of the domain: 100 / 400 = 0.25.
    EXPECT_EQ(sent.back(), "bpfTransfer markerData 0.250000 A");
}

}  // namespace
}  // namespace tessarel
