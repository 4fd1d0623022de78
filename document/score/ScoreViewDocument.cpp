// The fields the score's files keep beside the model: page views, print
// settings, sound banks and custom noteheads.
#include "document/score/ScoreView.h"

#include "model/graphics/CustomNoteHead.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/staves/StaffData.h"

namespace tessarel {

void ScoreView::addMissingPageViews()
{
    auto& views = m_fields.pageViewList;
    for (std::size_t k = views.size(); k < m_pageList.size(); ++k) {
        const Page& page = *m_pageList[k];
        views.push_back(std::make_shared<PageViewState>(
            static_cast<int32_t>(k), ArchiveRect {{0.0f, 0.0f}, {page.pageWidth(), page.pageHeight()}}));
    }
}

PageViewState* ScoreView::cPageView(int32_t page) const
{
    if (page < 0 || static_cast<std::size_t>(page) >= m_fields.pageViewList.size())
        return nullptr;
    return m_fields.pageViewList[static_cast<std::size_t>(page)].get();
}

void ScoreView::createPrintInfoFromData(const PrintRecord& record)
{
    PrintRecord& info = m_fields.printInfo;
    info.orientation = record.orientation;
    info.paperWidth = record.paperWidth;
    info.paperHeight = record.paperHeight;
    info.scaleValue = record.scaleValue;
}

void ScoreView::setSoundFontInModule(const std::string& name, int32_t module)
{
    if (module >= 0 && module < 6)
        m_fields.setSoundFontInModule(name, static_cast<std::size_t>(module));
}

void ScoreView::checkPageMeasures()
{
    for (const auto& page : m_pageList)
        page->checkMeasures();
}

std::shared_ptr<CustomNoteHead> ScoreView::getNoteHeadAt(int32_t slot) const
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_fields.scoreHeads.size())
        return nullptr;
    return std::dynamic_pointer_cast<CustomNoteHead>(m_fields.scoreHeads[static_cast<std::size_t>(slot)]);
}

void ScoreView::setCustomNoteHead(const CustomNoteHead* head, int32_t slot)
{
    if (slot >= 0 && static_cast<std::size_t>(slot) < m_fields.scoreHeads.size())
        m_fields.scoreHeads[static_cast<std::size_t>(slot)] = head != nullptr ? head->copyWithZone() : nullptr;
}

}  // namespace tessarel
