// The Lumora symbols as score objects: their style words, the rules of their
// points while dragged, copies, and both archive forms, the typed one proven
// against bytes written here from the record layouts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/core/ArchiveContext.h"
#include "model/lumora/LMLumoraAcc.h"
#include "model/lumora/LMLumoraBarline.h"
#include "model/lumora/LMLumoraClef.h"
#include "model/lumora/LMLumoraCurve.h"
#include "model/lumora/LMLumoraGraphics.h"
#include "model/lumora/LMLumoraOrnament.h"
#include "model/lumora/LMLumoraSlur.h"
#include "model/lumora/LMLumoraStaff.h"
#include "model/lumora/LMLumoraTimeSig.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// The fill starts at 3, so the rows that expect 0 show that a style word overwrites an earlier
// fill instead of leaving it alone.
TEST(LMLumoraGraphics, StyleWordsSetWidthFillDashAndGlissandoAndComeBack)
{
    struct Case {
        int32_t word;
        float width;
        int32_t fill;
        bool dashed;
        int32_t lineType;
        float size;
    };
    // Words 1 and 7 act as plain widths, while 8 to 13 pick a fill, a thinner or zero width, or
    // line type 8. Words 0 and 1 give the same width and differ in the dash alone.
    const Case cases[] = {
        {0, 1.0f, 0, true, 0, 24.0f},
        {1, 1.0f, 0, false, 0, 24.0f},
        {7, 7.0f, 0, false, 0, 24.0f},
        {8, 1.0f, 3, false, 0, 24.0f},
        {9, 1.0f, 1, false, 0, 24.0f},
        {10, 0.25f, 0, false, 0, 24.0f},
        {11, 0.0f, 0, false, 0, 24.0f},
        {12, 1.0f, 0, false, 8, 24.0f},
        {13, 1.0f, 0, false, 8, 36.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        LMLumoraGraphics line;
        line.setRoutineCode(LMLumoraGraphics::styledLineCode);
        line.setFillMethod(3);
        line.setLineWidthLM(c.word);
        EXPECT_FLOAT_EQ(line.lineWidth(), c.width);
        EXPECT_EQ(line.fillMethod(), c.fill);
        EXPECT_EQ(line.isDashed(), c.dashed);
        EXPECT_EQ(line.lineType(), c.lineType);
        EXPECT_FLOAT_EQ(line.pointSize(), c.size);
        // The word has to be recoverable from the fields it set. Words 12 and 13 agree in width,
        // fill, dash and line type, so just the point size, 24 against 36, tells them apart here.
        EXPECT_EQ(line.lumoraStyleWord(), c.word);
    }
}

// Takes the points as x1, y1, x2, y2. Fields other than the code and the points keep their
// constructor values, so a test that depends on more has to set it itself.
std::shared_ptr<LMLumoraGraphics> twoPoint(int32_t code, float x1, float y1, float x2, float y2)
{
    auto graphic = std::make_shared<LMLumoraGraphics>();
    graphic->setRoutineCode(code);
    graphic->setCoords(x1, y1, x2, y2);
    return graphic;
}

TEST(LMLumoraGraphics, DraggedPointsKeepBracesUprightLinesLevelAndBoxesInOrder)
{
    // A curly brace's first point takes its second along.
    auto brace = twoPoint(LMLumoraGraphics::curlyBraceCode, 100, 500, 100, 400);
    // With point 1 marked as held, moving it to x 130 carries x2 from 100 to 130. The height is
    // not carried: y2 stays 400 although y1 goes to 510.
    brace->addSelectedCP(1);
    brace->adjustToNewPoint({130, 510});
    EXPECT_FLOAT_EQ(brace->x2(), 130);
    EXPECT_FLOAT_EQ(brace->y2(), 400);
    // ... unless its second point is the one held.
    brace->clearSelectedCP();
    // The earlier selection has to be cleared first, so that point 2 alone is marked. The first
    // point then goes to x 140 while x2 keeps the 130 of the drag before.
    brace->addSelectedCP(2);
    brace->adjustToNewPoint({140, 510});
    EXPECT_FLOAT_EQ(brace->x2(), 130);
    // A box's first point dragged past its second swaps the two x.
    auto box = twoPoint(LMLumoraGraphics::boxCode, 100, 500, 160, 460);
    // The drag puts x1 at 200, beyond x2 at 160. The box then holds 160 and 200, so x1 stays the
    // left edge.
    box->adjustToNewPoint({200, 500});
    EXPECT_FLOAT_EQ(box->x1(), 160);
    EXPECT_FLOAT_EQ(box->x2(), 200);
    // A line of code 627 does not.
    auto line = twoPoint(LMLumoraGraphics::styledLineCode, 100, 500, 160, 460);
    // The same points and the same drag as for the box, but here x1 may end up to the right of x2.
    line->adjustToNewPoint({200, 500});
    EXPECT_FLOAT_EQ(line->x1(), 200);
    // A trill line's first point takes the second's height along.
    auto trill = twoPoint(LMLumoraGraphics::trillCode, 100, 500, 160, 500);
    trill->adjustToNewPoint({110, 520});
    EXPECT_FLOAT_EQ(trill->y2(), 520);
    // A hairpin keeps its opening.
    auto hairpin = twoPoint(LMLumoraGraphics::hairpinCode, 100, 500, 160, 506);
    // The opening is y2 less y1, 506 - 500 = 6. After the drag to 480 the second height follows to
    // 480 + 6 = 486.
    hairpin->adjustToNewPoint({100, 480});
    EXPECT_FLOAT_EQ(hairpin->y2(), 486);
}

TEST(LMLumoraGraphics, ACopyKeepsItsLineTypeAndEveryField)
{
    // The values set here differ from one another, so two fields swapped or dropped by the copy
    // would show up in the checks below.
    auto line = twoPoint(LMLumoraGraphics::styledLineCode, 100, 500, 160, 460);
    line->setTheLineType(5);
    line->setIsDashed(true);
    line->setLineWidth(2.5f);
    line->setTupletValue(7);
    line->setNumber(9);
    line->setFillMethod(1);
    line->setSteps2(-3);
    line->setMeasureNum2(2);
    line->setBeatPos2(1.5f);
    line->setDeltaBeat2(2.0f);
    const auto copy = std::dynamic_pointer_cast<LMLumoraGraphics>(line->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->lineType(), 5);
    EXPECT_TRUE(copy->isDashed());
    EXPECT_FLOAT_EQ(copy->lineWidth(), 2.5f);
    EXPECT_EQ(copy->tupletValue(), 7);
    EXPECT_EQ(copy->drawNumber(), 9);
    EXPECT_EQ(copy->fillMethod(), 1);
    EXPECT_EQ(copy->steps2(), -3);
    EXPECT_EQ(copy->measureNum2(), 2);
    EXPECT_FLOAT_EQ(copy->beatPos2(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getDeltaBeat2(), 2.0f);
    // Nothing here sets the saved width. The copy has it from the distance between the points, 160
    // - 100 = 60.
    EXPECT_FLOAT_EQ(copy->savedWidth(), 60.0f);
    EXPECT_EQ(copy->lmData().routineCode(), 0) << "the record is not copied";
}

// The expected rectangles are written as sums to keep the kind's own shape apart from the margin.
// The points are (100, 500) and (160, 400), and y is the lower edge of a rectangle.
TEST(LMLumoraGraphics, EraseRectanglesByKind)
{
    struct Case {
        int32_t code;
        Rect rect;
    };
    // Point size 24: every rectangle grows by 12 on each side.
    const Case cases[] = {
        {LMLumoraGraphics::straightBraceCode, {100 - 5 - 12, 400 - 12 - 12, 10 + 24, 100 + 24 + 24}},
        {LMLumoraGraphics::boxCode, {100 - 12, 400 - 12, 60 + 24, 100 + 24}},
        {LMLumoraGraphics::trillCode, {100 - 12, 500 - 5 - 12, 60 + 12 + 24, 10 + 24}},
        {LMLumoraGraphics::hairpinCode, {100 - 12, 500 - 100 - 12, 60 + 24, 200 + 24}},
    };
    // The straight brace ignores x2: it spans 5 to each side of x1 and 12 past each end, which
    // gives {83, 376, 34, 148}. The trill ignores y2 and runs 12 beyond x2, giving {88, 483, 96,
    // 34}. The hairpin's height difference of 100 counts both above and below y1, so its shape
    // reaches from 400 to 600 before the margin.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto graphic = twoPoint(c.code, 100, 500, 160, 400);
        EXPECT_EQ(graphic->getEraseRect(), c.rect);
    }
}

// The typed form of a Lumora graphic after its image part: "fffiiiiici", then
// the width only in copies for the pasteboard.
void writeGraphicsPart(HandStream& out, bool savedWidth)
{
    // The values must follow the letters of the group one by one: three reals, five integers, one
    // byte, one integer. The reals are the line width, the second beat position and the delta
    // beat; the integers are fill, second measure number, second steps, drawn number and line
    // type.
    out.group("fffiiiiici");
    for (const float value : {2.5f, 3.5f, 1.0f})
        out.real(value);
    for (const int32_t value : {3, 0, -2, 7, 8})
        out.integer(value);
    // The dash flag is the single "c" of the group, so it goes out as one raw byte between the
    // integers.
    out.append({1});
    out.integer(12);
    if (savedWidth) {
        // The width has a group of its own after the fixed one, so leaving it out does not change
        // the bytes before it.
        out.group("f");
        out.real(60.0f);
    }
}

// The coordinates stand here as x1, x2, y1, y2, not in the order setCoords takes them. The bounds
// are the box around both points grown by 12: 100 - 12 = 88, 460 - 12 = 448, 60 + 24 = 84 and 40 +
// 24 = 64.
const HandImagePart lumoraLine {627, 0, 0, -4, -1, 2, 17, 100.0f, 160.0f, 500.0f, 460.0f, 24.0f, 1.5f, 0.0f, 0.0f,
    {88, 448, 84, 64}};

std::vector<uint8_t> handGraphics(bool savedWidth)
{
    HandStream out;
    out.group("@");
    // The class chain runs from the object's own class up to NSObject with a version for each,
    // whereas the field data that follows starts with the image part and ends with the graphics
    // part.
    out.beginObject({{"LMLumoraGraphics", 0}, {"LMLumoraImage", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandImage(out, lumoraLine);
    writeGraphicsPart(out, savedWidth);
    out.endObject();
    return out.bytes();
}

// The saved width is left out on purpose, because it depends on the context the bytes were written
// for. Callers that care about it check it themselves.
void expectHandGraphics(const LMLumoraGraphics& read)
{
    EXPECT_EQ(read.routineCode(), 627);
    EXPECT_EQ(read.steps(), -4);
    EXPECT_FLOAT_EQ(read.x2(), 160.0f);
    EXPECT_FLOAT_EQ(read.lineWidth(), 2.5f);
    EXPECT_FLOAT_EQ(read.beatPos2(), 3.5f);
    EXPECT_FLOAT_EQ(read.getDeltaBeat2(), 1.0f);
    EXPECT_EQ(read.fillMethod(), 3);
    EXPECT_EQ(read.measureNum2(), 0);
    EXPECT_EQ(read.steps2(), -2);
    EXPECT_EQ(read.drawNumber(), 7);
    EXPECT_EQ(read.lineType(), 8);
    EXPECT_TRUE(read.isDashed());
    EXPECT_EQ(read.tupletValue(), 12);
}

TEST(LMLumoraGraphics, TypedFormReadsTheBytesOfItsLayout)
{
    // The flag given to handGraphics and the context must agree, since the context decides whether
    // a width group is expected. When a score is read there is none, and the saved width is 0.
    const auto read = std::dynamic_pointer_cast<LMLumoraGraphics>(readTypedArchive(handGraphics(false), readingScore(353)));
    ASSERT_TRUE(read);
    expectHandGraphics(*read);
    EXPECT_FLOAT_EQ(read->savedWidth(), 0.0f);
    // A paste reads the width a copy carried.
    const ArchiveContext paste {InsertPaste, 353, false};
    const auto pasted = std::dynamic_pointer_cast<LMLumoraGraphics>(readTypedArchive(handGraphics(true), paste));
    ASSERT_TRUE(pasted);
    expectHandGraphics(*pasted);
    EXPECT_FLOAT_EQ(pasted->savedWidth(), 60.0f);
}

// The object counterpart of lumoraLine and writeGraphicsPart. A value changed here must change
// there and in expectHandGraphics too. The second measure number is not set, so its constructor
// value has to match the 0 in the bytes.
std::shared_ptr<LMLumoraGraphics> handLine()
{
    auto line = twoPoint(627, 100, 500, 160, 460);
    line->setSteps(-4);
    line->setNumCP(2);
    line->setImageID(17);
    line->setBeatPos(1.5f);
    line->setImageBounds({88, 448, 84, 64});
    line->setLineWidth(2.5f);
    line->setBeatPos2(3.5f);
    line->setFillMethod(3);
    line->setSteps2(-2);
    line->setNumber(7);
    line->setTheLineType(8);
    line->setIsDashed(true);
    line->setTupletValue(12);
    // States the points once more after the other setters, so that the archived coordinates are
    // 100, 500, 160 and 460 whatever came before.
    line->setCoords(100, 500, 160, 460);
    line->setDeltaBeat2(1.0f);
    // Being nonzero, this width shows that saving a score leaves it out by rule and not because
    // there is nothing to write.
    line->setSavedWidth(60.0f);
    return line;
}

TEST(LMLumoraGraphics, WritesTheBytesOfItsLayoutWithTheWidthOnlyForTheClipboard)
{
    const auto line = handLine();
    // One unchanged object is written in three contexts. Saving omits the width group; copying and
    // part extraction add it.
    EXPECT_EQ(typedArchive(line, saving), handGraphics(false));
    const ArchiveContext copying {CutCopyDelete, 353, false};
    EXPECT_EQ(typedArchive(line, copying), handGraphics(true));
    const ArchiveContext extracting {PartExtraction, 353, false};
    EXPECT_EQ(typedArchive(line, extracting), handGraphics(true));
}

TEST(LMLumoraGraphics, KeyedFormKeepsEveryField)
{
    const auto read = keyedRoundTrip(handLine());
    ASSERT_TRUE(read);
    expectHandGraphics(*read);
}

// A slur's typed form by hand: the graphics, then the third point; from class
// version 1 on a one-byte group with the tie flag follows. A stream written
// before the flag (class version 0) has no such group and reads as a slur.
std::vector<uint8_t> handSlur(int32_t classVersion, bool tie)
{
    HandStream out;
    out.group("@");
    // The version of the slur class itself travels in this list, and the reader learns from it
    // whether a tie group follows. The versions of its superclasses stay 0 in both forms.
    out.beginObject(
        {{"LMLumoraSlur", classVersion}, {"LMLumoraGraphics", 0}, {"LMLumoraImage", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandImage(out, {628, 0, 0, 0, -1, 3, -1, 100, 130, 500, 520, 24, 0, 0, 0, {0, 0, 0, 0}});
    out.group("fffiiiiici");
    for (int i = 0; i < 3; ++i)
        out.real(0.0f);
    for (int i = 0; i < 5; ++i)
        out.integer(0);
    out.append({0});
    out.integer(0);
    // The order is x3, y3, the third beat position and its delta, then a zero and the third
    // point's steps.
    out.group("ffffii");
    for (const float value : {160.0f, 505.0f, 2.5f, 1.5f})
        out.real(value);
    out.integer(0);
    out.integer(-3);
    // Both forms are read with the same score version, 353, so the class version is what tells
    // them apart.
    if (classVersion >= LMLumoraSlur::firstVersionWithTieFlag) {
        out.group("c");
        out.append({static_cast<uint8_t>(tie ? 1 : 0)});
    }
    out.endObject();
    return out.bytes();
}

TEST(LMLumoraSlur, TypedFormAddsItsThirdPointAndTieFlagAfterTheGraphics)
{
    // Each value is tested in both directions against the same bytes. A writer and a reader that
    // shared a mistake would pass a plain round trip, but not this.
    for (const bool tie : {false, true}) {
        SCOPED_TRACE(tie ? "tie" : "slur");
        auto slur = std::make_shared<LMLumoraSlur>();
        slur->setCoords(100, 500, 130, 520);
        slur->setx3(160);
        slur->sety3(505);
        slur->setBeatPos3(2.5f);
        slur->setDeltaBeat3(1.5f);
        slur->setSteps3(-3);
        slur->setNumCP(3);
        // The stream made by hand holds an empty rectangle, so the bounds must be zero for the
        // bytes to match.
        slur->setImageBounds({0, 0, 0, 0});
        slur->setIsTie(tie);
        const auto bytes = handSlur(LMLumoraSlur::firstVersionWithTieFlag, tie);
        EXPECT_EQ(typedArchive(slur, saving), bytes);
        const auto read = std::dynamic_pointer_cast<LMLumoraSlur>(readTypedArchive(bytes, readingScore(353)));
        ASSERT_TRUE(read);
        EXPECT_FLOAT_EQ(read->x3(), 160.0f);
        EXPECT_FLOAT_EQ(read->y3(), 505.0f);
        EXPECT_EQ(read->steps3(), -3);
        EXPECT_EQ(read->isTie(), tie);
    }
    // Written before the flag: the third point alone, read as a slur.
    const auto old = std::dynamic_pointer_cast<LMLumoraSlur>(readTypedArchive(handSlur(0, false), readingScore(353)));
    ASSERT_TRUE(old);
    EXPECT_FLOAT_EQ(old->x3(), 160.0f);
    EXPECT_EQ(old->steps3(), -3);
    EXPECT_FALSE(old->isTie());
}

TEST(LMLumoraSlur, KeyedFormKeepsTheTieFlag)
{
    for (const bool tie : {false, true}) {
        auto slur = std::make_shared<LMLumoraSlur>();
        slur->setx3(160);
        slur->setIsTie(tie);
        const auto read = std::dynamic_pointer_cast<LMLumoraSlur>(keyedRoundTrip(slur));
        ASSERT_TRUE(read);
        EXPECT_FLOAT_EQ(read->x3(), 160.0f);
        EXPECT_EQ(read->isTie(), tie);
    }
}

TEST(LMLumoraSlur, ReplacingKeepsItsShapeAndCopiesKeepTieAndClass)
{
    auto staff = std::make_shared<LMLumoraStaff>();
    staff->setRoutineCode(LMLumoraStaff::fiveLineCode);
    staff->setPointSize(24.0f);
    staff->sety1(500.0f);
    LMLumoraSlur slur;
    slur.setStaffAssoc(staff.get());
    slur.setCoords(100, 491, 130, 520);
    slur.setx3(160);
    slur.sety3(505);
    // Fixes the first point's steps from its height on the staff at 500, which adjustToStaff later
    // turns back into a height.
    slur.countSteps();
    // These steps do not fit the heights of the second and third points. Had adjustToStaff placed
    // those points by their own steps, the checks below would fail.
    slur.setSteps2(40);
    slur.setSteps3(-40);
    // Raising the staff by 10 moves y1 from 491 to 501. The other two points shift by the same 10,
    // 520 to 530 and 505 to 515, so the curve keeps its shape.
    staff->sety1(510.0f);
    slur.adjustToStaff();
    EXPECT_FLOAT_EQ(slur.y1(), 501.0f);
    EXPECT_FLOAT_EQ(slur.y2(), 530.0f);
    EXPECT_FLOAT_EQ(slur.y3(), 515.0f);
    slur.autoSecondCP();
    // Halfway between the outer points: (100 + 160) / 2 = 130. The height over the first point is
    // still 530 - 501 = 29.
    EXPECT_FLOAT_EQ(slur.x2(), 130.0f);
    EXPECT_FLOAT_EQ(slur.y2() - slur.y1(), 29.0f);
    slur.setIsTie(true);
    const auto copy = std::dynamic_pointer_cast<LMLumoraSlur>(slur.copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isTie());
    EXPECT_FLOAT_EQ(copy->x3(), 160.0f);
    LMLumoraCurve curve;
    // A curve's copy has to be a curve again, not merely the slur whose fields it shares.
    EXPECT_TRUE(std::dynamic_pointer_cast<LMLumoraCurve>(curve.copyWithZone()));
}

TEST(LMLumoraBarline, TypedFormAddsItsLowerEndsSteps)
{
    auto barline = std::make_shared<LMLumoraBarline>();
    barline->setRoutineCode(LMLumoraBarline::doubleBarlineCode);
    barline->setx1(100);
    barline->sety1(500);
    barline->sety2(476);
    barline->setSteps2(-8);
    HandStream out;
    out.group("@");
    out.beginObject({{"LMLumoraBarline", 0}, {"LMLumoraImage", 0}, {"LMImage", 0}, {"NSObject", 0}});
    // The bytes hold 100 for both x although the test calls setx1 alone: a barline's second x
    // follows its first.
    writeHandImage(out, {521, 0, 0, 0, -1, 2, -1, 100, 100, 500, 476, 24, 0, 0, 0, {0, 0, 0, 0}});
    out.group("i");
    out.integer(-8);
    out.endObject();
    EXPECT_EQ(typedArchive(barline, saving), out.bytes());
    const auto read = std::dynamic_pointer_cast<LMLumoraBarline>(readTypedArchive(out.bytes(), readingScore(353)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->steps2(), -8);
    // Whichever end is dragged, the barline stays upright.
    read->adjustToNewPoint2({120, 470});
    EXPECT_FLOAT_EQ(read->x1(), 120);
    EXPECT_FLOAT_EQ(read->x2(), 120);
    EXPECT_FLOAT_EQ(read->y2(), 470);
    EXPECT_EQ(std::dynamic_pointer_cast<LMLumoraBarline>(read->copyWithZone())->steps2(), -8);
}

TEST(LMLumoraOrnament, TypedFormIsTheLetterArrayThenTheCount)
{
    auto lute = std::make_shared<LMLumoraOrnament>();
    lute->setRoutineCode(LMLumoraOrnament::luteCode);
    lute->setChar('a');
    lute->setNumDots(3);
    lute->setx1(100);
    lute->sety1(400);
    HandStream out;
    out.group("@");
    out.beginObject({{"LMLumoraOrnament", 0}, {"LMLumoraImage", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandImage(out, {582, 0, 0, 0, -1, 1, -1, 100, 100, 400, 400, 24, 0, 0, 0, {0, 0, 0, 0}});
    out.group("[2c]");
    // The array has a fixed length of two bytes: the letter, then a zero. A reader that took one
    // byte would lose its place before the count.
    out.append({'a', 0});
    out.group("i");
    out.integer(3);
    out.endObject();
    EXPECT_EQ(typedArchive(lute, saving), out.bytes());
    const auto read = std::dynamic_pointer_cast<LMLumoraOrnament>(readTypedArchive(out.bytes(), readingScore(353)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->luteChar(), 'a');
    EXPECT_EQ(read->numDots(), 3);
    const auto keyed = keyedRoundTrip(lute);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->luteChar(), 'a');
    const auto copy = std::dynamic_pointer_cast<LMLumoraOrnament>(lute->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->luteChar(), 'a');
    EXPECT_EQ(copy->numDots(), 3);
}

TEST(LMLumoraOrnament, BoundsOfLedgerLinesFollowTheirCount)
{
    LMLumoraOrnament ledgers;
    ledgers.setRoutineCode(LMLumoraOrnament::ledgersDownCode);
    ledgers.setx1(100);
    ledgers.sety1(400);
    ledgers.setNumDots(2);
    // Each ledger line takes 24 * 0.26 = 6.24, so two reach 12.48 below the anchor, down to
    // 387.52. The extra 2 in the height puts the top at 402.
    const Rect bounds = ledgers.getEraseRect();
    EXPECT_NEAR(bounds.y, 400 - 2 * 24 * 0.26, 1e-4);
    EXPECT_NEAR(bounds.height, 2 * 24 * 0.26 + 2, 1e-4);
}

TEST(LMLumoraTimeSig, TypedFormIsOneGroupOfBothCodes)
{
    auto meter = std::make_shared<LMLumoraTimeSig>();
    meter->setNum(83);
    meter->setTSType(328);
    meter->setx1(200);
    meter->sety1(500);
    HandStream out;
    out.group("@");
    out.beginObject({{"LMLumoraTimeSig", 0}, {"LMLumoraImage", 0}, {"LMImage", 0}, {"NSObject", 0}});
    // Neither the code 510 nor the second point is set above; they come from the constructor and
    // from setx1 and sety1.
    writeHandImage(out, {510, 0, 0, 0, -1, 1, -1, 200, 200, 500, 500, 24, 0, 0, 0, {0, 0, 0, 0}});
    out.group("ii");
    out.integer(83);
    out.integer(328);
    out.endObject();
    EXPECT_EQ(typedArchive(meter, saving), out.bytes());
    const auto keyed = keyedRoundTrip(meter);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->num(), 83);
    EXPECT_EQ(keyed->timeSigType(), 328);
    struct Case {
        int32_t num, type;
        float width;
    };
    // The wider of the two numbers decides: 3 over 16 measures the same 21.6 as 12 over 8,
    // although the long number is once below and once above.
    for (const Case& c : {Case {3, 4, 15.6f}, Case {3, 16, 21.6f}, Case {12, 8, 21.6f}, Case {83, 328, 31.2f},
             Case {1700, 4000, 60.0f}}) {
        meter->setNum(c.num);
        meter->setTSType(c.type);
        EXPECT_FLOAT_EQ(meter->width(), c.width) << c.num;
    }
}

TEST(LMLumoraAcc, GraceAndSmallAccidentalsTakeTheirSizes)
{
    // Against the full size of 24, grace accidentals are 0.6 as large, 14.4, and small ones 0.75,
    // 18.
    EXPECT_FLOAT_EQ(LMLumoraAcc::pointSizeForCode(LMLumoraAcc::graceDoubleFlatCode), 14.4f);
    EXPECT_FLOAT_EQ(LMLumoraAcc::pointSizeForCode(LMLumoraAcc::graceFlatCode), 14.4f);
    EXPECT_FLOAT_EQ(LMLumoraAcc::pointSizeForCode(LMLumoraAcc::smallSharpCode), 18.0f);
    EXPECT_FLOAT_EQ(LMLumoraAcc::pointSizeForCode(LMLumoraAcc::sharpCode), 24.0f);
    LMLumoraAcc accidental;
    accidental.setx1(100);
    accidental.sety1(400);
    EXPECT_FLOAT_EQ(accidental.x2(), 100);
    EXPECT_FLOAT_EQ(accidental.y2(), 400);
    // The rectangle is centred on the point: 12 to each side, and 0.4 * 24 = 9.6 above and below
    // it, hence the height of 19.2.
    const Rect bounds = accidental.getEraseRect();
    EXPECT_NEAR(bounds.x, 88, 1e-4);
    EXPECT_NEAR(bounds.y, 400 - 9.6, 1e-4);
    EXPECT_NEAR(bounds.width, 24, 1e-4);
    EXPECT_NEAR(bounds.height, 19.2, 1e-4);
}

}  // namespace
}  // namespace tessarel
