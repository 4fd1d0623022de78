// Offsets, moves, re-anchoring, bounds and the shaping of one piece of a
// note-bound slur, shared by the slur and its continuation segments.
#include "model/lines/LMSlurPiece.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/Coder.h"
#include "platform/graphics/SlurGeometry.h"

namespace tessarel {

namespace {

// The two "Point" kinds measure a note by slurTop or slurBottom, so stems count; the two "Head"
// kinds use the note's y1 alone. Highest and lowest follow a y axis that grows upward, which is
// why findApex adds a line distance for the first and subtracts it for the second.
enum SlurPieceApexKind { SlurPieceHighestPoint, SlurPieceLowestPoint, SlurPieceHighestHead, SlurPieceLowestHead };

constexpr int32_t slurPieceWholeNote = 64;
constexpr int32_t slurPieceDoubleWholeNote = 65;

// The two codes are excluded even when stemOn() is set, so slurTop and slurBottom fall back to y1
// for such notes.
bool slurPieceHasVisibleStem(const LMNote& note)
{
    const int32_t code = note.routineCode();
    return note.stemOn() && code != slurPieceWholeNote && code != slurPieceDoubleWholeNote;
}

Rect slurPieceSquare(float x, float y, float size)
{
    // A side of 0.4 with the origin moved back by 0.2 centres the square on (x, y): at size 20 it
    // is 8 wide and starts 4 to the left of and below the point.
    const float side = size * 0.4f;
    return {x - size / 5.0f, y - size / 5.0f, side, side};
}

}  // namespace

// ---- Displayed points ------------------------------------------------------------------------------

float LMSlurPiece::getXPosAt(int32_t point) const
{
    // Points 1 to 5 go through the accessors of this class, so callers asking by number get the
    // user's offsets included. Other numbers are left to the base.
    switch (point) {
    case 1: return x1();
    case 2: return x2();
    case 3: return x3();
    case 4: return x4();
    case 5: return x5();
    default: return LMSlur::getXPosAt(point);
    }
}

float LMSlurPiece::getYPosAt(int32_t point) const
{
    switch (point) {
    case 1: return y1();
    case 2: return y2();
    case 3: return y3();
    case 4: return y4();
    case 5: return y5();
    default: return LMSlur::getYPosAt(point);
    }
}

// ---- Offsets ---------------------------------------------------------------------------------------

void LMSlurPiece::resetOffsets()
{
    resetOffsetsSolo();
    if (m_nextSlur != nullptr)
        m_nextSlur->resetOffsets();
}

// Leaves later segments alone. calcExtraPointsOnNew depends on that: it clears and rebuilds the
// offsets of one piece while the rest of the chain keeps its own.
void LMSlurPiece::resetOffsetsSolo()
{
    m_offsetData = {};
    m_offsetDataX4 = m_offsetDataY4 = m_offsetDataX5 = m_offsetDataY5 = 0.0f;
}

// Compares exactly, without a tolerance, and looks at this piece only: a later segment may still
// carry offsets when this answers true.
bool LMSlurPiece::hasNoOffsets() const
{
    return m_offsetData == SlurOffsetData {} && m_offsetDataX4 == 0.0f && m_offsetDataY4 == 0.0f
        && m_offsetDataX5 == 0.0f && m_offsetDataY5 == 0.0f;
}

void LMSlurPiece::fixOffsets(const LMSlurPiece& other)
{
    m_offsetData = other.m_offsetData;
    m_offsetDataX4 = other.m_offsetDataX4;
    m_offsetDataY4 = other.m_offsetDataY4;
    m_offsetDataX5 = other.m_offsetDataX5;
    m_offsetDataY5 = other.m_offsetDataY5;
    // The walk ends with the shorter chain. Segments beyond it keep the offsets they had.
    if (m_nextSlur != nullptr && other.m_nextSlur != nullptr)
        m_nextSlur->fixOffsets(*other.m_nextSlur);
}

void LMSlurPiece::fixOffsetsAndCoords(const LMSlurPiece& other)
{
    m_offsetData = other.m_offsetData;
    m_offsetDataX4 = other.m_offsetDataX4;
    m_offsetDataY4 = other.m_offsetDataY4;
    m_offsetDataX5 = other.m_offsetDataX5;
    m_offsetDataY5 = other.m_offsetDataY5;
    // The offsets already equal the other's, so taking them off its displayed point gives a stored
    // point that displays in the same place: displayed 110 with offset 10 stores 100, and x1()
    // answers 110 again.
    LMImage::setx1(other.x1() - m_offsetData.x1);
    LMImage::sety1(other.y1() - m_offsetData.y1);
    LMImage::setx2(other.x2() - m_offsetData.x2);
    LMImage::sety2(other.y2() - m_offsetData.y2);
    setx3(other.x3() - m_offsetData.x3);
    sety3(other.y3() - m_offsetData.y3);
    setx4(other.x4() - m_offsetDataX4);
    sety4(other.y4() - m_offsetDataY4);
    setx5(other.x5() - m_offsetDataX5);
    sety5(other.y5() - m_offsetDataY5);
    setBeatPos4(other.beatPos4());
    setBeatPos5(other.beatPos5());
    setMeasureNum4(other.measureNum4());
    setMeasureNum5(other.measureNum5());
    // The step counts are read from the displayed heights, so they can be taken only after the
    // points and offsets above are in place.
    countSteps();
    countSteps2();
    countSteps3();
    countSteps4();
    countSteps5();
    if (m_nextSlur != nullptr && other.m_nextSlur != nullptr)
        m_nextSlur->fixOffsetsAndCoords(*other.m_nextSlur);
}

void LMSlurPiece::setNextSlur(std::shared_ptr<LMExtendedSlur> next)
{
    // The chain being replaced is taken apart before its reference is dropped. The comparison
    // keeps a call with the current segment from dismantling the chain that is meant to stay;
    // passing null drops the chain.
    if (m_nextSlur != nullptr && m_nextSlur != next)
        m_nextSlur->preRelease();
    m_nextSlur = std::move(next);
}

void LMSlurPiece::setIsDottedLine(int32_t kind)
{
    LMGraphics::setIsDottedLine(kind);
    if (m_nextSlur != nullptr)
        m_nextSlur->setIsDottedLine(kind);
}

// ---- Moves by the user -----------------------------------------------------------------------------

void LMSlurPiece::adjustToNewPoint(const Point& point)
{
    // The distance moved has to be measured before the offset changes, because x1() includes it.
    // With a computed x of 100 and an offset of 5, a drag to 120 gives dx 15 and a new offset of
    // 20.
    const float dx = static_cast<float>(point.x) - x1();
    const float dy = static_cast<float>(point.y) - y1();
    m_offsetData.x1 = static_cast<float>(point.x) - cx1();
    m_offsetData.y1 = static_cast<float>(point.y) - cy1();
    // While gotFourthCP() is false, point 4 follows the start by the same distance. Otherwise
    // point 4 stays put, and the midpoint, which depends only on points 4 and 5, needs no update.
    if (gotFourthCP())
        return;
    m_offsetDataX4 += dx;
    m_offsetDataY4 += dy;
    realignMidPoint();
}

// Point 2 gets no offset of its own from a drag. The move is passed to the inner points and
// realignMidPoint derives point 2 from them. With points 4 and 5 at 40 and 60, a drag from 50 to
// 56 moves both by 6 and the mean lands on 56; if gotFourthCP() holds, only point 5 moves and the
// mean is 53.
void LMSlurPiece::adjustToNewPoint2(const Point& point)
{
    const float dx = static_cast<float>(point.x) - x2();
    const float dy = static_cast<float>(point.y) - y2();
    if (!gotFourthCP()) {
        m_offsetDataX4 += dx;
        m_offsetDataY4 += dy;
    }
    if (!gotFifthCP()) {
        m_offsetDataX5 += dx;
        m_offsetDataY5 += dy;
    }
    realignMidPoint();
}

// Mirrors adjustToNewPoint for the far end: point 5 is the inner point that follows, and
// gotFifthCP() decides whether it does.
void LMSlurPiece::adjustToNewPoint3(const Point& point)
{
    const float dx = static_cast<float>(point.x) - x3();
    const float dy = static_cast<float>(point.y) - y3();
    m_offsetData.x3 = static_cast<float>(point.x) - cx3();
    m_offsetData.y3 = static_cast<float>(point.y) - cy3();
    if (gotFifthCP())
        return;
    m_offsetDataX5 += dx;
    m_offsetDataY5 += dy;
    realignMidPoint();
}

void LMSlurPiece::adjustToNewPoint4(const Point& point)
{
    // The offset is set afresh from the computed point instead of being added to, so repeating the
    // call with the same point changes nothing.
    m_offsetDataX4 = static_cast<float>(point.x) - cx4();
    m_offsetDataY4 = static_cast<float>(point.y) - cy4();
    realignMidPoint();
}

void LMSlurPiece::adjustToNewPoint5(const Point& point)
{
    m_offsetDataX5 = static_cast<float>(point.x) - cx5();
    m_offsetDataY5 = static_cast<float>(point.y) - cy5();
    realignMidPoint();
}

// Keeps the displayed point 2 halfway between the displayed points 4 and 5. Its offset is
// subtracted first since x2() adds it back: inner points at 40 and 60 with an offset of 3 store 47
// and display 50. Call it after any change to points 4 or 5.
void LMSlurPiece::realignMidPoint()
{
    LMImage::setx2((x4() + x5()) * 0.5f - m_offsetData.x2);
    LMImage::sety2((y4() + y5()) * 0.5f - m_offsetData.y2);
}

// ---- Anchoring -------------------------------------------------------------------------------------

void LMSlurPiece::adjustToStaff()
{
    // Steps describe displayed heights, so each offset is subtracted to get the stored height;
    // otherwise a dragged point would have its offset applied twice. Without a staff this piece
    // stays as it is, but the chain is still visited.
    if (staffAssoc() != nullptr) {
        LMImage::sety1(yOfSteps(steps()) - m_offsetData.y1);
        LMImage::sety2(yOfSteps(steps2()) - m_offsetData.y2);
        sety3(yOfSteps(steps3()) - m_offsetData.y3);
        sety4(yOfSteps(steps4()) - m_offsetDataY4);
        sety5(yOfSteps(steps5()) - m_offsetDataY5);
        // Has to follow the placing of points 4 and 5, as it sets point 2 from them.
        realignMidPoint();
        getExtendedEraseRect();
    }
    if (m_nextSlur != nullptr)
        m_nextSlur->adjustToStaff();
}

// Counts from the displayed height, offset included, as do the four methods below. adjustToStaff
// relies on this when it turns steps back into stored heights.
void LMSlurPiece::countSteps()
{
    setSteps(stepsOf(y1()));
}

void LMSlurPiece::countSteps2()
{
    setSteps2(stepsOf(y2()));
}

void LMSlurPiece::countSteps3()
{
    setSteps3(stepsOf(y3()));
}

void LMSlurPiece::countSteps4()
{
    setSteps4(stepsOf(y4()));
}

void LMSlurPiece::countSteps5()
{
    setSteps5(stepsOf(y5()));
}

// ---- Note anchors ----------------------------------------------------------------------------------

float LMSlurPiece::slurTop(const LMNote& note)
{
    // A note in a chord is measured by the chord object, so its members share one anchor.
    if (const LMNote* chord = note.chord())
        return slurTop(*chord);
    return slurPieceHasVisibleStem(note) && note.direction() == 1 ? note.y2() : note.y1();
}

float LMSlurPiece::slurBottom(const LMNote& note)
{
    if (const LMNote* chord = note.chord())
        return slurBottom(*chord);
    // Any direction other than 1 counts as down here, while slurTop needs exactly 1 to go to y2.
    return slurPieceHasVisibleStem(note) && note.direction() != 1 ? note.y2() : note.y1();
}

float LMSlurPiece::graceNoteSlurAbove(const LMNote& note)
{
    if (const LMNote* chord = note.chord())
        return graceNoteSlurAbove(*chord);
    // When y2 lies at or above y1 the slur meets y1 and not the far end of an upward stem.
    // shapePiece also uses this for an ordinary last note when it is the only one pointing up.
    return note.y1() > note.y2() ? slurTop(note) : note.y1();
}

float LMSlurPiece::graceNoteSlurBelow(const LMNote& note)
{
    if (const LMNote* chord = note.chord())
        return graceNoteSlurBelow(*chord);
    // The mirror case: y2 at or below y1 means the slur meets y1, so a downward stem does not push
    // it lower.
    return note.y2() > note.y1() ? slurBottom(note) : note.y1();
}

bool LMSlurPiece::isGraceNote(const LMNote& note)
{
    const int32_t code = note.routineCode();
    return code >= 164 && code <= 173;
}

float LMSlurPiece::lineDistanceOf(const LMNote& note)
{
    if (const LMStaff* staff = note.staffAssoc())
        return staff->staffLine();
    return note.pointSize() * 0.25f;
}

// ---- Shape -----------------------------------------------------------------------------------------

bool LMSlurPiece::allNotesUp(const NoteList& list)
{
    // Only a direction of -1 counts against the list, so other values pass, and an empty list
    // answers true.
    return std::none_of(list.begin(), list.end(), [](const LMNote* note) { return note->direction() == -1; });
}

bool LMSlurPiece::allNotesSameDirection(const NoteList& list)
{
    // front() must not be called on an empty list.
    if (list.empty())
        return true;
    const int32_t first = list.front()->direction();
    return std::all_of(list.begin(), list.end(), [first](const LMNote* note) { return note->direction() == first; });
}

// Needs at least three entries, a first note not pointing up and a last note not pointing down.
// Directions -1, -1, 1 answer true; -1, 1, 1 answer false unless the middle note belongs to the
// last note's chord.
bool LMSlurPiece::onlyLastNoteUp(const NoteList& list)
{
    if (list.size() < 3)
        return false;
    const LMNote& last = *list.back();
    if (list.front()->direction() == 1 || last.direction() == -1)
        return false;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const LMNote& entry = *list[i];
        const bool inLastChord = last.chord() != nullptr && entry.chord() == last.chord();
        if (entry.direction() == 1 && !inLastChord)
            return false;
    }
    return true;
}

