#pragma once

#include <cstdint>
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
    // A true answer counts one change of the measure, to be decided by finish():
    // the note's change then sets its sign alone (changeSign, rotateSign).
    bool defer(LMNote& note);
    // Every pending measure decides, each once.
    void finish();

    // The change of a note whose measure decides later for certain (defer()
    // said so): only the sign, resolved against the key, and the key are set;
    // the note shows its sign until then. Under a rule other than the common
    // one, which the measure's decision leaves alone, the note decides at once
    // against its measure, as changeAccidentalAlone and rotateAccidentalAlone do.
    static void changeSign(LMNote& note, int32_t accidental, int32_t keySig);
    static void rotateSign(LMNote& note, int32_t step, int32_t keySig);

private:
    struct Pending {
        LMNote* note = nullptr;
        Measure* measure = nullptr;
        int32_t changes = 0;
        bool deferred = false;
    };
    Pending& pendingFor(Measure& measure, LMNote& note);

    // A measure listed again after others (a selection out of order) stands
    // twice: finish() joins the two.
    std::vector<Pending> m_pending;
};

}  // namespace tessarel
