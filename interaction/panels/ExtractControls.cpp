/*
 * Turns the part-extraction choices into page sizes, a staff distance and the values handed to the
 * extracter. Paper, orientation and reduction feed exCalcPaperSize, whose page height
 * exCalcDistance then reads, so the two must run in that order. The page fields start at 0, so the
 * paper size has to be calculated once before the staff or image-size actions give a meaningful
 * distance. doExtract and settings only read the stored fields; after assigning a margin or unit
 * directly, the caller has to recalculate first.
 */
#include "interaction/panels/ExtractControls.h"

#include <cmath>

namespace tessarel {

const std::array<double, ExtractControls::paperCount> ExtractControls::paperWidthArray {612, 612, 792, 1224, 0, 522,
    842, 0, 842, 595, 420, 298, 0, 1032, 729, 516, 516, 0, 649, 279, 459, 0, 684, 792, 0};
const std::array<double, ExtractControls::paperCount> ExtractControls::paperHeightArray {792, 1008, 1224, 792, 0, 756,
    1224, 0, 1191, 842, 595, 420, 0, 1460, 1032, 729, 363, 0, 1008, 639, 649, 0, 900, 1080, 0};

// Cuts toward zero rather than rounding to the nearest quarter: 8.7 becomes 34.8, then 34, then
// 8.5.
double ExtractControls::quarterRound(double value)
{
    return std::trunc(value * 4.0) / 4.0;
}

double ExtractControls::rbRound(double value)
{
    const double whole = std::trunc(value);
    const double rest = value - whole;
    // The strict comparison sends halves toward zero: 2.5 gives 2, 2.6 gives 3 and -2.6 gives -3.
    if (std::fabs(rest) > 0.5)
        return whole + (rest > 0.0 ? 1.0 : -1.0);
    return whole;
}

void ExtractControls::exSetPaperSize(int32_t tag)
{
    exPaperSelection = tag;
    exCalcPaperSize();
    exCalcDistance();
}

void ExtractControls::exSetOrientation(int32_t tag)
{
    exOrientation = tag;
    exCalcPaperSize();
    exCalcDistance();
}

void ExtractControls::exSetPrintReduction(int32_t sliderValue)
{
    // A slider at 35 means 70 percent.
    exPrintReduction = sliderValue * 2;
    exPrintDisplay = exPrintReduction;
    exCalcPaperSize();
    exCalcDistance();
}

void ExtractControls::exStavesPer(int32_t staves)
{
    exSPSOutlet = staves;
    exCalcDistance();
}

void ExtractControls::setDensity(int32_t tag)
{
    densityField = 5 * (5 - tag) + 10;
    densitySlider = densityField;
}

void ExtractControls::exImageSize(int32_t size)
{
    exImageSizeOutlet = size;
    exCalcDistance();
}

void ExtractControls::exCalcPaperSize()
{
    const double unit = pointsPerUnit > 0.0 ? pointsPerUnit : 1.0;
    // A selection outside the table falls back to the first paper, 612 x 792.
    const int32_t index = exPaperSelection >= 0 && exPaperSelection < paperCount ? exPaperSelection : 0;
    double width = paperWidthArray[static_cast<std::size_t>(index)];
    double height = paperHeightArray[static_cast<std::size_t>(index)];
    if (index == customPaper) {
        width = std::trunc(customSizeWidth * 72.0);
        height = std::trunc(customSizeHeight * 72.0);
    }
    exPaperSize = exOrientation != 0 ? Paper {height, width} : Paper {width, height};
    // A reduction of nothing would make the page endless: it shows unreduced.
    const double factor = exPrintReduction > 0 ? 100.0 / exPrintReduction : 1.0;
    // At 70 percent, 612 points in units of 72 give 8.5 x 100 / 70 = 12.14, cut to 12.0.
    exPageSizeWOutlet = quarterRound(exPaperSize.width / unit * factor);
    exPageSizeHOutlet = quarterRound(exPaperSize.height / unit * factor);
}

void ExtractControls::exCalcDistance(int32_t systemsSlider)
{
    // Zero is accepted as a count and leads to distance 0 below; a negative value keeps the stored
    // count.
    if (systemsSlider >= 0)
        exSPPOutlet = systemsSlider;
    const double size = exImageSizeOutlet;
    const int32_t staves = exSPPOutlet * exSPSOutlet;
    const double free = (exPageSizeHOutlet - exMarginTOutlet - exMarginBOutlet) * pointsPerUnit;
    if (size <= 0.0 || staves <= 0) {
        exDistanceOutlet = 0.0;
        return;
    }
    // One staff has no neighbour: the free space below it is its distance.
    const int32_t gaps = staves > 1 ? staves - 1 : 1;
    // Dividing by an eighth of the size counts half staff spaces. An 11-unit page with 0.5 margins
    // at 72 points leaves 720; four staves of 24 leave 624, or 208 for each of three gaps. 208 / 3
    // = 69.33 rounds to 69, giving 34.5 spaces. Staves that do not fit give a negative distance.
    const double gap = (free - staves * size) / gaps / (size * 0.125);
    exDistanceOutlet = std::isfinite(gap) ? rbRound(gap) * 0.5 : 0.0;
}

ExtractControls::Request ExtractControls::doExtract() const
{
    Request request;
    // Uses the page field already cut to quarters, so 12.0 units become 864 points.
    request.width = exPageSizeWOutlet * pointsPerUnit;
    request.height = exPageSizeHOutlet * pointsPerUnit;
    request.imageSize = exImageSizeOutlet;
    request.systemsPerPage = exSPPOutlet;
    request.stavesPerSystem = exSPSOutlet;
    request.firstStaff = exStaffIDOutlet - 1;
    return request;
}

int32_t ExtractControls::exBraceType() const
{
    if (exBraceOutlet < 0 || exBraceOutlet >= static_cast<int32_t>(exBraceArray.size()))
        return 0;
    return exBraceArray[static_cast<std::size_t>(exBraceOutlet)];
}

PartExtractionSettings ExtractControls::settings() const
{
    PartExtractionSettings settings;
    settings.exBraceType = exBraceType();
    // Passed on in points: 34.5 spaces at size 24 give 34.5 x 24 x 0.25 = 207.
    settings.exDistanceBetween = static_cast<float>(exDistanceBetween());
    settings.exLabelType = exLabelType();
    settings.exDensity = exDensity();
    settings.exCompressRests = exCompressRestsOutlet;
    settings.emptyMeasures = emptyMeasuresOutlet;
    return settings;
}

}  // namespace tessarel