float LMSlurPiece::calcDistanceFrom(float x1, float y1, float x2, float y2, float x, float y)
{
    // A vertical line has no slope to divide by. Answering 0 makes findApex treat each note as
    // lying on the line.
    if (x1 == x2)
        return 0.0f;
    const float onLine = y1 + (x - x1) * (y2 - y1) / (x2 - x1);
    // The sine of a right angle less the slope angle is the cosine of the slope, which turns the
    // vertical gap into a perpendicular one. For the line (0, 0) to (40, 30) and the point (20,
    // 25), the gap is 10, the cosine 0.8 and the result 8.
    return (y - onLine) * std::sin(std::numbers::pi_v<float> / 2.0f - std::atan2(y2 - y1, x2 - x1));
}

// Finds the note standing farthest beyond the line between the slur's ends, on the side given by
// kind. It works on perpendicular distance rather than height, so on a sloping slur the highest
// note need not win. An empty list gives a default Point.
Point LMSlurPiece::findApex(const NoteList& list, float yS, float yE, int32_t kind) const
{
    if (list.empty())
        return {};
    const float xs = list.front()->x1();
    const float xe = list.back()->x1();
    const bool highest = kind == SlurPieceHighestPoint || kind == SlurPieceHighestHead;
    // The fallback is the horizontal middle at the outer of the two end heights. Lists of one or
    // two entries keep it, having no note between the ends.
    Point result {(xs + xe) * 0.5f, highest ? std::max(yS, yE) : std::min(yS, yE)};
    if (list.size() < 3)
        return result;
    const float d = lineDistanceOf(*list.front());
    const float mid = (xs + xe) * 0.5f;
    const bool lastUp = kind == SlurPieceHighestPoint && onlyLastNoteUp(list);
    const LMNote& last = *list.back();
    // Starting from 0 means a note on the inner side of the line cannot become the apex.
    float best = 0.0f;
    int32_t bestOff = 0;
    // The first note is skipped because it anchors the line's start; the last one does take part.
    for (std::size_t i = 1; i < list.size(); ++i) {
        const LMNote& entry = *list[i];
        float h = 0.0f;
        switch (kind) {
        case SlurPieceHighestPoint: {
            // Notes of the last chord must use the same anchor as shapePiece uses for the end
            // height. With slurTop, the last stem would stand above the end and could be taken for
            // the apex.
            const bool ofLast = &entry == &last || (last.chord() != nullptr && entry.chord() == last.chord());
            h = (lastUp && ofLast ? graceNoteSlurAbove(entry) : slurTop(entry)) + d;
            break;
        }
        case SlurPieceLowestPoint: h = slurBottom(entry) - d; break;
        case SlurPieceHighestHead: h = entry.y1() + d; break;
        default: h = entry.y1() - d; break;
        }
        const float distance = calcDistanceFrom(xs, yS, xe, yE, entry.x1(), h);
        const int32_t off = std::abs(static_cast<int32_t>(std::trunc(entry.x1() - mid)));
        // Equal distances go to the note farther from the middle, compared in whole units. As both
        // records start at 0, a note exactly on the line can replace the fallback: with level
        // anchors at x 0, 50 and 100, the last note wins with an offset of 50.
        if (highest ? distance > best : distance < best) {
            result = {entry.x1(), h};
            best = distance;
            bestOff = off;
        } else if (distance == best && off > bestOff) {
            result = {entry.x1(), h};
            bestOff = off;
        }
    }
    return result;
}

