// The small panels' mappings: transport tempo, track outputs, the tuplet
// calculator, colour dots, the metronome light and the page preview.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "editing/entry/Chooser.h"
#include "interaction/panels/ColourDot.h"
#include "interaction/panels/PagePreviewLayout.h"
#include "interaction/panels/TrackSoundMessages.h"
#include "interaction/panels/TransportControls.h"
#include "interaction/panels/TupletCalculator.h"
#include "interaction/window/ScoreWindowControls.h"

namespace tessarel {
namespace {

TEST(TransportControls, SliderPositionsGiveTheScalesTempi)
{
    // The rows stand on both sides of the places where the step grows: 28 to 29 adds 3, 48 to 49
    // adds 5 and 68 to 69 adds 10. Positions 0 and 88 are the two ends, 4 and 420.
    const std::vector<std::pair<int32_t, float>> rows {
        {28, 60.0f}, {29, 63.0f}, {48, 120.0f}, {49, 125.0f}, {68, 220.0f}, {69, 230.0f}, {88, 420.0f}, {0, 4.0f}};
    for (const auto& [position, tempo] : rows) {
        std::vector<float> sent;
        TransportControls transport([&sent](float value) { sent.push_back(value); });
        transport.transportChangeTempoFromSlider(position);
        EXPECT_FLOAT_EQ(transport.metronomeOutlet(), tempo) << position;
        // Comparing the whole list shows that the tempo is sent once and not repeated when the
        // text field is updated.
        EXPECT_EQ(sent, std::vector<float> {tempo}) << position;
    }
}

TEST(TransportControls, ATypedTempoPutsTheSliderOnTheLowerStep)
{
    // Position 28 is 60 and 29 is 63, so 61 and 62 both stay on 28. 3 lies below the lowest tempo
    // and goes to position 0.
    const std::vector<std::pair<float, int32_t>> rows {{62.0f, 28}, {61.0f, 28}, {125.0f, 49}, {230.0f, 69}, {3.0f, 0}};
    for (const auto& [tempo, position] : rows) {
        TransportControls transport;
        transport.transportChangeTempoFromField(tempo);
        EXPECT_EQ(transport.metronomeSlider(), position) << tempo;
    }
}

TEST(TransportControls, SteppingTheTempoStaysBetweenFourAnd420)
{
    struct Row {
        float start, change, result;
    };
    // 418 + 5 is held at 420 and 6 - 5 at 4. The third row shows that the fraction of the start is
    // dropped before adding: 4.7 counts as 4, and 4.5 becomes 4, where 4.7 + 0.5 would have ended
    // on 5.
    for (const Row row : {Row {418.0f, 5.0f, 420.0f}, Row {6.0f, -5.0f, 4.0f}, Row {4.7f, 0.5f, 4.0f},
             Row {100.0f, 5.0f, 105.0f}, Row {7.0f, -2.0f, 5.0f}}) {
        std::vector<float> sent;
        TransportControls transport([&sent](float value) { sent.push_back(value); });
        // passTempo sets the start without sending it, so the list below holds the result of
        // adjustTempo alone.
        transport.passTempo(row.start);
        transport.adjustTempo(row.change);
        EXPECT_FLOAT_EQ(transport.metronomeOutlet(), row.result) << row.start << " + " << row.change;
        EXPECT_EQ(sent, std::vector<float> {row.result});
    }
}

// A tempo from elsewhere is shown and not sent back.
TEST(TransportControls, APassedTempoIsShownAndNotSent)
{
    std::vector<float> sent;
    TransportControls transport([&sent](float value) { sent.push_back(value); });
    transport.passTempo(100.0f);
    EXPECT_FLOAT_EQ(transport.metronomeOutlet(), 100.0f);
    // 100 falls between two steps: counting in threes from 60 at position 28, position 41 is 60 +
    // 13 * 3 = 99, and the next would be 102.
    EXPECT_EQ(transport.metronomeSlider(), 41);
    EXPECT_FLOAT_EQ(transport.metronomeCentreTempo(), 100.0f);
    EXPECT_TRUE(sent.empty());
    // Two lower limits apply to the same value: the tempo is raised to 4, the centre tempo to 10.
    transport.passTempo(2.0f);
    EXPECT_FLOAT_EQ(transport.metronomeTempo(), 4.0f);
    EXPECT_FLOAT_EQ(transport.metronomeCentreTempo(), 10.0f);
    // This sends the centre tempo. As 10 is the sole entry in the list, neither passTempo call has
    // sent anything.
    transport.remoteCentreTempo();
    EXPECT_EQ(sent, std::vector<float> {10.0f});
}

TEST(TrackSoundMessages, ItemsSendOneBitCodes)
{
    // Item 0 sends 1, and a later item sends 1 shifted left by item + 1: item 1 gives 4, item 15
    // gives 1 << 16 = 65536. Code 2 is left out.
    const std::vector<std::pair<int32_t, int64_t>> rows {{0, 1}, {1, 4}, {2, 8}, {15, 65536}};
    for (const auto& [item, code] : rows) {
        std::vector<std::pair<int32_t, int64_t>> sent;
        TrackSoundMessages tracks([&sent](int32_t track, int64_t value) { sent.emplace_back(track, value); });
        tracks.newSoundMessage(7, item);
        EXPECT_EQ(sent, (std::vector<std::pair<int32_t, int64_t>> {{7, code}})) << item;
    }
}

TEST(TrackSoundMessages, TracksFrom80OnAnswerForTrackZeroAndNegativeOnesAreIgnored)
{
    TrackSoundMessages tracks;
    // The value comes first and the track second, the reverse of newSoundMessage and enableMenuAt,
    // which take the track first.
    tracks.setSoundMessageOnTrack(5, 0);
    EXPECT_EQ(tracks.soundMessageOnTrack(80), 5);
    EXPECT_EQ(tracks.currentSettingAt(80), 0);
    // Writing is redirected as reading is: a value set on track 95 arrives on track 0.
    tracks.setSoundMessageOnTrack(3, 95);
    EXPECT_EQ(tracks.soundMessageOnTrack(0), 3);
    tracks.setSoundMessageOnTrack(4, -1);
    tracks.enableMenuAt(-1, false);
    EXPECT_EQ(tracks.soundMessageOnTrack(0), 3) << "a negative track changes no track";
    EXPECT_EQ(tracks.soundMessageOnTrack(-1), 0);
    EXPECT_TRUE(tracks.isMenuEnabled(0));
    tracks.enableMenuAt(81, false);
    EXPECT_FALSE(tracks.isMenuEnabled(0));
    // Value 1 never arises: it selects the first item, as 0 does.
    tracks.setSoundMessageOnTrack(1, 9);
    EXPECT_EQ(tracks.selectedItem(9), 0);
    // From 2 on, the item is one below the value, so value 2 selects item 1.
    tracks.setSoundMessageOnTrack(2, 9);
    EXPECT_EQ(tracks.selectedItem(9), 1);
}

TEST(TupletCalculator, NestedTupletsBecomeOneTuplet)
{
    struct Row {
        const char* name;
        TupletCalculator::Tuplet nested;
        TupletCalculator::Tuplet total;
        bool transferable;
    };
    // Counts multiply: 5:4 inside 3:2 is 5 * 3 in the time of 4 * 2, or 15:8. When the second
    // number is raised, the note value shrinks to match: 3:1 gives 9:2 of 512, shown as 9:4 of
    // 256, and 5:1 gives 15:2 of 512, shown as 15:16 of 64. The product stays 1024 in both. For
    // 9:1, 1024 / 128 is the 8 that is no note value.
    const std::vector<Row> rows {
        {"5:4 inside 3:2", {5, 4, 512}, {15, 8, 512}, true},
        {"3:1 inside 3:2", {3, 1, 512}, {9, 4, 256}, true},
        {"5:1 inside 3:2", {5, 1, 512}, {15, 16, 64}, true},
        // 8 is no note value: the view keeps its value and the hand-over waits.
        {"9:1 inside 3:2", {9, 1, 512}, {27, 128, 512}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TupletCalculator calculator;
        calculator.setBase({3, 2, 512});
        calculator.setNested(row.nested);
        EXPECT_EQ(calculator.total(), row.total);
        EXPECT_EQ(calculator.canTransferNested(), row.transferable);
        // The optional is empty exactly when canTransferNested says no, so callers must check one
        // of them before they dereference it.
        EXPECT_EQ(calculator.nestedHandOver().has_value(), row.transferable);
    }
}

TEST(TupletCalculator, FieldsAndStepButtonsGoByTag)
{
    TupletCalculator calculator;
    calculator.receiveNumber(TupletCalculator::nestedCountTag, 5);
    calculator.receiveNumber(TupletCalculator::nestedInTimeOfTag, 4);
    // Tag 9 belongs to no field, so the 100 must be ignored. The total that follows also relies on
    // a new calculator starting with 3:2 of 512 as its base.
    calculator.receiveNumber(9, 100);
    EXPECT_EQ(calculator.total(), (TupletCalculator::Tuplet {15, 8, 512}));
    // From 512 it takes four steps to reach 8192; the other two must change nothing.
    for (int step = 0; step < 6; ++step)
        calculator.receiveDuration(TupletCalculator::baseLongerTag);
    EXPECT_EQ(calculator.base().duration, 8192) << "the longest value stays";
    calculator.receiveDuration(TupletCalculator::baseShorterTag);
    EXPECT_EQ(calculator.base().duration, 4096);
    // The total takes its note value from the base, so a step on the base shows up there at once.
    EXPECT_EQ(calculator.total().duration, 4096);
}

TEST(TupletCalculator, HandingOverFillsTheWindowsFreeTuplet)
{
    TupletCalculator calculator;
    calculator.setNested({5, 4, 512});
    ScoreWindowControls window;
    Chooser chooser;
    // The dereference is valid because 5:4 inside the starting 3:2 can be transferred. The window
    // receives the total, 15:8, and not the nested tuplet that was typed in.
    TupletCalculator::handOver(*calculator.nestedHandOver(), window, chooser);
    EXPECT_TRUE(window.tupletOn(ScoreWindowControls::TupletKind::free));
    EXPECT_EQ(window.getTuplet(), 15);
    EXPECT_EQ(window.inTimeOf(), 8);
}

TEST(ColourDot, TagsRunThroughThreeRampsTwiceThenGrey)
{
    struct Row {
        int64_t tag;
        float red, green, blue;
    };
    // Each ramp is ten tags long: blue to red, red to white, white to blue. Tag 25 is halfway
    // along the third, (0.5, 0.5, 1). Tag 30 starts over, so 30, 40 and 50 repeat 0, 10 and 20. A
    // negative tag extends the first ramp without limiting: -3 gives red -0.3 and blue 1.3.
    for (const Row row : {Row {0, 0, 0, 1}, Row {-3, -0.3f, 0, 1.3f}, Row {5, 0.5f, 0, 0.5f}, Row {10, 1, 0, 0},
             Row {15, 1, 0.5f, 0.5f}, Row {20, 1, 1, 1}, Row {25, 0.5f, 0.5f, 1}, Row {30, 0, 0, 1}, Row {40, 1, 0, 0},
             Row {50, 1, 1, 1}}) {
        const Colour colour = ColourDot::colourForTag(row.tag);
        EXPECT_TRUE(colour.isRGBSpace()) << row.tag;
        EXPECT_FLOAT_EQ(colour.red(), row.red) << row.tag;
        EXPECT_FLOAT_EQ(colour.green(), row.green) << row.tag;
        EXPECT_FLOAT_EQ(colour.blue(), row.blue) << row.tag;
    }
    // The second run ends before 60, the first grey tag; grey is told apart by its colour space.
    for (const int64_t grey : {60, 61, 1000}) {
        const Colour colour = ColourDot::colourForTag(grey);
        EXPECT_TRUE(colour.isWhiteSpace()) << grey;
    }
}

TEST(ColourDot, TheDotIsCentredInTheCell)
{
    // The dot is 8 by 8, which leaves (20 - 8) / 2 = 6 at the side and (10 - 8) / 2 = 1 above and
    // below.
    const Rect dot = ColourDot::dotRect({0, 0, 20, 10});
    EXPECT_DOUBLE_EQ(dot.x, 6.0);
    EXPECT_DOUBLE_EQ(dot.y, 1.0);
    EXPECT_DOUBLE_EQ(dot.width, 8.0);
    EXPECT_DOUBLE_EQ(dot.height, 8.0);
}

TEST(MetronomeLight, StrengthChoosesTheImageAndOtherValuesAreIgnored)
{
    MetronomeLight light;
    light.setStrength(2);
    EXPECT_STREQ(light.alternateImage(), "circle_blue.tiff");
    // 3 and -1 lie just outside the range 0 to 2, and the blue image of strength 2 has to stay.
    light.setStrength(3);
    light.setStrength(-1);
    EXPECT_STREQ(light.alternateImage(), "circle_blue.tiff");
    light.setStrength(1);
    EXPECT_STREQ(light.alternateImage(), "circle_orange.tiff");
    light.setStrength(0);
    EXPECT_STREQ(light.alternateImage(), "circle_red.tiff");
}

TEST(PagePreviewLayout, PagesStandSideBySide)
{
    // A page starts where the widths before it end: 0, 612, 1224. The preview is 3 * 612 = 1836
    // wide but just one page high, and without pages there are no origins.
    const PagePreviewLayout layout = PagePreviewLayout::displayPreview({{612, 792}, {612, 792}, {612, 792}});
    EXPECT_DOUBLE_EQ(layout.previewSize.width, 1836.0);
    EXPECT_DOUBLE_EQ(layout.previewSize.height, 792.0);
    ASSERT_EQ(layout.pageOrigins.size(), 3u);
    EXPECT_DOUBLE_EQ(layout.pageOrigins[1].x, 612.0);
    EXPECT_DOUBLE_EQ(layout.pageOrigins[2].x, 1224.0);
    EXPECT_TRUE(PagePreviewLayout::displayPreview({}).pageOrigins.empty());
}

}  // namespace
}  // namespace tessarel
