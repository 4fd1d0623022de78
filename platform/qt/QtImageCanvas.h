#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPainter>

#include "platform/graphics/Geometry.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

namespace detail {
// Made before the canvas base so that the painter exists when the canvas takes it.
struct QtImageTarget {
    QtImageTarget(Size pageSize, double pixelsPerPoint, const Color& background);
    QImage m_image;
    QPainter m_targetPainter;
    double m_pixelsPerPoint;
};
} // namespace detail

// A page drawn into a bitmap for picture export: PNG or TIFF files. The page of
// `pageSize` points becomes an image of pageSize × pixelsPerPoint pixels (1 is 72 dpi),
// filled with the background first. Not a screen. A page that would need an absurd
// bitmap (over 32767 pixels a side or 128 million pixels) gives an invalid canvas, which
// draws nothing and saves nothing.
class QtImageCanvas : private detail::QtImageTarget, public QtPainterCanvas {
public:
    QtImageCanvas(Size pageSize, double pixelsPerPoint = 1.0, const Color& background = Color::white());
    ~QtImageCanvas() override;

    bool isValid() const { return !m_image.isNull(); }
    // Ends drawing (later calls draw nothing) and gives the finished image.
    const QImage& image();
    // Writes the image in the format the extension names (.png, .tif, .tiff)
    // through QtFileOutput: a failed write leaves the old file as it was. False
    // with a message naming the system's reason on failure.
    bool save(const std::filesystem::path& file, std::string* errorMessage = nullptr);
    // The same as an LZW-compressed TIFF, whatever the name ends in.
    bool saveTiff(const std::filesystem::path& file, std::string* errorMessage = nullptr);
    // A text entry the written file carries (a PNG keeps it as a text chunk).
    void setText(const std::string& key, const std::string& value);
    // A page drawn by `draw` at the scale on white, written with the text
    // entries in the format the file's extension names; false with the reason
    // when the bitmap cannot be made, the drawing fails or the write does.
    static bool writePicture(Size pageSize, double pixelsPerPoint, const std::function<bool(Canvas&)>& draw,
        const std::vector<std::pair<std::string, std::string>>& texts, const std::filesystem::path& file,
        std::string* errorMessage);

private:
    std::vector<std::pair<QString, QString>> m_texts;
    bool write(const std::filesystem::path& file, const QByteArray& format, std::string* errorMessage);
};

} // namespace tessarel