Point LMSlurPiece::findHighestHead(const NoteList& list, float yS, float yE) const
{
    return findApex(list, yS, yE, SlurPieceHighestHead);
}

Point LMSlurPiece::findLowestHead(const NoteList& list, float yS, float yE) const
{
    return findApex(list, yS, yE, SlurPieceLowestHead);
}

Point LMSlurPiece::findHighestPoint(const NoteList& list, float yS, float yE) const
{
    return findApex(list, yS, yE, SlurPieceHighestPoint);
}

Point LMSlurPiece::findLowestPoint(const NoteList& list, float yS, float yE) const
{
    return findApex(list, yS, yE, SlurPieceLowestPoint);
}

void LMSlurPiece::calcMidPoint(float& x4, float& y4, float& x5, float& y5, float x1, float y1, float mx, float my,
    float x3, float y3, float curve)
{
    calcExtraPoint(x4, y4, x5, y5, x1, y1, mx, my, x3, y3, curve);
}

// Sets the end heights one line distance clear of the notes, finds a candidate apex, lets
// SlurGeometry settle it, then stores points 1 and 3 and hands the apex to the subclass. Only
// heights are worked out from the notes: the x values come from cx1() and cx3(), so they must be
// current beforehand. Pass side as 1 or -1, since the two branches test it differently. A figure
// ignores openEnd. An empty list changes nothing.
void LMSlurPiece::shapePiece(
    const NoteList& list, int32_t side, bool figure, const LMStaff* openEnd, float lineDistance)
{
    if (list.empty())
        return;
    const LMNote& first = *list.front();
    const LMNote& last = *list.back();
    const float d = lineDistance;
    float startY = 0.0f;
    float endY = 0.0f;
    Point candidate;
    if (figure) {
        if (side == -1) {
            startY = graceNoteSlurBelow(first) - d;
            endY = graceNoteSlurBelow(last) - d;
            candidate = findLowestHead(list, startY, endY);
        } else {
            startY = graceNoteSlurAbove(first) + d;
            endY = graceNoteSlurAbove(last) + d;
            candidate = findHighestHead(list, startY, endY);
        }
    } else {
        startY = side == 1 ? slurTop(first) + d : slurBottom(first) - d;
        if (openEnd != nullptr) {
            // The open end sits one line distance outside the staff, but no farther out than the
            // start. Above, with top 40 and distance 5, a start at 50 ends at 45 and a start at 42
            // ends at 42; below, the higher of the two values is taken.
            if (side == 1) {
                const float limit = openEnd->top() + d;
                endY = limit > startY ? startY : limit;
            } else {
                const float limit = openEnd->y1() - d;
                endY = startY > limit ? startY : limit;
            }
        } else if (side == 1) {
            // If only the last note points up, the end goes by graceNoteSlurAbove, so the slur
            // does not climb to the tip of that one stem.
            endY = (onlyLastNoteUp(list) ? graceNoteSlurAbove(last) : slurTop(last)) + d;
        } else {
            endY = slurBottom(last) - d;
        }
        candidate = side == 1 ? findHighestPoint(list, startY, endY) : findLowestPoint(list, startY, endY);
    }
    Point start {cx1(), startY};
    Point end {cx3(), endY};
    // Points 1 and 3 are read back from start and end after this call, not from startY and endY,
    // so an adjustment made to them there would be kept.
    const Point apex = SlurGeometry::calculateMidPointCheck(start, end, side == 1 ? 1 : -1, candidate);
    LMImage::setx1(static_cast<float>(start.x));
    LMImage::sety1(static_cast<float>(start.y));
    setx3(static_cast<float>(end.x));
    sety3(static_cast<float>(end.y));
    // Receives the apex alone, so the new ends have to be stored before it runs.
    calcMidPointFrom(apex);
}

