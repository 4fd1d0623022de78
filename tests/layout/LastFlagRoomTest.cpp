// The last notes of a system stand clear of its final barline, their flags
// included, on systems without words as on sung ones: a crowded system gives
// its last note the room its flag takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "document/score/ScoreView.h"
#include "interchange/ScoreImport.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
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

// Of every measure of the score's first page: the white between the ink of
// its notes and rests and the ink of its barline, in staff spaces, one line a
// measure; `narrowest` the least before a system's final barline.
std::string whiteBeforeFinalBarlines(ScoreView& score, test::InkDrawer& ink, double& narrowest)
{
    std::ostringstream out;
    narrowest = 1e9;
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
        out << "measure " << system->firstMeasure() + k + 1 << ": " << white << "\n";
        if (k + 1 == static_cast<int32_t>(system->systemSpine().size()))
            narrowest = std::min(narrowest, white);
      }
    }
    return out.str();
}

}  // namespace last_flag_room_test

using last_flag_room_test::imported;
using last_flag_room_test::whiteBeforeFinalBarlines;

// Flagged eighths and sixteenths crowded on a system without words: the last
// one's flag, up or down, keeps clear of the final barline.
TEST(LastFlagRoom, ACrowdedSystemKeepsItsLastFlagOffTheBarline)
{
    const std::unique_ptr<ScoreView> score =
        imported(std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "page-spacing" / "last-flag-crowded.musicxml");
    ASSERT_TRUE(score);
    test::InkDrawer ink;
    double narrowest = 0.0;
    const std::string report = whiteBeforeFinalBarlines(*score, ink, narrowest);
    EXPECT_GE(narrowest, 0.25) << report;
}

// Brooke's West Point: its guitar's flagged notes end every system of the
// first page, the words only starting on its third.
TEST(LastFlagRoom, WestPointsFlagsKeepOffItsBarlines)
{
    const std::filesystem::path file =
        std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml-real" / "BrookeWestSample.mxl";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "the real MusicXML corpus is not at " << file.parent_path();
    const std::unique_ptr<ScoreView> score = imported(file);
    ASSERT_TRUE(score);
    test::InkDrawer ink;
    double narrowest = 0.0;
    const std::string report = whiteBeforeFinalBarlines(*score, ink, narrowest);
    EXPECT_GE(narrowest, 0.25) << report;
}

}  // namespace
}  // namespace tessarel
