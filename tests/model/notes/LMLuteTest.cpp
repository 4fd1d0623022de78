/*
 * Covers lute tablature letters: turning frets and keys into letter bytes, moving a letter between
 * courses, its geometry and drawing, and its archive forms. The tuning behind the expected numbers
 * has six courses, 67 62 57 53 48 43, and four diapasons, 41 39 38 36. A course is two steps high,
 * from steps 10 for the first down to 0 for the sixth, and the diapasons share steps -3. Tests
 * that need the tuning or a position take their letter from the fixture; the fret table and the
 * archive work without a staff.
 */
#include "model/notes/LMLute.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/RecordedCanvas.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

struct LuteOnStaff : NoteOnStaff {
    // The score, staff and point size are the fixture's own, so the letter must not be used after
    // the fixture is gone.
    std::shared_ptr<LMLute> letter()
    {
        auto made = LMLute::create();
        made->setQVScore(&score);
        made->setStaffAssoc(&staff);
        made->setPointSize(24.0f);
        return made;
    }
};

TEST(LMLute, LettersOfTheFretTable)
{
    auto lute = LMLute::create();
    EXPECT_EQ(lute->luteType(), LMLute::noPitchType);
    EXPECT_EQ(lute->luteChar(), 0);
    // Frets 0 to 11 run from a to l. Frets 12 to 15 are the four diapasons, which start again at a
    // and go on with their own bytes, and 20 to 27 are signs.
    const std::pair<int32_t, uint8_t> rows[] = {{0, 'a'}, {11, 'l'}, {12, 'a'}, {13, 'A'}, {14, 140}, {15, 129},
        {20, 188}, {27, 196}};
    for (const auto& [fret, byte] : rows) {
        SCOPED_TRACE(fret);
        lute->setCharacter(fret);
        EXPECT_EQ(lute->luteChar(), byte);
    }
    // Starting from fret 3, the letter d, makes an ignored fret visible: the gaps at 16 and 19 and
    // the values beyond both ends must leave d in place.
    lute->setCharacter(3);
    for (int32_t outside : {16, 19, 28, -1}) {
        lute->setCharacter(outside);
        EXPECT_EQ(lute->luteChar(), 'd') << outside << " keeps the letter";
    }
    lute->setQVDuration(1.0f);
    lute->setTypeAndPitchValues(LMLute::pitchedType, 60);
    // setChar puts the type back to unpitched but leaves the pitch at 60, so a pitch may only be
    // relied on together with the type.
    lute->setChar('x');
    EXPECT_EQ(lute->noteDuration(), 0.0f);
    EXPECT_EQ(lute->luteType(), LMLute::noPitchType);
    EXPECT_EQ(lute->lutePitch(), 60);
}

TEST(LMLute, TypeAndPitchFromCourseAndFret)
{
    LuteOnStaff on;
    auto lute = on.letter();
    struct Row {
        int32_t course;
        int32_t fret;
        int32_t type;
        int32_t pitch;
    };
    // Course 0, fret 3 is 67 + 3 = 70. On course 6 the fret picks a diapason: fret 1 is 39, and
    // fret 7, past the four, keeps the pitched type with pitch 0. Frets 20 and 25 make a sign on
    // course 2 as on course 9, so the sign is decided before the course is looked at.
    const Row rows[] = {{0, 3, 2, 70}, {5, 0, 2, 43}, {6, 1, 2, 39}, {6, 7, 2, 0}, {2, 20, 1, 0}, {9, 25, 1, 0},
        {7, 3, 0, 0}, {-1, 3, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.course * 100 + row.fret);
        lute->setTypeAndPitch(row.course, row.fret);
        EXPECT_EQ(lute->luteType(), row.type);
        EXPECT_EQ(lute->lutePitch(), row.pitch);
    }
}

