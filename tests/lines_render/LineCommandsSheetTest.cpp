// Renders a page of what the line commands make on a new score of three systems
// of two staves: a crescendo over both staves, a decrescendo, octava and octava
// basso lines, a trill, plain and dashed lines, the four pedal lines below the
// notes and an extended pedal, a crescendo over the system break, a glissando
// and a tremolo beam; into a PNG at 2x in the test output folder, compared with
// the golden image under golden/; UPDATE_GOLDENS=1 rewrites it.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/GraphicsEditor.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {

// The folder's one application object is the lines sheet's environment.

constexpr double lineCommandsPixelsPerPoint = 2.0;

struct LineCommandsSheet {
    test::DocumentScore built {test::DocumentShape {1, 3, 2, 4, 4, 4}};
    ScoreView& score = built.score;
    Chooser chooser;
    Editor editor;

    Editor::LineRange range(int32_t m1, float b1, int32_t s1, int32_t m2, float b2, int32_t s2)
    {
        score.setWhatFlag(Editor::rangeToolMode);
        return {m1, s1, built.xAt(m1, b1), m2, s2, built.xAt(m2, b2)};
    }
    // A line of quarters on a staff, stepping through the given steps.
    void melody(int32_t measure, int32_t staff, std::initializer_list<int32_t> steps)
    {
        float beat = 0.0f;
        for (const int32_t step : steps) {
            auto note = built.place(LMNote::quarterCode, measure, beat, staff, 0, step);
            note->chooseStemDirection();
            note->setDefaultStem();
            beat += 1.0f;
        }
    }
};

TEST(LineCommandsSheet, WhatTheLineCommandsMakeMatchesTheGolden)
{
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Veyrand;
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(MusicFontIndex::Veyrand);

    LineCommandsSheet sheet;
    for (int32_t measure = 0; measure < 12; ++measure) {
        sheet.melody(measure, 0, {2, 4, 6, 4});
        sheet.melody(measure, 1, {0, -2, 1, 3});
    }
    Editor& editor = sheet.editor;
    ScoreView& score = sheet.score;
    Chooser& chooser = sheet.chooser;
    // System 1: hairpins over both staves, then a decrescendo on the upper one.
    editor.editBuildCresc(score, chooser, sheet.range(0, 0.0f, 0, 1, 1.0f, 1), false);
    editor.editBuildDecresc(score, chooser, sheet.range(1, 2.0f, 0, 2, 3.0f, 0), true);
    editor.editBuildTrill(score, chooser, sheet.range(3, 0.0f, 0, 3, 3.0f, 0));
    // System 2: octavas above and below, a dashed line and a crescendo from system 1.
    editor.editBuildCresc(score, chooser, sheet.range(3, 1.0f, 1, 5, 2.0f, 1), false);
    editor.editBuildOctava(score, chooser, sheet.range(4, 0.0f, 0, 5, 3.0f, 0));
    editor.editBuildOctavaBasso(score, chooser, sheet.range(6, 0.0f, 1, 7, 3.0f, 1));
    editor.editBuildLineWithType(0, 1, score, chooser, sheet.range(6, 0.0f, 0, 7, 2.0f, 0));
    // System 3: the pedal lines below the lower staff and an extended pedal.
    editor.editBuildPedal(score, chooser, sheet.range(8, 0.0f, 1, 8, 3.0f, 1));
    editor.editBuildPedalStart(score, chooser, sheet.range(9, 0.0f, 1, 9, 3.0f, 1));
    editor.editBuildPedalMidEnd(score, chooser, sheet.range(10, 0.0f, 1, 10, 3.0f, 1));
    editor.editBuildPedalEnd(score, chooser, sheet.range(11, 0.0f, 1, 11, 3.0f, 1));
    const Editor::LineRange pedal = sheet.range(8, 0.0f, 0, 11, 3.0f, 0);
    GraphicsEditor::editBuildNewPedal(3, {pedal.startMNum, pedal.endMNum, 0, pedal.startX, pedal.endX}, score);
    // A glissando and a tremolo beam on the upper staff.
    const auto& upper = score.measureMaster().measureAt(0, 9)->noteList();
    Editor::createGlissFrom({upper[0], upper[1]});
    editor.createTremoloBeams({upper[2], upper[3]}, 2, score);

    const Page& page = *score.pageList().front();
    const Size size {page.pageWidth(), page.pageHeight()};
    QtImageCanvas canvas(size, lineCommandsPixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    page.drawPage(DrawContext {canvas, drawer, Rect {0, 0, size.width, size.height}, 0});
    EXPECT_TRUE(test::hasInk(canvas.image(), QRect(0, 0, static_cast<int>(size.width * lineCommandsPixelsPerPoint),
                                                 static_cast<int>(size.height * lineCommandsPixelsPerPoint))));
    const auto png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "line-commands-page.png";
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", test::defaultGoldenTolerance);
}

}  // namespace
}  // namespace tessarel
