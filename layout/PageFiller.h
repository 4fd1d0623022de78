#pragma once

#include <vector>

#include "layout/LayoutContext.h"

namespace tessarel {

class LMText;
class Page;
class System;

// The vertical places of an imported score's systems as a printed page wants
// them: the first system under the first page's title block (its tempo mark
// and the words over it included), no system's ink on the next one's, and the
// systems of every page but the last spread down to the bottom margin, each
// gap at most a set distance, as engravers fill a page. The last page keeps
// its natural spacing. Page texts (titles, credits) stay where they stand.
class PageFiller {
public:
    // What a system inks, y up: its staves and the objects of its measures,
    // the page texts among them left out.
    struct Band {
        float top = 0.0f;
        float bottom = 0.0f;
    };

    explicit PageFiller(const LayoutContext& context) : m_context(context) { }

    // Every page, with the bottom margin line (y of the margin) the score's
    // pages were laid out to.
    void fillPages(float bottomMargin) const;
    void fillPage(Page& page, float bottomMargin, bool lastPage) const;
    // A gap between two systems of the page wider than a filled page opens
    // (a page a command spaced over its whole height) closes to the natural
    // distance (bottom line to top line), the systems under it following up,
    // so that filling the page starts from its natural spacing.
    void closeWideGaps(Page& page, float naturalDistance) const;
    // Every gap of the page wider than the natural distance closes to it (a
    // page spread as a full page that is now the score's last), so that the
    // page is laid from its natural spacing.
    void closeGaps(Page& page, float naturalDistance) const;

    Band inkOf(const System& system) const;
    // The page texts held by the system's measures.
    std::vector<LMText*> pageTextsOf(const System& system) const;

private:
    // Each gap wider than `widest` closes to the natural distance, the
    // systems under it following up.
    void closeGapsWiderThan(Page& page, float widest, float naturalDistance) const;
    // The system's staves and objects move by dy, its page texts staying put.
    void moveSystemBy(System& system, float dy) const;

    LayoutContext m_context;
};

}  // namespace tessarel
