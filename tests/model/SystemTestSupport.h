#pragma once

// A score with pages of systems built through the system's own staff
// operations, for the tests of staves, barlines, braces and signatures.
#include <memory>
#include <vector>

#include "document/ScoreView.h"
#include "model/KeySigType.h"
#include "model/MeasureInfo.h"
#include "model/MeasureMaster.h"
#include "model/Page.h"
#include "model/StaffData.h"
#include "model/System.h"

namespace tessarel::testing {

struct ScoreFixture {
    ScoreView score;
    std::shared_ptr<Page> page = std::make_shared<Page>();

    // Global staves 0 .. count - 1 in score order, each with a template staff.
    explicit ScoreFixture(int32_t staves, int32_t measures = 2)
    {
        for (int32_t g = 0; g < staves; ++g) {
            auto data = std::make_shared<StaffData>();
            data->setGlobalNum(g);
            auto staff = std::make_shared<LMStaff>();
            staff->setGStaffNum(g);
            staff->setPointSize(20.0f + static_cast<float>(g));
            staff->setRoutineCode(1);
            staff->setClefType(11);
            data->setStaffTemplate(staff);
            score.addStaffData(data);
        }
        // Every measure holds a key type and a clef for every staff of the score.
        for (int32_t m = 0; m < measures; ++m) {
            auto info = std::make_shared<MeasureInfo>();
            for (int32_t g = 0; g < staves; ++g) {
                info->keySigTypeList()->push_back(std::make_shared<KeySigType>(0));
                info->insertClefDataOn(11, g);
            }
            score.measureMaster().measureInfoList().push_back(info);
        }
        score.measureMaster().addVoices(staves * ScoreView::voicesPerStaff);
        score.addPage(page);
    }

    // A system of measures first .. first + count - 1 showing the given global
    // staves, each its own barline span and no brace.
    std::shared_ptr<System> addSystem(const std::vector<int32_t>& staves, int32_t first = 0, int32_t count = 2)
    {
        auto system = std::make_shared<System>();
        system->initSystemSpineInScore(count, &score);
        system->setFirstMeasure(first);
        system->setMInSystem(count);
        for (const int32_t g : staves) {
            System::NewStaff setup;
            setup.gStaffNum = g;
            setup.barlineKind = 2;
            setup.braceKind = 4;
            setup.clefIndex = 3;
            system->appendStaff(setup);
        }
        page->addSystem(system);
        page->resetPageMeasures();
        return system;
    }
};

}  // namespace tessarel::testing
