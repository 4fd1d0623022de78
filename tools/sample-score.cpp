// sample-score OUT.qv|OUT.qvp: writes the sample score (a page for each family
// of score objects) as a score file, or as an exchange file for ".qvp".

#include "document/SampleScore.h"
#include "document/files/ScoreFile.h"
#include "document/ScoreView.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: sample-score OUT.qv|OUT.qvp\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    if (out.extension() != ".qv" && out.extension() != ".qvp") {
        std::cerr << "sample-score: " << out.string() << ": the name must end in .qv or .qvp\n";
        return 2;
    }
    auto score = tessarel::SampleScore::build();
    std::string error;
    if (!tessarel::ScoreFile::save(*score, out, &error)) {
        std::cerr << "sample-score: " << error << "\n";
        return 1;
    }
    return 0;
}
