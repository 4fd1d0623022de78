#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/PictureImage.h"

namespace tessarel {
class Canvas;
}

namespace tessarel::tools {

// The tools' Qt half: Qt's picture readers and the bitmap a page is drawn into
// for a PNG file, with Qt's application object they need. Qt Gui and the thirty
// libraries it brings (ICU, GLib, EGL, GLX, X11, D-Bus...) are most of what a
// tool's start would load, and a PDF of a score without pictures needs none of
// them; so they live in a module of their own (libtessarel_tool_qt.so, beside
// poppler's), opened by the first picture or bitmap page. Only this table of
// calls crosses between the tool and the module; the module uses the tool's own
// canvases, fonts and picture classes (the tool exports what it uses).
struct ToolQtCalls {
    // Qt's picture reader; the first call makes Qt's application object
    // (offscreen unless QT_QPA_PLATFORM names a platform).
    const PictureReader& (*pictureReader)();
    // A page of `size` points drawn by `draw` into a bitmap of `pixelsPerPoint`
    // and written as the file's extension says. Invalid when the bitmap cannot
    // be made at that resolution; Failed with the reason when the write fails.
    enum class PageResult { Written, Invalid, Failed };
    PageResult (*writePage)(Size size, double pixelsPerPoint, const std::function<void(Canvas&)>& draw,
        const std::filesystem::path& file, std::string* error);
    // Ends Qt's application object, once no picture of Qt's is left.
    void (*finish)();
};

// The module's one function, named toolQtCallsName.
using ToolQtCallsOf = const ToolQtCalls* (*)();
inline constexpr const char* toolQtCallsName = "tessarel_tool_qt_calls";

// The module's calls, loaded at the first ask and kept for the process; null,
// with the reason in *error, when the module or Qt cannot be loaded.
const ToolQtCalls* toolQt(std::string* error = nullptr);
// Whether the module was loaded (and with it, Qt's application object may have been made).
bool toolQtLoaded();

// Qt's picture reader, loading the module at its first use; without the
// module no bitmap is read and the reason is given as the reader's error.
class ToolQtPictureReader : public PictureReader {
public:
    std::optional<Size> bitmapSize(std::span<const std::uint8_t> bytes) const override;
    std::optional<RasterImage> readBitmap(std::span<const std::uint8_t> bytes, std::string* error) const override;
    std::vector<std::uint8_t> pngOf(const RasterImage& image, int width, int height) const override;
    std::shared_ptr<const VectorPicture> readVectorPicture(std::span<const std::uint8_t> pdf,
        std::string* error) const override;
    std::vector<std::string> bitmapExtensions() const override;
};

// Made before anything holds a picture of Qt's and gone after it: ends Qt's
// application object if the module was loaded.
class ToolQtSession {
public:
    ToolQtSession() = default;
    ~ToolQtSession();
    ToolQtSession(const ToolQtSession&) = delete;
    ToolQtSession& operator=(const ToolQtSession&) = delete;
};

}  // namespace tessarel::tools