// Works out where the inner points lie on the displayed curve, clears the offsets, recomputes the
// piece, and records the difference between old and new positions as fresh offsets. The displayed
// points must be captured before the reset, which would otherwise lose the user's changes. Later
// segments are not touched.
void LMSlurPiece::calcExtraPointsOnNew()
{
    const float g = slurCurve();
    float u4x = 0.0f, u4y = 0.0f, u5x = 0.0f, u5y = 0.0f;
    calcExtraPoint(u4x, u4y, u5x, u5y, x1(), y1(), x2(), y2(), x3(), y3(), g);
    const Point d1 {x1(), y1()};
    const Point d3 {x3(), y3()};
    resetOffsetsSolo();
    calcSingleCoordsNoReset();
    float cx4v = 0.0f, cy4v = 0.0f, cx5v = 0.0f, cy5v = 0.0f;
    calcExtraPoint(cx4v, cy4v, cx5v, cy5v, cx1(), cy1(), cx2(), cy2(), cx3(), cy3(), g);
    setx4(cx4v);
    sety4(cy4v);
    setx5(cx5v);
    sety5(cy5v);
    // The offsets were just cleared, so x1() answers the computed value here. An end shown at 112
    // and recomputed at 100 gets an offset of 12.
    m_offsetData.x1 = static_cast<float>(d1.x) - x1();
    m_offsetData.y1 = static_cast<float>(d1.y) - y1();
    m_offsetData.x3 = static_cast<float>(d3.x) - x3();
    m_offsetData.y3 = static_cast<float>(d3.y) - y3();
    // The inner points take offsets that put them where the three-point curve had
    // them, so the converted slur draws the same crescent.
    m_offsetDataX4 = u4x - cx4();
    m_offsetDataY4 = u4y - cy4();
    m_offsetDataX5 = u5x - cx5();
    m_offsetDataY5 = u5y - cy5();
    // Without a score or a system for the measure, the measure, beat and step anchors keep their
    // values. Measures and beats are taken from the computed x, and each measure is set before its
    // beat, which is looked up within it.
    if (const System* system = score() != nullptr ? score()->findSystemFromMeasure(measureNum()) : nullptr) {
        setMeasureNum4(findMeasureFromOnSystem(*system, cx4()));
        setMeasureNum5(findMeasureFromOnSystem(*system, cx5()));
        setBeatPos4(getBeatPosFromXInMeasure(measureNum4(), cx4()));
        setBeatPos5(getBeatPosFromXInMeasure(measureNum5(), cx5()));
        countSteps4();
        countSteps5();
        realignMidPoint();
        setMeasureNum3(findMeasureFromOnSystem(*system, cx3()));
        setBeatPos3(getBeatPosFromXInMeasure(measureNum3(), cx3()));
        countSteps3();
    }
    // Recomputing from the new anchors can move the stored inner points, so their displayed
    // positions are saved first and the shift goes into the offsets. If point 4 showed at 60 and
    // now shows at 57, its x offset grows by 3.
    const Point v4 {x4(), y4()};
    const Point v5 {x5(), y5()};
    calcSingleCoordsNoReset();
    m_offsetDataX4 += static_cast<float>(v4.x) - x4();
    m_offsetDataY4 += static_cast<float>(v4.y) - y4();
    m_offsetDataX5 += static_cast<float>(v5.x) - x5();
    m_offsetDataY5 += static_cast<float>(v5.y) - y5();
    realignMidPoint();
}

