#pragma once

#include "layout/LayoutContext.h"

namespace tessarel {

class Formatter;
class Page;
class System;

// The pages a musician prints, laid again after a change of where measures
// and systems stand, as an import lays them: the score's last system, when
// its music takes much less than the line, at its own spacing (and filling
// the line again once the change made it long enough), and every full page
// spread down to its bottom margin, the last page keeping its own spacing.
// A system the change took from the end of the score, once left ragged
// there, fills its line again; a page the change made the score's last,
// once spread as a full page, closes to its natural spacing. A locked last
// system keeps its layout. The change's undo step holds what this moves: the
// step that keeps the whole score, or the record of the measure or the typed
// note that changed the last system.
class PrintedPages {
public:
    // Made before the change: it notes which system ends the score.
    PrintedPages(Formatter& formatter, const LayoutContext& context);

    enum class Pages {
        // Pages a command spaced over their whole height close up to the
        // natural system distance before they are filled.
        Fill,
        // The pages keep the places the command gave their systems (the
        // user asked for them centred).
        AsSpaced,
    };

    // bottomMargin: the y of the bottom margin line the score's pages use;
    // systemDistance: the set-up's distance from one system's bottom line to
    // the next one's top line.
    void lay(float bottomMargin, float systemDistance, Pages pages = Pages::Fill) const;

    // The score's last system alone: short, at its own spacing; made long
    // enough, filling its line again.
    void layLastSystem() const;

private:

    // The score's last system before the change, compared by address only
    // (the change may have deleted it).
    static const System* lastSystemOf(const Score& score);
    static const Page* lastPageOf(const Score& score);
    // The system, when the score still holds it.
    System* held(const System* system) const;

    Formatter& m_formatter;
    LayoutContext m_context;
    const System* m_formerLast = nullptr;
    const Page* m_formerLastPage = nullptr;
};

}  // namespace tessarel
