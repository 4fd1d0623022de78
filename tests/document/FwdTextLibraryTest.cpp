// Timed-action texts in a score: durations from the program's action library,
// recomputation when the characters change, locking a typed name, the bars
// drawn on the text's page and continued on the next, and each score's own
// library while it is main.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/GFWDController.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMGFwdText.h"
#include "model/text/LMLFwdText.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

    using test::DocumentScore;
    using test::DocumentShape;

    // Makes a text of the given kind at a beat of a measure on the top staff and adds it to the
    // score. The duration is not asked for here: tests call calcFWDDuration or draw the page to
    // get it.
    template <class Kind>
    std::shared_ptr<Kind> fwdText(DocumentScore& s, int32_t measure, float beat, const char* text)
    {
        auto made = std::make_shared<Kind>();
        LMStaff& staff = s.staffOf(measure);
        const int32_t page = s.score.pageIndexOfMeasure(measure);
        // As the text tools make them: the frame, then the kind's code.
        const int32_t code = made->routineCode();
        made->initTextFrameInView(
            Rect {s.xAt(measure, beat), staff.y1() + 40.0, 80.0, 20.0}, page, LabelFont {"Helvetica", 12.0f}, {});
        // Puts back the code read before the frame was made, so the text ends up with its kind's
        // code whatever the frame call sets.
        made->setRoutineCode(code);
        made->setQVScore(&s.score);
        made->setStaffAssoc(&staff);
        made->setMeasureNum(measure);
        made->setBeatPos(beat);
        made->setString(text);
        made->setCoords();
        s.score.addText(*made);
        return made;
    }

    // The bar segments a drawing made: its fills 10 points high.
    std::vector<Rect> barSegments(const RecordingCanvas& canvas)
    {
        // Bars are told from other fills by height alone, so another fill 10 points high would be
        // counted too. The order is that of drawing, which the tests rely on when they index the
        // result.
        std::vector<Rect> found;
        for (const CanvasCall& call : canvas.calls())
            if (call.kind == CanvasCall::Kind::FillPath && std::abs(call.path.boundingBox().height - 10.0) < 1e-3)
                found.push_back(call.path.boundingBox());
        return found;
    }

    // Draws the texts of one page on a fresh canvas, so the calls returned belong to this drawing
    // alone. The fonts and the drawer are made once and shared; the drawer is built on the fonts,
    // so they come first. Drawing can also change a text, as it recomputes a stale duration.
    RecordingCanvas drawnPage(DocumentScore& s, int32_t page)
    {
        static FontFinder fonts(FontManager::shared());
        static Drawer drawer(fonts);
        RecordingCanvas canvas;
        const DrawContext context {canvas, drawer, Rect {}, page};
        s.score.drawTextOnPage(context);
        return canvas;
    }

    // The number that starts a line is its duration and a line without one adds nothing: 1 + 0.5 +
    // 0.
    TEST(FwdTextLibrary, PlainTextOfThreeLinesLastsOneAndAHalf)
    {
        DocumentScore s;
        auto text = fwdText<LMFwdText>(s, 0, 0.0f, "1 a\n0.5 b\nword");
        text->calcFWDDuration();
        EXPECT_FLOAT_EQ(text->fwdDuration(), 1.5f);
    }

    // Both strings have three characters, so a check by length would miss the change. No test code
    // calls calcFWDDuration here: drawing the page does the work and clears the stale mark.
    TEST(FwdTextLibrary, DisplayRecomputesWhenTheCharactersChangeAtTheSameLength)
    {
        DocumentScore s;
        auto text = fwdText<LMFwdText>(s, 0, 0.0f, "1 a");
        drawnPage(s, 0);
        EXPECT_FLOAT_EQ(text->fwdDuration(), 1.0f);
        text->setString("2 a");
        EXPECT_TRUE(text->durationIsStale());
        drawnPage(s, 0);
        EXPECT_FLOAT_EQ(text->fwdDuration(), 2.0f);
        EXPECT_FALSE(text->durationIsStale());
    }

    TEST(FwdTextLibrary, ALockedGroupTextLastsItsLibraryEntry)
    {
        DocumentScore s;
        GFWDController& library = *s.controller.gfwdController();
        // Two lines of 1 and 2, which make the 3 expected once the text named "A" is locked.
        library.appendNewGFWD("A", "1 x\n2 y", GFWDController::GroupType);
        auto group = fwdText<LMGFwdText>(s, 0, 0.0f, "A");
        group->calcFWDDuration();
        EXPECT_FLOAT_EQ(group->fwdDuration(), 0.0f) << "unlocked, it keeps what it had";
        group->setIsLocked(true);
        group->calcFWDDuration();
        EXPECT_FLOAT_EQ(group->fwdDuration(), 3.0f);
        // A locked name that has no entry in the library lasts 0.
        auto unnamed = fwdText<LMGFwdText>(s, 0, 1.0f, "none");
        unnamed->setIsLocked(true);
        unnamed->calcFWDDuration();
        EXPECT_FLOAT_EQ(unnamed->fwdDuration(), 0.0f);
    }

    TEST(FwdTextLibrary, ReturnInTheGroupModeLocksTheTextAndAddsItsEntry)
    {
        DocumentScore s;
        GFWDController& library = *s.controller.gfwdController();
        auto group = fwdText<LMGFwdText>(s, 0, 0.0f, "g1");
        s.score.setWhatFlag(GFWDController::groupTextMode);
        EXPECT_TRUE(GFWDController::swallowsSpace(s.score));
        EXPECT_TRUE(library.lockTypedText(s.score, *group));
        EXPECT_TRUE(group->isLocked());
        // The result is an index, not a truth value: 0 means that the entry is the first one.
        EXPECT_EQ(library.alreadyExists("g1"), 0);
        EXPECT_EQ(library.typeAt(0), GFWDController::GroupType);
        EXPECT_EQ(s.score.whatFlag(), GFWDController::selectMode);
        EXPECT_FALSE(GFWDController::swallowsSpace(s.score));
        // Outside the two modes Return is an ordinary key.
        EXPECT_FALSE(library.lockTypedText(s.score, *group));

        auto loop = fwdText<LMLFwdText>(s, 1, 0.0f, "L1*2");
        s.score.setWhatFlag(GFWDController::loopTextMode);
        EXPECT_TRUE(library.lockTypedText(s.score, *loop));
        EXPECT_EQ(library.typeAt(library.alreadyExists("L1*2")), GFWDController::LoopType);
        // No stop text: a locked loop with a period runs to the end of the score.
        EXPECT_GT(loop->fwdDuration(), 0.0f);
        // Measures count from 0, so the last one is the size less one.
        EXPECT_EQ(loop->measureNum2(), static_cast<int32_t>(s.score.mInfoList().size()) - 1);
    }

    // Systems hold four measures, so measure 4 opens the second. Nine beats of 4/4 from measure 2
    // fill measures 2 and 3 with eight and end one beat into measure 4, which is where xBarEnd
    // must lie.
    TEST(FwdTextLibrary, ABarOntoTheNextSystemDrawsTwoSegments)
    {
        DocumentScore s;
        auto text = fwdText<LMFwdText>(s, 2, 0.0f, "9 go");
        text->calcFWDDuration();
        ASSERT_EQ(text->measureNum2(), 4);
        // Called for what it works out in the text, as the result is dropped; it follows the
        // duration, which sets where the bar ends.
        text->getExtendedEraseRect();
        const std::vector<Rect> segments = barSegments(drawnPage(s, 0));
        ASSERT_EQ(segments.size(), 2u);
        const System& first = s.systemOf(2);
        const System& second = s.systemOf(4);
        EXPECT_NEAR(segments[0].x, text->x1(), 1e-3);
        EXPECT_NEAR(segments[0].x + segments[0].width, first.rightEdge(), 1e-3);
        EXPECT_NEAR(segments[1].x, second.leftEdge(), 1e-3);
        EXPECT_NEAR(segments[1].x + segments[1].width, text->xBarEnd(), 1e-3);
        EXPECT_NEAR(text->xBarEnd(), s.xAt(4, 1.0f), 1e-3);
        // The second stands at the text's staff height on its own system.
        const LMStaff& there = *second.findGlobalStaff(0);
        // A segment is 10 points high and its y is the smaller edge, so the staff height less 10
        // is expected.
        EXPECT_NEAR(segments[1].y, there.y1() + there.staffSpace() * static_cast<float>(text->steps()) - 10.0, 1e-3);
    }

    // A page holds two systems of four measures, so measure 8 is the first of page 1. Nine beats
    // from measure 6 end there, and each page must draw its own part of the bar.
    TEST(FwdTextLibrary, TheNextPageDrawsTheContinuation)
    {
        DocumentShape shape;
        shape.pages = 2;
        DocumentScore s(shape);
        auto text = fwdText<LMFwdText>(s, 6, 0.0f, "9 go");
        text->calcFWDDuration();
        ASSERT_EQ(text->measureNum2(), 8);
        text->getExtendedEraseRect();
        const std::vector<Rect> own = barSegments(drawnPage(s, 0));
        ASSERT_EQ(own.size(), 1u) << "the text's own page draws the first segment only";
        EXPECT_NEAR(own[0].x + own[0].width, s.systemOf(6).rightEdge(), 1e-3);
        const std::vector<Rect> next = barSegments(drawnPage(s, 1));
        ASSERT_EQ(next.size(), 1u);
        EXPECT_NEAR(next[0].x, s.systemOf(8).leftEdge(), 1e-3);
        EXPECT_NEAR(next[0].x + next[0].width, text->xBarEnd(), 1e-3);
    }

    TEST(FwdTextLibrary, ABarWhoseEndSystemNoLongerFollowsStillEnds)
    {
        DocumentScore s;
        auto text = fwdText<LMFwdText>(s, 5, 0.0f, "1 go");
        text->calcFWDDuration();
        // Measured when the end lay elsewhere: the end system comes before.
        text->setMeasureNum2(1.0f);
        // Measure 1 lies in the first system and the text in the second, so a walk forward from
        // the text never meets the end system. The point is that drawing still comes to an end.
        text->getExtendedEraseRect();
        const std::vector<Rect> segments = barSegments(drawnPage(s, 0));
        EXPECT_LE(segments.size(), 2u);
    }

    // The controller has one library object, and the reference to it stays good throughout; its
    // contents change with the main score. No call here saves them: making another score main
    // stores the old entries and brings in its own.
    TEST(FwdTextLibrary, EachScoreKeepsItsOwnLibraryWhileMain)
    {
        DocumentScore s;
        ScoreView other {&s.controller};
        GFWDController& library = *s.controller.gfwdController();
        s.controller.windowDidBecomeMain(&s.score);
        library.appendNewGFWD("first", "1", GFWDController::GroupType);
        s.controller.windowDidBecomeMain(&other);
        EXPECT_EQ(library.dataCount(), 0);
        library.appendNewGFWD("second", "2", GFWDController::MacroType);
        s.controller.windowDidBecomeMain(&s.score);
        ASSERT_EQ(library.dataCount(), 1);
        EXPECT_EQ(library.nameAt(0), "first");
        s.controller.windowDidBecomeMain(&other);
        ASSERT_EQ(library.dataCount(), 1);
        EXPECT_EQ(library.nameAt(0), "second");
        EXPECT_EQ(library.typeAt(0), GFWDController::MacroType);
        // The first score's entry is kept in its own fields while the other score is main.
        EXPECT_EQ(s.score.fields().gfwdData.dataCount, 1);
        // The other score is destroyed before the controller, which must not be left knowing it.
        s.controller.forgetScore(&other);
    }

}  // namespace
}  // namespace tessarel
