// The MusicXML import's score header: document scale, credits and layouts,
// the brace structure of the part list, and the parts' names.
#include "interchange/musicxml/TXML2GuidoVisitor.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace tessarel {

// Writes the opening tags of a score and, part by part, the tags for its name. guidoheader sets
// the points-per-tenth scale first, since the credit and layout visitors convert with it. The part
// list is walked by the same visitPartList in both uses: while fHeaderPending is set, groups and
// parts only record brace entries and advance a running staff index, and otherwise the walk adds
// the current part's names. Braces go out in a second step, because a group's last staff is known
// only once its stop has been read.
void TXML2GuidoVisitor::guidoheader(const MxmlNode& score)
{
    const MxmlNode defaults = score.child("defaults");
    const MxmlNode scaling = defaults.child("scaling");
    // An absent scaling yields -1 for both values, which pointsPerTenth answers with its default.
    fPointsPerTenth = pointsPerTenth(scaling.childDouble("millimeters", -1), scaling.childDouble("tenths", -1));
    // The page is the file's page in points, so the staves take the size the
    // scaling gives them (forty tenths) and texts keep the sizes they give:
    // no document scale enlarges them. The size is written as the program's
    // own GMN writes it, an eighth of the staff's height.
    std::ostringstream size;
    // With 7 millimeters to 40 tenths, a tenth is about 0.496 points, and the size comes out as
    // 2.48pt.
    size << "size=\"" << std::setprecision(4) << fPointsPerTenth * 40.0 / 8.0 << "pt\"";
    addTag("staffFormat");
    addParam(newGuidoParam(std::string("style=\"standard\""), false));
    addParam(newGuidoParam(size.str(), false));
    const std::vector<MxmlNode> credits = score.children("credit");
    for (const MxmlNode& credit : credits)
        visitCredit(credit);
    if (credits.empty())
        visitWorkTitles(score);
    if (const MxmlNode layout = defaults.child("page-layout"))
        visitPageLayout(layout);
    if (const MxmlNode layout = defaults.child("system-layout"))
        visitSystemLayout(layout);
    for (const MxmlNode& layout : defaults.children("staff-layout"))
        visitStaffLayout(layout);
    if (const MxmlNode partList = score.child("part-list")) {
        visitPartList(partList);
        parseBraceStructure();
    }
}

void TXML2GuidoVisitor::partheader(const MxmlNode& score)
{
    if (const MxmlNode partList = score.child("part-list"))
        visitPartList(partList);
}

void TXML2GuidoVisitor::visitPartList(const MxmlNode& partList)
{
    // Document order matters here: group starts and stops take their staff range from the parts
    // counted before them.
    for (const MxmlNode& entry : partList.children()) {
        if (entry.name() == "part-group")
            visitPartGroup(entry);
        else if (entry.name() == "score-part")
            visitScorePart(entry);
    }
}

void TXML2GuidoVisitor::visitPartGroup(const MxmlNode& group)
{
    if (!fHeaderPending)
        return;
    const std::string type = group.attribute("type");
    const int kind = type == "start" ? 1 : (type == "stop" ? 2 : 0);
    if (kind == 0)
        return;
    // -1 stands for a group that names no symbol, which differs from an explicit "none" (1). An
    // unlisted value becomes 5, which braceFormat draws like a bracket.
    int symbol = -1;
    if (const MxmlNode groupSymbol = group.child("group-symbol")) {
        const std::string value = groupSymbol.text();
        symbol = value == "none" ? 1 : value == "brace" ? 2 : value == "line" ? 3 : value == "bracket" ? 4 : 5;
    }
    buildBraceStructure(kind, -1, symbol, group.childText("group-barline") == "yes",
        group.intAttribute("number", -1));
}

void TXML2GuidoVisitor::visitScorePart(const MxmlNode& scorePart)
{
    const std::string id = scorePart.attribute("id");
    if (fHeaderPending) {
        TPartSummary* summary = fScanVisitor.getPartSummary(id);
        // A score part no part of the score converts adds no staves.
        if (summary == nullptr)
            return;
        // A part takes up at least one staff, even if its summary counts none, so later parts keep
        // distinct indices.
        buildBraceStructure(3, std::max(1, summary->countStaves()), -1, false, 0);
        return;
    }
    if (fCurrentPartSummary == nullptr || id != fCurrentPartSummary->getID())
        return;
    const MxmlNode name = scorePart.child("part-name");
    // A name without a print-object attribute is written; only an explicit "no" hides it.
    if (!name.text().empty() && name.attribute("print-object") != "no")
        addInstr(name.text());
    const MxmlNode abbreviation = scorePart.child("part-abbreviation");
    if (!abbreviation.text().empty() && abbreviation.attribute("print-object") != "no")
        addAbbrev(abbreviation.text());
}

void TXML2GuidoVisitor::initBraceStructure()
{
    for (std::vector<BraceEntry>& level : m_braces)
        level.clear();
    // The index is that of the last staff counted, so -1 lets the first part begin at staff 0. A
    // second walk without this reset would number on from the first.
    m_currentStaff = -1;
}

void TXML2GuidoVisitor::buildBraceStructure(int kind, int staffCount, int symbol, bool barline, long groupNumber)
{
    // Group numbers are folded into three levels: 3 and above share the last, while 1, 0 and a
    // missing number (-1) share the first.
    const int level = groupNumber >= 3 ? 2 : (groupNumber == 2 ? 1 : 0);
    std::vector<BraceEntry>& entries = m_braces[level];
    if (kind == 1) {
        m_startedGroup[level] = true;
        // The end stays -1 until the matching stop fills it in. A group opened first around one
        // two-staff part starts at 0; the part moves the index to 1, and the stop records 1 as the
        // end.
        entries.push_back(BraceEntry {symbol, m_currentStaff + 1, -1, barline});
    } else if (kind == 2) {
        if (!entries.empty())
            entries.back().fEndStaff = m_currentStaff;
        m_startedGroup[level] = false;
    } else if (kind == 3) {
        // A part gets an entry of its own only while no first-level group is open; open groups on
        // the other levels don't prevent it. Outside a group, two staves get a piano brace, three
        // or more a straight one, and a single staff the style "none".
        if (!m_startedGroup[0]) {
            const int ownSymbol = staffCount == 2 ? 2 : (staffCount >= 3 ? 4 : 1);
            m_braces[0].push_back(BraceEntry {ownSymbol, m_currentStaff + 1, m_currentStaff + staffCount, true});
        }
        // This advances inside a group as well, since the group's stop and all later entries
        // depend on it.
        m_currentStaff += staffCount;
    }
}

void TXML2GuidoVisitor::parseBraceStructure()
{
    for (const std::vector<BraceEntry>& level : m_braces) {
        for (const BraceEntry& entry : level) {
            if (entry.fSymbol == -1)
                break;
            braceFormat(entry);
        }
    }
}

void TXML2GuidoVisitor::braceFormat(const BraceEntry& entry)
{
    addTag("braceFormat");
    const char* style = entry.fSymbol == 1   ? "style=\"none\""
                        : entry.fSymbol == 2 ? "style=\"pianoBrace\""
                        : entry.fSymbol == 3 ? "style=\"thinBrace\""
                                             : "style=\"straightBrace\"";
    addParam(newGuidoParam(std::string(style), false));
    addParam(newGuidoParam("start=" + std::to_string(entry.fStartStaff), false));
    addParam(newGuidoParam("end=" + std::to_string(entry.fEndStaff), false));
    if (entry.fBarline)
        addParam(newGuidoParam(std::string("barline=\"yes\""), false));
}

void TXML2GuidoVisitor::addInstr(const std::string& name)
{
    addTag("instr");
    addParam(newGuidoParam(name, true));
    // The shift left grows with the name's length, two units for each char: "Violin" gives
    // dx=-12hs.
    addParam(newGuidoParam("dx=-" + std::to_string(2 * name.size()) + "hs", false));
    addParam(newGuidoParam(std::string("dy=-5hs"), false));
}

void TXML2GuidoVisitor::addAbbrev(const std::string& abbreviation)
{
    addTag("abbrev");
    addParam(newGuidoParam(abbreviation, true));
}

} // namespace tessarel
