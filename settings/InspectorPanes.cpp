/*
 * Keeps a listed and a folded flag for each pane, indexed by tag, and converts them to and from
 * masks in which bit n stands for pane n. calcViews packs both flags, while configureViews sets
 * only the listed ones and leaves the folding alone.
 */
#include "settings/InspectorPanes.h"

#include <algorithm>

namespace tessarel {

namespace {

// Masks are ints; a pane beyond bit 30 has no bit.
constexpr int maskBits = 31;

} // namespace

// With at most 31 panes the highest tag is 30, so 1 << tag stays a positive int. A negative count
// gives an empty column.
InspectorPanes::InspectorPanes(int paneCount)
    : m_panes(static_cast<std::size_t>(std::clamp(paneCount, 0, maskBits)))
{
}

bool InspectorPanes::isListed(int tag) const
{
    return tag >= 0 && tag < paneCount() && m_panes[static_cast<std::size_t>(tag)].listed;
}

bool InspectorPanes::isFolded(int tag) const
{
    return tag >= 0 && tag < paneCount() && m_panes[static_cast<std::size_t>(tag)].folded;
}

void InspectorPanes::setListed(int tag, bool listed)
{
    if (tag >= 0 && tag < paneCount())
        m_panes[static_cast<std::size_t>(tag)].listed = listed;
}

void InspectorPanes::setFolded(int tag, bool folded)
{
    if (tag >= 0 && tag < paneCount())
        m_panes[static_cast<std::size_t>(tag)].folded = folded;
}

void InspectorPanes::calcViews(int& listed, int& hidden) const
{
    for (int tag = 0; tag < paneCount(); ++tag) {
        const Pane& pane = m_panes[static_cast<std::size_t>(tag)];
        // An unlisted pane is skipped even if folded, so the hidden bits are always among the
        // listed ones.
        if (!pane.listed)
            continue;
        // With panes 0 and 2 listed and pane 2 folded, listed grows by 5 and hidden by 4.
        listed += 1 << tag;
        if (pane.folded)
            hidden += 1 << tag;
    }
}

void InspectorPanes::configureViews(int mask, int count)
{
    // Panes from count upwards keep their state, and mask bits beyond the column are ignored.
    const int last = std::min(count, paneCount());
    for (int tag = 0; tag < last; ++tag)
        m_panes[static_cast<std::size_t>(tag)].listed = (mask & (1 << tag)) != 0;
}

} // namespace tessarel
