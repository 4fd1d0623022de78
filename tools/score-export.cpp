// score-export IN OUT: reads a score file, an exchange file or an imported text
// (GMN) and writes the score to OUT, a score file ("qv") or exchange file
// ("qvp") by OUT's extension. On failure it prints the reason (for a text,
// "line L, column C: message") and exits non-zero.

#include "document/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "interchange/ScoreImport.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace tessarel;
    if (argc != 3) {
        std::cerr << "usage: score-export IN OUT\n";
        return 2;
    }
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(argv[1], &error);
    if (!score) {
        std::cerr << error << "\n";
        return 1;
    }
    if (!ScoreFile::save(*score, argv[2], &error)) {
        std::cerr << argv[2] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
