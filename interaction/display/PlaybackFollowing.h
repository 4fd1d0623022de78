#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "interaction/display/PlaybackCursor.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class DocumentScroller;
class Drawer;
class PageDisplay;
class ScoreView;
class SelectionDisplay;

// What a playing score's pages show of the sounding position, as the player
// hands it over (the 0-based measure, measure x 100 + beat, measure x 100 +
// position in beats; -1 for none): the measure filled with a transparent
// yellow, an arrow at the beat or the page view's playback cursor, by the
// preferences' flash style, read at every call. Only the areas that change
// are marked for redrawing, the flash is painted in each page's drawing pass
// and the window scrolls to keep the cursor in view, never back left or up.
// The positions are the score's own (SelectionDisplay::FlashState), so one
// score's flash never shows in another's window.
class PlaybackFollowing {
public:
    enum FlashStyle : int32_t { MeasureFlash = 0, BeatArrow = 1, Cursor = 3 };
    static constexpr Color flashColor {1.0f, 1.0f, 0.6f, 0.25f};

    explicit PlaybackFollowing(PageDisplay& display);

    PageDisplay& display() const { return m_display; }
    // The window's scroll view; none scrolls nothing.
    void setScroller(DocumentScroller* scroller) { m_scroller = scroller; }
    // The window draws what is marked so far (between the two redraws of a
    // beat's move, which must not merge into one).
    void setFlushWindow(std::function<void()> flush) { m_flushWindow = std::move(flush); }
    // A page view's cursor layer moves (the window animates the move).
    using CursorObserver = std::function<void(int32_t page, const PlaybackCursor::Move&)>;
    void setCursorObserver(CursorObserver observer) { m_cursorObserver = std::move(observer); }

    // ---- The player's calls ----
    // The menus close; in performance mode the page buttons hide until
    // afterPlayback brings back what was shown; the whole page is redrawn.
    void beforePlayback();
    void afterPlayback();
    void resetAllPageCursors();
    void flashMeasure(int32_t measure);
    void flashBeat(int32_t encodedBeat);
    void flashSubBeat(float encodedSubBeat);
    // Clears the current style's flash, leaving nothing drawn, and redraws the page.
    void stopFlashMeasure();

    // ---- Drawing pass of a page (while the score plays) ----
    // Fills the measure, draws the beat arrow or moves the page's cursor to
    // the sub-beat (drawing its flash bar).
    void drawFlashOnPage(Canvas& canvas, Drawer& drawer, int32_t page);

    // ---- Scrolling to follow (page points of the page concerned) ----
    void checkPlaybackScroll(Rect rect);
    void checkPlaybackScrollMultiOnPage(int32_t page, Rect rect);
    // The user scrolled: in multi-page display the current page follows the
    // visible area (view pixels), except while the score plays or the
    // overview's frame is dragged.
    void reflectScrolledClipView(const Rect& visibleView);

    // The cursor of a page view (made on first use); the style in force.
    PlaybackCursor& cursorOf(int32_t page);
    int32_t flashStyle() const;
    bool wasShowingButtons() const { return m_wasShowingButtons; }

private:
    ScoreView& score() const;
    SelectionDisplay& selection() const;
    int32_t pageOfMeasure(int32_t measure) const;
    bool onDisplayedPage(int32_t measure) const;
    Rect measureAreaOf(int32_t measure) const;
    Rect beatAreaOf(int32_t measure, int32_t beat) const;
    Rect subBeatAreaOf(int32_t measure, float position) const;
    float beatMultiplierOf(int32_t measure) const;
    void invalidate(const Rect& rect, int32_t page);
    void flushWindow();
    // The tall-area rule: a strip of 72 points from 48 below the top.
    static Rect stripOfTall(Rect rect, const Rect& visible);

    PageDisplay& m_display;
    DocumentScroller* m_scroller = nullptr;
    std::function<void()> m_flushWindow;
    CursorObserver m_cursorObserver;
    std::vector<PlaybackCursor> m_cursors;
    bool m_wasShowingButtons = false;
};

}  // namespace tessarel
