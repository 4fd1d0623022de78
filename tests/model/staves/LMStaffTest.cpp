/*
 * Checks where a staff's lines, edges and brace ends lie for a given kind, how later changes of
 * kind alter those answers, and that both archive forms keep them. Heights are y1 plus a fraction
 * of the point size. Custom kinds take their lines from the score given to the staff, and a new
 * change of kind takes its x position from that score, so the score has to be filled first. The
 * changes form one list sorted by measure and beat, which the queries read and the respacing of a
 * measure updates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "document/score/ScoreView.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/CustomStaff.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffSwitch.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {
namespace lm_staff_test {

constexpr float y1 = 100.0f;
constexpr float size = 24.0f;

// The staff gets a plain pointer to the score, so the score has to live as long as the staff is
// asked about its lines. Kinds that need no custom staff also answer without a score.
std::shared_ptr<LMStaff> staffOfKind(int32_t kind, ScoreView* score = nullptr)
{
    auto staff = std::make_shared<LMStaff>();
    staff->setRoutineCode(kind);
    staff->setPointSize(size);
    staff->sety1(y1);
    staff->setQVScore(score);
    return staff;
}

// Heights above y1 as fractions of the size. A line space is 0.25, so 1 is the top line of a
// five-line staff and 1.25 that of a six-line one.
struct KindRow {
    int32_t kind;
    float topLine, bottomLine, midLine, top, bottom, braceTop, braceBottom;
};

TEST(LMStaff, EveryKindAnswersItsLines)
{
    // Lines, edges and brace are separate answers: 259 has its line at 0.5 but edges at 1 and 0,
    // while 284 has its edges at 0.5 too and just the brace spans 0 to 1. Kinds 1276, 1284 and
    // 1480 answer like 276, 284 and 480.
    const std::vector<KindRow> rows {
        {259, 0.5f, 0.5f, 0.5f, 1, 0, 1, 0},
        {260, 0.5f, 0.5f, 0.5f, 0.75f, 0.25f, 0.75f, 0.25f},
        {261, 0.75f, 0.5f, 0.5f, 1, 0.25f, 1, 0.25f},
        {262, 0.75f, 0.25f, 0.5f, 1, 0, 1, 0},
        {263, 0.75f, 0, 0.5f, 0.75f, 0, 0.75f, 0},
        {264, 1.25f, 0, 0.5f, 1.25f, 0, 1.25f, 0},
        {265, 1.25f, 0, 0.5f, 1.25f, 0, 1.25f, 0},
        {266, 1, 0, 0.5f, 1, 0, 1, 0},
        {267, 0.75f, 0, 0.5f, 0.75f, 0, 0.75f, 0},
        {268, 0.75f, 0.25f, 0.5f, 1, 0, 1, 0},
        {269, 1, 0, 0.5f, 1, 0, 1, 0},
        {275, 1, 0, 0.5f, 1, 0, 1, 0},
        {276, 1.5f, 0, 0.625f, 1.5f, 0, 1.5f, 0},
        {1276, 1.5f, 0, 0.625f, 1.5f, 0, 1.5f, 0},
        {277, 1, 0, 0.5f, 1, 0, 1, 0},  // the score lacks custom staff 1
        {281, 1, 0, 0.5f, 1, 0, 1, 0},
        {283, 1, 0, 0.5f, 1, 0, 1, 0},
        {284, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1, 0},
        {1284, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1, 0},
        {480, 1.5f, 0, 0.625f, 1.5f, 0, 1.5f, 0},
        {1480, 1.5f, 0, 0.625f, 1.5f, 0, 1.5f, 0},
        {1, 1, 0, 0.5f, 1, 0, 1, 0},
        {270, 1, 0, 0.5f, 1, 0, 1, 0},
        {1000, 1, 0, 0.5f, 1, 0, 1, 0},
    };
    ScoreView score;
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.kind);
        const auto staff = staffOfKind(row.kind, &score);
        EXPECT_FLOAT_EQ(staff->topLine(), y1 + row.topLine * size);
        EXPECT_FLOAT_EQ(staff->bottomLine(), y1 + row.bottomLine * size);
        EXPECT_FLOAT_EQ(staff->midLine(), y1 + row.midLine * size);
        EXPECT_FLOAT_EQ(staff->top(), y1 + row.top * size);
        EXPECT_FLOAT_EQ(staff->bottom(), y1 + row.bottom * size);
        EXPECT_FLOAT_EQ(staff->braceTop(), y1 + row.braceTop * size);
        EXPECT_FLOAT_EQ(staff->braceBottom(), y1 + row.braceBottom * size);
        // The queries for a given kind read the same row.
        const auto plain = staffOfKind(1, &score);
        // The staff asked here is of kind 1, so for a row such as 276 the values agree only if the
        // kind passed in decides and not the staff's own.
        EXPECT_EQ(plain->topLineWith(row.kind), staff->topLine());
        EXPECT_EQ(plain->bottomLineWith(row.kind), staff->bottomLine());
        EXPECT_EQ(plain->topWith(row.kind), staff->top());
        EXPECT_EQ(plain->bottomWith(row.kind), staff->bottom());
    }
    const auto staff = staffOfKind(1276);
    EXPECT_EQ(staff->midLine(), y1 + 0.625f * size);
    // These are 24 / 4 and 24 / 8, though the lines of this kind span one and a half times the
    // size.
    EXPECT_FLOAT_EQ(staff->staffLine(), 6.0f);
    EXPECT_FLOAT_EQ(staff->staffSpace(), 3.0f);
}

TEST(LMStaff, CustomKindsTakeTheScoresCustomStaff)
{
    ScoreView score;
    auto custom = std::make_shared<CustomStaff>();
    custom->setLineArrayAt(3, true);   // one line below the bottom line: -1
    custom->setLineArrayAt(15, true);  // one above the top line: 5
    score.setCustomStaff(2, custom);
    // The custom staff's number is the kind less 276, so 278 reads number 2 and 279 below asks for
    // number 3.
    const auto staff = staffOfKind(278, &score);
    const float line = size / 4.0f;
    EXPECT_FLOAT_EQ(staff->topLine(), y1 + line * 5.0f);
    EXPECT_FLOAT_EQ(staff->top(), y1 + line * 5.0f);
    EXPECT_FLOAT_EQ(staff->braceTop(), y1 + line * 5.0f);
    EXPECT_FLOAT_EQ(staff->bottomLine(), y1 - line);
    EXPECT_FLOAT_EQ(staff->braceBottom(), y1 - line);
    EXPECT_FLOAT_EQ(staff->midLine(), y1 + line * 2.0f);
    // Dotted custom kinds read the same custom staff; a missing one is five lines.
    EXPECT_FLOAT_EQ(staffOfKind(1278, &score)->topLine(), y1 + line * 5.0f);
    EXPECT_FLOAT_EQ(staffOfKind(279, &score)->topLine(), y1 + size);
}

TEST(LMStaff, SwitchesCountFromTheirBeatOrForTheirWholeMeasure)
{
    ScoreView score;
    const auto staff = staffOfKind(1, &score);
    // An existing but empty list answers as the starting kind.
    staff->setSwitchList(LMStaff::SwitchList {});
    EXPECT_EQ(staff->topLineAt(3, 2.0f), staff->topLine());
    EXPECT_EQ(staff->topAt(3), staff->top());
    EXPECT_EQ(staff->lastStaffType(), 1);

    staff->insertTypeChange(264, 3, 2.0f);  // six lines from measure 3, beat 2
    const float sixLines = y1 + 1.25f * size;
    EXPECT_FLOAT_EQ(staff->topAt(3), sixLines);
    EXPECT_FLOAT_EQ(staff->topLineAt(3, 1.5f), y1 + size);
    EXPECT_FLOAT_EQ(staff->topLineAt(3, 2.0f), sixLines);
    EXPECT_FLOAT_EQ(staff->topAt(2), y1 + size);
    EXPECT_FLOAT_EQ(staff->bottomLineAt(4, 0.0f), y1);
    EXPECT_EQ(staff->lastStaffType(), 264);
}

TEST(LMStaff, TypeChangesStayInTimeOrder)
{
    ScoreView score;
    // Has to come before the inserts, because a new change takes its x position from the score at
    // that moment.
    score.setVAPosX(321.0f);
    const auto staff = staffOfKind(1, &score);
    EXPECT_EQ(staff->lastStaffType(), 1);
    staff->insertTypeChange(260, 4, 0.0f);
    staff->insertTypeChange(261, 2, 1.0f);
    staff->insertTypeChange(262, 4, 2.0f);
    staff->insertTypeChange(263, 2, 0.5f);
    // The measure and beat match the first insert, so 260 becomes 259 in place and five inserts
    // leave four entries.
    staff->insertTypeChange(259, 4, 0.0f);  // replaces the kind only
    ASSERT_TRUE(staff->switchList());
    const auto& switches = *staff->switchList();
    ASSERT_EQ(switches.size(), 4u);
    const std::vector<std::tuple<int32_t, int32_t, float>> expected {
        {263, 2, 0.5f}, {261, 2, 1.0f}, {259, 4, 0.0f}, {262, 4, 2.0f}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(switches[i]->switchType(), std::get<0>(expected[i]));
        EXPECT_EQ(switches[i]->switchMNum(), std::get<1>(expected[i]));
        EXPECT_EQ(switches[i]->switchBPos(), std::get<2>(expected[i]));
        EXPECT_EQ(switches[i]->switchXPos(), 321.0f);
    }
    EXPECT_EQ(staff->lastStaffType(), 262);

    // Copies are deep; none drops the list.
    const auto other = staffOfKind(1);
    other->copySwitchList(staff->switchList());
    ASSERT_TRUE(other->switchList());
    // Different pointers with the same kind show that the entry itself was copied, so editing it
    // on one staff cannot reach the other.
    EXPECT_NE(other->switchList()->front(), switches.front());
    EXPECT_EQ(other->switchList()->front()->switchType(), 263);
    other->copySwitchList(std::nullopt);
    EXPECT_FALSE(other->switchList());
    staff->clearSwitchList();
    EXPECT_FALSE(staff->switchList());
}

}  // namespace lm_staff_test
}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

TEST(LMStaff, SwitchesFollowTheirRespacedMeasure)
{
    ScoreView score;
    auto staff = std::make_shared<LMStaff>();
    staff->setQVScore(&score);
    staff->setPointSize(24.0f);
    staff->setCoords(50.0f, 100.0f, 550.0f, 100.0f);
    staff->insertTypeChange(260, 2, 1.0f);
    staff->insertTypeChange(261, 2, 7.0f);
    staff->insertTypeChange(262, 3, 1.0f);
    MSpine spine;
    ASSERT_TRUE(spine.setValues(staff.get(), 100.0f, 200.0f, MSpine::unitsPerBeat, 4, 4, nullptr, 2));
    // Respaces the changes of measure 2 alone: x becomes the staff's left edge, 50, plus the
    // spine's position for the beat. Beat 7 is first cut to 4, and the change in measure 3 keeps
    // its 0.
    staff->checkSwitchIn(2, spine);
    const auto& switches = *staff->switchList();
    EXPECT_EQ(switches[0]->switchXPos(), 50.0f + spine.getStaffBeatPos(1.0f));
    // A change past the measure's last beat moves to it.
    EXPECT_EQ(switches[1]->switchBPos(), 4.0f);
    EXPECT_EQ(switches[1]->switchXPos(), 50.0f + spine.getStaffBeatPos(4.0f));
    EXPECT_EQ(switches[2]->switchXPos(), 0.0f);
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

using namespace tessarel::test;

TEST(LMStaff, BothArchiveFormsKeepKindAndChanges)
{
    ScoreView score;
    // Both changes take this x when inserted. As it is not 0, finding it again after reading shows
    // that the position was archived.
    score.setVAPosX(250.0f);
    auto staff = std::make_shared<LMStaff>();
    staff->setQVScore(&score);
    staff->setRoutineCode(1276);
    staff->setPointSize(24.0f);
    staff->setCoords(50.0f, 300.0f, 550.0f, 300.0f);
    staff->setGStaffNum(4);
    staff->insertTypeChange(260, 1, 2.0f);
    staff->insertTypeChange(480, 3, 0.0f);
    System system;
    // Gives the null check below its meaning: the link to the system is set here and does not
    // travel with the staff.
    staff->setSystem(&system);
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "typed");
        const auto read = keyed ? keyedRoundTrip(staff) : typedRoundTrip(staff);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->system(), nullptr);
        EXPECT_EQ(read->routineCode(), 1276);
        EXPECT_EQ(read->gStaffNum(), 4);
        EXPECT_EQ(read->midLine(), staff->midLine());
        ASSERT_TRUE(read->switchList());
        ASSERT_EQ(read->switchList()->size(), 2u);
        EXPECT_EQ(read->switchList()->back()->switchType(), 480);
        EXPECT_EQ(read->switchList()->front()->switchXPos(), 250.0f);
        // Needs position, size and the list of changes together: kind 480 holds from the start of
        // measure 3, so the top is 300 + 1.5 * 24 = 336.
        EXPECT_EQ(read->topAt(3), staff->topAt(3));
        EXPECT_EQ(read->lastStaffType(), 480);
    }
}

}  // namespace
}  // namespace tessarel
