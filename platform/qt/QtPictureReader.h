#pragma once

#include "platform/graphics/PictureImage.h"

class QImage;

namespace tessarel {

// Bitmaps through Qt's image readers (every format its plugins read: PNG,
// JPEG, TIFF, GIF, BMP, WebP...). The pixels an image declares are charged to
// a DecodeBudget of its input's size before anything is decoded, so a few
// hostile bytes cannot ask for gigabytes; Qt's own allocation limit stays as a
// second guard.
class QtPictureReader : public PictureReader {
public:
    // The one reader the program installs.
    static const QtPictureReader& shared();

    std::optional<Size> bitmapSize(std::span<const std::uint8_t> bytes) const override;
    std::optional<RasterImage> readBitmap(std::span<const std::uint8_t> bytes, std::string* error) const override;
    std::vector<std::string> bitmapExtensions() const override;
    // Through poppler (PopplerPicture).
    std::shared_ptr<const VectorPicture> readVectorPicture(std::span<const std::uint8_t> pdf,
        std::string* error) const override;
    std::vector<std::uint8_t> pngOf(const RasterImage& image, int width, int height) const override;
    // A Qt image's pixels as ours (premultiplied or not, any format).
    static RasterImage rasterOf(const QImage& image);
};

}  // namespace tessarel
