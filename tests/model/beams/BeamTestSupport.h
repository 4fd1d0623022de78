/*
 * Gives beam tests live groups without reading a file. BeamedStaff makes notes and rests on one
 * staff and keeps a shared owner of each in its members list; its static beam() takes plain
 * pointers, links each note or rest to a new group, lists them there and then has the group work
 * out its runs. MeterScore instead supplies a score whose measures own what a test puts in them,
 * and those objects can go through the same beam(). Either way, the pointers a group lists do not
 * keep its members alive.
 */
#pragma once
// Members of beam groups on one staff, built in code: notes of a value at a beat
// and a staff step, rests, and the group over them as object entry builds it; and
// a score of one staff of measures in a meter.
#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/beams/LMBeam.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"

namespace tessarel::test {

struct BeamedStaff {
    BeamedStaff()
    {
        staff.setPointSize(24.0f);
        staff.sety1(100.0f);
        staff.setx1(50.0f);
        staff.setx2(550.0f);
    }

    std::shared_ptr<LMNote> note(int32_t code, float beat, int32_t steps = 4, int32_t dots = 0, int32_t measure = 0)
    {
        auto made = LMNote::create(code);
        made->setImageID(nextID++);
        made->setStaffAssoc(&staff);
        made->setPointSize(24.0f);
        made->setClef(10);
        made->setSteps(steps);
        made->setMeasureNum(measure);
        made->setBeatPos(beat);
        // Each measure is 4 beats of 40 points wide: beat 1.5 of measure 1 lands at 80 + 40 x 5.5
        // = 300. The qualified name picks LMImage's own setter, so no override in the note class
        // runs.
        made->LMImage::setx1(80.0f + 40.0f * (beat + 4.0f * static_cast<float>(measure)));
        made->setY1FromSteps(steps);
        made->setDotted(dots);
        made->recalcDuration();
        made->chooseStemDirection();
        made->setDefaultStem();
        members.push_back(made);
        return made;
    }

    std::shared_ptr<LMRest> rest(int32_t code, float beat, int32_t steps = 4)
    {
        auto made = LMRest::create(code);
        made->setImageID(nextID++);
        made->setStaffAssoc(&staff);
        made->setPointSize(24.0f);
        made->setSteps(steps);
        made->setBeatPos(beat);
        made->LMImage::setx1(80.0f + 40.0f * beat);
        made->setY1FromSteps(steps);
        made->chooseStemDirection();
        made->setDefaultStem();
        members.push_back(made);
        return made;
    }

    // Eighths and shorter in a row, each lasting its value.
    std::vector<std::shared_ptr<LMNote>> run(const std::vector<std::pair<int32_t, int32_t>>& valuesAndDots)
    {
        std::vector<std::shared_ptr<LMNote>> made;
        float beat = 0.0f;
        for (const auto& [code, dots] : valuesAndDots) {
            made.push_back(note(code, beat, 4, dots));
            // Each note starts where the one before ends. If the first lasts 0.75, the second
            // stands at beat 0.75 and x 110.
            beat += made.back()->noteDuration();
        }
        return made;
    }

    // The group as the beam command builds it over the members.
    static std::shared_ptr<LMBeam> beam(const std::vector<LMImage*>& over)
    {
        auto group = std::make_shared<LMBeam>();
        group->setPointSize(24.0f);
        for (LMImage* member : over) {
            if (auto* note = dynamic_cast<LMNote*>(member)) {
                note->setIsBeamed(true);
                note->setBeam(group);
            } else if (auto* rest = dynamic_cast<LMRest*>(member)) {
                rest->setIsBeamed(true);
                rest->setBeam(group);
                rest->setStemOn(true);
            }
            group->insertNoteInList(member);
        }
        group->setNoteList(group->noteList());
        // The first member is read from the group's list, not from the argument, so it is
        // whichever one insertNoteInList put in front. The list must not be empty, since front()
        // on an empty vector is undefined.
        if (auto* note = dynamic_cast<LMNote*>(group->noteList().front()))
            note->setIsFirstNote(true);
        else if (auto* rest = dynamic_cast<LMRest*>(group->noteList().front()))
            rest->setIsFirstNote(true);
        // A copy, so the argument stays the same even if smartBeam changes the group's own list.
        const std::vector<LMImage*> list = group->noteList();
        group->smartBeam(list);
        group->buildBeamsFromNoteList();
        return group;
    }

    template <class T>
    static std::vector<LMImage*> images(const std::vector<std::shared_ptr<T>>& objects)
    {
        std::vector<LMImage*> list;
        for (const auto& object : objects)
            list.push_back(object.get());
        return list;
    }

    // Notes and rests hold this staff's address, so a fixture must not be copied or moved once it
    // has made any. Declared before members, the staff is also destroyed after them.
    LMStaff staff;
    int32_t nextID = 1;
    std::vector<std::shared_ptr<LMImage>> members;
};

// One staff of measures in a meter, in a score of its own.
struct MeterScore {
    MeterScore(int32_t numerator, int32_t denominator, int32_t measures = 2)
    {
        score.setMeasureMaster(store);
        store->createVoices(ScoreView::voicesPerStaff);
        const std::vector keys {std::make_shared<KeySigType>(0)};
        const std::vector clefs {std::make_shared<ClefType>(10)};
        store->addPageMeasures(measures, numerator, denominator, keys, clefs, 0, numerator, denominator);
    }
    // Declared before the score, which takes its address, and so destroyed after it.
    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<MeasureMaster> store = std::make_shared<MeasureMaster>();
};

}  // namespace tessarel::test
