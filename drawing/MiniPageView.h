#pragma once

#include <cstdint>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class SetupController;

// The set-up dialog's miniature page: the paper with its margins, each system
// as grey staff bands with a clef, the key (and on the first system the time)
// signature, the system's brace and its barlines dividing the chosen number of
// measures. Counts and distances are the set-up's own; the preview keeps only
// its geometry, in preview points with y upwards inside a 208-point square, and
// writes back the distances that fitting the page derives.
class MiniPageView {
public:
    static constexpr double side = 208.0;
    // The longer side of the paper in preview points.
    static constexpr double paperSide = 198.0;
    // Staff height in page points (the point size every new score gets).
    static constexpr float imageSize = 24.0f;

    // The set-up must outlive the preview.
    explicit MiniPageView(SetupController& setup);
    virtual ~MiniPageView() = default;
    MiniPageView(const MiniPageView&) = delete;
    MiniPageView& operator=(const MiniPageView&) = delete;

    // Page points per preview point; the paper and the usable area inside the margins.
    double scale() const { return m_scale; }
    const Rect& paperRect() const { return m_paperRect; }
    const Rect& marginRect() const { return m_marginRect; }
    // Staff height in preview points.
    float staffSize() const { return static_cast<float>(imageSize / m_scale); }

    // Scales the set-up's page so that its longer side is 198 points, centred,
    // then fits the page. A page without size is refused (false) and nothing changes.
    bool setDimensions();
    // The same with the current scale kept.
    bool changeDimensions();
    // As setDimensions without fitting (the page fields scrolled).
    bool passDimensions();
    // The usable area from the set-up's margins; again after the unit changed.
    virtual void setFrame();
    void setMeasureUnit() { setFrame(); }
    // The initial geometry (a Letter page at scale 4) with treble and bass on
    // staves 1 and 2 and no clef on the others.
    void setDefaults();
    // A clef menu index (8: the set-up's extra clef) or a clef code onto a staff;
    // the code of staff i (0 past the 80 staves).
    void transferClefAt(int32_t menuIndex, int32_t staff);
    void transferRealClefAt(int32_t clefCode, int32_t staff);
    int32_t clefAt(int32_t staff) const;
    // The staff and system distances that spread all staves evenly over the usable
    // height, to half a staff space; more room between systems once the staff
    // distance reaches 8. One staff has no gap below it and one system none after
    // it: those distances are 0. A page too short for its staves gets 0, not a
    // negative gap.
    virtual void fitOnPage();

    // The distance controls: the sliders hold twice the distance; a typed distance
    // is rounded down to a half. A staff distance also becomes every custom gap.
    int32_t staffSlider() const;
    int32_t systemSlider() const;
    void setStaffDistanceFromSlider(int32_t value);
    void setStaffDistanceFromField(float typed);
    void setSystemDistanceFromSlider(int32_t value);
    void setSystemDistanceFromField(float typed);

    // The whole preview: background, paper, usable area and the systems.
    void draw(Canvas& canvas, Drawer& drawer) const;
    virtual void drawPage(Canvas& canvas, Drawer& drawer) const;
    // Each at the staff's bottom line (clef) or middle (signatures), size staffSize.
    void drawClef(Canvas& canvas, Drawer& drawer, float x, float y, int32_t staff) const;
    // The width the signature takes.
    float drawKS(Canvas& canvas, Drawer& drawer, float x, float y, int32_t staff) const;
    float drawTSKS(Canvas& canvas, Drawer& drawer, float x, float y, int32_t staff) const;
    void drawBrace(Canvas& canvas, Drawer& drawer, float x, float top, float bottom) const;
    void drawCustomBraces(Canvas& canvas, Drawer& drawer, float x, float top) const;
    // The nesting depth of the custom brace range starting at entry index.
    int32_t checkOffsetOf(int32_t index) const;
    void drawMeasures(Canvas& canvas, Drawer& drawer, float top, float bottom, float keyWidth) const;

private:
    bool takeDimensions(bool keepScale);

    SetupController& m_setup;
    double m_scale = 4.0;
    Rect m_paperRect {27.5, 5.0, 153.0, 198.0};
    Rect m_marginRect;
};

}  // namespace tessarel
