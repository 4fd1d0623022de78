// Two-point graphics, free beams and free tuplets read from typed streams
// assembled here byte by byte from their record layouts, at the file versions
// that add a group, during reading and pasting; and the copies an undo keeps.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/core/ArchiveContext.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMImportBPF.h"
#include "model/lines/LMMoveableBeam.h"
#include "model/lines/LMMoveableTuplet.h"
#include "model/measures/RBMarker.h"
#include "platform/archive/ArchiveError.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Assembles typed archive records by hand from plain value structs, reads them through
// readTypedArchive and checks the objects that come out. Each record runs base first:
// writeHandImage, then writeGraphicsPart, then whatever the subclass adds before the object is
// closed. The version given to the writers decides which groups exist, so for a score file it must
// equal the version in the reading context. Later tests also drive the model's own writer,
// comparing its bytes with hand-built ones or sending objects through typed and keyed round trips
// and copies.
struct GraphicsPart {
    float lineWidth, lineGray, fillGray, beatPos2, deltaBeat2;
    int32_t fillMethod, measureNum2, steps2, drawNumber, lineType;
    bool isDotted, forceSize;
    std::array<float, 4> lineColour, fillColour;
    int32_t dashLineType;
    bool hasNiente;
    // A number in spite of its name: the sample stores 6 and expects 6 back, so it must not be
    // narrowed to a flag.
    int32_t isSplit;
    float crescMidY;
    bool atFront;
    std::optional<float> savedWidth;  // written only by the copies that carry it
};

// Varies nothing but the routine code, so records of different kinds share one image part. The
// values are positional and depend on the field order of HandImagePart.
HandImagePart imageOf(int32_t code)
{
    return {code, 2, 0, 4, 0, 2, 17, 30.0f, 130.5f, 100.0f, 112.0f, 20.0f, 1.5f, 0.0f, 0.0f, {20, 90, 120, 30}};
}

// A colour is a complete nested object, closed before the next group starts. The components go out
// in array order, which the tests read back as red, green and blue: {0.0, 0.5, 1.0, 1.0} gives
// green 0.5 and blue 1.0.
void writeColour(HandStream& out, const std::array<float, 4>& colour)
{
    out.group("@");
    out.beginObject({{"NSColor", 0}, {"NSObject", 0}});
    out.group("c");
    out.append({1});  // calibrated RGB
    out.group("ffff");
    for (float value : colour)
        out.real(value);
    out.endObject();
}

// "fffffiiiiicc" (the last three from 52, 56 and 81), two colours for the freely
// drawn kinds from 119, then "i", "c", "i", "f", "c" from 204, 206, 238, 290 and 294,
// and the width of a copy.
void writeGraphicsPart(HandStream& out, int32_t code, const GraphicsPart& g, int32_t version)
{
    // The first block is a single group, so its type string must be complete before any value goes
    // out. The version tests are therefore made twice, once for the string and once for the
    // values, and both must agree: version 55 announces "fffffiiiii" and writes ten values,
    // version 81 announces two flags more.
    std::string types = "fffffiiii";
    if (version >= 52)
        types += "i";
    if (version >= 56)
        types += "c";
    if (version >= 81)
        types += "c";
    out.group(types);
    for (float value : {g.lineWidth, g.lineGray, g.fillGray, g.beatPos2, g.deltaBeat2})
        out.real(value);
    for (int32_t value : {g.fillMethod, g.measureNum2, g.steps2, g.drawNumber})
        out.integer(value);
    if (version >= 52)
        out.integer(g.lineType);
    if (version >= 56)
        out.append({static_cast<uint8_t>(g.isDotted)});
    if (version >= 81)
        out.append({static_cast<uint8_t>(g.forceSize)});
    // Colours depend on the kind as well as the version. Code 142 has none at 118 and two at 119,
    // while 145, 151 and 152 have none at any version.
    const bool drawn = (code >= 139 && code <= 142) || code == 153 || code == 482 || code == 484;
    if (drawn && version >= 119) {
        writeColour(out, g.lineColour);
        writeColour(out, g.fillColour);
    }
    // From here on each addition is a group of its own instead of a longer first string, and the
    // groups stand in ascending order of version.
    if (version >= 204) {
        out.group("i");
        out.integer(g.dashLineType);
    }
    if (version >= 206) {
        out.group("c");
        out.append({static_cast<uint8_t>(g.hasNiente)});
    }
    if (version >= 238) {
        out.group("i");
        out.integer(g.isSplit);
    }
    if (version >= 290) {
        out.group("f");
        out.real(g.crescMidY);
    }
    if (version >= 294) {
        out.group("c");
        out.append({static_cast<uint8_t>(g.atFront)});
    }
    // No version decides this group; the caller does, by filling savedWidth. Subclass fields come
    // after it, so a reader that did not expect the width would take it for the next field.
    if (g.savedWidth) {
        out.group("f");
        out.real(*g.savedWidth);
    }
}

