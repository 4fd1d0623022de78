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
#include <fstream>
#include <memory>
#include <sstream>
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
#include "tests/support/PrivateFolder.h"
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

// The room a beat has on average, from each measure's first beat to its barline.
float beatWidth(const System& system)
{
    float room = 0.0f;
    int32_t beats = 0;
    for (const auto& spine : system.systemSpine()) {
        room += spine->getBeatPos(static_cast<float>(spine->numBeats())) - spine->getBeatPos(0.0f);
        beats += spine->numBeats();
    }
    return beats > 0 ? room / static_cast<float>(beats) : 0.0f;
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

// A score of two systems in 4/4, the first of `first` measures, the last of
// `last`, each measure of four quarters or of one whole note, as a MusicXML
// file in the folder given.
std::filesystem::path twoSystems(const test::PrivateFolder& folder, int first, int last, bool wholes)
{
    std::ostringstream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">\n"
            "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>\n"
            "<part id=\"P1\">\n";
    const char* steps = "CDEFGAB";
    int note = 0;
    for (int m = 1; m <= first + last; ++m) {
        text << "<measure number=\"" << m << "\">\n";
        if (m == 1)
            text << "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                    "<clef><sign>G</sign><line>2</line></clef></attributes>\n";
        if (m == first + 1)
            text << "<print new-system=\"yes\"/>\n";
        for (int k = 0; k < (wholes ? 1 : 4); ++k, ++note)
            text << "<note><pitch><step>" << steps[note % 7] << "</step><octave>5</octave></pitch><duration>"
                 << (wholes ? 4 : 1) << "</duration><type>" << (wholes ? "whole" : "quarter") << "</type></note>\n";
        text << "</measure>\n";
    }
    text << "</part>\n</score-partwise>\n";
    const std::filesystem::path file = folder.path()
        / ("systems-" + std::to_string(first) + "-" + std::to_string(last) + (wholes ? "-wholes" : "") + ".musicxml");
    std::ofstream(file) << text.str();
    return file;
}

// The last system is left ragged when, at its own spacing, it takes under
// three fifths of the line and under three quarters of the system above at
// its own spacing; then it is spaced as loosely as the line above. MuseScore 3
// prints the rows of quarters alike (two measures after three, four or five
// short; three after four or five full). With whole notes the line above is
// itself short at its own spacing: four measures after five, which spaced as
// the line above would take four fifths of it, fill the line.
TEST(PrintedPages, ALastSystemIsLeftRaggedUnderAShareOfTheLineAndOfTheSystemAbove)
{
    struct Case {
        int first;
        int last;
        bool wholes;
        bool ragged;
        // Left ragged, spaced as the line above (which its justification
        // stretched), or at its own spacing (the line above was squeezed).
        bool spacedAsAbove;
    };
    const test::PrivateFolder folder("printed-pages");
    for (const Case& c : {Case {3, 2, false, true, true}, Case {4, 3, false, false, false},
             Case {5, 2, false, true, false}, Case {5, 3, false, false, false}, Case {5, 3, true, true, true},
             Case {5, 4, true, false, false}}) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.last) + (c.wholes ? " wholes" : ""));
        std::string error;
        const std::unique_ptr<ScoreView> score = ScoreImport::open(twoSystems(folder, c.first, c.last, c.wholes), &error);
        ASSERT_TRUE(score) << error;
        const System& above = firstSystemOf(*score);
        const System& last = lastSystemOf(*score);
        ASSERT_NE(&above, &last);
        ASSERT_EQ(above.mInSystem(), c.first);
        ASSERT_EQ(last.mInSystem(), c.last);
        EXPECT_NEAR(shareOfLine(above), 1.0f, 0.01f);
        if (c.ragged) {
            EXPECT_LT(shareOfLine(last), 0.9f);
            if (c.spacedAsAbove) {
                EXPECT_NEAR(beatWidth(last), beatWidth(above), 0.03f * beatWidth(above));
            } else {
                EXPECT_GT(beatWidth(last), 1.2f * beatWidth(above));
            }
            EXPECT_NEAR(drawnStaffEnd(*last.topStaff()), last.lastBarline(), 1.0);
        } else {
            EXPECT_NEAR(shareOfLine(last), 1.0f, 0.01f);
        }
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
