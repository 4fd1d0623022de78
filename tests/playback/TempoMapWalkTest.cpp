// Tempo lookups, interpolation along changing paths, the tempo events a
// performance gets from the map, and the performance order.
#include "playback/PerformanceMap.h"
#include "playback/TempoMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessarel {
namespace {

struct TempoWalkEvent {
    bool note = false;
    float value = 0.0f;
    float time = 0.0f;
};

class TempoWalkRecorder : public TempoEventSink {
public:
    void addTempoChangeAt(float tempo, float time) override { events.push_back({false, tempo, time}); }
    void addTempoNoteChangeAt(int32_t noteValue, float time) override
    {
        events.push_back({true, static_cast<float>(noteValue), time});
    }
    std::vector<TempoWalkEvent> tempi() const
    {
        std::vector<TempoWalkEvent> out;
        for (const auto& event : events)
            if (!event.note)
                out.push_back(event);
        return out;
    }
    std::vector<TempoWalkEvent> events;
};

std::vector<MeasureBeats> tempoWalkMeasures(int32_t count, int32_t beats = 4, float beatMultiplier = 1.0f)
{
    return std::vector<MeasureBeats>(static_cast<std::size_t>(count), MeasureBeats {beats, beatMultiplier, 1.0f});
}

std::vector<int32_t> tempoWalkOrder(int32_t from, int32_t count)
{
    std::vector<int32_t> order;
    for (int32_t m = from; m < count; ++m)
        order.push_back(m);
    order.push_back(-1);
    return order;
}

// 60 at the start rising along a path of `kind` to 120 at measure 5.
TempoMap tempoWalkRising(int32_t kind)
{
    TempoMap map;
    map.setRows({{1, 1.0f, 60.0f, 3, 0}, {5, 1.0f, 120.0f, 3, kind}});
    map.setOn(true);
    return map;
}

TEST(TempoMapWalkTest, TheDefaultMapAnswers120AndAPerformanceGetsItOnce)
{
    TempoMap map;
    map.setOn(true);
    const auto measures = tempoWalkMeasures(8);
    const TempoFrame frame {measures, 72.0f};
    for (const auto& [m, b] : std::vector<std::pair<int32_t, float>> {{0, 0.0f}, {0, 2.5f}, {3, 1.0f}, {7, 3.9f}})
        EXPECT_FLOAT_EQ(map.getTempoAt(m, b, true, frame), 120.0f) << m << " " << b;
    EXPECT_FLOAT_EQ(map.getTempoAt(3, 1.0f, false, frame), 72.0f) << "off, the panel governs";

    TempoWalkRecorder recorder;
    const auto order = tempoWalkOrder(0, 8);
    map.addModifiedTempoFromWithDelay(0, 7, 2.0f, order, frame, recorder);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_TRUE(recorder.events[0].note);
    EXPECT_FLOAT_EQ(recorder.events[0].value, 3.0f);
    EXPECT_FLOAT_EQ(recorder.events[0].time, 2.0f);
    EXPECT_FALSE(recorder.events[1].note);
    EXPECT_FLOAT_EQ(recorder.events[1].value, 120.0f);
    EXPECT_FLOAT_EQ(recorder.events[1].time, 2.0f);
}

TEST(TempoMapWalkTest, ALinearPathIsAStaircaseEveryEighthBeat)
{
    TempoMap map = tempoWalkRising(1);
    const auto measures = tempoWalkMeasures(8);
    const TempoFrame frame {measures};
    TempoWalkRecorder recorder;
    const auto order = tempoWalkOrder(0, 8);
    map.addModifiedTempoFromWithDelay(0, 7, 0.0f, order, frame, recorder);
    const auto tempi = recorder.tempi();
    ASSERT_EQ(tempi.size(), 4u * 32u + 1u);
    for (std::size_t step = 0; step < 128; ++step) {
        const float beat = static_cast<float>(step) / 8.0f;
        EXPECT_FLOAT_EQ(tempi[step].time, beat);
        EXPECT_NEAR(tempi[step].value, 60.0f + 60.0f * beat / 16.0f, 1e-3f) << "at beat " << beat;
    }
    EXPECT_FLOAT_EQ(tempi.back().time, 16.0f);
    EXPECT_FLOAT_EQ(tempi.back().value, 120.0f);
}

TEST(TempoMapWalkTest, StartingInsideAPathSendsItsTempoThenTheStaircase)
{
    TempoMap map = tempoWalkRising(1);
    const auto measures = tempoWalkMeasures(8);
    const TempoFrame frame {measures};
    TempoWalkRecorder recorder;
    const auto order = tempoWalkOrder(2, 8);
    map.addModifiedTempoFromWithDelay(2, 7, 1.0f, order, frame, recorder);
    const auto tempi = recorder.tempi();
    ASSERT_GE(tempi.size(), 3u);
    EXPECT_FLOAT_EQ(tempi[0].value, 90.0f);
    EXPECT_FLOAT_EQ(tempi[0].time, 1.0f);
    EXPECT_FLOAT_EQ(tempi[1].value, 90.0f);
    EXPECT_FLOAT_EQ(tempi[1].time, 1.0f);
    EXPECT_NEAR(tempi[2].value, 60.0f + 60.0f * 8.125f / 16.0f, 1e-3f);
    EXPECT_FLOAT_EQ(tempi.back().value, 120.0f);
    EXPECT_FLOAT_EQ(tempi.back().time, 9.0f);
}

TEST(TempoMapWalkTest, ChangeKindsFollowTheirCurves)
{
    const auto measures = tempoWalkMeasures(8);
    const TempoFrame frame {measures};
    const struct {
        int32_t kind;
        int32_t measure;
        float beat;
        float tempo;
    } cases[] = {
        {0, 2, 0.0f, 60.0f},
        {1, 2, 0.0f, 90.0f},
        {2, 2, 0.0f, 75.0f},
        {3, 2, 0.0f, 105.0f},
        {4, 2, 0.0f, 90.0f},
        {4, 1, 0.0f, 60.0f + 60.0f / (1.0f + std::pow(5.0f, 1.5f))},
        {3, 1, 0.0f, 120.0f - 60.0f * 0.5625f},
        {2, 3, 0.0f, 60.0f + 60.0f * 0.5625f},
        {5, 2, 0.0f, 60.0f},
        {1, 4, 0.0f, 120.0f},
        {1, 6, 2.0f, 120.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.measure << "/" << c.beat);
        const TempoMap map = tempoWalkRising(c.kind);
        EXPECT_NEAR(map.getTempoAt(c.measure, c.beat, true, frame), c.tempo, 1e-3f);
    }
}

TEST(TempoMapWalkTest, NoteValuesCountInQuartersAndEndpointsTruncate)
{
    const auto measures = tempoWalkMeasures(8);
    const TempoFrame frame {measures};
    TempoMap map;
    map.setRows({{1, 1.0f, 50.0f, 2, 0}, {3, 1.0f, 50.0f, 7, 1}});
    map.setOn(true);
    EXPECT_FLOAT_EQ(map.getModifiedTempoTempo(0), 75.0f);
    EXPECT_FLOAT_EQ(map.getModifiedTempoTempo(1), 12.5f);
    // Half way from 75 to the truncated 12.
    EXPECT_FLOAT_EQ(map.getTempoAt(1, 0.0f, true, frame), 75.0f + (12.0f - 75.0f) * 0.5f);
    EXPECT_FLOAT_EQ(map.getTempoAt(5, 0.0f, true, frame), 12.5f);
    const struct {
        int32_t code;
        double factor;
    } factors[] = {{0, 3.0}, {1, 2.0}, {2, 1.5}, {3, 1.0}, {4, 0.75}, {5, 0.5}, {6, 0.375}, {7, 0.25}, {8, 1.0}, {-1, 1.0}};
    for (const auto& f : factors)
        EXPECT_DOUBLE_EQ(TempoMap::noteValueFactor(f.code), f.factor) << f.code;
}

TEST(TempoMapWalkTest, NoTempoAtOrBelowZeroIsAnsweredOrSent)
{
    const auto measures = tempoWalkMeasures(8);
    const TempoFrame frame {measures, 100.0f};
    // The first entry after the score's start: before it, its own tempo.
    TempoMap late;
    late.setRows({{3, 2.0f, 80.0f, 3, 0}});
    late.setOn(true);
    EXPECT_FLOAT_EQ(late.getTempoAt(0, 0.0f, true, frame), 80.0f);
    EXPECT_FLOAT_EQ(late.getTempoAt(2, 0.5f, true, frame), 80.0f);

    // A first entry without a tempo (a damaged file) plays at the panel's.
    TempoMap silent;
    silent.setRows({{1, 1.0f, 0.0f, 3, 0}, {3, 1.0f, 0.0f, 3, 1}});
    silent.setOn(true);
    EXPECT_FLOAT_EQ(silent.getTempoAt(1, 0.0f, true, frame), 100.0f);
    TempoWalkRecorder recorder;
    const auto order = tempoWalkOrder(1, 8);
    silent.addModifiedTempoFromWithDelay(1, 7, 0.0f, order, frame, recorder);
    for (const auto& event : recorder.tempi())
        EXPECT_GT(event.value, 0.0f) << "at " << event.time;
}

TEST(TempoMapWalkTest, AJumpBackResendsTheTempoUnlessTheMeasureHoldsAnEntry)
{
    const auto measures = tempoWalkMeasures(8);
    const TempoFrame frame {measures};
    TempoMap map;
    map.setRows({{1, 1.0f, 60.0f, 3, 0}, {3, 1.0f, 90.0f, 3, 0}});
    map.setOn(true);
    TempoWalkRecorder recorder;
    const std::vector<int32_t> order {0, 1, 2, 3, 1, 2, 0, -1};
    map.addModifiedTempoFromWithDelay(0, 7, 0.0f, order, frame, recorder);
    const auto tempi = recorder.tempi();
    ASSERT_EQ(tempi.size(), 5u);
    EXPECT_FLOAT_EQ(tempi[1].value, 90.0f);
    EXPECT_FLOAT_EQ(tempi[1].time, 8.0f);
    // Back to the second measure: the tempo in force there again.
    EXPECT_FLOAT_EQ(tempi[2].value, 60.0f);
    EXPECT_FLOAT_EQ(tempi[2].time, 16.0f);
    EXPECT_FLOAT_EQ(tempi[3].value, 90.0f);
    EXPECT_FLOAT_EQ(tempi[3].time, 20.0f);
    // The first measure holds an entry: that, once.
    EXPECT_FLOAT_EQ(tempi[4].value, 60.0f);
    EXPECT_FLOAT_EQ(tempi[4].time, 24.0f);

    // An entry only at the third beat of the measure jumped to: the tempo
    // reached goes on until that beat.
    TempoMap third;
    third.setRows({{1, 1.0f, 60.0f, 3, 0}, {2, 3.0f, 90.0f, 3, 0}});
    third.setOn(true);
    TempoWalkRecorder thirdRecorder;
    const std::vector<int32_t> jump {0, 1, 2, 1, -1};
    third.addModifiedTempoFromWithDelay(0, 7, 0.0f, jump, frame, thirdRecorder);
    const auto thirdTempi = thirdRecorder.tempi();
    ASSERT_EQ(thirdTempi.size(), 3u);
    EXPECT_FLOAT_EQ(thirdTempi[1].time, 6.0f);
    EXPECT_FLOAT_EQ(thirdTempi[2].value, 90.0f);
    EXPECT_FLOAT_EQ(thirdTempi[2].time, 14.0f);
}

TEST(TempoMapWalkTest, AMeasuresTempoMultiplierSendsAFreshTempoAndStays)
{
    auto measures = tempoWalkMeasures(4);
    measures[2].tempoMultiplier = 2.0f;
    measures[3].tempoMultiplier = 2.0f;
    const TempoFrame frame {measures};
    TempoMap map;
    map.setOn(true);
    TempoWalkRecorder recorder;
    const auto order = tempoWalkOrder(0, 4);
    map.addModifiedTempoFromWithDelay(0, 3, 0.0f, order, frame, recorder);
    const auto tempi = recorder.tempi();
    ASSERT_EQ(tempi.size(), 2u);
    EXPECT_FLOAT_EQ(tempi[1].value, 240.0f);
    EXPECT_FLOAT_EQ(tempi[1].time, 8.0f);
    EXPECT_FLOAT_EQ(map.getTempoAt(0, 0.0f, true, frame), 240.0f) << "kept until the next build";
}

TEST(TempoMapWalkTest, AMeasuresBeatsAndBeatUnitTimeItsEvents)
{
    // 6/8: six eighths, each half a quarter: the measure advances 3 beats.
    const auto measures = tempoWalkMeasures(4, 6, 0.5f);
    const TempoFrame frame {measures};
    TempoMap map;
    map.setRows({{1, 1.0f, 60.0f, 3, 0}, {3, 1.0f, 90.0f, 3, 0}, {4, 4.0f, 100.0f, 3, 0}});
    map.setOn(true);
    TempoWalkRecorder recorder;
    const auto order = tempoWalkOrder(0, 4);
    map.addModifiedTempoFromWithDelay(0, 3, 0.0f, order, frame, recorder);
    const auto tempi = recorder.tempi();
    ASSERT_EQ(tempi.size(), 3u);
    EXPECT_FLOAT_EQ(tempi[1].time, 6.0f);
    EXPECT_FLOAT_EQ(tempi[2].time, 9.0f + 1.5f);
    EXPECT_DOUBLE_EQ(TempoMap::exactDuration(0, 0.0f, 2, 3.0f, frame), 7.5);
}

TEST(TempoMapWalkTest, LookupsFindPathsEntriesAndNoteValues)
{
    TempoMap map;
    map.setRows({{1, 1.0f, 60.0f, 2, 0}, {3, 1.0f, 90.0f, 5, 1}, {3, 3.0f, 80.0f, 3, 0}, {6, 2.0f, 70.0f, 7, 0}});
    const struct {
        int32_t m;
        float b;
        int32_t interp;
        int32_t inMeasure;
        int32_t note;
    } cases[] = {
        {0, 0.0f, 1, 0, 2},
        {1, 3.5f, 1, -1, 2},
        {2, 0.0f, -1, 1, 5},
        {2, 2.5f, -1, 1, 5},
        {4, 0.0f, -1, -1, 3},
        {5, 0.0f, -1, 3, 3},
        {7, 0.0f, -1, -1, 7},
    };
    map.setOn(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m << "/" << c.b);
        EXPECT_EQ(map.findTempoInterp(c.m, c.b, true), c.interp);
        EXPECT_EQ(map.findTempoInMeasure(c.m, true), c.inMeasure);
        EXPECT_EQ(map.findTempoNoteInMeasure(c.m, true), c.note);
        EXPECT_EQ(map.findTempoInterp(c.m, c.b, false), -1);
        EXPECT_EQ(map.findTempoInMeasure(c.m, false), -1);
    }
    EXPECT_EQ(map.findTempoNoteInMeasure(0, false), 2);
    EXPECT_EQ(map.findTempoNoteInMeasure(4, false), 3);
}

