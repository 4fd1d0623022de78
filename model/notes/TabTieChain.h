#pragma once

#include <cstdint>

#include "model/core/Score.h"

namespace tessarel {

// The tie chain that numbered and early-notation notes keep alike: each note
// holds the next by pointer and by id, and the chain's first note sounds for
// the whole chain. Note is the note class itself, so links stay typed.
namespace tabTieChain {

// -1 unless a tie starts here and reaches a note.
template <typename Note>
int32_t tiedToIDForArchive(const Note& note)
{
    return note.startsTie() && note.tiedTo() != nullptr ? note.tiedTo()->imageID() : -1;
}

// Relinks the chain from the kept id, searching from the note's measure on.
template <typename Note>
void findTies(Note& note)
{
    if (note.tiedTieID() == -1 || note.score() == nullptr)
        return;
    auto* next = dynamic_cast<Note*>(note.score()->findImageWithID(note.tiedTieID(), note.measureNum(), note.voiceNum()));
    if (next == nullptr)
        return;
    note.setTiedTo(next);
    next->setTiedFrom(&note);
    note.getExtendedEraseRect();
}

// What the rest of the chain adds from this note on.
template <typename Note>
float addDuration(const Note& note)
{
    if (note.startsTie())
        return note.noteDuration() + (note.tiedTo() != nullptr ? addDuration(*note.tiedTo()) : 0.0f);
    if (note.endsTie())
        return note.noteDuration();
    return 0.0f;
}

// What a chain sounds from its first note: 0 for a note a tie ends on.
template <typename Note>
float fullDuration(const Note& note)
{
    if (note.endsTie())
        return 0.0f;
    float duration = note.noteDuration();
    if (note.startsTie() && note.tiedTo() != nullptr)
        duration += addDuration(*note.tiedTo());
    return duration;
}

}  // namespace tabTieChain

}  // namespace tessarel
