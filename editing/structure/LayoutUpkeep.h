#pragma once

#include <cstdint>

#include "layout/LayoutContext.h"

namespace tessarel {

class Page;
class ScoreView;
class System;

// What the commands that move measures between systems and systems between
// pages share: measures, systems and pages taken on or given up at the end of
// the score, the re-check of signatures, clefs and numbers over the systems
// they touched, and the insertion cursor kept on the current page.
//
// Nothing that holds music is ever given up: the end of the score loses only
// measures that hold rests or nothing (System::measureIsEmpty), and a page or
// system goes only when every measure on it is empty. What is refused is
// answered (the count actually removed) and logged.
class LayoutUpkeep {
public:
    explicit LayoutUpkeep(ScoreView& score);

    const LayoutContext& context() const { return m_context; }

    // ---- The end of the score --------------------------------------------------------------
    // The store appends n measures like the last one (no spines; the caller's
    // system makes them).
    void addNewMeasures(int32_t count);
    // The last n measures leave the store, from the end, while they are empty;
    // answers how many went. The set-up record then continues from the new last
    // measure (its keys and clefs), as measures added later take them.
    int32_t deleteMeasures(int32_t count);
    // While the last page begins after measure m and holds nothing but empty
    // measures, it is deleted with its measures; answers the pages deleted.
    int32_t deleteExtraPagesAfter(int32_t measure);
    // n systems of new empty measures after the page's last measure; only the
    // score's last page can take them (the store appends at its end). The page
    // is then centred or spaced from the top.
    void insertSystems(Page& page, int32_t count, bool centre);
    // One page after the last from the set-up record; nullptr when the record
    // would build a page without systems or measures.
    Page* addANewPage();
    // Whether every measure of the system is empty.
    bool systemIsEmpty(const System& system) const;
    bool pageIsEmpty(const Page& page) const;

    // ---- Upkeep after measures or systems moved ---------------------------------------------
    // Measure numbers (when the first measure of each system is numbered), key
    // signatures and start clefs from a's first to b's last measure, then the
    // cautionary signatures from a to b.
    void recheck(System& first, System& last);
    // Every page text finds the measure now under its first point.
    void quickTextCheck();
    // Every smart slur follows its notes again.
    void quickSmartSlurCheck();
    // The pages' measure ranges and the page views' remembered measures follow
    // the moves.
    void checkPageSettings();

    // ---- The insertion cursor -----------------------------------------------------------------
    void setCMeasure(int32_t measure);
    void goToNextMeasure();
    void goToPreviousMeasure();
    // The current measure is clamped to the current page.
    void resetCursor();
    Page* currentPage() const;

    // 0 no measure numbers, 1 the first measure of every system, else every
    // n-th measure; only type 1 depends on where systems begin.
    int32_t measureNumberType() const;
    bool numbersSystemStarts() const { return measureNumberType() == 1; }

private:
    ScoreView& m_score;
    LayoutContext m_context;
};

}  // namespace tessarel
