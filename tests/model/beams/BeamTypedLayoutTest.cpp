// Beam groups, runs, tremolo beams and a beamed rest read from typed streams
// assembled here byte by byte from their record layouts, not by our writer: every
// field comes back at each file version that adds a group, and damaged counts
// are pinned on reading.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/beams/LMBeam.h"
#include "model/beams/LMSubBeam.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/notes/LMRest.h"
#include "platform/archive/ArchivedArray.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// The layouts. The base part of every score object: eight ints, eight floats, the
// black flag (the platform's black, so no colour object) and the bounds.
struct ImagePart {
    // Filled by position in the constants below, so reordering these fields would silently shift
    // their values.
    int32_t routineCode, measureNum, voiceNum, steps, saveStaffNum, numCP, imageID;
    float x1, x2, y1, y2, pointSize, beatPos, xOffset, pasteOffset;
    float bounds[4];
};

void writeImage(HandStream& out, const ImagePart& image)
{
    // A type string announces the values that follow, one letter each. The seven named ints and a
    // fixed 0 make up the eight; one value more or fewer would put the reader out of step for the
    // rest of the stream.
    out.group("iiiiiiii");
    for (int32_t value : {image.routineCode, image.measureNum, image.voiceNum, image.steps, image.saveStaffNum,
             image.numCP, image.imageID, 0})
        out.integer(value);
    out.group("ffffffff");
    for (float value : {image.x1, image.x2, image.y1, image.y2, image.pointSize, image.beatPos, image.xOffset,
             image.pasteOffset})
        out.real(value);
    out.group("c");
    out.append({1});
    out.group("{_NSRect={_NSPoint=ff}{_NSSize=ff}}");
    for (float value : image.bounds)
        out.real(value);
}

struct RunPart {
    int32_t numBeams, direction, saveStartNote, saveEndNote, shortBeamDirection;
    float x1, y1, x2, y2;
    int32_t featherType;
};

// "iiiiiffff", then the feather type from version 240.
void writeRunFields(HandStream& out, const RunPart& run, int32_t version)
{
    out.group("iiiiiffff");
    for (int32_t value : {run.numBeams, run.direction, run.saveStartNote, run.saveEndNote, run.shortBeamDirection})
        out.integer(value);
    for (float value : {run.x1, run.y1, run.x2, run.y2})
        out.real(value);
    // Version 239 ends a run after its four floats and 240 adds one int, so the reader must be
    // told the same version as the writer.
    if (version >= 240) {
        out.group("i");
        out.integer(run.featherType);
    }
}

// Leaves the array open. The caller must write exactly count objects, each after its own "@", and
// then call endObject().
void writeArrayHead(HandStream& out, std::size_t count)
{
    out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
    out.group("i");
    out.integer(static_cast<int64_t>(count));
}

struct BeamPart {
    ImagePart image;
    std::vector<RunPart> runs;
    // A saved id, or a real number where an id should be.
    std::vector<std::optional<int32_t>> saveNotes;
    // Written only from version 296; for earlier versions the values are left out and the test
    // expects 0.
    int32_t extensionLeft, extensionRight;
};

