#pragma once

// A new score of one page for the entry tests: two staves per system, four
// measures per system, in a given meter, built as the set-up dialog builds it.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "document/entry/EntryContext.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/SetupController.h"

namespace tessarel::test {

struct EntryScore {
    Controller controller;
    ScoreView score { &controller };
    Chooser chooser;

    explicit EntryScore(
        int32_t numerator = 4, int32_t denominator = 4, int32_t pages = 1, int32_t lowerClef = RoutineCode::TrebleClef)
    {
        SetupController dialog;
        dialog.setPages(pages);
        dialog.setSystemsPerPage(2);
        dialog.setStavesPerSystem(2);
        dialog.setMeasuresPerSystem(4);
        dialog.setPageSize(612.0f, 792.0f);
        dialog.setMargins(72.0f, 36.0f, 54.0f, 36.0f);
        dialog.setStaffSpacingLines(8.0f);
        dialog.setSystemSpacingLines(12.0f);
        dialog.setMeter(numerator, denominator);
        dialog.setClef(0, RoutineCode::TrebleClef);
        dialog.setClef(1, lowerClef);
        score.initVars();
        score.createAllPages(dialog);
    }

    EntryContext& context() { return score.entryContext(); }
    const System& system(int32_t index = 0) const
    {
        return *score.pageList()[0]->systemList()[static_cast<std::size_t>(index)];
    }
    LMStaff& staff(int32_t index, int32_t systemIndex = 0) const
    {
        return *system(systemIndex).staffList()[static_cast<std::size_t>(index)];
    }
    Measure& measure(int32_t voice, int32_t index) const { return *score.measureMaster().measureAt(voice, index); }
    // Every note and rest of a voice in score order (the structure's own marks
    // left out).
    std::vector<std::shared_ptr<LMImage>> voiceObjects(int32_t voice) const
    {
        std::vector<std::shared_ptr<LMImage>> objects;
        for (int32_t m = 0; m < score.measureMaster().measureCount(); ++m) {
            for (const auto& image : measure(voice, m).noteList()) {
                if (isAnyNoteOrRest(image->routineCode()))
                    objects.push_back(image);
            }
        }
        return objects;
    }
};

}  // namespace tessarel::test
