#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/lines/BreakPoint.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class LMImage;
class LMImportBPF;
class RBMarker;

// The break-point function editor's model: a copy of one function of the
// selection, drawn on a grid and edited point by point and marker by marker,
// then written back into the function it came from. The plot runs from x 20
// to 20 + W (W the view's width less 30) and from y 20 to 180, y growing
// upwards. Toolkit-free: a view forwards its clicks, drags and fields, and
// draws through drawRect.
class BreakPointEditor {
public:
    static constexpr float plotLeft = 20.0f;
    static constexpr float plotBottom = 20.0f;
    static constexpr float plotHeight = 160.0f;
    static constexpr int32_t layerCount = 6;

    BreakPointEditor();
    ~BreakPointEditor();

    // ---- The view's size ----
    float viewWidth() const { return m_viewWidth; }
    void setViewWidth(float width) { m_viewWidth = width; }
    float plotWidth() const { return m_viewWidth - 30.0f; }
    // Doubles the plot while it is under 8000 points; halves it while over 250.
    void stretchWindow();
    void shrinkWindow();

    // ---- Fields ----
    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    float range() const { return m_range; }
    float domain() const { return m_domain; }
    float rangeOffset() const { return m_rangeOffset; }
    // Range and domain must be above 0: anything else is refused (false) and
    // the field keeps its value, as every position divides by them.
    bool setRange(float range);
    bool setDomain(float domain);
    void setRangeOffset(float offset) { m_rangeOffset = offset; }
    float bpfDuration() const { return m_duration; }
    void setBPFDuration(float beats) { m_duration = beats; }
    // The duration field's text: rounded to three decimals.
    std::string durationText() const;
    const std::string& markerName() const { return m_markerName; }
    void setMarkerName(std::string name) { m_markerName = std::move(name); }
    // The coordinates of the point or marker last touched.
    float xField() const { return m_xField; }
    float yField() const { return m_yField; }

    // ---- The edited function ----
    // Remembers the function and edits a copy of it.
    void loadBPF(const std::shared_ptr<LMImportBPF>& function);
    // The function after the source in the selection (the first with no
    // source), loaded when there is one.
    void loadNextBPF(const std::vector<std::shared_ptr<LMImage>>& selection);
    // Writes the copy back into the source function, then loads the next one.
    void saveBPFData(const std::vector<std::shared_ptr<LMImage>>& selection);
    void clearBPF();
    void newBPF();
    bool hasFunction() const { return m_editing; }
    // The edited copy with the editor's points and markers; none without one.
    std::shared_ptr<LMImportBPF> currentBPF() const;
    LMImportBPF* sourceBPF() const { return m_source.lock().get(); }
    // The edited function set up to be pasted into a score: routine code 471,
    // the fields, the id given, a duration of at least 4 beats; none without
    // an edited function.
    std::shared_ptr<LMImportBPF> functionForPaste(int32_t id) const;

    // ---- Layers and markers ----
    int32_t displayLayer() const { return m_displayLayer; }
    void setDisplayLayer(int32_t layer);
    const std::vector<BreakPoint>& layer(int32_t index) const;
    struct Marker {
        float startPos = 0.0f;
        std::string markerName;
    };
    const std::vector<Marker>& markers() const { return m_markers; }
    // The selected marker, counted from 1; 0 for none.
    int32_t whichMarker() const { return m_whichMarker; }
    int32_t markerStepperMax() const { return m_stepperMax; }
    void incrementWhichMarker(int32_t value);
    void countMarkers();

    // ---- Geometry ----
    float viewX(float x) const;
    float viewY(float y) const;
    float domainX(float viewX) const;
    float valueY(float viewY) const;

    // ---- Editing ----
    // A click: a marker, a point or empty ground. Option on empty ground adds
    // a marker; Shift takes the point away (a Shift-click on empty ground so
    // changes nothing). Drags go on until mouseUp.
    void mouseDown(Point where, bool option, bool shift);
    void mouseDragged(Point where);
    void mouseUp();

    int32_t insertNewPointAt(Point where);
    void removePoint(int32_t index);
    void insertNewMarkerAt(Point where);
    void insertNewMarkerAtUsing(float position, std::string name);
    // Moves the marker from o to p (domain units), warping the points around it.
    void adjustMarkerAtFromToUsing(int32_t index, float from, float to);
    void adjustBeatPointsFromToWithMarker(float from, float to, int32_t index);
    // The selected marker moved by the tag × 5 domain units.
    void shiftMarker(int32_t tag);
    void removeThisMarker();
    void removeLastMarker();
    void removeAllMarkers();
    void removeMarker(int32_t index);
    // Markers "m1", "m2" ... at the rises and falls of the displayed layer.
    void generateMarkers();
    float findMaxY() const;

    // ---- Drawing ----
    void drawRect(Drawer& drawer, Canvas& canvas) const;

private:
    enum class Drag { None, Marker, Point };
    void loadFrom(const LMImportBPF& function);
    Point constrainMarkerPoint(Point where, int32_t index) const;
    Point constrainPoint(Point where, int32_t index) const;

    float m_viewWidth = 430.0f;
    std::string m_title;
    float m_range = 1.0f;
    float m_domain = 100.0f;
    float m_rangeOffset = 0.0f;
    float m_duration = 4.0f;
    std::string m_markerName;
    float m_xField = 0.0f;
    float m_yField = 0.0f;

    bool m_editing = false;
    std::weak_ptr<LMImportBPF> m_source;
    std::shared_ptr<LMImportBPF> m_copy;
    std::array<std::vector<BreakPoint>, layerCount> m_layers;
    std::vector<Marker> m_markers;
    int32_t m_displayLayer = 0;
    int32_t m_whichMarker = 0;
    int32_t m_stepperMax = 0;

    Drag m_drag = Drag::None;
    int32_t m_dragIndex = -1;
    float m_lastMarkerX = 0.0f;
};

}  // namespace tessarel
