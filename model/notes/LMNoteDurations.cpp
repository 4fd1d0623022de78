// Durations, dots, tuplet ratios, tie chains and performance values of a note.
#include "model/notes/LMNote.h"

#include "model/notes/LMChord.h"
#include "model/signs/LMArticulation.h"

#include <algorithm>
#include <vector>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSmartSlur.h"
#include "model/notes/ExtendedData.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {
namespace {

// The notes of a tie chain from start on, following tiedTo while a note starts a
// tie. A chain that runs back into itself stops before the repeated note.
std::vector<const LMNote*> tieChainFrom(const LMNote* start)
{
    // The start is in the chain even when it has no tie, so the result is never empty and callers
    // may use back().
    std::vector<const LMNote*> chain {start};
    const LMNote* note = start;
    while (note->startsTie() && note->tiedTo() != nullptr) {
        const LMNote* next = note->tiedTo().get();
        // Without this search a circular chain would keep the loop running for ever.
        if (std::find(chain.begin(), chain.end(), next) != chain.end())
            break;
        chain.push_back(next);
        note = next;
    }
    return chain;
}

}  // namespace

// ---- Note value and duration ------------------------------------------------------------

void LMNote::recalcDuration()
{
    // Routine codes run on from the double whole note, so the difference is the index of the note
    // value. Both tuplet ratios go in, one for each nesting level.
    m_noteDuration = noteDurationFor(routineCode() - doubleWholeCode, m_dotted, {m_tuplet, m_inTimeOf},
        {m_tuplet2, m_inTimeOf2});
    if (m_drawsDuration)
        calculateDuration();
}

void LMNote::calculateDuration()
{
    const Score* owner = score();
    if (owner == nullptr)
        return;
    // Goes in as the note's own measure and comes back as the one where the duration ends, which
    // decides below whether the bar crosses into another system.
    int32_t measure = measureNum();
    const float x = owner->calcXPositionStartingAt(measure, beatPos(), m_noteDuration);
    m_measureNum2 = measure;
    const LMStaff* staff = staffAssoc();
    const System* startSystem = owner->findSystemFromMeasure(measureNum());
    const System* endSystem = owner->findSystemFromMeasure(measure);
    if (endSystem == nullptr || endSystem == startSystem || staff == nullptr) {
        // The bar ends on the system where it began, so only its x is needed; m_yBarEnd is written
        // only when the bar reaches another system.
        m_xBarEnd = (staff != nullptr ? staff->x1() : 0.0f) + x;
        return;
    }
    // The same staff is looked up on the later system by its global number, and the note's step is
    // measured from there: y1 of 100, a staff space of 4 and step 3 give 112.
    const LMStaff* there = endSystem->findGlobalStaff(staff->gStaffNum());
    if (there == nullptr)
        there = staff;
    m_yBarEnd = there->y1() + there->staffSpace() * static_cast<float>(steps());
    m_xBarEnd = there->x1() + x;
}

void LMNote::setRhythm(int32_t rhythm)
{
    setRoutineCode(wholeCode + rhythm);
    // Has to come before the chord is told, because the chord receives the freshly computed
    // m_noteDuration.
    recalcDuration();
    if (m_chord != nullptr)
        m_chord->setQVDuration(m_noteDuration);
}

void LMNote::halveDuration()
{
    // The next code is the next shorter value. A 128th note stays as it is, as do codes outside
    // the range, but the duration is still recalculated and passed to the chord.
    if (routineCode() >= doubleWholeCode && routineCode() < hundredTwentyEighthCode)
        setRoutineCode(routineCode() + 1);
    recalcDuration();
    if (m_chord != nullptr)
        m_chord->setQVDuration(m_noteDuration);
}

void LMNote::doubleDuration()
{
    // The mirror of halveDuration: a double whole note is the upper end and stays.
    if (routineCode() > doubleWholeCode && routineCode() <= hundredTwentyEighthCode)
        setRoutineCode(routineCode() - 1);
    recalcDuration();
    if (m_chord != nullptr)
        m_chord->setQVDuration(m_noteDuration);
}

void LMNote::setFullDuration(float duration)
{
    // The given duration is to sound in full, so any shortening is taken back. Extended data holds
    // it in thousandths: 1.5 is stored as 1500.
    m_relDur = 1.0f;
    m_noteDuration = duration;
    if (ExtendedData* data = liveExtendedData())
        data->setExtendedDuration(static_cast<int32_t>(duration * 1000.0f));
}

// ---- Dots --------------------------------------------------------------------------------

void LMNote::setDotted(int32_t dots)
{
    // Unlike addDot and removeDot, this does not recalculate the duration; a caller that needs it
    // must call recalcDuration.
    m_dotted = dots;
    // These heads are wider, so their dots start one place further right.
    if (isAWholeOrDoubleWholeNote(routineCode()))
        m_dotHor = 1;
}

void LMNote::addDot()
{
    if (m_dotted >= maxDots)
        return;
    ++m_dotted;
    recalcDuration();
}

void LMNote::removeDot()
{
    if (m_dotted <= 0)
        return;
    --m_dotted;
    recalcDuration();
}

void LMNote::shiftDotPos(int32_t direction)
{
    // Set for any direction, even one the switch does not know. Directions 1 and 2 move the dots
    // left and right, 3 and 4 change the vertical offset.
    m_manualDot = true;
    switch (direction) {
    case 1:
        --m_dotHor;
        break;
    case 2:
        ++m_dotHor;
        break;
    case 3:
        ++m_dotVert;
        break;
    case 4:
        --m_dotVert;
        break;
    default:
        break;
    }
}

