#pragma once

#include <cstdint>
#include <memory>

#include "model/core/ModelFwd.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"

namespace tessarel {

class LMLumoraRest;

// A member of a beam group seen through one interface: a note (of any kind), a
// chord or a rest. Notes and rests share no base beyond the score object, so the
// group asks its members through this view, made once per member and operation.
class BeamMember {
public:
    explicit BeamMember(LMImage* image);

    LMImage* image() const { return m_image; }
    LMNote* note() const { return m_note; }
    LMChord* chord() const { return m_chord; }
    LMRest* rest() const { return m_rest; }
    // A rest read from a Lumora file, which answers the rest protocol.
    LMLumoraRest* lumoraRest() const { return m_lumoraRest; }
    bool isUsable() const { return m_note != nullptr || m_rest != nullptr || m_lumoraRest != nullptr; }

    int32_t direction() const;
    int32_t forceDirection() const;
    float stemPos(int32_t musicFont) const;
    float beamNotePos() const;
    // The member's place in staff steps: a chord's is the middle of its outer
    // notes' (its own stored steps are not kept up).
    int32_t steps() const;
    float furthestY1() const;
    int32_t stemHeightInSteps() const;
    int32_t minimumSteps() const;
    void alterY2(int32_t steps) const;
    void checkStemFlip(int32_t direction) const;
    void flipStem() const;
    void setDefaultStem() const;
    int32_t tuplet() const;
    int32_t inTimeOf() const;
    int32_t tuplet2() const;
    int32_t inTimeOf2() const;
    float noteDuration() const;
    void setNoteDuration(float duration) const;
    int32_t dotted() const;
    bool stemOn() const;

    const std::shared_ptr<LMBeam>& beam() const;
    void setBeam(const std::shared_ptr<LMBeam>& beam) const;
    bool isBeamed() const;
    void setIsBeamed(bool beamed) const;
    bool isFirstNote() const;
    void setIsFirstNote(bool first) const;
    void setWasInBeam(const std::shared_ptr<LMBeam>& beam) const;
    // A chord re-derives its side and head shifts from its stem end.
    void checkDirection(bool adjustAccidentals) const;
    // A chord passes the group on to its notes.
    void copyBeamToNotes() const;

private:
    // The kinds a lone note's code does not settle: chords, rests and the rest.
    void classify(int32_t code);

    LMImage* m_image;
    LMNote* m_note = nullptr;
    LMChord* m_chord = nullptr;
    LMRest* m_rest = nullptr;
    LMLumoraRest* m_lumoraRest = nullptr;
};

// A note that is no chord is told by its code alone, in line: the beam walks
// make a view of every member at each of their steps, over a million views in
// a select-all's beaming or transposition.
[[gnu::always_inline]] inline BeamMember::BeamMember(LMImage* image) : m_image(image)
{
    if (image == nullptr)
        return;
    const int32_t code = image->routineCode();
    if (isAnyNote(code) && !isAChord(code)) {
        m_note = static_cast<LMNote*>(image);
        return;
    }
    classify(code);
}

// The stem direction of a member (0 for an object that is neither note nor rest).
int32_t beamMemberDirection(const LMImage& member);
// The id a member is saved under: its own, or while cutting, copying or
// extracting parts the id of a chord's first note.
int32_t beamMemberArchiveID(const LMImage& member, bool chordByFirstNote);

}  // namespace tessarel
