/*
 * Pins down how events are ordered, merged and copied. A part gives each added note the next order
 * tag, counting from 0, and a score merges its parts into one list sorted by time, tag magnitude
 * and part. The tests give notes distinct keys, so the expected order can be written as a plain
 * list of keys. Building appends to the score's list, which therefore has to be emptied between
 * builds unless doubling is the point.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/SystemLog.h"
#include "playback/RBScore.h"

namespace tessarel::test {
namespace {
namespace performance_events_test {

// No order tag is set here: addNote hands it out, so the order of the addNote calls decides the
// tags. The key is narrowed to 16 bits; the tests stay at 299 or below.
std::shared_ptr<RBNote> timed(double time, int32_t key = 0)
{
    auto made = std::make_shared<RBNote>(time);
    made->setKeyNum(static_cast<int16_t>(key));
    return made;
}

// Serves a part's notes and a score's merged list alike. Comparing the whole vector checks order,
// membership and count at once.
std::vector<int32_t> keysOf(const RBPart::NoteList& list)
{
    std::vector<int32_t> keys;
    for (const auto& note : list)
        keys.push_back(note->keyNum());
    return keys;
}

}  // namespace performance_events_test
using namespace performance_events_test;

// compare() is a strict weak ordering: time first, then tag magnitude, and
// equivalence where both agree; a time that is not a number sorts last.
TEST(RBNoteOrder, TimeThenTagMagnitudeWithEquivalentEventsComparingZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row runs in both directions, so expected is the result of a against b, and b against a
    // must give its negative. The values are compared exactly: a result of -2 or 5 would fail even
    // with the right sign.
    const struct {
        const char* name;
        double timeA;
        int16_t tagA;
        double timeB;
        int16_t tagB;
        int32_t expected;
    } rows[] = {
        {"earlier time first", 1.0, 9, 2.0, 0, -1},
        {"later time after", 2.0, 0, 1.0, 9, 1},
        {"same time, smaller tag first", 1.0, 3, 1.0, 10, -1},
        {"same time, larger tag after", 1.0, 10, 1.0, 3, 1},
        {"tag -32768 ranks as 32768", 1.0, -32768, 1.0, 32767, 1},
        {"a negative tag ranks by its magnitude", 1.0, -3, 1.0, 4, -1},
        {"equal magnitudes are equivalent", 1.0, -5, 1.0, 5, 0},
        {"equal times and tags are equivalent", 1.0, 7, 1.0, 7, 0},
        {"a time that is not a number goes last", nan, 0, 1.0e12, 0, 1},
        {"before one that is not a number", 1.0e12, 0, nan, 0, -1},
        {"two that are not numbers are equivalent", nan, 2, nan, 2, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RBNote a(row.timeA);
        a.setOrderTag(row.tagA);
        RBNote b(row.timeB);
        b.setOrderTag(row.tagB);
        EXPECT_EQ(a.compare(&b), row.expected);
        // A row expecting 0 must give 0 both ways, since -0 is 0 for an integer.
        EXPECT_EQ(b.compare(&a), -row.expected) << "the ordering is antisymmetric";
    }
    RBNote alone(1.0);
    EXPECT_EQ(alone.compare(&alone), 0);
    // The missing event is only tested as the argument; -1 puts the existing note before it.
    EXPECT_EQ(alone.compare(nullptr), -1) << "a missing event sorts last";
    EXPECT_EQ(RBNote().timeTag(), RBNote::unplacedTime) << "an event nobody placed sorts after every placed one";
}

// Merged parts order by time, then tag magnitude, then part: the tenth event
// of one part comes after the third of another at the same time, and events
// alike in both keep the order of their parts.
TEST(RBScoreNoteList, MergesPartsByTimeTagMagnitudeThenPart)
{
    RBScore score;
    auto first = std::make_shared<RBPart>();
    auto second = std::make_shared<RBPart>();
    score.addPart(first);
    score.addPart(second);
    // Keys 100-109 get tags 0-9. Key 109 is the only one at beat 5, and it carries tag 9.
    for (int32_t index = 0; index < 10; ++index)
        first->addNote(timed(index == 9 ? 5.0 : 0.0, 100 + index));  // the tenth at beat 5
    // Keys 200-203 get tags 0-3, with 203 alone at beat 5.
    for (int32_t index = 0; index < 4; ++index)
        second->addNote(timed(index == 3 ? 5.0 : 0.0, 200 + index));  // the fourth at beat 5
    // The fifth note of this part takes tag 4 although it is placed at beat 0, behind the note at
    // beat 5 in adding order. It thus meets key 104, which also has tag 4, and follows it because
    // its part was added later.
    second->addNote(timed(0.0, 299));                              // tag 4
    score.buildNoteList();
    // At beat 0 the tags pair up as 100/200, 101/201, 102/202; tag 3 has only 103, because 203
    // sits at beat 5. Tag 4 gives 104, 299, and the rest of the first part follows. At beat 5, tag
    // 3 (203) comes before tag 9 (109), although 109 belongs to the earlier part.
    const std::vector<int32_t> expected {100, 200, 101, 201, 102, 202, 103, 104, 299, 105, 106, 107, 108, 203, 109};
    EXPECT_EQ(keysOf(score.noteList()), expected);
    EXPECT_EQ(score.noteList().front().get(), first->notes().front().get()) << "events are shared, not copied";

    score.buildNoteList();
    // 10 notes and 5 notes make 15 events, and the second build adds the same 15 again.
    EXPECT_EQ(score.noteList().size(), 30u) << "the list is not emptied first: every event twice";
    score.removeNoteList();
    EXPECT_TRUE(score.noteList().empty());
}

// Alike in time and tag, the events of many parts stay in part order however
// large the list (a sort that is not stable reorders them).
TEST(RBScoreNoteList, ManyPartsAlikeKeepPartOrder)
{
    RBScore score;
    std::vector<int32_t> expected;
    // Each part holds a single note, so all tags are 0 and only time and part order can decide.
    // Odd parts play at 0.0 and even ones at 1.0, which is why the odd indexes are expected first,
    // each group ascending.
    for (int32_t index = 0; index < 300; ++index) {
        auto part = std::make_shared<RBPart>();
        part->addNote(timed(index % 2 == 0 ? 1.0 : 0.0, index));
        score.addPart(part);
    }
    for (int32_t index = 1; index < 300; index += 2)
        expected.push_back(index);
    for (int32_t index = 0; index < 300; index += 2)
        expected.push_back(index);
    score.buildNoteList();
    EXPECT_EQ(keysOf(score.noteList()), expected);
}

// A part past 32767 events hands out negative tags; at one time they still
// come after the earlier ones.
TEST(RBScoreNoteList, TagsPastTheSixteenBitsStillSortAfterEarlierOnes)
{
    RBScore score;
    auto part = std::make_shared<RBPart>();
    score.addPart(part);
    // 32769 notes take tags 0 to 32767 and then one more: 32768 does not fit in 16 signed bits and
    // becomes -32768. Going one past the limit is enough to reach the wrap.
    for (int32_t index = 0; index < 32769; ++index)
        part->addNote(timed(0.0, index % 128));
    EXPECT_EQ(part->notes().back()->orderTag(), static_cast<int16_t>(-32768));
    score.buildNoteList();
    EXPECT_EQ(score.noteList().front()->orderTag(), 0);
    // With all times equal, the list is in tag order, so position 32767 holds tag 32767 and the
    // wrapped tag stands right behind it.
    EXPECT_EQ(score.noteList()[32767]->orderTag(), 32767);
    EXPECT_EQ(score.noteList().back()->orderTag(), static_cast<int16_t>(-32768)) << "tag -32768 ranks as 32768";
}

TEST(RBScoreNoteList, TrackSwitchesTakePartZeroAndNeverPartEighteen)
{
    RBScore score;
    // The part number serves as both time and key, so the merged keys read as the list of parts
    // taken. Twenty parts are more than the switches can reach, which leaves parts 18 and 19 out
    // even with everything on.
    for (int32_t index = 0; index < 20; ++index) {
        auto part = std::make_shared<RBPart>();
        part->addNote(timed(static_cast<double>(index), index));
        score.addPart(part);
    }
    const struct {
        const char* name;
        // Part 0 has no switch of its own, so flag 0 belongs to part 1 and flag 16 to part 17. The
        // 7 in the last row shows that a nonzero value other than 1 also counts as on.
        std::array<std::uint8_t, RBScore::trackSwitches> flags;
        std::vector<int32_t> parts;
    } rows[] = {
        {"all off: part 0 alone", {}, {0}},
        {"all on: parts 0-17", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"flag i-1 takes part i", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, {0, 2, 17}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Building appends, so without this the rows after the first would also see the parts of
        // the rows before.
        score.removeNoteList();
        score.buildNoteListWith(row.flags);
        EXPECT_EQ(keysOf(score.noteList()), row.parts);
    }
}

TEST(RBScoreParts, APartStandsOnceInOneScore)
{
    RBScore score;
    RBScore other;
    auto a = std::make_shared<RBPart>();
    auto b = std::make_shared<RBPart>();
    score.addPart(a);
    score.addPart(a);
    EXPECT_EQ(score.partCount(), 1u) << "added twice, listed once";
    other.addPart(a);
    EXPECT_EQ(score.partCount(), 0u) << "adding to another score moves it";
    EXPECT_EQ(a->score(), &other);
    score.addPart(b);
    // Inserting moves the part just as adding does: it leaves the other score and its back
    // reference follows.
    score.insertPartAtIndex(a, 0);
    ASSERT_EQ(score.partCount(), 2u);
    EXPECT_EQ(score.parts()[0], a);
    EXPECT_EQ(other.partCount(), 0u);
    EXPECT_EQ(a->score(), &score);
    auto c = std::make_shared<RBPart>();
    // The parts are a, b at this point, so index 1 swaps b out for c.
    score.replacePartAtWith(1, c);
    EXPECT_EQ(score.parts()[1], c);
    EXPECT_EQ(c->score(), nullptr) << "replacing changes no back reference";
    score.replacePartAtWith(7, b);
    EXPECT_EQ(score.partCount(), 2u) << "an index past the parts does nothing";
    score.removeAllParts();
    EXPECT_EQ(score.partCount(), 0u);
    // Part a was still listed when the score was emptied, and its back reference is cleared along
    // with the list.
    EXPECT_EQ(a->score(), nullptr);
}

TEST(RBPartCopy, CopiesAreRetaggedInListOrderAndHooksGoWithTwoLogLines)
{
    RBPart part;
    auto info = std::make_shared<RBNote>(0.0);
    info->setMessage("Flute");
    part.setInfoNote(info);
    // Times fall 4, 3, 2, 1 while keys rise 60 to 63, so sorting reverses the list and the tags no
    // longer match the positions.
    for (int32_t index = 0; index < 4; ++index)
        part.addNote(timed(4.0 - index, 60 + index));
    part.sort();  // tags now 3, 2, 1, 0 in list order
    // After the sort the keys are 63, 62, 61, 60, so position 1 is key 62, the one missing after
    // removeHooks.
    part.notes()[1]->setNoteType(RBNote::pauseHookType);
    const std::shared_ptr<RBPart> copied = part.copy();
    ASSERT_EQ(copied->noteCount(), 4u);
    for (std::size_t index = 0; index < 4; ++index) {
        EXPECT_EQ(copied->notes()[index]->orderTag(), static_cast<int16_t>(index));
        EXPECT_EQ(copied->notes()[index]->keyNum(), part.notes()[index]->keyNum());
        EXPECT_NE(copied->notes()[index].get(), part.notes()[index].get());
    }
    EXPECT_EQ(copied->infoNote()->message(), "Flute");
    EXPECT_NE(copied->infoNote().get(), info.get());
    EXPECT_EQ(copied->score(), nullptr);

    std::vector<std::string> lines;
    // The sink captures the local lines by reference, so the previous sink has to be put back
    // before this test returns.
    const SystemLogSink previous = setSystemLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    part.removeHooks();
    // Turning the copy's hook into an ordinary note leaves nothing to remove, which gives the log
    // pair 4 and 4. The two lines appear even then.
    copied->notes()[1]->setNoteType(RBNote::noteOnType);
    copied->removeHooks();
    setSystemLogSink(previous);
    EXPECT_EQ(keysOf(part.notes()), (std::vector<int32_t> {63, 61, 60}));
    EXPECT_EQ(lines, (std::vector<std::string> {"removeHooks start 4", "removeHooks end 3", "removeHooks start 4",
                         "removeHooks end 4"}));
    part.emptyPart();
    EXPECT_TRUE(part.isEmpty());
    EXPECT_EQ(part.infoNote(), nullptr);
    part.addNote(timed(0.0));
    // Four notes used tags 0-3, so the next is 4 although the part is empty.
    EXPECT_EQ(part.notes().front()->orderTag(), 4) << "emptying keeps the next order tag";
}

}  // namespace
}  // namespace tessarel::test