TEST(TempoMapWalkTest, DrawerEditsMoveKindsWithTheirEntries)
{
    TempoMap map;
    map.setDrawerTempo(1, 96.7f);
    map.setEntryMeasure(1, 4);
    map.setMapPath(0, 2);
    map.setDrawerTempo(2, 70.0f);
    map.setEntryMeasure(2, 2);
    map.setTempoNoteType(2, 5);
    EXPECT_FLOAT_EQ(map.getTempoTempo(1), 96.0f) << "the drawer holds whole numbers";
    EXPECT_EQ(map.getMapType(0), 2);
    EXPECT_EQ(map.getMapType(1), 0);
    map.sortTempoMap();
    EXPECT_EQ(map.getTempoMeasure(1), 2);
    EXPECT_EQ(map.getTempoNoteType(1), 5);
    EXPECT_EQ(map.getMapType(1), 2) << "the kind leads into the entry it moved with";
    map.tempoSwap(1, 2);
    EXPECT_EQ(map.getMapType(0), 2);
    EXPECT_EQ(map.getTempoMeasure(1), 4);
    EXPECT_EQ(map.entry(-1), (TempoMap::Row {0, 0.0f, 0.0f, 0, 0}));
    EXPECT_EQ(map.entry(50), (TempoMap::Row {0, 1.0f, 0.0f, 3, 0}));
    map.clearTempoMap();
    EXPECT_EQ(map.rows().size(), 1u);
    EXPECT_EQ(map.getTempoNoteType(0), 3);
    EXPECT_EQ(map.getMapType(0), 0);
}

