// Writes the seed corpus of the score-file fuzz targets, a folder for each:
// whole scores in each form (the sample score, a new score of the default
// set-up, a one-staff score of one system and one of many pages), and for the
// score file, cuts of the sample spread over the whole file. The exchange file
// gets whole files only: a keyed archive's table of objects sits in its trailer,
// at the end, so every cut of one is refused at its first bytes and leads
// nowhere. The clipboard target gets the whole sample score copied to the
// pasteboard, and cuts of that. The settings files' target gets the score
// templates of the set-ups above and the sample's score-data file, and cuts of
// each.
// Usage: fuzz_write_score_seeds FOLDER

#include "app/Controller.h"
#include "document/samples/SampleScore.h"
#include "document/files/ScoreDataFile.h"
#include "document/files/ScoreFile.h"
#include "editing/commands/Editor.h"
#include "editing/clipboard/EditorClipboard.h"
#include "tests/support/MemoryPasteboard.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/clipboard/EditorClipboard.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "settings/SetupController.h"
#include "settings/SetupTemplate.h"
#include "tests/support/MemoryPasteboard.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace tessarel;
using Bytes = std::vector<std::uint8_t>;

// A new score as the program makes one from the set-up dialog's choices.
std::unique_ptr<ScoreView> newScore(Controller& controller, const SetupController& setup)
{
    auto score = ScoreView::initWithFrame({0.0, 0.0, setup.pageWidth(), setup.pageHeight()}, &controller);
    score->createAllPages(setup);
    controller.formatter().formatAllPages(LayoutContext::of(*score));
    score->calcScoreDurations();
    return score;
}

struct Seed {
    std::string name;
    Bytes bytes;
};

// The folder holds these seeds only, none left from an earlier run.
bool write(const std::filesystem::path& folder, const std::vector<Seed>& seeds)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const Seed& seed : seeds) {
        std::ofstream out(folder / seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::cerr << "fuzz_write_score_seeds: cannot write into " << folder.string() << "\n";
            return false;
        }
    }
    return true;
}

// Cuts of a whole file at twelfths of its length, the empty and the whole one included.
std::vector<Seed> cutsOf(const std::string& name, const Bytes& whole)
{
    constexpr std::size_t cuts = 12;
    std::vector<Seed> seeds;
    for (std::size_t k = 0; k <= cuts; ++k) {
        const std::size_t length = whole.size() * k / cuts;
        seeds.push_back({name + "-" + std::to_string(length),
            Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))});
    }
    return seeds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_write_score_seeds FOLDER\n";
        return 1;
    }
    const std::filesystem::path folder = argv[1];

    Controller controller;
    std::vector<std::pair<std::string, std::unique_ptr<ScoreView>>> scores;
    scores.emplace_back("sample", SampleScore::build(&controller));
    scores.emplace_back("new", newScore(controller, SetupController()));
    SetupController oneStaff;
    oneStaff.setPages(1);
    oneStaff.setSystemsPerPage(1);
    oneStaff.setStavesPerSystem(1);
    oneStaff.setMeasuresPerSystem(2);
    scores.emplace_back("one-staff", newScore(controller, oneStaff));
    SetupController manyPages;
    manyPages.setPages(6);
    manyPages.setSystemsPerPage(2);
    manyPages.setStavesPerSystem(2);
    manyPages.setMeasuresPerSystem(3);
    scores.emplace_back("six-pages", newScore(controller, manyPages));

    std::vector<Seed> typed;
    std::vector<Seed> keyed;
    for (const auto& [name, score] : scores) {
        typed.push_back({name + ".qv", ScoreFile::encode(*score, ScoreFile::Kind::Typed)});
        keyed.push_back({name + ".qvp", ScoreFile::encode(*score, ScoreFile::Kind::Keyed)});
    }

    std::vector<Seed> scoreFile = typed;
    for (Seed& cut : cutsOf("sample.qv", typed.front().bytes))
        scoreFile.push_back(std::move(cut));
    std::vector<Seed> openPath = typed;
    openPath.insert(openPath.end(), keyed.begin(), keyed.end());

    Editor editor;
    test::MemoryPasteboard board;
    EditorClipboard clipboard(editor, board);
    ScoreView& sample = *scores.front().second;
    sample.selectEntireDocument();
    const std::vector<Seed> pasteboard = cutsOf("sample", clipboard.archiveList(sample.editList(), sample));

    std::vector<Seed> settings;
    SetupController builtIn;
    builtIn.revert(0);
    const std::pair<const char*, const SetupController*> setups[] = {
        {"built-in.qt", &builtIn}, {"one-staff.qt", &oneStaff}, {"six-pages.qt", &manyPages}};
    for (const auto& [name, setup] : setups)
        settings.push_back({name, SetupTemplate::write(*setup)});
    for (Seed& cut : cutsOf("built-in.qt", settings.front().bytes))
        settings.push_back(std::move(cut));
    for (Seed& cut : cutsOf("sample.scd", ScoreDataFile::encode(sample.fields(), sample.tempoMap())))
        settings.push_back(std::move(cut));

    const bool written = write(folder / "ScoreFileFuzzer", scoreFile) && write(folder / "ExchangeFileFuzzer", keyed) &&
                         write(folder / "OpenPathFuzzer", openPath) &&
                         write(folder / "ClipboardPayloadFuzzer", pasteboard) &&
                         write(folder / "ScoreSettingsFilesFuzzer", settings);
    return written ? 0 : 1;
}
