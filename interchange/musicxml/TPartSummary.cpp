#include "interchange/musicxml/TPartSummary.h"

#include <algorithm>

namespace tessarel {

namespace {

// MusicXML's staff is 1 where a note, clef or direction names none.
int givenStaff(int staff)
{
    return staff == -1 ? 1 : staff;
}

} // namespace

int TPartSummary::getVoice(int index) const
{
    if (index < 0 || index >= countVoices())
        return 0;
    return m_voices[static_cast<std::size_t>(index)];
}

int TPartSummary::getMainStaff(int voice) const
{
    int best = 0;
    int bestCount = 0;
    for (const auto& [key, count] : m_notes) {
        // The map runs in ascending staff order per voice, so equal counts keep the lowest.
        if (key.first == voice && count > bestCount) {
            best = key.second;
            bestCount = count;
        }
    }
    return best;
}

int TPartSummary::noteCount(int voice, int staff) const
{
    const auto found = m_notes.find({voice, givenStaff(staff)});
    return found == m_notes.end() ? 0 : found->second;
}

int TPartSummary::getStaffNum(int staff)
{
    auto found = m_staffNumbers.find(givenStaff(staff));
    if (found == m_staffNumbers.end()) {
        // A staff the notes never named.
        m_staffNumbers[givenStaff(staff)] = 0;
        return 0;
    }
    return found->second;
}

int TPartSummary::countStaves() const
{
    return static_cast<int>(std::count_if(
        m_staffNumbers.begin(), m_staffNumbers.end(), [](const auto& entry) { return entry.second > 0; }));
}

std::vector<int> TPartSummary::scoreStaves() const
{
    std::vector<int> numbers;
    for (const auto& entry : m_staffNumbers)
        if (entry.first >= 1 && entry.second > 0)
            numbers.push_back(entry.second);
    return numbers;
}

void TPartSummary::addNote(int voice, int staff, int& scoreStaffCounter)
{
    staff = givenStaff(staff);
    const auto place = std::lower_bound(m_voices.begin(), m_voices.end(), voice);
    if (place == m_voices.end() || *place != voice)
        m_voices.insert(place, voice);
    ++m_notes[{voice, staff}];
    addStaff(staff, scoreStaffCounter);
}

void TPartSummary::addStaff(int staff, int& scoreStaffCounter)
{
    staff = givenStaff(staff);
    // Staves are numbered as their first note is met; lower staves of the
    // part not met yet take their numbers first, so the part's staves keep
    // their order.
    for (int lower = 1; lower < staff; ++lower) {
        int& number = m_staffNumbers[lower];
        if (number <= 0)
            number = ++scoreStaffCounter;
    }
    int& number = m_staffNumbers[staff];
    if (number <= 0)
        number = ++scoreStaffCounter;
}

} // namespace tessarel