// ---- Bounds and hit tests --------------------------------------------------------------------------

Rect LMSlurPiece::getControlRect1() const
{
    return slurPieceSquare(x1(), y1(), pointSize());
}

Rect LMSlurPiece::getControlRect2() const
{
    return slurPieceSquare(x2(), y2(), pointSize());
}

Rect LMSlurPiece::getControlRect3() const
{
    return slurPieceSquare(x3(), y3(), pointSize());
}

Rect LMSlurPiece::getControlRect4() const
{
    return slurPieceSquare(x4(), y4(), pointSize());
}

Rect LMSlurPiece::getControlRect5() const
{
    return slurPieceSquare(x5(), y5(), pointSize());
}

Rect LMSlurPiece::getEraseRect() const
{
    const float xs[] = {x1(), x2(), x3(), x4(), x5()};
    const float ys[] = {y1(), y2(), y3(), y4(), y5()};
    const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
    const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
    const float s = pointSize();
    // Half the point size is added on each side, which also covers the control squares, as they
    // reach only a fifth of it. Points from x 10 to 110 at size 20 give an x of 0 and a width of
    // 120.
    Rect rect {*minX - s / 2.0f, *minY - s / 2.0f, *maxX - *minX + s, *maxY - *minY + s};
    if (m_nextSlur != nullptr)
        rect = rect.united(m_nextSlur->getEraseRect());
    return rect;
}