// The flags are the opposite of what a reader fills in when their group is absent: forceSize and
// atFront are false against a fallback of true, isDotted and hasNiente true against false. A
// fallback can thus not pass for a stored value. The floats are exact in binary, which lets the
// tests compare them with EXPECT_EQ.
const GraphicsPart sample {2.5f, 0.25f, 0.75f, 3.5f, 6.0f, 2, 5, 7, 4, 12, true, false, {1.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 0.5f, 1.0f, 1.0f}, 2, true, 6, 109.5f, false, std::nullopt};

// The version shapes the bytes and the context tells the reader what to expect; they are separate
// parameters so that a paste can differ in the two. The result is null if the root object is not
// an LMGraphics, hence the ASSERT_NE after each call.
std::shared_ptr<LMGraphics> readGraphics(int32_t code, const GraphicsPart& g, int32_t version, const ArchiveContext& context)
{
    HandStream out;
    out.group("@");
    // The class chain is named from the subclass down to NSObject, but the data follows the other
    // way round, image part before graphics part.
    out.beginObject({{"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandImage(out, imageOf(code), version);
    writeGraphicsPart(out, code, g, version);
    out.endObject();
    return std::dynamic_pointer_cast<LMGraphics>(readTypedArchive(out.bytes(), context));
}

TEST(GraphicsTypedLayout, CurrentRecordOfARectangleReadsEveryField)
{
    // Code 142 is a kind that stores colours and 353 lies above each version threshold, so this
    // record holds every group except the width of a copy.
    const auto read = readGraphics(142, sample, 353, readingScore(353));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->routineCode(), 142);
    EXPECT_EQ(read->lineWidth(), 2.5f);
    EXPECT_EQ(read->lineGray(), 0.25f);
    EXPECT_EQ(read->fillGray(), 0.75f);
    EXPECT_EQ(read->beatPos2(), 3.5f);
    EXPECT_EQ(read->getDeltaBeat2(), 6.0f);
    EXPECT_EQ(read->fillMethod(), 2);
    EXPECT_EQ(read->measureNum2(), 5);
    EXPECT_EQ(read->steps2(), 7);
    EXPECT_EQ(read->drawNumber(), 4);
    EXPECT_EQ(read->lineType(), 12);
    EXPECT_TRUE(read->isDottedLine());
    EXPECT_FALSE(read->forceSize());
    EXPECT_EQ(read->lineColor().red(), 1.0f);
    EXPECT_EQ(read->fillColor().blue(), 1.0f);
    EXPECT_EQ(read->fillColor().green(), 0.5f);
    EXPECT_EQ(read->dashLineType(), 2);
    EXPECT_TRUE(read->hasNiente());
    EXPECT_EQ(read->isSplit(), 6);
    EXPECT_EQ(read->crescMidY(), 109.5f);
    EXPECT_FALSE(read->atFront());
    EXPECT_EQ(read->savedWidth(), 0.0f) << "a score file never carries it";
    // The hand-built graphics part contains no staff reference, so there is nothing to set this
    // from.
    EXPECT_EQ(read->staffAssoc2(), nullptr);
}

// Checks what stands in for a missing group. For the dash type, version 55 has neither flag nor
// type and gives 0, version 80 has the dotted flag and gives 1, and version 204 or later gives the
// stored 2.
TEST(GraphicsTypedLayout, OlderVersionsFillTheGroupsTheyLack)
{
    struct Case {
        int32_t code;
        int32_t version;
    };
    // All but the last row sit one version below a threshold of the writer, such as 51 below 52 or
    // 293 below 294. The last row, 294, is the first version with the complete graphics part.
    for (const Case c : {Case {142, 51}, {142, 55}, {142, 80}, {142, 118}, {145, 203}, {145, 205}, {145, 237},
             {145, 289}, {145, 293}, {140, 294}}) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " version " << c.version);
        const auto read = readGraphics(c.code, sample, c.version, readingScore(c.version));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->lineType(), c.version >= 52 ? 12 : 0);
        EXPECT_EQ(read->isDottedLine(), c.version >= 56);
        // The sample stores false, so true here means that the flag was absent and the fallback
        // was used.
        EXPECT_EQ(read->forceSize(), c.version < 81);
        // Before dash types the dotted flag was the dash.
        EXPECT_EQ(read->dashLineType(), c.version >= 204 ? 2 : (c.version >= 56 ? 1 : 0));
        EXPECT_EQ(read->hasNiente(), c.version >= 206);
        EXPECT_EQ(read->isSplit(), c.version >= 238 ? 6 : 0);
        EXPECT_EQ(read->crescMidY(), c.version >= 290 ? 109.5f : 0.0f);
        // Works the same way as forceSize: only the 294 row reads the stored false, and the
        // earlier ones fall back to true.
        EXPECT_EQ(read->atFront(), c.version < 294);
    }
}