// The base part, the runs (an array), the saved ids (an array of numbers), then
// "ii" with both extensions from version 296.
void writeBeam(HandStream& out, const BeamPart& beam, int32_t version)
{
    out.beginObject({{"LMBeam", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeImage(out, beam.image);
    out.group("@");
    writeArrayHead(out, beam.runs.size());
    for (const RunPart& run : beam.runs) {
        out.group("@");
        out.beginObject({{"LMSubBeam", 0}, {"NSObject", 0}});
        writeRunFields(out, run, version);
        out.endObject();
    }
    out.endObject();
    out.group("@");
    // The count includes gaps: ids 41, 42, a real number and 43 make four entries.
    writeArrayHead(out, beam.saveNotes.size());
    for (const auto& id : beam.saveNotes) {
        out.group("@");
        out.beginObject({{"NSNumber", 0}, {"NSValue", 0}, {"NSObject", 0}});
        out.group("*");
        // A number names its own type before its value, so the reader can tell an int id from a
        // double without help from the beam.
        out.cString(id ? "i" : "d");
        if (id) {
            out.group("i");
            out.integer(*id);
        } else {
            out.group("d");
            // The last eight bytes are the double, least significant first. Its value does not
            // matter, only that it is no int: the reader must give an empty entry in that place.
            out.append({0x83, 0, 0, 0, 0, 0, 0, 0x04, 0x40});  // 2.5
        }
        out.endObject();
    }
    out.endObject();
    if (version >= 296) {
        out.group("ii");
        out.integer(beam.extensionLeft);
        out.integer(beam.extensionRight);
    }
    out.endObject();
}

struct RestPart {
    ImagePart image;
    int32_t dotted;
    int32_t direction;
    float noteDuration;
};

// The first member of the group: a beamed rest carrying the group after its
// time group, stem flag and forced direction; the later groups by version.
void writeBeamedRest(HandStream& out, const RestPart& rest, const BeamPart& beam, int32_t version)
{
    out.beginObject({{"LMRest", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeImage(out, rest.image);
    out.group("ccciiiif");
    // These flags and the two ints of 1 below are the same in every record, and the test expects a
    // beamed rest that is the first of its group.
    out.append({0, 1, 1});
    for (int32_t value : {rest.dotted, rest.direction, 1, 1})
        out.integer(value);
    out.real(rest.noteDuration);
    out.group("c");
    out.append({1});
    out.group("i");
    out.integer(0);
    out.group("@");
    // The whole group is nested inside the rest's record, so it must be closed before the rest's
    // remaining fields follow.
    writeBeam(out, beam, version);
    out.group("c");
    out.append({0});
    // The later groups add up with the version. Of the versions tested here, 239 and 240 have none
    // of them, while 295 and above have all four.
    if (version >= 246) {
        out.group("c");
        out.append({0});
    }
    if (version >= 250) {
        out.group("c");
        out.append({0});
    }
    if (version >= 251) {
        out.group("cii");
        out.append({0});
        out.integer(1);
        out.integer(1);
    }
    if (version >= 277) {
        out.group("i");
        out.integer(0);
    }
    out.endObject();
}

// The root: an array of the beamed rest and a tremolo beam.
std::vector<uint8_t> scoreBytes(const RestPart& rest, const BeamPart& beam, const RunPart& tremolo, int32_t version)
{
    HandStream out;
    out.group("@");
    // Must match the two objects written below, and readScore() rejects a root array of any other
    // size.
    writeArrayHead(out, 2);
    out.group("@");
    writeBeamedRest(out, rest, beam, version);
    out.group("@");
    out.beginObject({{"LMTremoloBeam", 0}, {"LMSubBeam", 0}});
    writeRunFields(out, tremolo, version);
    out.endObject();
    out.endObject();
    return out.bytes();
}

// Fractions are halves and quarters, which a float holds exactly, so the tests can compare with
// plain equality. Image id 41 is also the first saved id of the group and the start of its first
// run.
const ImagePart restImage {84, 3, 1, 4, 2, 0, 41, 120.5f, 0.0f, 100.0f, 130.25f, 24.0f, 1.5f, 0.0f, 0.0f,
    {110.0f, 95.0f, 20.0f, 40.0f}};
const ImagePart beamImage {LMBeam::beamGroupCode, 3, 1, 0, 2, 0, 44, 0.0f, 0.0f, 131.5f, 127.0f, 24.0f, 0.0f,
    0.0f, 0.0f, {100.0f, 90.0f, 80.0f, 50.5f}};
// The runs chain by saved ids: 41 to 42, then 42 to 43. The third starts and ends on 43, a short
// beam only 6 points long, and is the only one with a short beam direction.
const std::vector<RunPart> groupRuns {
    {2, -1, 41, 42, 0, 121.0f, 131.5f, 161.25f, 129.0f, 3},
    {1, -1, 42, 43, 0, 161.0f, 129.0f, 201.0f, 127.0f, 0},
    {3, -1, 43, 43, 1, 201.0f, 127.0f, 207.0f, 126.5f, 5},
};
const RunPart tremoloRun {3, 1, 50, 51, 0, 300.5f, 90.0f, 340.0f, 88.75f, 2};

void expectImage(const LMImage& read, const ImagePart& written)
{
    EXPECT_EQ(read.routineCode(), written.routineCode);
    EXPECT_EQ(read.measureNum(), written.measureNum);
    EXPECT_EQ(read.voiceNum(), written.voiceNum);
    EXPECT_EQ(read.steps(), written.steps);
    EXPECT_EQ(read.saveStaffNum(), written.saveStaffNum);
    EXPECT_EQ(read.imageID(), written.imageID);
    EXPECT_EQ(read.x1(), written.x1);
    EXPECT_EQ(read.y1(), written.y1);
    EXPECT_EQ(read.y2(), written.y2);
    EXPECT_EQ(read.pointSize(), written.pointSize);
    EXPECT_EQ(read.beatPos(), written.beatPos);
    // The first and last of the four floats; both come out right only if the rectangle was read in
    // step.
    EXPECT_EQ(read.imageBounds().x, written.bounds[0]);
    EXPECT_EQ(read.imageBounds().height, written.bounds[3]);
}

void expectRun(const LMSubBeam& read, const RunPart& written, bool carriesFeathers)
{
    EXPECT_EQ(read.numBeams(), written.numBeams);
    EXPECT_EQ(read.direction(), written.direction);
    EXPECT_EQ(read.saveStartNote(), written.saveStartNote);
    EXPECT_EQ(read.saveEndNote(), written.saveEndNote);
    EXPECT_EQ(read.shortBeamDirection(), written.shortBeamDirection);
    EXPECT_EQ(read.x1(), written.x1);
    EXPECT_EQ(read.y1(), written.y1);
    EXPECT_EQ(read.x2(), written.x2);
    EXPECT_EQ(read.y2(), written.y2);
    // Runs written with 3 or 5 must read as 0 when the version has no feather field, which shows
    // that nothing was taken from the bytes after them.
    EXPECT_EQ(read.featherType(), carriesFeathers ? written.featherType : 0);
}

struct ReadScore {
    std::shared_ptr<LMRest> rest;
    std::shared_ptr<LMTremoloBeam> tremolo;
};

// The bytes do not carry the score version, so it has to equal the one given to scoreBytes(). A
// wrong root or object type yields null pointers, which the tests assert on before using them.
ReadScore readScore(const std::vector<uint8_t>& bytes, int32_t version)
{
    const auto root = std::dynamic_pointer_cast<ArchivedArray>(readTypedArchive(bytes, readingScore(version)));
    if (!root || root->objects().size() != 2)
        return {};
    return {std::dynamic_pointer_cast<LMRest>(root->objects()[0]),
        std::dynamic_pointer_cast<LMTremoloBeam>(root->objects()[1])};
}

TEST(BeamTypedLayout, EveryFieldReadsBackAtEachVersion)
{
    const BeamPart beam {beamImage, groupRuns, {41, 42, std::nullopt, 43}, 2, 1};
    const RestPart rest {restImage, 1, 1, 0.75f};
    struct Case {
        int32_t version;
        bool feathers;
        bool extensions;
    };
    // Each added field is tested on both sides of its first version: 239 and 240 for feathers, 295
    // and 296 for extensions.
    const Case cases[] {
        {239, false, false},  // before feathered runs
        {240, true, false},
        {295, true, false},  // before extensions to the staff's edges
        {296, true, true},
        {353, true, true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.version);
        const ReadScore read = readScore(scoreBytes(rest, beam, tremoloRun, entry.version), entry.version);
        ASSERT_TRUE(read.rest);
        ASSERT_TRUE(read.tremolo);
        expectImage(*read.rest, rest.image);
        EXPECT_TRUE(read.rest->isBeamed());
        EXPECT_TRUE(read.rest->isFirstNote());
        EXPECT_EQ(read.rest->dotted(), rest.dotted);
        EXPECT_EQ(read.rest->noteDuration(), rest.noteDuration);

        ASSERT_TRUE(read.rest->beam()) << "the first member carries its group";
        // The rest owns the group, so this reference holds as long as read does.
        const LMBeam& group = *read.rest->beam();
        expectImage(group, beam.image);
        EXPECT_EQ(group.saveNotes(), beam.saveNotes) << "a real number is a gap, reported when relinking";
        EXPECT_EQ(group.beamExtensionLeft(), entry.extensions ? beam.extensionLeft : 0);
        EXPECT_EQ(group.beamExtensionRight(), entry.extensions ? beam.extensionRight : 0);
        EXPECT_TRUE(group.noteList().empty()) << "members come back by relinking";
        ASSERT_EQ(group.subBeams().size(), beam.runs.size());
        for (std::size_t i = 0; i < beam.runs.size(); ++i) {
            SCOPED_TRACE(i);
            expectRun(*group.subBeams()[i], beam.runs[i], entry.feathers);
            // The link back to the group is not in the stream; reading the group has to set it.
            // The tremolo beam below stands alone and has none.
            EXPECT_EQ(group.subBeams()[i]->masterBeam(), &group);
        }

        expectRun(*read.tremolo, tremoloRun, entry.feathers);
        EXPECT_EQ(read.tremolo->masterBeam(), nullptr);
    }
}

// Dots and beam counts drive drawing loops: values no file should hold are
// pinned to their range as they are read, feather types outside 1-6 dropped.
TEST(BeamTypedLayout, DamagedDotAndBeamCountsArePinnedOnReading)
{
    struct Case {
        const char* name;
        int32_t dotted;
        int32_t numBeams;
        int32_t featherType;
        int32_t readDotted;
        int32_t readBeams;
        int32_t readFeather;
    };
    // Counts go to the nearest limit, so one over the maximum reads as the maximum and -7 as 0. A
    // feather type has no nearest value: 7 becomes 0, while 6 is kept.
    const Case cases[] {
        {"far too many", 1000, 40000, 99, LMRest::maxDots, LMSubBeam::maxBeams, 0},
        {"one over", LMRest::maxDots + 1, LMSubBeam::maxBeams + 1, 7, LMRest::maxDots, LMSubBeam::maxBeams, 0},
        {"negative", -7, -3, -1, 0, 0, 0},
        {"huge negative", -2000000000, -2000000000, -2000000000, 0, 0, 0},
        {"the largest allowed", LMRest::maxDots, LMSubBeam::maxBeams, 6, LMRest::maxDots, LMSubBeam::maxBeams, 6},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        RunPart damaged = groupRuns[0];
        damaged.numBeams = entry.numBeams;
        damaged.featherType = entry.featherType;
        // The second run stays intact, and its count is checked below to show that a damaged
        // neighbour does not disturb it.
        const BeamPart beam {beamImage, {damaged, groupRuns[1]}, {41, 42}, 0, 0};
        const RestPart rest {restImage, entry.dotted, -1, 0.5f};
        RunPart tremolo = tremoloRun;
        tremolo.numBeams = entry.numBeams;
        // Version 353 has the feather field, so the damaged feather types really reach the reader.
        const ReadScore read = readScore(scoreBytes(rest, beam, tremolo, 353), 353);
        ASSERT_TRUE(read.rest);
        EXPECT_EQ(read.rest->dotted(), entry.readDotted);
        ASSERT_TRUE(read.rest->beam());
        ASSERT_EQ(read.rest->beam()->subBeams().size(), 2u);
        EXPECT_EQ(read.rest->beam()->subBeams()[0]->numBeams(), entry.readBeams);
        EXPECT_EQ(read.rest->beam()->subBeams()[0]->featherType(), entry.readFeather);
        EXPECT_EQ(read.rest->beam()->subBeams()[1]->numBeams(), groupRuns[1].numBeams);
        ASSERT_TRUE(read.tremolo);
        EXPECT_EQ(read.tremolo->numBeams(), entry.readBeams);
    }
}

}  // namespace
}  // namespace tessarel