// Answers the piece that was hit, not the head of the chain, trying earlier segments first. The
// base check is called by its qualified name because a plain call would come back to this
// override. The three tests below work the same way.
LMImage* LMSlurPiece::checkCPAgainstRect(const Rect& rect)
{
    if (LMGraphics::checkCPAgainstRect(rect) != nullptr)
        return this;
    return m_nextSlur != nullptr ? m_nextSlur->checkCPAgainstRect(rect) : nullptr;
}

LMImage* LMSlurPiece::checkCPAgainstNextRect(const Rect& rect)
{
    if (LMGraphics::checkCPAgainstNextRect(rect) != nullptr)
        return this;
    return m_nextSlur != nullptr ? m_nextSlur->checkCPAgainstNextRect(rect) : nullptr;
}

LMImage* LMSlurPiece::checkCPAgainstRects(std::span<const Rect> rects)
{
    if (LMGraphics::checkCPAgainstRects(rects) != nullptr)
        return this;
    return m_nextSlur != nullptr ? m_nextSlur->checkCPAgainstRects(rects) : nullptr;
}

LMImage* LMSlurPiece::checkCPAgainstPt(const Point& point)
{
    if (LMGraphics::checkCPAgainstPt(point) != nullptr)
        return this;
    return m_nextSlur != nullptr ? m_nextSlur->checkCPAgainstPt(point) : nullptr;
}

