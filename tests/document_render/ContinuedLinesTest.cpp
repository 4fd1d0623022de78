// Drawing many pages with the duration bars gathered once draws every page exactly
// as a page drawn on its own, which looks over every earlier measure.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/pages/ContinuedLines.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {
namespace continued_lines {

// Records the canvas calls of each page twice, once with one ContinuedLines gathered from the
// whole score and once with none, and expects equal recordings. Each case gets a fresh ThreePages,
// holds its notes there, and only then gathers them, so the gathering sees every held bar. Page 2
// is also compared with that of an empty score, so two recordings that both miss the bar cannot
// pass unnoticed.
struct Held {
    int32_t measure;
    int32_t endMeasure;
    bool hiddenMeasure;
};

// Three pages of two systems of four measures: the pages begin at measures 0, 8 and 16.
struct ThreePages {
    test::DocumentScore s {[] {
        test::DocumentShape shape;
        shape.pages = 3;
        return shape;
    }()};
    // Preferences and fonts stand before the drawer because members are initialized in declaration
    // order and the drawer is built from both.
    DrawingPreferences preferences = [] {
        DrawingPreferences made;
        made.defaultFont = MusicFontIndex::Bravura;
        return made;
    }();
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, preferences};

    ThreePages() { drawer.newLoadFontGlyphs(MusicFontIndex::Bravura); }

    void hold(const Held& held)
    {
        auto note = s.place(RoutineCode::HalfNote, held.measure, 0.0f, 1);
        note->setQVDuration(2.0f);
        note->setDrawsDuration(true);
        note->setMeasureNum2(held.endMeasure);
        note->setXBarEnd(s.xAt(held.endMeasure, 2.0f, 1));
        // The result is dropped; the call comes after the duration and both bar ends are set, so
        // it works from the finished bar.
        note->getExtendedEraseRect();
        // Hides the starting measure in the note's own voice only, and after the note is placed,
        // since the voice number is read from it.
        if (held.hiddenMeasure)
            s.score.measureMaster().measureAt(note->voiceNum(), held.measure)->setHidden(true);
    }

    // The index counts from 0, so 1 is page 2, measures 8 to 15. A null `continued` makes the page
    // look over the earlier measures itself.
    std::vector<CanvasCall> page(std::size_t index, const ContinuedLines* continued)
    {
        const Page& drawn = *s.score.pageList()[index];
        RecordingCanvas canvas;
        drawn.drawPage({canvas, drawer, Rect {0, 0, drawn.pageWidth(), drawn.pageHeight()},
                        static_cast<int32_t>(index), Rect {}, continued});
        return canvas.calls();
    }
};

TEST(ContinuedLines, PagesDrawnWithTheGatheredNotesAreThePagesDrawnOnTheirOwn)
{
    struct Case {
        const char* name;
        std::vector<Held> held;
        // Whether page 2 shows anything of the notes.
        bool showsOnPageTwo;
    };
    const Case cases[] = {
        {"begun on page 1, ending on page 2", {{6, 9, false}}, true},
        {"begun on page 1, reaching page 3", {{2, 20, false}}, true},
        {"begun at page 2's first measure", {{8, 13, false}}, true},
        {"begun in a hidden measure", {{6, 9, true}}, false},
        {"several, in measure order and not", {{5, 21, false}, {1, 9, false}, {10, 17, false}}, true},
    };
    ThreePages plain;
    const std::vector<CanvasCall> plainPageTwo = plain.page(1, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreePages pages;
        for (const Held& held : c.held)
            pages.hold(held);
        const ContinuedLines continued {pages.s.score};
        // The note in a hidden measure counts too: it is gathered, yet page 2 must show nothing of
        // it.
        EXPECT_EQ(continued.noteCount(), c.held.size()) << "only notes drawing a bar are gathered";
        for (std::size_t page = 0; page < pages.s.score.pageList().size(); ++page) {
            SCOPED_TRACE(page);
            const std::vector<CanvasCall> own = pages.page(page, nullptr);
            // Compares the calls in order, so the same bars drawn in another sequence would fail.
            EXPECT_EQ(pages.page(page, &continued), own);
            if (page == 1) {
                EXPECT_EQ(own != plainPageTwo, c.showsOnPageTwo);
            }
        }
    }
}

}  // namespace continued_lines
}  // namespace
}  // namespace tessarel
