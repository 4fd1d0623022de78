// The typed records of note-bound slurs and their segments, written here byte by
// byte at the version gates: the offset record, the side, the saved note ids, the
// inner-point offsets from version 316 and the segment chain of a score file.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/core/ArchiveContext.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMSmartSlur.h"
#include "platform/SystemLog.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"
#include "tests/support/SlurScore.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// The line-graphics and free-slur parts of a note-bound slur as the current
// layout has them (a slur is not freely drawn: no colours).
void writeBoundSlurBase(HandStream& out, int32_t code, int32_t version, bool savedWidth = false)
{
    // The coordinates stand in the record as x1, x2, y1, y2, so this slur runs from (100, 110) to
    // (150, 130).
    writeHandImage(out, {code, 2, 0, 3, 0, 5, 40, 100.0f, 150.0f, 110.0f, 130.0f, 20.0f, 1.0f, 0.0f, 0.0f,
                            {90, 90, 220, 60}},
        version);
    out.group("fffffiiiiicc");
    for (float value : {1.0f, 0.0f, 0.0f, 0.0f, 0.0f})
        out.real(value);
    for (int32_t value : {0, 0, 6, 0, 0})
        out.integer(value);
    out.append({0, 1});
    out.group("i");
    out.integer(0);
    out.group("c");
    out.append({0});
    out.group("i");
    out.integer(0);
    out.group("f");
    out.real(0.0f);
    out.group("c");
    out.append({1});
    // The test of paste and undo records asks for this float. A reader takes the groups strictly
    // in order, so a width it does not expect, or one it misses, would shift everything behind it.
    if (savedWidth) {
        out.group("f");
        out.real(50.0f);
    }
    out.group("ffffii");
    for (float value : {300.5f, 120.0f, 2.0f, 0.0f})
        out.real(value);
    out.integer(3);
    out.integer(-4);
    // From 316 on the base part ends with one more group, whose first value, 110.5, comes back as
    // cx4(). At 300 and 315 the offset struct follows at once.
    if (version >= 316) {
        out.group("ffffffiiffii");
        for (float value : {110.5f, 140.0f, 280.5f, 141.0f, 1.5f, 0.0f})
            out.real(value);
        out.integer(2);
        out.integer(7);
        out.real(3.5f);
        out.real(0.0f);
        out.integer(3);
        out.integer(8);
    }
}

// The six floats are one struct group in the member order of SlurOffsetData, so the last value,
// 4.5, is read as y3. The slur and its segment both use this writer, which lets a test compare
// their offsets directly.
void writeOffsets(HandStream& out)
{
    out.group("{ffffff}");
    for (float value : {1.5f, -2.0f, 0.25f, 3.0f, -1.0f, 4.5f})
        out.real(value);
}

// The values are x4, y4, x5 and y5 in that order. Below 316 the type group is missing too, not
// just its values. A segment has this group right after its offsets, while the slur has it only
// after the saved note ids.
void writeInnerOffsets(HandStream& out, int32_t version)
{
    if (version < 316)
        return;
    out.group("ffff");
    for (float value : {0.5f, 1.0f, -0.5f, 2.5f})
        out.real(value);
}

// A segment shares the base and offset parts with the slur but has neither the direction pair nor
// note ids. When chained it ends in a nil next segment, so the chain built here is never longer
// than one.
void writeSegment(HandStream& out, int32_t version, bool chained)
{
    out.beginObject({{"LMExtendedSlur", 0}, {"LMSlur", 0}, {"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeBoundSlurBase(out, 161, version);
    writeOffsets(out);
    writeInnerOffsets(out, version);
    if (chained) {
        out.group("@");
        out.append({0x85});
    }
    out.endObject();
}

// ids: a saved id, or nothing for a real number where an id should be.
std::vector<uint8_t> handSmartSlur(int32_t version, const std::vector<std::optional<int32_t>>& ids, bool chained,
    bool withSegment, bool savedWidth = false)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"LMSmartSlur", 0}, {"LMSlur", 0}, {"LMGraphics", 0}, {"LMImage", 0}, {"NSObject", 0}});
    writeBoundSlurBase(out, 160, version, savedWidth);
    writeOffsets(out);
    out.group("ii");
    // The pair is the direction and then the forced direction.
    out.integer(-1);
    out.integer(2);
    out.group("@");
    out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
    out.group("i");
    // The count comes before the entries and must match them; an empty list is a zero with nothing
    // after it.
    out.integer(static_cast<int64_t>(ids.size()));
    for (const auto& id : ids) {
        out.group("@");
        out.beginObject({{"NSNumber", 0}, {"NSValue", 0}, {"NSObject", 0}});
        out.group("*");
        // A number first names the type of its value and then holds the value in a group of that
        // same type. This is how the reader can tell a real number from an id.
        out.cString(id ? "i" : "d");
        if (id) {
            out.group("i");
            out.integer(*id);
        } else {
            out.group("d");
            out.append({0x83, 0, 0, 0, 0, 0, 0, 0x04, 0x40});  // 2.5
        }
        out.endObject();
    }
    out.endObject();
    writeInnerOffsets(out, version);
    // An unchained record lacks the object group altogether, whereas a chained one without a
    // segment still has the group and a nil in it. The two forms are not interchangeable for a
    // reader.
    if (chained) {
        out.group("@");
        if (withSegment)
            writeSegment(out, version, true);
        else
            out.append({0x85});
    }
    out.endObject();
    return out.bytes();
}