// Takes the chain apart from its far end, then gives up this piece's reference. A segment held
// elsewhere outlives the call but no longer links onward.
void LMSlurPiece::preRelease()
{
    if (m_nextSlur != nullptr)
        m_nextSlur->preRelease();
    m_nextSlur.reset();
}

// Copies the ten offsets but not m_nextSlur, so the target does not end up sharing this piece's
// segments.
void LMSlurPiece::copyPieceDataTo(LMSlurPiece& target) const
{
    target.m_offsetData = m_offsetData;
    target.m_offsetDataX4 = m_offsetDataX4;
    target.m_offsetDataY4 = m_offsetDataY4;
    target.m_offsetDataX5 = m_offsetDataX5;
    target.m_offsetDataY5 = m_offsetDataY5;
}

// ---- Archive parts ---------------------------------------------------------------------------------

void LMSlurPiece::encodeOffsetRecord(Coder& coder) const
{
    // Working on a copy gives std::tie plain float references, as in the decoder; in this const
    // method the member itself would give const ones. The order of the six values must match
    // decodeOffsetRecord.
    SlurOffsetData d = m_offsetData;
    coder.encodeValueOfObjCType("{ffffff}", std::tie(d.x1, d.y1, d.x2, d.y2, d.x3, d.y3));
}