TEST(GraphicsTypedLayout, FreelyDrawnKindsBeforeColourObjectsTakeTheirGreys)
{
    // Version 100 is below 119, so no colour objects are written. The line takes its red from
    // lineGray 0.25 and the fill from fillGray 0.75, with full opacity.
    const auto rectangle = readGraphics(142, sample, 100, readingScore(100));
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->lineColor().red(), 0.25f);
    EXPECT_EQ(rectangle->fillColor().red(), 0.75f);
    EXPECT_EQ(rectangle->fillColor().alpha(), 1.0f);
    // The record also holds lineGray 0.25, yet the hairpin's line colour does not take it up.
    const auto hairpin = readGraphics(145, sample, 353, readingScore(353));
    ASSERT_NE(hairpin, nullptr);
    EXPECT_EQ(hairpin->lineColor().red(), 0.0f) << "other kinds read no colours and keep black";
}

TEST(GraphicsTypedLayout, PasteReadsTheWidthOfTheCopy)
{
    GraphicsPart copied = sample;
    copied.savedWidth = 44.5f;
    for (const int32_t activity : {InsertPaste, ExactPaste, UndoRedo}) {
        // The bytes are laid out as 353 while the context says version 0. These activities must
        // read each group regardless of that number; if version 0 were applied, the later groups
        // would be skipped and 44.5 would not be found in its place.
        const auto read = readGraphics(140, copied, 353, ArchiveContext {activity, 0, false});
        ASSERT_NE(read, nullptr) << activity;
        EXPECT_EQ(read->savedWidth(), 44.5f) << activity;
    }
}

// A free beam after the graphics part: "i" with the beam count.
std::shared_ptr<LMMoveableBeam> readBeam(int32_t count, const GraphicsPart& g, const ArchiveContext& context)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"LMMoveableBeam", 0}, {"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    // Code 151 is not among the kinds that store colours, so no colour objects stand between the
    // first block and the dash type.
    writeHandImage(out, imageOf(151), 353);
    writeGraphicsPart(out, 151, g, 353);
    out.group("i");
    out.integer(count);
    out.endObject();
    return std::dynamic_pointer_cast<LMMoveableBeam>(readTypedArchive(out.bytes(), context));
}

TEST(GraphicsTypedLayout, FreeBeamCountIsPinnedOnReading)
{
    // The count is held to the range 1 to 9 while reading: 40 comes back as 9, 0 and -7 both as 1,
    // and 3 is left alone.
    for (const auto& [written, kept] : {std::pair {3, 3}, {40, 9}, {0, 1}, {-7, 1}}) {
        const auto read = readBeam(written, sample, readingScore(353));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->numBeams(), kept) << written;
    }
}

TEST(GraphicsTypedLayout, WidthOfACopyIsWrittenAndReadUnderTheSameActivities)
{
    // A delete keeps its copy for the undo that reads it back; the count after the
    // width must still be the count.
    auto beam = std::make_shared<LMMoveableBeam>();
    beam->setPointSize(20.0f);
    // The ends lie at 10 and 70, which is where the 60.0 expected of the copies below comes from.
    // No saved width is set on the beam, so the writer has to work it out.
    beam->setCoords(10, 50, 70, 50);
    beam->setDeltaBeat2(2.0f);
    beam->setNumBeams(4);
    // Each pair is the activity that writes and the one that reads. Saving and reading a score is
    // the one pair without a width; the other four carry it, and both sides must agree on that or
    // the beam count is read from the wrong bytes.
    for (const auto& [writing, reading] : {std::pair {CutCopyDelete, UndoRedo}, {CutCopyDelete, InsertPaste},
             {PartExtraction, PartExtraction}, {SavingScore, ReadingScore}, {UndoRedo, UndoRedo}}) {
        const auto read = typedRoundTrip(beam, ArchiveContext {writing, 353, false}, ArchiveContext {reading, 353, false});
        ASSERT_NE(read, nullptr) << writing << " then " << reading;
        EXPECT_EQ(read->numBeams(), 4) << writing << " then " << reading;
        EXPECT_EQ(read->savedWidth(), reading == ReadingScore ? 0.0f : 60.0f) << writing << " then " << reading;
    }
}

