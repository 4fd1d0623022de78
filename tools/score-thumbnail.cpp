// score-thumbnail [-s SIZE] IN [OUT.png]: the picture a file manager shows for
// a score file or exchange file: its first page with the stamp of its kind,
// SIZE pixels (128 unless given) on its longer side, carrying the file's URI
// and modification time. Without OUT it goes into the desktop's thumbnail
// cache under the name the file's URI gives, as the editor does after a save.
// The desktop's thumbnailer entry runs it for files it finds elsewhere. On
// failure it prints the reason on one line and exits non-zero.

#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "interaction/print/FileThumbnail.h"
#include "interaction/print/PrintCanvas.h"
#include "interaction/print/PrintHost.h"
#include "interchange/ScoreImport.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "platform/qt/QtPictureReader.h"

#include <QGuiApplication>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* scoreThumbnailUsage = "usage: score-thumbnail [-s SIZE] IN [OUT.png]\n";

int scoreThumbnailFail(const std::string& message)
{
    std::cerr << "score-thumbnail: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace tessarel;
    PictureReader::install(&QtPictureReader::shared());
    int size = FileThumbnail::normalSize;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-s" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || value < FileThumbnail::smallestSize
                || value > FileThumbnail::largestSize) {
                std::cerr << "score-thumbnail: -s takes a size from " << FileThumbnail::smallestSize << " to "
                          << FileThumbnail::largestSize << " pixels\n";
                return 2;
            }
            size = static_cast<int>(value);
        } else if (!argument.empty() && argument[0] == '-' && argument != "-") {
            std::cerr << scoreThumbnailUsage;
            return 2;
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.empty() || paths.size() > 2) {
        std::cerr << scoreThumbnailUsage;
        return 2;
    }
    const std::filesystem::path in = paths[0];
    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(in, &error);
    if (!score)
        return scoreThumbnailFail(in.string() + ": " + error);

    static int qtArgc = 1;
    static char qtName[] = "score-thumbnail";
    static char* qtArgv[] = {qtName, nullptr};
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(qtArgc, qtArgv);

    FontFinder fonts {FontManager::shared()};
    // Drawn as the program's window draws it, in the score's preferences.
    const DrawingPreferences preferences = DrawingPreferences::from(score->preferences());
    Drawer drawer {fonts, preferences};
    drawer.newLoadFontGlyphs(preferences.defaultFont);
    FixedPrintHost host;
    PrintCanvas canvas(*score, nullptr, drawer, host);
    const FileThumbnail::BitmapWriter writer = &QtImageCanvas::writePicture;
    const bool written = paths.size() == 2 ? FileThumbnail::write(canvas, in, size, paths[1], writer, &error)
                                           : FileThumbnail::writeToCache(canvas, in, writer, &error);
    if (!written)
        return scoreThumbnailFail(error);
    return 0;
}
