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
    const std::vector<std::shared_ptr<LMImage>>& members() const { return m_members; }
    // Links the group again when none of its members has a beam now; answers
    // whether it did. A member beamed elsewhere meanwhile keeps that beam.
    bool relink(Score& score) const;

private:
    std::shared_ptr<LMBeam> m_beam;
    // Owned here: the beam names its members by plain pointers.
    std::vector<std::shared_ptr<LMImage>> m_members;
    std::vector<int32_t> m_directions;
    std::vector<float> m_stemEnds;
};

}  // namespace tessarel
