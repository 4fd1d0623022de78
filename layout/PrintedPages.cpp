#include "layout/PrintedPages.h"

#include "layout/Formatter.h"
#include "layout/PageFiller.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// How far short of its line a last system must end to count as left ragged,
// in points: a barline set once reads back a little off.
constexpr float printedPagesRaggedSlack = 0.5f;

}  // namespace

PrintedPages::PrintedPages(Formatter& formatter, const LayoutContext& context)
    : m_formatter(formatter), m_context(context), m_formerLast(lastSystemOf(context.score))
{
}

const System* PrintedPages::lastSystemOf(const Score& score)
{
    const auto& pages = score.pageList();
    if (pages.empty() || !pages.back() || pages.back()->systemList().empty())
        return nullptr;
    return pages.back()->systemList().back().get();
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

bool PrintedPages::endsShortOfLine(const System& system)
{
    const LMStaff* top = system.topStaff();
    return top != nullptr
           && system.lastBarline() < top->x2() - (system.tsWidth() + system.ksWidth()) - printedPagesRaggedSlack;
}

void PrintedPages::layLastSystem() const
{
    // The system that ended the score and no longer does is justified as
    // every other system is.
    if (m_formerLast != lastSystemOf(m_context.score))
        if (System* former = held(m_formerLast); former != nullptr && !former->isLocked() && endsShortOfLine(*former)
            && !Formatter::isLastSystemOfScore(m_context, *former))
            m_formatter.forceFormatSystemToEnd(m_context, *former);
    const auto& pages = m_context.score.pageList();
    if (pages.empty() || !pages.back() || pages.back()->systemList().empty())
        return;
    System& last = *pages.back()->systemList().back();
    const LMStaff* top = last.topStaff();
    if (top == nullptr || last.isLocked() || !Formatter::isLastSystemOfScore(m_context, last))
        return;
    const bool leftRagged = endsShortOfLine(last);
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
    filler.fillPages(bottomMargin);
}

}  // namespace tessarel
