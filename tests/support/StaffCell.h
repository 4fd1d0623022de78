#pragma once

// A staff of a rendered sheet with notes, rests and beam groups placed on it as
// the entry commands place them, for the sheets of beams, tuplets and signs.
#include <memory>
#include <string>
#include <vector>

#include "model/beams/LMBeam.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"

namespace tessarel::test {

// One cell's staff with the objects drawn on it.
struct StaffCell {
    explicit StaffCell(std::string title, float size = 24.0f) : label(std::move(title)), size(size) {}

    // A note (code, dots) at x steps along the staff.
    LMNote* note(int32_t code, float x, int32_t steps, int32_t dots = 0, float beat = 0.0f)
    {
        auto made = LMNote::create(code);
        made->setStaffAssoc(&staff);
        made->setPointSize(size);
        made->setClef(10);
        made->setSteps(steps);
        made->setBeatPos(beat);
        made->LMImage::setx1(staff.x1() + x);
        made->setY1FromSteps(steps);
        made->setDotted(dots);
        made->recalcDuration();
        made->chooseStemDirection();
        made->setDefaultStem();
        objects.push_back(made);
        return made.get();
    }

    LMRest* rest(int32_t code, float x, int32_t steps, float beat = 0.0f)
    {
        auto made = LMRest::create(code);
        made->setStaffAssoc(&staff);
        made->setPointSize(size);
        made->setSteps(steps);
        made->setBeatPos(beat);
        made->LMImage::setx1(staff.x1() + x);
        made->LMImage::setx2(staff.x1() + x);
        made->setY1FromSteps(steps);
        made->chooseStemDirection();
        made->setDefaultStem();
        objects.push_back(made);
        return made.get();
    }

    // The group over the members, as the beam command builds it.
    std::shared_ptr<LMBeam> beam(const std::vector<LMImage*>& members)
    {
        auto group = std::make_shared<LMBeam>();
        group->setPointSize(size);
        for (LMImage* member : members) {
            if (auto* n = dynamic_cast<LMNote*>(member)) {
                n->setIsBeamed(true);
                n->setBeam(group);
            } else if (auto* r = dynamic_cast<LMRest*>(member)) {
                r->setIsBeamed(true);
                r->setBeam(group);
                r->setStemOn(true);
            }
            group->insertNoteInList(member);
        }
        group->setNoteList(group->noteList());
        if (auto* n = dynamic_cast<LMNote*>(group->noteList().front()))
            n->setIsFirstNote(true);
        else if (auto* r = dynamic_cast<LMRest*>(group->noteList().front()))
            r->setIsFirstNote(true);
        const std::vector<LMImage*> list = group->noteList();
        group->smartBeam(list);
        group->buildBeamsFromNoteList();
        group->adjustAllStems();
        return group;
    }

    std::string label;
    float size;
    LMStaff staff;
    std::vector<std::shared_ptr<LMImage>> objects;
};

}  // namespace tessarel::test
