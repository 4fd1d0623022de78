/*
 * Checks which handles a score object draws, and in which colour, by reading back the calls a
 * recording canvas collected. The fixture links one object with two handles to a score and its
 * controller, whose preferences and mode decide what is shown. Each drawing goes to a fresh
 * canvas, built with true for the screen and false for printing, so that calls from an earlier
 * step do not mix in.
 */
#include "model/core/LMImage.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"

namespace tessarel {
namespace {

// The fill colours of the handles drawn, in order.
std::vector<std::vector<double>> handleFills(const RecordingCanvas& canvas)
{
    return test::fillColours(canvas);
}

// Yellow marks the first handle and green the second, so the list of fills tells which handles
// were drawn and in what order.
const std::vector<double> yellow {1, 1, 0, 0.5};
const std::vector<double> green {0, 1, 0, 0.5};

// The members are built in this order and destroyed in reverse. The drawer is built from the fonts
// and the score from the controller's address, so each pair must keep its order.
struct HandleDrawing : ::testing::Test {
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts};
    Controller controller;
    ScoreView score {&controller};
    LMImage image;

    void SetUp() override
    {
        image.setQVScore(&score);
        image.setPointSize(20.0f);
        image.setNumCP(2);
        image.setCoords(100.0f, 50.0f, 150.0f, 50.0f);
    }
};

TEST_F(HandleDrawing, AllHandlesWhileControlPointsAreShown)
{
    controller.getPreferences().setControlPointsOn(true);
    RecordingCanvas screen(true);
    image.drawCP(drawer, screen);
    EXPECT_EQ(handleFills(screen), (std::vector<std::vector<double>> {yellow, green}));

    // A rest shows its second handle only under a beam.
    image.setRoutineCode(84);
    RecordingCanvas restScreen(true);
    image.drawCP(drawer, restScreen);
    EXPECT_EQ(handleFills(restScreen), (std::vector<std::vector<double>> {yellow}));

    // On a printing canvas no handle is drawn, although the preference is still on.
    RecordingCanvas print(false);
    image.drawCP(drawer, print);
    EXPECT_TRUE(print.calls().empty());
}

TEST_F(HandleDrawing, SelectedHandlesInTheSelectModes)
{
    // The mask 2 stands for the second handle. With the control points not switched on, a selected
    // handle stays hidden until the mode is changed below.
    image.setSelectedCP(2);
    RecordingCanvas insertMode(true);
    image.drawCP(drawer, insertMode);
    EXPECT_TRUE(insertMode.calls().empty());

    score.setWhatFlag(2);
    RecordingCanvas selectMode(true);
    image.drawCP(drawer, selectMode);
    EXPECT_EQ(handleFills(selectMode), (std::vector<std::vector<double>> {green}));

    // A text object selected by its first point shows the second with it.
    image.setRoutineCode(101);
    image.setSelectedCP(1);
    RecordingCanvas text(true);
    image.drawCP(drawer, text);
    EXPECT_EQ(handleFills(text), (std::vector<std::vector<double>> {yellow, green}));
}

TEST_F(HandleDrawing, ColourFollowsTheDrawingTarget)
{
    image.setImageColor(Colour::calibratedRGB(1, 0, 0, 1));
    image.forceSelected(true);
    RecordingCanvas screen(true);
    image.setColor(screen);
    const Colour selection = controller.getPreferences().selectionColour();
    // The test must stop on an empty list, since calling front on it would be undefined.
    ASSERT_FALSE(screen.calls().empty());
    EXPECT_EQ(screen.calls().front().numbers,
        (std::vector<double> {selection.red(), selection.green(), selection.blue(), selection.alpha()}));
    RecordingCanvas print(false);
    image.setColor(print);
    // Printing ignores the selection: the object is still selected but comes out in its own red.
    EXPECT_EQ(print.calls().front().numbers, (std::vector<double> {1, 0, 0, 1}));
}

TEST_F(HandleDrawing, ClearingFillsWhiteSquaresAtBothPoints)
{
    RecordingCanvas canvas(true);
    // Clearing depends on neither the selection nor the preference. Nothing is selected or
    // switched on here, and both squares are still filled.
    image.clearCP(drawer, canvas);
    EXPECT_EQ(handleFills(canvas), (std::vector<std::vector<double>> {{1, 1, 1, 1}, {1, 1, 1, 1}}));
}

}  // namespace
}  // namespace tessarel
