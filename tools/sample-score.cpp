// sample-score [--large STAVES MEASURES | --special] OUT.qv|OUT.qvp: writes the
// sample score (a page for each family of score objects), the large sample of
// that many staves and measures, or the page of numbered, early and tablature
// notation, as a score file, or as an exchange file for ".qvp".

#include "document/samples/SampleScore.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

bool sampleScoreNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv)
{
    long staves = 0;
    long measures = 0;
    const bool large = argc == 5 && std::string(argv[1]) == "--large";
    const bool special = argc == 3 && std::string(argv[1]) == "--special";
    if (argc != 2 && !large && !special) {
        std::cerr << "usage: sample-score [--large STAVES MEASURES | --special] OUT.qv|OUT.qvp\n";
        return 2;
    }
    if (large && (!sampleScoreNumber(argv[2], 1, 80, staves) || !sampleScoreNumber(argv[3], 1, 10000, measures))) {
        std::cerr << "sample-score: --large takes 1 to 80 staves and 1 to 10000 measures\n";
        return 2;
    }
    const std::filesystem::path out = argv[argc - 1];
    if (out.extension() != ".qv" && out.extension() != ".qvp") {
        std::cerr << "sample-score: " << out.string() << ": the name must end in .qv or .qvp\n";
        return 2;
    }
    auto score = large ? tessarel::SampleScore::buildLarge(static_cast<int32_t>(staves), static_cast<int32_t>(measures))
        : special      ? tessarel::SampleScore::buildSpecial()
                       : tessarel::SampleScore::build();
    std::string error;
    if (!tessarel::ScoreFile::save(*score, out, &error)) {
        std::cerr << "sample-score: " << error << "\n";
        return 1;
    }
    return 0;
}
