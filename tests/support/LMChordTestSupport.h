#pragma once

#include <memory>
#include <vector>

#include "model/notes/LMChord.h"
#include "tests/support/LMNoteTestSupport.h"

namespace tessarel::test {

// A chord on the test staff with members at the given steps, highest first.
inline std::shared_ptr<LMChord> chordOf(NoteOnStaff& place, const std::vector<int32_t>& steps)
{
    auto made = LMChord::create();
    made->copyDataFromImage(place.note(steps.front()));
    for (size_t i = 1; i < steps.size(); ++i) {
        auto member = place.note(steps[i]);
        made->giveChordDataTo(*member);
        made->addNoteToChord(member);
    }
    made->calcMainNote();
    return made;
}

}  // namespace tessarel::test
