#pragma once

#include <map>
#include <string>

#include "interchange/musicxml/MxmlNode.h"
#include "interchange/musicxml/TPartSummary.h"

namespace tessarel {

// The pre-scan of a MusicXML score: one part summary per part id, the staves
// of all parts numbered with one counter in part order.
class TScanVisitor {
public:
    static constexpr int maximumStaffNumber = 64;

    // Throws MusicXMLError for a staff number beyond maximumStaffNumber.
    void scan(const MxmlNode& score);
    // Null when the score has no part of that id.
    TPartSummary* getPartSummary(const std::string& id);

private:
    std::map<std::string, TPartSummary> m_summaries;
    int m_staffCounter = 0;
};

} // namespace tessarel
