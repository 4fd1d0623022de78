// The playback drawers of a score window (offscreen): tempo map, performance
// map, tracks and network, opened from the Window menu or their buttons, one
// at a time, their buttons following them, and what is typed into them heard
// in the next performance.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QMenuBar>
#include <QTableWidget>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "document/playback/PerformanceBuilder.h"
#include "document/playback/ScoreMidiFile.h"
#include "platform/DefaultsStore.h"
#include "playback/RBNote.h"
#include "playback/RBPart.h"
#include "playback/RBScore.h"
#include "playback/TempoMap.h"
#include "views/PerformanceMapDrawerView.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowDrawers.h"
#include "views/NetworkDrawerView.h"
#include "views/TempoMapDrawerView.h"
#include "views/TrackDrawerView.h"

namespace tessarel {
namespace {
namespace playback_maps_window_test {

QAction* windowMenuItem(ScoreWindow& window, const QString& item)
{
    for (QAction* top : window.menuBar()->actions()) {
        if (top->text() != QStringLiteral("Window") || top->menu() == nullptr)
            continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == item)
                return action;
    }
    return nullptr;
}

// The tempo events at the start of the performance the next build makes.
std::vector<double> tempiAtTheStart(ScoreView& score)
{
    std::vector<double> tempi;
    const std::shared_ptr<RBScore> performance = ScoreMidiFile::perform(score);
    for (const std::shared_ptr<RBNote>& note : performance->parts().front()->notes())
        if (note->noteType() == RBNote::tempoChangeType && note->timeTag() == 0.0)
            tempi.push_back(note->tempo());
    return tempi;
}

struct MapsProgram {
    int argc = 1;
    char name[12] = "tessarelpro";
    char* argv[2] = {name, nullptr};
    QVApp app {argc, argv};
    MapsProgram() { app.setDefaultsStore(std::make_unique<DefaultsStore>()); }
};

TEST(PlaybackMapsWindow, TheDrawersOpenOneAtATimeAndTheNextPerformanceHearsThem)
{
    MapsProgram program;
    ScoreWindow* window = program.app.newScore();
    ASSERT_NE(window, nullptr);
    ScoreView& score = *window->score();
    program.app.controller().setMainWindowScore(&score);
    ScoreWindowDrawers* drawers = window->drawers();
    ASSERT_NE(drawers, nullptr);
    window->show();

    QAction* tempoItem = windowMenuItem(*window, QStringLiteral("Tempo Map"));
    QAction* performanceItem = windowMenuItem(*window, QStringLiteral("Performance Map"));
    ASSERT_NE(tempoItem, nullptr);
    ASSERT_NE(performanceItem, nullptr);
    tempoItem->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(drawers->dock()->isVisible());
    EXPECT_TRUE(drawers->tempoDrawer()->isVisible());
    EXPECT_TRUE(drawers->miniTempoButton()->isChecked());

    EXPECT_EQ(tempiAtTheStart(score), std::vector<double> {120.0}) << "the panel's tempo while the map is off";
    // A second entry at measure 3, beat 1, tempo 90, and the map switched on.
    TempoMapDrawerView& tempo = *drawers->tempoDrawer();
    QTableWidget& cells = *tempo.tempoAllOutlet(0);
    cells.item(1, TempoMapDrawerView::MeasureColumn)->setText(QStringLiteral("3"));
    cells.item(1, TempoMapDrawerView::TempoColumn)->setText(QStringLiteral("90"));
    cells.item(0, TempoMapDrawerView::TempoColumn)->setText(QStringLiteral("60"));
    // A tempo that is no number keeps the cell as it was.
    cells.item(1, TempoMapDrawerView::BeatColumn)->setText(QStringLiteral("soon"));
    EXPECT_EQ(cells.item(1, TempoMapDrawerView::BeatColumn)->text(), QStringLiteral("1"));
    tempo.useTempoMap()->setChecked(true);
    const std::vector<MeasureBeats> measures = PerformanceBuilder::measureBeats(score);
    const TempoFrame frame {measures, 120.0f};
    EXPECT_TRUE(score.tempoMap().isOn());
    EXPECT_FLOAT_EQ(score.tempoMap().getTempoAt(1, 3.0f, true, frame), 60.0f);
    EXPECT_FLOAT_EQ(score.tempoMap().getTempoAt(2, 0.0f, true, frame), 90.0f);
    EXPECT_EQ(tempiAtTheStart(score), std::vector<double> {60.0}) << "the next build starts at the typed tempo";

    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(window->grab().save(QString::fromStdString((folder / "tempo-map-drawer.png").string())));

    // The performance map takes the tempo map's place; closing the tempo map
    // has the durations counted again.
    score.setDurationsNeedUpdating(false);
    performanceItem->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(score.durationsNeedUpdating());
    EXPECT_FALSE(drawers->miniTempoButton()->isChecked());
    EXPECT_TRUE(drawers->miniRepeatButton()->isChecked());
    EXPECT_TRUE(drawers->perfMapDrawer()->isVisible());
    EXPECT_FALSE(drawers->tempoDrawer()->isVisible());

    // Measure 2 twice, then from the first to the last.
    PerformanceMapDrawerView& performance = *drawers->perfMapDrawer();
    QTableWidget& ranges = *performance.perfMapData();
    ranges.item(0, 0)->setText(QStringLiteral("2"));
    ranges.item(0, 1)->setText(QStringLiteral("2"));
    ranges.item(1, 0)->setText(QStringLiteral("2"));
    ranges.item(1, 1)->setText(QStringLiteral("2"));
    ranges.item(2, 0)->setText(QStringLiteral("first"));
    ranges.item(2, 1)->setText(QStringLiteral("last"));
    EXPECT_EQ(ranges.item(2, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(ranges.item(2, 1)->text(), QStringLiteral("last"));
    performance.perfMapUse()->setChecked(true);
    const std::vector<int32_t> order = PerformanceBuilder::performanceOrder(score, 0);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 0);
    EXPECT_EQ(order[3], 1);

    // Its button again closes it.
    drawers->miniRepeatButton()->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(drawers->dock()->isVisible());
    EXPECT_FALSE(drawers->miniRepeatButton()->isChecked());

    // The track drawer from the bottom bar: both its buttons on, and a
    // channel typed into a row is what the next build plays on.
    drawers->miniTrack2Button()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(drawers->trackDrawer()->isVisible());
    EXPECT_TRUE(drawers->miniTrackButton()->isChecked());
    EXPECT_TRUE(drawers->miniTrack2Button()->isChecked());
    EXPECT_FALSE(drawers->miniRepeat2Button()->isChecked());
    drawers->trackDrawer()->midiSetupArray()->item(0, TrackDrawerView::ChannelColumn)->setText(QStringLiteral("7"));
    EXPECT_EQ(score.fields().midiChannels[0], 7);
    EXPECT_TRUE(window->grab().save(QString::fromStdString((folder / "track-drawer-window.png").string())));

    // The network drawer takes its place.
    drawers->miniNetworkButton()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(drawers->networkDrawer()->isVisible());
    EXPECT_FALSE(drawers->trackDrawer()->isVisible());
    EXPECT_FALSE(drawers->miniTrackButton()->isChecked());
    EXPECT_TRUE(drawers->miniNetwork2Button()->isChecked());
    drawers->closeNetworkPanel();
    QApplication::processEvents();
    EXPECT_FALSE(drawers->dock()->isVisible());
    EXPECT_FALSE(drawers->miniNetworkButton()->isChecked());

    // The metronome switch sets the score's flag, which the next build reads.
    EXPECT_FALSE(score.fields().metronomeOn);
    drawers->metronomeOutlet()->trigger();
    EXPECT_TRUE(score.fields().metronomeOn);
    drawers->setMetronome(false);
    EXPECT_FALSE(drawers->metronomeOutlet()->isChecked());
}

// The order an imported file's repeats make stands in the performance map,
// switched on, for the musician to see and change: an edit there is heard.
TEST(PlaybackMapsWindow, AnImportedScoresRepeatsStandInItsPerformanceMap)
{
    MapsProgram program;
    const std::filesystem::path file
        = std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "musicxml-repeats" / "endings.musicxml";
    ScoreWindow* window = program.app.openFile(file);
    ASSERT_NE(window, nullptr);
    ScoreView& score = *window->score();
    program.app.controller().setMainWindowScore(&score);
    window->show();
    QAction* performanceItem = windowMenuItem(*window, QStringLiteral("Performance Map"));
    ASSERT_NE(performanceItem, nullptr);
    performanceItem->trigger();
    QApplication::processEvents();
    PerformanceMapDrawerView& performance = *window->drawers()->perfMapDrawer();
    ASSERT_TRUE(performance.isVisible());
    EXPECT_TRUE(performance.perfMapUse()->isChecked());
    QTableWidget& ranges = *performance.perfMapData();
    // 1 2 3 | 1 2 | 4 5 6 | 5 6 | 5 | 7 8.
    const char* const cells[][2] = {{"1", "3"}, {"1", "2"}, {"4", "6"}, {"5", "6"}, {"5", "5"}, {"7", "last"}, {"0", "0"}};
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(ranges.item(row, 0)->text().toStdString(), cells[row][0]) << "row " << row;
        EXPECT_EQ(ranges.item(row, 1)->text().toStdString(), cells[row][1]) << "row " << row;
    }
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(window->grab().save(QString::fromStdString((folder / "imported-performance-map.png").string())));

    // The second ending played twice instead of once.
    ranges.item(1, 1)->setText(QStringLiteral("1"));
    ranges.item(2, 0)->setText(QStringLiteral("4"));
    ranges.item(2, 1)->setText(QStringLiteral("4"));
    std::vector<int32_t> order = PerformanceBuilder::performanceOrder(score, 0);
    order.resize(6);
    EXPECT_EQ(order, (std::vector<int32_t> {0, 1, 2, 0, 3, 4}));
    // Switched off, the score plays once through.
    performance.perfMapUse()->setChecked(false);
    EXPECT_EQ(PerformanceBuilder::performanceOrder(score, 0).size(), 9u);
}

}  // namespace playback_maps_window_test
}  // namespace
}  // namespace tessarel
