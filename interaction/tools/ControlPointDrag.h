#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class LMImage;
class PageDisplay;
class ScoreView;

// The event modifier masks the mouse tools read.
struct MouseModifiers {
    static constexpr uint32_t shift = 0x20000;
    static constexpr uint32_t control = 0x40000;
    static constexpr uint32_t option = 0x80000;
    static constexpr uint32_t command = 0x100000;
};

// Dragging one object by its selected control points, as a press, any number
// of moves and a release, so that the same steps serve the window and a test.
// The press opens one "Image Moved" record holding a copy of the object; the
// release lets the editor re-file the object where it now stands. Notes and
// rests move only vertically unless Control is held; Option at the press
// moves every point.
class ControlPointDrag {
public:
    // The player's side of a drag: a changed pitch sounds, the release silences.
    struct Sound {
        std::function<void(int32_t key)> changeNote;
        std::function<void()> noteOff;
    };

    ControlPointDrag(ScoreView& score, std::shared_ptr<LMImage> image);

    void setGridOn(bool on) { m_gridOn = on; }
    void setSound(Sound sound) { m_sound = std::move(sound); }
    // The pages the drag redraws in multi-page display, and the page it runs
    // on; without them the score's current page is redrawn.
    void setDisplay(PageDisplay* display, int32_t page)
    {
        m_display = display;
        m_page = page;
    }

    void press(Point point, uint32_t modifiers);
    void move(Point point, uint32_t modifiers);
    // Answers the last point tracked.
    Point release();

    int32_t lastNotePlayed() const { return m_lastNotePlayed; }

    // ---- Pieces shared with the other tools ----
    // v to the nearest multiple of g (single precision, halves toward zero).
    static void adjustToGrid(double& value, double grid);
    // One staff step of the object's staff, or 3 points without a staff.
    static double imageGrid(const LMImage& image);
    static void adjustToImageGrid(const LMImage& image, Point& point, bool gridOn);
    static void adjustToImageGridX(const LMImage& image, Point& point, bool gridOn);
    static void adjustToImageGridY(const LMImage& image, Point& point, bool gridOn);
    // Point n (2 to 5; 4 and 5 are the extra points of a five-point slur) of
    // the kinds that have it; false for a kind without such a point.
    static bool movePoint(LMImage& image, int32_t point, Point to);
    // What depends on the points, recomputed while they move (a note's
    // steps, accidental and pitch among them).
    static void calcValuesInMove(LMImage& image);
    static Point pointOf(const LMImage& image, int32_t point);
    // Every selected point of the object moved by a delta, without snapping
    // (moveSelectedImage::); nothing sounds.
    static void moveSelectedImage(
        ScoreView& score, LMImage& image, double dx, double dy, bool gridOn, PageDisplay* display = nullptr, int32_t page = 0);
    // The area an object left and now covers (old united with its extended
    // erase rectangle), redrawn on the page of its measure and on the page
    // the drag runs on; a graphic split over systems also on the page of its
    // second point and every page between.
    static void redrawMultiplePages(PageDisplay& display, LMImage& image, const Rect& old, int32_t page);

private:
    // The first point to q, sounding a changed pitch (moveAndPlay::).
    void moveAndPlay(Point q);
    void redrawAround(const Rect& old);

    ScoreView& m_score;
    std::shared_ptr<LMImage> m_image;
    PageDisplay* m_display = nullptr;
    int32_t m_page = 0;
    Sound m_sound;
    bool m_gridOn = false;
    bool m_keepsX = false;
    Point m_last;
    int32_t m_lastNotePlayed = 0;
};

}  // namespace tessarel
