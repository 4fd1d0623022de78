/*
 * Runs the commands that insert blank pages, systems and measures, or delete a measure, on small
 * generated scores and checks how the rest of the score renumbers. A test builds a score, drops
 * marker notes into known measures, puts the cursor where the command is to act and then compares
 * page and system counts with the markers' measure numbers. The markers are shared pointers to the
 * score's own notes, so they can be followed through a command, its undo and its redo. The cursor
 * has to be set before the command, which is given no position of its own beyond the score.
 */
#include "editing/structure/BlankMeasures.h"

#include <gtest/gtest.h>

#include "document/files/ScoreFile.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "tests/editing/structure/BreakScore.h"

namespace tessarel {
namespace {

using test::BreakScore;

BlankMeasures blankMeasuresOf(BreakScore& s) { return BlankMeasures(s.formatter(), s.score); }

// Notes in measures first to last of voice 0, one per measure, each at a beat
// that tells the measures apart.
std::vector<std::shared_ptr<LMNote>> blankMeasuresMarkers(BreakScore& s, int32_t first, int32_t last)
{
    // Index i of the result belongs to measure first + i; the tests rely on this to work out where
    // a marker started.
    std::vector<std::shared_ptr<LMNote>> notes;
    for (int32_t m = first; m <= last; ++m)
        notes.push_back(s.note(m, static_cast<float>(m % 4), 0));
    return notes;
}

// The page start is measure 32, eight systems of 4 in front of it. Two systems of 4 measures add
// 8, so the markers of measures 30 and 31 stay and those of 32 to 37 end up in 40 to 45.
TEST(BlankMeasures, BlankPageBeforeAPageKeepsTheOtherPagesCounts)
{
    // Pages of 4, 4, 3 and 5 systems of 4 measures.
    BreakScore s(4, 1, 4, 4);
    // The sixteen systems are redistributed, not added to: 3 on the third page leaves 5 for the
    // fourth. Uneven counts show whether a page keeps its own number of systems or is refilled to
    // a common one.
    s.wrapper().forceSystemsOnPage(s.page(2), 3);
    s.wrapper().forceSystemsOnPage(s.page(3), 5);
    ASSERT_EQ(s.systemsPerPage(), (std::vector<int32_t> {4, 4, 3, 5}));
    const int32_t pageStart = s.page(2).firstMeasure();
    const auto before = blankMeasuresMarkers(s, pageStart - 2, pageStart + 5);
    const int32_t measuresBefore = s.measureCount();
    s.cursorAt(pageStart);

    // The last argument picks the side: 0 puts the new page before the cursor's page, 1 after it.
    // An empty optional means success, while a refusal carries a text.
    ASSERT_EQ(blankMeasuresOf(s).insertBlankPageWith(2, 4, 0), std::nullopt);

    const auto counts = s.systemsPerPage();
    // Stops the test before counts[4] would read past the end of the vector.
    ASSERT_GE(counts.size(), 5u);
    EXPECT_EQ(counts[0], 4);
    EXPECT_EQ(counts[1], 4);
    EXPECT_EQ(counts[2], 2);
    EXPECT_EQ(counts[3], 3);
    EXPECT_EQ(counts[4], 5);
    // The blank page holds the new measures, the page after it what followed.
    EXPECT_EQ(s.page(2).firstMeasure(), pageStart);
    EXPECT_EQ(s.page(3).firstMeasure(), pageStart + 8);
    for (const auto& system : s.page(2).systemList())
        EXPECT_EQ(system->mInSystem(), 4);
    // A lower bound, not an exact count, so blank measures added beyond the eight do not fail the
    // test.
    EXPECT_GE(s.measureCount(), measuresBefore + 8);
    // Measures before the insertion point stay, every later one is 8 on.
    for (std::size_t i = 0; i < before.size(); ++i) {
        const int32_t was = pageStart - 2 + static_cast<int32_t>(i);
        const int32_t now = was < pageStart ? was : was + 8;
        EXPECT_EQ(before[i]->measureNum(), now) << "measure " << was;
        // A note's own measure number and the measure list that holds it are separate records.
        // Both are checked, since one could be shifted without the other.
        const auto& held = s.score.measureMaster().measureAt(0, now)->noteList();
        EXPECT_NE(std::find(held.begin(), held.end(), before[i]), held.end()) << "measure " << was;
    }
    // Measures 32 to 39 are the new ones, and each must be found in some system.
    for (int32_t m = pageStart; m < pageStart + 8; ++m)
        EXPECT_TRUE(s.system(0).score() != nullptr && s.score.findSystemFromMeasure(m) != nullptr);
    s.expectConsistentLayout();
}

// The score is one page of two systems, measures 0 to 7. The new page therefore starts at measure
// 8 and holds 3 systems of 2 measures, 6 in all.
TEST(BlankMeasures, BlankPageAfterTheLastPageFollowsIt)
{
    BreakScore s(2, 1, 4, 1);
    s.cursorAt(0);
    ASSERT_EQ(blankMeasuresOf(s).insertBlankPageWith(3, 2, 1), std::nullopt);
    const auto counts = s.systemsPerPage();
    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(s.page(1).firstMeasure(), 8);
    EXPECT_EQ(s.page(1).totalMeasures(), 6);
    s.expectConsistentLayout();
}

TEST(BlankMeasures, CountsBelowOneAreRefused)
{
    // Zero and negative values are tried in either argument while the other stays valid, so each
    // of the two has to be checked by itself.
    const std::pair<int32_t, int32_t> cases[] = {{0, 4}, {2, 0}, {-1, 3}, {3, -2}};
    for (const auto& [systems, measures] : cases) {
        SCOPED_TRACE(std::to_string(systems) + " x " + std::to_string(measures));
        BreakScore s(2, 1, 4, 2);
        const auto pagesBefore = s.systemsPerPage();
        const int32_t measuresBefore = s.measureCount();
        s.cursorAt(0);
        const auto refusal = blankMeasuresOf(s).insertBlankPageWith(systems, measures, 0);
        // Must be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(refusal.has_value());
        EXPECT_FALSE(refusal->empty());
        EXPECT_EQ(s.systemsPerPage(), pagesBefore);
        EXPECT_EQ(s.measureCount(), measuresBefore);
    }
}

TEST(BlankMeasures, BlankSystemBeforeTheOnlySystemBecomesFirstAndTakesTheMeter)
{
    BreakScore s(1, 2, 4, 1);
    const auto markers = blankMeasuresMarkers(s, 0, 3);
    // A precondition: unless measure 0 shows the meter beforehand, the later checks could not tell
    // that it passed from the old first measure, now 4, to the new one.
    ASSERT_TRUE(s.info(0).displayTimeSig());
    s.cursorAt(0);
    ASSERT_TRUE(blankMeasuresOf(s).insertBlankSystemBefore());
    EXPECT_EQ(s.systemsPerPage(), (std::vector<int32_t> {2}));
    EXPECT_EQ(s.system(0).firstMeasure(), 0);
    EXPECT_EQ(s.system(1).firstMeasure(), 4);
    EXPECT_TRUE(s.info(0).displayTimeSig());
    EXPECT_FALSE(s.info(4).displayTimeSig());
    for (std::size_t i = 0; i < markers.size(); ++i)
        EXPECT_EQ(markers[i]->measureNum(), static_cast<int32_t>(i) + 4);
    // The cursor stays in the measure it was in.
    EXPECT_EQ(s.score.cMeasure(), 4);
    s.expectConsistentLayout();
}

// The cursor in measure 5 lies in the second system, which starts at 4. The blank system takes 4
// to 7, so the marker in 3 stays, the one in 4 goes to 8 and the cursor goes to 9.
TEST(BlankMeasures, BlankSystemBeforeASecondSystemFollowsTheFirst)
{
    BreakScore s(3, 1, 4, 1);
    const auto markers = blankMeasuresMarkers(s, 3, 4);
    s.cursorAt(5);
    ASSERT_TRUE(blankMeasuresOf(s).insertBlankSystemBefore());
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {4, 4, 4, 4}));
    EXPECT_EQ(markers[0]->measureNum(), 3);
    EXPECT_EQ(markers[1]->measureNum(), 8);
    EXPECT_EQ(s.score.cMeasure(), 9);
    s.expectConsistentLayout();
}

