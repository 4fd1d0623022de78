// The typed archive forms of the Lumora staff, beams and rest, pinned by
// streams assembled byte by byte from their record layouts: each class writes
// the object's base form and then its own groups, and reads them back from
// bytes it did not write itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

#include "model/core/ArchiveContext.h"
#include "model/lumora/LMLumoraBeam.h"
#include "model/lumora/LMLumoraMultiBeam.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/lumora/LMLumoraStaff.h"
#include "model/lumora/LMLumoraSubBeam.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Every object here stands detached: no staff, so the saved staff number is
// whatever was set (the import leaves -1).
HandImagePart imageOf(int32_t code, int32_t numCP)
{
    // The record has both x values before both y values: x1 is 100, x2 is 160.5, and y1 and y2 are
    // 500. setCoords() takes them in another order, x1, y1, x2, y2.
    return {code, 3, 0, -2, -1, numCP, 41, 100.0f, 160.5f, 500.0f, 500.0f, 24.0f, 1.5f, 0.0f, 0.0f,
        {90, 480, 80, 30}};
}

// Equal bytes, or where they part and what follows there.
testing::AssertionResult sameBytes(const std::vector<uint8_t>& written, const std::vector<uint8_t>& expected)
{
    // Stops at the first difference or at the end of the shorter stream.
    std::size_t at = 0;
    while (at < written.size() && at < expected.size() && written[at] == expected[at])
        ++at;
    // Both streams must be used up. If one is only the beginning of the other, they still count as
    // different: written 01 02 against expected 01 02 03 part at 2, with nothing left on the
    // written side.
    if (at == written.size() && at == expected.size())
        return testing::AssertionSuccess();
    auto tail = [at](const std::vector<uint8_t>& bytes) {
        std::string text;
        // At most 24 bytes are shown, counted from the place where the streams part.
        for (std::size_t k = at; k < bytes.size() && k < at + 24; ++k) {
            // Room for two hex digits, the space and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x ", bytes[k]);
            text += hex;
        }
        return text;
    };
    return testing::AssertionFailure() << "the bytes part at " << at << " of " << expected.size() << ": written "
                                       << tail(written) << "| expected " << tail(expected);
}

// Fills an object from the same part that the expected bytes are made from, so the two sides
// cannot drift apart. The two values between the beat position and the bounds are not set here;
// the object's own defaults have to match the zeros in the part.
void giveImage(LMImage& image, const HandImagePart& part)
{
    image.setRoutineCode(part.routineCode);
    image.setMeasureNum(part.measureNum);
    image.setVoiceNum(part.voiceNum);
    image.setSteps(part.steps);
    image.setSaveStaffNum(part.saveStaffNum);
    image.setNumCP(part.numCP);
    image.setImageID(part.imageID);
    image.setCoords(part.x1, part.y1, part.x2, part.y2);
    image.setPointSize(part.pointSize);
    image.setBeatPos(part.beatPos);
    image.setImageBounds({part.bounds[0], part.bounds[1], part.bounds[2], part.bounds[3]});
}

// Opens the root object and leaves it open: the caller adds the base form and its own groups and
// then has to call endObject(). The class chain runs through LMLumoraImage for all classes written
// here.
void beginRoot(HandStream& out, const char* name)
{
    out.group("@");
    out.beginObject({{name, 0}, {"LMLumoraImage", 0}, {"LMImage", 0}, {"NSObject", 0}});
}

// ---- Staff: "iiifffi" after the base, savedWidth in every archive ----------------------------

std::vector<uint8_t> staffBytes()
{
    HandStream out;
    beginRoot(out, "LMLumoraStaff");
    writeHandImage(out, imageOf(608, 2));
    // The integers are the second measure, second steps and staff number; the reals are the second
    // beat, the beat difference and the saved width; the last integer is the index. Each letter
    // needs exactly one value, in this order.
    out.group("iiifffi");
    for (int32_t value : {4, -3, 102})
        out.integer(value);
    for (float value : {2.5f, 1.25f, 60.5f})
        out.real(value);
    out.integer(3);
    out.endObject();
    return out.bytes();
}

