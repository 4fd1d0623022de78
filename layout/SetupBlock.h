#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

// The score's set-up record: the page, system and staff geometry and the
// starting meter, keys and clefs from which pages are built, and which later
// layout commands read when they append pages or insert systems. Lengths in
// points, y upwards from the bottom edge. tMargin and rMargin are the
// coordinates of the top and right margin lines; bMargin and lMargin are
// distances from the bottom and left edges (and so coordinates too).
class SetupBlock {
public:
    // A system holds at most this many staves.
    static constexpr int32_t maxStaves = 80;
    // Bounds beyond any real score; a record past them is damaged.
    static constexpr int32_t maxSystemsPerPage = 200;
    static constexpr int32_t maxMeasuresPerSystem = 1000;
    static constexpr int32_t maxPages = 10000;
    static constexpr int32_t trebleClef = 10;
    static constexpr float defaultPtSize = 24.0f;

    int32_t numBeats = 4;
    int32_t typeBeats = 4;
    int32_t systemsPerPage = 0;
    int32_t stavesPerSystem = 0;
    int32_t measuresPerSystem = 0;
    int32_t barlineType = 0;
    int32_t braceType = 0;
    int32_t pages = 0;
    float staffSpacing = 0.0f;
    float systemSpacing = 0.0f;
    float tMargin = 720.0f;
    float bMargin = 72.0f;
    float rMargin = 576.0f;
    float lMargin = 54.0f;
    float pageWidth = 612.0f;
    float pageHeight = 792.0f;
    float ptSize = defaultPtSize;
    // One entry per staff of a system, by staff index.
    std::vector<std::shared_ptr<KeySigType>> keySigTypes;
    std::vector<std::shared_ptr<ClefType>> clefTypes;

    // The key and clef of staff i; C major and treble for a staff past the lists.
    int32_t keyOf(int32_t staff) const;
    int32_t clefOf(int32_t staff) const;

    // Page building reads a key and a clef for every staff of a system, steps
    // down by the gaps and counts measures per system: a record read from a
    // file or a dialog is brought within bounds here, once, so building never
    // has to check. Counts are clamped, a point size that is not positive and
    // finite becomes 24, lengths that are not finite become 0, missing key and
    // clef entries are added (C major, treble clef). Answers whether anything
    // was repaired; each repair leaves a line in the system log.
    bool validate();
};

}  // namespace tessarel