// With the cursor in measure 1 the blank measure becomes number 2. The first system grows to 5
// measures instead of passing one on, and the old measures 2 and 7 become 3 and 8.
TEST(BlankMeasures, BlankMeasureAfterTheCursorsMeasure)
{
    BreakScore s(2, 1, 4, 1);
    const auto markers = blankMeasuresMarkers(s, 0, 7);
    s.cursorAt(1);
    ASSERT_TRUE(blankMeasuresOf(s).insertBlankMeasure());
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {5, 4}));
    EXPECT_EQ(markers[1]->measureNum(), 1);
    EXPECT_EQ(markers[2]->measureNum(), 3);
    EXPECT_EQ(markers[7]->measureNum(), 8);
    EXPECT_TRUE(s.score.measureMaster().measureAt(0, 2)->noteList().empty());
    s.expectConsistentLayout();
}

// The note starts in measure 6 with a record of its own. Inserting after measure 1 moves it to 7,
// undo returns it to 6 and redo moves it to 7 again.
TEST(BlankMeasures, AnInsertedMeasureIsItsOwnUndoStepAndDropsTheRecordsThatWouldNameWrongMeasures)
{
    BreakScore s(2, 1, 4, 1);
    auto late = s.note(6, 0.0f, 0);
    s.score.undoer().recordAddedImages(std::vector<std::shared_ptr<LMImage>> {late});
    ASSERT_TRUE(s.score.undoer().canUndo());
    s.cursorAt(1);
    const int32_t measures = s.measureCount();
    ASSERT_TRUE(blankMeasuresOf(s).insertBlankMeasure());
    // The insertion's own step is all the list holds: undone, it takes the
    // blank measure out again, and the older record is gone with the list.
    EXPECT_EQ(s.score.undoer().recordCount(), 1);
    EXPECT_FALSE(s.score.undoer().canRedo());
    s.score.undoer().undoLast();
    EXPECT_EQ(s.measureCount(), measures);
    EXPECT_FALSE(s.score.undoer().canUndo());
    EXPECT_EQ(late->measureNum(), 6);
    s.score.undoer().redoLast();
    EXPECT_EQ(s.measureCount(), measures + 1);
    EXPECT_EQ(late->measureNum(), 7);
}

