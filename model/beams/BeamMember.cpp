/*
 * Turns one score object into a view with at most one of note, rest and Lumora rest set, a chord
 * being set as note and chord at once, and forwards each question to the pointer that is set. The
 * constructor settles a lone note by its code and leaves other codes to classify; after that the
 * pointers do not change. The view owns nothing, so the object must outlive it. For an object of
 * none of these kinds, getters answer a fixed default or the object's own position, and setters do
 * nothing.
 */
#include "model/beams/BeamMember.h"

#include "model/beams/LMBeam.h"
#include "model/core/Utilities.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMRest.h"

namespace tessarel {

namespace {

// beam() answers by reference, so a member without a beam needs an empty pointer that outlives the
// call. The static is made once and shared by all views.
const std::shared_ptr<LMBeam>& noBeam()
{
    static const std::shared_ptr<LMBeam> none;
    return none;
}

}  // namespace

// Keeps two rules the other methods rely on: m_chord is set only together with m_note, and at most
// one of m_note, m_rest and m_lumoraRest is set.
void BeamMember::classify(int32_t code)
{
    LMImage* image = m_image;
    // Every object of a note's code is a note: the type query is left for the
    // others. A chord's code may stand on a note read from a damaged file, so
    // the chord is still confirmed by its type.
    if (isAnyNote(code)) {
        m_note = static_cast<LMNote*>(image);
        if (isAChord(code))
            m_chord = dynamic_cast<LMChord*>(image);
        return;
    }
    // For a rest the code tells the family and the cast confirms it.
    if (isAnyRest(code)) {
        // When the cast fails, the search by type below goes on, so a rest code on another kind of
        // object can still end in a usable view.
        m_rest = dynamic_cast<LMRest*>(image);
        if (m_rest != nullptr)
            return;
    }
    // The code has settled nothing here, so the types are tried in turn. Each later cast runs only
    // while the earlier ones failed; if none fits, isUsable() is false.
    m_note = dynamic_cast<LMNote*>(image);
    if (m_note != nullptr && isAChord(code))
        m_chord = dynamic_cast<LMChord*>(image);
    if (m_note == nullptr)
        m_rest = dynamic_cast<LMRest*>(image);
    if (m_note == nullptr && m_rest == nullptr)
        m_lumoraRest = dynamic_cast<LMLumoraRest*>(image);
}

// A chord is asked through m_note here, as in the other members that have no chord branch.
int32_t BeamMember::direction() const
{
    return m_note != nullptr ? m_note->direction() : m_rest != nullptr ? m_rest->direction() : m_lumoraRest != nullptr ? m_lumoraRest->direction() : 0;
}

int32_t BeamMember::forceDirection() const
{
    return m_note != nullptr ? m_note->forceDirection() : m_rest != nullptr ? m_rest->forceDirection() : m_lumoraRest != nullptr ? m_lumoraRest->forceDirection() : 0;
}

float BeamMember::stemPos(int32_t musicFont) const
{
    // The chord has to be tested first: m_note is set for it too, so a note test ahead of this one
    // would keep the chord's branch from being reached.
    if (m_chord != nullptr)
        return m_chord->stemPos(musicFont);
    if (m_note != nullptr)
        return m_note->stemPos(musicFont);
    // Rests take no music font. The last fallback reads the object itself, so it needs an image
    // that is not null, unlike the members that end in a constant.
    return m_rest != nullptr ? m_rest->stemPos() : m_lumoraRest != nullptr ? m_lumoraRest->stemPos() : m_image->x1();
}

float BeamMember::beamNotePos() const
{
    if (m_chord != nullptr)
        return m_chord->beamNotePos();
    // Lone notes and both kinds of rest answer their own y1.
    return m_image->y1();
}

int32_t BeamMember::steps() const
{
    return m_chord != nullptr ? m_chord->chordSteps() : m_image->steps();
}

float BeamMember::furthestY1() const
{
    if (m_chord != nullptr)
        return m_chord->furthestY1();
    return m_image->y1();
}

int32_t BeamMember::stemHeightInSteps() const
{
    if (m_chord != nullptr)
        return m_chord->stemHeightInSteps();
    if (m_note != nullptr)
        return m_note->stemHeightInSteps();
    return m_rest != nullptr ? m_rest->stemHeightInSteps() : m_lumoraRest != nullptr ? m_lumoraRest->stemHeightInSteps() : 0;
}

int32_t BeamMember::minimumSteps() const
{
    if (m_note != nullptr)
        return m_note->minimumSteps();
    return m_rest != nullptr ? m_rest->minimumSteps() : m_lumoraRest != nullptr ? m_lumoraRest->minimumSteps() : 0;
}

// Const covers only the view's pointers: the member behind them does change, here and in the other
// setters.
void BeamMember::alterY2(int32_t steps) const
{
    if (m_chord != nullptr)
        m_chord->alterY2(steps);
    else if (m_note != nullptr)
        m_note->alterY2(steps);
    else if (m_rest != nullptr)
        m_rest->alterY2(steps);
    else if (m_lumoraRest != nullptr)
        m_lumoraRest->alterY2(steps);
}

void BeamMember::checkStemFlip(int32_t direction) const
{
    if (m_chord != nullptr)
        m_chord->checkStemFlip(direction);
    else if (m_note != nullptr)
        m_note->checkStemFlip(direction);
    else if (m_rest != nullptr)
        m_rest->checkStemFlip(direction);
    else if (m_lumoraRest != nullptr)
        m_lumoraRest->checkStemFlip(direction);
}

void BeamMember::flipStem() const
{
    if (m_chord != nullptr)
        m_chord->flipStem();
    else if (m_note != nullptr)
        m_note->flipStem();
    else if (m_rest != nullptr)
        m_rest->flipStem();
    else if (m_lumoraRest != nullptr)
        m_lumoraRest->flipStem();
}

void BeamMember::setDefaultStem() const
{
    if (m_note != nullptr)
        m_note->setDefaultStem();
    else if (m_rest != nullptr)
        m_rest->setDefaultStem();
    else if (m_lumoraRest != nullptr)
        m_lumoraRest->setDefaultStem();
}

// An object of no known kind answers 1, as inTimeOf() does, so a ratio made of the two is 1 and
// scales nothing.
int32_t BeamMember::tuplet() const
{
    return m_note != nullptr ? m_note->tuplet() : m_rest != nullptr ? m_rest->tuplet() : m_lumoraRest != nullptr ? m_lumoraRest->tuplet() : 1;
}

int32_t BeamMember::inTimeOf() const
{
    return m_note != nullptr ? m_note->inTimeOf() : m_rest != nullptr ? m_rest->inTimeOf() : m_lumoraRest != nullptr ? m_lumoraRest->inTimeOf() : 1;
}

// A Lumora rest is not asked for a second ratio: it answers 1 here and in inTimeOf2().
int32_t BeamMember::tuplet2() const
{
    return m_note != nullptr ? m_note->tuplet2() : m_rest != nullptr ? m_rest->tuplet2() : 1;
}

int32_t BeamMember::inTimeOf2() const
{
    return m_note != nullptr ? m_note->inTimeOf2() : m_rest != nullptr ? m_rest->inTimeOf2() : 1;
}

// The default of 0 adds nothing to a sum of durations.
float BeamMember::noteDuration() const
{
    return m_note != nullptr ? m_note->noteDuration() : m_rest != nullptr ? m_rest->noteDuration() : m_lumoraRest != nullptr ? m_lumoraRest->noteDuration() : 0.0f;
}

void BeamMember::setNoteDuration(float duration) const
{
    if (m_note != nullptr)
        m_note->setQVDuration(duration);
    else if (m_rest != nullptr)
        m_rest->setQVDuration(duration);
    else if (m_lumoraRest != nullptr)
        m_lumoraRest->setQVDuration(duration);
}

int32_t BeamMember::dotted() const
{
    return m_note != nullptr ? m_note->dotted() : m_rest != nullptr ? m_rest->dotted() : m_lumoraRest != nullptr ? m_lumoraRest->dotted() : 0;
}

bool BeamMember::stemOn() const
{
    // The chain ends in && so that a null m_lumoraRest answers false without being called.
    return m_note != nullptr ? m_note->stemOn() : m_rest != nullptr ? m_rest->stemOn() : m_lumoraRest != nullptr && m_lumoraRest->stemOn();
}

const std::shared_ptr<LMBeam>& BeamMember::beam() const
{
    // The last operand has to be a shared_ptr that lives on. With a plain nullptr there the whole
    // expression would be a temporary, and the returned reference would dangle.
    return m_note != nullptr ? m_note->beam() : m_rest != nullptr ? m_rest->beam() : m_lumoraRest != nullptr ? m_lumoraRest->beam() : noBeam();
}

void BeamMember::setBeam(const std::shared_ptr<LMBeam>& beam) const
{
    if (m_note != nullptr)
        m_note->setBeam(beam);
    else if (m_rest != nullptr)
        m_rest->setBeam(beam);
    else if (m_lumoraRest != nullptr)
        m_lumoraRest->setBeam(beam);
}

bool BeamMember::isBeamed() const
{
    return m_note != nullptr ? m_note->isBeamed() : m_rest != nullptr ? m_rest->isBeamed() : m_lumoraRest != nullptr && m_lumoraRest->isBeamed();
}

void BeamMember::setIsBeamed(bool beamed) const
{
    if (m_note != nullptr)
        m_note->setIsBeamed(beamed);
    else if (m_rest != nullptr)
        m_rest->setIsBeamed(beamed);
    else if (m_lumoraRest != nullptr)
        m_lumoraRest->setIsBeamed(beamed);
}

bool BeamMember::isFirstNote() const
{
    return m_note != nullptr ? m_note->isFirstNote() : m_rest != nullptr ? m_rest->isFirstNote() : m_lumoraRest != nullptr && m_lumoraRest->isFirstNote();
}

void BeamMember::setIsFirstNote(bool first) const
{
    if (m_note != nullptr)
        m_note->setIsFirstNote(first);
    else if (m_rest != nullptr)
        m_rest->setIsFirstNote(first);
    else if (m_lumoraRest != nullptr)
        m_lumoraRest->setIsFirstNote(first);
}

void BeamMember::setWasInBeam(const std::shared_ptr<LMBeam>& beam) const
{
    if (m_note != nullptr)
        m_note->setWasInBeam(beam);
    else if (m_rest != nullptr)
        m_rest->setWasInBeam(beam);
    else if (m_lumoraRest != nullptr)
        m_lumoraRest->setWasInBeam(beam);
}

void BeamMember::checkDirection(bool adjustAccidentals) const
{
    // Rests, lone notes and chords without notes are left as they are.
    if (m_chord == nullptr || m_chord->noteList().empty())
        return;
    if (adjustAccidentals)
        m_chord->checkDirection();
    else
        m_chord->checkDirectionNoAccAdjust();
}

// Passes on what the chord holds at the time of the call, so it belongs after setBeam().
void BeamMember::copyBeamToNotes() const
{
    if (m_chord != nullptr)
        m_chord->copyBeamToNotes();
}

int32_t beamMemberDirection(const LMImage& member)
{
    // The view takes a mutable pointer because of its setters; the const is cast away only to ask
    // for the direction.
    return BeamMember(const_cast<LMImage*>(&member)).direction();
}

int32_t beamMemberArchiveID(const LMImage& member, bool chordByFirstNote)
{
    if (chordByFirstNote) {
        // A chord without notes falls back to its own id, since front() needs an entry. A chord
        // with id 40 whose first note has id 41 answers 41 with the flag and 40 without it.
        if (const auto* chord = dynamic_cast<const LMChord*>(&member); chord != nullptr && !chord->noteList().empty())
            return chord->noteList().front()->imageID();
    }
    return member.imageID();
}

}  // namespace tessarel