TEST(LMLute, LetterFromKeyThroughTheTuning)
{
    LuteOnStaff on;
    struct Row {
        int32_t key;
        int32_t pitch;
        uint8_t letter;
        int32_t steps;
    };
    // Courses 67 62 57 53 48 43, diapasons 41 39 38 36.
    const Row rows[] = {{70, 70, 'd', 10}, {67, 67, 'a', 10}, {60, 60, 'd', 6}, {43, 43, 'a', 0},
        {42, 42, 'a', -3}, {41, 41, 'a', -3}, {40, 40, 'A', -3}, {38, 38, 140, -3}, {37, 37, 129, -3},
        {30, 36, 129, -3}, {90, 78, 'l', 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        auto lute = on.letter();
        lute->setFromKeyNum(row.key);
        EXPECT_EQ(lute->luteType(), LMLute::pitchedType);
        EXPECT_EQ(lute->lutePitch(), row.pitch);
        EXPECT_EQ(lute->luteChar(), row.letter);
        EXPECT_EQ(lute->steps(), row.steps);
    }
    auto low = on.letter();
    low->setFromKeyNum(30);
    auto lowest = on.letter();
    lowest->setFromKeyNum(36);
    EXPECT_EQ(low->luteChar(), lowest->luteChar()) << "30 behaves as 36";
}

TEST(LMLute, ShiftsToNeighbouringCourses)
{
    LuteOnStaff on;
    auto lute = on.letter();
    // Steps 8 is course 1 (62); the next lower course is 2 (57).
    lute->setSteps(8);
    lute->setTypeAndPitchValues(LMLute::pitchedType, 62);
    lute->setCharacter(0);
    lute->shiftLower();
    EXPECT_EQ(lute->luteChar(), 'f');
    EXPECT_EQ(lute->steps(), 6);
    EXPECT_FLOAT_EQ(lute->y1(), 118.0f) << "re-placed on its staff";

    lute->setSteps(8);
    lute->setTypeAndPitchValues(LMLute::pitchedType, 69);
    lute->setCharacter(7);
    lute->shiftLower();
    EXPECT_EQ(lute->steps(), 8) << "fret 12 on the lower course is out of range";
    EXPECT_EQ(lute->luteChar(), 'h');

    lute->setSteps(8);
    lute->setTypeAndPitchValues(LMLute::pitchedType, 60);
    lute->shiftHigher();
    EXPECT_EQ(lute->steps(), 8) << "a negative fret on the higher course is out of range";

    // The smallest 32-bit value less a course's pitch does not fit in 32 bits, so this tries the
    // subtraction itself and not only the range check after it.
    lute->setTypeAndPitchValues(LMLute::pitchedType, INT32_MIN);
    lute->shiftLower();
    EXPECT_EQ(lute->steps(), 8) << "a pitch far outside the tuning changes nothing";

    // Steps 10 is the first course, with nothing above it, and steps 1 has no full course left
    // below it; both shifts leave the letter where it is.
    lute->setSteps(10);
    lute->setTypeAndPitchValues(LMLute::pitchedType, 70);
    lute->shiftHigher();
    EXPECT_EQ(lute->steps(), 10);
    lute->setSteps(1);
    lute->shiftLower();
    EXPECT_EQ(lute->steps(), 1);
}

TEST(LMLute, EraseRectAndGeometry)
{
    LuteOnStaff on;
    auto lute = on.letter();
    lute->setx1(50.0f);
    lute->sety1(100.0f);
    EXPECT_EQ(lute->x2(), 50.0f);
    EXPECT_EQ(lute->y2(), 100.0f);
    lute->setTypeAndPitchValues(LMLute::pitchedType, 60);
    // The rectangle starts 6 left of x1 and 6 less than y1. A sign needs the same width but twice
    // the height, 48 against 24.
    EXPECT_EQ(lute->getEraseRect(), (Rect {44.0, 94.0, 24.0, 24.0}));
    lute->setTypeAndPitchValues(LMLute::signType, 0);
    EXPECT_EQ(lute->getEraseRect(), (Rect {44.0, 94.0, 24.0, 48.0}));
    lute->adjustToNewPoint({70.0, 109.0});
    lute->calcValuesInMove();
    EXPECT_EQ(lute->steps(), 3);
    EXPECT_EQ(lute->x2(), 70.0f);
}

// Diapason letters print as strokes before an a, one for byte A, two for 140 and three for 129.
// The sign bytes are read as Mac Roman, where 0x80 is U+00C4, and byte 0 gives no text at all.
TEST(LMLute, PrintedTextOfEveryLetterByte)
{
    EXPECT_EQ(lutePrintedText('a'), "a");
    EXPECT_EQ(lutePrintedText('l'), "l");
    EXPECT_EQ(lutePrintedText('A'), "/a");
    EXPECT_EQ(lutePrintedText(140), "//a");
    EXPECT_EQ(lutePrintedText(129), "///a");
    EXPECT_EQ(lutePrintedText(188), "\u00BA");
    EXPECT_EQ(lutePrintedText(234), "\u00CD");
    EXPECT_EQ(lutePrintedText(167), "\u00DF");
    EXPECT_EQ(lutePrintedText(235), "\u00CE");
    EXPECT_EQ(lutePrintedText(182), "\u2202");
    EXPECT_EQ(lutePrintedText(230), "\u00CA");
    EXPECT_EQ(lutePrintedText(160), "\u2020");
    EXPECT_EQ(lutePrintedText(196), "\u0192");
    EXPECT_EQ(macRomanToUtf8(0), "");
    EXPECT_EQ(macRomanToUtf8(0x80), "\u00C4");
    EXPECT_EQ(macRomanToUtf8(0xFF), "\u02C7");
}

TEST(LMLute, DrawsItsLetterInAFreeFontAboveOrBelowItsLine)
{
    LuteOnStaff on;
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts};
    auto lute = on.letter();
    lute->setx1(50.0f);
    lute->sety1(100.0f);
    lute->setFromKeyNum(40);
    // Choosing the key can place the letter on its staff again, so y1 is set once more to make the
    // baselines below comparable.
    lute->sety1(100.0f);
    RecordingCanvas canvas(false);
    lute->drawImage({canvas, drawer, {-100000, -100000, 200000, 200000}, 0});
    const auto texts = test::callsOf(canvas, {CanvasCall::Kind::DrawText});
    const CanvasCall* text = texts.empty() ? nullptr : texts.back();
    // Without an installed serif font no text call is recorded, and there is nothing to measure;
    // that is a property of the machine, not a failure.
    if (text == nullptr)
        GTEST_SKIP() << "no serif text font installed";
    EXPECT_EQ(text->text, "/a");
    ASSERT_EQ(text->positions.size(), 0u);
    ASSERT_TRUE(text->font.has_value());
    // The text is 0.6 of the point size, 24 x 0.6 = 14.4, and starts 0.14 x 24 = 3.36 left of x1.
    EXPECT_NEAR(text->font->pointSize(), 14.4, 1e-4);
    EXPECT_NEAR(text->numbers.at(0), 50.0 - 0.14 * 24.0, 1e-4);
    const double letterBaseline = text->numbers.at(1);

    // The line's lower edge stands a quarter point size below y1 for a letter
    // and an eighth above it for a sign: the sign's line sits 0.375 x 24 higher.
    lute->setTypeAndPitchValues(LMLute::signType, 0);
    RecordingCanvas sign(false);
    lute->drawImage({sign, drawer, {-100000, -100000, 200000, 200000}, 0});
    const auto signTexts = test::drawnTexts(sign);
    EXPECT_FALSE(signTexts.empty());
    for (const auto& drawn : signTexts)
        EXPECT_NEAR(drawn.at.y - letterBaseline, 9.0, 1e-4);
}

TEST(LMLute, ArchiveRoundTripsAndOldFilesGetHalfBeats)
{
    LuteOnStaff on;
    auto lute = LMLute::create();
    lute->setPointSize(24.0f);
    lute->setFromKeyNum(60);
    lute->setQVDuration(1.5f);
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed);
        auto read = keyed ? test::keyedRoundTrip(lute) : test::typedRoundTrip(lute);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->luteChar(), 'd');
        EXPECT_EQ(read->luteType(), LMLute::pitchedType);
        EXPECT_EQ(read->lutePitch(), 60);
        EXPECT_EQ(read->noteDuration(), 1.5f);
    }
    // Read as version 58 the stored 1.5 is not used and the letter gets half a beat.
    auto old = test::keyedRoundTrip(lute, 58);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->noteDuration(), 0.5f);

    auto copy = std::dynamic_pointer_cast<LMLute>(lute->copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->luteChar(), 'd');
    EXPECT_EQ(copy->lutePitch(), 60);
    EXPECT_EQ(copy->noteDuration(), 1.5f);
}

}  // namespace
}  // namespace tessarel
