#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessarel {

// What the inspector's time-signature, key, barline and numbering panes call
// their choices; each choice's position is the tag its action takes.
struct SignaturePaneLabels {
    // A key by its code: -7..7 the flats or sharps with the major and minor
    // keys they stand for, 8 and 9 the score's custom keys.
    static std::string keyName(int32_t key);
    static constexpr int32_t firstKey = -7;
    static constexpr int32_t lastKey = 9;

    static constexpr std::array<std::string_view, 9> barlineKinds {"Single", "Double", "Thin double", "Dotted",
        "End repeat", "Start repeat", "End and start repeat", "None", "Thin triple"};
    static constexpr std::array<std::string_view, 3> barlineFormats {"Change the kind", "One line through the system",
        "A line on each staff"};
    static constexpr std::array<std::string_view, 3> barlineWhere {"The cursor's barline", "Every barline of the system",
        "Every barline to the end"};

    static constexpr std::array<std::string_view, 3> meterScopes {"This measure", "To the end of the score",
        "Through measure"};
    static constexpr std::array<std::string_view, 2> meterAdjust {"Flow the music into the new measures",
        "Keep the music in its measures"};
    static constexpr std::array<std::string_view, 2> keyStaffScopes {"The cursor's staff", "Every staff"};
    static constexpr std::array<std::string_view, 3> keyMeasureScopes {"This measure", "To the next key change",
        "To the end of the score"};

    static constexpr std::array<std::string_view, 2> numberPositions {"Over the barline", "Before the barline"};
    static constexpr std::array<std::string_view, 3> numberWhich {"None", "First measure of each system",
        "Every few measures"};
    static constexpr std::array<std::string_view, 3> numberStyles {"Plain", "Circled", "Boxed"};
    static constexpr std::array<std::string_view, 2> numberFormats {"Number alone", "Number with \""};
    // The places of the above-system cells: bit 2^tag of the score's code.
    static constexpr std::array<std::string_view, 5> numberPlaces {"Above the system", "Below the system",
        "Above every staff", "Above staff", "Above staff"};
    static constexpr std::array<std::string_view, 4> pageNumberPlaces {"Bottom centre", "Top centre", "Bottom corner",
        "Top corner"};
    static constexpr std::array<std::string_view, 2> pageNumberCorners {"Outside corners", "Inside corners"};
};

}  // namespace tessarel
