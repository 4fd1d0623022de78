#pragma once

#include <string>

namespace tessarel {

// A label font by family name and size in points: staff labels, measure and
// page numbers. A staff without one draws its labels in the application's staff
// font.
struct LabelFont {
    static constexpr float defaultSize = 12.0f;
    std::string name;
    float size = defaultSize;
    friend bool operator==(const LabelFont&, const LabelFont&) = default;
};

}  // namespace tessarel
