// The score's tempo rows as tempo texts and the tempo panel write them, held
// to the rows the score file keeps.
#include "playback/TempoMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SystemLog.h"

namespace tessarel {
namespace {

TEST(TempoMapTest, TheFirstMeasureReplacesTheInitialTempoAtAnyBeat)
{
    const struct {
        int32_t kind;
        float tempo;
        float beat;
        TempoMap::Row row;
    } rows[] = {
        {11, 120.0f, 0.0f, {1, 1.0f, 60.0f, 7}},
        {10, 120.0f, 2.5f, {1, 1.0f, 60.0f, 6}},
        {0, 50.0f, 1.0f, {1, 1.0f, 100.0f, 2}},
        {1, 50.0f, 3.0f, {1, 1.0f, 100.0f, 3}},
        {5, 72.0f, 0.0f, {1, 1.0f, 72.0f, 3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        TempoMap map;
        EXPECT_TRUE(map.insertNewTempo(row.kind, 0, row.tempo, row.beat));
        ASSERT_EQ(map.rows().size(), 1u);
        EXPECT_EQ(map.initial(), row.row);
        EXPECT_TRUE(map.isOn());
    }
}

TEST(TempoMapTest, MovingTheInitialTempoAddsARowWithItsTempoAndKind)
{
    TempoMap map;
    map.insertNewTempo(11, 0, 120.0f, 0.0f);
    EXPECT_TRUE(map.adjustTempoMapFromTo(0, 0.0f, 2.0f, 4, 0.0f, 0));
    ASSERT_EQ(map.rows().size(), 2u);
    EXPECT_EQ(map.rows()[1], (TempoMap::Row {5, 3.0f, 60.0f, 7}));
    EXPECT_EQ(map.findRowWith(4, 2.0f), 1);
}

TEST(TempoMapTest, AChangePastTheFilesRowsIsRefusedAndSaid)
{
    TempoMap map;
    for (int32_t measure = 1; map.findFirstEmptyRow() >= 0; ++measure)
        ASSERT_TRUE(map.insertNewTempo(3, measure, 80.0f, 0.0f));
    ASSERT_EQ(map.rows().size(), TempoMap::fileRows);
    const std::vector<TempoMap::Row> full = map.rows();

    std::vector<std::string> logged;
    const auto previous = setSystemLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
    EXPECT_FALSE(map.insertNewTempo(3, 500, 90.0f, 0.0f));
    EXPECT_FALSE(map.adjustTempoMapFromTo(0, 0.0f, 0.0f, 501, 0.0f, 0));
    // A text whose row is missing makes one: refused the same way.
    EXPECT_FALSE(map.adjustTempoMapFromTo(700, 0.0f, 0.0f, 502, 90.0f, 3));
    setSystemLogSink(previous);
    EXPECT_EQ(map.rows(), full) << "the last row is never overwritten";
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged.front().find("120"), std::string::npos);

    // The first measure and moving a row that exists still work when full.
    EXPECT_TRUE(map.insertNewTempo(3, 0, 66.0f, 0.0f));
    EXPECT_FLOAT_EQ(map.initial().tempo, 66.0f);
    EXPECT_TRUE(map.adjustTempoMapFromTo(1, 0.0f, 1.0f, 1, 0.0f, 0));
    EXPECT_EQ(map.findRowWith(1, 1.0f), 1);
}

TEST(TempoMapTest, ThePanelReadsAndEditsRowsInUseOnly)
{
    TempoMap map;
    map.insertNewTempo(3, 4, 90.0f, 1.0f);
    EXPECT_EQ(map.findFirstEmptyRow(), 2);
    EXPECT_EQ(map.getTempoMeasure(1), 5);
    EXPECT_FLOAT_EQ(map.getTempoBeat(1), 2.0f);
    EXPECT_EQ(map.getTempoMeasure(7), 0);
    EXPECT_FLOAT_EQ(map.getTempoBeat(-1), 1.0f);
    map.setTempoMeasure(1, 8);
    map.setTempoBeat(1, 3.5f);
    EXPECT_EQ(map.findRowWith(7, 2.5f), 1);
    map.setTempoMeasure(0, 9);
    map.setTempoBeat(1, 0.0f);
    map.setTempoMeasure(5, 3);
    EXPECT_EQ(map.getTempoMeasure(0), 1) << "the initial tempo stays at the start";
    EXPECT_FLOAT_EQ(map.getTempoBeat(1), 3.5f) << "beats count from 1";
    EXPECT_EQ(map.rows().size(), 2u);

    map.insertNewTempo(11, 0, 120.0f, 0.0f);
    map.initTempoData();
    EXPECT_EQ(map.rows().size(), 1u);
    EXPECT_EQ(map.initial(), (TempoMap::Row {1, 1.0f, 120.0f, 7}));
    map.initTempoNoteMap();
    EXPECT_EQ(map.initial().noteKind, 3);
}

TEST(TempoMapTest, TheSwitchDecidesWhetherPlaybackFollowsTheRowsAndATempoTextTurnsItOn)
{
    TempoMap map;
    // Kind 5 counts quarters.
    map.insertNewTempo(5, 2, 60.0f, 0.0f);
    ASSERT_TRUE(map.shouldUseTempoMap());
    const std::vector<MeasureBeats> measures(6);
    const TempoFrame frame {measures, 72.0f};
    const auto tempoInMeasure4 = [&] { return map.getTempoAt(3, 0.0f, map.shouldUseTempoMap(), frame); };
    EXPECT_FLOAT_EQ(tempoInMeasure4(), 60.0f);

    map.setShouldUseTempoMap(false);
    EXPECT_FALSE(map.shouldUseTempoMap());
    EXPECT_FLOAT_EQ(tempoInMeasure4(), 72.0f) << "off, the panel's tempo governs";
    EXPECT_EQ(map.rows().size(), 2u) << "the rows stay";

    // A tempo text entered anywhere switches the map on again.
    map.insertNewTempo(5, 0, 100.0f, 0.0f);
    EXPECT_TRUE(map.shouldUseTempoMap());
    EXPECT_FLOAT_EQ(tempoInMeasure4(), 60.0f);
    map.setShouldUseTempoMap(false);
    map.insertNewTempo(5, 4, 90.0f, 1.0f);
    EXPECT_TRUE(map.shouldUseTempoMap());
}

}  // namespace
}  // namespace tessarel
