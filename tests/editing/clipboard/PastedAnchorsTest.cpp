// Texts and break-point functions pasted onto another page: the pages draw
// texts from the score's lists and re-place the functions listed there, so a
// pasted one must be listed, on its new page, at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClipboardScore.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/lines/LMImportBPF.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/text/LMText.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"

namespace tessarel::test {
namespace {

// Two pages of two systems of four measures: measure 8 opens page 1.
struct PastedAnchors : ::testing::Test {
    // Members are built in the order they are declared, so the board must stand before the score
    // made from it, and the fonts before the drawer.
    MemoryPasteboard board;
    ClipboardScore on { board, 2 };
    FontFinder fonts { FontManager::shared() };
    Drawer drawer { fonts, DrawingPreferences {} };

    // Gives an image its score, a new id and a place on the first staff. Staff, measure and beat
    // are set before the calls that work out its position. The image is not added to a measure
    // here; the caller does that.
    void place(LMImage& image, int32_t measure, float beat, int32_t steps)
    {
        image.setQVScore(&on.score);
        image.setImageID(on.score.nextID());
        image.setStaffAssoc(&on.staff(0));
        image.setPointSize(24.0f);
        image.setMeasureNum(measure);
        image.setVoiceNum(0);
        image.setBeatPos(beat);
        image.setSteps(steps);
        image.setY1FromSteps(steps);
        image.adjustToSpine();
    }

    std::shared_ptr<LMText> text(const std::string& words)
    {
        auto made = std::make_shared<LMText>();
        made->setRoutineCode(LMText::measureTextCode);
        made->setString(words);
        place(*made, 0, 1.0f, 8);
        made->adjustNewText();
        // The text goes into the measure, where found() looks, and is also attached to the score,
        // as the pages draw texts from the score's lists.
        on.measure(0, 0).addImage(made);
        made->attachToScore(&on.score);
        return made;
    }

    std::vector<std::string> drawnOn(int32_t page)
    {
        RecordingCanvas canvas(true);
        // The area to draw reaches 100000 units from the origin in each direction, so no text of
        // the page is skipped for lying outside it.
        on.score.drawTextOnPage({ canvas, drawer, { -1e5, -1e5, 2e5, 2e5 }, page });
        std::vector<std::string> strings;
        for (const CanvasCall& call : canvas.calls())
            if (call.kind == CanvasCall::Kind::DrawText)
                strings.push_back(call.text);
        return strings;
    }

    template <typename Kind> std::vector<std::shared_ptr<Kind>> found(int32_t measure)
    {
        std::vector<std::shared_ptr<Kind>> kept;
        // Looks in the measure's own list, independently of the score's lists, so a test can
        // compare the two.
        for (const auto& image : on.measure(0, measure).noteList())
            if (auto cast = std::dynamic_pointer_cast<Kind>(image))
                kept.push_back(cast);
        return kept;
    }

    const LMStaff& pageOneStaff() const { return *on.score.findSystemFromMeasure(8)->staffList().front(); }

