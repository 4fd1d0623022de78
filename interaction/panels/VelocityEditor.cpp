/*
 * Edits note velocities on a working copy: loading fills a list of entries, the mouse tools and
 * the scaling buttons change each entry's tempVel, and the notes themselves take those values on
 * saving or while playing. Pointer positions and note markers share one mapping, xOf across and
 * velocityBase upwards, so hit testing, painting and rubber-band selection agree. The tools keep
 * their drag state (m_hit, m_lastDrag, the start and end points) between calls, so a press has to
 * come before its drags and its release. Playing swaps velocities in the notes, and stopPlaying
 * must run while the same list is still loaded to swap them back.
 */
#include "interaction/panels/VelocityEditor.h"

#include <algorithm>
#include <cmath>

#include "editing/clipboard/EditorPaste.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "document/score/ScoreView.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

// Null when the entry's image is not an LMNote; saveChanges skips such an entry.
LMNote* velocityNoteOf(const VelocityData& data) { return dynamic_cast<LMNote*>(data.note.get()); }

int32_t velocityHeld(int32_t velocity)
{
    return std::clamp(velocity, VelocityEditor::lowestVelocity, VelocityEditor::highestVelocity);
}

// Curve flattening: enough straight pieces that no velocity is off by one.
constexpr int32_t velocityCurvePieces = 32;

}  // namespace

// The inverse of drawing a marker at velocity + 5: y = 70.9 gives 65.9, cut to 65. Below the range
// the answer is 5, above it 127.
int32_t VelocityEditor::velocityAt(double y)
{
    if (!std::isfinite(y))
        return lowestVelocity;
    // Narrowed before the conversion, since casting a double too large for int32_t is undefined.
    // The bounds only need to lie outside 5 to 127, as velocityHeld does the final limiting.
    const double clamped = std::clamp(y - static_cast<double>(velocityBase), -1.0, 1000.0);
    return velocityHeld(static_cast<int32_t>(std::trunc(clamped)));
}

// At a magnification of 8, a note 2 beats after the first lies at 2 x 8 + 30 = 46.
float VelocityEditor::xOf(const VelocityData& data) const { return data.xLoc * m_magScale + leftOffset; }

// The view only grows here; a narrower scroll view leaves m_viewWidth as it was.
void VelocityEditor::setScrollWidth(float width)
{
    m_scrollWidth = width;
    m_viewWidth = std::max(m_viewWidth, width);
}

// Replaces whatever was loaded, so unsaved edits are dropped. The earliest note is found first
// because every entry is timed from its measure and beat. With no such note both lists stay empty,
// though the magnification is still worked out.
void VelocityEditor::loadNotes(const ImageList& selection)
{
    m_localList.clear();
    m_measureList.clear();
    int32_t firstMeasure = 0;
    float firstBeat = 0.0f;
    const LMNote* earliest = selection.empty() ? nullptr : EditorPaste::findTrueFirstNote(selection);
    if (earliest != nullptr) {
        firstMeasure = earliest->measureNum();
        firstBeat = earliest->beatPos();
        for (const auto& image : selection) {
            if (image == nullptr || !isAnyNote(image->routineCode()))
                continue;
            const auto* note = dynamic_cast<const LMNote*>(image.get());
            // A tied note sounds as part of the first: only that one is edited.
            if (note == nullptr || note->tiedFrom() != nullptr)
                continue;
            m_localList.push_back(VelocityData::initWithNote(image, firstMeasure, firstBeat));
        }
    }
    // Needs the filled list, since the scale depends on the latest note's time.
    calculateInitialMag();
    calculateMeasureData(selection, firstMeasure, firstBeat);
}

