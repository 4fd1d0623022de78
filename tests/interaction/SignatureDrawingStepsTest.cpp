// The drawing steps under the meter, key and percussion previews: which sign
// or figures a meter part draws and where, the custom key editor's entries
// and its pending accidental in red, and the percussion staff's labels,
// ledger marks and blue notehead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "interaction/panels/CustomKeySigEditor.h"
#include "interaction/panels/PercussionMapStaff.h"
#include "interaction/panels/TimeSigChoices.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace signature_drawing_steps_test {

struct Drawing {
    test::TestFontFinder fonts;
    DrawingPreferences preferences;
    Drawer drawer {fonts, preferences};
};

// The colour set last before each glyph drawn, as "r g b".
std::vector<std::string> glyphColours(const RecordingCanvas& canvas)
{
    std::vector<std::string> colours;
    std::string current = "0 0 0";
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind == CanvasCall::Kind::SetFillColor && call.numbers.size() >= 3)
            current = std::to_string(static_cast<int>(call.numbers[0])) + " " +
                      std::to_string(static_cast<int>(call.numbers[1])) + " " +
                      std::to_string(static_cast<int>(call.numbers[2]));
        else if (call.kind == CanvasCall::Kind::DrawGlyphs)
            for (std::size_t glyph = 0; glyph < call.glyphs.size(); ++glyph)
                colours.push_back(current);
    }
    return colours;
}

TEST(MeterDrawingSteps, APartDrawsTheSignOfItsNumeratorOrItsFigures)
{
    Drawing d;
    struct Case {
        int32_t numerator;
        int32_t denominator;
        int symbol;  // -1: the figures
    };
    const Case cases[] = {{34, 4, 50}, {33, 2, 49}, {7, 8, -1}, {32, 8, -1}, {35, 16, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numerator);
        // The view's frame sets the music font first.
        d.drawer.setMusicFont(32.0f);
        RecordingCanvas drawn;
        TimeSigChoices::drawTimeSigAt(d.drawer, drawn, c.numerator, c.denominator, 50.0f, 36.0f);
        RecordingCanvas expected;
        if (c.symbol >= 0) {
            // The signs stand 4 points left of the part's x.
            d.drawer.placeMusicCharCodeAt(expected, c.symbol, 1, 46.0f, 36.0f, 32.0f);
        } else {
            d.drawer.setMusicFont(32.0f);
            d.drawer.PSDrawTS(expected, c.numerator, c.denominator, 0, 50.0f, 36.0f, 32.0f);
        }
        EXPECT_EQ(test::lines(drawn), test::lines(expected));
        ASSERT_FALSE(test::drawnGlyphs(drawn).empty());
    }
    // The signs alone, at the centre of a view.
    d.drawer.setMusicFont(32.0f);
    RecordingCanvas common;
    TimeSigChoices::drawCommon(d.drawer, common, {0.0, 0.0, 96.0, 72.0});
    RecordingCanvas commonAt;
    TimeSigChoices::drawCommonAt(d.drawer, commonAt, 48.0f, 36.0f);
    EXPECT_EQ(test::lines(common), test::lines(commonAt));
    RecordingCanvas cut;
    TimeSigChoices::drawCut(d.drawer, cut, {0.0, 0.0, 96.0, 72.0});
    EXPECT_NE(test::lines(cut), test::lines(common));
}

