/*
 * Keeps the ruler markers in step with the guide lists of one page view, the client, and draws the
 * guide lines from the markers. createRulers and updateRuler attach a client and load its lists
 * into markers; removeRulers and a change of client write them back, which rebuilds the lists from
 * the markers. Adding, moving and removing a guide each run through the rulerView callbacks, which
 * also ask the page display for the redraw. In side-by-side display horizontal markers carry the
 * page's start along the row, so that offset is added on loading and taken off for storing,
 * drawing and redrawing.
 */
#include "interaction/display/GuideRulers.h"

#include <memory>

#include "document/score/ScoreView.h"
#include "document/files/GuidePoint.h"
#include "document/files/PageViewState.h"
#include "interaction/display/PageDisplay.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// The redraw strips of a marker's place: across the page, 3000 points long.
Rect guideRulersStrip(GuideRulers::Axis axis, float location, float width)
{
    // The strip is centred on the location: 100 with a width of 3 covers 98.5 to 101.5.
    const double half = width / 2.0;
    return axis == GuideRulers::Axis::Horizontal ? Rect {location - half, 0.0, width, 3000.0}
                                                 : Rect {0.0, location - half, 3000.0, width};
}

}  // namespace

std::string_view GuideRulers::unitName(int32_t unit)
{
    switch (unit) {
    case 0: return "Inches";
    case 1: return "Centimeters";
    case 2: return "Points";
    case 3: return "Picas";
    // The empty name marks an unknown unit; setMeasurementUnit relies on it to refuse the value
    // and keep the old unit.
    default: return {};
    }
}

double GuideRulers::pointsPerUnit(int32_t unit)
{
    switch (unit) {
    case 0: return 72.0;
    // An inch is 72 points and 2.54 centimetres, so a centimetre is about 28.35 points.
    case 1: return 72.0 / 2.54;
    case 2: return 1.0;
    case 3: return 12.0;
    // An unknown unit has no length; a caller that divides by the result must rule out 0 first.
    default: return 0.0;
    }
}

GuideRulers::GuideRulers(PageDisplay& display) : m_display(display) {}

void GuideRulers::setMeasurementUnit(int32_t unit)
{
    if (!unitName(unit).empty())
        m_unit = unit;
}

float GuideRulers::horizontalOffset() const
{
    // Single-page display needs no offset, whatever start the view still holds from an earlier
    // row.
    return m_sideBySide && m_client != nullptr ? m_client->multiPageStartX() : 0.0f;
}

void GuideRulers::invalidate(const Rect& rect) const
{
    if (m_client != nullptr)
        m_display.doCacheOnPageView(rect, *m_client);
}

void GuideRulers::clearMarkers()
{
    m_horizontal.clear();
    m_vertical.clear();
}

// ---- Showing, hiding, handing over -----------------------------------------------------------

void GuideRulers::createRulers(PageViewState& client, int32_t unit)
{
    if (m_shown) {
        setMeasurementUnit(unit);
        updateRuler(client);
        return;
    }
    // The flag and the client must both be set before loadGuides, which returns at once without
    // them.
    m_shown = true;
    m_client = &client;
    setMeasurementUnit(unit);
    clearMarkers();
    loadGuides();
}

void GuideRulers::removeRulers()
{
    if (!m_shown)
        return;
    // Saving comes first: it needs the shown flag and the client, and once the markers were
    // cleared it would write empty lists.
    saveGuides();
    clearMarkers();
    m_shown = false;
    m_client = nullptr;
    m_lasthp = -1.0f;
    m_lastvp = -1.0f;
}

void GuideRulers::updateRuler(PageViewState& client)
{
    if (!m_shown || m_client == &client)
        return;
    // The rulers change their client: the one leaving keeps its guides.
    rulerViewWillSetClientView(Axis::Horizontal);
    // Both saves run while m_client is still the old page, so its markers reach its own lists and
    // not those of the new client.
    rulerViewWillSetClientView(Axis::Vertical);
    // Loading appends to the markers, so the old page's must go first or they would appear on the
    // new page and be stored there.
    clearMarkers();
    m_client = &client;
    loadGuides();
}

void GuideRulers::saveGuides()
{
    if (!m_shown || m_client == nullptr)
        return;
    saveHGuides();
    saveVGuides();
}

void GuideRulers::saveHGuides()
{
    if (m_sideBySide) {
        saveHGuidesMulti();
        return;
    }
    if (m_client == nullptr)
        return;
    // Another client's markers (tab stops) leave the page's guides alone;
    // a ruler without markers has no guides left.
    if (!m_horizontal.empty() && !m_horizontal.front().isGuide())
        return;
    // The list is rebuilt whole from the markers. That is how moved and removed guides reach it,
    // and why a guide already entered on being added does not end up there twice.
    auto& list = m_client->hGuideList();
    list.clear();
    for (const Marker& marker : m_horizontal)
        if (marker.isGuide())
            list.push_back(std::make_shared<GuidePoint>(marker.location));
}

