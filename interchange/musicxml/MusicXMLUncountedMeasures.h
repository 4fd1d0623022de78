#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tessarel {

class MxmlNode;
class ScoreView;

// The measures a file leaves out of its numbering: an upbeat, or the part of a
// measure split at a repeat, which the file marks implicit. A musician counts
// from the first full measure, and so do the measure numbers of the pages: the
// converter's text has no word for it, so it is read from the document.
class MusicXMLUncountedMeasures {
public:
    // The indexes, from 0, of the first part's implicit measures.
    static std::vector<int32_t> read(const MxmlNode& score);
    // Leaves those of the score's measures out of its numbering and numbers its
    // measures again.
    static void apply(std::span<const int32_t> measures, ScoreView& score);
};

} // namespace tessarel
