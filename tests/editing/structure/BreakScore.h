#pragma once

#include <memory>
#include <tuple>
#include <vector>

#include "editing/structure/MeasureMover.h"
#include "editing/structure/SystemBreaker.h"
#include "editing/structure/SystemWrapper.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMRest.h"
#include "model/pages/MSpine.h"
#include "model/text/LMText.h"
#include "tests/layout/StructureScore.h"

namespace tessarel::test {

// A structure score for the line- and page-break commands, with helpers to
// fill it with music and to take the music's fingerprint.
struct BreakScore : StructureScore {
    using StructureScore::StructureScore;

    MeasureMover mover() { return MeasureMover(formatter(), score); }
    SystemBreaker breaker() { return SystemBreaker(formatter(), score); }
    SystemWrapper wrapper() { return SystemWrapper(formatter(), score); }

    Page& page(int32_t index) { return *score.pageList()[static_cast<std::size_t>(index)]; }
    int32_t pageCount() const { return static_cast<int32_t>(score.pageList().size()); }
    int32_t systemCount() const
    {
        int32_t count = 0;
        for (const auto& page : score.pageList())
            count += static_cast<int32_t>(page->systemList().size());
        return count;
    }
    // The systems on each page, in page order.
    std::vector<int32_t> systemsPerPage() const
    {
        std::vector<int32_t> counts;
        for (const auto& page : score.pageList())
            counts.push_back(static_cast<int32_t>(page->systemList().size()));
        return counts;
    }
    // The measures of each system, in score order.
    std::vector<int32_t> measuresPerSystem() const
    {
        std::vector<int32_t> counts;
        for (const auto& page : score.pageList())
            for (const auto& system : page->systemList())
                counts.push_back(system->mInSystem());
        return counts;
    }

    // A whole-measure rest sign over measures first to last, the spines of
    // which become one multi-measure rest.
    std::shared_ptr<LMGraphics> multiMeasureRest(int32_t first, int32_t last)
    {
        for (int32_t m = first; m <= last; ++m)
            score.spineFromMeasure(m)->setCompressionFactor(last - first + 1);
        auto sign = std::make_shared<LMGraphics>(LMGraphics::measureRestCode);
        placeOn(*sign, first, 0.0f, 0);
        sign->setMeasureNum2(first);
        score.measureMaster().measureAt(0, first)->addImage(sign);
        return sign;
    }

    void placeOn(LMImage& image, int32_t measure, float beat, int32_t voice)
    {
        image.setQVScore(&score);
        image.setImageID(score.nextID());
        image.setStaffAssoc(score.findSystemFromMeasure(measure)->findStaffObjWithGNum(voice / ScoreView::voicesPerStaff));
        image.setPointSize(24.0f);
        image.setMeasureNum(measure);
        image.setBeatPos(beat);
        image.setVoiceNum(voice);
    }

    // Quarter notes in every measure in two voices, a final whole note, a
    // measure text and a line.
    void fill()
    {
        const int32_t count = measureCount();
        // The second staff's voice, or the first staff's second voice.
        const int32_t lower = score.measureMaster().voiceCount() > ScoreView::voicesPerStaff ? ScoreView::voicesPerStaff : 1;
        for (int32_t m = 0; m + 1 < count; ++m) {
            note(m, 0.0f, 0);
            note(m, 2.0f, 0);
            note(m, 1.0f, lower);
        }
        note(count - 1, 0.0f, 0, LMNote::wholeCode);
        auto text = std::make_shared<LMText>();
        text->setRoutineCode(LMText::measureTextCode);
        placeOn(*text, 2, 1.0f, 0);
        score.measureMaster().measureAt(0, 2)->addImage(text);
        auto line = std::make_shared<LMGraphics>(LMGraphics::lineCode);
        placeOn(*line, 5, 0.0f, lower);
        line->setMeasureNum2(5);
        line->setBeatPos2(2.0f);
        score.measureMaster().measureAt(lower, 5)->addImage(line);
    }

    // Every object of every voice that is music (no rests, no placed
    // signatures): the object, the measure holding it, its measure, beat and
    // voice, in voice, measure and list order.
    using Entry = std::tuple<LMImage*, int32_t, int32_t, float, int32_t>;
    std::vector<Entry> music() const
    {
        std::vector<Entry> found;
        const MeasureMaster& store = score.measureMaster();
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
            for (int32_t m = 0; m < store.measureCount(); ++m)
                for (const auto& image : store.measureAt(voice, m)->noteList()) {
                    const int32_t code = image->routineCode();
                    if (isAnyRest(code) || code == RoutineCode::TimeSig || code == RoutineCode::KeySig
                        || code == RoutineCode::MoveableTimeSig || code == RoutineCode::MoveableKeySig)
                        continue;
                    found.emplace_back(image.get(), m, image->measureNum(), image->beatPos(), image->voiceNum());
                }
        return found;
    }

    // Every system holds its measures in order, with one spine each, and the
    // pages' ranges follow them.
    void expectConsistentLayout() const
    {
        int32_t next = 0;
        for (const auto& page : score.pageList()) {
            ASSERT_FALSE(page->systemList().empty());
            EXPECT_EQ(page->firstMeasure(), next);
            for (const auto& system : page->systemList()) {
                EXPECT_EQ(system->firstMeasure(), next);
                EXPECT_GE(system->mInSystem(), 1);
                EXPECT_EQ(static_cast<int32_t>(system->systemSpine().size()), system->mInSystem());
                next += system->mInSystem();
            }
            EXPECT_EQ(page->lastMeasure(), next - 1);
        }
        EXPECT_EQ(next, score.measureMaster().measureCount());
        // Objects of measures that changed system stand on that system's staves.
        for (const auto& [image, measure, anchor, beat, voice] : music()) {
            (void)anchor;
            (void)beat;
            (void)voice;
            const System* holder = score.findSystemFromMeasure(measure);
            ASSERT_NE(holder, nullptr);
            if (image->staffAssoc() != nullptr) {
                EXPECT_EQ(holder->findStaffObjIfPresentOrHiddenWithGNum(image->staffAssoc()->gStaffNum()),
                    image->staffAssoc())
                    << "measure " << measure;
            }
        }
    }
};

}  // namespace tessarel::test
