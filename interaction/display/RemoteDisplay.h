#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/TimerService.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class DocumentScroller;
class PageDisplay;
class ScoreView;

// What another program may make one score's window show, through the network
// commands: a measure scrolled into view (and flashed) or to the top, a
// measure highlighted until told otherwise or flashed for a second, a page
// flashed for a second, an animated turn to a page, single- or multi-page
// display and the length of the animations. The operations change the
// position, scroll and mark areas for redrawing; the page drawing pass paints
// the highlights (showFlashMeasure, showFlashPage).
//
// The highlight and the page flash live in the score's fields
// (momentaryFlashMeasure, momentaryFlashPage, animationDuration), both -1 for
// none. Each one-second flash lasts its full second: a new flash replaces the
// timer of the last one instead of being ended by it.
class RemoteDisplay {
public:
    static constexpr double flashSeconds = 1.0;
    // The highlight: opaque light yellow under the notation.
    static constexpr Color ltYellowColor {1.0f, 1.0f, 0.8f, 1.0f};

    // What the window does besides: show the new position (the measure field
    // and the cursor bar), and refresh the page controls and the overview
    // after a page turn. Any may be empty.
    struct Hooks {
        std::function<void()> positionChanged;
        std::function<void()> pageTurned;
    };

    RemoteDisplay(PageDisplay& display, TimerService& timers);
    ~RemoteDisplay();
    RemoteDisplay(const RemoteDisplay&) = delete;
    RemoteDisplay& operator=(const RemoteDisplay&) = delete;

    PageDisplay& display() const { return m_display; }
    // The window's scroll view; none scrolls nothing.
    void setScroller(DocumentScroller* scroller) { m_scroller = scroller; }
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // One remote command by name with its first value; false for a name this
    // does not know (the value stays unused).
    bool perform(std::string_view command, double value);

    // ---- Measures (numbered from 1; clamped to the score's measures) ----
    // Makes the measure current, scrolls it into view with 72 points of margin
    // on the left and 24 elsewhere (unless that is in view already), and
    // flashes it for a second.
    void scrollMeasure(int32_t measure);
    // Makes the measure current and glides its top to the top of the view.
    void scrollTopMeasure(int32_t measure);
    // Lights a measure until told otherwise; -1 puts the light out.
    void highlightMeasure(int32_t measure);
    // The same for the 0-based measure, for one second.
    void doMomentaryFlashMeasure(int32_t measure);
    void stopMomentaryFlash();
    int32_t momentaryFlashMeasure() const;
    // Drawing pass of a page, after its background and before its notation.
    void showFlashMeasure(Canvas& canvas, int32_t page) const;

    // ---- Pages (numbered from 0) ----
    // Flashes a page (the last page for one past the end) for a second.
    void flashPage(int32_t page);
    void stopMomentaryPageFlash();
    int32_t momentaryFlashPage() const;
    void showFlashPage(Canvas& canvas, int32_t page) const;
    // Turns to the page (clamped), gliding along the row in multi-page
    // display; the window's title stays as it was.
    void scrollPage(int32_t page);
    void animateMultiPage(int32_t page);

    // ---- Animated scrolling ----
    void animatedScrollBy(double dx, double dy);
    // Glides to the rectangle's origin; its size is not used.
    void animatedScrollToRect(const Rect& rect);
    float animationDuration() const;
    void setAnimationDuration(float seconds);

private:
    ScoreView& score() const;
    // 0-based, clamped to the measures; -1 without measures.
    int32_t clampMeasure(int32_t measureFromOne) const;
    void makeCurrent(int32_t measure);
    Rect measureRect(int32_t measure) const;
    // The page holding a measure, -1 when none does.
    int32_t pageOfMeasure(int32_t measure) const;
    Rect pageBounds(int32_t page) const;
    void cancelTimer(TimerService::TimerId& id);

    PageDisplay& m_display;
    TimerService& m_timers;
    DocumentScroller* m_scroller = nullptr;
    Hooks m_hooks;
    TimerService::TimerId m_measureTimer = TimerService::noTimer;
    TimerService::TimerId m_pageTimer = TimerService::noTimer;
};

}  // namespace tessarel
