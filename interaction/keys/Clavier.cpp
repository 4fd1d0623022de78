#include "interaction/keys/Clavier.h"

#include "editing/commands/Transposer.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"

namespace tessarel {

namespace {

// The row of a black pitch class among the five; -1 for a white one.
int32_t clavierBlackIndex(int32_t key)
{
    switch (((key % 12) + 12) % 12) {
    case 1: return 0;
    case 3: return 1;
    case 6: return 2;
    case 8: return 3;
    case 10: return 4;
    default: return -1;
    }
}

// Two dorvels: from a flat to the sharp of the step below, or back.
constexpr int32_t clavierRespellInterval = 2;

}  // namespace

bool Clavier::isBlackNote(int32_t key)
{
    return clavierBlackIndex(key) >= 0;
}

void Clavier::setBlackKeyAccidental(int32_t pitchClass, int32_t accidental)
{
    const int32_t index = clavierBlackIndex(pitchClass);
    if (index >= 0)
        m_blackKeyAccidentals[static_cast<std::size_t>(index)] = accidental;
}

int32_t Clavier::whichAccFrom(int32_t key) const
{
    const int32_t index = clavierBlackIndex(key);
    return index < 0 ? accidentalFromKeySig : m_blackKeyAccidentals[static_cast<std::size_t>(index)];
}

bool Clavier::checkClavierAccidental(LMNote& note) const
{
    int32_t written = note.accidental();
    // A note left to the key signature is written as the key spells it.
    if (written == accidentalFromKeySig)
        written = note.getKeySigAccidental(note.keySigInMeasure());
    const int32_t wanted = whichAccFrom(note.keyNote());
    const Transposer transposer;
    if (written == accidentalFlat && wanted == accidentalSharp)
        return transposer.transposeByInterval(note, -clavierRespellInterval);
    if (written == accidentalSharp && wanted == accidentalFlat)
        return transposer.transposeByInterval(note, clavierRespellInterval);
    return false;
}

}  // namespace tessarel