// The fields stand in stream order, so an initialiser such as {5, 4, -1, true, false, true, true}
// reads straight across as the record. The direction is signed.
struct TupletPart {
    int32_t value, inTimeOf, direction;
    bool showRatio, hasBracket, isHidden, showNoteRatio;
};

// "iiiccc" (the last two flags from 75), then "c" from 271.
std::shared_ptr<LMMoveableTuplet> readTuplet(const TupletPart& t, int32_t version)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"LMMoveableTuplet", 0}, {"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandImage(out, imageOf(152), version);
    writeGraphicsPart(out, 152, sample, version);
    // The string and the bytes below split at the same version: 74 announces one flag and writes
    // one, 75 announces three and writes three.
    out.group(version >= 75 ? "iiiccc" : "iiic");
    for (int32_t value : {t.value, t.inTimeOf, t.direction})
        out.integer(value);
    out.append({static_cast<uint8_t>(t.showRatio)});
    if (version >= 75)
        out.append({static_cast<uint8_t>(t.hasBracket), static_cast<uint8_t>(t.isHidden)});
    if (version >= 271) {
        out.group("c");
        out.append({static_cast<uint8_t>(t.showNoteRatio)});
    }
    out.endObject();
    return std::dynamic_pointer_cast<LMMoveableTuplet>(readTypedArchive(out.bytes(), readingScore(version)));
}

TEST(GraphicsTypedLayout, FreeTupletAtEachVersion)
{
    const TupletPart written {5, 4, -1, true, false, true, true};
    // Version 74 lacks the bracket, hidden and note ratio flags, 270 lacks only the note ratio,
    // and 353 has them all. The written bracket and hidden flags are the reverse of the fallbacks,
    // so at 74 the results must flip to bracketed and visible.
    for (const int32_t version : {74, 270, 353}) {
        SCOPED_TRACE(version);
        const auto read = readTuplet(written, version);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->tupletValue(), 5);
        EXPECT_EQ(read->inTimeOf(), 4);
        EXPECT_EQ(read->direction(), -1);
        EXPECT_TRUE(read->showRatio());
        EXPECT_EQ(read->hasBracket(), version < 75) << "an old tuplet has a bracket";
        EXPECT_EQ(read->isHidden(), version >= 75) << "and is visible";
        EXPECT_EQ(read->showNoteRatio(), version >= 271);
    }
}

TEST(GraphicsTypedLayout, KeyedFormKeepsEveryFieldAndGatesOldVersions)
{
    auto rectangle = std::make_shared<LMGraphics>(142);
    rectangle->setPointSize(20.0f);
    rectangle->setTheLineType(7);
    rectangle->setLineColor(Colour::calibratedRGB(0.2f, 0.4f, 0.6f, 1.0f));
    rectangle->setCrescMidY(12.5f);
    rectangle->setAtFront(false);
    // Takes a dash type and not a yes or no: the 3 comes back from dashLineType.
    rectangle->setIsDottedLine(3);
    const auto read = keyedRoundTrip(rectangle);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->lineType(), 7);
    EXPECT_FLOAT_EQ(read->lineColor().green(), 0.4f);
    EXPECT_EQ(read->crescMidY(), 12.5f);
    EXPECT_FALSE(read->atFront());
    EXPECT_EQ(read->dashLineType(), 3);
    // Version 289 is below both 290 and 294, so the 12.5 and the false set above must not come
    // back; the fallbacks 0.0 and true do.
    const auto old = keyedRoundTrip(rectangle, 289);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->crescMidY(), 0.0f);
    EXPECT_TRUE(old->atFront());
}

