#pragma once

#include <memory>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"

namespace tessarel::test {

// A 24-point five-line staff with its bottom line at y 100 (one step is 3 points,
// the middle line is at 112), in a score with its own controller.
// Ties from -> to in both directions, as the relinking after loading leaves them.
inline void tieNotes(const std::shared_ptr<LMNote>& from, const std::shared_ptr<LMNote>& to)
{
    from->setTiedTo(to);
    from->setStartsTie(true);
    to->setTiedFrom(from.get());
    to->setEndsTie(true);
}

// A note's value, staff position, accidental, dots and tuplet ratios, for the
// rows of case tables.
struct NoteSetup {
    int32_t code = LMNote::quarterCode;
    int32_t steps = 0;
    int32_t accidental = 0;
    int32_t dots = 0;
    TupletRatio outer;
    TupletRatio inner;
};

struct NoteOnStaff {
    NoteOnStaff()
    {
        staff.setPointSize(24.0f);
        staff.sety1(100.0f);
        staff.setx1(50.0f);
    }

    // A note of the given code at the given steps, with its stem chosen and set.
    std::shared_ptr<LMNote> note(int32_t steps, int32_t code = LMNote::quarterCode, int32_t clef = 10)
    {
        auto made = LMNote::create(code);
        made->setQVScore(&score);
        made->setStaffAssoc(&staff);
        made->setPointSize(24.0f);
        made->setClef(clef);
        made->setSteps(steps);
        made->setY1FromSteps(steps);
        made->chooseStemDirection();
        made->setDefaultStem();
        return made;
    }

    // A note as the setup describes it, its accidental shown and its key computed.
    std::shared_ptr<LMNote> note(const NoteSetup& setup)
    {
        auto made = note(setup.steps, setup.code);
        made->setDotted(setup.dots);
        made->setTupletValue(setup.outer.tuplet);
        made->setInTimeOf(setup.outer.inTimeOf);
        made->setTupletValue2(setup.inner.tuplet);
        made->setInTimeOf2(setup.inner.inTimeOf);
        made->setAccidental(setup.accidental);
        made->setAccOn(setup.accidental != 0);
        made->calcKeyNote(0);
        return made;
    }

    float yOfSteps(int32_t steps) const { return 100.0f + 3.0f * static_cast<float>(steps); }

    Controller controller;
    ScoreView score {&controller};
    LMStaff staff;
};

}  // namespace tessarel::test
