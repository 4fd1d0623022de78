#pragma once

// A score of laid-out systems over several pages, and two-point graphics placed
// on it from measure, beat and step, for tests of graphics that cross system
// and page breaks.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel::test {

struct SplitScore {
    Controller controller;
    ScoreView score {&controller};
    std::vector<std::shared_ptr<Page>> pages;
    std::vector<System*> systems;
    int32_t measuresPerSystem;
    float pointSize;

    // pageSystems[p] lists the bottom-line y of each system's top staff on page p;
    // every system holds measuresPerSystem measures of 4/4.
    explicit SplitScore(const std::vector<std::vector<float>>& pageSystems = {{600.0f, 420.0f}, {600.0f}},
        int32_t measures = 3, float size = 20.0f, int32_t staves = 1)
        : measuresPerSystem(measures), pointSize(size)
    {
        int32_t total = 0;
        for (const auto& page : pageSystems)
            total += static_cast<int32_t>(page.size()) * measures;
        addMeasureInfos(score, total);
        score.measureMaster().addVoices(staves * ScoreView::voicesPerStaff);
        int32_t first = 0;
        for (const auto& page : pageSystems) {
            auto made = std::make_shared<Page>();
            score.addPage(made);
            for (const float y : page) {
                SystemShape shape;
                shape.staves = staves;
                shape.pointSize = size;
                shape.topY1 = y;
                shape.firstMeasure = first;
                shape.measures = measures;
                shape.x2 = 560.0f;
                System& system = addLaidOutSystem(*made, score, shape);
                // Treble clefs at the staves' starts, as a new score shows them.
                for (const auto& clef : system.clefList()) {
                    const LMStaff* staff = clef->staffAssoc();
                    clef->setRoutineCode(RoutineCode::TrebleClef);
                    clef->setx1(staff->x1() + 4.0f);
                    clef->sety1(staff->y1());
                    clef->getExtendedEraseRect();
                }
                systems.push_back(&system);
                first += measures;
            }
            pages.push_back(made);
        }
        score.layoutChanged();
    }

    System& systemOf(int32_t measure) const { return *score.findSystemFromMeasure(measure); }
    LMStaff& staffOf(int32_t measure, int32_t gStaff = 0) const { return *systemOf(measure).findGlobalStaff(gStaff); }
    float xAt(int32_t measure, float beat, int32_t gStaff = 0) const
    {
        return staffOf(measure, gStaff).x1() + score.spineFromMeasure(measure)->getBeatPos(beat);
    }
    float yAt(int32_t measure, int32_t steps, int32_t gStaff = 0) const
    {
        const LMStaff& staff = staffOf(measure, gStaff);
        return staff.y1() + staff.staffSpace() * static_cast<float>(steps);
    }

    // A graphic of the code from (m1, b1, s1) to (m2, b2, s2) on a global staff,
    // filed under its first measure and tested for a system break as the score
    // document tests it after loading.
    template <class Graphic = LMGraphics>
    std::shared_ptr<Graphic> place(int32_t code, int32_t m1, float b1, int32_t s1, int32_t m2, float b2, int32_t s2,
        int32_t gStaff = 0)
    {
        auto graphic = std::make_shared<Graphic>();
        graphic->setRoutineCode(code);
        graphic->setPointSize(pointSize);
        graphic->setQVScore(&score);
        graphic->setStaffAssoc(&staffOf(m1, gStaff));
        graphic->setMeasureNum(m1);
        graphic->setBeatPos(b1);
        graphic->setSteps(s1);
        graphic->setMeasureNum2(m2);
        graphic->setBeatPos2(b2);
        graphic->setSteps2(s2);
        graphic->setCoords(xAt(m1, b1, gStaff), yAt(m1, s1, gStaff), xAt(m2, b2, gStaff), yAt(m2, s2, gStaff));
        graphic->setLineWidth(1.0f);
        score.measureMaster().measureAt(gStaff * ScoreView::voicesPerStaff, m1)->addImage(graphic);
        if (code == LMGraphics::hairpinCode)
            graphic->checkSecondSystem();
        else if (code == LMGraphics::horizontalLineCode || code == LMGraphics::trillCode
                 || code == LMGraphics::octavaCode || code == LMGraphics::octavaBassoCode)
            graphic->checkSecondSystemTrillLine();
        graphic->getExtendedEraseRect();
        return graphic;
    }
};

}  // namespace tessarel::test
