// The printed page of an imported score: a last system much shorter than the
// line keeps its own spacing from the left margin, its staff lines ending at
// its last barline, while a last system that fills most of the line is
// justified as every other system is. The fixtures (tests/fixtures/printed-pages)
// are small MusicXML files that MuseScore 3 prints alike: nine measures of
// quarters four to a system, so that the ninth stands alone; eight, so that
// the last system is as full as the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "interchange/ScoreImport.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/Preferences.h"
#include "tests/support/RecordedCanvas.h"

namespace tessarel {
namespace {
namespace printed_pages_test {

std::unique_ptr<ScoreView> imported(const char* file)
{
    std::string error;
    auto score = ScoreImport::open(std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "printed-pages" / file, &error);
    EXPECT_TRUE(score) << error;
    return score;
}

System& lastSystemOf(ScoreView& score) { return *score.pageList().back()->systemList().back(); }
System& firstSystemOf(ScoreView& score) { return *score.pageList().front()->systemList().front(); }

// How much of the staff's length the music takes, from the staff's start to
// the system's last barline.
float shareOfLine(const System& system)
{
    const LMStaff& staff = *system.topStaff();
    return (system.lastBarline() - staff.x1()) / (staff.x2() - staff.x1());
}

// The distance between the first beats of the system's first measure: the
// spacing a quarter note gets.
float firstBeatWidth(const System& system)
{
    const MSpine& spine = *system.systemSpine().front();
    return spine.getBeatPos(1.0f) - spine.getBeatPos(0.0f);
}

// Where the staff's lines end, as drawn.
double drawnStaffEnd(const LMStaff& staff)
{
    FontFinder fonts {FontManager::shared()};
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    Drawer drawer {fonts, preferences};
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    RecordingCanvas canvas;
    const_cast<LMStaff&>(staff).drawImage({canvas, drawer, {0, 0, 2000, 2000}, 0});
    double end = 0.0;
    for (const test::StrokedLine& line : test::strokedLines(canvas))
        end = std::max({end, line.from.x, line.to.x});
    return end;
}

TEST(PrintedPages, AShortLastSystemKeepsItsOwnSpacingAndAFullOneIsJustified)
{
    struct Case {
        const char* file;
        bool ragged;
    };
    for (const Case& c : {Case {"lone-last-measure.musicxml", true}, Case {"full-last-system.musicxml", false}}) {
        SCOPED_TRACE(c.file);
        const std::unique_ptr<ScoreView> score = imported(c.file);
        ASSERT_TRUE(score);
        const System& first = firstSystemOf(*score);
        const System& last = lastSystemOf(*score);
        ASSERT_NE(&first, &last);
        EXPECT_NEAR(shareOfLine(first), 1.0f, 0.01f);
        const LMStaff& staff = *last.topStaff();
        if (c.ragged) {
            // One measure of four quarters, spaced as the line above (which
            // holds four such measures): well under half the line.
            const System& above = *score->prevSystem(&last);
            EXPECT_LT(shareOfLine(last), Formatter::raggedLastShare);
            EXPECT_NEAR(firstBeatWidth(last), firstBeatWidth(above), 0.2f * firstBeatWidth(above));
            EXPECT_NEAR(drawnStaffEnd(staff), last.lastBarline(), 1.0);
        } else {
            EXPECT_NEAR(shareOfLine(last), 1.0f, 0.01f);
            EXPECT_NEAR(drawnStaffEnd(staff), staff.x2(), 1.0);
        }
        EXPECT_NEAR(drawnStaffEnd(*first.topStaff()), first.topStaff()->x2(), 1.0);
    }
}

// Formatting again keeps what the import made of the last system: the plain
// formatter keeps its last barline; a format to the end fills the line, as a
// command of the editor asks, and the plain formatter then keeps that, as it
// keeps the full last system a saved file describes.
TEST(PrintedPages, FormattingAgainKeepsTheRaggedLastSystem)
{
    const std::unique_ptr<ScoreView> score = imported("lone-last-measure.musicxml");
    ASSERT_TRUE(score);
    const LayoutContext context = LayoutContext::of(*score);
    System& last = lastSystemOf(*score);
    const float ragged = last.lastBarline();
    Formatter formatter;
    formatter.forceFormatSystem(context, last);
    EXPECT_NEAR(last.lastBarline(), ragged, 1.0f);
    formatter.forceFormatSystem(context, last);
    EXPECT_NEAR(last.lastBarline(), ragged, 1.0f);

    formatter.forceFormatSystemToEnd(context, last);
    const float full = last.lastBarline();
    EXPECT_NEAR(full, last.topStaff()->x2(), 1.0f);
    formatter.forceFormatSystem(context, last);
    EXPECT_NEAR(last.lastBarline(), full, 1.0f);
    EXPECT_TRUE(formatter.formatShortLastSystem(context));
    EXPECT_NEAR(last.lastBarline(), ragged, 1.0f);
    // Only the score's last system is ever left ragged.
    System& first = firstSystemOf(*score);
    formatter.forceFormatSystem(context, first);
    EXPECT_NEAR(shareOfLine(first), 1.0f, 0.01f);
}

}  // namespace printed_pages_test
}  // namespace
}  // namespace tessarel
