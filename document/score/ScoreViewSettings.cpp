// The document's layout switches, cursor position, margins of a run of pages
// and printing.
#include "document/score/ScoreView.h"

#include "layout/LayoutContext.h"
#include "layout/PageMarginAdjuster.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {

namespace {

// The tool modes whose editable text views leave the page while it prints:
// page, measure and Max texts and the follower's action texts.
bool scoreViewSettingsIsTextMode(int32_t mode)
{
    return mode == 4 || mode == 6 || mode == 9 || mode >= 21;
}

template <class Apply>
void scoreViewSettingsPagesFrom(const std::vector<std::shared_ptr<Page>>& pages, int32_t first, Apply apply)
{
    for (std::size_t i = first < 0 ? 0 : static_cast<std::size_t>(first); i < pages.size(); ++i)
        apply(*pages[i]);
}

}  // namespace

void ScoreView::setCursor(int32_t page, int32_t measure)
{
    m_cPage = page;
    m_cMeasure = measure;
}

void ScoreView::setDirty(bool dirty)
{
    m_dirty = dirty;
    m_autoSaveDirty = dirty;
}

void ScoreView::copyTitle(const std::string& name)
{
    m_scoreName = name;
    m_hasPath = true;
}

System* ScoreView::currentSystem() const
{
    return findSystemFromMeasure(m_cMeasure);
}

LMStaff* ScoreView::currentStaff() const
{
    const System* system = currentSystem();
    return system != nullptr ? system->staffAt(m_gStaffNumber >= 0 ? system->findStaffWithGNum(m_gStaffNumber) : -1)
                             : nullptr;
}

int32_t ScoreView::getBraceTypeAt(int32_t group) const
{
    if (group < 0 || static_cast<std::size_t>(group) >= m_braceSetup.type.size())
        return 0;
    return m_braceSetup.type[static_cast<std::size_t>(group)];
}

int32_t ScoreView::getBraceDataAt(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_braceSetup.data.size())
        return 0;
    return m_braceSetup.data[static_cast<std::size_t>(index)];
}

void ScoreView::adjustRightMarginsFromPage(int32_t page, float x)
{
    const PageMarginAdjuster adjuster(LayoutContext::of(*this));
    scoreViewSettingsPagesFrom(m_pageList, page, [&](Page& each) { adjuster.doRightMargin(each, x); });
}

void ScoreView::adjustLeftMarginsFromPage(int32_t page, float x)
{
    const PageMarginAdjuster adjuster(LayoutContext::of(*this));
    scoreViewSettingsPagesFrom(m_pageList, page, [&](Page& each) { adjuster.doLeftMargin(each, x); });
}

void ScoreView::adjustTopMarginsFromPage(int32_t page, float y)
{
    const PageMarginAdjuster adjuster(LayoutContext::of(*this));
    scoreViewSettingsPagesFrom(m_pageList, page, [&](Page& each) { adjuster.doTopMargin(each, y); });
}

void ScoreView::adjustBottomMarginsFromPage(int32_t page, float y)
{
    const PageMarginAdjuster adjuster(LayoutContext::of(*this));
    scoreViewSettingsPagesFrom(m_pageList, page, [&](Page& each) { adjuster.doBottomMargin(each, y); });
}

void ScoreView::printPages(const std::function<void()>& printJob)
{
    const int32_t mode = m_whatFlag;
    if (scoreViewSettingsIsTextMode(mode))
        m_whatFlag = 0;
    m_printing = true;
    if (printJob)
        printJob();
    m_printing = false;
    // The user printed from a text tool: the tool is theirs again afterwards.
    m_whatFlag = mode;
}

}  // namespace tessarel
