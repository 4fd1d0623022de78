// Objects that reach past the page, system or measures they are filed under:
// the pieces a page draws of objects begun on other pages, and the tests of
// whether a graphic crosses a system, a measure or a span.
#include "document/score/ScoreView.h"

#include <algorithm>

#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {

namespace {

// The earlier and the later measure a graphic spans; a backwards graphic
// (split kind 2, a second point before the first) is filed under its later
// measure. Non-graphics span none.
bool scoreViewCrossingSpan(const LMImage& image, int32_t& start, int32_t& end)
{
    const auto* graphic = dynamic_cast<const LMGraphics*>(&image);
    if (graphic == nullptr)
        return false;
    start = graphic->measureNum();
    end = graphic->measureNum2();
    if (graphic->isSplit() == LMGraphics::SplitDecresc)
        std::swap(start, end);
    return true;
}

}  // namespace

bool ScoreView::imageCrossesSystem(const LMImage& image, const System& system) const
{
    int32_t start = 0;
    int32_t end = 0;
    return scoreViewCrossingSpan(image, start, end) && start <= system.lastMeasure() && end >= system.firstMeasure();
}

bool ScoreView::imageCrossesMeasure(const LMImage& image, int32_t measure) const
{
    int32_t start = 0;
    int32_t end = 0;
    return scoreViewCrossingSpan(image, start, end) && start <= measure && measure <= end;
}

bool ScoreView::imageCrossesSpan(const LMImage& image, int32_t first, int32_t last) const
{
    int32_t start = 0;
    int32_t end = 0;
    if (!scoreViewCrossingSpan(image, start, end))
        return false;
    return (start < first && first <= end) || (start <= last && last < end);
}

std::vector<LMNote*> ScoreView::checkDurationBarsCrossingPage(int32_t page) const
{
    std::vector<LMNote*> continued;
    if (page < 0 || static_cast<std::size_t>(page) >= m_pageList.size())
        return continued;
    const int32_t first = m_pageList[static_cast<std::size_t>(page)]->firstMeasure();
    const auto keep = [&](LMNote& note) {
        if (note.drawsDuration() && note.measureNum2() >= first)
            continued.push_back(&note);
    };
    // A bar can begin any number of pages earlier: every measure before the
    // page is looked at, not only those of the page before.
    for (const auto& voice : voices()) {
        for (const auto& measure : voice) {
            if (!measure || measure->measureNum() >= first)
                break;
            if (measure->hidden())
                continue;
            for (const auto& image : measure->noteList()) {
                auto* note = dynamic_cast<LMNote*>(image.get());
                if (note == nullptr)
                    continue;
                if (const auto* chord = dynamic_cast<const LMChord*>(note))
                    for (const auto& member : chord->noteList())
                        keep(*member);
                keep(*note);
            }
        }
    }
    return continued;
}

std::vector<LMImage*> ScoreView::checkSplitGraphicsCrossingPage(int32_t page) const
{
    std::vector<LMImage*> reaching;
    if (page < 0 || static_cast<std::size_t>(page) >= m_pageList.size())
        return reaching;
    const Page& on = *m_pageList[static_cast<std::size_t>(page)];
    for (LMImage* image : splitGraphics()) {
        const auto* graphic = dynamic_cast<const LMGraphics*>(image);
        if (graphic == nullptr)
            continue;
        if (graphic->isSplit() == LMGraphics::SplitDecresc) {
            if (graphic->measureNum2() <= on.lastMeasure() && on.lastMeasure() < graphic->measureNum())
                reaching.push_back(image);
        } else if (graphic->isSplitGraphic() && graphic->measureNum() < on.firstMeasure()
                   && on.firstMeasure() <= graphic->measureNum2()) {
            reaching.push_back(image);
        }
    }
    return reaching;
}

}  // namespace tessarel

namespace tessarel {

void ScoreView::quickSplitGraphicCheck()
{
    // Placing a graphic may take it off the list: walk a copy.
    for (LMImage* graphic : splitGraphics()) {
        graphic->adjustToSpine();
        graphic->adjustToStaff();
    }
}

}  // namespace tessarel
