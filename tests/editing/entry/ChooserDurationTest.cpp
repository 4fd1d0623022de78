// Durations of the typed command, the tie rule's pieces, the beat rules and the
// conversions between codes and lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/entry/Chooser.h"
#include "editing/commands/Editor.h"
#include "document/entry/EntryContext.h"
#include "platform/SystemLog.h"
#include "model/measures/MeasureMaster.h"
#include "tests/model/beams/BeamTestSupport.h"

namespace tessarel {
namespace {

using test::MeterScore;

// One record of the parsed list, cut down to the four fields these tests compare. A value without
// a tuplet is written 1 in the time of 1, not 0.
struct ParsedValue {
    float duration;
    int32_t dots;
    int32_t tuplet;
    int32_t inTimeOf;
};

// Copies the records in front of the first zero duration, which ends the list. The range loop also
// stops at the array's end, so a list that lost its terminator gives too many values instead of a
// read past it. Because the result is a copy, it stays as it was when the same chooser parses
// another command.
std::vector<ParsedValue> valuesOf(const Chooser::DurList& list)
{
    std::vector<ParsedValue> values;
    for (const Chooser::DurData& record : list) {
        if (record.duration == 0.0f)
            break;
        values.push_back({record.duration, record.dots, record.tuplet, record.inTimeOf});
    }
    return values;
}

// Lengths are compared exactly, without a tolerance. That works because the expected lengths (3.0,
// 0.5, 0.125 and so on) are sums of powers of two, which a float holds without rounding.
bool operator==(const ParsedValue& a, const ParsedValue& b)
{
    return a.duration == b.duration && a.dots == b.dots && a.tuplet == b.tuplet && a.inTimeOf == b.inTimeOf;
}

// GoogleTest finds this printer through the argument's namespace, so it has to stay beside
// ParsedValue. Without it a failed comparison would show the raw bytes of the struct.
void PrintTo(const ParsedValue& value, std::ostream* out)
{
    *out << "(" << value.duration << ", " << value.dots << ", " << value.tuplet << ":" << value.inTimeOf << ")";
}

// An empty list of values means that the command gives no duration at all.
struct ParseCase {
    std::string command;
    std::vector<ParsedValue> values;
};

// The duration is the written value before dots and tuplet are applied: "q.." stays 1.0 with two
// dots, not 1.75, and "e3" stays 0.5 with 3 in the time of 2. A number that makes no tuplet, like
// the 1 of "e1" or the 16 of "q16", leaves the ratio at 1:1.
TEST(ChooserDuration, TheLettersOfTheCommandBecomeValues)
{
    // Three beats to the measure tell the two long rests apart. In 4/4 both "rw" and "rv" would
    // last 4.0 and a mix-up would go unnoticed.
    MeterScore on(3, 4);
    EntryContext context(on.score);
    const std::vector<ParseCase> cases {
        {"q", {{1.0f, 0, 1, 1}}},
        {"q..", {{1.0f, 2, 1, 1}}},
        {"rq.", {{1.0f, 1, 1, 1}}},
        {"e3", {{0.5f, 0, 3, 2}}},
        {"s12", {{0.25f, 0, 12, 8}}},
        {"e1", {{0.5f, 0, 1, 1}}},
        {"h2", {{2.0f, 0, 2, 3}}},
        {"t9", {{0.125f, 0, 9, 8}}},
        {"q16", {{1.0f, 0, 1, 1}}},
        {"hq", {{2.0f, 0, 1, 1}, {1.0f, 0, 1, 1}}},
        {"e3e3", {{0.5f, 0, 3, 2}, {0.5f, 0, 3, 2}}},
        {"re", {{0.5f, 0, 1, 1}}},
        // The whole rest lasts the cursor's 3/4 measure; v is the four-beat rest.
        {"rw", {{3.0f, 0, 1, 1}}},
        {"rv", {{4.0f, 0, 1, 1}}},
        {"y", {}},
        {"", {}},
    };
    for (const ParseCase& entry : cases) {
        SCOPED_TRACE(entry.command);
        // A new chooser for each command keeps the values of one case out of the next; the context
        // is shared, and its cursor is not moved here.
        Chooser chooser;
        chooser.setCommand(entry.command);
        EXPECT_EQ(valuesOf(chooser.parseDuration(context)), entry.values);
    }
}

TEST(ChooserDuration, AListKeepsElevenValuesAndItsTerminator)
{
    MeterScore on(4, 4);
    EntryContext context(on.score);
    Chooser chooser;
    // Sixteen quarters are five more than the list takes. The surplus is dropped without an error,
    // and index 11 remains the zero record that readers such as valuesOf stop at.
    chooser.setCommand("qqqqqqqqqqqqqqqq");
    const Chooser::DurList& list = chooser.parseDuration(context);
    EXPECT_EQ(valuesOf(list).size(), 11u);
    EXPECT_EQ(list[11].duration, 0.0f);
}

TEST(ChooserDuration, TheTieRuleCutsAtTheBarline)
{
    MeterScore on(4, 4, 4);
    EntryContext context(on.score);
    // The cursor stands on beat 2 of four, so two beats are left for a note of four: 2.0 up to the
    // barline and 2.0 in the next measure.
    context.setCursor(0, 2.0f);
    Chooser chooser;
    chooser.setTieRule(1);
    chooser.setCommand("w");
    const std::vector<ParsedValue> pieces = valuesOf(chooser.parseDuration(context));
    EXPECT_EQ(pieces, (std::vector<ParsedValue> {{2.0f, 0, 1, 1}, {2.0f, 0, 1, 1}}));

    // Pieces of a triplet value keep its tuplet.
    chooser.setCommand("h3");
    // One beat is left in the measure. The cut is made on the written length, 2.0 into 1.0 and
    // 1.0, before the 3:2 ratio shortens it; both pieces then carry the ratio.
    context.setCursor(0, 3.0f);
    const std::vector<ParsedValue> triplet = valuesOf(chooser.parseDuration(context));
    ASSERT_EQ(triplet.size(), 2u);
    EXPECT_EQ(triplet[0], (ParsedValue {1.0f, 0, 3, 2}));
    EXPECT_EQ(triplet[1], (ParsedValue {1.0f, 0, 3, 2}));

    // A cursor beyond the end of its measure fills what the measure allows and
    // ends.
    chooser.setCommand("h");
    // One beat past the end of a 4/4 measure, what remains is negative. Since valuesOf stops at
    // zero, the check in the loop guards against negative lengths.
    context.setCursor(0, 5.0f);
    for (const ParsedValue& piece : valuesOf(chooser.parseDuration(context)))
        EXPECT_GT(piece.duration, 0.0f);

    // With a tuplet chosen in the window, the command is read as written.
    chooser.setTuplet(3, 2);
    chooser.setCommand("w");
    // The same note at the same cursor was cut in two above. The tie rule is still on, but the
    // window's tuplet takes precedence and the value stays whole.
    context.setCursor(0, 2.0f);
    EXPECT_EQ(valuesOf(chooser.parseDuration(context)), (std::vector<ParsedValue> {{4.0f, 0, 3, 2}}));
}

TEST(ChooserDuration, TieRulePiecesStopAtTheEndOfTheList)
{
    // Ten double wholes from the middle of a beat: one piece per measure and
    // more, far beyond the eleven records of the list.
    MeterScore on(4, 4, 2);
    EntryContext context(on.score);
    context.setCursor(0, 0.5f);
    Chooser chooser;
    chooser.setTieRule(1);
    // Each d lasts 8 beats, so the command asks for 80 beats, or twenty measures of 4/4, from a
    // score that has two.
    chooser.setCommand("dddddddddd");
    const Chooser::DurList& list = chooser.parseDuration(context);
    const std::vector<ParsedValue> pieces = valuesOf(list);
    EXPECT_EQ(pieces.size(), 11u);
    EXPECT_EQ(list[11].duration, 0.0f);
    for (const ParsedValue& piece : pieces)
        EXPECT_GT(piece.duration, 0.0f);
    // The score grew to hold the measures the pieces reached.
    EXPECT_GT(on.store->measureCount(), 2);
}

TEST(ChooserDuration, CodesAndLengths)
{
    MeterScore on(3, 4);
    EntryContext context(on.score);
    // A length slightly short of a value still gets its code: 0.99985 is a quarter and 0.0312
    // passes for 0.03125. The slack is small, as 0.03 already gives no code.
    EXPECT_EQ(Chooser::typeFromDur(0.99985f), 67);
    EXPECT_EQ(Chooser::typeFromDur(0.0312f), 72);
    EXPECT_EQ(Chooser::typeFromDur(0.03f), 0);
    EXPECT_EQ(Chooser::typeFromDur(8.0f), 64);
    // Two similar readers differ for rests. This one makes four beats the four-beat rest, 89, and
    // gives 0 for a length that is too short; restTypeFromDuration below makes four beats the
    // whole rest, 81, and turns even 0.01 into 88.
    EXPECT_EQ(Chooser::restTypeFromDur(4.0f), 89);
    EXPECT_EQ(Chooser::restTypeFromDur(3.9999f), 89);
    EXPECT_EQ(Chooser::restTypeFromDur(8.0f), 80);
    EXPECT_EQ(Chooser::restTypeFromDur(0.02f), 0);
    EXPECT_EQ(Chooser::restTypeFromDuration(4.0f), 81);
    EXPECT_EQ(Chooser::restTypeFromDuration(0.01f), 88);
    EXPECT_EQ(Chooser::graceTypeFromDuration(8.0f), 165);
    // There is less slack here: 0.99 drops to 168 instead of rounding up to 167, the code of the
    // command "gq".
    EXPECT_EQ(Chooser::graceTypeFromDuration(0.99f), 168);
    EXPECT_EQ(Chooser::graceRestTypeFromDuration(0.5f), 313);
    EXPECT_EQ(Chooser::durationForNoteType(68), 0.5f);
    // Codes just outside a range, such as 73 after the last note code 72, give a length of 0.0,
    // which a caller can tell from any real value.
    EXPECT_EQ(Chooser::durationForNoteType(73), 0.0f);
    EXPECT_EQ(Chooser::durationForGraceNoteType(172), 0.03125f);
    EXPECT_EQ(Chooser::durationForGraceNoteType(173), 0.0f);
    EXPECT_EQ(Chooser::durationForTolvekNoteType(372), 8.0f);
    EXPECT_EQ(Chooser::durationForTolvekNoteType(365), 4.0f);
    EXPECT_EQ(Chooser::durationForTolvekGraceNoteType(392), 8.0f);
    EXPECT_EQ(Chooser::durationForTolvekGraceNoteType(383), 0.0f);
    // The whole rest is as long as the measure under the cursor.
    EXPECT_EQ(Chooser::durationForRestType(81, context), 3.0f);
    EXPECT_EQ(Chooser::durationForRestType(89, context), 4.0f);
    EXPECT_EQ(Chooser::durationForRestType(90, context), 0.0f);
    EXPECT_EQ(Chooser::durationForGraceRestType(310), 4.0f);
    EXPECT_EQ(Chooser::durationForGraceRestType(316), 0.0625f);
    EXPECT_EQ(Chooser::durationForGraceRestType(317), 0.0f);
}

TEST(ChooserDuration, BeatPredicates)
{
    // An end exactly on the next beat still belongs to the same beat, and 0.0002 beyond it does
    // not.
    EXPECT_TRUE(Chooser::inSameBeat(0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(Chooser::inSameBeat(0.0f, 1.0002f, 1.0f));
    EXPECT_TRUE(Chooser::isOnSixteenth(0.25f, 0.5f, 1.0f));
    EXPECT_FALSE(Chooser::isOnSixteenth(0.0f, 0.5f, 1.0f));
    EXPECT_FALSE(Chooser::isOnSixteenth(0.25f, 0.5f, 1.5f));
    // 1.75 passes as a single double-dotted value, but 3.5 and 7.0, built the same way from longer
    // notes, count as complex. So does 0.625, which needs 0.5 and 0.125.
    for (float plain : {1.5f, 1.75f, 3.0f, 6.0f})
        EXPECT_FALSE(Chooser::isComplexDur(0.0f, plain, 1.0f)) << plain;
    for (float complex : {3.5f, 7.0f, 0.625f})
        EXPECT_TRUE(Chooser::isComplexDur(0.0f, complex, 1.0f)) << complex;
    EXPECT_TRUE(Chooser::crossesSmallBeat(0.5f, 1.5f, 1.0f));
    EXPECT_FALSE(Chooser::crossesSmallBeat(0.25f, 0.75f, 1.0f));
    EXPECT_FALSE(Chooser::crossesSmallBeat(0.5f, 2.0f, 1.0f));

    MeterScore common(4, 4);
    EXPECT_TRUE(Chooser::inHalfMeasureInScore(0, 0.0f, 1.75f, common.score));
    EXPECT_FALSE(Chooser::inHalfMeasureInScore(0, 1.5f, 3.25f, common.score));
    EXPECT_FALSE(Chooser::inHalfMeasureInScore(0, 0.25f, 2.0f, common.score));
    EXPECT_FALSE(Chooser::checkDottedQuarterInScore(0, 0.0f, 1.5f, common.score));
    // The barline position itself still counts as inside the measure.
    EXPECT_TRUE(Chooser::inSameMeasureInScore(0, 4.0f, common.score));
    EXPECT_FALSE(Chooser::inSameMeasureInScore(0, 4.001f, common.score));
    EXPECT_EQ(Chooser::remainderOfMeasureInScore(0, 1.5f, common.score), 2.5f);

    MeterScore waltz(3, 4);
    // All three spans are 1.5 beats long, so the start decides: 0.0 and 1.0 are accepted in 3/4
    // and 0.5 is not. In 4/4 above, even a start at 0.0 is refused.
    EXPECT_TRUE(Chooser::checkDottedQuarterInScore(0, 0.0f, 1.5f, waltz.score));
    EXPECT_TRUE(Chooser::checkDottedQuarterInScore(0, 1.0f, 2.5f, waltz.score));
    EXPECT_FALSE(Chooser::checkDottedQuarterInScore(0, 0.5f, 2.0f, waltz.score));
}

// The same three inputs go to the note and the rest function, with one expected answer for each.
struct PieceCase {
    float position;
    float beatSize;
    float duration;
    float note;
    float rest;
};

TEST(ChooserDuration, TheNextPieceOfANoteOrRest)
{
    MeterScore common(4, 4);
    const std::vector<PieceCase> cases {
        {0.0f, 1.0f, 4.0f, 4.0f, 4.0f},      // a whole measure; the rest fills it
        {0.0f, 1.0f, 3.0f, 3.0f, 2.0f},      // three beats need a beat other than 1 for rests
        {1.0f, 1.0f, 2.0f, 2.0f, 1.0f},      // a rest from beat 1 takes one beat
        {2.0f, 1.0f, 2.0f, 2.0f, 2.0f},
        {0.0f, 1.0f, 0.625f, 0.125f, 0.5f},  // 5/8 of a quarter: notes start with a 32nd
        {0.5f, 1.0f, 1.0f, 0.5f, 0.5f},      // to the next beat
        {0.5f, 1.5f, 0.25f, 0.0f, 0.0f},     // rounded down to nothing
        {0.0f, 3.0f, 0.75f, 0.25f, 0.25f},
        {0.0f, 0.5f, 0.375f, 0.375f, 0.375f},
    };
    for (const PieceCase& entry : cases) {
        SCOPED_TRACE(testing::Message() << entry.position << " " << entry.beatSize << " " << entry.duration);
        // Both functions return just the next piece, not the whole split. Of 0.625 from the beat,
        // notes take 0.125 first and leave 0.5, while rests take 0.5 first. A result of 0.0 is
        // possible, and a loop that subtracts pieces would make no progress on it.
        EXPECT_EQ(Chooser::remainderOfBeatInScore(entry.position, entry.beatSize, entry.duration, 0, common.score),
            entry.note);
        EXPECT_EQ(
            Chooser::restRemainderOfBeatInScore(entry.position, entry.beatSize, entry.duration, 0, common.score),
            entry.rest);
    }
}

TEST(ChooserDuration, AdvancingCrossesBarlinesAndGrowsTheScoreItIsGiven)
{
    MeterScore on(4, 4, 2);
    MeterScore other(3, 4, 2);
    // Passed by reference and moved on by the call, so the second call starts from the measure the
    // first one reached.
    int32_t measure = 0;
    // Just short of the barline counts as on it, with a small negative position.
    EXPECT_NEAR(Chooser::nextBeatPosInScore(3.9995f, 0.0f, measure, on.score), -0.0005f, 1e-6f);
    EXPECT_EQ(measure, 1);
    // 3.5 plus 1.0 is 4.5, which is 0.5 in measure 2. The score had measures 0 and 1, so one is
    // added to it, and the other score keeps its two.
    EXPECT_EQ(Chooser::nextBeatPosInScore(3.5f, 1.0f, measure, on.score), 0.5f);
    EXPECT_EQ(measure, 2);
    EXPECT_EQ(on.store->measureCount(), 3);
    EXPECT_EQ(other.store->measureCount(), 2);
    // A duration no score could hold stops growing the score at the limit.
    std::vector<std::string> messages;
    // The sink writes into a local vector, so the previous one has to be put back before the test
    // returns; a later message would otherwise reach a destroyed object.
    const SystemLogSink previous =
        setSystemLogSink([&messages](std::string_view message) { messages.emplace_back(message); });
    measure = 0;
    // Taking 3 beats from 1e30 does not change a float of that size, so counting down measure by
    // measure could not end by itself. The limit ends it, with one message for the whole request.
    Chooser::nextBeatPosInScore(0.0f, 1.0e30f, measure, other.score);
    EXPECT_EQ(other.store->measureCount(), 2 + Editor::maxMeasuresGrown);
    EXPECT_EQ(messages.size(), 1u);
    setSystemLogSink(previous);

    EXPECT_EQ(Chooser::roundCounter(0.1250000001f), 0.125f);
    EXPECT_EQ(Chooser::roundCounter(0.1f), 0.1f);
}

TEST(ChooserDuration, EachScoreKeepsItsOwnEntryState)
{
    MeterScore waltz(3, 4);
    MeterScore common(4, 4);
    EntryContext& first = waltz.score.entryContext();
    EntryContext& second = common.score.entryContext();
    // The checks below mean something only if these are two objects, so the test stops here if
    // they are one.
    ASSERT_NE(&first, &second);
    EXPECT_EQ(&first.score(), &waltz.score);
    EXPECT_EQ(&second.score(), &common.score);

    // One engine, two scores: each whole rest lasts its own score's measure, and
    // an accidental found in one score is not waiting in the other.
    Chooser chooser;
    chooser.setCommand("rw");
    EXPECT_EQ(chooser.parseDuration(first)[0].duration, 3.0f);
    EXPECT_EQ(chooser.parseDuration(second)[0].duration, 4.0f);
    // Called for its side effect: the sharp found for key 61 is left in the context that was
    // passed, and the returned steps are not needed.
    Chooser::countSteps(61, 10, 0, first);
    EXPECT_EQ(first.accidental(), 1);
    EXPECT_EQ(second.accidental(), EntryContext::keyAccidental);

    first.setRemainingDuration(1.5f);
    first.setCursor(1, 2.0f);
    EXPECT_EQ(second.remainingDuration(), 0.0f);
    EXPECT_EQ(second.cMeasure(), 0);
    first.clearPieces();
    EXPECT_EQ(first.remainingDuration(), 0.0f);
}

}  // namespace
}  // namespace tessarel
