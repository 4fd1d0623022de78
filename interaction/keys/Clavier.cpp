/*
 * Maps keyboard presses to key numbers and keeps one chosen accidental for each of the five black
 * keys. Setting, reading and respelling share one lookup from key to slot, so a choice made for a
 * pitch class holds in every octave. Presses and the other controls leave through hooks, each
 * tested before it is called.
 */
#include "interaction/keys/Clavier.h"

#include <algorithm>

#include "editing/commands/Transposer.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"

namespace tessarel {

namespace {

// The row of a black pitch class among the five; -1 for a white one.
int32_t clavierBlackIndex(int32_t key)
{
    // The second % 12 folds negative remainders into 0-11: -2 becomes 10 and finds slot 4.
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
    // With the starting table, key 61 written flat finds sharp in slot 0 and moves by -2; key 63
    // written sharp finds flat in slot 1 and moves by +2. A white key gets accidentalFromKeySig,
    // which matches neither test.
    const int32_t wanted = whichAccFrom(note.keyNote());
    const Transposer transposer;
    if (written == accidentalFlat && wanted == accidentalSharp)
        return transposer.transposeByInterval(note, -clavierRespellInterval);
    if (written == accidentalSharp && wanted == accidentalFlat)
        return transposer.transposeByInterval(note, clavierRespellInterval);
    return false;
}

void Clavier::takeOctaveFrom(int32_t step)
{
    m_octave = std::clamp(m_octave + step, lowestOctave, highestOctave);
}

std::string Clavier::octaveText() const
{
    return "C" + std::to_string(m_octave - 2);
}

int32_t Clavier::takeKeyValueFrom(int32_t controlTag, int32_t key, int32_t state)
{
    // Tested before the range, so a release stops the sound whatever key it carries.
    if (state != 1) {
        if (m_hooks.lastNoteOff)
            m_hooks.lastNoteOff();
        return -1;
    }
    // The upper bound matters at the top: in octave 7, control 3 gives 127 for key 7 but 128 for
    // key 8.
    const int32_t note = keyFor(controlTag, key);
    if (key < 0 || key > 11 || note < 0 || note > highestKey)
        return -1;
    if (m_hooks.playScreenNote)
        m_hooks.playScreenNote(note);
    if (m_hooks.keyboardNote)
        m_hooks.keyboardNote(note);
    return note;
}

void Clavier::takeVoiceValue(int32_t tag)
{
    if (m_hooks.scoreNextVoice)
        m_hooks.scoreNextVoice(tag);
}

void Clavier::takeStaffValue(int32_t tag)
{
    if (m_hooks.scoreNextStaff)
        m_hooks.scoreNextStaff(tag);
}

void Clavier::goBack()
{
    if (m_hooks.stepBack)
        m_hooks.stepBack();
}

void Clavier::clearTuplets()
{
    if (m_hooks.clearTuplets)
        m_hooks.clearTuplets();
}

void Clavier::doHotButton(int32_t tag)
{
    if (m_hooks.doHotButton)
        m_hooks.doHotButton(tag);
}

}  // namespace tessarel
