#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

// What the set-up takes from other places than the user's typing, as plain
// records: the layers that own those places fill them.

// A score's print settings: the paper in points as the printer sees it.
struct SetupPrintSettings {
    bool landscape = false;
    double paperWidth = 612.0;
    double paperHeight = 792.0;
    double scalingFactor = 1.0;
};

// The new-score assistant's choices and its page preview's values.
struct SetupQuickScore {
    struct Instrument {
        int32_t numStaves = 1;
        // Clef codes of the first three staves as the transposed flag chose them.
        std::array<int32_t, 3> clefs {10, 11, 10};
        std::string label;
        std::string abbreviation;
    };
    int32_t paperSelection = 0;
    int32_t paperOrientation = 0;
    int32_t printReduction = 86;
    // The custom paper (row 24), portrait, in points.
    double customWidth = 612.0;
    double customHeight = 792.0;
    std::vector<Instrument> ensemble;
    bool addSystemDivider = false;
    // Margins as distances from the edges, in points.
    float tMargin = 72.0f;
    float bMargin = 72.0f;
    float lMargin = 54.0f;
    float rMargin = 36.0f;
    int32_t numerator = 4;
    // The beat unit (1-32), not its index.
    int32_t denominator = 4;
    int32_t keySig = 0;
    int32_t sPerPage = 5;
    int32_t sPerSystem = 2;
    int32_t mPerSystem = 3;
    // Staff spaces.
    float distSystem = 12.0f;
    float distStaff = 8.0f;
    std::array<int32_t, 160> braceData {};
    std::array<int32_t, 160> barlineData {};
    std::array<int32_t, 80> braceTypes {};
    std::array<int32_t, 80> barlineTypes {};
};

// An existing score's set-up as the score document keeps it: the set-up
// record (margins top and right as coordinates, lengths in points), the custom
// groups, the label lists, the gaps and the print settings.
struct SetupScoreRecord {
    int32_t numeratorCode = 4;
    int32_t beatUnit = 4;
    int32_t systemsPerPage = 5;
    int32_t stavesPerSystem = 2;
    int32_t measuresPerSystem = 3;
    int32_t barlineScheme = 0;
    int32_t braceScheme = 0;
    int32_t pages = 1;
    float staffSpacing = 48.0f;
    float systemSpacing = 72.0f;
    float tMargin = 720.0f;
    float bMargin = 72.0f;
    float rMargin = 576.0f;
    float lMargin = 54.0f;
    float pageWidth = 612.0f;
    float pageHeight = 792.0f;
    int32_t key = 0;
    std::vector<int32_t> clefCodes;
    bool entireSystem = false;
    bool eachStaff = false;
    std::array<int32_t, 80> braceTypes {};
    std::array<int32_t, 80> barlineTypes {};
    std::array<int32_t, 160> braceData {};
    std::array<int32_t, 160> barlineData {};
    bool indentFirstSystem = false;
    bool useAbbreviatedLabels = false;
    // Points, below staves 1 to 79.
    std::array<float, 79> customSpacing {};
    std::vector<std::string> mainStrings;
    std::vector<std::string> secondStrings;
    std::vector<std::string> mainAbbrevStrings;
    std::vector<std::string> secondAbbrevStrings;
    bool spatialScore = false;
    bool hasSystemDividers = false;
    SetupPrintSettings printInfo;
};

}  // namespace tessarel
