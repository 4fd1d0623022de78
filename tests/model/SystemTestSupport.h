#pragma once

// A score with systems of five-line staves laid out as the page builders do.
#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/ScoreView.h"
#include "model/LMStaff.h"
#include "model/MSpine.h"
#include "model/MeasureInfo.h"
#include "model/Page.h"
#include "model/System.h"

namespace tessarel::testing {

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
        system.addThisStaff(std::move(staff));
    }
    system.setFirstMeasure(shape.firstMeasure);
    system.setMInSystem(shape.measures);
    system.buildSystemSpine(shape.numerator, shape.denominator, shape.arrangement);
    page.resetPageMeasures();
    return system;
}

// Measure infos for measures 0 to count - 1 in 4/4.
inline void addMeasureInfos(ScoreView& score, int32_t count)
{
    std::vector<std::shared_ptr<MeasureInfo>> infos;
    for (int32_t i = 0; i < count; ++i) {
        auto info = std::make_shared<MeasureInfo>();
        info->setTimeSig(4, 4);
        infos.push_back(std::move(info));
    }
    score.setMInfoList(std::move(infos));
}

struct ScoreWithPage {
    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<Page> page = std::make_shared<Page>();

    ScoreWithPage() { score.addPage(page); }
};

}  // namespace tessarel::testing
