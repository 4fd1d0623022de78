// Writes the seed corpus of the score-file fuzz targets: the sample score in
// each form and cuts of it spread over the whole file.
// Usage: fuzz_write_score_seeds FOLDER

#include "document/SampleScore.h"
#include "document/ScoreFile.h"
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
    for (const auto& [target, kind] : targets) {
        const std::vector<std::uint8_t> whole = tessarel::ScoreFile::encode(*score, kind);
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
