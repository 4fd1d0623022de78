// The time readout without a window: minutes in total and seconds, and what
// its cells show.
#include <gtest/gtest.h>

#include <string>

#include "interaction/panels/TimeCounter.h"

namespace tessarel {
namespace {
namespace time_counter_test {

// "1:15'05.2\"" with '_' for a blank cell.
std::string shown(const TimeCounter& counter)
{
    std::string text;
    for (const CounterGlyph& glyph : counter.cells())
        text += glyph.kind == CounterGlyph::Kind::Blank ? '_' : glyph.character();
    return text;
}

TEST(TimeCounter, CellsShowHoursMinutesSecondsAndTenths)
{
    struct Case {
        int32_t hours;
        int32_t minutes;
        float seconds;
        const char* shown;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0.0f, "0:00'00.0\"", "0:00.0"},
        {1, 15, 5.25f, "1:15'05.2\"", "1:15:05.2"},
        {0, 75, 5.25f, "1:15'05.2\"", "1:15:05.2"},
        {0, 2, 59.99f, "0:02'59.9\"", "2:59.9"},
        {0, 0, 7.3f, "0:00'07.3\"", "0:07.3"},
        {9, 59, 0.0f, "9:59'00.0\"", "9:59:00.0"},
        // From ten hours on the hours cell is blank.
        {10, 0, 0.0f, "_:00'00.0\"", "10:00:00.0"},
        {0, 0, -1.5f, "0:00'__._\"", "0:00.0"},
    };
    for (const Case& c : cases) {
        TimeCounter counter;
        counter.setTime(c.hours, c.minutes, c.seconds);
        EXPECT_EQ(counter.minutes(), c.hours * 60 + c.minutes);
        EXPECT_EQ(shown(counter), c.shown) << c.hours << ":" << c.minutes << ":" << c.seconds;
        EXPECT_EQ(counter.text(), c.text) << c.hours << ":" << c.minutes << ":" << c.seconds;
    }
}

TEST(TimeCounter, SecondsAndMinutesAlone)
{
    TimeCounter counter;
    counter.setMinutes(61);
    counter.setSeconds(9.5f);
    EXPECT_EQ(shown(counter), "1:01'09.5\"");
    // A huge hour count neither overflows nor shows a digit.
    counter.setTime(2000000000, 59, 0.0f);
    EXPECT_GT(counter.minutes(), 0);
    EXPECT_EQ(counter.cells()[TimeCounter::Hours].kind, CounterGlyph::Kind::Blank);
}

}  // namespace time_counter_test
}  // namespace
}  // namespace tessarel
