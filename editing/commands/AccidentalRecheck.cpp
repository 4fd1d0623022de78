#include "editing/commands/AccidentalRecheck.h"

#include <algorithm>

#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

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
    // A selection lists a measure's notes together: the last measure is asked first.
    if (!m_pending.empty() && m_pending.back().measure == &measure)
        return m_pending.back();
    const auto [place, added] = m_places.try_emplace(&measure, m_pending.size());
    if (added)
        m_pending.push_back({&note, &measure, 0, !accidentalRecheckHoldsChord(measure)});
    return m_pending[place->second];
}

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
    for (const Pending& pending : m_pending) {
        if (!pending.deferred || pending.changes == 0)
            continue;
        pending.note->checkOtherAccidentals();
    }
    m_pending.clear();
    m_places.clear();
}

}  // namespace tessarel
