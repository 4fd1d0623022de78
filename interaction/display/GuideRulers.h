#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class PageDisplay;
class PageViewState;

// The rulers along the top and the left of a score window's pages, without
// the toolkit: their unit, their markers and the mouse-tracking lines. A
// marker dragged out of the horizontal ruler is a vertical guide line at its
// x, one on the vertical ruler a horizontal line at its y; the page draws a
// thin line for each, so objects can be lined up by eye.
//
// Every page keeps its own guides in its view's lists (hGuideList, vGuideList,
// stored in the score file). The markers are their live form: they are made
// from the lists when the rulers attach to a page view (its client) and
// written back when the rulers are hidden or pass to another page; a guide
// added with the mouse enters its list at once. Marker locations are page
// points of the client page (x, or y upwards); in side-by-side display the
// horizontal ruler spans the row of pages and its markers stand at the page's
// start along the row plus the guide's x.
class GuideRulers {
public:
    enum class Axis { Horizontal, Vertical };

    // The guide markers' image: 12 x 20 points. The horizontal ruler may show
    // other markers too (a text view's tab stops), which are no guides.
    static constexpr float guideMarkerWidth = 12.0f;
    static constexpr float guideMarkerHeight = 20.0f;
    // Space both rulers keep for markers, and the vertical ruler's thickness.
    static constexpr float reservedThicknessForMarkers = 12.0f;
    static constexpr float verticalRuleThickness = 20.0f;
    // Where the marker image stands on its location: (5, 12) on the
    // horizontal ruler, (8, 5) on the vertical ruler.
    static constexpr Point horizontalImageOrigin {5.0, 12.0};
    static constexpr Point verticalImageOrigin {8.0, 5.0};
    // The guide lines across the page: thin, light blue, above the music.
    static constexpr Color guideColor {0.25f, 0.55f, 1.0f, 0.8f};

    struct Marker {
        float location = 0.0f;
        float imageWidth = guideMarkerWidth;
        float imageHeight = guideMarkerHeight;
        bool removable = true;
        bool isGuide() const { return imageWidth == guideMarkerWidth && imageHeight == guideMarkerHeight; }
    };

    // A guide's marker on a ruler: the guide image, removable.
    static Marker guideMarkerAt(Axis axis, float location);

    // The unit names and their length in points, by the preferences' value.
    static std::string_view unitName(int32_t unit);
    static double pointsPerUnit(int32_t unit);

    explicit GuideRulers(PageDisplay& display);

    bool shown() const { return m_shown; }
    PageViewState* client() const { return m_client; }
    int32_t measurementUnit() const { return m_unit; }
    // 0 inches, 1 centimetres, 2 points, 3 picas; other values change nothing.
    void setMeasurementUnit(int32_t unit);
    // Side-by-side display: the horizontal ruler spans the row of pages.
    void setSideBySide(bool sideBySide) { m_sideBySide = sideBySide; }
    bool sideBySide() const { return m_sideBySide; }
    // The mouse-tracking lines are followed only while the rulers show.
    bool tracksMouse() const { return m_shown; }

    // ---- Showing, hiding, handing over ----
    // Shows both rulers with the page view as client, in the unit given, and
    // loads its guides.
    void createRulers(PageViewState& client, int32_t unit);
    // Stores the guides and hides the rulers.
    void removeRulers();
    // While the rulers show, the page view becomes their client: the old
    // client's markers are stored in its lists, the new one's guides appear.
    void updateRuler(PageViewState& client);
    // A text view takes the rulers over: the client's guides are stored first.
    void saveGuides();
    // The horizontal ruler's guides into the client's list (in side-by-side
    // display saveHGuidesMulti: only the markers over the client page,
    // stored relative to it); an empty ruler leaves the list empty.
    void saveHGuides();
    void saveHGuidesMulti();
    void saveVGuides();
    void loadGuides();
    void loadHGuides();
    void loadVGuides();

