// Offsets normalised into their measure, durations that run past the end of the
// score, and the earliest note of a list; the rounding rules they share.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "editing/entry/Chooser.h"
#include "editing/entry/Click1.h"
#include "editing/commands/Editor.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "platform/SystemLog.h"
#include "model/pages/MSpine.h"
#include "tests/model/beams/BeamTestSupport.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using test::BeamedStaff;
using test::MeterScore;

using Position = std::pair<int32_t, float>;

// A measure index and an offset in quarters, before and after normalising.
struct NormaliseCase {
    Position from;
    Position to;
};

TEST(EditorTime, OffsetsAreNormalisedIntoTheirMeasure)
{
    MeterScore on(4, 4, 6);
    Editor editor;
    // In 4/4 an offset of 9 from measure 2 uses up two measures and leaves 1 in measure 4; -19.5
    // from measure 5 leaves 0.5 in measure 0. Going back past the start stops at measure 0, beat
    // 0, whereas a measure that is negative to begin with is returned untouched.
    const std::vector<NormaliseCase> cases {
        {{2, -0.1f}, {2, -0.1f}},
        {{2, -0.2f}, {1, 3.8f}},
        {{2, 4.0f}, {3, 0.0f}},
        {{2, 9.0f}, {4, 1.0f}},
        {{0, -0.5f}, {0, 0.0f}},
        {{-1, -3.0f}, {-1, -3.0f}},
        {{2, 1.5f}, {2, 1.5f}},
        {{5, -12.0f}, {2, 0.0f}},
        {{5, -19.5f}, {0, 0.5f}},
        {{5, -100.0f}, {0, 0.0f}},
        {{0, 23.5f}, {5, 3.5f}},
    };
    for (const NormaliseCase& entry : cases) {
        SCOPED_TRACE(testing::Message() << entry.from.first << ", " << entry.from.second);
        // A copy, because calcNewPosWith takes the measure by reference and writes the new index
        // into it.
        int32_t measure = entry.from.first;
        const float offset = editor.calcNewPosWith(measure, entry.from.second, on.score);
        EXPECT_EQ(measure, entry.to.first);
        EXPECT_FLOAT_EQ(offset, entry.to.second);
    }
    // The farthest row ends in measure 5, the last one, so nothing had to be added.
    EXPECT_EQ(on.store->measureCount(), 6);
}

TEST(EditorTime, MetersOfTheirOwnMeasures)
{
    MeterScore on(3, 4, 1);
    const std::vector keys {std::make_shared<KeySigType>(0)};
    const std::vector clefs {std::make_shared<ClefType>(10)};
    // The score becomes 3/4, 6/8, 6/8 and 2/2, that is 3, 3, 3 and 4 quarters.
    on.store->addPageMeasures(2, 6, 8, keys, clefs, 1, 6, 8);
    on.store->addPageMeasures(1, 2, 2, keys, clefs, 3, 2, 2);
    Editor editor;
    int32_t measure = 0;
    // 3 quarters, then 3 and 3 of 6/8, then 4 of 2/2.
    EXPECT_EQ(editor.calcNewPosWith(measure, 10.0f, on.score), 1.0f);
    EXPECT_EQ(measure, 3);
    // Walks back from measure 3 by the lengths of the measures it enters: -4 plus 3 is -1 in
    // measure 2, and 3 more gives beat 2 of measure 1.
    EXPECT_EQ(editor.calcNewPosWith(measure, -4.0f, on.score), 2.0f);
    EXPECT_EQ(measure, 1);
    EXPECT_EQ(editor.calcExDurFromToInScore(0, 1.0f, 5, 1.0f, on.score), 2.0f + 3.0f + 3.0f + 4.0f + 4.0f + 2.0f);
}

TEST(EditorTime, NormalisingPastTheEndGrowsTheScoreItIsGiven)
{
    // Two scores share one editor, so growth must follow the score passed in, not one used
    // earlier.
    MeterScore first(4, 4, 4);
    MeterScore second(3, 4, 2);
    Editor editor;
    int32_t measure = 1;
    EXPECT_EQ(editor.calcNewPosWith(measure, 5.0f, first.score), 1.0f);
    EXPECT_EQ(measure, 2);

    // From beat 0 of measure 1 of the 3/4 score, 10 quarters reach measure 4.
    measure = 1;
    EXPECT_EQ(editor.calcNewPosWith(measure, 10.0f, second.score), 1.0f);
    EXPECT_EQ(measure, 4);
    EXPECT_EQ(second.store->measureCount(), 5);
    // The added measures take on the 3/4 of the last one, hence 3 quarters.
    EXPECT_EQ(second.score.measureInfo(4)->fullMeasureDur(), 3.0f);
    EXPECT_EQ(first.store->measureCount(), 4);

    measure = 3;
    // The grace rule moves 3.5 to the next barline as -0.5, and it also adds the measure that the
    // position now belongs to.
    EXPECT_EQ(editor.calcNewPosGraceWith(measure, 3.5f, first.score), -0.5f);
    EXPECT_EQ(measure, 4);
    EXPECT_EQ(first.store->measureCount(), 5);

    // A measure given past the end exists when it comes back, offset unchanged.
    measure = 7;
    EXPECT_EQ(editor.calcNewPosWith(measure, 0.5f, first.score), 0.5f);
    EXPECT_EQ(measure, 7);
    EXPECT_EQ(first.store->measureCount(), 8);
}