// The first measure passed in is not used: the barlines run over the measures of the loaded notes.
// An early return leaves m_measureList as it stands; loadNotes has emptied it by then.
void VelocityEditor::calculateMeasureData(const ImageList& selection, int32_t /*firstMeasure*/, float firstBeat)
{
    if (m_localList.empty() || selection.empty() || selection.front() == nullptr)
        return;
    const Score* score = selection.front()->score();
    if (score == nullptr)
        return;
    buildVelMeasure(*score, findFirstMeasure(), findLastMeasure(), firstBeat);
}

// Each barline is timed to the last beat count of its own measure, so it falls at that measure's
// end. A measure without info counts as 0 beats, which puts its barline at the measure's start.
void VelocityEditor::buildVelMeasure(const Score& score, int32_t first, int32_t last, float firstBeat)
{
    m_measureList.clear();
    for (int32_t m = first; m <= last; ++m) {
        const MeasureInfo* info = score.measureInfo(m);
        const float beats = info != nullptr ? static_cast<float>(info->numBeats()) : 0.0f;
        m_measureList.push_back(
            VelocityMeasure::initWithMeasureBeatPos(m, score.calcDurFromToInScore(first, firstBeat, m, beats)));
    }
}

int32_t VelocityEditor::findFirstMeasure() const
{
    // With no notes this stays above the 0 of findLastMeasure, so a loop from first to last runs
    // zero times.
    int32_t first = 10000;
    for (const VelocityData& data : m_localList)
        first = std::min(first, data.measureNum);
    return first;
}

int32_t VelocityEditor::findLastMeasure() const
{
    int32_t last = 0;
    for (const VelocityData& data : m_localList)
        last = std::max(last, data.measureNum);
    return last;
}

void VelocityEditor::clearNotes()
{
    m_localList.clear();
    m_measureList.clear();
}

// Undoes edits in the list alone; the notes are not touched, and originalVel stays as it is for
// another revert.
void VelocityEditor::revertNotes()
{
    for (VelocityData& data : m_localList)
        data.tempVel = data.originalVel;
}

// The score of the first entry stands for all, so the loaded notes must belong to one score. True
// means the step was set up; entries that are no longer notes are passed over without failing it.
bool VelocityEditor::saveChanges()
{
    if (m_localList.empty())
        return false;
    auto* score = dynamic_cast<ScoreView*>(m_localList.front().note->score());
    if (score == nullptr)
        return false;
    Undoer& undoer = score->undoer();
    undoer.setUndoType(UndoKind::changeVelocityValues);
    // Emptied before the loop so that this step holds only the notes saved below.
    undoer.emptyCopyList();
    for (const VelocityData& data : m_localList) {
        LMNote* note = velocityNoteOf(data);
        if (note == nullptr || !isAnyNote(note->routineCode()))
            continue;
        // Must come before the new velocity is set, or the undo copy would already hold the edited
        // value.
        undoer.saveCopy(data.note);
        note->setNoteVelocity(data.tempVel);
    }
    return true;
}

// Pair each call with one stopPlaying, which takes back a single swap. An empty answer means
// nothing was swapped and m_isPlaying did not change.
VelocityEditor::ImageList VelocityEditor::playNotes()
{
    ImageList playList;
    if (m_localList.empty() || m_localList.front().note->score() == nullptr)
        return playList;
    for (VelocityData& data : m_localList) {
        data.swapVelocities();
        playList.push_back(data.note);
    }
    m_isPlaying = true;
    return playList;
}

// The flag makes an extra call harmless: without it, velocities that were never swapped would be
// unswapped.
void VelocityEditor::stopPlaying()
{
    if (m_isPlaying)
        for (VelocityData& data : m_localList)
            data.unswapVelocities();
    m_isPlaying = false;
}

void VelocityEditor::scoreLeaving(const Score* score)
{
    if (!m_localList.empty() && m_localList.front().note->score() == score) {
        // Stopped before clearing, because the swap is undone through the list's entries.
        stopPlaying();
        clearNotes();
    }
}

