#include "platform/qt/QtImageCanvas.h"

#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/qt/QtFileOutput.h"

namespace tessarel {

namespace {

// Bounds the bitmap so a wrong page size or resolution cannot ask for gigabytes.
constexpr double maximumPixelsPerSide = 30000;

QSize pixelSizeFor(Size pageSize, double pixelsPerPoint)
{
    auto pixels = [&](double points) {
        const double value = std::ceil(points * pixelsPerPoint);
        return std::isfinite(value) ? static_cast<int>(std::clamp(value, 1.0, maximumPixelsPerSide)) : 1;
    };
    return { pixels(pageSize.width), pixels(pageSize.height) };
}

QImage makeImage(Size pageSize, double pixelsPerPoint, const Color& background)
{
    QImage image(pixelSizeFor(pageSize, pixelsPerPoint), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgbF(background.red, background.green, background.blue, background.alpha));
    return image;
}

double validScale(double pixelsPerPoint)
{
    return std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1.0;
}

QByteArray formatFor(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    if (extension == ".png")
        return "png";
    if (extension == ".tif" || extension == ".tiff")
        return "tiff";
    return {};
}

} // namespace

detail::QtImageTarget::QtImageTarget(Size pageSize, double pixelsPerPoint, const Color& background)
    : m_image(makeImage(pageSize, validScale(pixelsPerPoint), background))
    , m_pixelsPerPoint(validScale(pixelsPerPoint))
{
    m_targetPainter.begin(&m_image);
    m_targetPainter.scale(m_pixelsPerPoint, m_pixelsPerPoint);
}

QtImageCanvas::QtImageCanvas(Size pageSize, double pixelsPerPoint, const Color& background)
    : detail::QtImageTarget(pageSize, pixelsPerPoint, background)
    , QtPainterCanvas(m_targetPainter, m_image.height() / m_pixelsPerPoint, false)
{
}

QtImageCanvas::~QtImageCanvas()
{
    endPainting();
}

const QImage& QtImageCanvas::image()
{
    if (m_targetPainter.isActive()) {
        endPainting();
        m_targetPainter.end();
    }
    return m_image;
}

bool QtImageCanvas::save(const std::filesystem::path& file, std::string* errorMessage)
{
    const QByteArray format = formatFor(file);
    if (format.isEmpty()) {
        if (errorMessage)
            *errorMessage = "unknown image format for " + file.string() + " (use .png or .tiff)";
        return false;
    }
    QtFileOutput output(file);
    QImageWriter writer(QString::fromStdString(output.temporaryFile().string()), format);
    if (!writer.write(image())) {
        if (errorMessage)
            *errorMessage = "could not write " + file.string() + ": " + writer.errorString().toStdString();
        return false;
    }
    return output.commit(errorMessage);
}

} // namespace tessarel
