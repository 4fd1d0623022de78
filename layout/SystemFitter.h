#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/LayoutContext.h"

namespace tessarel {

class MSpine;
class Page;
class System;

// Horizontal fitting of one system: the measures scaled to the width between
// the system's left edge and its last barline, and the system's rectangle. The
// measure edits of the model change the spines only; the members here that
// share their names make the change and then fit the system again.
class SystemFitter {
public:
    explicit SystemFitter(const LayoutContext& context) : m_context(context) { }

    // The system's area measured again and drawn again.
    void updateSingleSystem(System& system) const;
    // The music ends at x: every measure scales by the same ratio, the
    // signatures before them keep their widths.
    void stretchMeasuresTo(System& system, float x) const;
    // To the staff's right edge, less the room of the cautionaries.
    void stretchMeasures(System& system) const;
    // The measures scale to the width the system's left handle leaves.
    void adjustMeasures(System& system) const;
    // Barlines from imported widths in eighths of the score's image size; a
    // width of 0 leaves its barline. Answers the system's measure count.
    int32_t setBarlinesFromMeasuresWidth(System& system, const std::vector<float>& widths) const;
    void recalcSystem(System& system) const;
    // The measures share the width after the indent and the signatures by
    // their beat space, every spine made again at its meter.
    void rebuildSystemSpine(System& system) const;
    // As rebuildSystemSpine, but every spine keeps its buttons and the room
    // before its first beat.
    void rebuildSystemSpineExceptIndent(System& system) const;
    // Signatures re-placed for the system, then starts and widths from the
    // measures' units after measures came or went.
    void recalcAfterInsertion(System& system) const;

    // The rectangle round the staves, lyric lines and measure areas.
    void calcSystemRect(System& system) const;
    // As calcSystemRect, but never smaller than before (what was drawn must
    // be erased too).
    void adjustSystemRect(System& system) const;
    // Every measure of the system takes its rectangle again (layout and
    // contents), then the system its own from them.
    void recalcMeasureRects(System& system) const;
    // The measures' rectangles from the layout alone.
    void resetMeasureRects(System& system) const;
    // Every measure of the page from the layout, then every system's rectangle.
    void resetMeasureRects(Page& page) const;
    // Every measure of the system marked for the next drawing pass.
    void eraseMeasures(System& system) const;
    // After measures were deleted: the lines of the system's measures that may
    // cross a system break find their systems again.
    void adjustAfterDeletion(System& system) const;
    // Whether a neighbour on the page now overlaps the system.
    void checkNextSystem(System& system) const;
    void checkPreviousSystem(System& system) const;

    // ---- Measure edits, then the fit ----------------------------------------------------
    // Signatures and spine starts placed again, the measures fitted and their
    // buttons following.
    void refit(System& system) const;
    void createLastMeasures(System& system, int32_t count) const;
    void deleteLastMeasures(System& system, int32_t count) const;
    void insertSpineAfter(System& system, int32_t measure) const;
    void deleteSpineAt(System& system, int32_t measure) const;
    // A measure that came to the system takes its staff and the spans of the
    // barline at the other end, and the system is fitted again.
    void recalcFirstInsert(System& system, MSpine& spine) const;
    void recalcLastInsert(System& system, MSpine& spine) const;
    void insertFirstMeasure(System& system, std::shared_ptr<MSpine> spine) const;
    void insertLastMeasure(System& system, std::shared_ptr<MSpine> spine) const;
    std::shared_ptr<MSpine> removeFirstMeasure(System& system) const;
    std::shared_ptr<MSpine> removeLastMeasure(System& system) const;

private:
    // Every spine starts after its predecessor and its own signatures, its
    // width from its units and unit size; the barline buttons follow.
    static void placeSpineStarts(System& system);
    // Calls place(i, start, width) for every spine with its share of the width.
    template <typename Place> void shareSystemWidth(System& system, Place place) const;

    LayoutContext m_context;
};

}  // namespace tessarel
