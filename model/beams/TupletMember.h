#pragma once

#include <cstdint>
#include <memory>

#include "model/core/ModelFwd.h"

namespace tessarel {

class LMLumoraRest;

// An event of a tuplet seen through one interface: a note (of any kind), a chord
// or a rest, at either tuplet level. Notes and rests share no base beyond the
// score object, so the tuplet asks its events through this view.
class TupletMember {
public:
    explicit TupletMember(LMImage* image);
    explicit TupletMember(const LMImage* image) : TupletMember(const_cast<LMImage*>(image)) {}

    LMImage* image() const { return m_image; }
    LMNote* note() const { return m_note; }
    LMChord* chord() const { return m_chord; }
    LMRest* rest() const { return m_rest; }
    // A rest read from a Lumora file, which answers the rest protocol at the
    // first level only.
    LMLumoraRest* lumoraRest() const { return m_lumoraRest; }
    bool isUsable() const { return m_note != nullptr || m_rest != nullptr || m_lumoraRest != nullptr; }
    // Notes and chords place the bracket from their head or stem end; a rest from
    // its position.
    bool isNoteLike() const { return m_note != nullptr; }

    int32_t tuplet() const;
    int32_t inTimeOf() const;
    const std::shared_ptr<LMTuplet>& tupletImage(int32_t level) const;
    void setTupletImage(int32_t level, const std::shared_ptr<LMTuplet>& tuplet) const;
    bool drawsTuplet(int32_t level) const;
    void setDrawsTuplet(int32_t level, bool draws) const;
    float noteDuration() const;
    int32_t direction() const;
    const std::shared_ptr<LMBeam>& beam() const;
    bool isBeamed() const;
    float stemPos(int32_t musicFont) const;
    float leftEdge() const;
    float rightEdge() const;

private:
    LMImage* m_image;
    LMNote* m_note = nullptr;
    LMChord* m_chord = nullptr;
    LMRest* m_rest = nullptr;
    LMLumoraRest* m_lumoraRest = nullptr;
};

}  // namespace tessarel
