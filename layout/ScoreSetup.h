#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/CustomBlock.h"
#include "layout/CustomBlockExtra.h"
#include "layout/SetupBlock.h"

namespace tessarel {

class SetupController;

// Everything a score keeps to build pages from: the set-up record and the
// values beside it (the coded meter, the gap below each staff, the custom
// records, the divider switch and the label lists). The score document owns
// one; the page builder reads and updates it.
class ScoreSetup {
public:
    // Gaps kept below staves 0 to 78; the 80th staff has none below it.
    static constexpr std::size_t customGaps = 79;
    static constexpr float defaultLabelOffset = 18.0f;

    SetupBlock cBlock;
    // The meter as the measure infos code it (equal to numBeats / typeBeats
    // for a plain meter); always set together with them.
    int32_t cBlockEncodeNum = 4;
    int32_t cBlockEncodeDenom = 4;
    std::array<float, customGaps> cCustomStaffSpacing {};
    CustomBlock cCustomBlock;
    CustomBlockExtra cCustomBlockExtra;
    bool hasSystemDividers = false;
    float labelOffset = defaultLabelOffset;
    // Labels by staff; the second label of staff i stands between staff i and
    // staff i + 1, so the second lists hold one entry fewer.
    std::vector<std::string> mainStrings;
    std::vector<std::string> secondStrings;
    std::vector<std::string> mainAbbrevStrings;
    std::vector<std::string> secondAbbrevStrings;

    CustomBlock& customBlock() { return cCustomBlock; }
    CustomBlockExtra& customBlockExtra() { return cCustomBlockExtra; }

    // The gap below staff i of a system (the staff spacing where none is kept).
    float gapBelow(int32_t staff) const;
    void setMeter(int32_t numBeats, int32_t typeBeats, int32_t encodeNum, int32_t encodeDenom);

    // The record filled from the set-up dialog: geometry, meter, keys, clefs,
    // gaps, labels and switches. The custom brace and barline groups go to the
    // score's own set-up (the document copies them).
    void initSetupBlock(const SetupController& dialog);
    // One key of the given key (one clef of the dialog's) per staff of the
    // dialog; empty lists for a dialog without staves.
    void buildKeySigTypes(int32_t key, int32_t staves);
    // The fixed frame of a score read from a Lumora file: one staff, one
    // measure of 10/4 and one system on each page, the staff spanning the
    // whole page with its top at the page's top edge.
    void initSetupBlockforLM(int32_t pages, float pageWidth, float pageHeight);
    void buildClefTypes(const SetupController& dialog);

    // The staff and system spacing (and every kept gap) that spread the
    // record's systems and staves evenly over the page's usable height, half a
    // line more between systems when the height allows. A page of a single
    // staff has no gap to spread: the values stay as they were. Likewise a page
    // too short for its staves keeps no negative gap: the gaps become 0.
    void calcNewSetupValues();

    // Labels by staff (the abbreviated ones only when the record asks for
    // them); "" past the lists.
    std::string getMainStringAt(int32_t staff) const;
    std::string getSecondStringAt(int32_t staff) const;
    std::string getAbbreviatedMainStringAt(int32_t staff) const;
    std::string getAbbreviatedSecondStringAt(int32_t staff) const;
    // The fixed-width labels of the older form (those calls are logged as
    // deprecated); empty past 80.
    std::string getMainLabelAt(int32_t staff) const;
    std::string getSecondLabelAt(int32_t staff) const;
    std::string getAbbreviatedMainLabelAt(int32_t staff) const;
    std::string getAbbreviatedSecondLabelAt(int32_t staff) const;

    float staffSpacing() const { return cBlock.staffSpacing; }
    float systemSpacing() const { return cBlock.systemSpacing; }
    int32_t measuresPerSystem() const { return cBlock.measuresPerSystem; }
    int32_t stavesPerSystem() const { return cBlock.stavesPerSystem; }
    int32_t systemsPerPage() const { return cBlock.systemsPerPage; }
};

}  // namespace tessarel
