// Pedal lines draw one piece per system of the page being drawn, and nothing
// for a type they do not know.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/lines/LMExtendedPedal.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SplitScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

// Places a pedal line between two measures of a score split into systems and pages, draws one page
// of it into a recording canvas and counts the painted paths, one for each piece drawn.
struct PedalDrawing : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    test::SplitScore s;

    std::shared_ptr<LMExtendedPedal> pedal(int32_t m1, int32_t m2, int32_t type)
    {
        auto line = s.place<LMExtendedPedal>(LMGraphics::pedalLineCode, m1, 0.0f, 0, m2, 0.0f, 0);
        line->setPedalType(type);
        line->setIsSplit(LMGraphics::SplitPedal);
        line->addNewPoint(m1, 2.0f, s.xAt(m1, 2.0f));
        // These bounds equal the rectangle passed to drawImage, so the page decides what is
        // painted, not the area.
        line->setImageBounds({-10000, -10000, 20000, 20000});
        return line;
    }

    int pathsOnPage(LMExtendedPedal& line, int32_t page)
    {
        RecordingCanvas canvas;
        line.drawImage({canvas, drawer, {-10000, -10000, 20000, 20000}, page});
        return test::paintedPaths(canvas);
    }
};

TEST_F(PedalDrawing, OnePieceOnOneSystem)
{
    const auto line = pedal(0, 1, 3);
    EXPECT_EQ(pathsOnPage(*line, 0), 1);
    // The line that just gave one path gives none once its type is unknown.
    line->setPedalType(5);
    EXPECT_EQ(pathsOnPage(*line, 0), 0);
}

TEST_F(PedalDrawing, PiecesOfThePageBeingDrawnOnly)
{
    // Measures 0 to 7 make three pieces: two on page 0, one on page 1.
    const auto line = pedal(0, 7, 1);
    EXPECT_EQ(pathsOnPage(*line, 0), 2);
    EXPECT_EQ(pathsOnPage(*line, 1), 1);
}

}  // namespace
}  // namespace tessarel
