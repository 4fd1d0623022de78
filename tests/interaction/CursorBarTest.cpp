/*
 * Drives the keyboard entry of a small built score and checks how the insertion cursor and its bar
 * answer to drawing, dragging, typing, page turns, scrolling and changes of size. Each test builds
 * its own BarScore, moves the cursor or sends keys and clicks, and then reads the outcome from the
 * score, the bar or the undo records. Position and display are separate steps: navigation sets the
 * measure and beat, and setCursor then brings the bar there. Drawing goes to a recording canvas,
 * whose list of calls the tests search. The later tests follow syllables typed one after another,
 * where each entry depends on the syllable remembered from the one before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interaction/keys/KeyboardEntry.h"
#include "document/entry/LyricVerses.h"
#include "interaction/display/PageDisplay.h"
#include "document/files/PageViewState.h"
#include "drawing/Drawer.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMFiguredBass.h"
#include "model/signs/LMLyric.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

// Score and keyboard entry for one test. The order of the members matters: entry is built from
// doc.score, so doc has to be declared first.
struct BarScore {
    explicit BarScore(const test::DocumentShape& shape = {}) : doc(shape) {}
    test::DocumentScore doc;
    KeyboardEntry entry {doc.score};
    InsertionCursor& cursor() { return entry.insertionCursor(); }
    const VABar& bar() { return entry.insertionCursor().vABar(); }
    ScoreView& score() { return doc.score; }
    // Gives a height inside the wanted staff. A drag chooses its staff by the height of the mouse,
    // so a test aims at a staff with this.
    float middleOf(int32_t measure, int32_t gStaff)
    {
        const LMStaff& staff = doc.staffOf(measure, gStaff);
        return staff.bottom() + 2.0f * staff.staffLine();
    }
    // The position has to be set before setCursor, which moves the bar to it. setCursor is also
    // the step that may ask the window to scroll, and the scrolling test relies on that.
    void at(int32_t measure, float beat)
    {
        entry.navigation().setPosition(measure, beat);
        cursor().setCursor();
    }
};

// Everything needed to draw once and look at the result. The drawer is built from fonts and
// preferences, so they stay above it.
struct BarDrawing {
    test::TestFontFinder fonts;
    DrawingPreferences preferences;
    Drawer drawer {fonts, preferences};
    RecordingCanvas canvas {true};

    // Texts come in the order they were drawn, and the tests compare the whole list, so an
    // additional text fails as much as a missing one.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> drawn;
        for (const CanvasCall& call : canvas.calls())
            if (call.kind == CanvasCall::Kind::DrawText)
                drawn.push_back(call.text);
        return drawn;
    }
    // Whether a fill in the platform red (the whole-beat dot) was set.
    bool redDot() const
    {
        // The colour is looked for, not the shape. The count of numbers is tested first because a
        // fill with fewer than three would otherwise be read past its end.
        return std::ranges::any_of(canvas.calls(), [](const CanvasCall& call) {
            return call.kind == CanvasCall::Kind::SetFillColor && call.numbers.size() >= 3 && call.numbers[0] == 1.0 &&
                   call.numbers[1] < 0.3 && call.numbers[2] < 0.3;
        });
    }
};

TEST(CursorBarTest, TheBarWritesItsBeatAndTupletAndMarksAWholeBeat)
{
    struct Case {
        float beat;
        int32_t tuplet;
        std::vector<std::string> texts;
        bool dot;
    };
    // The text is the beat plus one with two decimals, since beats are stored from 0: 0.0 is
    // written as 1.00 and 3.25 as 4.25. A beat with a fraction gets no dot, and a tuplet adds its
    // own text after the beat.
    const Case cases[] = {
        {0.0f, 0, {"1.00"}, true},
        {3.0f, 3, {"4.00", "3"}, true},
        {3.25f, 0, {"4.25"}, false},
    };
    for (const Case& c : cases) {
        BarScore s;
        s.at(0, c.beat);
        // The argument is 0 although the bar then writes 3, so it is not the number shown.
        if (c.tuplet == 3)
            s.entry.controls().changeScoreTupletTo(0, true);
        BarDrawing d;
        s.cursor().drawVABar(d.canvas, d.drawer);
        EXPECT_EQ(d.texts(), c.texts) << c.beat;
        EXPECT_EQ(d.redDot(), c.dot) << c.beat;
        // Frames, ledger marks, arrows and the four coloured buttons at least.
        EXPECT_GE(test::countOf(d.canvas, CanvasCall::Kind::StrokePath), 6) << c.beat;
    }
}

// Alignment off and a playing score each suppress the drawing entirely, while a Lumora score loses
// just the texts and keeps its lines.
TEST(CursorBarTest, TheBarHidesWithAlignmentOffWhileItsScorePlaysAndOnLumoraStavesWritesNoNumbers)
{
    BarScore s;
    {
        BarDrawing d;
        s.entry.controls().setAlignmentOn(false);
        s.cursor().drawVABar(d.canvas, d.drawer);
        EXPECT_TRUE(d.canvas.calls().empty());
        // Put back so that in the next block playing is the single reason for drawing nothing.
        s.entry.controls().setAlignmentOn(true);
    }
    {
        BarDrawing d;
        s.score().setBeingPlayed(true);
        s.cursor().drawVABar(d.canvas, d.drawer);
        EXPECT_TRUE(d.canvas.calls().empty());
        s.score().setBeingPlayed(false);
    }
    BarDrawing d;
    s.score().setIsLumoraScore(true);
    s.cursor().drawVABar(d.canvas, d.drawer);
    EXPECT_TRUE(d.texts().empty());
    EXPECT_GT(test::countOf(d.canvas, CanvasCall::Kind::StrokePath), 0);
}

// Runs a whole drag: grab, move, release, and one more move that must be ignored.
TEST(CursorBarTest, TheGrabBoxDragsTheCursorFortyPointsLeftOfTheMouse)
{
    BarScore s;
    const Point grab = s.bar().getGrabBox().center();
    ASSERT_TRUE(s.cursor().checkVABox(grab));
    EXPECT_TRUE(s.cursor().dragging());
    EXPECT_TRUE(s.bar().selected()) << "the held bar shows it is held";

    // The mouse stands 40 points right of where the cursor is to go.
    const Point target {s.doc.xAt(2, 2.0f) + 1.0 - InsertionCursor::dragOffset, s.middleOf(2, 1)};
    s.cursor().dragTo(target);
    EXPECT_EQ(s.score().cMeasure(), 2);
    EXPECT_EQ(s.score().gStaffNumber(), 1);
    EXPECT_FLOAT_EQ(s.score().fields().beatCounter, 2.0f);
    s.cursor().endDrag(target);
    EXPECT_FALSE(s.cursor().dragging());
    EXPECT_FALSE(s.bar().selected());
    EXPECT_FLOAT_EQ(s.bar().vAPosX(), s.doc.xAt(2, 2.0f, 1));

    // Moves after the release do nothing.
    s.cursor().dragTo({s.doc.xAt(0, 0.0f) - InsertionCursor::dragOffset, s.middleOf(0, 0)});
    EXPECT_EQ(s.score().cMeasure(), 2);
}

TEST(CursorBarTest, TheSharpAndFlatButtonsStepTheSelectedNotesAccidental)
{
    BarScore s;
    auto note = s.doc.place(RoutineCode::QuarterNote, 0, 1.0f);
    // The two buttons work on the selection, so the note has to be in the edit list before the
    // clicks.
    s.score().setEditList({note});
    const int32_t before = note->accidental();
    ASSERT_TRUE(s.cursor().checkVABox(s.bar().getSharpBox().center()));
    EXPECT_EQ(note->accidental(), before + 1);
    EXPECT_TRUE(note->accOn());
    EXPECT_EQ(s.score().undoer().recordAt(0).undoType(), UndoKind::accidentalChanged);
    // One sharp and two flats leave the note one below its start. Each click is an undo step of
    // its own, so the single undo below takes back the last flat alone and returns to the start.
    ASSERT_TRUE(s.cursor().checkVABox(s.bar().getFlatBox().center()));
    ASSERT_TRUE(s.cursor().checkVABox(s.bar().getFlatBox().center()));
    EXPECT_EQ(note->accidental(), before - 1);
    s.score().undoer().undoLast();
    EXPECT_EQ(note->accidental(), before);
}

TEST(CursorBarTest, KeypadPlusAndMinusStepTheNoteJustEntered)
{
    BarScore s;
    s.entry.chooser().setCommand("q");
    s.entry.stepEntry().enterQuickKey(83, false);
    // Must hold before front() is called, which is undefined on an empty list.
    ASSERT_EQ(s.score().editList().size(), 1U) << "the entered note is the selection";
    auto* note = dynamic_cast<LMNote*>(s.score().editList().front().get());
    ASSERT_NE(note, nullptr);
    const int32_t natural = note->accidental();
    s.entry.stepEntry().enterQuickKey(69, false);
    EXPECT_EQ(note->accidental(), natural + 1);
    // Two steps down from natural + 1 give natural - 1.
    s.entry.stepEntry().enterQuickKey(78, false);
    s.entry.stepEntry().enterQuickKey(78, false);
    EXPECT_EQ(note->accidental(), natural - 1);
    // Four more steps would go well below -2, where the accidental has to stop.
    for (int32_t i = 0; i < 4; ++i)
        s.entry.stepEntry().enterQuickKey(78, false);
    EXPECT_EQ(note->accidental(), -2) << "no further than a double flat";
}

TEST(CursorBarTest, LeavingThePageTurnsItAndEachPageKeepsWhereTheCursorLeftIt)
{
    // Four measures to a page: 0 to 3 on the first and 4 to 7 on the second, so measure 3 is the
    // last before the turn.
    BarScore s({.pages = 2, .systems = 1, .staves = 2, .measures = 4});
    const Page& first = *s.score().pageList()[0];
    ASSERT_EQ(first.lastMeasure(), 3);
    int32_t turns = 0;
    s.entry.navigation().setPageTurnHandler([&turns] { ++turns; });
    s.score().setGStaffNumber(1);
    s.at(3, 3.5f);
    // The sign runs against expectation: -1 moves on and 1 moves back. From beat 3.5 the next beat
    // lies past the end of measure 3, so the cursor goes to measure 4, beat 0, and the page turns.
    s.entry.navigation().scoreNextBeat(-1);
    EXPECT_EQ(s.score().cPage(), 1);
    EXPECT_EQ(s.score().cMeasure(), 4);
    EXPECT_FLOAT_EQ(s.score().fields().beatCounter, 0.0f);
    EXPECT_EQ(s.score().gStaffNumber(), 1) << "the cursor stays on its staff";
    EXPECT_EQ(turns, 1);
    // The details are checked only if the score holds a view for the page. The measure left is
    // kept, but with beat 0 rather than 3.5.
    if (const PageViewState* left = s.score().cPageView(0)) {
        EXPECT_EQ(left->cMeasure(), 3);
        EXPECT_FLOAT_EQ(left->cBeatPos(), 0.0f);
    }

    s.entry.navigation().scoreNextBeat(1);
    EXPECT_EQ(s.score().cPage(), 0);
    EXPECT_EQ(s.score().cMeasure(), 3);
    EXPECT_FLOAT_EQ(s.score().fields().beatCounter, 3.0f);
    EXPECT_EQ(turns, 2);
    if (const PageViewState* left = s.score().cPageView(1)) {
        EXPECT_EQ(left->cMeasure(), 4);
    }

    // Steps inside a page turn nothing.
    s.entry.navigation().scoreNextBeat(1);
    EXPECT_EQ(turns, 2);
}

TEST(CursorBarTest, WithoutAutomaticPageTurnsTypingStaysOnThePage)
{
    BarScore s({.pages = 2, .systems = 1, .staves = 1, .measures = 2});
    s.entry.controls().setAutoPageTurns(false);
    // A quarter on beat 3 fills the last measure of the page, so the cursor would have to leave
    // the page to move on.
    s.at(1, 3.0f);
    s.entry.chooser().setCommand("q");
    s.entry.stepEntry().enterQuickKey(83, false);
    EXPECT_EQ(s.score().cPage(), 0);
    EXPECT_EQ(s.score().cMeasure(), 1);
    EXPECT_FLOAT_EQ(s.score().fields().beatCounter, 3.0f);
}

// Enters two syllables and a figure with Return, each at the cursor, and follows the remembered
// last entry from one to the next.
TEST(CursorBarTest, ReturnEntersSyllablesAndFiguresAtTheCursorAndMovesOn)
{
    BarScore s;
    for (float beat : {0.0f, 1.0f, 2.0f})
        s.doc.place(RoutineCode::QuarterNote, 0, beat);
    s.at(0, 0.0f);
    StepEntry& entry = s.entry.stepEntry();
    // The L marks a syllable and is not part of it. The closing hyphen is taken off as well and
    // kept as a flag, so "Lla-" gives the text "la" with a dash.
    s.entry.chooser().setCommandField("Lla-");
    entry.processReturn();
    const auto first = entry.prevLyric();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getText(), "la");
    EXPECT_TRUE(first->hasDash());
    EXPECT_FLOAT_EQ(first->beatPos(), 0.0f);
    EXPECT_FLOAT_EQ(s.score().fields().beatCounter, 1.0f) << "on to the next note";

    s.entry.chooser().setCommandField("Lla");
    entry.processReturn();
    const auto second = entry.prevLyric();
    ASSERT_NE(second, nullptr);
    // The link is made when the second syllable is entered, by way of the one remembered from the
    // Return before.
    EXPECT_EQ(first->dashTo(), second.get()) << "the hyphen reaches the next syllable";
    EXPECT_FLOAT_EQ(second->beatPos(), 1.0f);
    EXPECT_EQ(s.score().lyricList().size(), 2U);
    EXPECT_EQ(s.score().editList().front(), second) << "the syllable is the selection";
    EXPECT_TRUE(s.entry.chooser().clearCommand());

    // The comma parts the figures, so "F6,4" gives the lines "6" and "4". A figure is remembered
    // in the same place as a syllable, hence the cast.
    s.entry.chooser().setCommandField("F6,4");
    entry.processReturn();
    auto figure = std::dynamic_pointer_cast<LMFiguredBass>(entry.prevLyric());
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->lines()[0], "6");
    EXPECT_EQ(figure->lines()[1], "4");
    EXPECT_FLOAT_EQ(figure->beatPos(), 2.0f);
    EXPECT_GT(figure->pointSize(), 0.0f);

    // A note command only ends; nothing is entered and the cursor stays.
    const float beat = s.score().fields().beatCounter;
    s.entry.chooser().setCommandField("q");
    entry.processReturn();
    EXPECT_EQ(entry.prevLyric(), figure);
    EXPECT_FLOAT_EQ(s.score().fields().beatCounter, beat);

    // One undo takes the figure away again.
    s.score().undoer().undoLast();
    EXPECT_FALSE(s.score().measureMaster().measureAt(0, 0)->holds(*figure));
    EXPECT_TRUE(s.score().measureMaster().measureAt(0, 0)->holds(*second));
}

TEST(CursorBarTest, TheBarScrollsIntoViewOnlyWhenItsWidenedPlaceIsNotShown)
{
    // The window shows x from 50 to 500. The bar is widened by 60 points on both sides before the
    // test: one at 200 needs 140 to 262 and fits, while one at 100 needs 40 to 162 and sticks out
    // on the left, so that widened place is returned.
    const Rect visible {50.0, 0.0, 450.0, 800.0};
    EXPECT_FALSE(InsertionCursor::scrollTarget(visible, {200.0, 100.0, 2.0, 148.0}));
    const auto target = InsertionCursor::scrollTarget(visible, {100.0, 100.0, 2.0, 148.0});
    ASSERT_TRUE(target);
    EXPECT_DOUBLE_EQ(target->x, 40.0);
    EXPECT_DOUBLE_EQ(target->maxX(), 162.0);
    EXPECT_DOUBLE_EQ(target->height, 148.0);
    EXPECT_FALSE(InsertionCursor::scrollTarget({}, {100.0, 100.0, 2.0, 148.0})) << "nothing shown, nothing to scroll";

    // The cursor asks the window only when it moved out of sight, never while
    // its score plays or with the follow option off.
    BarScore s;
    std::vector<Rect> asked;
    Rect shown {0.0, 0.0, 612.0, 792.0};
    // The first function is asked for the visible part and the second receives the wanted
    // rectangle. Both refer to the locals above, so changing shown later moves the window for the
    // next call.
    s.cursor().setScrolling([&shown] { return shown; }, [&asked](const Rect& rect) { asked.push_back(rect); });
    s.at(1, 0.0f);
    EXPECT_TRUE(asked.empty());
    // Only x 400 to 612 is visible now, so the move to beat 1 has to ask once, for a place that
    // begins 60 points left of the bar.
    shown = {400.0, 0.0, 212.0, 792.0};
    s.at(1, 1.0f);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_DOUBLE_EQ(asked[0].x, s.bar().bounds().x - 60.0);
    s.score().setBeingPlayed(true);
    s.at(1, 2.0f);
    s.score().setBeingPlayed(false);
    s.cursor().setJumpToVABar(false);
    s.at(1, 3.0f);
    // Turned on again first, so that setCursorNoScroll itself is the reason that nothing is asked.
    // The count is still 1 after the three silent moves.
    s.cursor().setJumpToVABar(true);
    s.cursor().setCursorNoScroll();
    EXPECT_EQ(asked.size(), 1U);
}

TEST(CursorBarTest, InMultiPageDisplayTheBarsOldPlaceIsRedrawnOnItsOwnPage)
{
    BarScore s({.pages = 2, .systems = 1, .staves = 1, .measures = 2});
    PageDisplay display {s.score()};
    display.makeMultiPageDisplay();
    // Once the navigation knows the display, the marks gathered so far are taken and dropped, so
    // those found later come from the move alone.
    s.entry.navigation().setPageDisplay(&display);
    (void)display.takeViewInvalidations();
    // A copy, because the bar's own bounds change with the move below.
    const Rect before = s.bar().bounds();
    s.at(2, 1.0f);
    ASSERT_EQ(s.score().cPage(), 1);
    EXPECT_EQ(s.bar().prevPageView(), 1);
    // Marks of one page are gathered into one rectangle.
    const auto marked = [&display](int32_t page, const Rect& rect) {
        return std::ranges::any_of(display.pendingInvalidations(), [&](const PageDisplay::Invalidation& mark) {
            return mark.page == page && mark.rect.contains(Point {rect.x, rect.y}) &&
                   mark.rect.contains(Point {rect.maxX(), rect.maxY()});
        });
    };
    EXPECT_TRUE(marked(0, before)) << "the old place, on the first page";
    EXPECT_TRUE(marked(1, s.bar().bounds())) << "the new place, on the second";
}

TEST(CursorBarTest, ADragLeavingItsPageSidewaysSlidesToTheNeighbouringPage)
{
    BarScore s({.pages = 2, .systems = 1, .staves = 1, .measures = 2});
    PageDisplay display {s.score()};
    const double width = s.score().pageList()[0]->pageWidth();
    int32_t page = 0;
    // Page and mouse are both passed to be changed: a slide sets the page and rewrites the mouse
    // in that page's coordinates, and a refusal leaves the mouse as it was.
    Point mouse {width + 3.0, 300.0};
    EXPECT_FALSE(s.cursor().checkPageBoundaries(display, page, mouse)) << "single-page display never slides";
    display.makeMultiPageDisplay();
    mouse = {-2.0, 300.0};
    EXPECT_FALSE(s.cursor().checkPageBoundaries(display, page, mouse)) << "nothing before the first page";
    EXPECT_DOUBLE_EQ(mouse.x, -2.0);
    mouse = {width / 2.0, 300.0};
    EXPECT_FALSE(s.cursor().checkPageBoundaries(display, page, mouse));
    mouse = {width + 3.0, 300.0};
    ASSERT_TRUE(s.cursor().checkPageBoundaries(display, page, mouse));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(display.cPage(), 1);
    // The inset is fixed. The mouse was 3 points over the edge and still lands at 4.
    EXPECT_DOUBLE_EQ(mouse.x, 4.0) << "the mouse goes on 4 points inside the next page";
    EXPECT_DOUBLE_EQ(mouse.y, 300.0);
    // Set again since the slide has rewritten it; page is now 1, the last one.
    mouse = {width + 3.0, 300.0};
    EXPECT_FALSE(s.cursor().checkPageBoundaries(display, page, mouse)) << "nothing after the last page";
    mouse = {-1.0, 300.0};
    ASSERT_TRUE(s.cursor().checkPageBoundaries(display, page, mouse));
    EXPECT_EQ(page, 0);
    EXPECT_DOUBLE_EQ(mouse.x, width - 4.0);
}

TEST(CursorBarTest, TheNextNoteAfterAnObjectIsTheEarliestOfItsStaffsVoicesThenOfLaterMeasures)
{
    BarScore s;
    // The last two numbers are the staff and the voice. The notes are spread over three voices so
    // that beat order and voice order disagree.
    auto from = s.doc.place(RoutineCode::QuarterNote, 0, 0.0f, 1, 0);
    auto lower = s.doc.place(RoutineCode::QuarterNote, 0, 2.0f, 1, 0);
    auto upper = s.doc.place(RoutineCode::QuarterNote, 0, 2.0f, 1, 1);
    auto earlier = s.doc.place(RoutineCode::QuarterNote, 0, 1.0f, 1, 2);
    auto rest = s.doc.place<LMRest>(83, 0, 0.5f, 1, 1);
    s.doc.place(RoutineCode::QuarterNote, 0, 0.5f, 0, 0);  // another staff
    Navigation& nav = s.entry.navigation();
    // The note on beat 1 wins over the one on beat 2, though its voice comes later. The rest and
    // the note of the other staff, both on beat 0.5, are passed over; with rests allowed the rest
    // comes first.
    EXPECT_EQ(nav.findNextNoteAfter(*from), earlier);
    EXPECT_EQ(nav.findNextNoteOrRestAfter(*from), rest);
    EXPECT_EQ(nav.findNextNoteAfter(*earlier), lower) << "the first voice wins an equal beat";
    // The other note on beat 2 does not count as after this one, and no later measure holds a note
    // yet.
    EXPECT_EQ(nav.findNextNoteAfter(*upper), nullptr);
    auto later = s.doc.place(RoutineCode::QuarterNote, 2, 3.0f, 1, 2);
    EXPECT_EQ(nav.findNextNoteAfter(*upper), later) << "on into later measures";
    EXPECT_EQ(nav.findFirstNoteInOnStaff(2, 1), later);
    EXPECT_EQ(nav.findFirstNoteOrRestInOnStaff(0, 1), from);
    EXPECT_EQ(nav.findFirstNoteInOnStaff(1, 1), nullptr);
}

TEST(CursorBarTest, PagesAreHeldToTheScoreAndEachKeepsItsPosition)
{
    BarScore s({.pages = 3, .systems = 1, .staves = 1, .measures = 2});
    Navigation& nav = s.entry.navigation();
    int32_t turns = 0;
    nav.setPageTurnHandler([&turns] { ++turns; });
    // The argument is a number of pages, held to those that exist: -3 stays on page 0 and turns
    // nothing, while 3 goes to page 2, the last.
    nav.shiftPage(-3);
    EXPECT_EQ(turns, 0) << "the first page is the current one";
    nav.shiftPage(3);
    EXPECT_EQ(s.score().cPage(), 2);
    EXPECT_EQ(s.score().cMeasure(), 4) << "a page never visited offers its first measure";
    nav.setScorePage(2);
    EXPECT_EQ(turns, 2) << "setScorePage shows the current page again";
    // As with beats, 1 goes back: from page 2 to page 1. This is the third turn, and the step to
    // page 0 below is the fourth.
    nav.scoreNextPage(1);
    EXPECT_EQ(s.score().cPage(), 1);
    nav.forcePageFromMeasure(0);
    EXPECT_EQ(s.score().cPage(), 0);
    nav.forcePageFromMeasure(1);
    EXPECT_EQ(turns, 4) << "the measure's page is already current";
}

TEST(CursorBarTest, TheSizeOfNewObjectsFollowsTheStaffUnderTheCursorUnlessLocked)
{
    BarScore s;
    s.doc.staffOf(0, 1).setPointSize(16.0f);
    s.entry.navigation().shiftVADown();
    s.cursor().setCursor();
    EXPECT_FLOAT_EQ(s.bar().pointSize(), 16.0f);
    EXPECT_FLOAT_EQ(s.score().currentImageSize(), 16.0f);
    // The lock holds the size for new objects alone. Back on the upper staff the bar itself takes
    // that staff's 24, while currentImageSize stays at 16.
    s.cursor().setImageSizeIsLocked(true);
    s.entry.navigation().shiftVAUp();
    s.cursor().setCursor();
    EXPECT_FLOAT_EQ(s.bar().pointSize(), 24.0f);
    EXPECT_FLOAT_EQ(s.score().currentImageSize(), 16.0f) << "a locked size stays";
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

// Touching edges count as covered. The redraw area may be larger than the part looked for, so
// covering is tested and not equality.
bool cursorBarCovers(const Rect& outer, const Rect& inner)
{
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX()
        && outer.maxY() >= inner.maxY();
}

TEST(CursorBarTest, ASyllableTakenAwayIsNoLongerLinkedToTheNextOne)
{
    BarScore s;
    for (float beat : {0.0f, 1.0f, 2.0f})
        s.doc.place(RoutineCode::QuarterNote, 0, beat);
    s.at(0, 0.0f);
    StepEntry& entry = s.entry.stepEntry();
    s.entry.chooser().setCommandField("Lla-");
    entry.processReturn();
    const auto taken = entry.prevLyric();
    ASSERT_NE(taken, nullptr);
    ASSERT_TRUE(taken->hasDash());
    // Undone: the syllable lives on in its record only.
    s.score().undoer().undoLast();
    ASSERT_FALSE(s.score().measureMaster().measureAt(0, 0)->holds(*taken));

    s.at(0, 1.0f);
    s.entry.chooser().setCommandField("Lla");
    entry.processReturn();
    const auto next = entry.prevLyric();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, taken);
    EXPECT_EQ(taken->dashTo(), nullptr) << "a hyphen never reaches out of a syllable that is gone";
    // Undoing and redoing the later syllable does not link them either.
    s.score().undoer().undoLast();
    s.score().undoer().redoLast();
    EXPECT_EQ(taken->dashTo(), nullptr);
}

TEST(CursorBarTest, TheHyphenChainBreaksOnRequest)
{
    BarScore s;
    for (float beat : {0.0f, 1.0f})
        s.doc.place(RoutineCode::QuarterNote, 0, beat);
    s.at(0, 0.0f);
    StepEntry& entry = s.entry.stepEntry();
    s.entry.chooser().setCommandField("Lla-");
    entry.processReturn();
    const auto first = entry.prevLyric();
    ASSERT_NE(first, nullptr);
    const auto note = s.doc.place(RoutineCode::QuarterNote, 1, 0.0f);
    // The remembered syllable is dropped only when the object passed is that very one; a note
    // changes nothing.
    entry.checkPrevLyric(*note);
    EXPECT_EQ(entry.prevLyric(), first) << "another object leaves the chain alone";
    entry.checkPrevLyric(*first);
    EXPECT_EQ(entry.prevLyric(), nullptr);
    // The first syllable still has its dash, but with nothing remembered the new one has no
    // predecessor to link to.
    s.entry.chooser().setCommandField("Lla");
    entry.processReturn();
    EXPECT_EQ(first->dashTo(), nullptr);
    ASSERT_NE(entry.prevLyric(), nullptr);
    entry.clearPrevLyric();
    EXPECT_EQ(entry.prevLyric(), nullptr);
}

TEST(CursorBarTest, LinkingASyllableRedrawsTheHyphenBeforeIt)
{
    BarScore s;
    for (float beat : {0.0f, 1.0f})
        s.doc.place(RoutineCode::QuarterNote, 0, beat);
    s.at(0, 0.0f);
    StepEntry& entry = s.entry.stepEntry();
    s.entry.chooser().setCommandField("Lla-");
    entry.processReturn();
    const auto first = entry.prevLyric();
    ASSERT_NE(first, nullptr);
    // Nothing selected: only the link itself has the first syllable redrawn.
    s.score().clearEditListAndUpdate();
    // Taking the area empties it, so what is taken at the end stems from the second Return alone.
    s.score().takePendingRedraw();
    s.entry.chooser().setCommandField("Lla");
    entry.processReturn();
    ASSERT_EQ(first->dashTo(), entry.prevLyric().get());
    EXPECT_TRUE(cursorBarCovers(s.score().takePendingRedraw(), first->getEraseRect()));
}

TEST(CursorBarTest, SyllablesGoToTheVerseOfTheField)
{
    BarScore s;
    for (float beat : {0.0f, 1.0f})
        s.doc.place(RoutineCode::QuarterNote, 0, beat);
    s.at(0, 0.0f);
    StepEntry& entry = s.entry.stepEntry();
    s.entry.chooser().setCommandField("Lla");
    entry.processReturn();
    const auto firstVerse = entry.prevLyric();
    ASSERT_NE(firstVerse, nullptr);
    EXPECT_EQ(firstVerse->verse(), 0);

    // setScoreVerse counts from 1, while verse() and cVerse count from 0: 2 gives verse 1 here,
    // and 1 gives cVerse 0 below.
    LyricVerses::setScoreVerse(s.score(), 2);
    // Back to the same beat, so the two syllables stand under one note and their heights differ by
    // the verse alone.
    s.at(0, 0.0f);
    s.entry.chooser().setCommandField("Llo");
    entry.processReturn();
    const auto secondVerse = entry.prevLyric();
    ASSERT_NE(secondVerse, nullptr);
    EXPECT_EQ(secondVerse->verse(), 1);
    EXPECT_FLOAT_EQ(secondVerse->y1(), firstVerse->y1() - s.score().verseLeading())
        << "one leading from the first verse's line";
    LyricVerses::setScoreVerse(s.score(), 1);
    EXPECT_EQ(s.score().fields().cVerse, 0);
}

}  // namespace
}  // namespace tessarel
