#pragma once

#include <array>
#include <cstdint>

#include "settings/PartExtractionSettings.h"

namespace tessarel {

// What the part-extraction panel's controls mean, without the toolkit: the
// paper, orientation and print reduction give the page fields in the user's
// unit; the staff size, systems and staves per page and the margins give the
// distance between staves; the Extract button hands the page in points and the
// part's layout to the extracter. Every value shown is finite: a print
// reduction of 0 or less shows the paper unreduced, and a page of one staff
// (or none) has no gap to share.
class ExtractControls {
public:
    struct Paper {
        double width = 0.0;
        double height = 0.0;
    };
    // The papers of the pop-up by item index, in points; 0 x 0 rows are the
    // pop-up's separators, index 24 the set-up's custom size.
    static constexpr int32_t paperCount = 25;
    static constexpr int32_t customPaper = 24;
    static const std::array<double, paperCount> paperWidthArray;
    static const std::array<double, paperCount> paperHeightArray;
    // Brace kinds for the brace control's tags 0, 1, 2.
    static constexpr std::array<int32_t, 3> exBraceArray {0, 1, 4};

    // What the Extract button hands to the extracter.
    struct Request {
        double width = 0.0;   // points
        double height = 0.0;  // points
        int32_t imageSize = 24;
        int32_t systemsPerPage = 1;
        int32_t stavesPerSystem = 1;
        int32_t firstStaff = 0;  // from 0
    };

    // ---- Controller state -------------------------------------------------------------------
    int32_t exOrientation = 0;  // 0 portrait, 1 landscape
    int32_t exPaperSelection = 0;
    int32_t exPrintReduction = 100;  // percent
    Paper exPaperSize {612.0, 702.0};
    // Points per unit of the user's measurement unit.
    double pointsPerUnit = 72.0;
    // The set-up's custom paper, in inches.
    double customSizeWidth = 8.5;
    double customSizeHeight = 11.0;

    // ---- What the controls hold ------------------------------------------------------------
    double exPageSizeWOutlet = 0.0;  // user's unit
    double exPageSizeHOutlet = 0.0;
    int32_t exPrintDisplay = 100;
    int32_t exSPPOutlet = 4;
    int32_t exSPSOutlet = 1;
    int32_t exStaffIDOutlet = 1;  // from 1
    int32_t exImageSizeOutlet = 24;
    double exDistanceOutlet = 0.0;  // staff spaces
    double exMarginTOutlet = 0.5;   // user's unit
    double exMarginBOutlet = 0.5;
    double exMarginLOutlet = 0.5;
    double exMarginROutlet = 0.5;
    int32_t exBraceOutlet = 0;
    int32_t exLabelOutlet = 0;
    bool exCalcMeasuresOutlet = false;
    bool exCompressRestsOutlet = false;
    int32_t densityField = 12;
    // The slider beside the density field: it shows the field's value.
    int32_t densitySlider = 12;
    int32_t emptyMeasuresOutlet = 2;
    int32_t exCreateOutlet = 0;  // 0 open, 1 miniaturize, 2 save, 3 save and close

    // ---- Actions ---------------------------------------------------------------------------
    void exSetPaperSize(int32_t tag);
    void exSetOrientation(int32_t tag);
    // The slider gives half the percentage.
    void exSetPrintReduction(int32_t sliderValue);
    void exStavesPer(int32_t staves);
    void exImageSize(int32_t size);
    // The density choice's tag puts 5 x (5 - tag) + 10 into the field and the
    // slider (35 for tag 0 down to 10 for tag 5; the tag is not bounded).
    void setDensity(int32_t tag);
    // The page fields from the paper, orientation and print reduction.
    void exCalcPaperSize();
    // The staff distance; a slider value, when given (>= 0), is the systems per page first.
    void exCalcDistance(int32_t systemsSlider = -1);
    Request doExtract() const;

    // ---- Accessors (points unless said) --------------------------------------------------
    double exMarginTop() const { return exMarginTOutlet * pointsPerUnit; }
    double exMarginBottom() const { return exMarginBOutlet * pointsPerUnit; }
    double exMarginLeft() const { return exMarginLOutlet * pointsPerUnit; }
    double exMarginRight() const { return exMarginROutlet * pointsPerUnit; }
    double exDistanceBetween() const { return exDistanceOutlet * exImageSizeOutlet * 0.25; }
    // Tags outside 0-2 give brace kind 0.
    int32_t exBraceType() const;
    int32_t exLabelType() const { return exLabelOutlet; }
    int32_t exDensity() const { return densityField; }
    int32_t exCreateType() const { return exCreateOutlet; }
    // The settings the part's layout takes from the panel.
    PartExtractionSettings settings() const;

    // Whole part of 4x, over 4.
    static double quarterRound(double value);
    // Nearest whole number, an exact half towards zero.
    static double rbRound(double value);
};

}  // namespace tessarel
