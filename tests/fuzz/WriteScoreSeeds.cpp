// Writes the seed corpus of the score-file fuzz targets: the sample score in
// each form and cuts of it spread over the whole file; and for the clipboard
// target, the whole sample score copied to the pasteboard, and cuts of that.
// Usage: fuzz_write_score_seeds FOLDER

#include "document/SampleScore.h"
#include "editing/commands/Editor.h"
#include "editing/clipboard/EditorClipboard.h"
#include "tests/support/MemoryPasteboard.h"
#include "document/files/ScoreFile.h"
#include "document/ScoreView.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_write_score_seeds FOLDER\n";
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    auto score = tessarel::SampleScore::build();
    const std::pair<const char*, tessarel::ScoreFile::Kind> targets[] {
        {"ScoreFileFuzzer", tessarel::ScoreFile::Kind::Typed},
        {"ExchangeFileFuzzer", tessarel::ScoreFile::Kind::Keyed},
    };
    constexpr std::size_t cuts = 12;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> wholes;
    for (const auto& [target, kind] : targets)
        wholes.emplace_back(target, tessarel::ScoreFile::encode(*score, kind));
    tessarel::Editor editor;
    tessarel::test::MemoryPasteboard board;
    tessarel::EditorClipboard clipboard(editor, board);
    score->selectEntireDocument();
    wholes.emplace_back("ClipboardPayloadFuzzer", clipboard.archiveList(score->editList(), *score));
    for (const auto& [target, whole] : wholes) {
        std::filesystem::create_directories(folder / target);
        for (std::size_t k = 0; k <= cuts; ++k) {
            const std::size_t length = whole.size() * k / cuts;
            std::ofstream out(folder / target / ("sample-" + std::to_string(length)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(length));
            if (!out) {
                std::cerr << "fuzz_write_score_seeds: cannot write into " << (folder / target).string() << "\n";
                return 1;
            }
        }
    }
    return 0;
}
