// The score window's side drawers and the tempo-map drawer's table, whose
// edits the next performance plays.
#include "interaction/panels/ScoreDrawers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/score/ScoreView.h"
#include "document/playback/ScoreMidiFile.h"
#include "interchange/gmn/GuidoConverter.h"
#include "playback/RBPart.h"
#include "playback/RBScore.h"
#include "playback/TempoMap.h"

namespace tessarel {
namespace {

struct DrawerLog {
    std::vector<std::string> lines;
    ScoreDrawers::Hooks hooks()
    {
        return {[this](bool collapse) { lines.push_back(collapse ? "collapse" : "expand"); },
            [this] { lines.push_back("durations"); }, [this] { lines.push_back("redisplay"); }};
    }
};

TEST(ScoreDrawers, OneDrawerOpensAtATimeWithItsButtons)
{
    using D = ScoreDrawers;
    const struct {
        std::vector<std::pair<bool, D::Drawer>> actions;  // true: show, false: close
        D::Drawer open;
        bool anyOpen;
        std::vector<std::string> log;
    } cases[] = {
        {{{true, D::TempoMapDrawer}}, D::TempoMapDrawer, true, {"collapse"}},
        // The tempo map giving way has its edits counted in the durations.
        {{{true, D::TempoMapDrawer}, {true, D::TrackDrawer}}, D::TrackDrawer, true, {"collapse", "durations", "redisplay"}},
        {{{true, D::TrackDrawer}, {true, D::PerformanceMapDrawer}}, D::PerformanceMapDrawer, true, {"collapse"}},
        {{{true, D::TempoMapDrawer}, {true, D::TempoMapDrawer}}, D::TempoMapDrawer, false,
            {"collapse", "expand", "durations", "redisplay"}},
        {{{true, D::PerformanceMapDrawer}, {false, D::PerformanceMapDrawer}}, D::PerformanceMapDrawer, false,
            {"collapse", "expand"}},
        {{{true, D::NetworkDrawer}, {false, D::TempoMapDrawer}}, D::NetworkDrawer, true,
            {"collapse", "expand", "durations", "redisplay"}},
    };
    for (const auto& c : cases) {
        DrawerLog log;
        ScoreDrawers drawers(log.hooks());
        for (const auto& [show, drawer] : c.actions)
            show ? drawers.show(drawer) : drawers.close(drawer);
        for (int32_t drawer = 0; drawer < 4; ++drawer) {
            const bool open = c.anyOpen && drawer == c.open;
            EXPECT_EQ(drawers.isOpen(static_cast<D::Drawer>(drawer)), open) << drawer;
            EXPECT_EQ(drawers.buttonsOn(static_cast<D::Drawer>(drawer)), open) << drawer;
        }
        EXPECT_EQ(log.lines, c.log);
    }
    EXPECT_EQ(D::contentSize(D::TempoMapDrawer), (D::Size {266.0f, 560.0f}));
    EXPECT_EQ(D::contentSize(D::TrackDrawer), (D::Size {345.0f, 860.0f}));
    EXPECT_EQ(D::contentSize(D::PerformanceMapDrawer), (D::Size {135.0f, 325.0f}));
}

std::vector<std::pair<double, double>> scoreDrawersTempi(ScoreView& score)
{
    std::vector<std::pair<double, double>> tempi;
    const auto performance = ScoreMidiFile::perform(score);
    for (const auto& note : performance->parts().front()->notes())
        if (note->noteType() == RBNote::tempoChangeType)
            tempi.emplace_back(note->timeTag(), note->tempo());
    return tempi;
}

TEST(TempoMapTable, ATempoTypedInTheDrawerChangesTheNextBuild)
{
    GuidoConverter converter;
    GmnImportError error;
    auto score = converter.importScore("[ c d e f | g a b c | c d e f | g a b c ]", &error);
    ASSERT_NE(score, nullptr) << error.message;
    TempoMapTable table(score->tempoMap());
    table.setUseTempoMap(true);
    table.typeIntoCell(0, 0, 3, "80");
    EXPECT_EQ(scoreDrawersTempi(*score), (std::vector<std::pair<double, double>> {{0.0, 80.0}}));

    // A second entry at measure 3, beat 3, in eighths: 100 eighths are 50 quarters.
    table.typeIntoCell(0, 1, 0, "3");
    table.typeIntoCell(0, 1, 1, "3");
    table.typeIntoCell(0, 1, 3, "100");
    table.chooseNoteValue(0, 1, 5);
    EXPECT_EQ(table.cellText(0, 1, 0), "3");
    EXPECT_EQ(table.cellText(0, 1, 3), "100");
    EXPECT_EQ(scoreDrawersTempi(*score), (std::vector<std::pair<double, double>> {{0.0, 80.0}, {10.0, 50.0}}));

    // A linear path into it: a staircase from the start.
    table.setTempoMapPath(0, 0 * 5 + 1);
    EXPECT_EQ(score->tempoMap().getMapType(0), 1);
    EXPECT_GT(scoreDrawersTempi(*score).size(), 10u);

    // Text that is no number leaves the cell; the switch off plays the score's tempo.
    table.typeIntoCell(0, 1, 3, "fast");
    EXPECT_EQ(table.cellText(0, 1, 3), "100");
    table.setUseTempoMap(false);
    score->setScoreTempo(66.0f);
    EXPECT_EQ(scoreDrawersTempi(*score), (std::vector<std::pair<double, double>> {{0.0, 66.0}}));
}

TEST(TempoMapTable, PathTablesCountOnFromTheirSection)
{
    TempoMap map;
    TempoMapTable table(map);
    const struct {
        int32_t table;
        int32_t tag;
        int32_t path;
        int32_t kind;
    } cases[] = {{0, 0 * 5 + 2, 0, 2}, {0, 38 * 5 + 4, 38, 4}, {1, 0 * 5 + 3, 39, 3}, {2, 39 * 5 + 1, 118, 1}};
    for (const auto& c : cases) {
        table.setTempoMapPath(c.table, c.tag);
        EXPECT_EQ(map.getMapType(c.path), c.kind) << c.table << " " << c.tag;
    }
}

}  // namespace
}  // namespace tessarel
