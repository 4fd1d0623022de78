#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/lines/LMGraphics.h"
#include "model/lines/NamedListPoints.h"
#include "model/lines/PointData.h"

namespace tessarel {

class LayoutButton;

// The sustain-pedal line of a staff: from point 1 to point 2 on the staff's
// lyric line, over any number of system breaks, with pedal-change markers
// (points 3, 4, ...) that each play as a brief release and re-press.
class LMExtendedPedal : public LMGraphics, public NamedListPoints<LMExtendedPedal> {
public:
    using PointList = std::vector<std::shared_ptr<PointData>>;

    // One sustain-pedal value at a time in the performance.
    struct PedalEvent {
        double time = 0.0;
        int32_t value = 0;
        friend bool operator==(const PedalEvent&, const PedalEvent&) = default;
    };
    // Time from (measure, beat) to (measure, beat), as the performance counts it.
    using DurationFn = std::function<double(int32_t, float, int32_t, float)>;

    // How far a marker's release and re-press stand from the marker.
    static constexpr double markerLead = 0.1;
    static constexpr int32_t pedalTypeCount = 5;

    LMExtendedPedal();

    int32_t pedalType() const { return m_pedalType; }
    void setPedalType(int32_t type) { m_pedalType = type; }
    const PointList& pointList() const { return m_pointList; }
    PointList& pointList() { return m_pointList; }
    bool isSplitPedal() const override { return true; }

    // Inserts after every marker whose key is not greater than its own, so
    // markers added at one place keep the order they came in.
    void insertInList(std::shared_ptr<PointData> marker);
    // A marker at (x, the lyric line's y) anchored at the measure and beat.
    void addNewPoint(int32_t measure, float beat, float x);
    void removeSelectedMarkers();
    void alterPedalVelocitiesTo(int32_t value);
    void copyPointList(const PointList& list);
    // The mask bit of marker entry i (point i + 3); 0 past what the mask holds.
    static uint64_t markerBit(std::size_t entry);
    bool markerSelected(std::size_t entry) const { return (selectedCP() & markerBit(entry)) != 0; }

    // The lyric-line y of the line's staff in the system of the measure; the
    // beat is not read. 0 without a score.
    float calculateYPosAt(int32_t measure, float beat) const;

    // The line and its markers stay on the lyric line of their systems.
    void sety1(float y) override;
    void sety2(float y) override;
    void adjustToSpine() override;
    void adjustToStaff() override;
    // The end point moves within the end system and stays on its lyric line.
    void adjustToNewPoint2(const Point& point);
    // Markers move only along the lyric line: markers 1 to 3 to a page point's x,
    // any marker from point 3 on by a horizontal offset; nothing for an absent one.
    void adjustToNewPoint3(const Point& point) { moveMarkerTo(3, static_cast<float>(point.x), static_cast<float>(point.y)); }
    void adjustToNewPoint4(const Point& point) { moveMarkerTo(4, static_cast<float>(point.x), static_cast<float>(point.y)); }
    void adjustToNewPoint5(const Point& point) { moveMarkerTo(5, static_cast<float>(point.x), static_cast<float>(point.y)); }
    void adjustToNewPointExtraBy(int32_t point, const Point& offset);
    void adjustToNewPointExtra(int32_t point, float dx, float dy) override { adjustToNewPointExtraBy(point, {dx, dy}); }
    // Keeps a dragged marker inside the line: not before its start or after its
    // end, and over a system break only where the line goes on. Corrects the
    // candidate measure and beat (and the marker's page position with them).
    void constrainAdjustment(PointData& marker, int32_t& measure, float& beat);
    // The beats of a measure as its spine counts them; 0 without one.
    float beatsInMeasure(int32_t measure) const;
    // The markers of the list within a time range, in list order.
    void buildTempListFromTo(PointList& list, int32_t firstMeasure, int32_t lastMeasure, float firstBeat,
        float lastBeat) const;

    // ---- Drawing (drawing/score/LMExtendedPedalDrawing.cpp) ----------------------------------
    // One piece per system on its lyric line, each with the humps of its markers.
    enum class PedalPiece : int32_t { Start = 0, Middle = 1, End = 2, Complete = 3 };
    void drawImage(const DrawContext& context) override;
    void drawSplitPedal(const DrawContext& context);
    void drawPedalSegment(const DrawContext& context, int32_t piece, const PointList& markers, float startX, float y,
        float endX);
    // Handles of the points on the page being drawn only.
    void drawSelectedCP3(Drawer& drawer, Canvas& canvas) const override;
    void drawSelectedCP4(Drawer& drawer, Canvas& canvas) const override;
    void drawSelectedCP5(Drawer& drawer, Canvas& canvas) const override;
    void drawSelectedCPExtra(Drawer& drawer, Canvas& canvas) const override;
    void drawSelectedExtra(Drawer& drawer, Canvas& canvas) const override;

    // Hit tests over the points on the page; a marker past the selection mask
    // takes part in none.
    Rect getControlRect3() const override { return markerRect(1); }
    Rect getControlRect4() const override { return markerRect(2); }
    Rect getControlRect5() const override { return markerRect(3); }
    Rect getEraseRect() const override;
    LMImage* checkCPAgainstRect(const Rect& rect) override;
    LMImage* checkCPAgainstNextRect(const Rect& rect) override { return checkCPAgainstRect(rect); }
    LMImage* checkCPAgainstRects(std::span<const Rect> rects) override;
    LMImage* checkCPAgainstPt(const Point& point) override;

    // Marker n (1-based) of the list, or null.
    PointData* marker(int32_t n) const;
    PointData* pointAt(int32_t point) const { return marker(point - 2); }
    float x3() const override { return xExtra(3); }
    float y3() const override { return yExtra(3); }
    float x4() const override { return xExtra(4); }
    float y4() const override { return yExtra(4); }
    float x5() const override { return xExtra(5); }
    float y5() const override { return yExtra(5); }
    float getXPosAt(int32_t point) const override;
    float getYPosAt(int32_t point) const override;

    // The sustain-pedal values this line plays, from the start time t0 and
    // the durations from the start point to each later point.
    std::vector<PedalEvent> pedalEvents(double t0, const DurationFn& durationFrom) const;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMExtendedPedal"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMExtendedPedal>& archiveFields();

private:
    // The square of side 0.4 point size centred on marker n; empty when absent.
    Rect markerRect(int32_t n) const;
    Rect pointRect(int32_t point) const;
    // Whether point n can be hit on the page being drawn.
    bool pointTakesPart(int32_t point) const;
    // Where the line runs on the system of the measure: on the staff's lyric
    // line, or, where the staff is sung on that system, under its lowest verse.
    float lyricYOnSystemOf(int32_t measure, int32_t gStaffNum) const;
    // The lyric line y, or lower, under the syllables of the staff on the system.
    float underSyllables(const System& system, const LMStaff& staff, float y) const;
    // The lyric button of the line's staff in the system of the measure, or null.
    const LayoutButton* lyricButtonOf(int32_t measure) const;
    void moveMarkerTo(int32_t point, float x, float y);
    bool pointOnDrawnPage(int32_t point) const;
    float xOfBeat(int32_t measure, float beat) const;

    int32_t m_pedalType = 0;
    PointList m_pointList;
};

}  // namespace tessarel
