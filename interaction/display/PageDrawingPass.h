#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class GuideRulers;
class InsertionCursor;
class PlaybackFollowing;
class RemoteDisplay;
class ScoreView;
class SelectionDisplay;

// One page view's drawing pass over one page of a score: what the screen shows
// of a page, always drawn anew from the model, limited to the rectangle being
// redrawn. The page itself draws through Page::drawPage, exactly as the PDF and
// picture back ends draw it, so the screen shows what is printed; around it
// come the marks only the screen shows. Drawing to anything but a screen draws
// nothing: pages are printed through the print canvas.
class PageDrawingPass {
public:
    struct Request {
        int32_t page = 0;
        // Page points, y upwards; the whole page when empty.
        Rect updateRect;
        // The part of the page in the window.
        Rect visibleRect;
        // Whether this is the score's current page (the cursor bar is drawn
        // there only, in multi-page display).
        bool currentPage = true;
        // The score's edit rectangles, and the quick-scrawl stroke being
        // drawn on this page; none when absent.
        const SelectionDisplay* selection = nullptr;
        const std::vector<Point>* scrawlPath = nullptr;
        // The score's insertion cursor bar; none draws no bar.
        const InsertionCursor* cursorBar = nullptr;
        // What another program lit (a measure, a page), under the music;
        // playback's flash, while the score plays; the rulers' guide lines.
        // None draws none.
        const RemoteDisplay* remote = nullptr;
        PlaybackFollowing* playback = nullptr;
        const GuideRulers* rulers = nullptr;
    };

    // Draws; false when nothing was drawn (not a screen, no such page).
    bool draw(ScoreView& score, Canvas& canvas, Drawer& drawer, const Request& request);

    // The one-point dark grey frame just outside the page.
    static void drawPageOutline(Canvas& canvas, const Rect& page);
    // The pen stroke of a quick scrawl, as drawn so far.
    static void drawScrawlPath(Canvas& canvas, const std::vector<Point>& path);
    // When nothing plays, the score's times are brought up to date for the
    // next pass.
    static void checkScoreDurations(ScoreView& score);

    // The passes so far.
    int32_t drawCounter() const { return m_drawCounter; }

    // The frame around the page, just outside its edge, so that the page's own
    // pixels are those of its printout.
    static constexpr float outlineGrey = 0.333f;

private:
    int32_t m_drawCounter = 0;
};

}  // namespace tessarel