void LMSlurPiece::decodeOffsetRecord(Coder& coder)
{
    SlurOffsetData& d = m_offsetData;
    coder.decodeValueOfObjCType("{ffffff}", std::tie(d.x1, d.y1, d.x2, d.y2, d.x3, d.y3));
}

// Covers points 1 to 3 only, like the record form. The key names must stay equal to those in
// decodeOffsetKeys.
void LMSlurPiece::encodeOffsetKeys(Coder& coder) const
{
    coder.encodeFloatForKey(m_offsetData.x1, "offsetData_x1");
    coder.encodeFloatForKey(m_offsetData.y1, "offsetData_y1");
    coder.encodeFloatForKey(m_offsetData.x2, "offsetData_x2");
    coder.encodeFloatForKey(m_offsetData.y2, "offsetData_y2");
    coder.encodeFloatForKey(m_offsetData.x3, "offsetData_x3");
    coder.encodeFloatForKey(m_offsetData.y3, "offsetData_y3");
}

void LMSlurPiece::decodeOffsetKeys(Coder& coder)
{
    m_offsetData.x1 = coder.decodeFloatForKey("offsetData_x1");
    m_offsetData.y1 = coder.decodeFloatForKey("offsetData_y1");
    m_offsetData.x2 = coder.decodeFloatForKey("offsetData_x2");
    m_offsetData.y2 = coder.decodeFloatForKey("offsetData_y2");
    m_offsetData.x3 = coder.decodeFloatForKey("offsetData_x3");
    m_offsetData.y3 = coder.decodeFloatForKey("offsetData_y3");
}

bool LMSlurPiece::chainTravels(int32_t activity)
{
    return activity == SavingScore || activity == ReadingScore;
}

void LMSlurPiece::encodeChain(Coder& coder) const
{
    // A null segment is written too, so the decoder finds an object to read even when the slur has
    // no continuation. The call has no key, so both sides must make it at the same place in the
    // archive.
    if (chainTravels(ArchiveContext::current().activity))
        coder.encodeObject(m_nextSlur);
}

void LMSlurPiece::decodeChain(Coder& coder)
{
    if (!chainTravels(ArchiveContext::current().activity))
        return;
    ArchivablePtr object = coder.decodeObject();
    auto next = std::dynamic_pointer_cast<LMExtendedSlur>(object);
    // Null means the chain ends here and is accepted. Only an object of another type is refused,
    // and the throw comes before m_nextSlur is changed.
    if (object != nullptr && next == nullptr)
        throw ArchiveError("a slur's continuation is not a slur segment");
    m_nextSlur = std::move(next);
}

}  // namespace tessarel
