/*
 * Stores an image as one array, row after row, with both accessors checking coordinates before
 * they compute an index.
 */
#include "platform/graphics/RasterImage.h"

namespace tessarel {

RasterImage::RasterImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_width = width;
    m_height = height;
    // Widening each factor first keeps the product out of int, which 50000 by 50000 would
    // overflow.
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

std::uint32_t RasterImage::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    // In an image 4 wide, (1, 2) is at 2 * 4 + 1 = 9.
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

void RasterImage::setPixel(int x, int y, std::uint32_t argb)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = argb;
}

} // namespace tessarel
