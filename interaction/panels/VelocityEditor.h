#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "interaction/panels/VelocityData.h"
#include "interaction/panels/VelocityMeasure.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class LMImage;
class Score;

// The velocity editor without the window: the selected notes of one score as
// a bar graph of velocities over time, changed with the mouse tools and the
// four buttons on a copy of the velocities, auditioned, and written back into
// the notes as one undoable step. View coordinates have y upwards: a note's
// velocity v sits at y = v + 5 and x = beats from the first note x
// magnification + 30.
class VelocityEditor {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;
    enum Tool : int32_t { DrawTool = 0, SelectTool = 1, LineTool = 2, CurveTool = 3 };
    enum Scale : int32_t { Add = 0, Subtract = 1, Expand = 2, Compress = 3 };
    static constexpr float leftOffset = 30.0f;
    static constexpr float velocityBase = 5.0f;
    static constexpr int32_t lowestVelocity = 5;
    static constexpr int32_t highestVelocity = 127;
    // Points a beat: halving and doubling stay within these.
    static constexpr float lowestMagnification = 0.125f;
    static constexpr float highestMagnification = 256.0f;
    static constexpr float handleHalf = 4.0f;

    using VelocityData = tessarel::VelocityData;
    using VelocityMeasure = tessarel::VelocityMeasure;
    // The phases of a mouse tool's drag.
    enum class MousePhase { Down, Dragged, Up };

    const std::vector<VelocityData>& localList() const { return m_localList; }
    const std::vector<VelocityMeasure>& measureList() const { return m_measureList; }
    float magScale() const { return m_magScale; }
    float maxLoc() const { return m_maxLoc; }
    int32_t selectedTool() const { return m_selectedTool; }
    bool isPlaying() const { return m_isPlaying; }
    // The view's width: never narrower than the scroll view around it.
    float viewWidth() const { return m_viewWidth; }
    void setScrollWidth(float width);
    const Rect& selectionRect() const { return m_selectionRect; }
    Point startPoint() const { return m_startPoint; }
    Point endPoint() const { return m_endPoint; }
    // The velocity the label shows last ("%d").
    int32_t velocityLabel() const { return m_label; }

    // The notes and chords of the selection, not tied from an earlier note,
    // timed from the earliest; the barlines from its measure to the last.
    void loadNotes(const ImageList& selection);
    // The barlines of the loaded notes' measures, when the selection's first
    // object belongs to a score.
    void calculateMeasureData(const ImageList& selection, int32_t firstMeasure, float firstBeat);
    // One barline at the end of every measure from first to last, timed from
    // (first, first beat).
    void buildVelMeasure(const Score& score, int32_t first, int32_t last, float firstBeat);
    // The smallest measure of the loaded notes (10000 with none) and the
    // largest (0 with none).
    int32_t findFirstMeasure() const;
    int32_t findLastMeasure() const;
    void clearNotes();
    void revertNotes();
    // Writes the edited velocities into the notes as one undo step of kind 39.
    // False with nothing loaded or no score.
    bool saveChanges();
    // The notes take their edited velocities until stopPlaying; answers the
    // notes to play (none when nothing is loaded).
    ImageList playNotes();
    void stopPlaying();
    // A closing score empties the editor when its notes are loaded.
    void scoreLeaving(const Score* score);

    void selectTool(int32_t tag);
    void setSelected(bool selected);
    // Tag 0 add, 1 subtract, 2 expand, 3 compress; others nothing.
    void scaleVelocities(int32_t tag);
    // On the selected notes: 10 louder (at most 127); 10 softer (5 below 16);
    // spread from 64 by a quarter, or drawn to it by an eighth (within 5-127).
    void doAddition();
    void doSubtraction();
    void doExpansion();
    void doCompression();
    // Tag -1 halves the magnification, any other doubles it.
    void changeMagnification(int32_t tag);
    void calculateInitialMag();

    // ---- Mouse (view coordinates) ----
    void mouseDown(Point at);
    void mouseDragged(Point at);
    void mouseUp(Point at);
    // Each tool's handling of a press, a drag and the release: the draw tool
    // sets the note hit or paints along the pointer's path, the select tool
    // drags a rubber band, the line and curve tools set the notes under the
    // line or curve drawn, on release.
    void drawMouse(MousePhase phase, Point at);
    void selectionMouse(MousePhase phase, Point at);
    void lineMouse(MousePhase phase, Point at);
    void curveMouse(MousePhase phase, Point at);
    // The rubber band from the start point to the pointer.
    void drawEditRect(Point at);
    // The curve from the start point to the end point applied segment by
    // segment.
    void checkForPointInCurve();
    // Sets every note within the segment's x range (4 points beyond either
    // end too) to the velocity of the segment there.
    void adjustVelsUsingTo(Point from, Point to);
    int32_t findHitMarker(Point at) const;
    void selectImagesInRect(const Rect& rect);
    // The curve tool's path from start to end, flattened into segments.
    static std::vector<Point> curvePoints(Point start, Point end);

    float xOf(const VelocityData& data) const;
    static int32_t velocityAt(double y);

private:
    void mouse(MousePhase phase, Point at);
    // Every selected note's edited velocity through the change.
    template <class Change>
    void scaleSelected(Change change);
    void widen();

    std::vector<VelocityData> m_localList;
    std::vector<VelocityMeasure> m_measureList;
    float m_magScale = 8.0f;
    float m_maxLoc = 0.0f;
    float m_viewWidth = 0.0f;
    float m_scrollWidth = 0.0f;
    int32_t m_selectedTool = DrawTool;
    bool m_isPlaying = false;
    Rect m_selectionRect;
    Point m_startPoint;
    Point m_endPoint;
    Point m_lastDrag;
    int32_t m_hit = -1;
    int32_t m_label = 0;
};

}  // namespace tessarel