TEST(GraphicsTypedLayout, CopiesKeepLineTypeDashesAndStacking)
{
    auto line = std::make_shared<LMGraphics>(140);
    line->setTheLineType(17);
    line->setIsDotted(true);
    line->setAtFront(false);
    line->setCoords(10, 20, 90, 20);
    // The coordinates span 80, so a copy that measured itself again would not give 33. The stored
    // width has to be carried over as it is.
    line->setSavedWidth(33.0f);
    line->setCrescMidY(21.0f);
    // The dotted flag and the dash type are set by separate calls, and the copy is checked for
    // both.
    line->setIsDottedLine(2);
    const auto copy = std::dynamic_pointer_cast<LMGraphics>(line->copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->lineType(), 17);
    EXPECT_TRUE(copy->isDottedLine());
    EXPECT_FALSE(copy->atFront());
    EXPECT_EQ(copy->savedWidth(), 33.0f);
    EXPECT_EQ(copy->crescMidY(), 21.0f);
    EXPECT_EQ(copy->dashLineType(), 2);

    // These flags belong to the subclass, so copyWithZone must return a real LMMoveableTuplet and
    // carry its own fields along with those of the graphic. The cast yields null if only a plain
    // graphic was made.
    auto tuplet = std::make_shared<LMMoveableTuplet>();
    tuplet->setHasBracket(false);
    tuplet->setShowRatio(true);
    const auto tupletCopy = std::dynamic_pointer_cast<LMMoveableTuplet>(tuplet->copyWithZone());
    ASSERT_NE(tupletCopy, nullptr);
    EXPECT_FALSE(tupletCopy->hasBracket());
    EXPECT_TRUE(tupletCopy->showRatio());
}

// Running out of data must surface as ArchiveError and not as an object left half filled.
TEST(GraphicsTypedLayout, TruncatedRecordIsAClearError)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandImage(out, imageOf(140), 353);
    // No values follow the type string and the object is never closed, so the stream ends inside
    // the graphics part. At 353 the reader needs two flags more than this string names.
    out.group("fffffiiiii");  // one value group short of the layout
    EXPECT_THROW(readTypedArchive(out.bytes(), readingScore(353)), ArchiveError);
}

// ---- Point-list graphics ----------------------------------------------------------------------------------

// A point list as one mutable array of point records, each "ffffii" then the
// extra value as "i" (score files from 333 on, and every paste).
void writePointList(HandStream& out, const std::vector<std::array<float, 7>>& points, bool withOther)
{
    out.group("@");
    out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
    out.group("i");
    // The count comes before the elements, so it must match the number of objects written by the
    // loop.
    out.integer(static_cast<int64_t>(points.size()));
    for (const auto& p : points) {
        out.group("@");
        out.beginObject({{"PointData", 0}, {"NSObject", 0}});
        // A row holds x, y, beat position and delta beat, then measure number, steps and the extra
        // value. The last three are whole numbers kept as floats to fit one array type, so the
        // casts below lose nothing: -2.0 becomes -2.
        out.group("ffffii");
        for (int i = 0; i < 4; ++i)
            out.real(p[static_cast<std::size_t>(i)]);
        out.integer(static_cast<int32_t>(p[4]));
        out.integer(static_cast<int32_t>(p[5]));
        // This function knows no version; callers pass the decision in as version > 332, which
        // makes 333 the first version with the extra value.
        if (withOther) {
            out.group("i");
            out.integer(static_cast<int32_t>(p[6]));
        }
        out.endObject();
    }
    out.endObject();
}

// Both extra values are non-zero, so a 0 after reading a 332 file shows that the value was absent
// and not merely stored as 0. The steps include a negative number to check the sign.
const std::vector<std::array<float, 7>> pointSample {{40.5f, 101.0f, 1.5f, 2.5f, 3.0f, -2.0f, 90.0f},
    {60.0f, 98.25f, 3.0f, 4.0f, 3.0f, 5.0f, 200.0f}};

// Returns the raw bytes instead of a read object, because the test needs them twice: as input to
// the reader and as the expected output of the writer.
std::vector<uint8_t> handFreeGraphic(int32_t version)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"LMFreeGraphic", 0}, {"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandImage(out, imageOf(482), version);
    writeGraphicsPart(out, 482, sample, version);
    // Shape type 9 and the closed flag share one group, placed after the graphics part and before
    // the points.
    out.group("ic");
    out.integer(9);
    out.append({1});
    writePointList(out, pointSample, version > 332);
    out.endObject();
    return out.bytes();
}

// Differs from the free graphic in the code and in having a lone pedal type before the points.
// Code 484 also stores colours from 119 on.
std::vector<uint8_t> handPedalLine(int32_t version)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"LMExtendedPedal", 0}, {"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandImage(out, imageOf(484), version);
    writeGraphicsPart(out, 484, sample, version);
    out.group("i");
    out.integer(3);
    writePointList(out, pointSample, version > 332);
    out.endObject();
    return out.bytes();
}