TEST(PerformanceMapTest, RowsGiveTheOrder)
{
    const struct {
        std::vector<PerformanceMap::Row> rows;
        bool on;
        int32_t start;
        int32_t count;
        std::vector<int32_t> order;
    } cases[] = {
        {{{1, 4}, {1, 8}}, true, 0, 10, {0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, -1}},
        {{{1, 4}, {1, 8}}, true, 5, 10, {5, 6, 7, -1}},
        {{{1, -1}}, true, 0, 3, {0, 1, 2, -1}},
        {{{1, -1}}, true, 1, 3, {1, 2, -1}},
        {{{2, 9}}, true, 0, 4, {1, 2, 3, -1}},
        {{{5, 3}, {2, 2}}, true, 0, 8, {1, -1}},
        {{}, false, 2, 4, {2, 3, -1}},
        {{}, false, 4, 4, {-1}},
        {{}, false, 9, 4, {-1}},
    };
    for (const auto& c : cases) {
        PerformanceMap map;
        for (std::size_t r = 0; r < PerformanceMap::rowCount; ++r)
            map.setRow(r, r < c.rows.size() ? c.rows[r] : PerformanceMap::Row {});
        map.setOn(c.on);
        auto order = map.readPerformanceDataFromWith(c.start, c.count);
        // Every reader stops at the first -1.
        order.erase(std::find(order.begin(), order.end(), -1) + 1, order.end());
        EXPECT_EQ(order, c.order) << "start " << c.start;
    }
}

