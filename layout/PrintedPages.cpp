#include "layout/PrintedPages.h"

#include "layout/Formatter.h"
#include "layout/PageFiller.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

PrintedPages::PrintedPages(Formatter& formatter, const LayoutContext& context)
    : m_formatter(formatter), m_context(context), m_formerLast(lastSystemOf(context.score)),
      m_formerLastPage(lastPageOf(context.score))
{
}

const System* PrintedPages::lastSystemOf(const Score& score)
{
    const auto& pages = score.pageList();
    if (pages.empty() || !pages.back() || pages.back()->systemList().empty())
        return nullptr;
    return pages.back()->systemList().back().get();
}

const Page* PrintedPages::lastPageOf(const Score& score)
{
    const auto& pages = score.pageList();
    return pages.empty() ? nullptr : pages.back().get();
}

System* PrintedPages::held(const System* system) const
{
    if (system == nullptr)
        return nullptr;
    for (const auto& page : m_context.score.pageList())
        if (page)
            for (const auto& standing : page->systemList())
                if (standing.get() == system)
                    return standing.get();
    return nullptr;
}

void PrintedPages::layLastSystem() const
{
    // The system that ended the score and no longer does is justified as
    // every other system is.
    if (m_formerLast != lastSystemOf(m_context.score))
        if (System* former = held(m_formerLast); former != nullptr && !former->isLocked()
            && Formatter::endsShortOfLine(*former)
            && !Formatter::isLastSystemOfScore(m_context, *former))
            m_formatter.forceFormatSystemToEnd(m_context, *former);
    const auto& pages = m_context.score.pageList();
    if (pages.empty() || !pages.back() || pages.back()->systemList().empty())
        return;
    System& last = *pages.back()->systemList().back();
    const LMStaff* top = last.topStaff();
    if (top == nullptr || last.isLocked() || !Formatter::isLastSystemOfScore(m_context, last))
        return;
    const bool leftRagged = Formatter::endsShortOfLine(last);
    // A system once left ragged keeps its barline under a plain format: one
    // that the change made too long for that fills its line again.
    if (!m_formatter.formatShortLastSystem(m_context) && leftRagged)
        m_formatter.forceFormatSystemToEnd(m_context, last);
}

void PrintedPages::lay(float bottomMargin, float systemDistance, Pages pages) const
{
    layLastSystem();
    if (pages == Pages::AsSpaced)
        return;
    const PageFiller filler(m_context);
    for (const auto& page : m_context.score.pageList())
        if (page)
            filler.closeWideGaps(*page, systemDistance);
    // A page that was spread as a full one and now ends the score keeps the
    // natural spacing of a last page (compared by address only: the change
    // may have deleted the page that ended the score).
    if (Page* last = m_context.score.pageList().empty() ? nullptr : m_context.score.pageList().back().get();
        last != nullptr && last != m_formerLastPage)
        filler.closeGaps(*last, systemDistance);
    filler.fillPages(bottomMargin);
}

}  // namespace tessarel
