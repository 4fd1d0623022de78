// score-open FILE: opens a score file or exchange file as the editor does (read,
// decoded, relinked) and prints its pages, voices and voice objects, or the error
// the editor would show. The benchmarks time it as a first open in a fresh process.

#include "document/files/ScoreFile.h"
#include "document/ScoreView.h"
#include "model/measures/Measure.h"
#include "platform/LargePageHeap.h"

#include <cstddef>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    // As the editor's own start does, before the heap grows.
    tessarel::LargePageHeap::prepare();
    if (argc != 2) {
        std::cerr << "usage: score-open FILE\n";
        return 2;
    }
    std::string error;
    const auto score = tessarel::ScoreFile::open(argv[1], &error);
    if (!score) {
        std::cerr << "score-open: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::size_t objects = 0;
    for (const auto& voice : score->voices())
        for (const auto& measure : voice)
            objects += measure->noteList().size();
    std::cout << score->pageList().size() << " pages, " << score->voices().size() << " voices, " << objects
              << " voice objects\n";
    return 0;
}
