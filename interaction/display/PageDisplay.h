#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interaction/display/SelectionDisplay.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class LMImage;
class PageViewState;
class ScoreView;
class System;

// How a score's pages are shown in its window, without the window: the view
// scale, single-page or multi-page display, the strip of pages side by side,
// the current page, the window title and the rectangles waiting to be redrawn.
// The window asks it where each page lies and which pages a visible area
// meets, and draws only those; nothing here draws.
//
// Two coordinate spaces: page points (unscaled, y growing upwards, one page)
// and view pixels (the scrolled document: scaled, y growing downwards; in
// multi-page display the pages abut left to right, bottoms aligned).
class PageDisplay {
public:
    // Scales outside this range make pages either vanish or need bitmaps no
    // screen holds; the window's custom scale comes from a typed percentage.
    static constexpr float minScale = 0.1f;
    static constexpr float maxScale = 10.0f;
    // The fixed scales of the window's scale menu: 0.25 to 2.0 in eighths,
    // then 2.25 and 2.5.
    static constexpr int32_t scaleMenuCount = 17;
    static float scaleConvert(int32_t item);
    // A scale the display can show: zero, negative or not-a-number scales give
    // 1.0 (no ratio to the current scale exists for them), the rest is held
    // inside [minScale, maxScale].
    static float clampScale(float scale);

    explicit PageDisplay(ScoreView& score);

    ScoreView& score() const { return m_score; }
    // This score's edit rectangles, range marks and flash.
    SelectionDisplay& selectionDisplay() { return m_selection; }
    const SelectionDisplay& selectionDisplay() const { return m_selection; }
    int32_t pageCount() const;

    // ---- Scale ----
    float pageScale() const;
    // The frame of a page view at the current scale: the page's size times the
    // scale, at the origin.
    Rect pageRect() const;
    // Changes the scale (clamped); nothing when it equals the current one. In
    // single-page display only the page shown carries the scale, in multi-page
    // display the strip does.
    void newScale(float scale);
    // The scale a file gave, once its pages are shown at 1.0.
    void loadPageScale();
    // Single-page display: the page shown takes the display's scale.
    void checkScale();
    void resetScaleOnAllPagesTo(float scale);
    // Printing and picture copies draw at 1.0: the scale is put aside and
    // brought back afterwards (once; a second restore does nothing).
    void savePageScale();
    void restorePageScale();
    void saveJustPageScale() { savePageScale(); }
    void resetPageScale() { restorePageScale(); }
    // Pixels per page point of a page's view.
    double viewScaleOf(int32_t page) const;

    // ---- Display mode ----
    bool multiPageDisplay() const;
    void makeMultiPageDisplay();
    void makeSinglePageDisplay();
    // Places every page in the strip: page k starts where page k - 1 ends.
    void loadMultiPages();
    // The page just appended joins the strip after the last.
    void addSinglePageView();

    // ---- Geometry ----
    // The size of the scrolled document in view pixels.
    Size documentSize() const;
    // Where a page lies in the document, in view pixels; empty for a page not
    // shown (single-page display shows only the current page).
    Rect pageFrame(int32_t page) const;
    // The pages whose frames meet a rectangle of view pixels, first to last;
    // (0, -1) when none does.
    std::pair<int32_t, int32_t> pagesIn(const Rect& viewRect) const;
    // The page view under a point's x in multi-page display: the last page whose
    // strip start (unscaled page points, as multiPageStartX keeps it) is not
    // past x. Null in single-page display and left of the first page.
    PageViewState* findPageViewInMulti(const Point& point) const;
    // Page points of a page to view pixels (rounded out to whole pixels) and back.
    Rect viewRectFromPage(int32_t page, const Rect& pageRect) const;
    Rect pageRectFromView(int32_t page, const Rect& viewRect) const;
    // The part of the document to scroll into view to bring a page in: its top
    // stays in view when it is taller than the visible area. Multi-page display
    // only; single-page display answers the visible area unchanged.
    Rect locatePage(int32_t page, const Rect& visible) const;

    // ---- Current page ----
    int32_t cPage() const;
    // Shows a page (single-page display) or makes it current (multi-page);
    // a page outside the score changes nothing.
    void jumpPage(int32_t page);
    // Multi-page display: the neighbouring page (-1 back, 1 forward) becomes
    // current; nothing at the ends.
    void multiPageSlide(int32_t direction);
    // The same, except while a score plays.
    void multiPageSlideNoDisplay(int32_t direction, bool playing);
    void multiPageSwitchTo(int32_t page);
    // The strip scrolled: the current page follows the visible area, except
    // while the overview's frame is being dragged.
    void followScroll(const Rect& visible, bool playing);
    void setDragOverview(bool dragging) { m_dragOverview = dragging; }
    bool dragOverview() const { return m_dragOverview; }
    // The print canvas shows each page it prints: single-page display makes
    // it current without any other refresh.
    void setDocumentViewToPage(int32_t page);
    // The position last used on the current page stays with its view; the
    // new current page offers its own (its first measure when it has none).
    void saveOldPageValues();
    void getNewPageValues();
    // The view of the page holding a measure (nullptr past the score), and
    // the pages a print job covers (1 to the page count).
    PageViewState* findPageViewOfMeasure(int32_t measure) const;
    bool knowsPagesFirstLast(int32_t& first, int32_t& last) const;

    // ---- Title ----
    // "Name Page 3 of 12 pages" in single-page display, the name alone in
    // multi-page display; the name is the last part of the score's path unless
    // full path names are asked for.
    std::string title(bool useFullPathName) const;

    // ---- Redraw requests (page points of the page concerned) ----
    struct Invalidation {
        int32_t page = 0;
        Rect rect;
        friend bool operator==(const Invalidation&, const Invalidation&) = default;
    };
    // A rectangle of the current page.
    void doCache(const Rect& rect);
    void doCacheOnPage(const Rect& rect, int32_t page);
    void doCacheOnPageView(const Rect& rect, const PageViewState& view);
    // Multi-page display: on the page holding the system (nothing when none
    // does); single-page display: on the page shown.
    void doCacheOnSystem(const Rect& rect, const System& system);
    // An object's extended erase rectangle, on the page of its measure.
    void imageToCache(LMImage& image);
    // An object's bounds on the current page; undrawImageInCache only when
    // its measure lies on the current page.
    void updateImage(const LMImage& image);
    void undrawImageInCache(const LMImage& image);
    bool onThisPage(int32_t measure) const;
    // The whole current page, at every scale.
    void updateCache();
    void flushCache();
    // The requests since the last call, with what the score itself marked
    // (counted on its current page), in view pixels. The window redraws these.
    std::vector<Rect> takeViewInvalidations();
    const std::vector<Invalidation>& pendingInvalidations() const { return m_pending; }

    // Whether two rectangles overlap in more than an edge.
    static bool rectsMeetOpen(const Rect& a, const Rect& b);

    // The header texts the last edit rectangle meets join the score's
    // selection (none without a rectangle); answers how many joined.
    int addHeaderTextToSelection();

private:
    Rect docRect() const;

    ScoreView& m_score;
    std::vector<Invalidation> m_pending;
    bool m_dragOverview = false;
    SelectionDisplay m_selection {*this};
};

}  // namespace tessarel
