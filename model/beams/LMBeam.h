#pragma once

#include <memory>
#include <string_view>

#include "model/beams/NoteGroup.h"

namespace tessarel {

// A beam group over notes, chords and rests of one voice. Its runs, slope and
// drawing belong to the beam group itself; what the notes need of it is its
// member list, the replacement of one member by another and the release (which
// does nothing for a beam group).
class LMBeam : public NoteGroup {
public:
    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMBeam"; }
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
