// Measure and page numbering of the score document: the panels' commands and
// the rebuilding of the number labels after measures moved.
#include "document/score/ScoreView.h"

#include <algorithm>

#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"

namespace tessarel {

// Stores all settings in the score, then renews the labels of every measure and redraws every
// page.
void ScoreView::changeMeasureNumbers(const LabelFont& font, int32_t position, int32_t type, int32_t style,
    int32_t distance, int32_t every, const std::array<bool, 5>& staffCells, int32_t above1, int32_t above2,
    int32_t hOffset, int32_t format)
{
    MeasureNumberSettings& settings = m_measureNumberSettings;
    settings.style = style;
    settings.font = font;
    settings.position = position;
    settings.distance = distance;
    settings.type = type;
    settings.every = every;
    // Not open to the caller: each change puts the numbers above and switches off those below.
    settings.above = true;
    settings.below = false;
    settings.above1 = above1;
    settings.above2 = above2;
    settings.hOffset = hOffset;
    settings.format = format;
    calcMeasureNumbersCodeFrom(staffCells);
    // The last index is inclusive; an empty score gives -1, which becomes a count of 0.
    rebuildMeasureNumbersFromTo(0, static_cast<int32_t>(mInfoList().size()) - 1);
    for (const auto& page : m_pageList) {
        setNeedsDisplayInRect({0.0, 0.0, page->pageWidth(), page->pageHeight()});
    }
}

// Packs the cells into bits, cell 0 lowest: cells 0 and 2 give 1 + 4 = 5, and all five give 31.
// The former code is replaced, not added to.
void ScoreView::calcMeasureNumbersCodeFrom(const std::array<bool, 5>& staffCells)
{
    int32_t code = 0;
    for (std::size_t tag = 0; tag < staffCells.size(); ++tag) {
        if (staffCells[tag]) {
            code += 1 << tag;
        }
    }
    m_measureNumberSettings.code = code;
}

// Restarts the count at one measure; earlier measures are untouched. An unknown measure changes
// nothing.
void ScoreView::changeMeasureNumbersFromBeginningAt(int32_t measure, int32_t number)
{
    MeasureInfo* info = measureInfo(measure);
    if (info == nullptr) {
        return;
    }
    info->setStartCountAt(number);
    const int32_t last = static_cast<int32_t>(mInfoList().size()) - 1;
    // The recount comes before the rebuild so that the labels are made from the new numbers.
    measureMaster().recountMeasureNumbersFrom(measure, last);
    rebuildMeasureNumbersFromTo(measure, last);
    for (const auto& page : m_pageList) {
        setNeedsDisplayInRect({0.0, 0.0, page->pageWidth(), page->pageHeight()});
    }
}

// Turns an inclusive range into a count and a start: 4 to 10 becomes 7 measures from 4. Old labels
// are cleared before new ones are built.
void ScoreView::rebuildMeasureNumbersFromTo(int32_t first, int32_t last)
{
    m_measureMaster->clearNumbers(last - first + 1, first);
    m_measureMaster->buildNumbers(last - first + 1, first);
}

// Start number and font are kept once for the score, while place and insets go to each page's own
// number.
void ScoreView::changePageNumbers(
    const LabelFont& font, int32_t location, int32_t corner, int32_t start, float insetX, float insetY)
{
    m_startPageNumber = start;
    m_pageNumberFont = font;
    for (const auto& page : m_pageList) {
        // A page without a number object is skipped here but still redrawn.
        if (const auto& number = page->pNumber()) {
            number->setPageNumberData(location, corner, insetX, insetY);
        }
        setNeedsDisplayInRect({0.0, 0.0, page->pageWidth(), page->pageHeight()});
    }
}

}  // namespace tessarel