TEST(KeyDrawingSteps, FilledEntriesDrawInBlackAndOnlyAPendingOneAfterThemInRed)
{
    Drawing d;
    const Rect bounds {0.0, 0.0, 144.0, 72.0};
    CustomKeySigEditor editor;
    RecordingCanvas empty;
    editor.selectEntry(-1);
    editor.draw(d.drawer, empty, bounds);
    const std::size_t staffGlyphs = test::drawnGlyphs(empty).size();

    // Sharps at pitches 8 and 5, then a flat about to be added third.
    editor.selectEntry(0);
    editor.selectType(3);
    editor.movePitch(8);
    editor.setThisKeySig();
    editor.selectEntry(1);
    editor.movePitch(5);
    editor.setThisKeySig();
    editor.selectEntry(2);
    editor.selectType(1);
    RecordingCanvas pending;
    editor.draw(d.drawer, pending, bounds);
    const std::vector<std::string> colours = glyphColours(pending);
    ASSERT_EQ(colours.size(), staffGlyphs + 3);
    EXPECT_EQ(colours[staffGlyphs], "0 0 0");
    EXPECT_EQ(colours[staffGlyphs + 1], "0 0 0");
    EXPECT_EQ(colours[staffGlyphs + 2], "1 0 0") << "the pending accidental is red";
    // Each accidental stands where drawAcc puts it.
    RecordingCanvas placed;
    CustomKeySigEditor::drawAcc(d.drawer, placed, 3, 1, 5, 72.0f, 36.0f);
    ASSERT_EQ(test::drawnGlyphs(placed).size(), 1u);
    EXPECT_EQ(test::drawnGlyphs(pending)[staffGlyphs + 1].position, test::drawnGlyphs(placed)[0].position);

    // A filled entry selected again shows only what it holds: no red.
    editor.selectEntry(0);
    RecordingCanvas filled;
    editor.draw(d.drawer, filled, bounds);
    EXPECT_EQ(glyphColours(filled).size(), staffGlyphs + 2);
    // Types outside the table draw nothing.
    for (const int32_t type : {-1, 9, -1000}) {
        RecordingCanvas none;
        CustomKeySigEditor::drawAcc(d.drawer, none, type, 0, 5, 72.0f, 36.0f);
        EXPECT_TRUE(test::drawnGlyphs(none).empty()) << type;
    }
}

TEST(PercussionDrawingSteps, LabelsLedgerMarksAndTheNoteheadStandWhereTheStaffSays)
{
    Drawing d;
    const Rect bounds {0.0, 0.0, 200.0, 224.0};
    ASSERT_EQ(PercussionMapStaff::percNames().size(), 53u);
    EXPECT_EQ(PercussionMapStaff::percNames()[38 - 35], "Acoustic Snare");
    EXPECT_EQ(PercussionMapStaff::percNames().back(), "Tom tom open");

    RecordingCanvas ledgers;
    PercussionMapStaff::drawLedgers(ledgers, bounds);
    std::vector<double> ys;
    for (const test::Painted& shape : test::painted(ledgers))
        for (const Point& start : test::subpathStarts(shape.path)) {
            EXPECT_DOUBLE_EQ(start.x, 170.0);
            ys.push_back(start.y);
        }
    EXPECT_EQ(ys, (std::vector<double> {-15.0, 17.0, 49.0, 81.0, 113.0, 145.0, 177.0, 209.0}));

    RecordingCanvas pitches;
    PercussionMapStaff::drawPitches(d.drawer, pitches, bounds);
    std::vector<std::string> labels;
    for (const CanvasCall& call : pitches.calls())
        if (call.kind == CanvasCall::Kind::DrawText)
            labels.push_back(call.text);
    // Listed from the lowest key up, as they stand from y 12 upwards.
    EXPECT_EQ(labels, (std::vector<std::string> {"60", "62", "64", "65", "67", "69", "71", "72", "74", "76", "77",
                          "79", "81"}));

    PercussionMapStaff staff;
    staff.changePitch(3);
    RecordingCanvas head;
    staff.drawNoteHead(d.drawer, head);
    ASSERT_EQ(glyphColours(head).size(), 1u);
    EXPECT_EQ(glyphColours(head)[0], "0 0 1") << "the marked pitch in blue";
    RecordingCanvas expected;
    d.drawer.setMusicFont(128.0f);
    d.drawer.placeMusicCharCodeAt(expected, 75, 1, 20.0f, static_cast<float>((12 - 3) * 16 + 18), 128.0f);
    EXPECT_EQ(test::drawnGlyphs(head)[0].position, test::drawnGlyphs(expected)[0].position);
}

}  // namespace signature_drawing_steps_test
}  // namespace
}  // namespace tessarel
