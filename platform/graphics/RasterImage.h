#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

// A bitmap for drawing into a rectangle of a canvas: rows from the top, each pixel
// 0xAARRGGBB, not premultiplied.
class RasterImage {
public:
    RasterImage() = default;
    // A transparent image; negative sizes give an empty image.
    RasterImage(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isEmpty() const { return m_width == 0 || m_height == 0; }

    // Pixels outside the image read as 0 and are not written.
    std::uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, std::uint32_t argb);
    const std::vector<std::uint32_t>& pixels() const { return m_pixels; }

    friend bool operator==(const RasterImage&, const RasterImage&) = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace tessarel
