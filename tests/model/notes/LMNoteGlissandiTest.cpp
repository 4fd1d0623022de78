#include "model/notes/LMNote.h"

#include <gtest/gtest.h>

#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/SystemTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

TEST(LMNoteGlissandi, TheLineEndsInFrontOfTheAccidental)
{
    NoteOnStaff place;
    auto note = place.note(0);
    note->setx1(100.0f);
    const int32_t font = 1;
    const float halfHead = note->hHeadWidth(font);
    EXPECT_FLOAT_EQ(note->accStartX(font), 100.0f - halfHead - 1.0f);
    note->setAccidental(1);
    note->setAccOn(true);
    note->setAccPos(2);
    EXPECT_FLOAT_EQ(note->accStartX(font), 100.0f - halfHead - 0.3125f * 24.0f + 1.0f);
}

TEST(LMNoteGlissandi, EraseSquaresAroundThePartners)
{
    NoteOnStaff place;
    auto start = place.note(0);
    auto target = place.note(4);
    EXPECT_TRUE(start->getGlissToEraseRect().isEmpty());
    start->setGlissTo(target);
    target->setGlissFrom(start.get());
    const Rect around = start->getGlissToEraseRect();
    EXPECT_FLOAT_EQ(around.width, 24.0f);
    EXPECT_FLOAT_EQ(around.x + 12.0f, target->x1());
    EXPECT_FLOAT_EQ(around.y + 12.0f, target->y1());
    EXPECT_FLOAT_EQ(target->getGlissFromEraseRect().y + 12.0f, start->y1());
    start->incrementGlissStart(2);
    start->incrementGlissStart(-3);
    EXPECT_EQ(start->glissStartOffset(), -1);
}

// A line leaving a system of measures 0-2 (three beats each) is split at the
// system's end; measures past the laid-out ones have no spine and count four beats.
TEST(LMNoteGlissandi, StepReachedWhereALineLeavesItsSystem)
{
    test::ScoreWithPage fixture;
    test::addMeasureInfos(fixture.score, 3);
    test::SystemShape shape;
    shape.measures = 3;
    shape.numerator = 3;
    System& system = test::addLaidOutSystem(*fixture.page, fixture.score, shape);
    LMStaff& staff = *system.staffList().front();
    const auto make = [&](int32_t measure, float beat, int32_t steps) {
        auto made = LMNote::create(LMNote::quarterCode);
        made->setQVScore(&fixture.score);
        made->setStaffAssoc(&staff);
        made->setMeasureNum(measure);
        made->setBeatPos(beat);
        made->setSteps(steps);
        return made;
    };
    struct Case {
        const char* name;
        float fromBeat;
        int32_t toMeasure;
        float toBeat;
        int32_t toSteps;
        float reached;
    };
    const Case cases[] = {
        // 9 of 13 beats lie before the split.
        {"rise shared by beats", 0.0f, 4, 0.0f, 8, 72.0f / 13.0f},
        // 7 of 15 beats, falling.
        {"fall shared by beats", 2.0f, 5, 0.0f, -10, -70.0f / 15.0f},
        // A target at the very end leaves no beats after the split.
        {"no beats after, rising", 0.0f, 2, 3.0f, 8, 7.0f},
        {"no beats after, falling", 0.0f, 2, 3.0f, -8, -7.0f},
        {"no beats after, one step", 0.0f, 2, 3.0f, 1, 1.0f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto from = make(0, row.fromBeat, 0);
        const auto to = make(row.toMeasure, row.toBeat, row.toSteps);
        EXPECT_NEAR(from->glissStepAtSystemEnd(*to, system), row.reached, 1e-4);
    }

    // Without a score nothing tells the beats apart: the target's own step.
    auto loose = LMNote::create(LMNote::quarterCode);
    loose->setSteps(0);
    EXPECT_FLOAT_EQ(loose->glissStepAtSystemEnd(*make(4, 0.0f, 8), system), 8.0f);
}

}  // namespace
}  // namespace tessarel