void GuideRulers::saveHGuidesMulti()
{
    if (m_client == nullptr)
        return;
    if (!m_horizontal.empty() && !m_horizontal.front().isGuide())
        return;
    const float offset = m_client->multiPageStartX();
    const double width = m_display.score().docRect().width;
    auto& list = m_client->hGuideList();
    list.clear();
    for (const Marker& marker : m_horizontal) {
        // The ruler spans the row: the markers over other pages are theirs.
        if (!marker.isGuide() || marker.location < offset || marker.location > offset + width)
            continue;
        // With a page start of 612 and a width of 612, a marker at 700 is stored as 88, and one at
        // 1300 is passed over because it lies beyond 1224.
        list.push_back(std::make_shared<GuidePoint>(marker.location - offset));
    }
}

void GuideRulers::saveVGuides()
{
    if (m_client == nullptr)
        return;
    // No isGuide test here: vertical guide markers are 20 x 12, the image on its side, and isGuide
    // accepts only 12 x 20.
    auto& list = m_client->vGuideList();
    list.clear();
    for (const Marker& marker : m_vertical)
        list.push_back(std::make_shared<GuidePoint>(marker.location));
}

void GuideRulers::loadGuides()
{
    if (!m_shown || m_client == nullptr)
        return;
    loadHGuides();
    loadVGuides();
}

void GuideRulers::loadHGuides()
{
    if (m_client == nullptr)
        return;
    // The reverse of the save: a guide stored at 88 on a page starting at 612 gets its marker at
    // 700. Null entries in the list are skipped.
    const float offset = horizontalOffset();
    for (const auto& guide : m_client->hGuideList())
        if (guide)
            m_horizontal.push_back(guideMarkerAt(Axis::Horizontal, guide->getPosition() + offset));
}

void GuideRulers::loadVGuides()
{
    if (m_client == nullptr)
        return;
    // Heights need no page offset: the pages' bottoms are aligned.
    for (const auto& guide : m_client->vGuideList())
        if (guide)
            m_vertical.push_back(guideMarkerAt(Axis::Vertical, guide->getPosition()));
}

// ---- Markers --------------------------------------------------------------------------------

std::size_t GuideRulers::addGuide(Axis axis, float location)
{
    // Runs the press, the question, the drop and the report in the order a mouse drag would. A
    // refusal, while the rulers are hidden, answers the marker count, which is no valid index.
    const Marker marker = rulerViewHandleMouseDown(axis);
    if (!rulerViewShouldAddMarker(axis, marker))
        return markers(axis).size();
    Marker dropped = marker;
    dropped.location = rulerViewWillAddMarkerAtLocation(axis, marker, location);
    return rulerViewDidAddMarker(axis, dropped);
}

void GuideRulers::moveMarker(Axis axis, std::size_t index, float location)
{
    std::vector<Marker>& markers = axis == Axis::Horizontal ? m_horizontal : m_vertical;
    if (index >= markers.size() || !rulerViewShouldMoveMarker(axis, index))
        return;
    // rulerViewShouldMoveMarker has just kept the old location for the redraw, so the new one may
    // be written only after it has answered.
    markers[index].location = rulerViewWillMoveMarkerToLocation(axis, index, location);
    rulerViewDidMoveMarker(axis, index);
}

void GuideRulers::removeMarker(Axis axis, std::size_t index)
{
    std::vector<Marker>& markers = axis == Axis::Horizontal ? m_horizontal : m_vertical;
    if (!rulerViewShouldRemoveMarker(axis, index))
        return;
    // Copied before the erase, because the callback still needs the location to redraw the strip.
    // The index was checked by rulerViewShouldRemoveMarker.
    const Marker gone = markers[index];
    markers.erase(markers.begin() + static_cast<std::ptrdiff_t>(index));
    rulerViewDidRemoveMarker(axis, gone);
}

// ---- The rulers' client callbacks --------------------------------------------------------

GuideRulers::Marker GuideRulers::guideMarkerAt(Axis axis, float location)
{
    // The vertical ruler's guide image lies on its side.
    Marker marker;
    marker.location = location;
    if (axis == Axis::Vertical) {
        marker.imageWidth = guideMarkerHeight;
        marker.imageHeight = guideMarkerWidth;
    }
    marker.removable = true;
    return marker;
}

GuideRulers::Marker GuideRulers::rulerViewHandleMouseDown(Axis axis) const
{
    return guideMarkerAt(axis, 0.0f);
}

