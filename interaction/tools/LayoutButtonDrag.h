#pragma once

#include <cstdint>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class LayoutButton;
class Page;
class PageDisplay;
class ScoreView;
class System;

// The layout-mode buttons under the mouse, as a press, any number of moves
// and a release, so that the page view and a test run the same steps.
//
// A drag handle (system, staff, label, lyric line, margin, beat, barline)
// records one undo step at the press with where it stood, even if it never
// moves; every move puts it at the mouse on its axis and runs its owner's
// adjust once, marking what must be redrawn before the next move; the
// release runs the adjust once more with the handle no longer red. The shift
// and format buttons track the press and act at a release inside them; the
// mute and solo toggles switch at a release inside them; the lock switches
// at the press. A press the buttons do not take (layout mode off, or the
// preference "UseShiftForButtons" on and Shift not held) is answered false:
// the caller treats it as an ordinary click on the page.
class LayoutButtonDrag {
public:
    // display: the pages, to make a page current in multi-page display; may
    // be null (a score without a window).
    LayoutButtonDrag(ScoreView& score, PageDisplay* display);

    // The button a point of a page hits, the one drawn last winning; null off
    // every button or while the score is not in layout mode. Lyric-line
    // handles answer whether they are shown or not.
    static LayoutButton* buttonAt(const Page& page, Point point);

    // Starts on the button at point (page points of page number `page`).
    // False when the press is not the buttons': nothing changed.
    bool press(LayoutButton& button, int32_t page, Point point, uint32_t modifiers);
    // Options are read at every move: holding Option for part of a drag
    // applies a label, lyric line or margin to what follows only then.
    void move(Point point, uint32_t modifiers);
    void release(Point point, uint32_t modifiers);

    bool tracking() const { return m_button != nullptr; }
    LayoutButton* button() const { return m_button; }
    // Whether a release took effect (a push button released inside itself).
    bool clicked() const { return m_clicked; }

    // One adjust step of the handle's owner for the handle where it now
    // stands: what each move and the release run.
    static void adjustOwner(ScoreView& score, LayoutButton& button, bool optionKey);

    // The actions of the push and toggle buttons, as a click inside them runs
    // them. The shift and format buttons leave a locked system as it is; the
    // lower shift button leaves a system of one measure. A shift is one undo
    // step and lays the pages again as printed: the score's last system, when
    // short, at its own spacing, every page but the last spread down its
    // height.
    void shiftMeasureLeft(System& system);
    void shiftMeasureRight(System& system);
    void doSystemFormat(System& system);
    // The staff's track flag switched on every system of every page (muting
    // unsolos it and soloing unmutes it).
    void toggleMute(const LayoutButton& button);
    void toggleSolo(const LayoutButton& button);

    // The page a button's owner stands on, which a drag in multi-page display
    // makes current first; -1 when the owner is on no page.
    int32_t checkButtonPageFromSystem(const System* system) const;
    int32_t checkButtonPageFromPage(const Page* page) const;

private:
    enum class Shift { Pull, Push };
    void shiftMeasure(const System& system, Shift shift);
    bool pressDragHandle(LayoutButton& button, uint32_t modifiers);
    bool pressPushButton(LayoutButton& button, uint32_t modifiers);
    // Records the undo step of a drag handle where it stands now.
    void recordUndo(LayoutButton& button);
    void moveHandleTo(Point point, uint32_t modifiers);
    void keepLyricFollower();
    // The area the button's owner covers, marked for redrawing.
    void markOwnerArea();
    Rect ownerArea() const;
    void clickPushButton();
    // The whole page the system stands on, marked for redrawing.
    void markPageOf(const System& system) const;
    void finish();

    ScoreView& m_score;
    PageDisplay* m_display = nullptr;
    LayoutButton* m_button = nullptr;
    // A staff handle moves its lyric handle along, this far below it.
    LayoutButton* m_lyricFollower = nullptr;
    float m_lyricDistance = 0.0f;
    bool m_pushTracking = false;
    bool m_clicked = false;
    Rect m_lastArea;
};

}  // namespace tessarel
