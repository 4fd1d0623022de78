#pragma once

#include <memory>
#include <string_view>

#include "model/NoteGroup.h"

namespace tessarel {

// A tuplet over notes, chords and rests of one voice (an outer or an inner
// level). Its bracket, number and drawing belong to the tuplet itself; what the
// notes need of it is its member list, the replacement of one member by another
// and the release.
class LMTuplet : public NoteGroup {
public:
    // Every member loses its link to this tuplet and its draws-tuplet flag; the
    // list is emptied.
    void preRelease() override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMTuplet"; }
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
