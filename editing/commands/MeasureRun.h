#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "model/core/ModelFwd.h"

namespace tessarel {

// A list's entries that are one measure's whole list, so that a command over
// many notes can take every step of its change (record, change, decide, areas)
// a measure at a time while the measure's notes are in the cache, instead of
// walking the whole list once a step.
//
// The steps of one measure then run before the next measure has changed at all:
// the results are the ones the list-wide walks leave only while nothing of the
// measure reaches past it. So a run is one measure's list entry for entry, in
// its order, of lone notes (a chord sets its columns out from what its members
// show at each step) whose beams and ties stay in the measure and which carry no
// glissando, tremolo or tuplet (whose areas reach the notes they join).
class MeasureRun {
public:
    // The measure whose whole list the entries from `first` on are, or null.
    static Measure* at(std::span<const std::shared_ptr<LMImage>> list, std::size_t first);
    // The same for a step that reads what a note reaches but writes only the
    // note itself (its extended area): every entry need only be a lone note
    // (no chord nor a chord's note), whatever its beams and ties reach.
    static Measure* ofLoneNotesAt(std::span<const std::shared_ptr<LMImage>> list, std::size_t first);
    // A run (as at) whose notes are tied to nothing yet: tying it changes and
    // measures nothing outside the measure but through the ties it makes.
    static Measure* ofUntiedNotesAt(std::span<const std::shared_ptr<LMImage>> list, std::size_t first);
    // Asks the memory for the notes of the next `count` entries from `first` on
    // (each note is several cache lines, far from the last): the next measure's
    // notes arrive while this one's steps run, instead of one miss at a time.
    static void fetchAhead(std::span<const std::shared_ptr<LMImage>> list, std::size_t first, std::size_t count);
};

}  // namespace tessarel
