#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "model/core/LabelFont.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class LMStaff;

// The geometry of a score's insertion cursor bar: a framed box of three
// columns and eight rows of cells, each three quarters of the staff's point
// size, standing on the cursor's staff so that its middle is the staff's
// middle line. The bar only answers where it and its buttons are; the score
// decides where it stands and what a button does.
class VABar {
public:
    // The buttons in the order a click is tested against them; the first that
    // holds the point wins, so a point in both the up box and the grab box is
    // the up box's.
    enum class Box { none, up, down, back, sharp, flat, rest, undo, grab };

    // The colours every bar draws with: frames and marks, the symbols on the
    // buttons, and the fill behind a bar being dragged.
    static constexpr Color lightBlueColor {0.065f, 0.6f, 0.8f, 1.0f};
    static constexpr Color medBlueColor {0.2f, 0.2f, 1.0f, 1.0f};
    static constexpr Color lightYellowColor {1.0f, 1.0f, 0.5f, 0.5f};

    // Takes the staff's point size; a size of 0 or less would shrink the bar
    // to nothing, so it becomes 4.
    void vANewStaff(float staffPointSize);
    // Stands on a staff at an entry x on a page (by number): the staff's size
    // and its bottom line set the bar, and the page is remembered so that the
    // bar's old place can be drawn over there.
    void vANewPosOnStaffOnPage(float x, const LMStaff& staff, int32_t page);
    // The staff's size read again after it changed; the rectangles follow at
    // the next placement.
    void resetSize();
    const LMStaff* currentStaff() const { return m_currentStaff; }
    // The page the bar was last placed on; -1 before the first placement.
    int32_t prevPageView() const { return m_prevPageView; }
    // Places the bar's lower-left corner at the entry x, 2.5 point sizes below
    // the staff's bottom line.
    void vANewPos(float x, float staffBottom);

    float pointSize() const { return m_pointSize; }
    // The fonts of the beat number (half the staff's size) and of the tuplet
    // number (the staff's size).
    LabelFont positionFont() const { return {"Helvetica", 0.5f * m_pointSize}; }
    LabelFont tupletFont() const { return {"Helvetica", m_pointSize}; }
    float vAPosX() const { return m_vAPosX; }
    float top() const;
    float bottom() const;
    // The bar grown by 2 points on every side: what callers redraw and scroll to.
    Rect bounds() const;

    const Rect& getVABox() const { return m_vABox; }
    const Rect& getVABoxUp() const { return m_vABoxUp; }
    const Rect& getVABoxDown() const { return m_vABoxDown; }
    const Rect& getSharpBox() const { return m_sharpBox; }
    const Rect& getFlatBox() const { return m_flatBox; }
    const Rect& getRestBox() const { return m_restBox; }
    const Rect& getUndoBox() const { return m_undoBox; }
    const Rect& getGrabBox() const { return m_iosGrabBox; }
    const Rect& getBackBox() const { return m_iosBackBox; }

    // The button under a point; none for a point inside the bar but on no button.
    Box boxAt(Point point) const;

    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    // What the bar shows besides its place: the cursor's beat, the tuplet the
    // next note takes (0 none), whether the staff is a Lumora staff (no
    // numbers there) and whether its own score is playing (then it hides).
    struct Look {
        float beat = 0.0f;
        int32_t tuplet = 0;
        bool lumoraStaff = false;
        bool ownScorePlaying = false;
    };
    // The whole bar, in page points; called from the page's drawing pass.
    void drawVABar(Canvas& canvas, Drawer& drawer, const Look& look) const;
    // The beat as the bar writes it (beat 0 is "1.00"), at most five
    // characters; the tuplet count, at most three digits, empty for none.
    static std::string beatText(float beat);
    static std::string tupletText(int32_t tuplet);

private:
    void setVABox();
    void drawLedgers(Canvas& canvas) const;
    void drawArrows(Canvas& canvas) const;
    void drawColourBar(Canvas& canvas, Drawer& drawer, float beat) const;
    void drawGrabBox(Canvas& canvas, Drawer& drawer) const;
    void drawAccidentals(Canvas& canvas, Drawer& drawer) const;
    void drawVAText(Canvas& canvas, Drawer& drawer, float beat, int32_t tuplet) const;

    const LMStaff* m_currentStaff = nullptr;
    int32_t m_prevPageView = -1;
    float m_pointSize = 24.0f;
    float m_vAPosX = 0.0f;
    float m_vAPosY = 0.0f;
    Rect m_vABox;
    Rect m_vABoxUp;
    Rect m_vABoxDown;
    Rect m_sharpBox;
    Rect m_flatBox;
    Rect m_restBox;
    Rect m_undoBox;
    Rect m_iosGrabBox;
    Rect m_iosBackBox;
    bool m_selected = false;
};

}  // namespace tessarel
