/*
 * Draws a page into a bitmap in memory and writes it as PNG or TIFF. The target base makes the
 * image and a painter scaled to points, and the canvas base draws through that painter. Writing
 * goes through image(), which ends the drawing first, so everything must be drawn before the first
 * save. A page that gets no bitmap leaves a null image, which write() turns into an error message.
 */
#include "platform/qt/QtImageCanvas.h"

#include <QImageWriter>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/qt/QtFileOutput.h"

namespace tessarel {

namespace {

// Bounds the bitmap so a wrong page size or resolution cannot ask for gigabytes: a
// large page at 600 dpi needs about 70 million pixels; Qt paints at most 32767 a side.
constexpr double maximumPixelsPerSide = 32767;
// This is 134,217,728 pixels, or 512 MiB at four bytes each. It refuses 30000 by 5000, though both
// sides are within their own limit.
constexpr double maximumPixels = 128.0 * 1024 * 1024;

// An empty size when the page cannot be made into a reasonable bitmap.
QSize pixelSizeFor(Size pageSize, double pixelsPerPoint)
{
    // Rounding up keeps a partly covered last row or column: 595.3 points at 2 pixels a point make
    // 1191 pixels, not 1190.
    const double width = std::ceil(pageSize.width * pixelsPerPoint);
    const double height = std::ceil(pageSize.height * pixelsPerPoint);
    // The condition is written as a negated whole so that NaN, which fails every comparison, is
    // refused too. The casts to int below are reached only with values in range.
    if (!(width >= 1 && height >= 1 && width <= maximumPixelsPerSide && height <= maximumPixelsPerSide
            && width * height <= maximumPixels))
        return {};
    return { static_cast<int>(width), static_cast<int>(height) };
}

QImage makeImage(Size pageSize, double pixelsPerPoint, const Color& background)
{
    const QSize size = pixelSizeFor(pageSize, pixelsPerPoint);
    if (size.isEmpty())
        return {};
    // A null image when memory runs out.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(QColor::fromRgbF(background.red, background.green, background.blue, background.alpha));
    return image;
}

// Zero, negative, infinite and NaN scales become 1, which also makes the result fit to divide by.
double validScale(double pixelsPerPoint)
{
    return std::isfinite(pixelsPerPoint) && pixelsPerPoint > 0 ? pixelsPerPoint : 1.0;
}

QByteArray formatFor(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    // Lower case makes ".TIF" match as well. The unsigned char matters because std::tolower is
    // undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    if (extension == ".png")
        return "png";
    if (extension == ".tif" || extension == ".tiff")
        return "tiff";
    return {};
}

} // namespace

// The scale is checked twice because m_image is declared, and so initialised, before
// m_pixelsPerPoint. With a null image the painter is never begun.
detail::QtImageTarget::QtImageTarget(Size pageSize, double pixelsPerPoint, const Color& background)
    : m_image(makeImage(pageSize, validScale(pixelsPerPoint), background))
    , m_pixelsPerPoint(validScale(pixelsPerPoint))
{
    if (!m_image.isNull() && m_targetPainter.begin(&m_image))
        m_targetPainter.scale(m_pixelsPerPoint, m_pixelsPerPoint);
}

// The height comes from the rounded bitmap, not from pageSize: 100.2 points at 2 pixels a point
// give 201 rows, so the canvas is told 100.5 points.
QtImageCanvas::QtImageCanvas(Size pageSize, double pixelsPerPoint, const Color& background)
    : detail::QtImageTarget(pageSize, pixelsPerPoint, background)
    , QtPainterCanvas(m_targetPainter, m_image.height() / m_pixelsPerPoint, false)
{
}

// The painter belongs to the first base, which is destroyed last, so it still exists here. When
// image() has already ended the drawing, this is a second call to endPainting().
QtImageCanvas::~QtImageCanvas()
{
    endPainting();
}

const QImage& QtImageCanvas::image()
{
    // The canvas finishes while its painter is still active, and only then is the painter ended.
    // Later calls skip this and return the same image.
    if (m_targetPainter.isActive()) {
        endPainting();
        m_targetPainter.end();
    }
    return m_image;
}

bool QtImageCanvas::save(const std::filesystem::path& file, std::string* errorMessage)
{
    const QByteArray format = formatFor(file);
    // A null image passes this check whatever the extension, so that write() reports the page's
    // size as the reason.
    if (format.isEmpty() && !m_image.isNull()) {
        if (errorMessage)
            *errorMessage = "unknown image format for " + file.string() + " (use .png or .tiff)";
        return false;
    }
    return write(file, format, errorMessage);
}

bool QtImageCanvas::writePicture(Size pageSize, double pixelsPerPoint, const std::function<bool(Canvas&)>& draw,
    const std::vector<std::pair<std::string, std::string>>& texts, const std::filesystem::path& file,
    std::string* errorMessage)
{
    QtImageCanvas picture(pageSize, pixelsPerPoint);
    if (!picture.isValid() || !draw(picture)) {
        if (errorMessage)
            *errorMessage = "the page cannot be drawn as a picture";
        return false;
    }
    // The entries must be set before save(), which copies them into the file's image.
    for (const auto& [key, value] : texts)
        picture.setText(key, value);
    return picture.save(file, errorMessage);
}

void QtImageCanvas::setText(const std::string& key, const std::string& value)
{
    m_texts.emplace_back(QString::fromStdString(key), QString::fromStdString(value));
}

bool QtImageCanvas::saveTiff(const std::filesystem::path& file, std::string* errorMessage)
{
    return write(file, "tiff", errorMessage);
}

bool QtImageCanvas::write(const std::filesystem::path& file, const QByteArray& format, std::string* errorMessage)
{
    if (m_image.isNull()) {
        if (errorMessage)
            *errorMessage = std::string("no image to write to ")
                                .append(file.string())
                                .append(": the page is too large or empty at this resolution");
        return false;
    }
    QtFileOutput output(file);
    if (!output.isOpen()) {
        if (errorMessage)
            *errorMessage = output.error();
        return false;
    }
    QImageWriter writer(&output.device(), format);
    // Qt's TIFF writer takes 1 for LZW: a page of notes is mostly white.
    if (format == "tiff")
        writer.setCompression(1);
    // A failed write of the file has its reason; the writer's own message is for
    // what it refused before writing.
    QImage written = image();
    // The entries go on a copy, which detaches at the first change, so m_image stays without them.
    // With a repeated key the later value wins.
    for (const auto& [key, value] : m_texts)
        written.setText(key, value);
    // When the file itself failed, control goes on to commit(), which returns false with the
    // file's own reason.
    if (!writer.write(written) && output.error().empty()) {
        if (errorMessage)
            *errorMessage = "could not write " + file.string() + ": " + writer.errorString().toStdString();
        return false;
    }
    return output.commit(errorMessage);
}

} // namespace tessarel
