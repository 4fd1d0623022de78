#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/beams/BeamMember.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

class Score;

// A beam group as it stood when a rhythm change dissolved it: the beam object
// itself, its members and their stems. Linking it again gives the members the
// very beam (same object, same id) and the stems they had, which regrouping by
// beats cannot: it makes new beams, and a beam's slope depends on the stems
// it starts from.
class KeptBeam {
public:
    // The group of the object (a chord's note: its chord's), taken before it is
    // dissolved; none for an object without a beam.
    static std::shared_ptr<KeptBeam> of(LMImage& object);
    // The member through which the object is beamed: itself, or for a chord's
    // note its chord.
    static BeamMember memberOf(LMImage& object);

    const std::shared_ptr<LMBeam>& beam() const { return m_beam; }
    // The measure every member stands in; -1 when they stand in several, or
    // there are none.
    int32_t measureNum() const;
    // Links the group again when none of its members has a beam now; answers
    // whether it did. A member beamed elsewhere meanwhile keeps that beam.
    bool relink(Score& score) const;

private:
    // A member and its stem: one list, a select-all's rhythm change keeps
    // a group for every beam of the score.
    struct Member {
        // Owned here: the beam names its members by plain pointers.
        std::shared_ptr<LMImage> image;
        int32_t direction = 0;
        float stemEnd = 0.0f;
    };
    std::shared_ptr<LMBeam> m_beam;
    std::vector<Member> m_members;
};

}  // namespace tessarel
