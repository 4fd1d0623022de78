#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tessarel {

// What the pre-scan of a MusicXML score learnt of one part: its voices, the
// notes each voice has on each staff, and the part's staves numbered over the
// whole score from 1. Normal and cue notes count, grace notes only number
// their staves; a note without voice counts as voice -1, and one without
// staff, as MusicXML reads it, on staff 1.
class TPartSummary {
public:
    explicit TPartSummary(std::string id) : m_id(std::move(id)) {}

    const std::string& getID() const { return m_id; }
    // The distinct voice numbers in ascending order.
    int countVoices() const { return static_cast<int>(m_voices.size()); }
    int getVoice(int index) const;
    // The staff within the part that holds most notes of the voice (on equal
    // counts the lowest), 0 when the voice has none.
    int getMainStaff(int voice) const;
    int noteCount(int voice, int staff) const;
    // The staff's number over the score; a staff not numbered yet is entered with 0.
    int getStaffNum(int staff);
    // Staves that notes numbered.
    int countStaves() const;
    // The numbers over the score of the part's numbered staves, in order.
    std::vector<int> scoreStaves() const;

    // Scan: one note met (numbers the staff, counting with the score's counter).
    void addNote(int voice, int staff, int& scoreStaffCounter);
    // Scan: a staff met that needs its number (a grace note's), the note not counted.
    void addStaff(int staff, int& scoreStaffCounter);

private:
    std::string m_id;
    std::vector<int> m_voices;
    std::map<std::pair<int, int>, int> m_notes;
    std::map<int, int> m_staffNumbers;
};

} // namespace tessarel
