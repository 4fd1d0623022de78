#pragma once

// A large score without pages for the editing benches: staves of 4/4 measures in
// treble clef, each staff a line of its own 80 points below the last, notes
// placed straight into the first voice of their staff.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/beams/LMBeam.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"

namespace tessarel::bench {

struct StaffGridScore {
    StaffGridScore(int32_t staffCount, int32_t measureCount)
    {
        score.setMeasureMaster(store);
        store->createVoices(staffCount * ScoreView::voicesPerStaff);
        std::vector<std::shared_ptr<KeySigType>> keys;
        std::vector<std::shared_ptr<ClefType>> clefs;
        for (int32_t staff = 0; staff < staffCount; ++staff) {
            keys.push_back(std::make_shared<KeySigType>(0));
            clefs.push_back(std::make_shared<ClefType>(10));
        }
        store->addPageMeasures(measureCount, 4, 4, keys, clefs, 0, 4, 4);
        for (int32_t staff = 0; staff < staffCount; ++staff) {
            auto line = std::make_shared<LMStaff>();
            line->setPointSize(24.0f);
            line->setx1(50.0f);
            line->setx2(550.0f);
            line->sety1(10'000.0f - 80.0f * static_cast<float>(staff));
            line->setGStaffNum(staff);
            staves.push_back(line);
        }
    }

    // A note of the code in the first voice of the staff, at the beat and
    // staff steps given, its stem chosen; with an accidental, its key note too.
    std::shared_ptr<LMNote> addNote(int32_t code, int32_t staff, int32_t measure, float beat, int32_t steps,
                                    std::optional<int32_t> accidental = std::nullopt)
    {
        LMStaff& line = *staves[static_cast<std::size_t>(staff)];
        const int32_t voice = staff * ScoreView::voicesPerStaff;
        auto note = LMNote::create(code);
        note->setQVScore(&score);
        note->setImageID(score.nextID());
        note->setStaffAssoc(&line);
        note->setPointSize(24.0f);
        note->setClef(10);
        note->setMeasureNum(measure);
        note->setVoiceNum(voice);
        note->setBeatPos(beat);
        note->setSteps(steps);
        note->setY1FromSteps(steps);
        if (accidental) {
            note->setAccidental(*accidental);
            note->calcKeyNote(0);
        }
        note->chooseStemDirection();
        note->setDefaultStem();
        store->measureAt(voice, measure)->addImage(note);
        return note;
    }

    // The notes beamed together as entry would beam them, the first leading.
    void beam(const std::vector<std::shared_ptr<LMNote>>& notes)
    {
        auto group = std::make_shared<LMBeam>();
        group->setPointSize(24.0f);
        group->setQVScore(&score);
        for (const auto& member : notes) {
            member->setIsBeamed(true);
            member->setBeam(group);
            group->insertNoteInList(member.get());
        }
        notes.front()->setIsFirstNote(true);
        const std::vector<LMImage*> list = group->noteList();
        group->smartBeam(list);
        group->buildBeamsFromNoteList();
    }

    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<MeasureMaster> store = std::make_shared<MeasureMaster>();
    std::vector<std::shared_ptr<LMStaff>> staves;
};

}  // namespace tessarel::bench