    // ---- Markers, as the ruler views report the mouse ----
    const std::vector<Marker>& markers(Axis axis) const { return axis == Axis::Horizontal ? m_horizontal : m_vertical; }
    // A marker of another client (a tab stop) on the horizontal ruler.
    void addForeignMarker(const Marker& marker) { m_horizontal.push_back(marker); }
    // A new guide dropped at a location: it enters the client's list at once
    // and the page is redrawn. Answers its index. (The whole exchange below,
    // from the press to the drop.)
    std::size_t addGuide(Axis axis, float location);
    // A marker dragged along: the strips around the old and new place are
    // redrawn; the lists learn of it at the next save.
    void moveMarker(Axis axis, std::size_t index, float location);
    // A marker dragged off its ruler disappears; the strip where it stood is redrawn.
    void removeMarker(Axis axis, std::size_t index);
    // Where a moved marker started (the last move's).
    float saveLocation() const { return m_saveLocation; }

    // ---- What the rulers ask their client, and tell it ----
    // A press in a ruler's marker area: a new guide marker at 0 for the ruler
    // to drag out (with the guide image: 12 x 20 on the horizontal ruler).
    Marker rulerViewHandleMouseDown(Axis axis) const;
    // Every new marker is welcome, wherever it is dropped.
    bool rulerViewShouldAddMarker(Axis, const Marker&) const { return m_shown; }
    float rulerViewWillAddMarkerAtLocation(Axis, const Marker&, float location) const { return location; }
    // The dropped marker stays on the ruler (removable) and its guide enters
    // the client's list at once; the page is redrawn. Answers its index.
    std::size_t rulerViewDidAddMarker(Axis axis, Marker marker);
    // A marker taken up: where it stood is kept (saveLocation).
    bool rulerViewShouldMoveMarker(Axis axis, std::size_t index);
    float rulerViewWillMoveMarkerToLocation(Axis, std::size_t, float location) const { return location; }
    // The strips 3 points wide around where the marker was taken up and where
    // it stands now are redrawn; the lists wait for the next save.
    void rulerViewDidMoveMarker(Axis axis, std::size_t index);
    // A marker dragged off its ruler may go.
    bool rulerViewShouldRemoveMarker(Axis axis, std::size_t index) const;
    // The marker has left the ruler: the strip 8 points wide where it stood is
    // redrawn; the lists wait for the next save.
    void rulerViewDidRemoveMarker(Axis axis, const Marker& marker);
    // The ruler passes to another client: this client's markers of that
    // ruler are stored in its list first.
    void rulerViewWillSetClientView(Axis axis);

    // ---- Mouse-tracking lines ----
    // The lines follow a page point; the zero point removes them.
    void updateRulers(Point point);
    float lastHorizontalLine() const { return m_lasthp; }
    float lastVerticalLine() const { return m_lastvp; }
    // Each time a tracking line moved (the rulers redraw it).
    int32_t trackingLineMoves() const { return m_lineMoves; }

    // ---- Drawing pass ----
    // The guide lines of a page: a vertical line at each horizontal-ruler
    // guide, a horizontal one at each vertical-ruler guide, across the page.
    // Only the client page has markers, so only it shows lines.
    void drawGuides(Canvas& canvas, const PageViewState& view, const Rect& pageBounds) const;
    // The guides of a page as the drawing pass draws them (page points).
    std::vector<float> guideLines(Axis axis, const PageViewState& view) const;

private:
    float horizontalOffset() const;
    void invalidate(const Rect& rect) const;
    void clearMarkers();

    PageDisplay& m_display;
    PageViewState* m_client = nullptr;
    bool m_shown = false;
    bool m_sideBySide = false;
    int32_t m_unit = 0;
    std::vector<Marker> m_horizontal;
    std::vector<Marker> m_vertical;
    float m_saveLocation = 0.0f;
    float m_lasthp = -1.0f;
    float m_lastvp = -1.0f;
    int32_t m_lineMoves = 0;
};

}  // namespace tessarel
