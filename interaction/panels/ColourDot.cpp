/*
 * Works out the colour and place of a small table dot from a tag and a frame, and keeps which of
 * three images a beat light shows.
 */
#include "interaction/panels/ColourDot.h"

namespace tessarel {

Colour ColourDot::colourForTag(int64_t tag)
{
    if (tag >= 60)
        return Colour::calibratedWhite(2.0f / 3.0f, 1.0f);
    // 30-59 repeat the three ramps of 0-29.
    const int64_t t = tag >= 30 ? tag - 30 : tag;
    // Tag 37 becomes t = 7, giving red 0.7 and blue 0.3.
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    if (t <= 9) {
        red = 0.1 * static_cast<double>(t);
        blue = 1.0 - 0.1 * static_cast<double>(t);
    } else if (t <= 19) {
        red = 1.0;
        green = blue = 0.1 * static_cast<double>(t - 10);
    } else {
        red = green = 1.0 - 0.1 * static_cast<double>(t - 20);
        blue = 1.0;
    }
    return Colour::calibratedRGB(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue), 1.0f);
}

Rect ColourDot::dotRect(const Rect& frame)
{
    // Deliberately single precision, as the cell rounds the differences.
    const auto widthLeft = static_cast<float>(frame.width - diameter);
    // In a frame 20 high the dot starts 6 from the origin; in one under 8 the difference is
    // negative and the dot reaches past both edges.
    const auto heightLeft = static_cast<float>(frame.height - diameter);
    return {frame.x + widthLeft / 2.0, frame.y + heightLeft / 2.0, diameter, diameter};
}

void MetronomeLight::setStrength(int32_t strength)
{
    // Checked before the cast, so m_strength holds just the three named values that alternateImage
    // switches on.
    if (strength < 0 || strength > 2)
        return;
    m_strength = static_cast<Strength>(strength);
}

const char* MetronomeLight::alternateImage() const
{
    switch (m_strength) {
    case Strength::strong: return strongImage;
    case Strength::mid: return midImage;
    case Strength::weak: return weakImage;
    }
    return strongImage;
}

}  // namespace tessarel
