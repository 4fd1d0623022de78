// Lines begun on an earlier page continue on the pages they reach, on paper
// as in the window: a trill line over a long note, printed through the print
// canvas, draws its piece on the later page.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "interaction/print/PrintCanvas.h"
#include "interaction/print/PrintHost.h"
#include "model/notes/LMNote.h"
#include "model/signs/LMFermata.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/SplitScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace continued_pieces_test {

int glyphRuns(const RecordingCanvas& canvas)
{
    int runs = 0;
    for (const CanvasCall& call : canvas.calls())
        runs += call.kind == CanvasCall::Kind::DrawGlyphs ? 1 : 0;
    return runs;
}

struct TrillScore {
    // Measures 0-5 on the first page, 6-8 on the second.
    test::SplitScore s;
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    FixedPrintHost host;

    // A note in measure 4 held for `quarters`, with a trill sign.
    std::shared_ptr<LMNote> trilled(float quarters)
    {
        auto note = std::make_shared<LMNote>();
        note->setRoutineCode(RoutineCode::QuarterNote);
        note->setPointSize(s.pointSize);
        note->setQVScore(&s.score);
        note->setStaffAssoc(&s.staffOf(4));
        note->setMeasureNum(4);
        note->setBeatPos(0.0f);
        note->setQVDuration(quarters);
        note->setCoords(s.xAt(4, 0.0f), s.yAt(4, 4), s.xAt(4, 0.0f), s.yAt(4, 4));
        s.score.measureMaster().measureAt(0, 4)->addImage(note);
        auto trill = LMFermata::create(LMFermata::trillCode);
        trill->setQVScore(&s.score);
        trill->setStaffAssoc(note->staffAssoc());
        trill->setPointSize(s.pointSize);
        note->addFermata(trill);
        return note;
    }

    int printedRuns(int page)
    {
        PrintCanvas canvas(s.score, nullptr, drawer, host);
        const Rect bounds = canvas.rectForPage(page);
        RecordingCanvas paper;
        canvas.drawRect(paper, bounds);
        return glyphRuns(paper);
    }
};

TEST(ContinuedPieces, ATrillLineReachingTheNextPagePrintsItsPieceThere)
{
    TrillScore plain;
    plain.trilled(2.0f);
    TrillScore held;
    const auto note = held.trilled(16.0f);
    ASSERT_TRUE(note->fermata()->crossesMeasure(6));
    // The short trill stays on its page; the long one adds its piece to the
    // second page, drawn from that page's first measure.
    EXPECT_GT(held.printedRuns(2), plain.printedRuns(2));

    // The window's pass draws the same piece.
    RecordingCanvas screen(true);
    held.s.pages[1]->drawPage({screen, held.drawer, {0, 0, 1000, 1000}, 1});
    RecordingCanvas screenPlain(true);
    plain.s.pages[1]->drawPage({screenPlain, plain.drawer, {0, 0, 1000, 1000}, 1});
    EXPECT_EQ(glyphRuns(screen) - glyphRuns(screenPlain), held.printedRuns(2) - plain.printedRuns(2));
}

}  // namespace continued_pieces_test
}  // namespace
}  // namespace tessarel
