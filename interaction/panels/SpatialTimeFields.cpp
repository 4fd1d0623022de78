/*
 * Paints a picture of spatial time signature settings onto a canvas. The staff, note, sharp and
 * grey reference line keep fixed places, apart from the staff's right end, which follows the
 * bounds. Only the barline and the 4/4 are placed from the fields, so a changed setting shows as a
 * shift against the reference at x 160.
 */
#include "interaction/panels/SpatialTimeFields.h"

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

namespace {

constexpr float spatialTimeStaffSize = 24.0f;
constexpr float spatialTimeReferenceX = 160.0f;
constexpr int spatialTimeQuarterHead = 75;
constexpr int spatialTimeSharp = 42;

}  // namespace

void SpatialTimeFields::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    const auto staffEnd = static_cast<float>(bounds.maxX() - 10.0);
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(1.0);
    // The half-point inset keeps the one-point frame wholly inside the bounds.
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));

    // The reference the offsets count from, with the drag buttons a page shows there.
    Path reference;
    reference.moveTo({spatialTimeReferenceX, 0.0});
    reference.lineTo({spatialTimeReferenceX, bounds.maxY()});
    canvas.setStrokeColor({0.75f, 0.75f, 0.75f, 1.0f});
    canvas.strokePath(reference);
    drawer.PSBarlineButton(canvas, spatialTimeReferenceX, 66.0f, false);
    drawer.PSSpineButton(canvas, spatialTimeReferenceX, 64.0f, false);

    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    drawer.PSStaff(canvas, 10.0f, 24.0f, staffEnd, spatialTimeStaffSize);
    const auto barline = static_cast<float>(barlineX());
    // Runs from 24 to 48, the full height of the size 24 staff; with the default barline offset of
    // -4 it stands at x 148.
    drawer.drawLineWithWidth(canvas, barline, 24.0f, barline, 48.0f, 0.5f);

    drawer.setMusicFont(spatialTimeStaffSize);
    drawer.placeMusicCharCodeAt(canvas, spatialTimeQuarterHead, 1, 156.4f, 42.0f, spatialTimeStaffSize);
    drawer.drawRLineWithWidth(canvas, 156.4f, 42.0f, 0.0f, -24.0f, 0.48f);
    drawer.placeMusicCharCodeAt(canvas, spatialTimeSharp, 1, 148.9f, 42.0f, spatialTimeStaffSize);

    // With the defaults this is (148, 72). The height agrees with stepsAbove(): 16 steps of 3
    // points above the bottom line at 24 also give 72, so the two formulas must change together.
    const Point at = timeSignatureAt();
    drawer.PSDrawTS(canvas, 4, 4, drawer.musicFont(), static_cast<float>(at.x), static_cast<float>(at.y), fontSize());
}

}  // namespace tessarel