// Choosing the current tool again returns early, so a selection made with the select tool survives
// it.
void VelocityEditor::selectTool(int32_t tag)
{
    if (tag == m_selectedTool)
        return;
    m_selectedTool = tag;
    // The select tool starts from nothing chosen; the others act on every note.
    setSelected(tag != SelectTool);
}

void VelocityEditor::setSelected(bool selected)
{
    for (VelocityData& data : m_localList)
        data.selected = selected;
}

// The template's body is in this source file, so only code here can instantiate it. Limiting the
// result to the velocity range is left to each change passed in.
template <class Change>
void VelocityEditor::scaleSelected(Change change)
{
    for (VelocityData& data : m_localList)
        if (data.selected)
            data.tempVel = change(data.tempVel);
}

void VelocityEditor::scaleVelocities(int32_t tag)
{
    switch (tag) {
    case Add:
        doAddition();
        break;
    case Subtract:
        doSubtraction();
        break;
    case Expand:
        doExpansion();
        break;
    case Compress:
        doCompression();
        break;
    default:
        break;
    }
}

void VelocityEditor::doAddition()
{
    // 120 becomes 127, not 130.
    scaleSelected([](int32_t v) { return std::min(v + 10, highestVelocity); });
}

void VelocityEditor::doSubtraction()
{
    // The branch keeps the result from falling below 5: 15 gives 5 and 16 gives 6.
    scaleSelected([](int32_t v) { return v < 16 ? lowestVelocity : v - 10; });
}

// The product in double precision, rounded from single precision as the
// program rounds: a half rounds down, so expanding 66 keeps 66.
void VelocityEditor::doExpansion()
{
    // 104 becomes 40 x 1.25 + 64 = 114. Velocities far from 64 hit the limits: 16 gives 4, held at
    // 5, and 124 gives 139, held at 127.
    scaleSelected([](int32_t v) { return velocityHeld(iRound(static_cast<float>((v - 64) * 1.25 + 64.0))); });
}

void VelocityEditor::doCompression()
{
    // 104 becomes 40 x 0.875 + 64 = 99, and 24 becomes 29. This does not undo an expansion: 104
    // expands to 114, which compresses to 107.75 before rounding, not back to 104.
    scaleSelected([](int32_t v) { return velocityHeld(iRound(static_cast<float>((v - 64) * 0.875 + 64.0))); });
}

// Steps are powers of two and thus exact, so halving and doubling cancel out except at a limit:
// doubling at 256 stays at 256, and halving then gives 128.
void VelocityEditor::changeMagnification(int32_t tag)
{
    const float scaled = tag == -1 ? m_magScale * 0.5f : m_magScale * 2.0f;
    m_magScale = std::clamp(scaled, lowestMagnification, highestMagnification);
    widen();
}

void VelocityEditor::calculateInitialMag()
{
    m_maxLoc = 0.0f;
    for (const VelocityData& data : m_localList)
        m_maxLoc = std::max(m_maxLoc, data.xLoc);
    // In ascending order, as the first match wins. Each pair multiplies to 800, so the last note
    // lies less than 800 points from the first: 30 beats take the scale 16 and span 480 points.
    // From 400 beats on the scale is 1; an empty list gets 32.
    const struct {
        float below;
        float scale;
    } steps[] = {{25.0f, 32.0f}, {50.0f, 16.0f}, {100.0f, 8.0f}, {200.0f, 4.0f}, {400.0f, 2.0f}};
    m_magScale = 1.0f;
    for (const auto& step : steps)
        if (m_maxLoc < step.below) {
            m_magScale = step.scale;
            break;
        }
    widen();
}

void VelocityEditor::widen()
{
    // The 60 is leftOffset twice: the last note sits at m_maxLoc x m_magScale + 30, which leaves
    // 30 points to its right. Zooming out does not shrink the view.
    const float width = m_maxLoc * m_magScale + 60.0f;
    if (width > m_scrollWidth)
        m_viewWidth = std::max(m_viewWidth, width);
}

