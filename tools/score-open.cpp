// score-open FILE [--save-as OUT]: opens a score file or exchange file as the
// editor does (read, decoded, relinked) and prints its pages, voices and voice
// objects, or the error the editor would show. With --save-as it then saves the
// score as the editor's Save does (OUT's extension choosing the kind) and prints
// how long the save took, with the processor time it used. The benchmarks time
// it as a first open, and as the first save after an open, in a fresh process.

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"

#include <chrono>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const bool saving = argc == 4 && std::strcmp(argv[2], "--save-as") == 0;
    if (argc != 2 && !saving) {
        std::cerr << "usage: score-open FILE [--save-as OUT]\n";
        return 2;
    }
    std::string error;
    auto score = tessarel::ScoreFile::open(argv[1], &error);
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
    // The score is kept to the end of the process, which hands its memory back
    // at once: freeing a large score's objects one by one first (some 40 ms) only
    // delays the exit, which the editor's open this tool stands for never waits for.
    static tessarel::ScoreView* const kept = score.release();
    if (!saving)
        return 0;
    // The processor time beside it (every thread of the process), which a busy
    // machine stretches less than the time the user waits.
    const auto processorMs = [] {
        timespec now {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return 1e3 * static_cast<double>(now.tv_sec) + 1e-6 * static_cast<double>(now.tv_nsec);
    };
    const double startProcessor = processorMs();
    const auto start = std::chrono::steady_clock::now();
    if (!tessarel::ScoreFile::save(*kept, argv[3], &error)) {
        std::cerr << "score-open: " << argv[3] << ": " << error << "\n";
        return 1;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::cout << "saved in " << took.count() << " ms (" << processorMs() - startProcessor
              << " ms of processor time)\n";
    return 0;
}
