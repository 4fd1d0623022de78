#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/measures/MeasureInfo.h"
#include "editing/clipboard/EditorPaste.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMDynamics.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using test::DocumentScore;
using test::DocumentShape;

DocumentShape meterShape(int32_t numerator, int32_t denominator)
{
    DocumentShape shape;
    shape.numerator = numerator;
    shape.denominator = denominator;
    return shape;
}

// The questions a click, a recorded note and a filled staff ask of the score,
// each on a new score of its own meter.
TEST(ScoreViewMapping, AnswersOfTheDocument)
{
    struct Row {
        std::string what;
        DocumentShape shape;
        std::function<double(DocumentScore&)> answer;
        double expected;
    };
    const std::vector<Row> rows = {
        {"x on the barline ending measure 1 gives measure 1", {},
            [](DocumentScore& s) {
                const float barline = s.score.spineFromMeasure(1)->endMeasure();
                return s.score.findMeasureFromCoords(barline, s.staffOf(1).midLine());
            },
            1},
        {"y half way between two middle lines gives the upper staff", {},
            [](DocumentScore& s) {
                const float y = (s.staffOf(0, 0).midLine() + s.staffOf(0, 1).midLine()) / 2.0f;
                return s.score.closestStaff(y)->gStaffNum();
            },
            0},
        {"startTimeOfMeasure -2 in 3/4", meterShape(3, 4),
            [](DocumentScore& s) { return s.score.startTimeOfMeasure(-2); }, -6.0},
        {"the end of measure 0 in 3/4 lies in measure 1", meterShape(3, 4),
            [](DocumentScore& s) {
                float offset = -1.0f;
                const int32_t measure = s.score.findMeasureOfStartTime(3.0f, offset);
                return measure * 100.0 + offset;
            },
            100.0},
        {"a kind-3 insert at 0.3333333 lands at 1/3", {},
            [](DocumentScore& s) {
                ScoreView::RecordedNote entered;
                s.score.setNoteEntry([&](const ScoreView::RecordedNote& note) { entered = note; });
                s.score.insertNoteWithTupletAtTimeOnStaffNumInVoice(60, 80, 0.3333333f, 3, 0.3333333f, 0, 0);
                return entered.beatPos * 3.0;
            },
            1.0},
        {"the kind-3 insert plays 3 in the time of 2", {},
            [](DocumentScore& s) {
                ScoreView::RecordedNote entered;
                s.score.setNoteEntry([&](const ScoreView::RecordedNote& note) { entered = note; });
                s.score.insertNoteWithTupletAtTimeOnStaffNumInVoice(60, 80, 0.3333333f, 3, 0.3333333f, 0, 0);
                return entered.tuplet * 10.0 + entered.inTimeOf;
            },
            32.0},
        {"an empty 4/4 staff fills with one rest of four quarters", {},
            [](DocumentScore& s) {
                s.score.fillRestInMeasureOnStaff(2, 1);
                const auto& list = s.score.measureMaster().measureAt(3, 2)->noteList();
                const auto* rest = list.size() == 1 ? dynamic_cast<const LMRest*>(list.front().get()) : nullptr;
                return rest != nullptr && rest->beatPos() == 0.0f ? rest->noteDuration() : -1.0;
            },
            4.0},
        {"convertToOutcode 17", {}, [](DocumentScore&) { return ScoreView::convertToOutcode(17); }, 130072.0},
    };
    for (const Row& row : rows) {
        DocumentScore built(row.shape);
        EXPECT_NEAR(row.answer(built), row.expected, 1e-5) << row.what;
    }
}

TEST(ScoreViewMapping, MeasuresUnderXStayWithinTheSystem)
{
    DocumentScore built;
    ScoreView& score = built.score;
    const System& second = built.systemOf(4);
    const float y = built.staffOf(4).midLine();
    EXPECT_EQ(score.findMeasureFromCoords(0.0f, y), 4) << "left of the first barline";
    EXPECT_EQ(score.findMeasureFromCoords(10000.0f, y), 7) << "past the last barline";
    EXPECT_EQ(score.findMeasureFromCoords(score.spineFromMeasure(5)->endMeasure() + 0.01f, y), 6);
    // The measure's own system answers, wherever y lies.
    EXPECT_EQ(score.findMeasureSameSystemFromCoords(1, score.spineFromMeasure(6)->endMeasure() - 1.0f, y), 2);
    EXPECT_EQ(ScoreView::findMeasureFromOnSystem(10000.0f, second), 7);
}

