#pragma once

#include <memory>
#include <set>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "layout/Formatter.h"
#include "model/core/LMImage.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/beams/LMBeam.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMTimeSig.h"
#include "settings/Preferences.h"
#include "settings/SetupController.h"

namespace tessarel::test {

// A new score for the structure commands: by default one page of three systems
// of four measures on two staves, 4/4 and C major, automatic formatting on.
struct StructureScore {
    Controller controller;
    ScoreView score {&controller};

    explicit StructureScore(int32_t systems = 3, int32_t staves = 2, int32_t measures = 4, int32_t pages = 1)
    {
        SetupController dialog;
        dialog.setPages(pages);
        dialog.setSystemsPerPage(systems);
        dialog.setStavesPerSystem(staves);
        dialog.setMeasuresPerSystem(measures);
        score.initVars();
        score.createAllPages(dialog);
        controller.formatter().formatAllPages(LayoutContext::of(score));
    }

    Formatter& formatter() { return controller.formatter(); }
    System& system(int32_t index) { return *score.systemAt(index); }
    MeasureInfo& info(int32_t measure) { return *score.measureInfo(measure); }
    int32_t measureCount() const { return score.lastMeasure(); }

    // The cursor in a measure, on a global staff.
    void cursorAt(int32_t measure, int32_t gStaffNum = 0)
    {
        score.setCursor(score.pageIndexOfMeasure(measure), measure);
        score.setGStaffNumber(gStaffNum);
    }

    // A note (a quarter unless told) at a beat of a voice's measure, on the
    // voice's staff; the measure holds it unless told otherwise.
    std::shared_ptr<LMNote> note(
        int32_t measure, float beat, int32_t voice = 0, int32_t code = LMNote::quarterCode, bool held = true)
    {
        auto made = LMNote::create(code);
        made->setSteps(4);
        made->setY1FromSteps(4);
        made->setQVScore(&score);
        made->setImageID(score.nextID());
        System* holder = score.findSystemFromMeasure(measure);
        made->setStaffAssoc(holder->findStaffObjWithGNum(voice / ScoreView::voicesPerStaff));
        made->setPointSize(24.0f);
        made->setMeasureNum(measure);
        made->setBeatPos(beat);
        made->setVoiceNum(voice);
        if (held)
            score.measureMaster().measureAt(voice, measure)->addImage(made);
        made->adjustToSpine();
        return made;
    }

    // Two notes a third apart as one chord in the measure.
    std::shared_ptr<LMChord> chord(int32_t measure, float beat, int32_t voice = 0)
    {
        auto made = LMChord::create();
        made->copyDataFromImage(note(measure, beat, voice, LMNote::quarterCode, false));
        auto upper = note(measure, beat, voice, LMNote::quarterCode, false);
        upper->setSteps(6);
        made->giveChordDataTo(*upper);
        made->addNoteToChord(upper);
        made->calcMainNote();
        score.measureMaster().measureAt(voice, measure)->addImage(made);
        return made;
    }

    // The notes joined under one beam.
    std::shared_ptr<LMBeam> beam(const std::vector<std::shared_ptr<LMNote>>& notes)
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
        return group;
    }

    // Every object of every voice, time signatures aside.
    std::set<LMImage*> voiceObjects() const
    {
        std::set<LMImage*> found;
        const MeasureMaster& store = score.measureMaster();
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
            for (int32_t m = 0; m < store.measureCount(); ++m)
                if (const Measure* held = store.measureAt(voice, m))
                    for (const auto& image : held->noteList())
                        if (dynamic_cast<const LMTimeSig*>(image.get()) == nullptr)
                            found.insert(image.get());
        return found;
    }
};

}  // namespace tessarel::test