    EditorPaste::Outcome pasteOnPageOne(bool exact)
    {
        // Measure 8 is the first of page 1, so both kinds of paste have to carry the music across
        // a page boundary.
        on.cursorAt(8, 0.0f);
        return exact ? on.paste.doPasteExact(on.score) : on.paste.doPaste(on.score);
    }
};

TEST_F(PastedAnchors, ATextPastedOntoTheNextPageIsListedAndDrawnThereAtOnce)
{
    for (const bool exact : { false, true }) {
        SCOPED_TRACE(exact ? "exact paste" : "paste");
        auto note = on.enter(0, 0.0f);
        // Both passes use the same score, and the text of the first stays in measure 0. Different
        // words make sure that the second pass cannot take the earlier text for its own.
        auto words = text(exact ? "dolce" : "cantabile");
        ASSERT_EQ(drawnOn(1), std::vector<std::string> {});
        // The note at beat 0 is copied along and marks the start of the material. The text
        // therefore keeps its distance of one quarter and lands on beat 1 when the cursor is at
        // beat 0.
        on.select({ note, words });
        on.clipboard.doCopy(on.score);

        const EditorPaste::Outcome outcome = pasteOnPageOne(exact);
        ASSERT_TRUE(outcome.error.empty()) << outcome.error;
        const auto pasted = found<LMText>(8);
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_EQ(pasted[0]->beatPos(), 1.0f);
        EXPECT_EQ(pasted[0]->onPage(), 1);
        // Compares the objects and not their words: the listed text must be the very one that
        // stands in measure 8.
        EXPECT_TRUE(std::any_of(on.score.textList().begin(), on.score.textList().end(),
            [&](const auto& listed) { return listed == pasted[0]; }));
        EXPECT_EQ(drawnOn(1), std::vector<std::string> { words->string() });
        // It stands at beat 1 of measure 8 on the next page's staff, as high
        // over that staff as the original over its own.
        const LMStaff& staff = pageOneStaff();
        EXPECT_EQ(pasted[0]->staffAssoc(), &staff);
        EXPECT_FLOAT_EQ(pasted[0]->x1(), staff.x1() + on.score.spineFromMeasure(8)->getBeatPos(1.0f));
        EXPECT_FLOAT_EQ(pasted[0]->y1() - staff.y1(), words->y1() - on.staff(0).y1());

        // Undo takes it off the page, redo puts it back.
        on.score.undoer().undoLast();
        EXPECT_EQ(drawnOn(1), std::vector<std::string> {});
        on.score.undoer().redoLast();
        EXPECT_EQ(drawnOn(1), std::vector<std::string> { words->string() });
        // Leaves page 1 without texts again, which the check at the start of the next pass relies
        // on.
        on.score.undoer().undoLast();
    }
}

TEST_F(PastedAnchors, APastedBreakPointFunctionGetsANewIdAndAnEndAtItsNewPlace)
{
    for (const bool exact : { false, true }) {
        SCOPED_TRACE(exact ? "exact paste" : "paste");
        auto note = on.enter(0, 0.0f);
        auto function = std::make_shared<LMImportBPF>();
        place(*function, 0, 1.0f, -6);
        // Any id will do here, as long as the pasted function can be told from the original by it.
        function->setbpfID(77);
        function->setBPFDuration(2.0f);
        function->adjustNewBPF();
        on.measure(0, 0).addImage(function);
        on.score.addBPF(*function);
        // The end is worked out from the start and the duration: beat 1 plus 2 quarters is beat 3
        // of measure 0. The pasted copy has to work out the same for measure 8.
        ASSERT_EQ(function->measureNum2(), 0);
        ASSERT_EQ(function->beatPos2(), 3.0f);
        on.select({ note, function });
        on.clipboard.doCopy(on.score);

        const EditorPaste::Outcome outcome = pasteOnPageOne(exact);
        ASSERT_TRUE(outcome.error.empty()) << outcome.error;
        const auto pasted = found<LMImportBPF>(8);
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_NE(pasted[0]->bpfID(), 77);
        EXPECT_EQ(pasted[0]->beatPos(), 1.0f);
        // Its end follows it: two beats on, in the same measure of the new page.
        EXPECT_EQ(pasted[0]->measureNum2(), 8);
        EXPECT_EQ(pasted[0]->beatPos2(), 3.0f);
        const LMStaff& staff = pageOneStaff();
        // The drawn end must follow as well. It is measured from the new staff and the spine of
        // measure 8, so an end still placed for the first page would show up here.
        EXPECT_FLOAT_EQ(pasted[0]->x2(), staff.x1() + on.score.spineFromMeasure(8)->getBeatPos(3.0f));
        const auto listed = on.score.bpfList();
        EXPECT_NE(std::find(listed.begin(), listed.end(), pasted[0].get()), listed.end());
        // Takes the pasted function out of measure 8, so that the next pass again finds exactly
        // one there.
        on.score.undoer().undoLast();
    }
}

} // namespace
} // namespace tessarel::test
