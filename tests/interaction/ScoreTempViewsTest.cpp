#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "interaction/display/PageDisplay.h"
#include "interaction/window/ScoreTempViews.h"
#include "interaction/window/WindowToolbar.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

constexpr int32_t entry = ScoreTempViews::entryPalette;
constexpr int32_t playback = ScoreTempViews::playbackPalette;
constexpr int32_t selection = ScoreTempViews::selectionPalette;

// The palette each tool mode asks for, while the score is idle, plays with
// its full display, or plays optimised.
TEST(ScoreTempViews, ThePaletteOfEachModeUnlessTheScorePlaysInFull)
{
    struct Case {
        int32_t mode;
        bool playing;
        bool optimized;
        std::optional<int32_t> palette;
    };
    const std::vector<Case> cases {
        {0, false, false, entry},
        {1, false, false, entry},
        {2, false, false, selection},
        {3, false, false, selection},
        {4, false, false, entry},
        {5, false, false, entry},
        {9, false, false, entry},
        {21, false, false, entry},
        {-1, false, false, entry},
        {0, true, false, std::nullopt},
        {2, true, false, std::nullopt},
        {3, true, false, std::nullopt},
        {5, true, false, std::nullopt},
        {0, true, true, entry},
        {2, true, true, selection},
        {3, true, true, selection},
        {4, true, true, entry},
        {0, false, true, entry},
        {3, false, true, selection},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreTempViews::paletteForMode(c.mode, c.playing, c.optimized), c.palette)
            << "mode " << c.mode << (c.playing ? " playing" : " idle") << (c.optimized ? " optimised" : "");
    }
    EXPECT_FALSE(ScoreTempViews::isPlaybackOptimized());
}

// The palettes load once and show the entry palette; a tool change moves
// the view (telling the window only of real changes), and while the score
// plays the playback palette stays whatever the tool.
TEST(ScoreTempViews, ToolChangesSwapThePalettesButNotDuringPlayback)
{
    DocumentScore built {DocumentShape {1, 1, 2, 2, 4, 4}};
    ScoreTempViews views {built.score};
    std::vector<int32_t> shown;
    views.setObserver([&shown](int32_t palette) { shown.push_back(palette); });

    views.setTempViewInMode(2);
    EXPECT_EQ(views.currentView(), -1) << "nothing to show before the palettes are loaded";
    views.loadTempViews();
    views.loadTempViews();
    EXPECT_EQ(views.tempView().viewCount(), ScoreTempViews::paletteCount);
    EXPECT_EQ(views.currentView(), entry);

    views.setTempViewInMode(0);
    views.setTempViewInMode(3);
    views.setTempViewInMode(2);
    views.setTempViewInMode(1);
    EXPECT_EQ(shown, (std::vector<int32_t> {entry, selection, entry}));

    built.score.setBeingPlayed(true);
    views.showPlaybackPalette();
    views.setTempViewInMode(2);
    views.jumpTempViewInMode(0);
    EXPECT_EQ(views.currentView(), playback);

    built.score.setBeingPlayed(false);
    views.jumpTempViewInMode(3);
    EXPECT_EQ(views.currentView(), selection);
    EXPECT_EQ(shown, (std::vector<int32_t> {entry, selection, entry, playback, selection}));
}

// The toolbar's tool change is one of the roads: it brings the palette along.
TEST(ScoreTempViews, TheToolbarsToolChangeShowsThePaletteOfTheMode)
{
    DocumentScore built {DocumentShape {1, 1, 2, 2, 4, 4}};
    PageDisplay display {built.score};
    WindowToolbar bar {built.score, display};
    ScoreTempViews views {built.score};
    views.loadTempViews();
    bar.setTempViews(&views);
    bar.setWhatFlag(3);
    EXPECT_EQ(views.currentView(), selection);
    bar.changeMode(6);
    EXPECT_EQ(views.currentView(), entry);
    bar.perform("setTool:", 2);
    EXPECT_EQ(views.currentView(), selection);
}

}  // namespace
}  // namespace tessarel
