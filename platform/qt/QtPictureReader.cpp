#include "platform/qt/QtPictureReader.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "platform/DecodeBudget.h"
#include "platform/qt/PopplerPicture.h"

namespace tessarel {

namespace {

// A read-only view of the bytes for Qt's readers, without a copy.
QByteArray pictureReaderView(std::span<const std::uint8_t> bytes)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

const QtPictureReader& QtPictureReader::shared()
{
    static const QtPictureReader reader;
    return reader;
}

std::optional<Size> QtPictureReader::bitmapSize(std::span<const std::uint8_t> bytes) const
{
    QByteArray data = pictureReaderView(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return std::nullopt;
    // One pixel a point: the picture comes in at its pixel size on a page at 100 %.
    return Size {static_cast<double>(size.width()), static_cast<double>(size.height())};
}

std::optional<RasterImage> QtPictureReader::readBitmap(std::span<const std::uint8_t> bytes, std::string* error) const
{
    const auto fail = [error](std::string reason) -> std::optional<RasterImage> {
        if (error != nullptr)
            *error = std::move(reason);
        return std::nullopt;
    };
    QByteArray data = pictureReaderView(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return fail("no image reader recognises the data");
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return fail("the image declares no size");
    // The decoder allocates the declared pixels (and its own copy in another
    // format) before it finds out whether the data holds them.
    DecodeBudget budget(bytes.size());
    const auto pixels = static_cast<std::uint64_t>(declared.width()) * static_cast<std::uint64_t>(declared.height());
    if (!budget.charge(pixels, 8))
        return fail(budget.refusal(std::to_string(pixels) + " pixels"));
    // What the data declares is not all a decoder may allocate: a GIF's
    // frame can be one pixel on a screen of 64,000 by 256 that the decoder
    // allocates whole. Qt's own allocation limit holds every image the read
    // makes to the budget. The limit is the process's; reads take it in turn.
    QImage image;
    bool read = false;
    {
        static std::mutex limitInUse;
        const std::lock_guard<std::mutex> hold(limitInUse);
        const int before = QImageReader::allocationLimit();
        constexpr std::uint64_t megabyte = std::uint64_t { 1 } << 20;
        QImageReader::setAllocationLimit(static_cast<int>(std::max<std::uint64_t>(1, budget.limit() / megabyte)));
        read = reader.read(&image);
        QImageReader::setAllocationLimit(before);
    }
    if (!read || image.isNull())
        return fail("the image could not be read: " + reader.errorString().toStdString());
    if (image.width() != declared.width() || image.height() != declared.height()) {
        const auto decoded = static_cast<std::uint64_t>(image.width()) * static_cast<std::uint64_t>(image.height());
        if (decoded > pixels)
            return fail("the image holds more pixels than it declares");
    }
    return rasterOf(image);
}

RasterImage QtPictureReader::rasterOf(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    RasterImage raster(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            raster.setPixel(x, y, row[x]);
    }
    return raster;
}

std::vector<std::string> QtPictureReader::bitmapExtensions() const
{
    std::vector<std::string> extensions;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        extensions.push_back(format.toLower().toStdString());
    return extensions;
}

std::vector<std::uint8_t> QtPictureReader::pngOf(const RasterImage& image, int width, int height) const
{
    if (image.isEmpty() || width <= 0 || height <= 0)
        return {};
    const QImage wrapped(reinterpret_cast<const uchar*>(image.pixels().data()), image.width(), image.height(),
        static_cast<qsizetype>(image.width()) * 4, QImage::Format_ARGB32);
    const QImage drawn = width == image.width() && height == image.height()
        ? wrapped
        : wrapped.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!drawn.save(&buffer, "PNG"))
        return {};
    return {png.begin(), png.end()};
}

std::shared_ptr<const VectorPicture> QtPictureReader::readVectorPicture(std::span<const std::uint8_t> pdf,
    std::string* error) const
{
    return PopplerPicture::fromPDF(pdf, error);
}

}  // namespace tessarel
