#include "interchange/musicxml/TScanVisitor.h"

#include "interchange/musicxml/TRational.h"

namespace tessarel {

void TScanVisitor::scan(const MxmlNode& score)
{
    for (const MxmlNode& part : score.children("part")) {
        const std::string id = part.attribute("id");
        TPartSummary& summary = m_summaries.try_emplace(id, id).first->second;
        for (const MxmlNode& measure : part.children("measure")) {
            for (const MxmlNode& note : measure.children("note")) {
                const long voice = note.childInt("voice", -1);
                const long staff = note.childInt("staff", -1);
                if (staff > maximumStaffNumber || staff < -1)
                    throw MusicXMLError("part \"" + id + "\": staff " + std::to_string(staff) +
                                        " is beyond the staves a part may have");
                if (note.hasChild("grace"))
                    summary.addStaff(static_cast<int>(staff), m_staffCounter);
                else
                    summary.addNote(static_cast<int>(voice), static_cast<int>(staff), m_staffCounter);
            }
        }
    }
}

TPartSummary* TScanVisitor::getPartSummary(const std::string& id)
{
    const auto found = m_summaries.find(id);
    return found == m_summaries.end() ? nullptr : &found->second;
}

} // namespace tessarel
