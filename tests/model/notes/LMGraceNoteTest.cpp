/*
 * Checks grace notes on their own terms: where they stand against a beat, how kind, duration code
 * and stem depend on each other, and what survives an archive or a copy. The placement test needs
 * a score with a page, a system and a spine; the others work on a bare note, with a staff added
 * where stem lengths are asked for. Duration codes run from 164, the longest, to 172, the
 * shortest, and several tests rely on that order.
 */
#include "model/notes/LMGraceNote.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/notes/LMTolvekNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/LMNoteTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

TEST(LMGraceNote, GraceFormsStandOnTheirBeatFromTheStaffStart)
{
    NoteOnStaff on;
    auto page = std::make_shared<Page>();
    auto system = std::make_shared<System>();
    system->initSystemSpineInScore(1, &on.score);
    system->setMInSystem(1);
    // The spine's values go in before the page counts its measures and joins the score, so that
    // measure 0 already has its width and beats when it is looked up below.
    system->systemSpine().front()->setValues(&on.staff, 0.0f, 331.25f, MSpine::unitsPerBeat, 4, 4, system.get(), 0);
    page->addSystem(system);
    page->resetPageMeasures();
    on.score.addPage(page);
    const float beatX = on.score.spineFromMeasure(0)->getBeatPos(1.5f);

    const std::vector<std::shared_ptr<LMNote>> graces {LMGraceNote::create(LMGraceNote::firstGraceCode + 3),
        LMGraceTolvekNote::create(LMGraceTolvekNote::graceDoubleWholeCode + 3)};
    for (const auto& grace : graces) {
        SCOPED_TRACE(grace->archiveClassName());
        grace->setQVScore(&on.score);
        grace->setStaffAssoc(&on.staff);
        grace->setPointSize(16.0f);
        grace->setBeatPos(1.5f);
        // A grace note has no offset from its beat: one left over is not added.
        grace->setXOffset(13.0f);
        // Moving the staff from 50 to 80 has to carry the grace note along by the same 30, since
        // beatX was measured once and is relative to the staff start.
        for (const float staffX : {50.0f, 80.0f}) {
            on.staff.setx1(staffX);
            grace->adjustToSpine();
            EXPECT_FLOAT_EQ(grace->x1(), staffX + beatX);
        }
        on.staff.setx1(50.0f);
    }
}

// Kind 3 takes the stem away and draws the duration line; kind 7 reverses both. The second half
// runs on the same note, so it also shows that nothing of kind 3 is left behind.
TEST(LMGraceNote, KindSetsStemAndDurationLine)
{
    auto grace = LMGraceNote::create(168);
    grace->setGraceNoteType(3);
    EXPECT_FALSE(grace->stemOn());
    EXPECT_TRUE(grace->drawsDuration());
    grace->setGraceNoteType(7);
    EXPECT_EQ(grace->graceNoteType(), 7);
    EXPECT_TRUE(grace->stemOn());
    EXPECT_FALSE(grace->drawsDuration());
}

// Each code is half as long as the one before: 164 is 8 quarters, 167 is 1, 169 is 0.25 and 172 is
// 0.03125. Halving at the short end and doubling at the long end leave the code where it is. A
// code outside the table, such as 300, counts as one quarter.
TEST(LMGraceNote, DurationsStayWithinTheGraceValues)
{
    auto shortest = LMGraceNote::create(172);
    shortest->halveDuration();
    EXPECT_EQ(shortest->routineCode(), 172);
    EXPECT_FLOAT_EQ(shortest->noteDuration(), 0.03125f);
    auto longest = LMGraceNote::create(164);
    longest->doubleDuration();
    EXPECT_EQ(longest->routineCode(), 164);
    EXPECT_FLOAT_EQ(longest->noteDuration(), 8.0f);
    longest->setRhythm(2);
    EXPECT_EQ(longest->routineCode(), 167);
    EXPECT_FLOAT_EQ(longest->noteDuration(), 1.0f);
    EXPECT_FLOAT_EQ(LMGraceNote::create(169)->durationFromGraceNote(), 0.25f);
    EXPECT_FLOAT_EQ(LMGraceNote::create(300)->durationFromGraceNote(), 1.0f);
}

// Flags already on the note are taken off the strokes: code 169 is a sixteenth with two flags, so
// 3 strokes leave 1. Code 171 has four flags, and the result stops at 0 instead of going negative.
// A count of 6 is kept whole, even on code 168 with its one flag.
TEST(LMGraceNote, TremoloStrokesCountTheFlags)
{
    struct Case {
        int32_t code;
        int32_t strokes;
        int32_t tremolo;
        int32_t offset;
    };
    const std::vector<Case> cases = {
        {169, 3, 1, 1},
        {171, 3, 0, 0},
        {167, 6, 6, 1},
        {168, 6, 6, 0},
        {170, 2, 0, 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code * 100 + row.strokes);
        auto grace = LMGraceNote::create(row.code);
        grace->calcTremoloFrom(row.strokes);
        EXPECT_EQ(grace->tremolo(), row.tremolo);
        EXPECT_EQ(grace->tremOffset(), row.offset);
    }
}

TEST(LMGraceNote, StemLengthsFollowTheGracePointSize)
{
    NoteOnStaff on;
    auto grace = LMGraceNote::create(171);
    grace->setStaffAssoc(&on.staff);
    grace->setPointSize(16.0f);
    EXPECT_FLOAT_EQ(grace->calcDefaultStem(), 20.0f);
    // 16 / 24 x 7 is 4.67, cut to 4, plus 2 for the sixty-fourth.
    EXPECT_EQ(grace->minimumSteps(), 6);
}

TEST(LMGraceNote, KindsStoredBeforeTheLineEndTurnTheLineOn)
{
    // Registering only when the name is absent lets the test run whether or not something in the
    // same process registered the class before.
    if (!modelRegistry().contains("LMNote"))
        modelRegistry().registerClass<LMNote>("LMNote", 0, "LMImage");
    auto grace = LMGraceNote::create(168);
    grace->setPointSize(16.0f);
    grace->setGraceNoteType(3);
    // Kind 3 with the line off is a pair the setters do not produce by themselves. Read as version
    // 274 the kind switches the line on; the typed form read as a paste keeps the stored false.
    grace->setDrawsDuration(false);
    // An older file lacks the note's later groups; the keyed form reads by name.
    const auto read = keyedRoundTrip(grace, 274);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->graceNoteType(), 3);
    EXPECT_TRUE(read->drawsDuration());
    const auto pasted = typedRoundTrip(grace, saving, pasting);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->graceNoteType(), 3);
    EXPECT_FALSE(pasted->drawsDuration());
    const auto keyed = keyedRoundTrip(grace);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->graceNoteType(), 3);
}

// A copy keeps the duration code but not the kind: kind 1 comes back as 0, with its stem. Code
// that needs the kind has to set it again after copying.
TEST(LMGraceNote, ACopyStartsAsAStemmedGraceNote)
{
    auto grace = LMGraceNote::create(168);
    grace->setGraceNoteType(1);
    auto copy = std::dynamic_pointer_cast<LMGraceNote>(grace->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->routineCode(), 168);
    EXPECT_EQ(copy->graceNoteType(), 0);
    EXPECT_TRUE(copy->stemOn());
}

}  // namespace
}  // namespace tessarel
