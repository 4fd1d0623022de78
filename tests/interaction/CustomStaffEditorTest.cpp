// The custom staff editor: its picture, loading from and installing into
// the score's four custom staves, and the "qst" side file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "interaction/panels/CustomStaffEditor.h"
#include "model/staves/CustomStaff.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace custom_staff_editor_test {

struct EditorPicture {
    std::vector<double> lineYs;
    std::vector<Rect> bands;
};

// The hairlines' heights and the fills after the white ground.
EditorPicture drawnEditor(CustomStaffEditor& editor)
{
    test::TestFontFinder fonts;
    DrawingPreferences preferences;
    Drawer drawer {fonts, preferences};
    RecordingCanvas canvas;
    editor.draw(drawer, canvas, {0.0, 0.0, 200.0, 194.0});
    EditorPicture picture;
    bool ground = true;
    for (const test::Painted& shape : test::painted(canvas)) {
        if (shape.filled) {
            if (!ground)
                picture.bands.push_back(shape.path.boundingBox());
            ground = false;
        } else {
            // Hairlines are set on pixel centres, half a point off their row.
            for (const Point& start : test::subpathStarts(shape.path))
                picture.lineYs.push_back(std::floor(start.y));
        }
    }
    return picture;
}

void setRows(CustomStaffEditor& editor, std::initializer_list<int32_t> rows)
{
    editor.clearDisplay();
    for (const int32_t row : rows)
        editor.setRow(row, true);
}

TEST(CustomStaffEditor, TheRowsOnDrawHairlinesOverTheirBand)
{
    CustomStaffEditor editor;
    setRows(editor, {5, 7, 9, 11, 13});
    EditorPicture picture = drawnEditor(editor);
    EXPECT_EQ(picture.lineYs, (std::vector<double> {113.0, 97.0, 81.0, 65.0, 49.0}));
    ASSERT_EQ(picture.bands.size(), 1u);
    EXPECT_DOUBLE_EQ(picture.bands[0].y, 49.0);
    EXPECT_DOUBLE_EQ(picture.bands[0].maxY(), 113.0);
    EXPECT_EQ(editor.topLine(), 5);
    EXPECT_EQ(editor.bottomLine(), 13);

    // One line: no band.
    setRows(editor, {3});
    picture = drawnEditor(editor);
    EXPECT_EQ(picture.lineYs, (std::vector<double> {129.0}));
    EXPECT_TRUE(picture.bands.empty());
    // None: only the clef, and the lines found last are kept.
    editor.clearDisplay();
    picture = drawnEditor(editor);
    EXPECT_TRUE(picture.lineYs.empty());
    EXPECT_TRUE(picture.bands.empty());
    EXPECT_EQ(editor.topLine(), 9);
    EXPECT_EQ(editor.bottomLine(), 9);
    // Rows outside the column are ignored.
    editor.setRow(19, true);
    editor.setRow(-1, true);
    EXPECT_FALSE(editor.row(19));
    EXPECT_EQ(editor.rows(), CustomStaffEditor::Rows {});
}

TEST(CustomStaffEditor, LoadsAndInstallsTheScoresFourStaves)
{
    Controller controller;
    ScoreView score(&controller);
    const Colour red = Colour::calibratedRGB(1.0f, 0.0f, 0.0f, 1.0f);
    const Colour yellow = Colour::calibratedRGB(1.0f, 1.0f, 0.0f, 1.0f);
    CustomStaffEditor editor;
    // Rows 2 and 3 are positions 16 and 15.
    setRows(editor, {2, 3});
    editor.setLineColor(red);
    editor.setBackgroundColor(yellow);
    editor.setInScore(&score, 3);
    EXPECT_EQ(editor.message(), "setting Custom Staff #4");
    ASSERT_NE(score.customStaff4(), nullptr);
    CustomStaff::LineArray expected {};
    expected[15] = 1;
    expected[16] = 1;
    EXPECT_EQ(score.customStaff4()->getLineArray(), expected);
    EXPECT_EQ(score.customStaff4()->lineColor(), red);
    EXPECT_EQ(score.customStaff4()->backgroundColor(), yellow);
    // A number outside 0-3 installs nothing but still says so.
    const auto first = score.customStaff1();
    editor.setInScore(&score, 4);
    EXPECT_EQ(score.customStaff1(), first);
    EXPECT_EQ(editor.message(), "setting Custom Staff #5");

    CustomStaffEditor loader;
    loader.loadFromScore(&score, 3);
    EXPECT_EQ(loader.rows(), editor.rows());
    EXPECT_EQ(loader.lineColor(), red);
    EXPECT_EQ(loader.message(), "loading Custom Staff #4");
    // Tag 7 names the first staff: empty here, so nothing changes.
    score.setCustomStaff(1, nullptr);
    loader.loadFromScore(&score, 7);
    EXPECT_EQ(loader.rows(), editor.rows());
    auto lowest = std::make_shared<CustomStaff>();
    lowest->clearLineArray();
    lowest->setLineArrayAt(0, true);
    score.setCustomStaff(1, lowest);
    loader.loadFromScore(&score, 7);
    EXPECT_TRUE(loader.row(18));
    EXPECT_FALSE(loader.row(2));
    // Without a score nothing happens.
    loader.loadFromScore(nullptr, 3);
    EXPECT_TRUE(loader.row(18));
}

TEST(CustomStaffEditor, TheSideFileKeepsLinesAndColoursAndRefusesOtherFiles)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "custom-staff";
    std::filesystem::create_directories(folder);
    CustomStaffEditor editor;
    setRows(editor, {2, 3});
    editor.setLineColor(Colour::calibratedRGB(0.0f, 0.0f, 1.0f, 1.0f));
    std::string error;
    ASSERT_TRUE(editor.saveCustomStaff(folder / "two.qst", &error)) << error;

    CustomStaffEditor reader;
    ASSERT_TRUE(reader.readCustomStaff(folder / "two.qst", &error)) << error;
    EXPECT_EQ(reader.rows(), editor.rows());
    EXPECT_EQ(reader.lineColor(), editor.lineColor());
    EXPECT_EQ(reader.backgroundColor(), editor.backgroundColor());

    // Another tag, a missing or an empty file: the alert, and the editor as it was.
    const CustomStaffEditor::Rows before = reader.rows();
    const std::filesystem::path other = folder / "other.qst";
    std::FILE* out = std::fopen(other.string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("not a staff", out);
    std::fclose(out);
    for (const std::filesystem::path& bad : {other, folder / "missing.qst", folder / "empty.qst"}) {
        if (bad.filename() == "empty.qst")
            std::fclose(std::fopen(bad.string().c_str(), "wb"));
        error.clear();
        EXPECT_FALSE(reader.readCustomStaff(bad, &error)) << bad;
        EXPECT_EQ(error, CustomStaffEditor::couldNotOpen);
        EXPECT_EQ(reader.rows(), before);
    }
    // A file cut after its flags leaves the editor as it was too.
    std::vector<uint8_t> bytes = editor.encode();
    CustomStaffEditor cleared;
    cleared.clearDisplay();
    cleared.setRow(10, true);
    const std::filesystem::path cut = folder / "cut.qst";
    out = std::fopen(cut.string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size() - 12, out);
    std::fclose(out);
    EXPECT_FALSE(cleared.readCustomStaff(cut, &error));
    EXPECT_TRUE(cleared.row(10));
    EXPECT_FALSE(cleared.row(2));
}

}  // namespace custom_staff_editor_test
}  // namespace
}  // namespace tessarel
