#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class PrintCanvas;

// The picture a file manager shows for a saved score: its first page with the
// stamp of its kind, framed, as the desktop's shared thumbnail cache keeps it
// (a PNG named by the MD5 digest of the file's URI, carrying that URI and the
// file's modification time). The bitmap itself is the platform's; this holds
// the names, places and the drawing.
class FileThumbnail {
public:
    // The cache's "normal" size: the longer side in pixels.
    static constexpr int normalSize = 128;
    // The sizes a thumbnailer may be asked for.
    static constexpr int smallestSize = 8;
    static constexpr int largestSize = 4096;

    // "file://" and the absolute path, every byte but the unreserved ones and
    // '/' percent-encoded (upper-case hexadecimal), as the desktop spells it.
    static std::string fileURI(const std::filesystem::path& file);
    // $XDG_CACHE_HOME/thumbnails/normal, else $HOME/.cache/thumbnails/normal;
    // empty when neither is an absolute path.
    static std::filesystem::path normalFolder();
    static std::filesystem::path normalFolderFrom(const char* cacheHome, const char* home);
    // The cached picture's name for a URI: its digest in hexadecimal, ".png".
    static std::string cacheName(std::string_view uri);
    // The file's modification time in whole seconds since 1970, as text; none
    // for a file that cannot be looked at.
    static std::optional<std::string> modificationTime(const std::filesystem::path& file);
    // The stamp of a file: 2 for an exchange file ("qvp"), 1 for any other.
    static int32_t stampFor(const std::filesystem::path& file);

    // The scale that makes a page's longer side `size` pixels, and the
    // bitmap's size in pixels.
    static double pixelsPerPoint(Size page, int size);
    static Size pixelSize(Size page, int size);

    // Draws the score's first page with the stamp into a canvas that is not a
    // screen, in page points; the stamp is switched off again after. False
    // when the score has no page.
    static bool draw(PrintCanvas& canvas, Canvas& target, int32_t stamp);

    // The platform's bitmap: a page of `page` points drawn at a scale by
    // `draw`, written as a PNG file carrying the text entries; false with the
    // reason.
    using Texts = std::vector<std::pair<std::string, std::string>>;
    using BitmapWriter = std::function<bool(Size page, double pixelsPerPoint,
        const std::function<bool(Canvas&)>& draw, const Texts& texts, const std::filesystem::path& file,
        std::string* error)>;
    // The thumbnail of the saved file `source` (whose score the canvas draws),
    // `size` pixels on its longer side, into `out`.
    static bool write(PrintCanvas& canvas, const std::filesystem::path& source, int size,
        const std::filesystem::path& out, const BitmapWriter& writer, std::string* error);
    // The same at the normal size into the desktop's cache, under the name
    // its URI gives; the cache's folders are made private to the user.
    static bool writeToCache(PrintCanvas& canvas, const std::filesystem::path& source, const BitmapWriter& writer,
        std::string* error, std::filesystem::path* written = nullptr);
};

}  // namespace tessarel
