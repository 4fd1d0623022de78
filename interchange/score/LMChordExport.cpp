// A chord's export records: each member writes itself, the chord frames them.
#include "model/notes/LMChord.h"

#include <algorithm>

namespace tessarel {

// Members go between braces with commas between them, so three notes give {a,b,c} and a line
// break, where each letter is what that member's buildGuido appends.
void LMChord::buildGuidoBody(std::string& text, GuidoWriterState& state) const
{
    text += "{";
    for (size_t i = 0; i < m_noteList.size(); ++i) {
        if (i != 0)
            text += ",";
        m_noteList[i]->buildGuido(text, state);
    }
    text += "}\n";
}

bool LMChord::buildQList(std::string& text) const
{
    bool wrote = false;
    for (size_t i = 0; i < m_noteList.size(); ++i) {
        // A member that writes nothing gets no separator either. The result is true as soon as one
        // member has written.
        if (!m_noteList[i]->buildQList(text))
            continue;
        wrote = true;
        if (i + 1 < m_noteList.size())
            text += ", ";
    }
    return wrote;
}

bool LMChord::buildExplode(std::string& text) const
{
    bool wrote = false;
    for (const auto& member : m_noteList)
        wrote = member->buildExplode(text) || wrote;
    return wrote;
}

void LMChord::buildOM(std::string& text) const
{
    for (const auto& member : m_noteList)
        member->buildOM(text);
}

void LMChord::writeLMImage(LumoraRecordWriter& out) const
{
    for (const auto& member : m_noteList) {
        // Only the main note writes a full record, the others the in-chord form. The beam group
        // follows once, after all members.
        if (member == m_mainNote)
            member->writeLMImage(out);
        else
            member->writeLMInChord(out);
    }
    writeLMBeamGroup(out);
}

void LMChord::writeXML(float measureX, int32_t voice, int32_t firstStaff, MusicXMLWriterState& state) const
{
    // The flag i != 0 tells every member after the first that it belongs to a chord already begun.
    for (size_t i = 0; i < m_noteList.size(); ++i)
        m_noteList[i]->buildXMLNote(measureX, voice, firstStaff, i != 0, state);
}

float LMChord::getXMLNoteDuration() const
{
    // An empty chord reports 16; otherwise the shortest member decides the duration.
    if (m_noteList.empty())
        return 16.0f;
    float shortest = m_noteList.front()->calcDur();
    for (const auto& member : m_noteList)
        shortest = std::min(shortest, member->calcDur());
    return shortest;
}

}  // namespace tessarel
