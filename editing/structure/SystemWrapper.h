#pragma once

#include <cstdint>

#include "editing/structure/LayoutUpkeep.h"

namespace tessarel {

class Formatter;
class Page;
class ScoreView;
class System;

// The page-level commands: how many systems the current page holds (that page
// alone, wrap type 0, or it and every later page, wrap type 1), the last
// system of the current page to the next page or the first to the previous,
// and a page forced to a number of systems (deleted pages reinstated).
// Systems move whole with their measures; a page that gives or takes one
// centres its systems or spaces them from the top, as the caller asks.
//
// Pushing systems towards the end appends pages of empty systems until there
// are enough to take the surplus, and deletes at the end only systems whose
// measures are all empty. A count below 1 is refused with a line in the log.
class SystemWrapper {
public:
    SystemWrapper(Formatter& formatter, ScoreView& score);

    // The formatter's wrap type chooses alterSystemsOnPage (0) or
    // changeSystemsOnPage (1); other types do nothing. Answers whether the
    // command ran.
    bool formatSystemsOnPage(int32_t count, bool centre);
    void alterSystemsOnPage(int32_t count, bool centre);
    void changeSystemsOnPage(int32_t count, bool centre);

    // n systems pushed from page on towards the end, every later page keeping
    // its count; the same number of empty systems leaves the end of the score.
    void wrapDownToEnd(int32_t count, Page& page, bool centre);
    // n systems pulled from the end back onto page; the last page first takes
    // n systems of new empty measures.
    void wrapUpFromEnd(int32_t count, Page& page, bool centre);
    // The page holds n systems (no centring, no clean-up).
    void forceSystemsOnPage(Page& page, int32_t count);
    // Key signatures, clefs, texts, cautionaries and caches from page on.
    void recalcPagesToEndFrom(Page& page);
    // Appends the pages that perPage systems per page from page on need.
    void calcNewPagesFrom(Page& page, int32_t perPage);

    void wrapSystemForward(bool centre);
    void wrapSystemBackward(bool centre);
    void sysWrapDown(Page& page, bool centre);
    void sysWrapUp(Page& page, bool centre);

    // The current measure clamped to the current page.
    void resetCursor() { m_upkeep.resetCursor(); }

    LayoutUpkeep& upkeep() { return m_upkeep; }

private:
    static bool acceptCount(int32_t count);
    // The trailing systems of the score whose measures are all empty.
    int32_t emptySystemsAtEnd() const;
    void cleanUp(Page& page, int32_t measures);
    void afterSingleMove(int32_t first, int32_t last);

    Formatter& m_formatter;
    ScoreView& m_score;
    LayoutUpkeep m_upkeep;
};

}  // namespace tessarel