TEST(EditorTime, APositionFarPastTheEndIsRefusedWithAMessage)
{
    MeterScore on(3, 4, 2);
    std::vector<std::string> messages;
    const SystemLogSink previous =
        setSystemLogSink([&messages](std::string_view message) { messages.emplace_back(message); });
    Editor editor;
    int32_t measure = 0;
    // A refusal hands back the offset unchanged, sets the measure to -1 and adds no measures.
    EXPECT_EQ(editor.calcNewPosWith(measure, 1.0e7f, on.score), 1.0e7f);
    EXPECT_EQ(measure, -1);
    EXPECT_EQ(on.store->measureCount(), 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("refused"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("1000 measures"), std::string::npos) << messages[0];

    // Offsets no float arithmetic can walk are refused or left alone.
    for (float wild : {1.0e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        measure = 1;
        const float back = editor.calcNewPosWith(measure, wild, on.score);
        // NaN differs from itself, so it needs a test of its own beside the equality.
        EXPECT_TRUE(back == wild || (std::isnan(back) && std::isnan(wild))) << wild;
        EXPECT_TRUE(measure == -1 || measure == 1) << wild;
    }
    EXPECT_EQ(on.store->measureCount(), 2);

    // Exactly the limit still grows.
    measure = 1;
    // In 3/4 this is exactly maxMeasuresGrown measures beyond measure 1, the last one. The extra
    // half beat keeps the target clear of the barline.
    editor.calcNewPosWith(measure, 3.0f * Editor::maxMeasuresGrown + 0.5f, on.score);
    EXPECT_EQ(measure, 1 + Editor::maxMeasuresGrown);
    EXPECT_EQ(on.store->measureCount(), 2 + Editor::maxMeasuresGrown);
    setSystemLogSink(previous);
}

// Each row wraps one rule in a function returning two numbers, so that rounding, normalising and
// meter parsing share a table and a loop.
TEST(EditorTime, RoundingRules)
{
    MeterScore on(4, 4, 6);
    Editor editor;
    // The three normalising methods have the same signature, so a pointer to member picks the one
    // to test. The result pairs the measure reached with the offset.
    auto normalised = [&](float (Editor::*rule)(int32_t&, float, Score&), int32_t measure, float offset) {
        return [&editor, &on, rule, measure, offset]() {
            // A fresh copy for each call, since the rule overwrites its measure argument.
            int32_t at = measure;
            const float x = (editor.*rule)(at, offset, on.score);
            return std::pair<double, double> {at, x};
        };
    };
    auto meter = [](const std::string& text) {
        return [text]() {
            // Zero-filled first, so the copied text is followed by zeros. The text must fit into
            // the command.
            Click1::Command command {};
            std::copy(text.begin(), text.end(), command.begin());
            // Starting from -1 shows which values the parser left alone: "5" gives 5 and -1.
            int32_t numerator = -1;
            int32_t denominator = -1;
            Click1::parseTimeSig(command, numerator, denominator);
            return std::pair<double, double> {numerator, denominator};
        };
    };
    auto single = [](float value) { return [value]() { return std::pair<double, double> {value, 0.0}; }; };
    struct RuleCase {
        std::string rule;
        std::function<std::pair<double, double>()> compute;
        std::pair<double, double> expected;
    };
    const auto notes = &Editor::calcNewPosWith;
    const auto grace = &Editor::calcNewPosGraceWith;
    const auto approx = &Editor::calcNewPosApproxWith;
    // Some traces: approx turns 3.6 into 4, which is the barline, so it becomes beat 0 of measure
    // 3. A grace offset of 3.05 is 0.95 before the barline and moves on, while 3.0 is a whole
    // quarter away and stays. "3/8+2/8" gives 3 + 40 * 2 = 83 over 8 + 40 * 8 = 328.
    const std::vector<RuleCase> cases {
        // Halves go toward zero, on both sides of it.
        {"rbRound 2.5", single(rbRound(2.5f)), {2.0, 0.0}},
        {"rbRound -2.5", single(rbRound(-2.5f)), {-2.0, 0.0}},
        {"rbRound 2.51", single(rbRound(2.51f)), {3.0, 0.0}},
        {"rbRound -2.51", single(rbRound(-2.51f)), {-3.0, 0.0}},
        {"durRound of a third", single(durRound(1.0f / 3.0f)), {0.33333f, 0.0}},
        {"approx 2.5 drops the half", normalised(approx, 2, 2.5f), {2, 2.0}},
        {"approx 2.51 rounds up", normalised(approx, 2, 2.51f), {2, 3.0}},
        {"approx -0.7 truncates toward zero", normalised(approx, 2, -0.7f), {2, 0.0}},
        {"approx 3.6 reaches the barline", normalised(approx, 2, 3.6f), {3, 0.0}},
        // Notes: up to 0.124 before a barline stays in the later measure.
        {"-0.124 stays", normalised(notes, 2, -0.124f), {2, -0.124f}},
        {"-0.125 moves back", normalised(notes, 2, -0.125f), {1, 3.875}},
        {"on the barline moves on", normalised(notes, 2, 4.0f), {3, 0.0}},
        {"just before the barline stays", normalised(notes, 2, 3.999f), {2, 3.999f}},
        // Grace notes: 0.95 either side, in single precision.
        {"grace 3.2 leads to the next barline", normalised(grace, 2, 3.2f), {3, 3.2f - 4.0f}},
        {"grace 3.0 stays", normalised(grace, 2, 3.0f), {2, 3.0}},
        {"grace 3.05 moves", normalised(grace, 2, 3.05f), {3, 3.05f - 4.0f}},
        {"grace -0.95 stays", normalised(grace, 2, -0.95f), {2, -0.95f}},
        {"grace -0.96 moves back", normalised(grace, 2, -0.96f), {1, -0.96f + 4.0f}},
        // Meters joined by "+" count each part in base 40.
        {"3/4", meter("3/4"), {3, 4}},
        {"3/8+2/8", meter("3/8+2/8"), {83, 328}},
        {"2/4+3/8+1/16", meter("2/4+3/8+1/16"), {2 + 40 * 3 + 1600 * 1, 4 + 40 * 8 + 1600 * 16}},
        {"a fourth part is not read", meter("1/4+1/4+1/4+5/4"), {1 + 40 + 1600, 4 + 160 + 6400}},
        {"5 leaves the denominator", meter("5"), {5, -1}},
        {"12/8", meter("12/8"), {12, 8}},
        {"numbers keep five characters", meter("1234567/8"), {12345, 8}},
    };
    for (const RuleCase& entry : cases) {
        const auto [first, second] = entry.compute();
        // The first number must match exactly, which also holds durRound to the float 0.33333f.
        // The second may differ by the few units in the last place that EXPECT_FLOAT_EQ allows.
        EXPECT_EQ(first, entry.expected.first) << entry.rule;
        EXPECT_FLOAT_EQ(static_cast<float>(second), static_cast<float>(entry.expected.second)) << entry.rule;
    }
}

TEST(EditorTime, ExtendedDurationsCountCopiesOfTheLastMeasure)
{
    MeterScore on(4, 4, 2);
    Editor editor;
    // Measure 2 does not exist here, and the plain version answers 0 for it. The extended one
    // counts both real measures, 8 quarters.
    EXPECT_EQ(editor.calcDurFromToInScore(0, 0.0f, 2, 0.0f, on.score), 0.0f);
    EXPECT_EQ(editor.calcExDurFromToInScore(0, 0.0f, 2, 0.0f, on.score), 8.0f);
    // Three measures of 4 quarters lie between the starts of measures 1 and 4; plus 1 and minus 2
    // makes 11. Swapping the ends changes the sign.
    EXPECT_EQ(editor.calcExDurFromToInScore(1, 2.0f, 4, 1.0f, on.score), 11.0f);
    EXPECT_EQ(editor.calcExDurFromToInScore(4, 1.0f, 1, 2.0f, on.score), -11.0f);
    EXPECT_EQ(editor.calcExDurFromToInScore(3, 1.0f, 3, 3.5f, on.score), 2.5f);
    EXPECT_EQ(editor.calcExDurFromToInScore(0, 0.0f, -1, 0.0f, on.score), 0.0f);
    // The measures past the end are counted without being added to the score.
    EXPECT_EQ(on.store->measureCount(), 2);
}

TEST(EditorTime, ThePositionADurationReaches)
{
    MeterScore on(4, 4, 3);
    Editor editor;
    // A start, a duration and the index of the measure it should end in. Just the measure is
    // compared here; the x is covered by the next test.
    struct ReachCase {
        int32_t measure;
        float beat;
        float duration;
        int32_t reached;
    };
    // An end on the barline stays in the measure; past the end the last repeats.
    for (const ReachCase& entry : std::vector<ReachCase> {
             {0, 2.0f, 2.0f, 0}, {0, 2.0f, 2.5f, 1}, {0, 0.0f, 8.0f, 1}, {1, 3.0f, 5.5f, 2}, {0, 0.0f, 100.0f, 2},
             {2, 0.0f, 30.0f, 2}}) {
        // From measure 1, beat 3, a duration of 5.5 ends 8.5 quarters after that measure starts,
        // which is past measure 2, so the last index is returned.
        int32_t measure = entry.measure;
        editor.calcXPositionStartingAtWithInScore(measure, entry.beat, entry.duration, on.score);
        EXPECT_EQ(measure, entry.reached) << entry.measure << " " << entry.beat << " " << entry.duration;
    }
    // A start outside the score gives x 0 and leaves the measure as it was.
    int32_t outside = 7;
    EXPECT_EQ(editor.calcXPositionStartingAtWithInScore(outside, 0.0f, 1.0f, on.score), 0.0f);
    EXPECT_EQ(outside, 7);
}

TEST(EditorTime, TheXADurationReachesComesFromTheSpineOfItsMeasure)
{
    test::ScoreWithPage fixture;
    test::addMeasureInfos(fixture.score, 3);
    test::SystemShape shape;
    // Must agree with the number of measure infos added above.
    shape.measures = 3;
    test::addLaidOutSystem(*fixture.page, fixture.score, shape);
    const MSpine* first = fixture.score.spineFromMeasure(0);
    const MSpine* second = fixture.score.spineFromMeasure(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Editor editor;

    // On the barline: the end of the measure it started in.
    int32_t measure = 0;
    // 2 + 2 lands on the barline of the 4-quarter measure, so the x is read from the first spine
    // at beat 4 rather than from the second at beat 0.
    EXPECT_EQ(editor.calcXPositionStartingAtWithInScore(measure, 2.0f, 2.0f, fixture.score), first->getBeatPos(4.0f));
    EXPECT_EQ(measure, 0);
    // Relies on measure still being 0 after the call above. 1 + 4.5 is 5.5, which leaves beat 1.5
    // in the next measure.
    EXPECT_EQ(editor.calcXPositionStartingAtWithInScore(measure, 1.0f, 4.5f, fixture.score), second->getBeatPos(1.5f));
    EXPECT_EQ(measure, 1);
    EXPECT_LT(first->getBeatPos(4.0f), second->getBeatPos(1.5f));
}

TEST(EditorTime, TheEarliestNoteOfAList)
{
    BeamedStaff staff;
    BeamedStaff other;
    LMImage* late = staff.note(67, 2.0f).get();
    LMImage* early = staff.rest(83, 1.0f).get();
    LMImage* elsewhere = other.note(67, 0.5f).get();
    LMImage* sameTime = staff.note(67, 1.0f).get();
    // The first entry fixes the staff. early at 1.0 displaces late at 2.0; elsewhere is earlier
    // still but on another staff, and sameTime ties with early without replacing it.
    const std::vector<LMImage*> list {late, early, elsewhere, sameTime};
    EXPECT_EQ(Editor::findFirstNote(list), early);

    // A note of another staff first: notes of later staves never displace it.
    const std::vector<LMImage*> otherFirst {elsewhere, early};
    EXPECT_EQ(Editor::findFirstNote(otherFirst), elsewhere);

    // The saved staff number must agree too.
    late->setSaveStaffNum(2);
    early->setSaveStaffNum(3);
    EXPECT_EQ(Editor::findFirstNote(std::vector<LMImage*> {late, early}), late);
    early->setSaveStaffNum(2);
    EXPECT_EQ(Editor::findFirstNote(std::vector<LMImage*> {late, early}), early);

    // A beam in the list is returned itself, not the earliest of its notes, and an empty list
    // gives null.
    auto beam = BeamedStaff::beam({late, sameTime});
    EXPECT_EQ(Editor::findFirstNote(std::vector<LMImage*> {beam.get()}), beam.get());
    EXPECT_EQ(Editor::findFirstNote(std::vector<LMImage*> {}), nullptr);
}

}  // namespace
}  // namespace tessarel