// Each system has a single measure, and deleting it would leave a system with none. The refusal
// has to leave the score and the undo list untouched.
TEST(BlankMeasures, DeletingTheOnlyMeasureOfASystemIsRefused)
{
    BreakScore s(2, 1, 1, 1);
    s.cursorAt(1);
    const auto note = s.note(1, 0.0f, 0);
    EXPECT_EQ(blankMeasuresOf(s).deleteThisMeasure(), BlankMeasures::Deletion::OnlyMeasureOfSystem);
    EXPECT_EQ(s.measureCount(), 2);
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {1, 1}));
    EXPECT_EQ(note->measureNum(), 1);
    EXPECT_FALSE(s.score.undoer().canUndo());
}

// Nine measures in three systems: 0 to 2, 3 to 5 and 6 to 8. Deleting any of 3, 4 or 5 leaves two
// in the middle system, so the last one starts at 5.
TEST(BlankMeasures, DeletingAMeasureShiftsLaterSystemsAndUndoBringsItBack)
{
    struct Case {
        const char* name;
        int32_t measure;
    };
    // The first, a middle and the last measure of a system.
    const Case cases[] = {{"first of its system", 3}, {"middle", 4}, {"last of its system", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BreakScore s(3, 2, 3, 1);
        const auto markers = blankMeasuresMarkers(s, 0, 8);
        // A note in the first voice of the second staff, so the undo has to restore the deleted
        // measure in the lower staff as well as in voice 0.
        const auto lower = s.note(c.measure, 1.0f, ScoreView::voicesPerStaff);
        s.cursorAt(c.measure);
        ASSERT_EQ(blankMeasuresOf(s).deleteThisMeasure(), BlankMeasures::Deletion::Deleted);
        EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {3, 2, 3}));
        EXPECT_EQ(s.system(2).firstMeasure(), 5);
        EXPECT_EQ(s.measureCount(), 8);
        for (int32_t m = 0; m < 9; ++m) {
            // The deleted measure's own marker is out of the score at this point, so its number is
            // not checked until the undo.
            if (m == c.measure)
                continue;
            EXPECT_EQ(markers[static_cast<std::size_t>(m)]->measureNum(), m < c.measure ? m : m - 1) << m;
        }
        s.expectConsistentLayout();

        // One undo step, which gives the measure back with its music.
        Undoer& undoer = s.score.undoer();
        ASSERT_EQ(undoer.recordCount(), 1);
        EXPECT_EQ(undoer.undoDisplayText(), "Delete Measure");
        undoer.undoLast();
        EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {3, 3, 3}));
        EXPECT_EQ(s.measureCount(), 9);
        // The loop now includes the deleted measure. Comparing pointers shows that the same note
        // objects came back, not equal copies.
        for (int32_t m = 0; m < 9; ++m) {
            const auto& marker = markers[static_cast<std::size_t>(m)];
            EXPECT_EQ(marker->measureNum(), m) << m;
            const auto& held = s.score.measureMaster().measureAt(0, m)->noteList();
            EXPECT_NE(std::find(held.begin(), held.end(), marker), held.end()) << m;
        }
        const auto& lowerHeld = s.score.measureMaster().measureAt(ScoreView::voicesPerStaff, c.measure)->noteList();
        EXPECT_NE(std::find(lowerHeld.begin(), lowerHeld.end(), lower), lowerHeld.end());
        s.expectConsistentLayout();

        // And redo deletes it again.
        undoer.redoLast();
        EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {3, 2, 3}));
        EXPECT_EQ(markers[8]->measureNum(), 7);
        s.expectConsistentLayout();
    }
}