std::size_t GuideRulers::rulerViewDidAddMarker(Axis axis, Marker marker)
{
    std::vector<Marker>& markers = axis == Axis::Horizontal ? m_horizontal : m_vertical;
    marker.removable = true;
    markers.push_back(marker);
    if (m_client != nullptr) {
        // The marker keeps its place along the row, while the list gets the page's own x.
        const float stored = axis == Axis::Horizontal ? marker.location - horizontalOffset() : marker.location;
        auto& list = axis == Axis::Horizontal ? m_client->hGuideList() : m_client->vGuideList();
        list.push_back(std::make_shared<GuidePoint>(stored));
        const Rect whole {0.0, 0.0, m_display.score().docRect().width, m_display.score().docRect().height};
        invalidate(whole);
    }
    return markers.size() - 1;
}

bool GuideRulers::rulerViewShouldMoveMarker(Axis axis, std::size_t index)
{
    const std::vector<Marker>& list = markers(axis);
    if (index >= list.size())
        return false;
    // Kept for rulerViewDidMoveMarker, which needs the old place once the marker has moved. A
    // refused index leaves the last value standing.
    m_saveLocation = list[index].location;
    return true;
}

void GuideRulers::rulerViewDidMoveMarker(Axis axis, std::size_t index)
{
    const std::vector<Marker>& list = markers(axis);
    if (index >= list.size())
        return;
    const float offset = axis == Axis::Horizontal ? horizontalOffset() : 0.0f;
    // One rectangle spans both strips and all between them: a move from 100 to 200 redraws 98.5 to
    // 201.5.
    invalidate(guideRulersStrip(axis, m_saveLocation - offset, 3.0f)
                   .united(guideRulersStrip(axis, list[index].location - offset, 3.0f)));
}

bool GuideRulers::rulerViewShouldRemoveMarker(Axis axis, std::size_t index) const
{
    const std::vector<Marker>& list = markers(axis);
    return index < list.size() && list[index].removable;
}

void GuideRulers::rulerViewDidRemoveMarker(Axis axis, const Marker& marker)
{
    const float offset = axis == Axis::Horizontal ? horizontalOffset() : 0.0f;
    invalidate(guideRulersStrip(axis, marker.location - offset, 8.0f));
}

void GuideRulers::rulerViewWillSetClientView(Axis axis)
{
    if (!m_shown || m_client == nullptr)
        return;
    if (axis == Axis::Horizontal)
        saveHGuides();
    else
        saveVGuides();
}

// ---- Mouse-tracking lines ---------------------------------------------------------------------

void GuideRulers::updateRulers(Point point)
{
    if (!m_shown)
        return;
    if (point.x == 0.0 && point.y == 0.0) {
        // -1 means that no line stands. Removing both lines counts as one move, and removing them
        // again counts as none.
        if (m_lasthp != -1.0f || m_lastvp != -1.0f)
            ++m_lineMoves;
        m_lasthp = -1.0f;
        m_lastvp = -1.0f;
        return;
    }
    const auto y = static_cast<float>(point.y);
    if (y != m_lastvp) {
        m_lastvp = y;
        ++m_lineMoves;
    }
    // The horizontal ruler spans the row, so its line needs the page's start added; the vertical
    // one takes y as it is.
    const auto x = static_cast<float>(point.x) + horizontalOffset();
    if (x != m_lasthp) {
        m_lasthp = x;
        ++m_lineMoves;
    }
}

// ---- Drawing ------------------------------------------------------------------------------------

std::vector<float> GuideRulers::guideLines(Axis axis, const PageViewState& view) const
{
    std::vector<float> lines;
    if (!m_shown || m_client != &view)
        return lines;
    const float offset = axis == Axis::Horizontal ? horizontalOffset() : 0.0f;
    // Tab stops on the horizontal ruler draw no line. Vertical markers are taken without the test,
    // which their turned image would fail.
    for (const Marker& marker : markers(axis))
        if (axis == Axis::Vertical || marker.isGuide())
            lines.push_back(marker.location - offset);
    return lines;
}

void GuideRulers::drawGuides(Canvas& canvas, const PageViewState& view, const Rect& pageBounds) const
{
    const std::vector<float> across = guideLines(Axis::Horizontal, view);
    const std::vector<float> down = guideLines(Axis::Vertical, view);
    // Leaving before saveState keeps the canvas's saves and restores paired.
    if (across.empty() && down.empty())
        return;
    canvas.saveState();
    canvas.setStrokeColor(guideColor);
    canvas.setLineWidth(0.5);
    for (const float x : across)
        canvas.strokeLine({x, pageBounds.minY()}, {x, pageBounds.maxY()});
    for (const float y : down)
        canvas.strokeLine({pageBounds.minX(), y}, {pageBounds.maxX(), y});
    canvas.restoreState();
}

}  // namespace tessarel