// A wrong size ends this helper before any element is indexed, but the calling test carries on,
// since an ASSERT returns only from the function it stands in.
void expectPointSample(const PointDataList& list, bool withOther)
{
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[0]->xPos(), 40.5f);
    EXPECT_FLOAT_EQ(list[0]->yPos(), 101.0f);
    EXPECT_FLOAT_EQ(list[0]->beatPos(), 1.5f);
    EXPECT_FLOAT_EQ(list[0]->deltaBeat(), 2.5f);
    EXPECT_EQ(list[0]->measureNum(), 3);
    EXPECT_EQ(list[0]->steps(), -2);
    EXPECT_EQ(list[0]->other(), withOther ? 90 : 0);
    EXPECT_FLOAT_EQ(list[1]->yPos(), 98.25f);
    EXPECT_EQ(list[1]->steps(), 5);
    EXPECT_EQ(list[1]->other(), withOther ? 200 : 0);
}

TEST(GraphicsTypedLayout, FreeGraphicReadsShapeFlagsAndItsPoints)
{
    // Version 332 is the last one without the extra point value and 353 has it, so the two passes
    // cover both point layouts.
    for (const int32_t version : {332, 353}) {
        const auto read =
            std::dynamic_pointer_cast<LMFreeGraphic>(readTypedArchive(handFreeGraphic(version), readingScore(version)));
        ASSERT_NE(read, nullptr) << version;
        EXPECT_EQ(read->graphicsType(), 9);
        EXPECT_TRUE(read->isClosed());
        EXPECT_FLOAT_EQ(read->lineWidth(), 2.5f);
        EXPECT_EQ(read->measureNum2(), 5);
        expectPointSample(read->pointList(), version > 332);
    }
    const auto read = std::dynamic_pointer_cast<LMFreeGraphic>(readTypedArchive(handFreeGraphic(353), readingScore(353)));
    ASSERT_NE(read, nullptr);
    // Writing the object back must reproduce the input exactly, which holds the writer to the
    // order and type strings of the groups as well as to the values.
    EXPECT_EQ(typedArchive(read, saving), handFreeGraphic(353));
}

