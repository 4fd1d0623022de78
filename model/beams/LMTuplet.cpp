// Tuplets: the ratio and its display, building over events, the links at the
// tuplet's level and the release.
#include "model/beams/LMTuplet.h"

#include <algorithm>

#include "model/beams/LMBeam.h"
#include "model/beams/TupletMember.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

constexpr float tupletUnitSlack = 1.0e-4f;

// The time key a tuplet orders its events by, as the beam group does.
float tupletTimeKey(const LMImage& event)
{
    // Measure 3, beat 1.5 gives 97.5. Events sort by measure first only while beat positions stay
    // below 32.
    return event.beatPos() + static_cast<float>(event.measureNum()) * 32.0f;
}

// Quarters from (m1, b1) to (m2, b2) through the measure infos between: the rest
// of the first measure, the full measures between and the part of the last. A
// tuplet spans a measure or two, so walking them is cheap.
float tupletQuartersBetween(const Score& score, int32_t m1, float b1, int32_t m2, float b2)
{
    const MeasureInfo* first = score.measureInfo(m1);
    const MeasureInfo* last = score.measureInfo(m2);
    if (first == nullptr || last == nullptr)
        return 0.0f;
    if (m1 == m2)
        return first->realBeat(b2 - b1);
    // A reversed pair is measured forwards and negated, so the walk below can count on m1 < m2.
    if (m2 < m1)
        return -tupletQuartersBetween(score, m2, b2, m1, b1);
    // Where full measures last 4 quarters and realBeat leaves beats unchanged, measure 1 beat 3 to
    // measure 3 beat 1 gives (4 - 3) + 4 + 1 = 6. A measure between without an info adds nothing.
    float total = first->fullMeasureDur() - first->realBeat(b1);
    for (int32_t measure = m1 + 1; measure < m2; ++measure)
        if (const MeasureInfo* info = score.measureInfo(measure); info != nullptr)
            total += info->fullMeasureDur();
    return total + last->realBeat(b2);
}

}  // namespace

LMTuplet::LMTuplet()
{
    setRoutineCode(RoutineCode::Tuplet);
    setNumCP(2);
    members().reserve(2);
    m_saveNotes.reserve(2);
}

// Null while no shared_ptr owns the tuplet, as during construction, so events can be linked only
// after that.
std::shared_ptr<LMTuplet> LMTuplet::self()
{
    const std::weak_ptr<LMImage> weak = weak_from_this();
    return std::static_pointer_cast<LMTuplet>(weak.lock());
}

// Counts below 1 are ignored and the old value stays.
void LMTuplet::setTupletValue(int32_t count)
{
    if (count >= 1)
        m_tupletValue = count;
}

void LMTuplet::setInTimeOf(int32_t count)
{
    if (count >= 1)
        m_inTimeOf = count;
}

// Both counts are checked before either is stored, so a bad one cannot leave half of a new ratio
// beside half of the old.
void LMTuplet::setTupletValues(int32_t count, int32_t inTimeOf)
{
    if (count < 1 || inTimeOf < 1)
        return;
    m_tupletValue = count;
    m_inTimeOf = inTimeOf;
}

void LMTuplet::setOffsets(float x1, float x2, float y1, float y2)
{
    m_xOffset1 = x1;
    m_xOffset2 = x2;
    m_yOffset1 = y1;
    m_yOffset2 = y2;
}

void LMTuplet::setOffsetsFrom(const LMTuplet& other)
{
    setOffsets(other.m_xOffset1, other.m_xOffset2, other.m_yOffset1, other.m_yOffset2);
}

LMStaff* LMTuplet::staffAssoc() const
{
    return noteList().empty() ? nullptr : noteList().front()->staffAssoc();
}

// ---- Links --------------------------------------------------------------------------------------

void LMTuplet::linkEvent(LMImage* event, bool draws) const
{
    const TupletMember member(event);
    // Events hold a shared pointer to a non-const tuplet, hence the cast. The tuplet's level picks
    // which of the event's links is set, so it must be right before linking.
    auto* self = const_cast<LMTuplet*>(this);
    member.setTupletImage(level(), self->self());
    member.setDrawsTuplet(level(), draws);
}

void LMTuplet::unlinkEvent(LMImage* event, int32_t atLevel) const
{
    const TupletMember member(event);
    // An event may since have been linked to another tuplet at this level; that link and its
    // drawing flag are left alone.
    if (member.tupletImage(atLevel).get() != this)
        return;
    member.setTupletImage(atLevel, nullptr);
    member.setDrawsTuplet(atLevel, false);
}

void LMTuplet::preRelease()
{
    // Both levels: a tuplet whose level changed after linking still lets go of
    // every link that points at it. Its events may hold the last references to
    // it: it stays alive until it has let go of all of them.
    const std::shared_ptr<LMTuplet> keptAlive = self();
    for (LMImage* event : noteList()) {
        unlinkEvent(event, 1);
        unlinkEvent(event, 2);
    }
    clearMembers();
}

// Clears the links at the current level whichever tuplet they point at. The event list stays,
// which is what lets reinstateTuplet link the same events again.
void LMTuplet::removeTuplet()
{
    for (LMImage* event : noteList()) {
        const TupletMember member(event);
        member.setTupletImage(level(), nullptr);
        member.setDrawsTuplet(level(), false);
    }
}

void LMTuplet::reinstateTuplet()
{
    // All drawing flags go off first, then the first event's goes on, so a single event draws the
    // tuplet.
    for (LMImage* event : noteList())
        linkEvent(event, false);
    if (!noteList().empty())
        TupletMember(noteList().front()).setDrawsTuplet(level(), true);
}

// Sets the links alone; the drawing flags stay as they are, unlike in reinstateTuplet.
void LMTuplet::copyTupletToAll()
{
    const std::shared_ptr<LMTuplet> tuplet = self();
    for (LMImage* event : noteList())
        TupletMember(event).setTupletImage(level(), tuplet);
}

// ---- Building -------------------------------------------------------------------------------------

void LMTuplet::insertNoteInList(LMImage* event)
{
    if (event == nullptr)
        return;
    std::vector<LMImage*>& list = members();
    if (std::find(list.begin(), list.end(), event) != list.end())
        return;
    const float key = tupletTimeKey(*event);
    // The strict comparison puts an event after those at the same time, so ties keep their order
    // of insertion. Start, end and ratio do not follow until buildTupletFromNoteList runs.
    const auto later =
        std::find_if(list.begin(), list.end(), [key](const LMImage* entry) { return tupletTimeKey(*entry) > key; });
    list.insert(later, event);
}

void LMTuplet::buildTupletFromNoteList()
{
    if (noteList().empty()) {
        setStartMember(nullptr);
        setEndMember(nullptr);
        setMeasureNum(0);
        return;
    }
    setStartMember(noteList().front());
    setEndMember(noteList().back());
    // Needs the start and end members set above: the ratio is read from the start and the bracket
    // is decided from both.
    calcTupletValue();
    setMeasureNum(startNote()->measureNum());
}

void LMTuplet::calcTupletValue()
{
    if (startNote() == nullptr)
        return;
    const TupletMember start(startNote());
    int32_t value = start.tuplet();
    int32_t inTime = start.inTimeOf();
    // Ratios below 1 count as 1:1, as the durations take them.
    if (value < 1 || inTime < 1) {
        value = 1;
        inTime = 1;
    }
    const std::shared_ptr<LMBeam>& beam = start.beam();
    // The bracket is left out only when the start's beam covers exactly the tuplet's events, from
    // the same first to the same last member.
    m_hasBracket = !(beam && beam->startNote() == startNote() && beam->endNote() == endNote());

    const auto count = static_cast<int64_t>(noteList().size());
    // The ratio is scaled to the number of events. For 3:2, four events keep factor 1 (8 < 9),
    // while five give factor 2 (10 >= 9, then 10 < 15) and so 6:4.
    int64_t factor = 1;
    // The smallest k with count < (k + 0.5) x value, in whole numbers.
    while (2 * count >= (2 * factor + 1) * value)
        ++factor;
    m_tupletValue = static_cast<int32_t>(std::min<int64_t>(factor * value, INT32_MAX));
    m_inTimeOf = static_cast<int32_t>(std::min<int64_t>(factor * inTime, INT32_MAX));

    if (!preferences().reduceTuplets())
        return;
    // Few equal events read better in a smaller ratio: three events marked 6:4 become 3:2. Halving
    // both numbers only while both are even leaves the proportion unchanged.
    if (count < m_tupletValue && m_tupletValue >= 4 && allSameDuration() && m_tupletValue % 2 == 0) {
        while (m_tupletValue % 2 == 0 && m_inTimeOf % 2 == 0 && count < m_tupletValue && m_tupletValue >= 4) {
            m_tupletValue /= 2;
            m_inTimeOf /= 2;
        }
    }
}

// Durations are compared exactly. Fewer than two events count as not the same, so the ratio of a
// lone event is not reduced.
bool LMTuplet::allSameDuration() const
{
    if (noteList().size() < 2)
        return false;
    const float first = TupletMember(noteList().front()).noteDuration();
    return std::all_of(noteList().begin() + 1, noteList().end(),
        [first](const LMImage* event) { return TupletMember(event).noteDuration() == first; });
}

void LMTuplet::removeImageFromTuplet(LMImage* event)
{
    std::vector<LMImage*>& list = members();
    const std::size_t before = list.size();
    list.erase(std::remove(list.begin(), list.end(), event), list.end());
    if (list.size() == before)
        return;
    // Fewer than two events make no tuplet, so what is left loses its links; otherwise start, end,
    // ratio and measure follow the shorter list.
    if (list.size() < 2)
        removeTuplet();
    else
        buildTupletFromNoteList();
}

// True when some event lies in another system than the first. The empty check must come before the
// search, which starts one past the first event.
bool LMTuplet::checkBadTuplet() const
{
    const Score* owner = score();
    if (owner == nullptr || noteList().empty())
        return false;
    const System* first = owner->findSystemFromMeasure(noteList().front()->measureNum());
    return std::any_of(noteList().begin() + 1, noteList().end(), [owner, first](const LMImage* event) {
        return owner->findSystemFromMeasure(event->measureNum()) != first;
    });
}

float LMTuplet::spanInQuarters() const
{
    const LMImage* start = startNote();
    const LMImage* end = endNote();
    if (start == nullptr || end == nullptr)
        return 0.0f;
    const float endDuration = TupletMember(end).noteDuration();
    // Measured from the start of the first event to the end of the last, hence the added duration.
    // Within one measure the beat positions are enough and no score is needed.
    if (start->measureNum() == end->measureNum())
        return durRound(end->beatPos() + endDuration - start->beatPos());
    const float between = score() != nullptr ? tupletQuartersBetween(*score(), start->measureNum(), start->beatPos(),
                                                   end->measureNum(), end->beatPos())
                                             : 0.0f;
    return durRound(between + endDuration);
}

int32_t LMTuplet::calcNoteTypeTuplet() const
{
    if (m_inTimeOf < 1)
        return RoutineCode::EighthNote;
    // Tuplet durations are rounded to five places, so three triplet eighths last
    // 0.99999: the unit is measured with that much slack.
    const float unit = durRound(spanInQuarters() / static_cast<float>(m_inTimeOf)) + tupletUnitSlack;
    // Tested from the longest down, so the first limit reached names the unit. A span of 0.99999
    // in the time of 2 gives about 0.5001 with the slack, an eighth; without it the unit would
    // fall to a sixteenth.
    if (unit >= 4.0f)
        return RoutineCode::WholeNote;
    if (unit >= 2.0f)
        return RoutineCode::HalfNote;
    if (unit >= 1.0f)
        return RoutineCode::QuarterNote;
    if (unit >= 0.5f)
        return RoutineCode::EighthNote;
    if (unit >= 0.25f)
        return RoutineCode::SixteenthNote;
    if (unit >= 0.125f)
        return RoutineCode::ThirtySecondNote;
    if (unit >= 0.0625f)
        return RoutineCode::SixtyFourthNote;
    // Units shorter than a sixty-fourth, zero and negative spans included, also fall back to the
    // eighth.
    return RoutineCode::EighthNote;
}

}  // namespace tessarel

namespace tessarel {

// The unit's length when the tuplet is taken to begin at the given position instead of at its
// start event. From beat 1 to an end event at beat 2.5 lasting 0.5, in the time of 4, it is 2 / 4
// plus the slack. There is no value without an end event, with a time count below 1, or when the
// end lies in another measure and there is no score.
std::optional<float> LMTuplet::nestedUnitFrom(int32_t measure, float beat) const
{
    const LMImage* end = endNote();
    if (end == nullptr || m_inTimeOf < 1)
        return std::nullopt;
    const float endDuration = TupletMember(end).noteDuration();
    float span = 0.0f;
    if (end->measureNum() == measure)
        span = end->beatPos() - beat + endDuration;
    else if (score() != nullptr)
        span = tupletQuartersBetween(*score(), measure, beat, end->measureNum(), end->beatPos()) + endDuration;
    else
        return std::nullopt;
    return durRound(span) / static_cast<float>(m_inTimeOf) + tupletUnitSlack;
}

}  // namespace tessarel
