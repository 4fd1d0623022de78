#include "model/pages/ContinuedLines.h"

#include <algorithm>
#include <climits>

#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/signs/LMFermata.h"

namespace tessarel {

namespace {

// Whether a page's look could draw anything for the note on any page: a duration
// bar of its own or of a chord's member, or a trill.
bool mayContinue(const LMNote& note)
{
    if (note.drawsDuration() || (note.fermata() && note.fermata()->routineCode() == LMFermata::trillCode))
        return true;
    if (const auto* chord = dynamic_cast<const LMChord*>(&note))
        return std::any_of(chord->noteList().begin(), chord->noteList().end(),
                           [](const auto& member) { return member && member->drawsDuration(); });
    return false;
}

}  // namespace

ContinuedLines::ContinuedLines(const Score& score)
{
    for (const auto& voice : score.voices()) {
        std::vector<Entry>& entries = m_voices.emplace_back();
        int32_t reach = INT32_MIN;
        for (const auto& measure : voice) {
            if (!measure)
                break;
            reach = std::max(reach, measure->measureNum());
            for (const auto& image : measure->noteList()) {
                auto* note = dynamic_cast<LMNote*>(image.get());
                if (note != nullptr && mayContinue(*note))
                    entries.push_back({note, measure.get(), reach});
            }
        }
    }
}

std::size_t ContinuedLines::noteCount() const
{
    std::size_t count = 0;
    for (const std::vector<Entry>& voice : m_voices)
        count += voice.size();
    return count;
}

}  // namespace tessarel
