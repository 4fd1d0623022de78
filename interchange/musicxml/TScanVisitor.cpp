#include "interchange/musicxml/TScanVisitor.h"

#include <algorithm>

#include "interchange/musicxml/TRational.h"

namespace tessarel {

void TScanVisitor::scan(const MxmlNode& score)
{
    for (const MxmlNode& part : score.children("part")) {
        const std::string id = part.attribute("id");
        TPartSummary& summary = m_summaries.try_emplace(id, id).first->second;
        long declared = 0;
        for (MxmlNode measure = part.child("measure"); measure; measure = measure.nextSibling("measure")) {
            for (MxmlNode attributes = measure.child("attributes"); attributes;
                 attributes = attributes.nextSibling("attributes"))
                declared = std::max(declared, std::min(attributes.childInt("staves", 0), long {maximumStaffNumber}));
            for (MxmlNode note = measure.child("note"); note; note = note.nextSibling("note")) {
                const auto [voiceNode, staffNode, grace] = note.children<3>({"voice", "staff", "grace"});
                const long voice = voiceNode.intValue(-1);
                const long staff = staffNode.intValue(-1);
                if (staff > maximumStaffNumber || staff < -1)
                    throw MusicXMLError("part \"" + id + "\": staff " + std::to_string(staff) +
                                        " is beyond the staves a part may have");
                if (grace)
                    summary.addStaff(static_cast<int>(staff), m_staffCounter);
                else
                    summary.addNote(static_cast<int>(voice), static_cast<int>(staff), m_staffCounter);
            }
        }
        // The staves the part declares are its own, notes on them or not (a
        // hidden staff), so the next part's staves keep their places. A part
        // without notes keeps the one pass it is converted in.
        if (summary.countVoices() > 0)
            for (long staff = 1; staff <= declared; ++staff)
                summary.addStaff(static_cast<int>(staff), m_staffCounter);
    }
}

TPartSummary* TScanVisitor::getPartSummary(const std::string& id)
{
    const auto found = m_summaries.find(id);
    return found == m_summaries.end() ? nullptr : &found->second;
}

} // namespace tessarel
