#pragma once

#include <cstdint>

#include "layout/LayoutContext.h"

namespace tessarel {

class LMStaff;
class Page;
class ScoreSetup;
class System;

// Builds the empty grid of a new score from its set-up record: pages of
// systems of staves, each system holding a fixed number of empty measures
// with the meter, keys and clefs of the record, its braces, barlines, labels
// and start clefs. Also appends one page at the end of a score and builds the
// staves of a system inserted into a page. Spacing the measures is left to
// the formatter, which runs after building.
//
// The vertical grid: staff 0 of a page's first system has its top line on the
// top margin line (its bottom line at tMargin - ptSize); each staff lies the
// gap below the one above plus one staff height lower; the next system starts
// systemSpacing below the last staff; every staff is snapped to a staff step.
class PageBuilder {
public:
    // The record is validated first: building never reads past its lists.
    PageBuilder(const LayoutContext& context, ScoreSetup& setup);

    // `pages` pages from measure 0 (nothing for 0 or fewer).
    void createPages();
    // The page's systemsPerPage systems from a first measure.
    void createStaves(Page& page, int32_t firstMeasure);
    // Appends one system whose first staff lies at about y; answers the y
    // below its last staff.
    float addSystemOnPage(Page& page, int32_t firstMeasure, float y);
    // A system of `count` measures from firstMeasure put onto the page after
    // another (at the top for nullptr): staves, start clefs, spine, brace and
    // key signatures from the record, which the caller set from the measures
    // (updateCBlockFrom). The store must hold the measures already and every
    // later system count from after them; the page is not spaced here.
    System& insertSystemOnPage(Page& page, const System* after, int32_t firstMeasure, int32_t count);
    // A system of `count` measures at the top of the page, taking the measures
    // from the page's first one; the system that was first counts on after them.
    System& insertSystemAtTop(Page& page, int32_t count);
    // The staves and start clefs of the page's last system, moving y down.
    void buildStavesOnPage(float& y, int32_t firstMeasure, Page& page);
    // The same for a system being inserted into a page: no first-system
    // indent, and every step down uses the first gap.
    void buildStavesInSystemOnPage(float& y, int32_t firstMeasure, System& system, Page& page);

    // One page after the last, continuing with the meter, keys and clefs in
    // force at the end of the score; nullptr for a score without pages.
    Page* addANewPage();
    // The same with as many systems as the last page has (and every later
    // page built from the record).
    Page* addANewPageDuplicatingSystems();

    // The record's clefs become those in force at the end of the last measure
    // (or of a given measure), and its meter and keys those of that measure.
    void getLastClefs();
    void updateCBlockFrom(int32_t measure);

    // One staff of a system at index i (also its global number) from x1 to x2
    // with its bottom line at y, and its start clef at the first measure; the
    // staff is answered so the caller can set its labels. Every page builder
    // (set-up record, layout description, extracted part) makes staves so.
    // An empty page of a number with its page-number object and the record's
    // divider switch; margins and size are the caller's.
    static std::shared_ptr<Page> newPage(Score& score, const ScoreSetup& setup, int32_t number);
    static std::shared_ptr<LMStaff> addStaffWithClef(Score& score, System& system, int32_t index, float x1,
        float x2, float y, float size, int32_t clefCode, int32_t firstMeasure);

private:
    void buildStaves(float& y, int32_t firstMeasure, System& system, bool inserted);
    void clefsAtEndOf(int32_t measure);

    LayoutContext m_context;
    ScoreSetup& m_setup;
};

}  // namespace tessarel
