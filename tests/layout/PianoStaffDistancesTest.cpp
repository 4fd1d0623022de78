// The distances a MusicXML file gives each staff of a system, read from the
// file's print of each system (tests/fixtures/piano-staves/staff-distances):
// a voice over a piano whose every print names both piano staves, the upper
// staff's distance from the voice and the lower's from the upper, other
// distances in the second system than in the first, a default staff distance
// wider than both and a system distance before the second system. Each staff
// stands where its own distance puts it: the piano's two staves stay close,
// as the file's page prints them, and are not spread to the voice's distance;
// and the second system stands the file's system distance under the first,
// whatever distance the staves above it were given.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "document/score/ScoreView.h"
#include "interchange/ScoreImport.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {
namespace piano_staff_distances_test {

TEST(PianoStaffDistances, EachStaffStandsAtTheDistanceItsPrintGives)
{
    std::string error;
    const std::unique_ptr<ScoreView> score = ScoreImport::open(
        std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "piano-staves" / "staff-distances.musicxml", &error);
    ASSERT_TRUE(score) << error;
    ASSERT_FALSE(score->pageList().empty());
    const auto& systems = score->pageList().front()->systemList();
    ASSERT_EQ(systems.size(), 2u);
    // In staff spaces (the file's tenths over ten): voice to upper piano staff,
    // upper to lower piano staff.
    const float expected[2][2] = {{12.0f, 6.0f}, {10.0f, 8.0f}};
    for (std::size_t s = 0; s < systems.size(); ++s) {
        SCOPED_TRACE("system " + std::to_string(s + 1));
        const auto& staves = systems[s]->staffList();
        ASSERT_EQ(staves.size(), 3u);
        for (std::size_t k = 1; k < staves.size(); ++k) {
            SCOPED_TRACE("staff " + std::to_string(k + 1));
            const LMStaff& above = *staves[k - 1];
            const LMStaff& staff = *staves[k];
            // y runs up the page: the staff above's bottom line is over this one's top line.
            const float gap = (above.bottomLine() - staff.topLine()) / staff.staffLine();
            EXPECT_NEAR(gap, expected[s][k - 1], 0.05f);
        }
    }
    const LMStaff& lastOfFirst = *systems[0]->staffList().back();
    const LMStaff& firstOfSecond = *systems[1]->staffList().front();
    EXPECT_NEAR((lastOfFirst.bottomLine() - firstOfSecond.topLine()) / firstOfSecond.staffLine(), 15.0f, 0.05f)
        << "the distance between the systems, in staff spaces";
}

}  // namespace piano_staff_distances_test
}  // namespace
}  // namespace tessarel
