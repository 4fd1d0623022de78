#pragma once

// A laid-out score of several systems and pages (SplitScore) with notes placed
// from measure, beat and step and note-bound slurs made over them the way the
// slur command makes them, for tests and benchmarks of slurs across breaks.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMSmartSlur.h"
#include "model/notes/LMNote.h"
#include "tests/support/SplitScore.h"

namespace tessarel::test {

struct SlurScore : SplitScore {
    using SplitScore::SplitScore;

    // A note on the first staff, its stem chosen and set, filed in its measure.
    std::shared_ptr<LMNote> note(int32_t measure, float beat, int32_t steps, int32_t code = LMNote::quarterCode)
    {
        auto made = LMNote::create(code);
        made->setQVScore(&score);
        made->setImageID(score.nextID());
        made->setStaffAssoc(&staffOf(measure));
        made->setPointSize(pointSize);
        made->setClef(10);
        made->setMeasureNum(measure);
        made->setBeatPos(beat);
        made->setSteps(steps);
        made->setY1FromSteps(steps);
        made->setx1(xAt(measure, beat));
        made->chooseStemDirection();
        made->setDefaultStem();
        score.measureMaster().measureAt(0, measure)->addImage(made);
        return made;
    }

    // The slur command's steps over the notes, in its order.
    std::shared_ptr<LMSmartSlur> slur(std::initializer_list<LMNote*> notes)
    {
        auto made = std::make_shared<LMSmartSlur>();
        made->setQVScore(&score);
        made->setImageID(score.nextID());
        std::vector<LMImage*> list(notes.begin(), notes.end());
        made->transferNotes(list);
        made->setData();
        made->buildNextSlurs();
        made->calcCoords();
        made->setOtherData();
        made->getExtendedEraseRect();
        score.addSlurToScore(*made);
        score.measureMaster().measureAt(0, made->measureNum())->addImage(made);
        return made;
    }
};

}  // namespace tessarel::test