TEST(GraphicsTypedLayout, PedalLineReadsItsTypeAndMarkers)
{
    for (const int32_t version : {332, 353}) {
        const auto read =
            std::dynamic_pointer_cast<LMExtendedPedal>(readTypedArchive(handPedalLine(version), readingScore(version)));
        ASSERT_NE(read, nullptr) << version;
        EXPECT_EQ(read->pedalType(), 3);
        // The split value comes from the graphics part, the pedal type and points from behind it.
        // All of them being right shows that the reader crossed from one part to the next without
        // losing its place.
        EXPECT_EQ(read->isSplit(), 6);
        expectPointSample(read->pointList(), version > 332);
    }
    const auto read = std::dynamic_pointer_cast<LMExtendedPedal>(readTypedArchive(handPedalLine(353), readingScore(353)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(typedArchive(read, saving), handPedalLine(353));
}

// ---- Break-point functions ----------------------------------------------------------------------

void writeHandString(HandStream& out, const std::string& text)
{
    out.group("@");
    out.beginObject({{"NSString", 1}, {"NSObject", 0}});
    out.group("+");
    // The text is a length followed by that many bytes, with no terminator.
    out.integer(static_cast<int64_t>(text.size()));
    for (char c : text)
        out.append({static_cast<uint8_t>(c)});
    out.endObject();
}

// An empty list still produces an array object with a count of 0. Layers are told apart only by
// their position in the stream, so an empty one must keep its place.
void writeHandPoints(HandStream& out, const std::vector<std::pair<float, float>>& points)
{
    out.group("@");
    out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
    out.group("i");
    out.integer(static_cast<int64_t>(points.size()));
    for (const auto& [x, y] : points) {
        out.group("@");
        out.beginObject({{"BreakPoint", 0}, {"NSObject", 0}});
        out.group("ff");
        out.real(x);
        out.real(y);
        out.endObject();
    }
    out.endObject();
}

// After the graphic: the path; a frame before 268; "ccff" hidden, lost, domain,
// range; layer 1; the title; "cf" lock and offset from 252; the markers from
// 254; layers 2-4 from 255 and 5-6 from 269; "i" the id from 264; "cc" the play
// flags from 266; the height and duration from 267, after a flag in 267 only.
std::vector<uint8_t> handBreakPoints(int32_t version, const GraphicsPart& graphics = sample)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"LMImportBPF", 0}, {"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeHandImage(out, imageOf(LMImportBPF::bpfCode), version);
    // For a paste the caller hands in a part with savedWidth filled; the width then lies just
    // before the path string.
    writeGraphicsPart(out, LMImportBPF::bpfCode, graphics, version);
    writeHandString(out, "/tmp/vol.bpf");
    // No test looks at the frame. Its four floats are there because the reader has to consume them
    // before it can reach the flags.
    if (version < 268) {
        out.group("{_NSRect={_NSPoint=ff}{_NSSize=ff}}");
        for (float value : {1.0f, 2.0f, 3.0f, 4.0f})
            out.real(value);
    }
    out.group("ccff");
    out.append({1, 0});
    out.real(400.0f);
    out.real(1.5f);
    writeHandPoints(out, {{0.0f, 0.25f}, {400.0f, 1.0f}});
    writeHandString(out, "vol");
    if (version >= 252) {
        out.group("cf");
        out.append({1});
        out.real(-0.5f);
    }
    if (version >= 254) {
        out.group("@");
        out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
        out.group("i");
        out.integer(1);
        out.group("@");
        out.beginObject({{"RBMarker", 0}, {"NSObject", 0}});
        out.group("ff");
        out.real(150.0f);
        out.real(0.0f);
        writeHandString(out, "a");
        // Two objects are open here: this call closes the marker, the next one the array around
        // it.
        out.endObject();
        out.endObject();
    }
    // Layer 2 gets one point, layers 3 and 4 none. Further down, layer 5 is empty and layer 6 has
    // a point, which gives the layer counts of 2 and 6 expected by the test.
    if (version >= 255) {
        writeHandPoints(out, {{0.0f, 2.0f}});
        writeHandPoints(out, {});
        writeHandPoints(out, {});
    }
    if (version >= 269) {
        writeHandPoints(out, {});
        writeHandPoints(out, {{0.0f, 6.0f}});
    }
    if (version >= 264) {
        out.group("i");
        out.integer(12);
    }
    if (version >= 266) {
        out.group("cc");
        out.append({0, 1});
    }
    // Only the type string and the extra flag differ between 267 and later versions; the height
    // and duration that belong to either group are written below.
    if (version == 267) {
        out.group("cff");
        out.append({1});
    } else if (version > 267) {
        out.group("ff");
    }
    if (version >= 267) {
        out.real(40.0f);
        out.real(6.5f);
    }
    out.endObject();
    return out.bytes();
}

TEST(GraphicsTypedLayout, BreakPointFunctionAtEachVersion)
{
    struct Case {
        int32_t version;
        bool locked;
        std::size_t markers;
        int32_t layers;
        int32_t id;
        bool playsMarkers;
        float height;
        float duration;
    };
    // Rows hold expected results. Before their groups exist, the id is -1, the height 32 and the
    // duration -1. The rows at 251, 253 and 266 stand just below the versions that add the lock,
    // the markers and the height.
    const std::vector<Case> cases {
        {251, false, 0, 1, -1, true, 32.0f, -1.0f},
        {253, true, 0, 1, -1, true, 32.0f, -1.0f},
        {260, true, 1, 2, -1, true, 32.0f, -1.0f},
        {266, true, 1, 2, 12, true, 32.0f, -1.0f},
        {267, true, 1, 2, 12, true, 40.0f, 6.5f},
        {268, true, 1, 2, 12, true, 40.0f, 6.5f},
        {353, true, 1, 6, 12, true, 40.0f, 6.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Declared outside the macro because ASSERT_NO_THROW runs its statement in an inner block,
        // where a variable declared there would end.
        std::shared_ptr<LMImportBPF> function;
        ASSERT_NO_THROW(function = std::dynamic_pointer_cast<LMImportBPF>(
                            readTypedArchive(handBreakPoints(c.version), readingScore(c.version))));
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->routineCode(), LMImportBPF::bpfCode);
        EXPECT_EQ(function->measureNum2(), sample.measureNum2);
        EXPECT_EQ(function->path(), std::optional<std::string>("/tmp/vol.bpf"));
        EXPECT_EQ(function->title(), std::optional<std::string>("vol"));
        EXPECT_TRUE(function->isHidden());
        EXPECT_FALSE(function->lost());
        EXPECT_FLOAT_EQ(function->domain(), 400.0f);
        EXPECT_FLOAT_EQ(function->range(), 1.5f);
        // The additional parentheses keep the commas of the braced list from being taken as
        // separators between macro arguments.
        EXPECT_EQ(function->bpfArray(), (std::vector<BreakPoint> {{0.0f, 0.25f}, {400.0f, 1.0f}}));
        EXPECT_EQ(function->isLocked(), c.locked);
        // The lock and the offset share the group added at 252, so the lock also tells whether the
        // stored -0.5 was there to read.
        EXPECT_FLOAT_EQ(function->rangeOffset(), c.locked ? -0.5f : 0.0f);
        ASSERT_EQ(function->markerArray().size(), c.markers);
        if (c.markers > 0) {
            EXPECT_FLOAT_EQ(function->markerArray()[0]->startPos(), 150.0f);
            EXPECT_EQ(function->markerArray()[0]->markerName(), "a");
        }
        // The count follows the highest layer with points, not the number of filled ones: at 353
        // layers 3 to 5 are empty and the result is still 6.
        EXPECT_EQ(function->numLayers(), c.layers);
        EXPECT_EQ(function->bpfID(), c.id);
        // The stored flag is 0 from 266 on; earlier files lack it and fall back to playing.
        EXPECT_EQ(function->shouldPlayBPF(), c.version < 266);
        EXPECT_EQ(function->shouldPlayMarkers(), c.playsMarkers);
        EXPECT_FLOAT_EQ(function->bpfHeight(), c.height);
        EXPECT_FLOAT_EQ(function->bpfDuration(), c.duration);
    }
    // The writer puts down the current layout byte for byte.
    const auto read = readTypedArchive(handBreakPoints(353), readingScore(353));
    EXPECT_EQ(typedArchive(read, saving), handBreakPoints(353));
    // Paste and undo read every group whatever the score's version (a pasted
    // graphic also carries its width).
    GraphicsPart copied = sample;
    copied.savedWidth = 40.0f;
    const auto pasted = std::dynamic_pointer_cast<LMImportBPF>(readTypedArchive(handBreakPoints(353, copied), pasting));
    ASSERT_NE(pasted, nullptr);
    // The id lies near the end of the record, after the width, strings, markers and layers, so 12
    // shows that all of those were consumed in step.
    EXPECT_EQ(pasted->bpfID(), 12);
}

TEST(GraphicsTypedLayout, BreakPointFunctionKeyedFormAndCopies)
{
    auto function = std::make_shared<LMImportBPF>();
    function->setBPFTitle("pan");
    function->copyLayerFrom(1, {{0.0f, 0.5f}, {100.0f, 1.0f}});
    // Layers are numbered from 1 and may leave gaps: 2 and 3 stay empty here. Layer 1 is the one
    // that bpfArray returns.
    function->copyLayerFrom(4, {{0.0f, 4.0f}});
    auto marker = std::make_shared<RBMarker>();
    marker->setStartPos(50.0f);
    marker->setMarkerName("m");
    function->copyMarkerArrayFrom({marker});
    function->setbpfID(5);
    function->setBPFHeight(24.0f);
    function->setBPFDuration(3.0f);
    function->setShouldPlayMarkers(false);
    // Version 266 is one below the version that adds height and duration, so just those two change
    // between the passes while the rest must survive in both.
    for (int32_t version : {353, 266}) {
        SCOPED_TRACE(version);
        const auto read = test::keyedRoundTrip(function, version);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->title(), std::optional<std::string>("pan"));
        // No path was set on the function, and the keyed form must bring that back as an absent
        // value, not as an empty string.
        EXPECT_FALSE(read->path());
        EXPECT_EQ(read->bpfArray(), function->bpfArray());
        EXPECT_EQ(read->layer(4), function->layer(4));
        ASSERT_EQ(read->markerArray().size(), 1u);
        EXPECT_EQ(read->markerArray()[0]->markerName(), "m");
        EXPECT_EQ(read->bpfID(), 5);
        EXPECT_FALSE(read->shouldPlayMarkers());
        // Before 267 the height and duration are the ones linking fills in.
        EXPECT_FLOAT_EQ(read->bpfHeight(), version >= 267 ? 24.0f : 32.0f);
        EXPECT_FLOAT_EQ(read->bpfDuration(), version >= 267 ? 3.0f : -1.0f);
    }
}

}  // namespace
}  // namespace tessarel
