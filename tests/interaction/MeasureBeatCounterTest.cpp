// The measure and beat readout without a window: the measure and beat of a
// performance position through the performance map and through the written
// measures, and what the readout's cells show.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interaction/panels/MeasureBeatCounter.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {
namespace measure_beat_counter_test {

using Map = MeasureBeatCounter::PerformanceMap;
using Kind = CounterGlyph::Kind;

std::shared_ptr<const Map> mapOf(std::initializer_list<int32_t> entries)
{
    return std::make_shared<const Map>(entries);
}

// The measure and beat cells as they read: "__5:_1.0" ('_' a blank cell).
std::string shown(const MeasureBeatCounter& counter)
{
    std::string text;
    const MeasureBeatCounter::Cells cells = counter.cells();
    for (int cell : {MeasureBeatCounter::MeasureHundreds, MeasureBeatCounter::MeasureTens,
             MeasureBeatCounter::MeasureUnits})
        text += cells[static_cast<std::size_t>(cell)].kind == Kind::Blank ? '_' : cells[static_cast<std::size_t>(cell)].character();
    text += ':';
    for (int cell : {MeasureBeatCounter::BeatTens, MeasureBeatCounter::BeatUnits, MeasureBeatCounter::DecimalPoint,
             MeasureBeatCounter::BeatTenths})
        text += cells[static_cast<std::size_t>(cell)].kind == Kind::Blank ? '_' : cells[static_cast<std::size_t>(cell)].character();
    return text;
}

TEST(MeasureBeatCounter, APositionGoesThroughTheMapInThePlayedOrder)
{
    // Eight measures of 4/4.
    test::DocumentScore doc({1, 2, 1, 4, 4, 4});
    struct Case {
        std::initializer_list<int32_t> map;
        double position;
        int32_t measure;
        float beat;
    };
    const Case cases[] = {
        // A performance that starts in measure 5.
        {{4, 5, 6, -1}, 1.0, 5, 1.0f},
        {{4, 5, 6, -1}, 1.0 + 4.5, 6, 1.5f},
        // The second time through a repeated two-measure section.
        {{0, 1, 0, 1, -1}, 1.0 + 9.0, 1, 2.0f},
        {{0, 1, 0, 1, -1}, 1.0 + 12.0, 2, 1.0f},
        // Past the map's end the last measure stays, the beat grows.
        {{0, 1, -1}, 1.0 + 10.0, 2, 7.0f},
        // Before the map applies: measure 0 and the raw position.
        {{0, 1, -1}, 0.5, 0, 0.5f},
        {{-1}, 3.0, 0, 3.0f},
        // An entry beyond the score's measures ends the map there.
        {{0, 99, 1, -1}, 1.0 + 6.0, 1, 7.0f},
        {{99, -1}, 2.0, 0, 2.0f},
        {{0, -7, -1}, 1.0 + 5.0, 1, 6.0f},
        // A map without its end mark ends with its last entry.
        {{2, 3}, 1.0 + 9.0, 4, 6.0f},
    };
    for (const Case& c : cases) {
        MeasureBeatCounter counter;
        counter.setPerfMap(mapOf(c.map));
        EXPECT_TRUE(counter.calcMeasureBeatFromInScore(doc.score, c.position));
        EXPECT_EQ(counter.measure(), c.measure) << c.position;
        EXPECT_FLOAT_EQ(counter.beat(), c.beat) << c.position;
    }
}

TEST(MeasureBeatCounter, BeatsCountInTheMeasuresMeter)
{
    // 6/8: three quarters a measure, beats of an eighth.
    test::DocumentScore doc({1, 1, 1, 4, 6, 8});
    MeasureBeatCounter counter;
    counter.setPerfMap(mapOf({0, 1, 2, -1}));
    counter.calcMeasureBeatFromInScore(doc.score, 1.0 + 3.0 + 0.75);
    EXPECT_EQ(counter.measure(), 2);
    EXPECT_FLOAT_EQ(counter.beat(), 2.5f);
    EXPECT_EQ(shown(counter), "__2:_2.5");
}

TEST(MeasureBeatCounter, WithoutAMapNothingChanges)
{
    test::DocumentScore doc;
    MeasureBeatCounter counter;
    counter.setMeasureBeat(7, 3.0f);
    EXPECT_FALSE(counter.calcMeasureBeatFromInScore(doc.score, 5.0));
    EXPECT_EQ(counter.measure(), 7);
    EXPECT_FLOAT_EQ(counter.beat(), 3.0f);
}

TEST(MeasureBeatCounter, TheMapIsSharedSoItOutlivesThePerformanceThatMadeIt)
{
    test::DocumentScore doc({1, 2, 1, 4, 4, 4});
    MeasureBeatCounter counter;
    auto map = std::make_shared<Map>(Map {3, 4, -1});
    std::weak_ptr<Map> watch = map;
    counter.setPerfMap(map);
    // The performance (and the score's own hold on the map) is gone.
    map.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(counter.calcMeasureBeatFromInScore(doc.score, 1.0 + 5.0));
    EXPECT_EQ(counter.measure(), 5);
    counter.setPerfMap(nullptr);
    EXPECT_TRUE(watch.expired());
}

TEST(MeasureBeatCounter, WrittenOrderCountsQuartersThroughTheMeasures)
{
    test::DocumentScore doc({1, 1, 1, 4, 6, 8});
    struct Case {
        double position;
        int32_t measure;
        float beat;
    };
    // Four measures of three quarters: the beat in quarters, not eighths.
    const Case cases[] = {{0.0, 1, 1.0f}, {2.5, 1, 3.5f}, {3.0, 2, 1.0f}, {4.0, 2, 2.0f}, {11.5, 4, 3.5f}};
    for (const Case& c : cases) {
        MeasureBeatCounter counter;
        EXPECT_TRUE(counter.setFloatBeatInScore(doc.score, c.position));
        EXPECT_EQ(counter.measure(), c.measure) << c.position;
        EXPECT_FLOAT_EQ(counter.beat(), c.beat) << c.position;
    }
    // Past the last measure nothing changes.
    MeasureBeatCounter counter;
    counter.setMeasureBeat(2, 2.0f);
    EXPECT_FALSE(counter.setFloatBeatInScore(doc.score, 12.0));
    EXPECT_EQ(counter.measure(), 2);
    EXPECT_FLOAT_EQ(counter.beat(), 2.0f);
}

TEST(MeasureBeatCounter, MeasureAndBeatFromOneNumber)
{
    struct Case {
        float value;
        int32_t measure;
        float beat;
    };
    const Case cases[] = {{30002.5f, 4, 3.5f}, {0.0f, 1, 1.0f}, {9999.0f, 1, 10000.0f}, {10000.0f, 2, 1.0f}};
    for (const Case& c : cases) {
        MeasureBeatCounter counter;
        counter.setMeasureAndBeat(c.value);
        EXPECT_EQ(counter.measure(), c.measure) << c.value;
        EXPECT_FLOAT_EQ(counter.beat(), c.beat) << c.value;
    }
}

TEST(MeasureBeatCounter, EveryCellShowsADigitABlankOrItsSign)
{
    struct Case {
        int32_t measure;
        float beat;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0.5f, "__0:_0.5"},
        {5, 1.0f, "__5:_1.0"},
        {42, 12.5f, "_42:12.5"},
        {100, 3.0f, "100:_3.0"},
        // Measure 1234: the hundreds cell is blank, then 3 and 4.
        {1234, 1.0f, "_34:_1.0"},
        // Cut, not rounded; and a float just under its decimal still shows it.
        {3, 3.99f, "__3:_3.9"},
        {3, 2.3f, "__3:_2.3"},
        {3, 1.05f, "__3:_1.0"},
        // From beat 100 on the tens cell is blank.
        {1, 123.4f, "__1:_3.4"},
        {-1, -1.0f, "___:__.0"},
        {-5, -3.5f, "___:__.0"},
    };
    for (const Case& c : cases) {
        MeasureBeatCounter counter;
        counter.setMeasureBeat(c.measure, c.beat);
        EXPECT_EQ(shown(counter), c.shown) << c.measure << " " << c.beat;
    }
    MeasureBeatCounter counter;
    const MeasureBeatCounter::Cells cells = counter.cells();
    EXPECT_EQ(cells[MeasureBeatCounter::MeasureSign].kind, Kind::MeasureSign);
    EXPECT_EQ(cells[MeasureBeatCounter::BlankCell].kind, Kind::Blank);
    EXPECT_EQ(cells[MeasureBeatCounter::NoteSign].kind, Kind::NoteSign);
    counter.setMeasureBeat(12, 3.5f);
    EXPECT_EQ(counter.text(), "12 : 3.5");
}

}  // namespace measure_beat_counter_test
}  // namespace
}  // namespace tessarel
