#pragma once

// Scores with pages of systems: built through the system's own staff
// operations (ScoreFixture) or laid out as the page builders do (SystemShape).
#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffData.h"

namespace tessarel::test {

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
            info->setTimeSig(4, 4);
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

struct SystemShape {
    int32_t staves = 1;
    float x1 = 50.0f;
    float x2 = 550.0f;
    float pointSize = 16.0f;
    float topY1 = 600.0f;
    // Distance between the bottom lines of consecutive staves.
    float staffDistance = 60.0f;
    int32_t firstMeasure = 0;
    int32_t measures = 3;
    int32_t numerator = 4;
    int32_t denominator = 4;
    int32_t arrangement = 0;
    int32_t firstGStaff = 0;
};

// Staves, spines, barlines and buttons of one system on the page.
inline System& addLaidOutSystem(Page& page, ScoreView& score, const SystemShape& shape)
{
    System& system = page.addSystem();
    system.initSystemSpineInScore(0, &score);
    for (int32_t i = 0; i < shape.staves; ++i) {
        auto staff = std::make_shared<LMStaff>();
        staff->setPointSize(shape.pointSize);
        staff->setx1(shape.x1);
        staff->setx2(shape.x2);
        staff->sety1(shape.topY1 - static_cast<float>(i) * shape.staffDistance);
        staff->setQVScore(&score);
        staff->setGStaffNum(shape.firstGStaff + i);
        auto clef = std::make_shared<LMClef>(11);
        clef->setPointSize(shape.pointSize);
        clef->setStaffAssoc(staff.get());
        system.addThisStaff(std::move(staff));
        system.addClef(std::move(clef));
    }
    system.setFirstMeasure(shape.firstMeasure);
    system.setMInSystem(shape.measures);
    system.buildSystemSpine(shape.numerator, shape.denominator, shape.arrangement);
    page.resetPageMeasures();
    return system;
}

// The positions of a spine's buttons, beat buttons first.
inline std::vector<float> buttonXs(const MSpine& spine)
{
    std::vector<float> xs;
    for (const auto& button : spine.spineButtons()) {
        xs.push_back(button->xPos());
    }
    return xs;
}

// Measure infos for measures 0 to count - 1 in 4/4.
inline void addMeasureInfos(ScoreView& score, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        auto info = std::make_shared<MeasureInfo>();
        info->setTimeSig(4, 4);
        score.measureMaster().measureInfoList().push_back(std::move(info));
    }
}

struct ScoreWithPage {
    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<Page> page = std::make_shared<Page>();

    ScoreWithPage() { score.addPage(page); }
};

}  // namespace tessarel::test
