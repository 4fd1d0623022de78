// Timed-action texts in a score: durations from the program's action library,
// recomputation when the characters change, locking a typed name, the bars
// drawn on the text's page and continued on the next, and each score's own
// library while it is main.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/follower/GFWDController.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMGFwdText.h"
#include "model/text/LMKillFwdText.h"
#include "model/text/LMLFwdText.h"
#include "model/text/LMPFwdText.h"
#include "model/pages/MSpine.h"
#include "document/follower/GFWDWindows.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

    using test::DocumentScore;
    using test::DocumentShape;

    // Makes a text of the given class at a beat of a measure, with a frame of 80 by 20 points, and
    // enters it in the score. The score is handed a reference, and the caller gets the shared
    // pointer.
    template <class Kind>
    std::shared_ptr<Kind> fwdText(DocumentScore& s, int32_t measure, float beat, const char* text)
    {
        auto made = std::make_shared<Kind>();
        LMStaff& staff = s.staffOf(measure);
        const int32_t page = s.score.pageIndexOfMeasure(measure);
        // As the text tools make them: the frame, then the kind's code.
        const int32_t code = made->routineCode();
        // The code is read before the frame is set up and put back afterwards, so the kind stays
        // right whatever the setup does to it.
        made->initTextFrameInView(
            Rect {s.xAt(measure, beat), staff.y1() + 40.0, 80.0, 20.0}, page, LabelFont {"Helvetica", 12.0f}, {});
        made->setRoutineCode(code);
        made->setQVScore(&s.score);
        made->setStaffAssoc(&staff);
        made->setMeasureNum(measure);
        made->setBeatPos(beat);
        made->setString(text);
        // The coordinates follow once staff, measure, beat and characters are in place, and the
        // text joins the score last, when it is complete.
        made->setCoords();
        s.score.addText(*made);
        return made;
    }

    // The bar segments a drawing made: its fills 10 points high.
    std::vector<Rect> barSegments(const RecordingCanvas& canvas)
    {
        std::vector<Rect> found;
        // The height tells bars from other fills, with a little room for rounding. The segments
        // keep the order in which they were drawn, and the tests rely on it when they take the
        // first and the second.
        for (const CanvasCall& call : canvas.calls())
            if (call.kind == CanvasCall::Kind::FillPath && std::abs(call.path.boundingBox().height - 10.0) < 1e-3)
                found.push_back(call.path.boundingBox());
        return found;
    }

    // Runs the text pass of one page and returns what it drew. Drawing can also change the texts:
    // one test below relies on it to bring a duration up to date.
    RecordingCanvas drawnPage(DocumentScore& s, int32_t page)
    {
        // Finder and drawer are made once and shared by the tests. The finder is declared first
        // because the drawer is built on it and must be gone before it.
        static FontFinder fonts(FontManager::shared());
        static Drawer drawer(fonts);
        RecordingCanvas canvas;
        const DrawContext context {canvas, drawer, Rect {}, page};
        s.score.drawTextOnPage(context);
        return canvas;
    }

    TEST(FwdTextLibrary, PlainTextOfThreeLinesLastsOneAndAHalf)
    {
        DocumentScore s;
        // The leading numbers add up to 1 + 0.5, and the line with just a word adds nothing.
        auto text = fwdText<LMFwdText>(s, 0, 0.0f, "1 a\n0.5 b\nword");
        text->calcFWDDuration();
        EXPECT_FLOAT_EQ(text->fwdDuration(), 1.5f);
    }

    TEST(FwdTextLibrary, DisplayRecomputesWhenTheCharactersChangeAtTheSameLength)
    {
        DocumentScore s;
        auto text = fwdText<LMFwdText>(s, 0, 0.0f, "1 a");
        // Nothing here asks for the duration to be calculated; drawing the page does it.
        drawnPage(s, 0);
        EXPECT_FLOAT_EQ(text->fwdDuration(), 1.0f);
        // Both strings have three characters, so a comparison of lengths alone would keep the old
        // 1.0.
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
        // The lines of this entry last 1 and 2, which gives the 3 expected once the text is
        // locked.
        library.appendNewGFWD("A", "1 x\n2 y", GFWDController::GroupType);
        auto group = fwdText<LMGFwdText>(s, 0, 0.0f, "A");
        group->calcFWDDuration();
        EXPECT_FLOAT_EQ(group->fwdDuration(), 0.0f) << "unlocked, it keeps what it had";
        group->setIsLocked(true);
        group->calcFWDDuration();
        EXPECT_FLOAT_EQ(group->fwdDuration(), 3.0f);
        // No entry has this name, so locking the text finds nothing to measure and the duration
        // stays 0.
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
        // The mode decides whether Return locks a text and whether a space is swallowed, so it is
        // set before either is asked.
        s.score.setWhatFlag(GFWDController::groupTextMode);
        EXPECT_TRUE(GFWDController::swallowsSpace(s.score));
        // One call does three things, checked in turn below: it locks the text, adds an entry
        // under the typed name and puts the score back in select mode.
        EXPECT_TRUE(library.lockTypedText(s.score, *group));
        EXPECT_TRUE(group->isLocked());
        // The answer is a position in the library and not a yes or no: 0 is the first entry, and
        // typeAt takes the same number.
        EXPECT_EQ(library.alreadyExists("g1"), 0);
        EXPECT_EQ(library.typeAt(0), GFWDController::GroupType);
        EXPECT_EQ(s.score.whatFlag(), GFWDController::selectMode);
        EXPECT_FALSE(GFWDController::swallowsSpace(s.score));
        // Outside the two modes Return is an ordinary key.
        EXPECT_FALSE(library.lockTypedText(s.score, *group));

        auto loop = fwdText<LMLFwdText>(s, 1, 0.0f, "L1*2");
        // Locking the first text went back to select mode, so the mode has to be set again for the
        // loop.
        s.score.setWhatFlag(GFWDController::loopTextMode);
        EXPECT_TRUE(library.lockTypedText(s.score, *loop));
        EXPECT_EQ(library.typeAt(library.alreadyExists("L1*2")), GFWDController::LoopType);
        // No stop text: a locked loop with a period runs to the end of the score.
        EXPECT_GT(loop->fwdDuration(), 0.0f);
        // Measures count from 0, so the last one is the size of the list less one.
        EXPECT_EQ(loop->measureNum2(), static_cast<int32_t>(s.score.mInfoList().size()) - 1);
    }

    TEST(FwdTextLibrary, ABarOntoTheNextSystemDrawsTwoSegments)
    {
        DocumentScore s;
        // Measures 2 and 3 hold eight of the nine beats. The ninth lies in measure 4, the first of
        // the next system, so the bar ends at its beat 1.
        auto text = fwdText<LMFwdText>(s, 2, 0.0f, "9 go");
        text->calcFWDDuration();
        ASSERT_EQ(text->measureNum2(), 4);
        text->getExtendedEraseRect();
        const std::vector<Rect> segments = barSegments(drawnPage(s, 0));
        ASSERT_EQ(segments.size(), 2u);
        const System& first = s.systemOf(2);
        const System& second = s.systemOf(4);
        // The first segment runs from the text to the right edge of its system, the second from
        // the left edge of the next system to the end of the bar.
        EXPECT_NEAR(segments[0].x, text->x1(), 1e-3);
        EXPECT_NEAR(segments[0].x + segments[0].width, first.rightEdge(), 1e-3);
        EXPECT_NEAR(segments[1].x, second.leftEdge(), 1e-3);
        EXPECT_NEAR(segments[1].x + segments[1].width, text->xBarEnd(), 1e-3);
        EXPECT_NEAR(text->xBarEnd(), s.xAt(4, 1.0f), 1e-3);
        // The second stands at the text's staff height on its own system.
        const LMStaff& there = *second.findGlobalStaff(0);
        // The expected y is the staff's y1 plus the text's steps in staff spaces, less the 10
        // points of the bar's height.
        EXPECT_NEAR(segments[1].y, there.y1() + there.staffSpace() * static_cast<float>(text->steps()) - 10.0, 1e-3);
    }

    TEST(FwdTextLibrary, TheNextPageDrawsTheContinuation)
    {
        DocumentShape shape;
        shape.pages = 2;
        DocumentScore s(shape);
        // Eight beats fill measures 6 and 7, and the ninth falls in measure 8, the first on the
        // second page.
        auto text = fwdText<LMFwdText>(s, 6, 0.0f, "9 go");
        text->calcFWDDuration();
        ASSERT_EQ(text->measureNum2(), 8);
        text->getExtendedEraseRect();
        const std::vector<Rect> own = barSegments(drawnPage(s, 0));
        ASSERT_EQ(own.size(), 1u) << "the text's own page draws the first segment only";
        EXPECT_NEAR(own[0].x + own[0].width, s.systemOf(6).rightEdge(), 1e-3);
        // The same text is drawn again from its place in the score: the second page shows the rest
        // of the bar although the text itself stands on the first.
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
        // The text stands in measure 5 on the second system, while its end now lies in measure 1
        // on the first. Going forward from the text never meets that system, so the drawing must
        // stop by another rule.
        text->getExtendedEraseRect();
        const std::vector<Rect> segments = barSegments(drawnPage(s, 0));
        // What matters most is that the drawing returns; the limit also keeps it from filling
        // system after system.
        EXPECT_LE(segments.size(), 2u);
    }


    // An editor window that keeps what it is told, standing in for the one
    // the window system opens.
    struct Opened {
        // The log outlives the editors that write to it, so a test can still read what happened
        // once a window has closed.
        std::vector<AttachedEditorRequest> requests;
        std::vector<Point> attachedAt;
        // Works both ways: opening a window puts the requested code here, and a test then writes
        // here what the user would have typed, which the editor hands back as its code.
        std::string typed;
        int edits = 0;
        int closes = 0;
    };
    class RecordingEditor : public AttachedEditor {
    public:
        RecordingEditor(Opened& log, const AttachedEditorRequest& request) : m_log(log)
        {
            m_log.requests.push_back(request);
            // Windows that share a log share this string too, so the one opened last decides what
            // it holds until a test writes to it.
            m_log.typed = request.code;
        }
        std::string code() const override { return m_log.typed; }
        // The side is checked on each call, so moving a window back to its button is covered as
        // well as opening it.
        void attachToPoint(int32_t, Point point, int32_t side) override
        {
            EXPECT_EQ(side, AttachedEditor::rightSide);
            m_log.attachedAt.push_back(point);
        }
        void prepareEdit() override { ++m_log.edits; }
        void close() override { ++m_log.closes; }

    private:
        // A reference and not a copy, so a test has to close its windows before its log goes out
        // of scope.
        Opened& m_log;
    };
    AttachedEditorOpener openerInto(Opened& log)
    {
        // The log is captured by reference, and each call makes a new editor that belongs to the
        // caller.
        return [&log](const AttachedEditorRequest& request) -> std::unique_ptr<AttachedEditor> {
            return std::make_unique<RecordingEditor>(log, request);
        };
    }

    TEST(FwdTextLibrary, TheButtonStandsRightOfTheTextOnItsMeasuresPage)
    {
        DocumentShape shape;
        shape.pages = 2;
        DocumentScore s(shape);
        // With two pages, measure 8 is the first of the second page, so the button is expected on
        // page index 1.
        auto group = fwdText<LMGFwdText>(s, 8, 0.0f, "A");
        auto loop = fwdText<LMLFwdText>(s, 0, 0.0f, "L*2");
        ASSERT_NE(group->gfwdButton(), nullptr) << "a group text on the pages shows its button";
        EXPECT_EQ(group->gfwdButton()->pageView(), 1);
        const Rect frame = group->gfwdButton()->frame();
        // The button starts 32 points to the right of the text's x1, at its y2.
        EXPECT_NEAR(frame.x, group->x1() + 32.0, 1e-3);
        EXPECT_NEAR(frame.y, group->y2(), 1e-3);
        EXPECT_NEAR(frame.width, 36.0, 1e-3);
        EXPECT_NEAR(frame.height, 12.0, 1e-3);
        EXPECT_EQ(group->gfwdButton()->image(), "gfwdButton");
        EXPECT_EQ(loop->gfwdButton()->image(), "lfwdButton");
        EXPECT_EQ(loop->gfwdButton()->alternateImage(), "lfwdButtonH");
        // Moved, it takes its button along.
        group->setx1(group->x1() + 20.0f);
        // Setting x1 is enough to move the button; no drawing or further call comes between.
        EXPECT_NEAR(group->gfwdButton()->frame().x, group->x1() + 32.0, 1e-3);
        EXPECT_EQ(group->gfwdButton()->buttonRect(), group->gfwdButton()->frame());
    }

    TEST(FwdTextLibrary, TheWindowOpensAtTheButtonAndStoresTheCodeOnClosing)
    {
        DocumentScore s;
        GFWDController& library = *s.controller.gfwdController();
        // The entry must be there before the window opens, since the window takes its code from
        // the library by the name typed in the text.
        library.appendNewGFWD("A", "1 x\n2 y", GFWDController::GroupType);
        auto group = fwdText<LMGFwdText>(s, 0, 0.0f, "A");
        group->setIsLocked(true);
        Opened log;
        group->toggleWindow(openerInto(log), &library);
        ASSERT_NE(group->attachedWindow(), nullptr);
        ASSERT_EQ(log.requests.size(), 1u);
        const AttachedEditorRequest& asked = log.requests[0];
        EXPECT_EQ(asked.title, "A");
        EXPECT_EQ(asked.code, "1 x\n2 y");
        EXPECT_EQ(asked.page, 0);
        // The window points at the middle of the button: half of 36 and half of 12.
        EXPECT_NEAR(asked.point.x, group->gfwdButton()->frame().x + 18.0, 1e-3);
        EXPECT_NEAR(asked.point.y, group->gfwdButton()->frame().y + 6.0, 1e-3);
        // The code has two lines, but the view is never lower than five, so the height is 61.25.
        EXPECT_FLOAT_EQ(asked.viewHeight, 5 * 12.25f);
        EXPECT_EQ(log.edits, 1) << "it opens ready for typing";
        EXPECT_TRUE(group->gfwdButton()->state());

        // A third line is typed, which brings the total to 1 + 2 + 4 = 7 once the window closes.
        log.typed = "1 x\n2 y\n4 z";
        // With a window open the same call closes it: the typed code goes into the library under
        // the text's name, and the text is then measured from it.
        group->toggleWindow(openerInto(log), &library);
        EXPECT_EQ(group->attachedWindow(), nullptr);
        EXPECT_EQ(log.closes, 1);
        EXPECT_EQ(library.findCodeWithName("A"), "1 x\n2 y\n4 z");
        EXPECT_FLOAT_EQ(group->fwdDuration(), 7.0f) << "closing measures the text again";
        EXPECT_FALSE(group->gfwdButton()->state());
    }

    TEST(FwdTextLibrary, AWindowOfANameNoEntryHoldsOpensEmptyAndStoresNothing)
    {
        DocumentScore s;
        GFWDController& library = *s.controller.gfwdController();
        auto group = fwdText<LMGFwdText>(s, 0, 0.0f, "nobody");
        Opened log;
        group->toggleWindow(openerInto(log), &library);
        ASSERT_EQ(log.requests.size(), 1u);
        EXPECT_EQ(log.requests[0].code, "");
        // Closing writes to an entry that exists but makes no new one, so this code is dropped and
        // the library stays empty.
        log.typed = "1 lost";
        group->forceWindowClose();
        EXPECT_EQ(group->attachedWindow(), nullptr);
        EXPECT_EQ(library.dataCount(), 0);
        EXPECT_EQ(library.findCodeWithName("nobody"), std::nullopt);
    }

    TEST(FwdTextLibrary, WindowsFollowScrollingAndCloseWhenTheTextLeavesOrThePageIsLeft)
    {
        DocumentScore s;
        GFWDController& library = *s.controller.gfwdController();
        library.appendNewGFWD("A", "1", GFWDController::GroupType);
        library.appendNewGFWD("B", "1", GFWDController::LoopType);
        auto a = fwdText<LMGFwdText>(s, 0, 0.0f, "A");
        auto b = fwdText<LMLFwdText>(s, 1, 0.0f, "B");
        Opened log;
        a->toggleWindow(openerInto(log), &library);
        b->toggleWindow(openerInto(log), &library);
        // Taken after both windows are open, so what is compared is the calls made by scrolling
        // alone.
        const std::size_t before = log.attachedAt.size();
        GFWDWindows::checkGFWDInScroll(s.score);
        EXPECT_EQ(log.attachedAt.size(), before + 2) << "each open window goes back to its button";

        log.typed = "2";
        // Taking the text off the pages closes its window, and the code typed so far is stored
        // first. The button stays with the text but stands on page -1, which is no page.
        s.score.removeFromTextList(*a);
        EXPECT_EQ(a->attachedWindow(), nullptr);
        EXPECT_EQ(a->gfwdButton()->pageView(), -1);
        EXPECT_EQ(library.findCodeWithName("A"), "2") << "the code typed is kept";
        s.score.addText(*a);
        EXPECT_EQ(a->gfwdButton()->pageView(), 0) << "back on the pages, the button is back";

        log.typed = "3";
        // The remaining text is on page 0, so leaving page 1 must not touch its window.
        GFWDWindows::deselectTextOnPage(s.score, 1);
        EXPECT_NE(b->attachedWindow(), nullptr) << "another page's texts keep theirs";
        GFWDWindows::deselectTextOnPage(s.score, 0);
        EXPECT_EQ(b->attachedWindow(), nullptr);
        EXPECT_EQ(library.findCodeWithName("B"), "3");
    }

    TEST(FwdTextLibrary, TheCodeViewIsTwelveAndAQuarterPointsALineFromFiveToTwentyFourLines)
    {
        struct Case {
            std::string code;
            int lines;
        };
        std::string thirty;
        for (int i = 0; i < 30; ++i)
            thirty += "1 x\n";
        // A line break at the end opens no further line: six lines count as 6 with or without it,
        // and seven breaks alone count as 7. The view therefore stays between 61.25 and 294 points
        // high.
        const std::vector<Case> cases {
            {"", 5}, {"1 x", 5}, {"1\n2\n3\n4\n5\n6", 6}, {"1\n2\n3\n4\n5\n6\n", 6}, {"\n\n\n\n\n\n\n", 7}, {thirty, 24}};
        for (const Case& c : cases)
            EXPECT_FLOAT_EQ(LMGFwdText::viewHeightFrom(c.code), static_cast<float>(c.lines) * 12.25f) << c.code;
    }

    // A text dropped a little after beat 1 of the second measure.
    template <class Kind>
    std::shared_ptr<Kind> dropped(DocumentScore& s)
    {
        auto text = fwdText<Kind>(s, 1, 1.0f, "2 go");
        // The text is put three tenths of the way from beat 1 to beat 2, a place on no quarter of
        // a beat, so settling and staying give different results.
        text->setx1(s.xAt(1, 1.0f) + 0.3f * (s.xAt(1, 2.0f) - s.xAt(1, 1.0f)));
        // Setting x1 only moves the text. The beat is worked out and the text settled in
        // afterMove, so it has to come second.
        text->afterMove();
        return text;
    }

    TEST(FwdTextLibrary, DropsSettleOnQuarterBeatsUnlessBeatsAreLocked)
    {
        struct Case {
            int32_t code;
            bool locked;
            bool snaps;
            float beat;
        };
        // 0.3 of a beat: the nearest quarter of a beat is 0.25; locked beats
        // round the beat itself to 0.25 and leave the text where it fell.
        const std::vector<Case> cases {
            {LMFwdText::fwdTextCode, false, false, 1.3f},
            {LMFwdText::pFwdTextCode, false, true, 1.25f},
            {LMFwdText::gFwdTextCode, false, true, 1.25f},
            {LMFwdText::lFwdTextCode, false, true, 1.25f},
            {LMFwdText::killFwdTextCode, false, true, 1.25f},
            {LMFwdText::fwdTextCode, true, false, 1.25f},
            {LMFwdText::gFwdTextCode, true, false, 1.25f},
            {LMFwdText::killFwdTextCode, true, false, 1.25f},
        };
        for (const Case& c : cases) {
            DocumentScore s;
            // The setting belongs to the class and not to one text, so it must be made before the
            // drop and holds for texts made later as well.
            LMFwdText::setLockGFWDBeats(c.locked);
            std::shared_ptr<LMFwdText> text;
            // The class is a template argument and has to be known when compiling, so the code in
            // the table is turned into a class here.
            switch (c.code) {
            case LMFwdText::pFwdTextCode: text = dropped<LMPFwdText>(s); break;
            case LMFwdText::gFwdTextCode: text = dropped<LMGFwdText>(s); break;
            case LMFwdText::lFwdTextCode: text = dropped<LMLFwdText>(s); break;
            case LMFwdText::killFwdTextCode: text = dropped<LMKillFwdText>(s); break;
            default: text = dropped<LMFwdText>(s); break;
            }
            const float fell = s.xAt(1, 1.0f) + 0.3f * (s.xAt(1, 2.0f) - s.xAt(1, 1.0f));
            // Worked out from the spine again and not taken from the text, so the expected place
            // does not depend on the code under test.
            const float quarter = s.score.spineFromMeasure(1)->closestQuarterBeatTo(fell);
            EXPECT_NEAR(text->x1(), c.snaps ? quarter : fell, 1e-3) << c.code << ' ' << c.locked;
            // A beat reckoned back from a position is less exact than the position, hence the
            // wider tolerance.
            EXPECT_NEAR(text->beatPos(), c.beat, 2e-3) << c.code << ' ' << c.locked;
            // Locking plays no part in this call: a plain text gets its own place back, and the
            // other kinds get the nearest quarter of a beat.
            EXPECT_FLOAT_EQ(text->adjustToClosestPoint(fell), c.code == LMFwdText::fwdTextCode ? fell : quarter);
        }
        // The setting would otherwise carry over into tests that run later in the same process.
        LMFwdText::setLockGFWDBeats(false);
    }

    TEST(FwdTextLibrary, EachScoreKeepsItsOwnLibraryWhileMain)
    {
        DocumentScore s;
        // A second score under the same controller, so both share one library object whose entries
        // change with the main window.
        ScoreView other {&s.controller};
        GFWDController& library = *s.controller.gfwdController();
        s.controller.windowDidBecomeMain(&s.score);
        library.appendNewGFWD("first", "1", GFWDController::GroupType);
        // When the main score changes, the entries of the old one are put away and those of the
        // new one loaded; the second score has none yet.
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
        // While the other score is main, the entries of the first are kept in its own fields.
        EXPECT_EQ(s.score.fields().gfwdData.dataCount, 1);
        // The second score is destroyed before the controller, which must let go of it first.
        s.controller.forgetScore(&other);
    }

}  // namespace
}  // namespace tessarel
