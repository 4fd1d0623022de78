// Lumora texts: fonts by number and face, lines broken into a growing string,
// frames grown downward, and copies that are plain measure texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/lumora/LMLumoraText.h"

namespace tessarel {
namespace {

// Every character 5 points wide: "one " and "two " are 20 points each.
float fivePointsEach(std::string_view text, const LabelFont&)
{
    // Ignoring the font keeps the break positions independent of real font metrics. Spaces count
    // like letters, so a piece's trailing space adds 5 points.
    return 5.0f * static_cast<float>(text.size());
}

TEST(LMLumoraText, FontNumbersAndFacesNameTheirFonts)
{
    struct Case {
        int32_t font;
        int32_t face;
        const char* name;
    };
    // The faces add up: 256 is bold, 512 slanted, and 768 both. Font 242 gives one name even with
    // a face set. A face without an entry falls back to LucidaGrande even for a known font, as 21
    // with face 1 shows, and so does an unknown number.
    const Case cases[] = {
        {20, 0, "Times-Roman"},
        {20, 512, "Times-Italic"},
        {21, 768, "Helvetica-BoldOblique"},
        {21, 512, "Helvetica-Oblique"},
        {22, 256, "Courier-Bold"},
        {9728, 768, "MetTimes-BoldItalic"},
        {242, 512, "Veyrand"},
        {21, 1, "LucidaGrande"},
        {7, 0, "LucidaGrande"},
    };
    for (const Case& c : cases) {
        const LabelFont font = LMLumoraText::setFontUsing(c.font, c.face, 14.0f);
        EXPECT_EQ(font.name, c.name) << c.font << " " << c.face;
        EXPECT_FLOAT_EQ(font.size, 14.0f);
    }
}

TEST(LMLumoraText, ALineBreaksAfterTheLastPieceThatFits)
{
    std::string text = "one two three";
    // "one " takes 20 of the 30 points and "two " would make it 40, so the break goes in after the
    // first space. The result counts lines, one more than the breaks inserted.
    const int32_t lines = LMLumoraText::insertCRInText(text, {"Helvetica", 12.0f}, 30.0f, fivePointsEach);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(text, "one \ntwo three");
}

TEST(LMLumoraText, APieceWiderThanTheFrameKeepsALineOfItsOwn)
{
    std::string text = "a extraordinarily b c";
    const int32_t lines = LMLumoraText::insertCRInText(text, {"Helvetica", 12.0f}, 30.0f, fivePointsEach);
    // With its space the long word measures 16 * 5 = 80 points. It is neither split nor dropped,
    // but gets a break before and after it.
    EXPECT_EQ(text, "a \nextraordinarily \nb c");
    EXPECT_EQ(lines, 3);
    // A piece too wide from the very start breaks after itself.
    std::string wide = "extraordinarily short";
    EXPECT_EQ(LMLumoraText::insertCRInText(wide, {"Helvetica", 12.0f}, 30.0f, fivePointsEach), 2);
    EXPECT_EQ(wide, "extraordinarily \nshort");
}

TEST(LMLumoraText, ByteTextsGrowDownwardByTheirBrokenLines)
{
    LMLumoraText text;
    text.initTextFrameForLMInViewWithJustString({100, 400, 30, 20}, 0, 1, "one two three", 21, 0, 12.0f,
        {"Helvetica", 12.0f}, Colour::black(), fivePointsEach);
    const float line = LMLumoraText::lineHeight({"Helvetica", 12.0f});
    const Rect frame = text.bounds();
    EXPECT_FLOAT_EQ(static_cast<float>(frame.x), 94.0f);
    // The rectangle's top is 400 + 20 = 420, and two lines are taken off it for the new lower
    // edge. The x of 94 is the given 100 less 6.
    EXPECT_NEAR(frame.y, 400 + 20 - line - line, 1e-3);
    EXPECT_NEAR(frame.height, 12 + line, 1e-3);
    EXPECT_EQ(text.string(), "one \ntwo three");
    EXPECT_EQ(text.text().alignment(), TextAlignment::Center);
}

TEST(LMLumoraText, ThreeLinesInANarrowFrameGrowItByTwoLineHeights)
{
    LMLumoraText text;
    text.newInitTextFrameForLMInViewWithJustString({100, 400, 30, 20}, 0, -1, "first\nsecond\nthird", 21, 768,
        12.0f, {"Helvetica", 12.0f}, Colour::black(), fivePointsEach);
    // The line height must come from the font that number 21 and face 768 name, not from the plain
    // Helvetica passed in.
    const float line = LMLumoraText::lineHeight({"Helvetica-BoldOblique", 12.0f});
    const Rect frame = text.bounds();
    EXPECT_NEAR(frame.y, 400 + 20 - 3 * line, 1e-3);
    EXPECT_NEAR(frame.height, 12 + 2 * line, 1e-3);
    // Its top lies a line height less the font size below the rectangle's.
    EXPECT_NEAR(frame.y + frame.height, 400 + 20 - line + 12, 1e-3);
    EXPECT_EQ(text.text().styleAtStart().family, "Helvetica-BoldOblique");
    EXPECT_EQ(text.text().alignment(), TextAlignment::Right);
    EXPECT_EQ(text.string(), "first\nsecond\nthird") << "no breaks go into a string";
}

TEST(LMLumoraText, AFittingTextKeepsItsFrameAndCopiesArePlainMeasureTexts)
{
    LMLumoraText text;
    text.newInitTextFrameForLMInViewWithJustString({100, 400, 300, 20}, 2, 0, "short", 20, 0, 12.0f,
        {"Helvetica", 12.0f}, Colour::black(), fivePointsEach);
    // "short" needs 25 of the 300 points, so nothing grows and the frame is just moved 6 to the
    // left.
    EXPECT_EQ(text.bounds(), (Rect {94, 400, 300, 20}));
    EXPECT_EQ(text.routineCode(), LMLumoraText::lumoraTextCode);
    EXPECT_EQ(text.inView(), 2);
    const auto copy = text.copyWithZone();
    ASSERT_TRUE(std::dynamic_pointer_cast<LMDimText>(copy));
    EXPECT_FALSE(std::dynamic_pointer_cast<LMLumoraText>(copy));
}

}  // namespace
}  // namespace tessarel
