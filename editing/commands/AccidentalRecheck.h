#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

// The measures whose notes decide their accidentals again once a command over
// many notes has changed them all, rather than after each note: a measure
// deciding after each of its k changed notes costs k times its whole decision,
// which a select-all of full measures pays for every measure.
//
// The result is the one the note-by-note decisions leave. A measure's decision
// depends only on its notes' pitches, beats, ties and accidentals, not on what
// they showed before, so the last one is all that counts. Deciding also
// resolves a note still following the key signature (3), which the
// note-by-note way had done before its last decision; a note that meets such
// an earlier note on its line before it is resolved answers the same: the
// note shows its sign when it differs from the key's, and the resolved
// neighbour is the key's own sign on that line. A measure holding a chord is
// not deferred: a chord sets its columns out from what its members show at
// each step.
class AccidentalRecheck {
public:
    AccidentalRecheck() = default;
    AccidentalRecheck(const AccidentalRecheck&) = delete;
    AccidentalRecheck& operator=(const AccidentalRecheck&) = delete;
    // Decides what is still pending.
    ~AccidentalRecheck();

    // Whether the note's measure may decide later: false outside a measure or
    // in a measure holding a chord, where the change decides at once as before.
    // A true answer counts one change of the measure, to be decided by finish().
    bool defer(LMNote& note);
    // Every pending measure decides, each once.
    void finish();

private:
    struct Pending {
        LMNote* note = nullptr;
        Measure* measure = nullptr;
        int32_t changes = 0;
        bool deferred = false;
    };
    Pending& pendingFor(Measure& measure, LMNote& note);

    std::vector<Pending> m_pending;
    std::unordered_map<const Measure*, std::size_t> m_places;
};

}  // namespace tessarel
