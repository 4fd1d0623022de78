#pragma once

#include <cstdint>

#include "layout/LayoutContext.h"

namespace tessarel {

class Page;
class System;

// Puts objects back on their anchors after beat widths, systems or signatures
// changed: horizontally from (measure, beat, offset) on the measure's spine,
// vertically from their staff steps. Each operation picks the objects of the
// measures concerned only, so a change touches what it moved and not the
// whole score.
class ObjectReplacer {
public:
    // Routine codes of the graphics that are anchored in one measure and end
    // in a later measure of the same system.
    static constexpr int32_t fivePointSlurCode = 162;
    static constexpr int32_t freehandShapeCode = 482;

    explicit ObjectReplacer(const LayoutContext& context) : m_context(context) { }

    // Every object of measure m in every voice, the graphics of the system
    // that end there, then the measure's key signatures.
    void adjustNotesInMeasure(int32_t measure) const;
    // The line graphics of every measure of the system but m (and n): those
    // reach across the measure being re-spaced and follow its new beats.
    void adjustGraphicsExcept(const System& system, int32_t measure, int32_t other = -1) const;
    // The objects of measure m at or after a beat position.
    void adjustNotesInMeasureFrom(int32_t measure, float beat) const;
    // Objects with the routine code anchored in an earlier measure of the
    // system of m, and in m itself; nothing when m begins its system.
    void adjustAllDoubleSlursEndingInMeasure(int32_t measure) const;
    void adjustAllFreeGraphicsInMeasure(int32_t measure) const;
    // Graphics of the score's split list that cross the system (lines, hairpins
    // and pedal lines filed in another system) are placed again on its spines,
    // then on its staves. The list is walked as a copy: placing may split or join.
    void spineAdjustAllSplitGraphicsCrossingSystem(const System& system) const;
    void staffAdjustAllSplitGraphicsCrossingSystem(const System& system) const;
    // From system a through the systems after it up to b, every system
    // re-checks its start clefs; b must be a or a later system.
    void checkClefsFromTo(System* first, System* last) const;
    // Measure m is hidden exactly in the voices of the staves the system leaves out.
    void checkHiddenStavesIn(const System& system, int32_t measure) const;
    // Every note of m decides its accidental against the key of its own staff there.
    void recalcAccidentalsInMeasure(int32_t measure) const;
    // Every page recomputes its first and last measure.
    void resetAllPages() const;

private:
    void adjustCodeEndingInMeasure(int32_t measure, int32_t code) const;

    LayoutContext m_context;
};

}  // namespace tessarel
