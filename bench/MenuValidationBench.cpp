// Menu validation as a menu opens: every item of the main menu (each tag of
// the dispatch table, Undo and Redo, the retitled items and the file, edit,
// display and cautionary items) validated against an 80-staff score of 200
// measures with a note on every beat of its first staff and one undo record.
// Goal: under 1 ms for the whole menu, so menus open without delay.

#include <benchmark/benchmark.h>

#include <vector>

#include "StaffGridScore.h"
#include "app/Controller.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "interaction/menus/MenuCommandTable.h"
#include "model/notes/LMNote.h"

namespace tessarel {
namespace {

constexpr int32_t menuBenchStaves = 80;
constexpr int32_t menuBenchMeasures = 200;

std::vector<int32_t> mainMenuTags()
{
    std::vector<int32_t> tags;
    for (const MenuCommandTable::Row& row : MenuCommandTable::rows())
        tags.push_back(row.tag);
    const auto addRange = [&tags](int32_t first, int32_t last) {
        for (int32_t tag = first; tag <= last; ++tag)
            tags.push_back(tag);
    };
    addRange(1004, 1027);
    addRange(2000, 2024);
    addRange(3001, 3022);
    addRange(4000, 4008);
    addRange(10105, 10108);
    addRange(11007, 11028);
    addRange(21000, 21003);
    addRange(22000, 22003);
    tags.push_back(-100);
    tags.push_back(100);
    tags.push_back(100000);
    return tags;
}

void BM_ValidateEveryMainMenuItem(benchmark::State& state)
{
    bench::StaffGridScore grid(menuBenchStaves, menuBenchMeasures);
    for (int32_t measure = 0; measure < menuBenchMeasures; ++measure)
        for (int32_t beat = 0; beat < 4; ++beat)
            grid.addNote(LMNote::quarterCode, 0, measure, static_cast<float>(beat), beat);
    Undoer& undoer = grid.score.undoer();
    undoer.setUndoType(UndoKind::stemFlipped);
    grid.controller.setMainWindowScore(&grid.score);
    grid.controller.setDisplayStatesReader([](const ScoreView&) { return Controller::DisplayStates {true, false}; });
    const std::vector<int32_t> tags = mainMenuTags();
    for (auto _ : state) {
        MenuCommandTable::Titles titles;
        int enabled = 0;
        for (int32_t tag : tags)
            enabled += grid.controller.validateMenuItem(tag, &titles) ? 1 : 0;
        benchmark::DoNotOptimize(enabled);
        benchmark::DoNotOptimize(titles);
    }
    state.counters["items"] = static_cast<double>(tags.size());
}
BENCHMARK(BM_ValidateEveryMainMenuItem)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessarel
