/*
 * Keeps a pedal line on its staff's lyric line across systems, together with the markers between
 * its two ends. Markers sit in one list ordered by measure and beat, and entry i is control point
 * i + 3, so adding, removing and copying markers reset the point count to the list size plus 2.
 * Measure and beat are the lasting anchor: adjustToSpine turns them into page positions, while a
 * drag goes from x back to measure and beat and is then held inside the line. Hit tests fill the
 * selection mask, which removal and velocity changes read afterwards. For playback the markers
 * become timed pedal values.
 */
#include "model/lines/LMExtendedPedal.h"

#include <algorithm>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

// Markers sort by measure, then beat; the key is formed in double and compared
// as float so that markers a rounding apart keep the order they came in.
float extendedPedalKey(const PointData& marker)
{
    // Measure 3, beat 2.5 gives 302.5. The factor 100 keeps measures apart as long as beats stay
    // below 100. Near measure 1000 a float steps by about 0.008, so beats closer than that can
    // compare as equal.
    return static_cast<float>(static_cast<double>(marker.measureNum()) * 100.0 +
                              static_cast<double>(marker.beatPos()));
}

}  // namespace

// The count starts at the two line ends alone and grows as markers are added.
LMExtendedPedal::LMExtendedPedal()
{
    setRoutineCode(pedalLineCode);
    setNumCP(2);
    setLineWidth(0.75f);
    setIsSplit(SplitPedal);
    m_pointList.reserve(2);
}

// Points 1 and 2 are the line ends, so entry 0 is point 3. The test comes before the cast because
// the cast is what could wrap.
uint64_t LMExtendedPedal::markerBit(std::size_t entry)
{
    // Entries past what an int can name would wrap; they are past the mask anyway.
    if (entry > static_cast<std::size_t>(maxMaskedPoints))
        return 0;
    return maskBitForPoint(static_cast<int32_t>(entry) + 3);
}

// Searches for the first marker with a strictly greater key: into keys 102, 104, 201 a new 104
// goes just before 201. With no greater key it goes to the end, and a null marker is ignored. The
// point count is left to the caller, as in addNewPoint.
void LMExtendedPedal::insertInList(std::shared_ptr<PointData> marker)
{
    if (!marker)
        return;
    const float key = extendedPedalKey(*marker);
    const auto at = std::find_if(m_pointList.begin(), m_pointList.end(),
        [key](const std::shared_ptr<PointData>& other) { return extendedPedalKey(*other) > key; });
    m_pointList.insert(at, std::move(marker));
}

// The x is stored as given while y comes from the lyric line. A marker inserted ahead of others
// moves their point numbers up by one, so a number kept from before this call may name another
// marker afterwards.
void LMExtendedPedal::addNewPoint(int32_t measure, float beat, float x)
{
    auto marker = std::make_shared<PointData>(x, calculateYPosAt(measure, beat));
    marker->setMeasureNum(measure);
    marker->setBeatPos(beat);
    marker->setSteps(steps());
    insertInList(std::move(marker));
    setNumCP(static_cast<int32_t>(m_pointList.size()) + 2);
}

// Selection bits name positions in the list, so the survivors go to a second list and the indices
// stay valid during the loop. The mask must then be cleared: if point 4 of 3, 4 and 5 is removed,
// the old point 5 becomes 4 and would otherwise take over its selection.
void LMExtendedPedal::removeSelectedMarkers()
{
    PointList kept;
    kept.reserve(m_pointList.size());
    for (std::size_t i = 0; i < m_pointList.size(); ++i) {
        if (!markerSelected(i))
            kept.push_back(m_pointList[i]);
    }
    m_pointList = std::move(kept);
    clearSelectedCP();
    setNumCP(static_cast<int32_t>(m_pointList.size()) + 2);
}

// The value is stored without a range check; pedalEvents plays one above 127 as 0. Markers beyond
// the mask have no bit and so are never changed here.
void LMExtendedPedal::alterPedalVelocitiesTo(int32_t value)
{
    for (std::size_t i = 0; i < m_pointList.size(); ++i) {
        if (markerSelected(i))
            m_pointList[i]->setOther(value);
    }
}