// ---- Mouse ---------------------------------------------------------------------------

void VelocityEditor::mouseDown(Point at) { mouse(MousePhase::Down, at); }
void VelocityEditor::mouseDragged(Point at) { mouse(MousePhase::Dragged, at); }
void VelocityEditor::mouseUp(Point at) { mouse(MousePhase::Up, at); }

void VelocityEditor::mouse(MousePhase phase, Point at)
{
    switch (m_selectedTool) {
    case DrawTool:
        drawMouse(phase, at);
        break;
    case SelectTool:
        selectionMouse(phase, at);
        break;
    case LineTool:
        lineMouse(phase, at);
        break;
    case CurveTool:
        curveMouse(phase, at);
        break;
    default:
        break;
    }
}

// A press alone changes no velocity; it only decides whether the drag moves one marker or paints.
// That choice holds until the release, even if the pointer leaves the marker.
void VelocityEditor::drawMouse(MousePhase phase, Point at)
{
    switch (phase) {
    case MousePhase::Down:
        m_hit = findHitMarker(at);
        break;
    case MousePhase::Dragged:
        if (m_hit >= 0) {
            // Only the height counts here, so a marker dragged sideways keeps its time.
            m_localList[static_cast<std::size_t>(m_hit)].tempVel = velocityAt(at.y);
            m_label = velocityAt(at.y);
        } else {
            // Painting along the pointer's path; the label follows the
            // pointer even outside the range.
            adjustVelsUsingTo(m_lastDrag, at);
            // Unlike the notes, the label is not held to the range: at y = 205 it reads 200 while
            // the notes painted there get 127. The wide limits keep the conversion to int32_t
            // defined.
            m_label = static_cast<int32_t>(std::clamp(at.y - static_cast<double>(velocityBase), -1e6, 1e6));
        }
        break;
    case MousePhase::Up:
        m_hit = -1;
        break;
    }
    // Kept on the press too, so the first painted segment starts where the pointer went down.
    m_lastDrag = at;
}

void VelocityEditor::selectionMouse(MousePhase phase, Point at)
{
    switch (phase) {
    case MousePhase::Down:
        m_startPoint = at;
        m_selectionRect = {at.x, at.y, 0.0, 0.0};
        break;
    case MousePhase::Dragged:
        drawEditRect(at);
        break;
    case MousePhase::Up:
        // The band is taken once more at the release, so the release point counts even if no drag
        // reported it.
        drawEditRect(at);
        selectImagesInRect(m_selectionRect);
        m_selectionRect = {};
        m_startPoint = m_endPoint = {};
        break;
    }
}

void VelocityEditor::drawEditRect(Point at)
{
    // Normalised so that width and height are never negative, as selectImagesInRect expects: from
    // (50, 80) to (20, 30) gives x 20, y 30, width 30, height 50.
    m_selectionRect = {std::min(m_startPoint.x, at.x), std::min(m_startPoint.y, at.y), std::abs(at.x - m_startPoint.x),
        std::abs(at.y - m_startPoint.y)};
}

void VelocityEditor::lineMouse(MousePhase phase, Point at)
{
    switch (phase) {
    case MousePhase::Down:
        m_startPoint = m_endPoint = at;
        break;
    case MousePhase::Dragged:
        m_endPoint = at;
        m_label = velocityAt(at.y);
        break;
    case MousePhase::Up: {
        m_endPoint = at;
        // Applied from the left end to the right, whichever way it was drawn.
        const bool rightwards = m_startPoint.x <= m_endPoint.x;
        // For a vertical line the release point is passed second, and adjustVelsUsingTo then uses
        // its height.
        adjustVelsUsingTo(rightwards ? m_startPoint : m_endPoint, rightwards ? m_endPoint : m_startPoint);
        m_startPoint = m_endPoint = {};
        break;
    }
    }
}

