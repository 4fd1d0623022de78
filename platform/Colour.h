#pragma once

#include <array>

namespace tessarel {

// A colour as the platform keeps it: components in a named colour space. Two
// colours that look alike in different spaces are different colours (grey black
// is not RGB black), which matters to archives that store the platform's black as
// a single flag and every other colour as an object.
class Colour {
public:
    enum class Space : int {
        CalibratedWhite,  // components: white, alpha
        CalibratedRGB,    // components: red, green, blue, alpha
        DeviceWhite,
        DeviceRGB,
        Other,            // pattern, catalogue and other colours without plain components
    };

    Colour() = default;

    static Colour calibratedWhite(float white, float alpha);
    static Colour calibratedRGB(float red, float green, float blue, float alpha);
    static Colour deviceWhite(float white, float alpha);
    static Colour deviceRGB(float red, float green, float blue, float alpha);
    static Colour other();

    // The platform's black: white 0, alpha 1, in the calibrated white space.
    static Colour black();

    Space space() const { return m_space; }
    bool isWhiteSpace() const { return m_space == Space::CalibratedWhite || m_space == Space::DeviceWhite; }
    bool isRGBSpace() const { return m_space == Space::CalibratedRGB || m_space == Space::DeviceRGB; }

    // Components in the colour's own space; white spaces answer the white value
    // for each of red, green and blue.
    float red() const;
    float green() const;
    float blue() const;
    float white() const { return m_components[0]; }
    float alpha() const;

    // Exact equality: same space and same components.
    bool isEqual(const Colour& other) const;
    bool isPlatformBlack() const { return isEqual(black()); }

    friend bool operator==(const Colour& a, const Colour& b) { return a.isEqual(b); }

private:
    Colour(Space space, std::array<float, 4> components) : m_space(space), m_components(components) {}

    Space m_space = Space::CalibratedWhite;
    std::array<float, 4> m_components {0.0f, 1.0f, 0.0f, 0.0f};
};

}  // namespace tessarel