// Clones each marker, so moving one in the copy leaves the source alone. Null entries are dropped,
// which is why the count comes from the new list. The clones are collected before m_pointList is
// replaced, so passing this line's own list also works.
void LMExtendedPedal::copyPointList(const PointList& list)
{
    PointList copied;
    copied.reserve(std::max<std::size_t>(list.size(), 2));
    for (const auto& marker : list) {
        if (marker)
            copied.push_back(marker->copyWithZone());
    }
    m_pointList = std::move(copied);
    setNumCP(static_cast<int32_t>(m_pointList.size()) + 2);
}

float LMExtendedPedal::calculateYPosAt(int32_t measure, float beat) const
{
    (void)beat;
    if (staffAssoc() == nullptr)
        return 0.0f;
    return lyricYOnSystemOf(measure, staffAssoc()->gStaffNum());
}

// Lets sety1 and sety2 tell a missing lyric line from one at y 0, which the result of
// lyricYOnSystemOf cannot show.
const LayoutButton* LMExtendedPedal::lyricButtonOf(int32_t measure) const
{
    const System* system = score() != nullptr ? score()->findSystemFromMeasure(measure) : nullptr;
    if (system == nullptr || staffAssoc() == nullptr)
        return nullptr;
    const LMStaff* staff = system->findStaffObjIfPresentWithGNum(staffAssoc()->gStaffNum());
    return staff != nullptr ? system->lyricButtonOn(staff) : nullptr;
}

// The staff is looked up by number because the line's own staff object need not be the one on the
// system of this measure. A missing system, staff or button gives 0.
float LMExtendedPedal::lyricYOnSystemOf(int32_t measure, int32_t gStaffNum) const
{
    const System* system = score() != nullptr ? score()->findSystemFromMeasure(measure) : nullptr;
    if (system == nullptr)
        return 0.0f;
    const LMStaff* staff = system->findStaffObjIfPresentWithGNum(gStaffNum);
    const LayoutButton* button = staff ? system->lyricButtonOn(staff) : nullptr;
    return button ? underSyllables(*system, *staff, button->yPos()) : 0.0f;
}

// Smaller y is lower on the page. With y 100, the lowest syllable at 96 and point size 24, the
// result is 96 - 12 - 2 = 82. The score must exist here; the caller has already found the system
// through it.
float LMExtendedPedal::underSyllables(const System& system, const LMStaff& staff, float y) const
{
    // On the lyric line itself the line and its humps would run through the
    // syllables: it goes under the lowest, its humps (half the size high)
    // keeping two points from them.
    constexpr float air = 2.0f;
    const MeasureMaster& store = score()->measureMaster();
    // Needed because lowest starts at y: without the flag a staff that is not sung would also be
    // pushed down by half the size plus the air.
    bool sung = false;
    float lowest = y;
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
            const Measure* measure = store.measureAt(voice, m);
            if (measure == nullptr)
                continue;
            // The search runs through all voices and keeps lyrics by their staff object, so
            // syllables of other staves in the same measures do not count.
            for (const auto& image : measure->noteList())
                if (image->staffAssoc() == &staff && isALyric(image->routineCode())) {
                    sung = true;
                    lowest = std::min(lowest, static_cast<float>(image->getImageRect().y));
                }
        }
    return sung ? std::min(y, lowest - 0.5f * pointSize() - air) : y;
}

// Adds the left edge of the staff on that measure's system to the spine's offset of the beat: 40
// and 120 give 160. A missing staff or spine contributes 0.
float LMExtendedPedal::xOfBeat(int32_t measure, float beat) const
{
    if (score() == nullptr || staffAssoc() == nullptr)
        return 0.0f;
    const System* system = score()->findSystemFromMeasure(measure);
    const LMStaff* staff = system ? system->findStaffObjIfPresentWithGNum(staffAssoc()->gStaffNum()) : nullptr;
    const MSpine* spine = score()->spineFromMeasure(measure);
    return (staff ? staff->x1() : 0.0f) + (spine ? spine->getBeatPos(beat) : 0.0f);
}

// Without a lyric line (a score not laid out) the given y stands.
void LMExtendedPedal::sety1(float y)
{
    // The button only answers whether there is a lyric line. The height is worked out afresh, so
    // it also clears the syllables.
    const LayoutButton* button = staffAssoc() != nullptr ? lyricButtonOf(measureNum()) : nullptr;
    LMGraphics::sety1(button != nullptr ? lyricYOnSystemOf(measureNum(), staffAssoc()->gStaffNum()) : y);
}

// Reads the end measure to choose the system, so that measure has to be set before this is called.
void LMExtendedPedal::sety2(float y)
{
    const LayoutButton* button = staffAssoc() != nullptr ? lyricButtonOf(measureNum2()) : nullptr;
    LMGraphics::sety2(button != nullptr ? lyricYOnSystemOf(measureNum2(), staffAssoc()->gStaffNum()) : y);
}

// Both coordinates of a marker are rebuilt from its measure and beat, so after a new layout its
// old page position does not matter.
void LMExtendedPedal::adjustToSpine()
{
    LMGraphics::adjustToSpine();
    for (const auto& marker : m_pointList) {
        marker->setXPos(xOfBeat(marker->measureNum(), marker->beatPos()));
        marker->setYPos(calculateYPosAt(marker->measureNum(), marker->beatPos()));
    }
}

// Only the height is renewed; the markers keep the x they had.
void LMExtendedPedal::adjustToStaff()
{
    LMGraphics::adjustToStaff();
    for (const auto& marker : m_pointList)
        marker->setYPos(calculateYPosAt(marker->measureNum(), marker->beatPos()));
}

// The order matters: the beat is measured inside the new end measure, and sety2 picks the lyric
// line by it. Without a score the measure and beat stay as they were and only the position
// changes.
void LMExtendedPedal::adjustToNewPoint2(const Point& point)
{
    const auto x = static_cast<float>(point.x);
    setx2(x);
    if (score() != nullptr) {
        setMeasureNum2(score()->findMeasureSameSystemFromCoords(measureNum2(), x, static_cast<float>(point.y)));
        setBeatPos2(score()->getBeatPosFromXInMeasure(x, measureNum2()));
    }
    sety2(static_cast<float>(point.y));
    countSteps2();
}

void LMExtendedPedal::moveMarkerTo(int32_t point, float x, float y)
{
    PointData* found = pointAt(point);
    if (found == nullptr || score() == nullptr)
        return;
    // The raw x goes in first because constrainAdjustment replaces it only where it corrects the
    // place. The measure and beat are passed by reference and stored after that correction.
    found->setXPos(x);
    int32_t measure = score()->findMeasureSameSystemFromCoords(found->measureNum(), x, y);
    float beat = score()->getBeatPosFromXInMeasure(x, measure);
    constrainAdjustment(*found, measure, beat);
    found->setMeasureNum(measure);
    found->setBeatPos(beat);
}

// The offset is added to the marker's present x, so repeated calls add up. Its own y is handed on
// only to help find the measure.
void LMExtendedPedal::adjustToNewPointExtraBy(int32_t point, const Point& offset)
{
    const PointData* found = pointAt(point);
    if (found == nullptr)
        return;
    // Markers stay on the lyric line: the vertical part of the move is dropped.
    moveMarkerTo(point, found->xPos() + static_cast<float>(offset.x), found->yPos());
}

float LMExtendedPedal::beatsInMeasure(int32_t measure) const
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measure) : nullptr;
    return spine != nullptr ? spine->calBeatPos(spine->endMeasure()) : 0.0f;
}

// The line's own ends are tested before the system's edges, so a clamp at the start or end wins
// over a jump to another system. A candidate that meets none of the cases passes unchanged.
void LMExtendedPedal::constrainAdjustment(PointData& marker, int32_t& measure, float& beat)
{
    const System* system = score() != nullptr ? score()->findSystemFromMeasure(measure) : nullptr;
    if (system == nullptr)
        return;
    const int32_t first = system->firstMeasure();
    const int32_t last = system->lastMeasure();
    // A marker a quarter beat before a system's first measure still belongs to it.
    constexpr float slack = 0.25f;
    // A line that starts at beat 1 turns a drag to beat 0.5 of the same measure back to beat 1,
    // and x is recomputed to match.
    if (measure == measureNum() && beatPos() > beat) {
        beat = beatPos();
        marker.setXPos(xOfBeat(measure, beat));
    } else if (measure == measureNum2() && beat > beatPos2()) {
        beat = beatPos2();
        marker.setXPos(xOfBeat(measure, beat));
    } else if (measure == first && beat < -slack) {
        // The line has no part on the system before, so there is nowhere to jump to.
        if (measureNum() >= first)
            return;
        // With first 5 and four beats in measure 4, the marker lands in measure 4 at beat 3.75. It
        // is now on another system, so its y is renewed as well as its x, and the selection is
        // dropped.
        measure = first - 1;
        beat = beatsInMeasure(measure) - slack;
        marker.setXPos(xOfBeat(measure, beat));
        marker.setYPos(calculateYPosAt(measure, beat));
        clearSelectedCP();
    } else if (measure == last && beat > beatsInMeasure(last)) {
        // Mirrors the case above: a line that ends on this system gives the marker nothing to move
        // on to.
        if (measureNum2() <= last)
            return;
        // The marker lands on the first beat of the next system, whose lyric line gives the new y.
        measure = last + 1;
        beat = 0.0f;
        marker.setXPos(xOfBeat(measure, beat));
        marker.setYPos(calculateYPosAt(measure, beat));
        clearSelectedCP();
    }
}

void LMExtendedPedal::buildTempListFromTo(
    PointList& list, int32_t firstMeasure, int32_t lastMeasure, float firstBeat, float lastBeat) const
{
    // The list receives the same marker objects, not clones, so changes made through it reach this
    // line. Both time limits are inclusive. A range within one measure needs its own test: for
    // beats 1 to 2, the general form would let in beat 3 because it is past the first beat.
    list.clear();
    for (const auto& marker : m_pointList) {
        const int32_t m = marker->measureNum();
        const float beat = marker->beatPos();
        const bool inside = firstMeasure == lastMeasure
                                ? m == firstMeasure && beat >= firstBeat && beat <= lastBeat
                                : (m == firstMeasure && beat >= firstBeat) || (m == lastMeasure && beat <= lastBeat) ||
                                      (m > firstMeasure && m < lastMeasure);
        if (inside)
            list.push_back(marker);
    }
}

// For point size 20 the corner lies 4 left of and below the marker and the side is 8, which
// centres the square on it.
Rect LMExtendedPedal::markerRect(int32_t n) const
{
    const PointData* found = marker(n);
    if (found == nullptr)
        return {};
    const float ps = pointSize();
    return {found->xPos() - ps / 5.0f, found->yPos() - ps / 5.0f, 0.4f * ps, 0.4f * ps};
}

// Point 3 is marker 1. A number that names no point ends in an empty rectangle, which the hit
// tests treat as a miss.
Rect LMExtendedPedal::pointRect(int32_t point) const
{
    if (point == 1)
        return getControlRect1();
    if (point == 2)
        return getControlRect2();
    return markerRect(point - 2);
}

// A point without a mask bit could be hit but not recorded, so it is ruled out first. The page
// test is by measure, since the line may run over pages and positions on two pages can coincide.
bool LMExtendedPedal::pointTakesPart(int32_t point) const
{
    if (maskBitForPoint(point) == 0)
        return false;
    if (point == 1)
        return pointOnPage(measureNum());
    if (point == 2)
        return pointOnPage(measureNum2());
    const PointData* found = pointAt(point);
    return found != nullptr && pointOnPage(found->measureNum());
}

// Widens the bounds by half the point size on each side; at size 20 the result is 20 wider and 20
// higher.
Rect LMExtendedPedal::getEraseRect() const
{
    const float half = pointSize() / 2.0f;
    const Rect bounds = calcSplitEraseRect();
    return {bounds.x - half, bounds.y - half, bounds.width + 2.0f * half, bounds.height + 2.0f * half};
}

LMImage* LMExtendedPedal::checkCPAgainstRect(const Rect& rect)
{
    return checkCPAgainstRects(std::span<const Rect>(&rect, 1));
}

// Collects all the points touched by at least one rectangle. The old selection is cleared at the
// start, so a miss also deselects.
LMImage* LMExtendedPedal::checkCPAgainstRects(std::span<const Rect> rects)
{
    setSelectedCP(0);
    for (int32_t point = 1; point <= numCP(); ++point) {
        if (!pointTakesPart(point))
            continue;
        const Rect square = pointRect(point);
        // The comparisons are strict: a square ending at x 18 does not meet a rectangle starting
        // at 18.
        if (std::any_of(rects.begin(), rects.end(), [&square](const Rect& rect) {
                return !square.isEmpty() && !rect.isEmpty() && square.x < rect.x + rect.width &&
                       rect.x < square.x + square.width && square.y < rect.y + rect.height &&
                       rect.y < square.y + square.height;
            }))
            addSelectedCP(maskBitForPoint(point));
    }
    return selectedCP() != 0 ? this : nullptr;
}

