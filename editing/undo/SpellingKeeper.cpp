#include "editing/undo/SpellingKeeper.h"

#include <algorithm>
#include <functional>

#include "editing/commands/Transposer.h"
#include "editing/undo/UndoRecord.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

SpellingKeeper::SpellingKeeper(UndoRecord* record, int32_t interval)
    : m_record(record)
    , m_interval(interval)
{
}

bool SpellingKeeper::holds(std::vector<const LMImage*>& list, std::size_t& sorted, const LMImage& image)
{
    // Asked only where a note is listed twice: the part added since the last
    // question is sorted and merged in then.
    const auto unsorted = list.begin() + static_cast<std::ptrdiff_t>(sorted);
    std::sort(unsorted, list.end(), std::less<const LMImage*>());
    std::inplace_merge(list.begin(), unsorted, list.end(), std::less<const LMImage*>());
    sorted = list.size();
    return std::binary_search(list.begin(), list.end(), &image, std::less<const LMImage*>());
}

void SpellingKeeper::keep(LMNote& note)
{
    // A respelling that finds no other letter leaves the note: moving back
    // then does not return either (Transposer::returnsBy), and the note is kept.
    const Transposer::Spelling spelling = Transposer::spellingOf(note);
    m_record->spellingsBefore().push_back({&note, spelling.clef, spelling.steps, spelling.accidental, false});
}

void SpellingKeeper::keepAgain(LMNote& note, bool moved)
{
    // A first move that stepping back would not undo kept the spelling before
    // it, which comes first and stands (the undo takes a note's first); else
    // this one, from which the undo steps back when the note has moved since.
    const Transposer::Spelling spelling = Transposer::spellingOf(note);
    m_record->spellingsBefore().push_back({&note, spelling.clef, spelling.steps, spelling.accidental, moved});
    m_again.push_back(&note);
}

void SpellingKeeper::listed(LMImage& image, bool listedNow, bool later)
{
    if (m_record == nullptr)
        return;
    const int32_t code = image.routineCode();
    if (!isAnyNote(code))
        return;
    auto& note = static_cast<LMNote&>(image);
    // A select-all lists lone notes, each once: asked first, in few steps.
    if (listedNow && !isAChord(code) && note.chord() == nullptr) {
        if (!Transposer::returnsBy(note, m_interval))
            keep(note);
    } else {
        listedOtherwise(note, listedNow, isAChord(code));
    }
    if (later)
        m_later.push_back(&image);
}

void SpellingKeeper::listedOtherwise(LMNote& note, bool listedNow, bool chordCode)
{
    // Only a chord's code asks the type (a damaged file's code may not be one).
    auto* chord = chordCode ? dynamic_cast<LMChord*>(&note) : nullptr;
    if (!listedNow) {
        // The same object again: it has moved already unless it waits as well.
        const bool moved = !holds(m_later, m_laterSorted, note);
        if (chord != nullptr) {
            for (const auto& member : chord->noteList())
                if (member)
                    keepAgain(*member, moved);
        } else {
            keepAgain(note, moved);
        }
    } else if (chord != nullptr) {
        for (const auto& member : chord->noteList()) {
            if (!member)
                continue;
            // A member listed by itself before moves after the walk: not yet.
            if (!m_members.empty() && holds(m_members, m_membersSorted, *member))
                keepAgain(*member, false);
            else if (!Transposer::returnsBy(*member, m_interval))
                keep(*member);
        }
    } else if (auto* owner = dynamic_cast<LMChord*>(note.chord()); owner != nullptr) {
        // A member by itself: its chord, listed before, may have moved it.
        if (m_record->holdsImage(*owner))
            keepAgain(note, !holds(m_later, m_laterSorted, *owner));
        else if (!Transposer::returnsBy(note, m_interval))
            keep(note);
        m_members.push_back(&note);
    } else if (!Transposer::returnsBy(note, m_interval)) {
        keep(note);
    }
}

void SpellingKeeper::finish()
{
    if (m_record == nullptr || m_again.empty())
        return;
    std::sort(m_again.begin(), m_again.end(), std::less<LMNote*>());
    m_again.erase(std::unique(m_again.begin(), m_again.end()), m_again.end());
    auto& after = m_record->spellingsAfter();
    after.reserve(after.size() + m_again.size());
    for (LMNote* note : m_again) {
        const Transposer::Spelling spelling = Transposer::spellingOf(*note);
        after.push_back({note, spelling.clef, spelling.steps, spelling.accidental, false});
    }
}

}  // namespace tessarel