TEST(PerformanceMapTest, TheOrderStopsAtItsLimit)
{
    PerformanceMap map;
    for (std::size_t r = 0; r < PerformanceMap::rowCount; ++r)
        map.setRow(r, {1, -1});
    map.setOn(true);
    const auto order = map.readPerformanceDataFromWith(0, 500);
    ASSERT_EQ(order.size(), PerformanceMap::orderLimit + 1);
    EXPECT_EQ(order.back(), -1);
    EXPECT_EQ(order[PerformanceMap::orderLimit - 1], static_cast<int32_t>((PerformanceMap::orderLimit - 1) % 500));
    // Off, a score longer than the limit is cut the same way.
    map.setOn(false);
    EXPECT_EQ(map.readPerformanceDataFromWith(0, 10000).size(), PerformanceMap::orderLimit + 1);
}

TEST(PerformanceMapTest, CellsReadFirstAndLast)
{
    const struct {
        const char* text;
        int32_t value;
    } cells[] = {{"first", 1}, {"last", -1}, {" 12", 12}, {"7b", 7}, {"", 0}, {"x", 0}};
    for (const auto& cell : cells)
        EXPECT_EQ(PerformanceMap::cellValue(cell.text), cell.value) << cell.text;
    PerformanceMap map;
    EXPECT_EQ(map.cellAt(0), "1");
    EXPECT_EQ(map.cellAt(1), "last");
    map.setCellAt(5, "9");
    EXPECT_EQ(map.rows()[2].to, 9);
    EXPECT_EQ(map.control()[5], 9);
    map.setCellAt(47, "last");
    map.extendPerformanceData();
    EXPECT_EQ(map.rows()[23].to, 0);
}

}  // namespace
}  // namespace tessarel