// ---- Ties ----------------------------------------------------------------------------------

float LMNote::connectedDuration() const
{
    // Counts from this note onwards; notes tied into it are left out.
    float total = 0.0f;
    for (const LMNote* note : tieChainFrom(this))
        total += note->m_noteDuration;
    return total;
}

std::vector<LMNote*> LMNote::notesTiedAfter() const
{
    std::vector<LMNote*> after;
    const LMNote* note = this;
    while (note->startsTie() && note->tiedTo() != nullptr) {
        LMNote* next = note->tiedTo().get();
        // This note is not in the list, so a chain that comes back to it needs its own test beside
        // the search.
        if (next == this || std::find(after.begin(), after.end(), next) != after.end())
            break;
        after.push_back(next);
        note = next;
    }
    return after;
}

float LMNote::addDuration() const
{
    // A note that starts no tie counts itself if it ends one, and gives 0 if it is not tied at
    // all.
    if (!m_startsTie)
        return m_endsTie ? m_noteDuration : 0.0f;
    const std::vector<const LMNote*> chain = tieChainFrom(this);
    float total = 0.0f;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        total += chain[i]->m_noteDuration;
    // The note where the chain stops counts only while it is still part of a tie.
    const LMNote* last = chain.back();
    if (last->m_startsTie || last->m_endsTie)
        total += last->m_noteDuration;
    return total;
}

float LMNote::fullDuration() const
{
    // The note that starts the chain already counts this one, so it reports nothing itself. With
    // 1.0 tied to 0.5, the first note gives 1.5 and the second 0.
    if (m_endsTie)
        return 0.0f;
    return m_startsTie ? addDuration() : m_noteDuration;
}

void LMNote::shiftTieHeight(int32_t amount)
{
    // Both offsets move by the same amount, which keeps the difference between them.
    m_tieYOffset += amount;
    m_tieYOffset2 += amount;
}

// ---- Performance values -----------------------------------------------------------------------

void LMNote::setNoteVelocity(int32_t velocity)
{
    // The note keeps the velocity in eight bits, while extended data receives the value as it was
    // passed.
    m_velocity = static_cast<int8_t>(velocity);
    if (ExtendedData* data = liveExtendedData())
        data->setExtendedVelocity(velocity);
}

void LMNote::addVelocity(int32_t amount)
{
    // The sum is formed in 32 bits and capped before it is stored, so it cannot wrap in the narrow
    // field.
    setNoteVelocity(std::min(static_cast<int32_t>(m_velocity) + amount, maxVelocity));
}

bool LMNote::isMuted() const
{
    // Live extended data overrides the note's own mute flag.
    if (liveExtendedData() != nullptr)
        return false;
    return m_isMuted;
}

float LMNote::midiDuration(bool playsOrnament) const
{
    if (playsOrnament)
        return fullDuration();
    if (m_startsGliss && m_gliss.to != nullptr && preferences().shouldPerformGlissando())
        return fullDuration() - 0.0625f;
    // The relative duration shortens only this note's own part, and the tied remainder sounds in
    // full. A note of 1.0 at 0.9, tied to one of 2.0, plays 0.9 + (3.0 - 1.0) = 2.9.
    return m_noteDuration * m_relDur + (fullDuration() - m_noteDuration);
}

// ---- Articulations --------------------------------------------------------------------------------

void LMNote::freeArticulation()
{
    // Without an articulation the velocity and relative duration stay as they are; otherwise both
    // go back to their defaults along with the sign.
    if (!m_hasArticulation)
        return;
    m_hasArticulation = false;
    m_articulation.reset();
    setNoteVelocity(preferences().currentVel());
    m_relDur = defaultRelDur;
}

void LMNote::addArticulationImage(std::shared_ptr<LMArticulation> articulation)
{
    attachArticulation(std::move(articulation), true);
}

void LMNote::addArticulationSoft(std::shared_ptr<LMArticulation> articulation)
{
    attachArticulation(std::move(articulation), false);
}

// The sign stands between the note and its slur's end, so the slur's segment
// over this note is shaped again around it.
void LMNote::attachArticulation(std::shared_ptr<LMArticulation> articulation, bool freeing)
{
    if (m_chord != nullptr) {
        // The sign goes to the chord and the note keeps none. If the owner is not an LMChord, the
        // note takes the sign itself.
        if (auto* chord = dynamic_cast<LMChord*>(m_chord)) {
            if (freeing)
                chord->addArticulationImage(std::move(articulation));
            else
                chord->addArticulationSoft(std::move(articulation));
            return;
        }
    }
    if (freeing)
        freeArticulation();
    else
        removeArticulation();
    // The old sign is already gone here, so passing null simply removes it.
    if (articulation) {
        m_articulation = std::move(articulation);
        m_hasArticulation = true;
        m_articulation->setNoteAssoc(this);
    }
    if (m_hasSlur && m_slurObject)
        m_slurObject->calcCoordsOfSlurSegment(this);
}

// Drops the sign but keeps velocity and relative duration, in contrast to freeArticulation.
void LMNote::removeArticulation()
{
    m_hasArticulation = false;
    m_articulation.reset();
}

}  // namespace tessarel