TEST(ScoreViewMapping, BeatPositionsExtendOutsideTheMeasure)
{
    DocumentScore built;
    const MSpine& spine = *built.score.spineFromMeasure(1);
    EXPECT_LT(built.score.getBeatPosFromXInMeasure(spine.startMeasure() + 0.5f, 1), 0.0f);
    EXPECT_NEAR(built.score.getBeatPosFromXInMeasure(built.xAt(1, 2.0f), 1), 2.0f, 1e-4);
    EXPECT_EQ(built.score.getBeatPosFromXInMeasure(100.0f, 99), 0.0f) << "a measure no page shows";
}

TEST(ScoreViewMapping, StaffRules)
{
    DocumentScore built;
    ScoreView& score = built.score;
    const LMStaff& upper = built.staffOf(0, 0);
    const LMStaff& lower = built.staffOf(0, 1);
    const System& first = built.systemOf(0);
    // Above the whole system both staff-above rules give the first staff.
    EXPECT_EQ(score.closestStaffAbove(upper.top() + 30.0f), &upper);
    EXPECT_EQ(score.closestStaffAboveInSystem(first, upper.top() + 30.0f), &upper);
    // Just below the lower staff's top it is the lower staff, above it the upper.
    EXPECT_EQ(score.closestStaffAbove(lower.top() - 1.0f), &lower);
    EXPECT_EQ(score.closestStaffAbove(lower.top() + 1.0f), &upper);
    // A point exactly at a staff's top (or top line) belongs to that staff:
    // only a point strictly above it goes to the staff above.
    EXPECT_EQ(score.closestStaffAbove(lower.top()), &lower);
    EXPECT_EQ(score.closestStaffAboveOnAnyPage(0, lower.top()), &lower);
    EXPECT_EQ(score.closestStaffAboveInSystem(first, lower.topLine()), &lower);
    EXPECT_EQ(score.closestStaffAboveInSystem(first, lower.topLine() + 0.5f), &upper);
    // In the gap under the first system the staff-above rule keeps that system.
    const LMStaff& nextTop = built.staffOf(4, 0);
    const float gap = (lower.y1() + nextTop.top()) / 2.0f - 1.0f;
    EXPECT_EQ(score.closestStaffAbove(gap), &lower);
    EXPECT_EQ(score.closestStaff(lower.midLine() - 2.0f), &lower);
    EXPECT_EQ(score.topStaffOnThisPage(), &upper);
    EXPECT_EQ(score.topStaffOnPage(5), nullptr);
    EXPECT_EQ(score.closestStaffOnAnyPage(5, nextTop.midLine()), &nextTop);
}

TEST(ScoreViewMapping, AMovedObjectIsFiledUnderItsNewMeasureAndStaff)
{
    DocumentScore built;
    ScoreView& score = built.score;
    auto sign = built.place<LMRest>(82, 0, 1.0f);
    // A rest dragged into measure 2 on the lower staff.
    sign->setx1(built.xAt(2, 1.0f, 1));
    sign->sety1(built.staffOf(2, 1).midLine());
    ASSERT_TRUE(score.checkInSameMeasure(*sign));
    EXPECT_EQ(sign->measureNum(), 2);
    EXPECT_EQ(sign->voiceNum(), 3);
    EXPECT_EQ(sign->staffAssoc(), &built.staffOf(2, 1));
    EXPECT_FALSE(score.measureMaster().measureAt(0, 0)->holds(*sign));
    EXPECT_TRUE(score.measureMaster().measureAt(3, 2)->holds(*sign));
    EXPECT_FALSE(score.checkInSameMeasure(*sign)) << "nothing moves the second time";
    // The restricted form keeps the staff and the system.
    sign->setx1(built.xAt(3, 0.0f, 1));
    sign->sety1(built.staffOf(2, 0).midLine());
    ASSERT_TRUE(score.checkInSameMeasureRestrictSystem(*sign));
    EXPECT_EQ(sign->measureNum(), 3);
    EXPECT_EQ(sign->staffAssoc(), &built.staffOf(3, 1));
}

