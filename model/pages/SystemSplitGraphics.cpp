// What a system once did to the graphics split over its breaks: re-anchoring
// them, and cutting them at its edges.
#include <functional>

#include "model/core/Score.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// Every split graphic filed in the measures of a system, voice by voice.
void systemForEachSplitGraphic(const System& system, const std::function<void(LMGraphics&)>& visit)
{
    // Without a score there are no voices to search, so the visit is never called.
    const Score* score = system.score();
    if (score == nullptr)
        return;
    for (const auto& voice : score->voices()) {
        for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
            // A voice may hold fewer measures than the system spans, or a null one, so both are
            // checked before the list is read.
            if (m < 0 || m >= static_cast<int32_t>(voice.size()) || voice[static_cast<std::size_t>(m)] == nullptr)
                continue;
            // A visit may re-file nothing, but copy the list all the same.
            const auto objects = voice[static_cast<std::size_t>(m)]->noteList();
            for (const auto& image : objects) {
                auto* graphic = dynamic_cast<LMGraphics*>(image.get());
                if (graphic != nullptr && graphic->isSplitGraphic())
                    visit(*graphic);
            }
        }
    }
}

bool systemSecondPointElsewhere(const System& system, const LMGraphics& graphic)
{
    // A second point whose measure belongs to no system also counts as elsewhere, since a null
    // result differs from this system too.
    return system.score() != nullptr && system.score()->findSystemFromMeasure(graphic.measureNum2()) != &system;
}

// The kinds cut at a system's end: crescendo-direction hairpins and the lines.
bool systemCutsAtEnd(const LMGraphics& graphic)
{
    return graphic.isSplit() == LMGraphics::SplitCresc || graphic.isSplitLineKind();
}

}  // namespace

void System::adjustSplitCrescInSystem()
{
    systemLog("DEPRECATED adjustSplitCrescInSystem");
    // Visits every kind of split graphic, whereas the methods below pick theirs by kind or by
    // where the second point lies.
    systemForEachSplitGraphic(*this, [](LMGraphics& graphic) { graphic.adjustToSpine(); });
}

// Tells whether a graphic runs over the left edge of a measure. One that starts in the measure
// does not cross it, but one that ends in it does.
bool System::crossesMeasure(const LMImage& image, int32_t measure)
{
    const auto* graphic = dynamic_cast<const LMGraphics*>(&image);
    if (graphic == nullptr)
        return false;
    // A split decrescendo keeps its later end as the first point. With measureNum 9 and
    // measureNum2 7 the ends are swapped to 7 and 9, so it crosses measures 8 and 9 but not 7.
    const bool backwards = graphic->isSplit() == LMGraphics::SplitDecresc;
    const int32_t earlier = backwards ? graphic->measureNum2() : graphic->measureNum();
    const int32_t later = backwards ? graphic->measureNum() : graphic->measureNum2();
    return earlier < measure && measure <= later;
}

void System::adjustCrescTrillCrossing(int32_t measure)
{
    systemForEachSplitGraphic(*this, [measure](LMGraphics& graphic) {
        if (crossesMeasure(graphic, measure))
            graphic.adjustToStaff();
    });
}

void System::checkNextAndPreviousCresc() const
{
    if (m_score == nullptr)
        return;
    const Page* page = m_score->findPageOfMeasure(firstMeasure());
    if (page == nullptr)
        return;
    page->adjustCrescAndTrillsCrossing(firstMeasure());
    // The page before is asked about the same measure, because a graphic that runs into this
    // system may be filed in a measure over there.
    if (page->firstMeasure() >= 2) {
        if (const Page* before = m_score->findPageOfMeasure(page->firstMeasure() - 1))
            before->adjustCrescAndTrillsCrossing(firstMeasure());
    }
}

void System::adjustStaffInSplitDecresc()
{
    systemForEachSplitGraphic(*this, [this](LMGraphics& graphic) {
        if (graphic.isSplit() == LMGraphics::SplitDecresc && systemSecondPointElsewhere(*this, graphic))
            graphic.adjustToStaff();
    });
}

void System::adjustStaffInSplitCresc()
{
    systemForEachSplitGraphic(*this, [this](LMGraphics& graphic) {
        if (systemCutsAtEnd(graphic) && systemSecondPointElsewhere(*this, graphic))
            graphic.adjustToStaff();
    });
}

// Ends each hairpin or line of the kinds cut at the end inside this system's last measure and
// turns it into an ordinary graphic. The first point and both heights stay as they are.
void System::truncateSplitCresc()
{
    systemForEachSplitGraphic(*this, [this](LMGraphics& graphic) {
        if (!systemCutsAtEnd(graphic))
            return;
        const MSpine* spine = spineOfMeasure(lastMeasure());
        graphic.setMeasureNum2(lastMeasure());
        // A quarter beat short of the measure's end: 4 beats give 3.75. It must be set before the
        // coordinates, which read beatPos2 back to find the new x.
        graphic.setBeatPos2(static_cast<float>(spine != nullptr ? spine->numBeats() : 0) - 0.25f);
        const float staffX = graphic.staffAssoc() != nullptr ? graphic.staffAssoc()->x1() : 0.0f;
        graphic.setCoords(graphic.x1(), graphic.y1(),
            staffX + (spine != nullptr ? spine->getBeatPos(graphic.beatPos2()) : 0.0f), graphic.y2());
        // The link to a second staff and the split mark are cleared before adjustToStaff, so that
        // it works on a graphic with both ends in this system.
        graphic.setStaffAssoc2(nullptr);
        graphic.setIsSplit(LMGraphics::NotSplit);
        graphic.adjustToStaff();
    });
}

// The counterpart for split decrescendos, whose second point is the earlier one. It is brought to
// half a beat before the first beat of the system's first measure, so the graphic now begins at
// the system's left edge.
void System::truncateSplitDecresc()
{
    systemForEachSplitGraphic(*this, [this](LMGraphics& graphic) {
        if (graphic.isSplit() != LMGraphics::SplitDecresc)
            return;
        const MSpine* spine = spineOfMeasure(firstMeasure());
        graphic.setMeasureNum2(firstMeasure());
        graphic.setBeatPos2(-0.5f);
        const float staffX = graphic.staffAssoc() != nullptr ? graphic.staffAssoc()->x1() : 0.0f;
        graphic.setCoords(graphic.x1(), graphic.y1(),
            staffX + (spine != nullptr ? spine->getBeatPos(graphic.beatPos2()) : 0.0f), graphic.y2());
        graphic.setStaffAssoc2(nullptr);
        graphic.setIsSplit(LMGraphics::NotSplit);
        graphic.adjustToStaff();
    });
}

}  // namespace tessarel
