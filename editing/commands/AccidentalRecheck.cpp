/*
 * Puts off the check of a measure's other accidentals while many notes change, so that it runs
 * once per measure instead of once per note. defer() counts a change against the note's measure,
 * and finish(), called directly or by the destructor, asks one note of each measure to run the
 * check. The sign changers alter a note without that check. Notes and measures are held as plain
 * pointers, so they must outlive finish().
 */
#include "editing/commands/AccidentalRecheck.h"

#include <algorithm>
#include <functional>

#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

bool accidentalRecheckHoldsChord(const Measure& measure)
{
    return std::any_of(measure.noteList().begin(), measure.noteList().end(),
        [](const auto& image) { return image && isAnyNote(image->routineCode()) && isAChord(image->routineCode()); });
}

}  // namespace

AccidentalRecheck::~AccidentalRecheck()
{
    finish();
}

AccidentalRecheck::Pending& AccidentalRecheck::pendingFor(Measure& measure, LMNote& note)
{
    // A selection lists a measure's notes together: the last measure is asked
    // first, and a measure met again is joined by finish().
    if (!m_pending.empty() && m_pending.back().measure == &measure)
        return m_pending.back();
    // The entry is stored even when the measure holds a chord, so that the following notes of that
    // measure reuse the answer without another scan.
    m_pending.push_back({&note, &measure, 0, !accidentalRecheckHoldsChord(measure)});
    return m_pending.back();
}

// False means nothing was put off: the note belongs to a chord, has no measure, or shares its
// measure with a chord.
bool AccidentalRecheck::defer(LMNote& note)
{
    if (note.chord() != nullptr)
        return false;
    Measure* measure = note.voiceMeasure();
    if (measure == nullptr)
        return false;
    Pending& pending = pendingFor(*measure, note);
    if (!pending.deferred)
        return false;
    ++pending.changes;
    return true;
}

void AccidentalRecheck::finish()
{
    // Each measure decides once, whatever order its notes were listed in:
    // the entries of one measure are brought together (the first note met
    // asks, as the first entry did).
    const bool ordered = std::is_sorted(m_pending.begin(), m_pending.end(),
        [](const Pending& a, const Pending& b) { return std::less<const Measure*>()(a.measure, b.measure); });
    // Neighbouring entries always differ in measure, so a list already in order has no duplicates
    // and needs no joining.
    if (!ordered) {
        // Stability keeps the first note met at the front of its measure's entries. For measures
        // A, B, A with 2, 1 and 3 changes, joining leaves A with 5 and B with 1.
        std::stable_sort(m_pending.begin(), m_pending.end(),
            [](const Pending& a, const Pending& b) { return std::less<const Measure*>()(a.measure, b.measure); });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            if (kept > 0 && m_pending[kept - 1].measure == m_pending[i].measure) {
                m_pending[kept - 1].changes += m_pending[i].changes;
                continue;
            }
            m_pending[kept++] = m_pending[i];
        }
        m_pending.resize(kept);
    }
    for (const Pending& pending : m_pending) {
        if (!pending.deferred || pending.changes == 0)
            continue;
        pending.note->checkOtherAccidentals();
    }
    // Emptying the list makes a later finish(), such as the destructor's, do nothing.
    m_pending.clear();
}

void AccidentalRecheck::changeSign(LMNote& note, int32_t accidental, int32_t keySig)
{
    // The direct path below is only for rule 0; under another rule, or without a score, the note's
    // own method does the work.
    if (note.score() == nullptr || note.score()->preferences().accidentalRule() != 0) {
        note.changeAccidentalAlone(accidental, keySig, {});
        return;
    }
    note.setAccidental(accidental);
    // What deciding resolves first; the rest of the decision is the measure's.
    const int32_t fromKey = note.getKeySigAccidental(keySig);
    if (note.accidental() == accidentalFromKeySig)
        note.setAccidental(fromKey);
    note.setAccOn(true);
    note.calcKeyNote(keySig);
}

void AccidentalRecheck::rotateSign(LMNote& note, int32_t step, int32_t keySig)
{
    if (note.score() == nullptr || note.score()->preferences().accidentalRule() != 0) {
        note.rotateAccidentalAlone(step, keySig, {});
        return;
    }
    // The key signature marker is not a real accidental, so it is resolved before a step is added
    // to it.
    const int32_t current =
        note.accidental() == accidentalFromKeySig ? note.getKeySigAccidental(keySig) : note.accidental();
    // Rotation stops at the ends and does not wrap: a step up from the double sharp stays there.
    note.setAccidental(std::clamp(current + step, accidentalDoubleFlat, accidentalDoubleSharp));
    note.setAccOn(true);
    note.calcKeyNote(keySig);
}

}  // namespace tessarel
