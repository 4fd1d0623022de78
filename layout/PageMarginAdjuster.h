#pragma once

#include <vector>

#include "layout/LayoutContext.h"

namespace tessarel {

class LayoutButton;
class Page;

// A page's four margins and its size. A horizontal margin takes every system
// of the page along (the measures fitted to the new width); a vertical one
// spaces the systems between the margins again.
class PageMarginAdjuster {
public:
    enum class Margin { Top, Bottom, Left, Right };

    explicit PageMarginAdjuster(const LayoutContext& context) : m_context(context) { }

    // After a margin handle was dragged. With the Option key the margin applies
    // to this page and every later page of the score.
    void adjustMarginH(Page& page, const LayoutButton* button, bool optionKey) const;
    void adjustMarginV(Page& page, const LayoutButton* button, bool optionKey) const;

    void doRightMargin(Page& page, float x) const;
    void doLeftMargin(Page& page, float x) const;
    void doTopMargin(Page& page, float y) const;
    void doBottomMargin(Page& page, float y) const;
    // Where a margin dragged to position stops: on the page (a bottom margin
    // below 0 becomes 0) and at least the height of the page's tallest staff
    // short of the opposite margin, across as well as down.
    static float limitMargin(const Page& page, Margin margin, float position);
    // Undo of a margin drag: answers the handle's position, then applies value.
    float undoPageRButton(Page& page, float value) const;
    float undoPageLButton(Page& page, float value) const;
    float undoPageTButton(Page& page, float value) const;
    float undoPageBButton(Page& page, float value) const;
    // Keeps the top and right margins' distances from the top and right edges.
    void newSize(Page& page, float width, float height) const;

    // Where a page's top and bottom margins put its staves. Spacing the page
    // again for margins given back does not put the systems where they stood
    // (the layout may never have spaced them so, and each spacing snaps the
    // staves to their steps), so an undone margin drag gives back these.
    struct VerticalLayout {
        float top = 0.0f;
        float bottom = 0.0f;
        float topHandle = 0.0f;
        float bottomHandle = 0.0f;
        // Every staff's line of the page, system by system, and beside each
        // its lyric line's handle (0 where the staff has none).
        std::vector<float> staffLines;
        std::vector<float> lyricLines;
    };
    static VerticalLayout verticalLayout(const Page& page);
    // Where the right (or left) margin's handle stands; the margin itself on
    // a page without handles.
    static float sideHandle(const Page& page, bool right);
    // The margins, staves and lyric lines put back as kept, each system's parts
    // following its staves. False, leaving the page as it is, when the page no
    // longer holds as many staves as were kept.
    bool setVerticalLayout(Page& page, const VerticalLayout& layout) const;

private:
    void apply(Page& page, Margin margin, float wanted) const;
    void applyFromHere(Page& page, Margin margin, float position, bool optionKey) const;
    // This page and the later pages of the score (this page alone when the
    // score does not hold it).
    std::vector<Page*> pagesFrom(Page& page) const;

    LayoutContext m_context;
};

}  // namespace tessarel