void VelocityEditor::curveMouse(MousePhase phase, Point at)
{
    // A curve is drawn as a line is; only its release applies it otherwise.
    if (phase != MousePhase::Up) {
        lineMouse(phase, at);
        return;
    }
    // Not turned left to right as a line is: the curve is flat at the press and steep at the
    // release, so swapping the ends would change its shape.
    m_endPoint = at;
    checkForPointInCurve();
    m_startPoint = m_endPoint = {};
}

void VelocityEditor::checkForPointInCurve()
{
    const std::vector<Point> path = curvePoints(m_startPoint, m_endPoint);
    // Neighbouring pieces overlap because each reaches 4 points past its ends; a note in several
    // of them keeps the value of the last.
    for (std::size_t i = 1; i < path.size(); ++i)
        adjustVelsUsingTo(path[i - 1], path[i]);
}

// Works by x alone and ignores the selected flag. From (30, 25) to (70, 65), a note at x = 50 gets
// y = 45, velocity 40.
void VelocityEditor::adjustVelsUsingTo(Point from, Point to)
{
    const double low = std::min(from.x, to.x) - handleHalf;
    const double high = std::max(from.x, to.x) + handleHalf;
    for (VelocityData& data : m_localList) {
        const double x = xOf(data);
        if (x < low || x > high)
            continue;
        // Equal x values would divide by zero, so such a segment gives its end height. Past the
        // ends the line is extended, and on a steep segment y can go far out of range; velocityAt
        // holds it.
        const double y = from.x == to.x ? to.y : (x - from.x) / (to.x - from.x) * (to.y - from.y) + from.y;
        data.tempVel = velocityAt(y);
    }
}

// Where handles overlap, the earliest entry in the list wins. Velocity 64 is drawn at y = 69, so
// presses from y = 65 to 73 hit it. The edited velocity is tested, not the original.
int32_t VelocityEditor::findHitMarker(Point at) const
{
    for (std::size_t i = 0; i < m_localList.size(); ++i) {
        const double x = xOf(m_localList[i]);
        const double y = m_localList[i].tempVel + static_cast<double>(velocityBase);
        if (std::abs(at.x - x) <= handleHalf && std::abs(at.y - y) <= handleHalf)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void VelocityEditor::selectImagesInRect(const Rect& rect)
{
    for (VelocityData& data : m_localList) {
        const double x = xOf(data);
        const double y = data.tempVel + static_cast<double>(velocityBase);
        // Replaces the old selection instead of adding to it. The marker's centre is what counts,
        // and a centre exactly on the edge is inside.
        data.selected = x >= rect.x && x <= rect.x + rect.width && y >= rect.y && y <= rect.y + rect.height;
    }
}

std::vector<Point> VelocityEditor::curvePoints(Point start, Point end)
{
    // A cubic from start to end, pulled flat at the start and steep at the end.
    const Point c1 {(start.x + end.x) / 2.0, start.y};
    // The first control point is level with the start and the second is straight above or below
    // the end, which makes the curve leave flat and arrive vertical. From (0, 0) to (100, 100) the
    // middle point is (68.75, 31.25).
    const Point c2 {end.x, (start.y + end.y) / 2.0};
    std::vector<Point> points;
    points.reserve(velocityCurvePieces + 1);
    // One more point than pieces, so both ends are included: t is exactly 0 at the first and
    // exactly 1 at the last.
    for (int32_t i = 0; i <= velocityCurvePieces; ++i) {
        const double t = static_cast<double>(i) / velocityCurvePieces;
        const double u = 1.0 - t;
        const double a = u * u * u;
        const double b = 3.0 * u * u * t;
        const double c = 3.0 * u * t * t;
        const double d = t * t * t;
        points.push_back({a * start.x + b * c1.x + c * c2.x + d * end.x, a * start.y + b * c1.y + c * c2.y + d * end.y});
    }
    return points;
}

}  // namespace tessarel
