/*
 * Packs every colour into one array of four floats and reads it back by space. White spaces keep
 * white in slot 0 and alpha in slot 1, while the others keep alpha in slot 3, so the getters ask
 * isWhiteSpace() before choosing a slot.
 */
#include "platform/Colour.h"

namespace tessarel {

Colour Colour::calibratedWhite(float white, float alpha)
{
    // The two spare slots are zero in every white colour, because isEqual compares all four.
    return Colour(Space::CalibratedWhite, {white, alpha, 0.0f, 0.0f});
}

Colour Colour::calibratedRGB(float red, float green, float blue, float alpha)
{
    return Colour(Space::CalibratedRGB, {red, green, blue, alpha});
}

Colour Colour::deviceWhite(float white, float alpha)
{
    return Colour(Space::DeviceWhite, {white, alpha, 0.0f, 0.0f});
}

Colour Colour::deviceRGB(float red, float green, float blue, float alpha)
{
    return Colour(Space::DeviceRGB, {red, green, blue, alpha});
}

Colour Colour::other()
{
    // Laid out like RGB, so alpha() finds its 1 in slot 3.
    return Colour(Space::Other, {0.0f, 0.0f, 0.0f, 1.0f});
}

Colour Colour::black()
{
    return calibratedWhite(0.0f, 1.0f);
}

float Colour::red() const
{
    return m_components[0];
}

float Colour::green() const
{
    return isWhiteSpace() ? m_components[0] : m_components[1];
}

float Colour::blue() const
{
    return isWhiteSpace() ? m_components[0] : m_components[2];
}

float Colour::alpha() const
{
    return isWhiteSpace() ? m_components[1] : m_components[3];
}

bool Colour::isEqual(const Colour& other) const
{
    return m_space == other.m_space && m_components == other.m_components;
}

}  // namespace tessarel
