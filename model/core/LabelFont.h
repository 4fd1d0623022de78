#pragma once

#include <string>

namespace tessarel {

// A label font by family name and size in points: staff labels, measure and
// page numbers. A staff without one draws its labels in the application's staff
// font.
struct LabelFont {
    static constexpr float defaultSize = 12.0f;
    // The family of the labels a score names no other for (page numbers among them).
    static constexpr const char* defaultFamily = "Helvetica";
    std::string name;
    float size = defaultSize;
    friend bool operator==(const LabelFont&, const LabelFont&) = default;
};

}  // namespace tessarel
