// The last notes of a measure stand clear of its barline, their flags
// included, on systems without words as on sung ones, inside a system as at
// its end: a crowded system gives every measure's last note the room its flag
// takes and half a space of air, the fixes taking their room before that note.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/ScoreImport.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"
#include "tests/support/SignInk.h"

namespace tessarel {
namespace {
namespace last_flag_room_test {

std::unique_ptr<ScoreView> imported(const std::filesystem::path& file)
{
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(file, &error);
    EXPECT_TRUE(score) << error;
    if (score)
        score->setShouldDrawButtons(false);
    return score;
}

// The white between the ink of a measure's notes and rests and the ink of its
// barline, in staff spaces (below 0 where the notes reach past it).
struct White {
    int32_t measure = 0;
    double spaces = 0.0;
    // The barline ends its system.
    bool final = false;
};

// Of every measure of the score's first page, one entry a measure.
std::vector<White> whiteBeforeBarlines(ScoreView& score, test::InkDrawer& ink)
{
    std::vector<White> whites;
    const Page& page = *score.pageList().front();
    for (const auto& system : page.systemList()) {
      for (int32_t k = 0; k < static_cast<int32_t>(system->systemSpine().size()); ++k) {
        const MSpine* last = system->systemSpine()[k].get();
        if (last == nullptr || !last->barline() || system->topStaff() == nullptr)
            continue;
        std::optional<Rect> barline;
        for (const auto& span : last->barline()->barlineList())
            if (const auto drawn = test::inkOf(*span, ink))
                barline = barline ? barline->united(*drawn) : *drawn;
        if (!barline)
            continue;
        const double space = system->topStaff()->pointSize() / 4.0;
        double white = 1e9;
        const MeasureMaster& store = score.measureMaster();
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
            const Measure* measure = store.measureAt(voice, system->firstMeasure() + k);
            if (measure == nullptr)
                continue;
            for (const auto& image : measure->noteList()) {
                if (!isAnyNoteOrRest(image->routineCode()))
                    continue;
                // Curves left out: a tie reaches over the barline on purpose.
                if (const auto drawn = test::inkOf(*image, ink, false)) {
                    white = std::min(white, (barline->minX() - drawn->maxX()) / space);
                }
            }
        }
        whites.push_back({system->firstMeasure() + k + 1, white,
            k + 1 == static_cast<int32_t>(system->systemSpine().size())});
      }
    }
    return whites;
}

std::string reportOf(const std::vector<White>& whites)
{
    std::ostringstream out;
    for (const White& white : whites)
        out << "measure " << white.measure << ": " << white.spaces << (white.final ? " (system end)" : "") << "\n";
    return out.str();
}

// The least white before a system's final barline (final) or before any barline.
double narrowestOf(const std::vector<White>& whites, bool finalOnly)
{
    double narrowest = 1e9;
    for (const White& white : whites)
        if (white.final || !finalOnly)
            narrowest = std::min(narrowest, white.spaces);
    return narrowest;
}

// Half a space of air, less the rounding of the beats' places to whole points.
constexpr double barlineAir = 0.4;

}  // namespace last_flag_room_test

using last_flag_room_test::barlineAir;
using last_flag_room_test::imported;
using last_flag_room_test::narrowestOf;
using last_flag_room_test::reportOf;
using last_flag_room_test::whiteBeforeBarlines;

// Flagged eighths and sixteenths crowded on a system without words: the last
// one's flag, up or down, keeps clear of the final barline.
TEST(LastFlagRoom, ACrowdedSystemKeepsItsLastFlagOffTheBarline)
{
    const std::unique_ptr<ScoreView> score =
        imported(std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "page-spacing" / "last-flag-crowded.musicxml");
    ASSERT_TRUE(score);
    test::InkDrawer ink;
    const auto whites = whiteBeforeBarlines(*score, ink);
    EXPECT_GE(narrowestOf(whites, true), 0.25) << reportOf(whites);
}

// Crowded systems whose measures end on a flag that points right, towards the
// barline, or on a bare head: every barline, inside a system as at its end,
// keeps half a space of air after the flag (the dot, the head) before it, as
// the score is imported and once its measures are spaced again within their
// widths (the local check).
TEST(LastFlagRoom, EveryMeasuresLastFlagKeepsHalfASpaceBeforeItsBarline)
{
    struct Case {
        const char* fixture;
        const char* shows;
    };
    const Case cases[] = {
        {"flag-before-barline.musicxml",
            "an eighth, a sixteenth, a dotted eighth, a quarter stem down before inner barlines"},
        {"last-flag-crowded.musicxml", "a guitar's eighths, up and down, four measures to a system"},
    };
    for (const Case& c : cases) {
        for (const bool withinMeasures : {false, true}) {
            SCOPED_TRACE(std::string(c.fixture) + ": " + c.shows + (withinMeasures ? ", spaced within measures" : ""));
            const std::unique_ptr<ScoreView> score =
                imported(std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "page-spacing" / c.fixture);
            ASSERT_TRUE(score);
            if (withinMeasures) {
                Formatter formatter;
                const Preferences preferences = score->preferences();
                for (const auto& page : score->pageList()) {
                    for (const auto& system : page->systemList())
                        formatter.formatMeasuresWithinSystem({preferences, *score}, *system);
                }
            }
            test::InkDrawer ink;
            const auto whites = whiteBeforeBarlines(*score, ink);
            ASSERT_FALSE(whites.empty());
            EXPECT_GE(narrowestOf(whites, false), barlineAir) << reportOf(whites);
        }
    }
}

// Brooke's West Point: its guitar's flagged notes end every system of the
// first page and most of its measures, the words only starting on its third.
TEST(LastFlagRoom, WestPointsFlagsKeepOffItsBarlines)
{
    const std::filesystem::path file =
        std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml-real" / "BrookeWestSample.mxl";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "the real MusicXML corpus is not at " << file.parent_path();
    const std::unique_ptr<ScoreView> score = imported(file);
    ASSERT_TRUE(score);
    test::InkDrawer ink;
    const auto whites = whiteBeforeBarlines(*score, ink);
    EXPECT_GE(narrowestOf(whites, true), 0.25) << reportOf(whites);
    EXPECT_GE(narrowestOf(whites, false), barlineAir) << reportOf(whites);
}

}  // namespace
}  // namespace tessarel