TEST(SmartSlurTypedLayout, ScoreFileRecordWithItsSegment)
{
    const auto read = std::dynamic_pointer_cast<LMSmartSlur>(
        readTypedArchive(handSmartSlur(353, {11, 12}, true, true), readingScore(353)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->offsetData(), (SlurOffsetData {1.5f, -2.0f, 0.25f, 3.0f, -1.0f, 4.5f}));
    EXPECT_EQ(read->direction(), -1);
    EXPECT_EQ(read->forceDirection(), 2);
    ASSERT_EQ(read->saveNotes().size(), 2u);
    EXPECT_EQ(read->saveNotes()[0], 11);
    EXPECT_EQ(read->saveNotes()[1], 12);
    EXPECT_FLOAT_EQ(read->offsetDataX4(), 0.5f);
    EXPECT_FLOAT_EQ(read->offsetDataY4(), 1.0f);
    EXPECT_FLOAT_EQ(read->offsetDataX5(), -0.5f);
    EXPECT_FLOAT_EQ(read->offsetDataY5(), 2.5f);
    EXPECT_FLOAT_EQ(read->cx4(), 110.5f);
    // 111.0 is the written point 110.5 plus the inner offset 0.5.
    EXPECT_FLOAT_EQ(read->x4(), 111.0f);
    // Reading brings in only the saved ids. The notes themselves are looked up later by
    // linkObjects(), as the relinking test does.
    EXPECT_TRUE(read->noteList().empty());
    const LMExtendedSlur* segment = read->nextSlur();
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->routineCode(), 161);
    EXPECT_EQ(segment->offsetData(), read->offsetData());
    EXPECT_FLOAT_EQ(segment->offsetDataY5(), 2.5f);
    EXPECT_EQ(segment->nextSlur(), nullptr);
}

TEST(SmartSlurTypedLayout, UpTo315TheInnerOffsetsAreZero)
{
    // 315 is the last version before the gate. A reader that took the four inner floats here would
    // run into the chain, so the segment found below also shows that the stream stayed in step.
    for (const int32_t version : {300, 315}) {
        const auto read = std::dynamic_pointer_cast<LMSmartSlur>(
            readTypedArchive(handSmartSlur(version, {11, 12}, true, true), readingScore(version)));
        ASSERT_NE(read, nullptr) << version;
        EXPECT_TRUE(read->isNewSlur());
        EXPECT_EQ(read->offsetDataX4(), 0.0f);
        EXPECT_EQ(read->offsetDataY5(), 0.0f);
        EXPECT_EQ(read->offsetData().y3, 4.5f);
        ASSERT_NE(read->nextSlur(), nullptr);
        EXPECT_EQ(read->nextSlur()->offsetDataX4(), 0.0f);
        EXPECT_TRUE(read->nextSlur()->isNewSlur());
    }
}

TEST(SmartSlurTypedLayout, PasteAndUndoRecordsCarryNoChain)
{
    for (const int32_t activity : {2, 6, 8}) {
        // The bytes have the layout of 353 while the context names version 300, so a reader that
        // followed the context's version would leave out the inner points.
        const auto read = std::dynamic_pointer_cast<LMSmartSlur>(
            readTypedArchive(handSmartSlur(353, {11}, false, false, true), ArchiveContext {activity, 300, false}));
        ASSERT_NE(read, nullptr) << activity;
        // Pasting reads the current layout whatever the score's version.
        EXPECT_FLOAT_EQ(read->offsetDataY5(), 2.5f) << activity;
        EXPECT_EQ(read->nextSlur(), nullptr);
    }
}

TEST(SmartSlurTypedLayout, TheWriterPutsDownTheSameBytes)
{
    // The slur is never linked and holds no notes, so the record compared has an empty id list.
    const auto read = std::dynamic_pointer_cast<LMSmartSlur>(
        readTypedArchive(handSmartSlur(353, {}, true, true), readingScore(353)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(typedArchive(read, saving), handSmartSlur(353, {}, true, true));
}

TEST(SmartSlurTypedLayout, RelinkingReportsMissingAndDamagedEntries)
{
    SlurScore s;
    auto a = s.note(0, 0.0f, 2);
    auto b = s.note(0, 2.0f, 9);
    // Five entries are put in: two good ids, an id no note has, a real number, and the first id
    // again. Two notes must come out, in saved order, and the repeated one is dropped without a
    // log line.
    const auto read = std::dynamic_pointer_cast<LMSmartSlur>(readTypedArchive(
        handSmartSlur(353, {a->imageID(), 99999, std::nullopt, b->imageID(), a->imageID()}, true, false),
        readingScore(353)));
    ASSERT_NE(read, nullptr);
    std::vector<std::string> log;
    // The sink writes into the local log by reference, so the previous sink has to be back in
    // place before this test returns.
    const auto previous = setSystemLogSink([&log](std::string_view line) { log.emplace_back(line); });
    read->linkObjects(&s.score);
    s.score.linkSlurs();
    setSystemLogSink(previous);
    const LMSmartSlur::NoteList expected {a.get(), b.get()};
    EXPECT_EQ(read->noteList(), expected);
    EXPECT_EQ(a->slurObject().get(), read.get());
    const std::vector<std::string> lines {"NO SMART SLUR FOUND", "CORRUPTED SLUR IN MEASURE 3"};
    EXPECT_EQ(log, lines);
    EXPECT_EQ(s.score.smartSlurs(), std::vector<LMSmartSlur*> {read.get()});
    read->preRelease();
}

}  // namespace
}  // namespace tessarel