// The note in measure 4 drops to 3 when measure 1 goes, and the first undo returns it to 4. Had
// its older record survived, the second undo would take the note out of the score.
TEST(BlankMeasures, DeletingDropsOlderRecordsThatNameLaterMeasures)
{
    BreakScore s(2, 1, 3, 1);
    auto late = s.note(4, 0.0f, 0);
    s.score.undoer().recordAddedImages(std::vector<std::shared_ptr<LMImage>> {late});
    s.cursorAt(1);
    ASSERT_EQ(blankMeasuresOf(s).deleteThisMeasure(), BlankMeasures::Deletion::Deleted);
    Undoer& undoer = s.score.undoer();
    EXPECT_EQ(undoer.recordCount(), 1);
    undoer.undoLast();
    // The note's record is gone: a second undo leaves it where it is.
    undoer.undoLast();
    EXPECT_EQ(late->measureNum(), 4);
    const auto& held = s.score.measureMaster().measureAt(0, 4)->noteList();
    EXPECT_NE(std::find(held.begin(), held.end(), late), held.end());
}

// The score's file bytes, the image-id counter held (undo gives no ids back)
// and the measures' areas measured afresh (the file keeps them as last widened).
std::vector<uint8_t> blankMeasuresBytes(BreakScore& s)
{
    for (const auto& info : s.score.mInfoList())
        info->recalcMeasureRect();
    // The counter is zeroed only while encoding and then put back, so images created later still
    // get ids that follow on from the real count.
    const int32_t counter = s.score.masterID();
    s.score.setMasterID(0);
    std::vector<uint8_t> bytes = ScoreFile::encode(s.score, ScoreFile::Kind::Typed);
    s.score.setMasterID(counter);
    return bytes;
}

TEST(BlankMeasures, DeletingAMeasureLetsGoOfTheTiesAndGlissandiReachingIntoItAndUndoTiesThemAgain)
{
    struct Case {
        const char* name;
        // The measure the link leaves from and the one it reaches.
        int32_t from;
        int32_t to;
        bool glissando;
    };
    // Measure 4 is deleted: links into it and out of it, and one within it,
    // which goes with the measure as it was.
    const Case cases[] = {{"tie into it", 3, 4, false}, {"tie out of it", 4, 5, false},
        {"glissando into it", 3, 4, true}, {"tie within it", 4, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BreakScore s(3, 2, 3, 1);
        // A link within one measure needs two different beats, 0 and 1. Otherwise it runs from
        // beat 3 of one measure to beat 0 of the next.
        const auto first = s.note(c.from, c.from == c.to ? 0.0f : 3.0f, 0);
        const auto second = s.note(c.to, c.from == c.to ? 1.0f : 0.0f, 0);
        if (c.glissando) {
            first->setStartsGliss(true);
            // A link is recorded on both notes, as a start flag and partner on the first and an
            // end flag and partner on the second. Deletion has to clear both sides, or one note
            // would still claim a partner.
            first->setGlissTo(second);
            second->setGlissFrom(first.get());
            second->setEndsGliss(true);
        } else {
            first->setStartsTie(true);
            first->setTiedTo(second);
            second->setTiedFrom(first.get());
            second->setEndsTie(true);
        }
        // The layout is brought up to date before the reference bytes are taken, as the comparison
        // after undo covers the whole encoded score.
        s.formatter().formatAllPages(LayoutContext::of(s.score));
        const auto linked = [&] { return c.glissando ? first->startsGliss() : first->startsTie(); };
        const std::vector<uint8_t> before = blankMeasuresBytes(s);
        s.cursorAt(4);
        ASSERT_EQ(blankMeasuresOf(s).deleteThisMeasure(), BlankMeasures::Deletion::Deleted);
        // The note left in the score names no partner the file lacks; a link
        // within the measure stays whole in it.
        EXPECT_EQ(linked(), c.from == c.to);
        EXPECT_EQ(c.glissando ? second->endsGliss() : second->endsTie(), c.from == c.to);
        const std::vector<uint8_t> deleted = blankMeasuresBytes(s);

        Undoer& undoer = s.score.undoer();
        undoer.undoLast();
        EXPECT_TRUE(linked());
        EXPECT_TRUE(c.glissando ? second->endsGliss() : second->endsTie());
        // Comparing inside EXPECT_TRUE keeps a failure from printing two long byte lists.
        EXPECT_TRUE(blankMeasuresBytes(s) == before);
        undoer.redoLast();
        EXPECT_EQ(linked(), c.from == c.to);
        EXPECT_TRUE(blankMeasuresBytes(s) == deleted);
    }
}

}  // namespace
}  // namespace tessarel
