#pragma once

// A new score as the set-up dialog makes it, and objects placed on it from
// measure, beat and staff, for tests of the score document's lookups.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/SetupController.h"

namespace tessarel::test {

struct DocumentShape {
    int32_t pages = 1;
    int32_t systems = 2;
    int32_t staves = 2;
    int32_t measures = 4;
    int32_t numerator = 4;
    int32_t denominator = 4;
};

struct DocumentScore {
    Controller controller;
    ScoreView score {&controller};

    explicit DocumentScore(const DocumentShape& shape = {})
    {
        SetupController dialog;
        dialog.setPages(shape.pages);
        dialog.setSystemsPerPage(shape.systems);
        dialog.setStavesPerSystem(shape.staves);
        dialog.setMeasuresPerSystem(shape.measures);
        dialog.setMeter(shape.numerator, shape.denominator);
        dialog.setPageSize(612.0f, 792.0f);
        dialog.setMargins(72.0f, 36.0f, 54.0f, 36.0f);
        dialog.setStaffSpacingLines(8.0f);
        dialog.setSystemSpacingLines(12.0f);
        for (int32_t i = 0; i < shape.staves; ++i)
            dialog.setClef(i, 10);
        score.initVars();
        score.createAllPages(dialog);
    }

    System& systemOf(int32_t measure) const { return *score.findSystemFromMeasure(measure); }
    LMStaff& staffOf(int32_t measure, int32_t gStaff = 0) const { return *systemOf(measure).findGlobalStaff(gStaff); }
    float xAt(int32_t measure, float beat, int32_t gStaff = 0) const
    {
        return staffOf(measure, gStaff).x1() + score.spineFromMeasure(measure)->getBeatPos(beat);
    }

    // A note (or rest, by code) at a beat of a measure on a staff, in the
    // staff's voice v, filed in its measure with its bounds made.
    template <class Kind = LMNote>
    std::shared_ptr<Kind> place(int32_t code, int32_t measure, float beat, int32_t gStaff = 0, int32_t voice = 0,
        int32_t steps = 4)
    {
        auto made = Kind::create(code);
        LMStaff& staff = staffOf(measure, gStaff);
        made->setQVScore(&score);
        made->setPointSize(staff.pointSize());
        made->setStaffAssoc(&staff);
        made->setMeasureNum(measure);
        made->setVoiceNum(gStaff * ScoreView::voicesPerStaff + voice);
        made->setBeatPos(beat);
        if constexpr (std::is_base_of_v<LMNote, Kind>)
            made->recalcDuration();
        made->setSteps(steps);
        made->setx1(xAt(measure, beat, gStaff));
        made->sety1(staff.y1() + staff.staffSpace() * static_cast<float>(steps));
        score.measureMaster().measureAt(made->voiceNum(), measure)->addImage(made);
        made->getExtendedEraseRect();
        return made;
    }
};

}  // namespace tessarel::test
