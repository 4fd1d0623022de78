// score-export [--gmn-level N] [--graphics] IN OUT: reads a score file, an
// exchange file or an imported text (GMN) and writes the score to OUT by OUT's
// extension: a score file ("qv"), an exchange file ("qvp"), GMN text ("gmn",
// at level N, 1 unless given, with the graphic sequences when asked) or
// MusicXML ("musicxml" or "xml"). On failure it prints the reason (for a
// text, "line L, column C: message") and exits non-zero.

#include "document/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "interchange/ScoreExport.h"
#include "interchange/ScoreImport.h"
#include "settings/GmnOptions.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace tessarel;
    GmnOptions options;
    options.setGuidoLevel(1);
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--gmn-level" && i + 1 < argc) {
            const std::string level = argv[++i];
            if (level != "0" && level != "1" && level != "2") {
                std::cerr << "score-export: --gmn-level takes 0, 1 or 2\n";
                return 2;
            }
            options.setGuidoLevel(level[0] - '0');
        } else if (argument == "--graphics") {
            options.setIncludeGraphicsBox(true);
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.size() != 2) {
        std::cerr << "usage: score-export [--gmn-level N] [--graphics] IN OUT\n";
        return 2;
    }
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(paths[0], &error);
    if (!score) {
        std::cerr << error << "\n";
        return 1;
    }
    const bool written = ScoreExport::formatOf(paths[1]) != ScoreExport::Format::None
        ? ScoreExport::write(*score, options, paths[1], &error)
        : ScoreFile::save(*score, paths[1], &error);
    if (!written) {
        std::cerr << paths[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