TEST(LumoraArchiveBytes, AStaffIsTheObjectsFormAndOneGroupNothingOfAnOrdinaryStaff)
{
    auto staff = std::make_shared<LMLumoraStaff>();
    giveImage(*staff, imageOf(608, 2));
    staff->setMeasureNum2(4);
    staff->setSteps2(-3);
    staff->setStaffNum(102);
    staff->setBeatPos2(2.5f);
    staff->setDeltaBeat2(1.25f);
    // The width equals the distance between the two points, 160.5 less 100.
    staff->setSavedWidth(60.5f);
    staff->setLMIndex(3);
    // Writing and reading are each held against the hand-made bytes. A round trip alone would also
    // pass if the writer and the reader shared the same mistake.
    EXPECT_TRUE(sameBytes(typedArchive(staff, saving), staffBytes()));

    const auto read = std::dynamic_pointer_cast<LMLumoraStaff>(readTypedArchive(staffBytes(), readingScore(353)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->routineCode(), 608);
    EXPECT_EQ(read->staffNum(), 102);
    // The ordinary staff's number is not part of the record, so it stays at 0 after reading,
    // although the Lumora staff number is 102.
    EXPECT_EQ(read->gStaffNum(), 0);
    EXPECT_EQ(read->index(), 3);
    EXPECT_EQ(read->measureNum2(), 4);
    EXPECT_EQ(read->steps2(), -3);
    EXPECT_FLOAT_EQ(read->beatPos2(), 2.5f);
    EXPECT_FLOAT_EQ(read->second().deltaBeat2, 1.25f);
    EXPECT_FLOAT_EQ(read->second().savedWidth, 60.5f);
    EXPECT_FLOAT_EQ(read->x2(), 160.5f);
}

// ---- Single beam: "ffiiiii", then "f" savedWidth only for the pasteboard ---------------------

std::vector<uint8_t> beamBytes(bool withWidth)
{
    HandStream out;
    beginRoot(out, "LMLumoraBeam");
    writeHandImage(out, imageOf(586, 2));
    // The reals are the second beat and the beat difference. The integers are the second measure,
    // the second steps, the number of beams, the direction and the short-beam flag.
    out.group("ffiiiii");
    for (float value : {3.5f, 2.0f})
        out.real(value);
    for (int32_t value : {5, -4, 2, -1, 1})
        out.integer(value);
    // The width is a group of its own behind the fixed one, so the writer and the reader must
    // agree on the activity. Otherwise the reader would look for a group that is not there, or
    // leave one unread.
    if (withWidth) {
        out.group("f");
        out.real(60.5f);
    }
    out.endObject();
    return out.bytes();
}

std::shared_ptr<LMLumoraBeam> sampleBeam()
{
    auto beam = std::make_shared<LMLumoraBeam>();
    giveImage(*beam, imageOf(586, 2));
    beam->setBeatPos2(3.5f);
    beam->setDeltaBeat2(2.0f);
    // The width is set whatever archive follows, so its absence from a score file is the writer's
    // choice and not the result of an empty field.
    beam->setSavedWidth(60.5f);
    beam->setMeasureNum2(5);
    beam->setSteps2(-4);
    beam->setNumBeams(2);
    beam->setBeamDirection(-1);
    beam->setShortBeamFlag(1);
    return beam;
}

TEST(LumoraArchiveBytes, ABeamCarriesItsWidthOnlyOnThePasteboard)
{
    const auto beam = sampleBeam();
    EXPECT_TRUE(sameBytes(typedArchive(beam, saving), beamBytes(false)));
    EXPECT_TRUE(sameBytes(typedArchive(beam, ArchiveContext {CutCopyDelete, 353, false}), beamBytes(true)));
    // Part extraction writes the same long form as cutting and copying.
    EXPECT_TRUE(sameBytes(typedArchive(beam, ArchiveContext {PartExtraction, 353, false}), beamBytes(true)));

    const auto read = std::dynamic_pointer_cast<LMLumoraBeam>(readTypedArchive(beamBytes(false), readingScore(353)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->numBeams(), 2);
    EXPECT_EQ(read->direction(), -1);
    EXPECT_EQ(read->shortBeamFlag(), 1);
    EXPECT_EQ(read->measureNum2(), 5);
    EXPECT_EQ(read->steps2(), -4);
    EXPECT_FLOAT_EQ(read->beatPos2(), 3.5f);
    // Pasting has to expect the width group that cutting and copying wrote.
    const auto pasted =
        std::dynamic_pointer_cast<LMLumoraBeam>(readTypedArchive(beamBytes(true), ArchiveContext {InsertPaste, 353, false}));
    ASSERT_NE(pasted, nullptr);
    EXPECT_FLOAT_EQ(pasted->second().savedWidth, 60.5f);
}

// ---- Multi-beam: "ffiiii", its sub-beams as one list ("iiffff" and two points each) -----------

std::vector<uint8_t> multiBeamBytes()
{
    HandStream out;
    beginRoot(out, "LMLumoraMultiBeam");
    writeHandImage(out, imageOf(632, 2));
    // Unlike the single beam's group this one has no short-beam flag, so it is one integer
    // shorter.
    out.group("ffiiii");
    for (float value : {3.5f, 2.0f})
        out.real(value);
    for (int32_t value : {5, -4, 2, 1})
        out.integer(value);
    out.group("@");
    out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
    out.group("i");
    // The list holds a single sub-beam, and its count comes before it.
    out.integer(1);
    out.group("@");
    // A sub-beam derives straight from NSObject, so no image form comes before its own groups.
    out.beginObject({{"LMLumoraSubBeam", 0}, {"NSObject", 0}});
    out.group("iiffff");
    for (int32_t value : {3, 1})
        out.integer(value);
    // Here x and y alternate, as x1, y1, x2, y2, unlike in the image form.
    for (float value : {110.0f, 500.0f, 150.5f, 502.0f})
        out.real(value);
    // The two points are the sub-beam's ends measured from the multi-beam's first point at (100,
    // 500). The first is 110 less 100 and 500 less 500, giving (10, 0); the second is 150.5 less
    // 100 and 502 less 500, giving (50.5, 2).
    out.group("{_NSPoint=ff}");
    out.real(10.0f);
    out.real(0.0f);
    out.group("{_NSPoint=ff}");
    out.real(50.5f);
    out.real(2.0f);
    // Three objects are open and close from the inside out: the sub-beam, the list, the
    // multi-beam.
    out.endObject();
    out.endObject();
    out.endObject();
    return out.bytes();
}

TEST(LumoraArchiveBytes, AMultiBeamWritesItsGroupAndItsSubBeamsButNotTheirMaster)
{
    const auto read =
        std::dynamic_pointer_cast<LMLumoraMultiBeam>(readTypedArchive(multiBeamBytes(), readingScore(353)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->numBeams(), 2);
    EXPECT_EQ(read->direction(), 1);
    EXPECT_EQ(read->measureNum2(), 5);
    ASSERT_EQ(read->subBeams().size(), 1u);
    const auto& sub = read->subBeams().front();
    // The stream has no reference to the master, so the link must be set while the multi-beam is
    // read.
    EXPECT_EQ(sub->masterBeam(), read.get());
    // The sub-beam has its own number of beams, 3, apart from the 2 of the multi-beam.
    EXPECT_EQ(sub->numBeams(), 3);
    EXPECT_FLOAT_EQ(sub->x2(), 150.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(sub->deltaPos2().x), 50.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(sub->deltaPos2().y), 2.0f);
    // Written again, the very same bytes.
    EXPECT_TRUE(sameBytes(typedArchive(read, saving), multiBeamBytes()));
}

// ---- Rest: "ccciiiif", "c", "i", no beam or tuplet held, "c", "c" ----------------------------

std::vector<uint8_t> restBytes(bool drawsTuplet)
{
    HandStream out;
    beginRoot(out, "LMLumoraRest");
    writeHandImage(out, imageOf(561, 1));
    // The three chars begin with the tuplet flag. The integers are the dots, the stem direction,
    // the tuplet value and what it is in time of; the real is the duration.
    out.group("ccciiiif");
    out.append({static_cast<uint8_t>(drawsTuplet), 0, 0});
    for (int32_t value : {1, -1, 3, 2})
        out.integer(value);
    out.real(1.5f);
    out.group("c");
    out.append({1});
    out.group("i");
    out.integer(0);
    out.group("c");
    out.append({0});
    out.group("c");
    out.append({1});
    out.endObject();
    return out.bytes();
}

TEST(LumoraArchiveBytes, ARestWritesItsGroupsAndNoTupletItDoesNotHold)
{
    auto rest = std::make_shared<LMLumoraRest>();
    giveImage(*rest, imageOf(561, 1));
    rest->setDotted(1);
    rest->setStemDirection(-1);
    rest->setTupletValue(3);
    rest->setInTimeOf(2);
    rest->setQVDuration(1.5f);
    rest->setIsHidden(true);
    // A new rest starts with its stem off, so one toggle turns it on, as the reading side confirms
    // with stemOn().
    rest->toggleStems();
    const std::vector<uint8_t> written = typedArchive(rest, saving);
    EXPECT_TRUE(sameBytes(written, restBytes(false)));

    const auto read = std::dynamic_pointer_cast<LMLumoraRest>(readTypedArchive(restBytes(false), readingScore(353)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->dotted(), 1);
    EXPECT_EQ(read->tuplet(), 3);
    EXPECT_TRUE(read->isHidden());
    EXPECT_TRUE(read->stemOn());
    // Written again, the very same bytes.
    EXPECT_TRUE(sameBytes(typedArchive(read, saving), restBytes(false)));
}

// A rest claiming a tuplet it does not hold is read as the file has it, and
// written without the claim, so the next reader looks for no tuplet object.
TEST(LumoraArchiveBytes, ARestDrawingATupletItDoesNotHoldLosesTheClaim)
{
    HandStream out;
    beginRoot(out, "LMLumoraRest");
    writeHandImage(out, imageOf(561, 1));
    out.group("ccciiiif");
    // The first char claims a tuplet. That is why this stream has an object group further down,
    // which the record of a rest without a tuplet does not have.
    out.append({1, 0, 0});
    for (int32_t value : {0, -1, 3, 2})
        out.integer(value);
    out.real(1.0f);
    out.group("c");
    out.append({0});
    out.group("i");
    out.integer(0);
    // The reader has to take in this nil before it can reach the last two chars; if it skipped the
    // group, they would be read from the wrong place.
    out.group("@");
    out.append({0x85});  // nil where the tuplet stands
    out.group("c");
    out.append({0});
    out.group("c");
    out.append({0});
    out.endObject();
    const auto read = std::dynamic_pointer_cast<LMLumoraRest>(readTypedArchive(out.bytes(), readingScore(353)));
    ASSERT_NE(read, nullptr);
    // The flag is already gone from the object after reading, while the tuplet value 3 stays as it
    // was in the record.
    EXPECT_FALSE(read->drawsTuplet());
    EXPECT_EQ(read->tuplet(), 3);
}

}  // namespace
}  // namespace tessarel