// A grace note dragged along its system is filed under the measure under it,
// with its grace chord when it has one; past its system's end it stays on it.
TEST(ScoreViewMapping, AMovedGraceNoteStaysOnItsSystem)
{
    DocumentScore built;
    ScoreView& score = built.score;
    auto grace = built.place<LMGraceNote>(LMGraceNote::firstGraceCode + 3, 0, 1.0f);
    grace->setx1(built.xAt(2, 1.0f));
    ASSERT_TRUE(score.checkGraceInSameMeasure(*grace));
    EXPECT_EQ(grace->measureNum(), 2);
    EXPECT_EQ(grace->voiceNum(), 0);
    EXPECT_FALSE(score.measureMaster().measureAt(0, 0)->holds(*grace));
    EXPECT_TRUE(score.measureMaster().measureAt(0, 2)->holds(*grace));
    EXPECT_FALSE(score.checkGraceInSameMeasure(*grace)) << "nothing moves the second time";
    // Far right of the first system: its last measure, not the next system's.
    grace->setx1(built.xAt(3, 3.0f) + 400.0f);
    score.checkGraceInSameMeasure(*grace);
    EXPECT_EQ(grace->measureNum(), 3);

    auto member = built.place<LMGraceNote>(LMGraceNote::firstGraceCode + 3, 1, 2.0f);
    auto other = LMGraceNote::create(LMGraceNote::firstGraceCode + 3);
    auto chord = EditorPaste::buildChordFrom(member, other);
    Measure& home = *score.measureMaster().measureAt(0, 1);
    home.removeImageInTransfer(*member);
    home.addImage(chord);
    member->setx1(built.xAt(0, 2.0f));
    ASSERT_TRUE(score.checkGraceInSameMeasure(*member));
    EXPECT_EQ(chord->measureNum(), 0);
    EXPECT_EQ(member->measureNum(), 0);
    EXPECT_TRUE(score.measureMaster().measureAt(0, 0)->holds(*chord));
    EXPECT_FALSE(home.holds(*chord));
}

// A dynamic dragged below the upper staff, into the next measure, belongs to the
// staff it stands under and to that measure once its offsets are taken.
TEST(ScoreViewMapping, ADraggedDynamicFilesItselfThroughTheScore)
{
    DocumentScore built;
    ScoreView& score = built.score;
    auto dynamic = std::make_shared<LMDynamics>();
    dynamic->setRoutineCode(LMDynamics::firstCode);
    dynamic->setQVScore(&score);
    dynamic->setPointSize(24.0f);
    dynamic->setStaffAssoc(&built.staffOf(1, 0));
    dynamic->setMeasureNum(1);
    dynamic->setVoiceNum(0);
    score.measureMaster().measureAt(0, 1)->addImage(dynamic);
    const LMStaff& upper = built.staffOf(2, 0);
    const LMStaff& lower = built.staffOf(2, 1);
    dynamic->setx1(built.xAt(2, 1.0f));
    // Nearer the lower staff's middle line, but above its top: the upper staff's.
    dynamic->sety1(lower.top() + 2.0f);
    ASSERT_LT(std::fabs(lower.midLine() - dynamic->y1()), std::fabs(upper.midLine() - dynamic->y1()));
    dynamic->calcOffsets();
    EXPECT_EQ(dynamic->measureNum(), 2);
    EXPECT_EQ(dynamic->staffAssoc(), &upper);
    EXPECT_NEAR(dynamic->beatPos(), 1.0f, 1e-4);
    EXPECT_TRUE(score.measureMaster().measureAt(0, 2)->holds(*dynamic));
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

// A staff read from a Lumora file.
class MappingLumoraStaff : public LMStaff {
public:
    bool isLumoraStaff() const override { return true; }
};

TEST(ScoreViewMapping, LumoraScoresAskTheirImportedStavesFirst)
{
    DocumentScore built;
    ScoreView& score = built.score;
    LMStaff& upper = built.staffOf(0, 0);
    const LMStaff& lower = built.staffOf(0, 1);
    System& first = built.systemOf(0);
    const LMStaff& nextTop = built.staffOf(4, 0);
    auto imported = std::make_shared<MappingLumoraStaff>();
    imported->setRoutineCode(upper.routineCode());
    imported->setPointSize(upper.pointSize());
    imported->setx1(upper.x1());
    imported->sety1(lower.y1() - 60.0f);

    // Before the staff is read, and outside a Lumora score, the systems answer.
    score.setIsLumoraScore(true);
    EXPECT_EQ(score.closestStaff(lower.midLine()), &lower);
    EXPECT_EQ(score.closestStaffAboveInSystem(first, lower.midLine()), nullptr);
    first.addThisStaff(imported);
    score.setIsLumoraScore(false);
    EXPECT_EQ(score.closestStaff(lower.midLine()), &lower);
    EXPECT_EQ(score.closestStaffAboveInSystem(first, upper.top() + 30.0f), &upper);

    score.setIsLumoraScore(true);
    struct Case {
        const char* what;
        LMStaff* answer;
    };
    const std::vector<Case> cases {
        {"the nearest middle line", score.closestStaff(imported->midLine() + 0.9f)},
        {"however far the point", score.closestStaff(nextTop.midLine())},
        {"within a system", score.closestStaffInSystem(first, lower.midLine())},
        {"on the page of a measure", score.closestStaffOnAnyPage(5, lower.midLine())},
        {"the staff-above rule by top lines", score.closestStaffAboveInSystem(first, lower.midLine())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, imported.get()) << c.what;
    // The staff-above rule by staff tops has no Lumora branch.
    EXPECT_EQ(score.closestStaffAbove(lower.top() - 1.0f), &lower);
}

}  // namespace
}  // namespace tessarel