// Unlike the rectangle test this stops at the first hit, so where squares overlap the lower number
// wins and the line ends come before the markers.
LMImage* LMExtendedPedal::checkCPAgainstPt(const Point& point)
{
    setSelectedCP(0);
    for (int32_t n = 1; n <= numCP(); ++n) {
        if (pointTakesPart(n) && pointRect(n).contains(point)) {
            setSelectedCP(maskBitForPoint(n));
            return this;
        }
    }
    return nullptr;
}

// The list helper counts in point numbers, hence n + 2. Without the guard an n below 1 would ask
// it for a line end or a lower number.
PointData* LMExtendedPedal::marker(int32_t n) const
{
    return n < 1 ? nullptr : pointOfList(m_pointList, n + 2);
}

float LMExtendedPedal::getXPosAt(int32_t point) const
{
    if (point == 1)
        return x1();
    if (point == 2)
        return x2();
    return xExtra(point);
}

float LMExtendedPedal::getYPosAt(int32_t point) const
{
    if (point == 1)
        return y1();
    if (point == 2)
        return y2();
    return yExtra(point);
}

// Type 0 gives no press at the start, and type 3 alone adds a release at the end. Events come in
// the order they are pushed, not by time: that final release stands before the marker events.
std::vector<LMExtendedPedal::PedalEvent> LMExtendedPedal::pedalEvents(double t0, const DurationFn& durationFrom) const
{
    std::vector<PedalEvent> events;
    if (m_pedalType != 0)
        events.push_back({t0, 127});
    if (m_pedalType == 3)
        events.push_back({t0 + durationFrom(measureNum(), beatPos(), measureNum2(), beatPos2()), 0});
    for (const auto& marker : m_pointList) {
        // Each marker is timed from the line's start, not from the marker before it. With t0 10, a
        // marker 2 later and a value of 64, the pedal goes to 64 at 11.9 and back to 127 at 12.1.
        const double at = t0 + durationFrom(measureNum(), beatPos(), marker->measureNum(), marker->beatPos());
        // A value no controller can carry releases the pedal fully.
        const int32_t release = marker->other() > 127 ? 0 : marker->other();
        events.push_back({at - markerLead, release});
        events.push_back({at + markerLead, 127});
    }
    return events;
}

std::shared_ptr<LMImage> LMExtendedPedal::copyWithZone() const
{
    auto copy = std::make_shared<LMExtendedPedal>();
    copyDataTo(*copy);
    return copy;
}

void LMExtendedPedal::copyDataTo(LMImage& target) const
{
    LMGraphics::copyDataTo(target);
    if (auto* pedal = dynamic_cast<LMExtendedPedal*>(&target)) {
        pedal->m_pedalType = m_pedalType;
        pedal->copyPointList(m_pointList);
        // Comes after copyPointList, which sets a count of its own from the list; the source's
        // count is the one that stays.
        pedal->setNumCP(numCP());
    }
}

void LMExtendedPedal::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMExtendedPedal>("LMExtendedPedal", 0, "LMGraphics");
    registry.setFieldLayout("LMExtendedPedal", [] { return archiveFields().layout(); });
}

const FieldTable<LMExtendedPedal>& LMExtendedPedal::archiveFields()
{
    using F = CompoundFieldsOf<LMExtendedPedal>;
    using P = LMExtendedPedal;
    // The strings are the names the archive knows, separate from the member names, so a member can
    // be renamed while its string has to stay.
    static const FieldTable<LMExtendedPedal> table {"pedal line",
        {
            F::integer<&P::m_pedalType>(0, "pedalType"),
            F::list<&P::m_pointList>(1, "humpList"),
        }};
    return table;
}

// The base part is written first and initWithCoder reads it first; the two must be changed
// together.
void LMExtendedPedal::encodeWithCoder(Coder& coder)
{
    LMGraphics::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMExtendedPedal::initWithCoder(Coder& coder)
{
    LMGraphics::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
