// The document frame of a MusicXML export: header, identification, defaults,
// credits and the part list with its groups.
#include "interchange/MusicXMLScoreWriter.h"
#include "interchange/MusicXMLScoreWriterParts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <typeinfo>

#include "document/score/ScoreView.h"
#include "drawing/MusicFontCheck.h"
#include "document/playback/StaffRouting.h"
#include "document/files/ScoreDocumentFields.h"
#include "model/beams/LMBeam.h"
#include "model/beams/NoteGroup.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "platform/SystemLog.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// snprintf returns the length the full text would have had, not what fitted, so the length is
// capped at 159 before the string is built; longer text is cut there. An encoding error or an
// empty result gives an empty string.
template <typename... Args>
std::string xmlFormat(const char* pattern, Args... args)
{
    char buffer[160];
    const int written = std::snprintf(buffer, sizeof buffer, pattern, args...);
    if (written <= 0)
        return {};
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(written), sizeof buffer - 1));
}

// Uses UTC, so the date does not depend on the machine's time zone. The pattern yields ten
// characters for a four-digit year, which fits the buffer with its terminator.
std::string todayInUtc()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts {};
    gmtime_r(&now, &parts);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &parts);
    return buffer;
}

// The staff of a beam or slur member; -1 when it has none.
int32_t memberStaff(const LMImage* member)
{
    return member != nullptr && member->staffAssoc() != nullptr ? member->staffAssoc()->gStaffNum() : -1;
}

}  // namespace

MusicXMLScoreWriter::MusicXMLScoreWriter(const ScoreView& score)
    : m_score(score)
{
}

// Converts points to MusicXML tenths, 40 of them to 24 points: 12 points become 20 tenths and 72
// become 120. The scaling element in writeDefaults states the same ratio, so the two must change
// together.
int32_t MusicXMLScoreWriter::tenths(double points)
{
    return iRound(static_cast<float>(points * 40.0 / 24.0));
}

// Runs a whole export. State left from an earlier run is cleared first, and the parts are settled
// before anything is written, because the size estimate, the part list and the part bodies depend
// on them. The write calls follow the element order the MusicXML DTD demands, so they cannot be
// swapped freely.
void MusicXMLScoreWriter::writeXMLData(std::string& text)
{
    m_state.reset();
    m_state.keepSyllables(m_score.lyricList());
    m_crescArray.clear();
    m_dimArray.clear();
    // A date that is already set is kept, so later exports by the same writer repeat the first
    // one's date.
    if (m_encodingDate.empty())
        m_encodingDate = todayInUtc();
    buildPartStructure();
    const Divisions divisions = divisionsFor(m_score);
    m_state.setDivisions(divisions.divisions);
    if (!divisions.fallback.empty())
        systemLog("MusicXML export counts in " + std::to_string(divisions.divisions) + " divisions a quarter, rounding: "
            + divisions.fallback + "\n");
    // Growing a document of tens of megabytes copies it again and again: room
    // for about what each note, rest and measure writes is made at once.
    std::size_t objects = 0;
    // A voice may hold null measures; they count as no objects.
    for (const auto& voice : m_score.measureMaster().voiceList())
        for (const auto& measure : voice)
            objects += measure ? measure->noteList().size() : 0;
    // A negative count cast to an unsigned type would become enormous and make the reservation
    // fail, so it is raised to 0 first.
    const auto measures = static_cast<std::size_t>(std::max(0, m_score.measureMaster().measureCount()));
    // For 1000 objects and 2 parts of 50 measures this asks for 4096 + 480000 + 20000 = 504096
    // bytes. It is an estimate and no limit: a longer document still grows.
    m_state.xml().reserve(4096 + objects * 480 + m_parts.size() * measures * 200);
    writeHeader();
    writeIdentification();
    writeDefaults();
    writeCredits();
    writePartList();
    writeParts();
    writeTrailer();
    // Text the caller already has is kept and the document is appended to it; an empty string is
    // simply assigned the result.
    if (text.empty())
        text = m_state.xml().takeText();
    else
        text += m_state.xml().text();
    m_state.reset();
}

void MusicXMLScoreWriter::writeDivider()
{
    m_state.xml().unindentedLine("<!--=========================================================-->");
}

// Closes the root element that writeHeader left open, so it has to come after all other output.
void MusicXMLScoreWriter::writeTrailer()
{
    m_state.xml().closeElement("score-partwise");
}

// Leaves score-partwise open for everything that follows, until writeTrailer closes it. The
// version attribute and the DTD named in the DOCTYPE both say 2.0 and have to agree.
void MusicXMLScoreWriter::writeHeader()
{
    XmlWriter& xml = m_state.xml();
    xml.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    xml.line("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 2.0 Partwise//EN\"");
    xml.line("\t\"http://www.musicxml.org/dtds/partwise.dtd\">");
    xml.openElement("score-partwise", {{"version", "2.0"}});
}

void MusicXMLScoreWriter::writeIdentification()
{
    XmlWriter& xml = m_state.xml();
    xml.openElement("identification");
    xml.openElement("encoding");
    xml.textElement("software", "TessarelPro for Linux");
    xml.textElement("encoding-date", m_encodingDate);
    // These two entries tell a reader that system and page breaks are stated in the print
    // elements, so their absence means no break rather than an unknown one.
    xml.emptyElement("supports", {{"attribute", "new-system"}, {"element", "print"}, {"type", "yes"}, {"value", "yes"}});
    xml.emptyElement("supports", {{"attribute", "new-page"}, {"element", "print"}, {"type", "yes"}, {"value", "yes"}});
    xml.closeElement("encoding");
    xml.closeElement("identification");
}

void MusicXMLScoreWriter::writeDefaults()
{
    XmlWriter& xml = m_state.xml();
    xml.openElement("defaults");
    xml.openElement("scaling");
    // 8.466666 millimeters are 24 points (24/72 inch), set against 40 tenths just as in tenths().
    xml.textElement("millimeters", xmlFormat("%f", static_cast<double>(8.466666f)));
    xml.textElement("tenths", "40");
    xml.closeElement("scaling");
    writePageLayout();
    writeAppearance();
    xml.closeElement("defaults");
}

// Turns the setup block into page, system and staff layout. tMargin and rMargin are positions
// measured from the bottom and left edges, so they are subtracted from the page size to get margin
// widths: a page 612 points wide with rMargin 576 has a right margin of 36 points, or 60 tenths.
void MusicXMLScoreWriter::writePageLayout()
{
    const SetupBlock& block = m_score.setupBlock();
    const Rect& page = m_score.docRect();
    const int32_t systemDistance = tenths(block.systemSpacing);
    const int32_t staffDistance = tenths(block.staffSpacing);
    const int32_t height = tenths(page.height);
    const int32_t width = tenths(page.width);
    const int32_t topMargin = tenths(page.height - static_cast<double>(block.tMargin));
    const int32_t bottomMargin = tenths(block.bMargin) - 120;
    const int32_t leftMargin = tenths(block.lMargin);
    const int32_t rightMargin = tenths(page.width - static_cast<double>(block.rMargin));
    // These members outlive the method and hold values from before the clamping below.
    // m_topSystemMargin is the top margin line measured up from the bottom edge: with a height of
    // 1320 tenths and a top margin of 120 it is 1200.
    m_systemDistance = systemDistance;
    m_topSystemMargin = height - topMargin;
    m_lMargin = leftMargin;

    XmlWriter& xml = m_state.xml();
    xml.openElement("page-layout");
    xml.textElement("page-height", std::to_string(height));
    xml.textElement("page-width", std::to_string(width));
    xml.openElement("page-margins", {{"type", "both"}});
    xml.textElement("left-margin", std::to_string(leftMargin));
    xml.textElement("right-margin", std::to_string(rightMargin));
    // A margin past the paper's edge describes no page, and readers refuse
    // or misplace it: a page whose bottom margin is under 120 tenths, or whose
    // top margin is under a system distance, gives no margin there instead.
    xml.textElement("top-margin", std::to_string(std::max(0, topMargin - systemDistance)));
    xml.textElement("bottom-margin", std::to_string(std::max(0, bottomMargin)));
    xml.closeElement("page-margins");
    xml.closeElement("page-layout");
    xml.openElement("system-layout");
    xml.openElement("system-margins");
    xml.textElement("left-margin", "0");
    xml.textElement("right-margin", "0");
    xml.closeElement("system-margins");
    xml.textElement("system-distance", std::to_string(systemDistance));
    xml.textElement("top-system-distance", std::to_string(topMargin));
    xml.closeElement("system-layout");
    xml.openElement("staff-layout");
    xml.textElement("staff-distance", std::to_string(staffDistance));
    xml.closeElement("staff-layout");
}

// Line widths are written in tenths. The beam and staff preferences are fractions of the 40
// tenths, so 0.125 gives 5, while the barline constants are points already converted: 5/6 of a
// tenth is half a point and 10/3 are two points.
void MusicXMLScoreWriter::writeAppearance()
{
    const Preferences& preferences = m_score.preferences();
    XmlWriter& xml = m_state.xml();
    const auto width = [&xml](const char* type, double value) {
        xml.textElement("line-width", xmlFormat("%f", value), {{"type", type}});
    };
    xml.openElement("appearance");
    width("stem", static_cast<double>(0.8f));
    width("beam", static_cast<double>(preferences.beamThickness() * 40.0f));
    width("staff", static_cast<double>(preferences.staffThickness() * 40.0f));
    width("light-barline", static_cast<double>(5.0f / 6.0f));
    width("heavy-barline", static_cast<double>(10.0f / 3.0f));
    width("ledger", 1.25);
    width("ending", 1.25);
    // This preference works as a divisor, so a larger value gives a thinner wedge: 24 yields 1
    // point or about 1.67 tenths, 48 half of that. Zero or less would divide by zero or turn
    // negative, and writes a width of 0 instead.
    const float divisor = preferences.crescLineThickness();
    width("wedge", divisor > 0.0f ? static_cast<double>(24.0f / divisor) * 40.0 / 24.0 : 0.0);
    width("enclosure", 1.25);
    width("tuplet-bracket", 1.25);
    xml.textElement("note-size", "70", {{"type", "grace"}});
    xml.textElement("note-size", "70", {{"type", "cue"}});
    xml.closeElement("appearance");
    writeFonts();
}

// Follows the appearance element directly because the DTD wants the fonts last in defaults, in the
// order music, word, lyric.
void MusicXMLScoreWriter::writeFonts()
{
    XmlWriter& xml = m_state.xml();
    const Preferences& preferences = m_score.preferences();
    // The stored font number indexes a fixed table of names, so a number outside it is pulled to
    // the nearest valid entry.
    const int32_t font = std::clamp<int32_t>(preferences.defaultFont(), 0, MusicFontIndex::Count - 1);
    const std::string musicFamily(MusicFontCheck::musicFontNames[static_cast<std::size_t>(font)]);
    xml.emptyElement("music-font", {{"font-family", musicFamily},
                                       {"font-size", xmlFormat("%f", static_cast<double>(m_score.setupBlock().ptSize))}});
    const LabelFont text = m_score.textFont();
    xml.emptyElement("word-font", {{"font-family", text.name}, {"font-size", xmlFormat("%f", static_cast<double>(text.size))}});
    const LabelFont lyric = m_score.lyricFont();
    xml.emptyElement("lyric-font", {{"font-family", lyric.name},
                                       {"font-size", xmlFormat("%f", static_cast<double>(lyric.size))}, {"name", "verse"}});
}

// Writes one text at a fixed place on a page. The position is given in points and converted here;
// bottom and left alignment make it the lower left corner of the text.
void MusicXMLScoreWriter::writeCredit(
    int32_t page, float x, float y, const std::string& family, float size, const std::string& words)
{
    XmlWriter& xml = m_state.xml();
    xml.openElement("credit", {{"page", std::to_string(page)}});
    xml.textElement("credit-words", words,
        {{"default-x", std::to_string(tenths(x))}, {"default-y", std::to_string(tenths(y))}, {"font-family", family},
            {"font-size", xmlFormat("%f", static_cast<double>(size))}, {"valign", "bottom"}, {"justify", "left"}});
    xml.closeElement("credit");
}

// Two page counts are at work: n is the place in the page list, counted from 1, and tells the
// reader which page the credit belongs to, while the printed figure comes from the page's own
// number plus one. The two may differ.
void MusicXMLScoreWriter::writeCredits()
{
    int32_t n = 1;
    for (const std::shared_ptr<Page>& page : m_score.pageList()) {
        if (const std::shared_ptr<PageNumber>& number = page->pNumber()) {
            const int32_t x = tenths(number->getXPos());
            const int32_t y = tenths(number->getYPos());
            // A page number whose x or y comes to 0 tenths is left out.
            if (x != 0 && y != 0) {
                const LabelFont& font = m_score.pageNumberFont();
                writeCredit(n, number->getXPos(), number->getYPos(), font.name, font.size,
                    std::to_string(page->pageNumber() + 1));
            }
        }
        writeTextOnPageTo(n);
        ++n;
    }
}

// The page argument counts from 1 but onPage() counts from 0, hence the subtraction in the test.
// Comparing typeid admits exact LMText objects; a dynamic_cast would let derived kinds through as
// well, and they would then appear as credits too.
void MusicXMLScoreWriter::writeTextOnPageTo(int32_t page)
{
    const auto write = [this, page](const LMText& text) {
        const TextStyle style = text.text().styleAtStart();
        writeCredit(page, text.x1(), text.y1(), style.family, style.size, text.string());
    };
    // Header texts show on every page.
    for (const std::shared_ptr<LMText>& header : m_score.headerList())
        write(*header);
    // Only plain text blocks: measure, tempo and other kinds of text are
    // directions of their measure.
    for (const auto* list : {&m_score.textList(), &m_score.titleList()})
        for (const std::shared_ptr<LMText>& text : *list)
            if (typeid(*text) == typeid(LMText) && text->onPage() == page - 1)
                write(*text);
}

// ---- Parts and groups ----------------------------------------------------------------------

bool MusicXMLScoreWriter::crossesToNext(int32_t staff) const
{
    // Voices are stored staff by staff, so those of a staff begin at staff * voicesPerStaff. The
    // loop covers the voices of this staff and the next in one run, stopping early if the store
    // has fewer.
    const MeasureMaster& store = m_score.measureMaster();
    // A beam or slur of the staff reaching down, or of the next staff
    // reaching up, joins the two; so does a note of a voice drawn on the
    // other staff.
    for (int32_t v = staff * ScoreView::voicesPerStaff;
         v < (staff + 2) * ScoreView::voicesPerStaff && v < store.voiceCount(); ++v) {
        const bool lower = v >= (staff + 1) * ScoreView::voicesPerStaff;
        // The test depends on the side the voice is on. For staff 2, an upper voice crosses with a
        // member on staff 3 or further down, a lower voice only with a member on staff 2; one
        // reaching from 3 to 4 concerns the next pair. A member without a staff reports -1 and
        // satisfies neither test, as staves count from 0.
        const auto across = [staff, lower](int32_t member) { return lower ? member == staff : member > staff; };
        for (const std::shared_ptr<Measure>& measure : store.voiceList()[static_cast<std::size_t>(v)]) {
            for (const std::shared_ptr<LMImage>& image : measure->noteList()) {
                const int32_t code = image->routineCode();
                if (!isAnyNoteOrRest(code))
                    continue;
                // Catches an object that is itself drawn on the other staff, before its beam and
                // slur are looked at.
                if (across(memberStaff(image.get())))
                    return true;
                // Stays null for an object without a beam, which then skips the member loop below.
                const NoteGroup* beam = nullptr;
                if (const auto* note = dynamic_cast<const LMNote*>(image.get())) {
                    beam = note->beam().get();
                    if (note->hasSlur() && note->slurObject())
                        for (const LMNote* member : note->slurObject()->noteList())
                            if (across(memberStaff(member)))
                                return true;
                } else if (const auto* rest = dynamic_cast<const LMRest*>(image.get())) {
                    beam = rest->beam().get();
                }
                if (beam != nullptr)
                    for (const LMImage* member : beam->noteList())
                        if (across(memberStaff(member)))
                            return true;
            }
        }
    }
    // A grace note that changes staff stands alone in a voice of the staff it
    // is drawn on; written in the voice of the note it leads to, it needs that
    // note's staff in its part.
    for (int32_t m = 0; m < store.measureCount(); ++m)
        for (const GraceLead& lead : graceLeadsIn(staff, staff + 1, m, {}))
            if (memberStaff(lead.grace) != memberStaff(lead.note))
                return true;
    // Reached after all voices and grace notes of the pair have been searched; the first crossing
    // found ends the search earlier.
    return false;
}

// Walks the staves from the top and closes each part before opening the next, so that every staff
// falls in exactly one part. With four staves and a crossing from 0 to 1, the parts are 0-1, 2 and
// 3, provided 2 and 3 do not cross. A crossing from 1 to 2 would not be asked about, since 1
// already ends a part.
void MusicXMLScoreWriter::buildPartStructure()
{
    m_parts.clear();
    const int32_t staves = m_score.measureMaster().voiceCount() / ScoreView::voicesPerStaff;
    int32_t staff = 0;
    while (staff < staves) {
        // A part holds at most two staves: the staff below a crossing joins it.
        const bool crosses = staff + 1 < staves && crossesToNext(staff);
        const int32_t last = crosses ? staff + 1 : staff;
        // The part number is taken from the list size before the push and so starts at 1, while
        // the staves stay zero-based. Brace and barline records count staves from 1, which is why
        // writePartDataTo adds one when it looks them up.
        m_parts.push_back({static_cast<int32_t>(m_parts.size()) + 1, staff, last});
        staff = last + 1;
    }
}

// Gives a group the nesting level one above the number of earlier groups that share a staff with
// it. After a group 1-4 at level 1, a group 1-2 gets level 2, and so does 3-4, as it overlaps 1-4
// but not 1-2. Only the first count records are compared, so an outer group must be listed before
// the ones inside it to get the lower level.
int32_t MusicXMLScoreWriter::calcLevel(std::size_t count, int32_t first, int32_t last) const
{
    int32_t level = 1;
    for (std::size_t r = 0; r < count && r < m_xmlBraceList.size(); ++r)
        if (m_xmlBraceList[r].lastStaff >= first && m_xmlBraceList[r].firstStaff <= last)
            ++level;
    return level;
}

// Fills the two lists that the part-group methods search, from the brace type of the setup block.
// Staves count from 1 in the brace groups, and levels start at 1 for the outermost group.
void MusicXMLScoreWriter::buildBraceStructure()
{
    // Each export starts its groups afresh; a kind without groups writes none.
    m_xmlBraceList.clear();
    m_xmlBarlineList.clear();
    const SetupBlock& block = m_score.setupBlock();
    const int32_t staves = block.stavesPerSystem;
    switch (block.braceType) {
    case 0:
    case 1:
        m_xmlBraceList.push_back({block.braceType, 1, staves, 1});
        m_xmlBarlineList.push_back({0, 1, staves});
        break;
    case 2:
        // With a single staff the brace would start at staff 0, so this kind needs two; with four
        // staves it braces 3 and 4.
        if (staves >= 2) {
            m_xmlBraceList.push_back({0, staves - 1, staves, 1});
            for (int32_t i = 0; i <= staves - 3; ++i)
                m_xmlBarlineList.push_back({0, i, i});
            m_xmlBarlineList.push_back({0, staves - 1, staves});
        }
        break;
    case 3:
    // With no brace recorded, the part list gets no part-group at all, as the barline list is
    // consulted only once a group has started.
    case 4: m_xmlBarlineList.push_back({0, 1, staves}); break;
    case 5: {
        const Score::BraceSetup& braces = m_score.braceSetup();
        // The groups lie in data as pairs of first and last staff, so group 1 is at entries 2 and
        // 3, and a first staff of 0 ends the list. Because the brace list was cleared above, r
        // equals the number of groups already stored, and calcLevel compares the new one with all
        // of them.
        for (std::size_t r = 0; r < Score::BraceSetup::groups && braces.data[2 * r] != 0; ++r) {
            const int32_t first = braces.data[2 * r];
            const int32_t last = braces.data[2 * r + 1];
            m_xmlBraceList.push_back({braces.type[r], first, last, calcLevel(r, first, last)});
        }
        const Score::BarlineSetup& barlines = m_score.barlineSetup();
        for (std::size_t r = 0; r < Score::BarlineSetup::groups && barlines.data[2 * r] != 0; ++r)
            m_xmlBarlineList.push_back({barlines.type[r], barlines.data[2 * r], barlines.data[2 * r + 1]});
        break;
    }
    default: break;
    }
}

// Lists the groups as readable text for diagnosis. It reads whatever buildBraceStructure last left
// behind and is empty while both lists are.
std::string MusicXMLScoreWriter::displayBraceStructure() const
{
    std::string text;
    for (std::size_t i = 0; i < m_xmlBraceList.size(); ++i) {
        const BraceRecord& brace = m_xmlBraceList[i];
        text += xmlFormat("BRACE AT %d is %d from %d to %d LEVEL %d\n", static_cast<int32_t>(i), brace.groupType,
            brace.firstStaff, brace.lastStaff, brace.level);
    }
    for (std::size_t i = 0; i < m_xmlBarlineList.size(); ++i) {
        const BarlineRecord& barline = m_xmlBarlineList[i];
        text += xmlFormat("BARLINE AT %d is %d from %d to %d\n", static_cast<int32_t>(i), barline.barlineType,
            barline.firstStaff, barline.lastStaff);
    }
    return text;
}

// Returns the type of the first group that starts on this one-based staff at this level, or -1.
// Type 0 is a real group, so callers must compare with -1 and not test for zero.
int32_t MusicXMLScoreWriter::getStartBraceAtLevel(int32_t staff, int32_t level) const
{
    for (const BraceRecord& brace : m_xmlBraceList)
        if (brace.firstStaff == staff && brace.level == level)
            return brace.groupType;
    return -1;
}

int32_t MusicXMLScoreWriter::getEndBraceAtLevel(int32_t staff, int32_t level) const
{
    for (const BraceRecord& brace : m_xmlBraceList)
        if (brace.lastStaff == staff && brace.level == level)
            return brace.groupType;
    return -1;
}

// Says whether barlines run through the group starting here. The spans must match exactly: a brace
// over 1-2 with a barline group over 1-4 gives false. Without a brace, last stays -1, which no
// real staff range ends on.
bool MusicXMLScoreWriter::checkGroupBarline(int32_t staff, int32_t level) const
{
    int32_t last = -1;
    for (const BraceRecord& brace : m_xmlBraceList)
        if (brace.firstStaff == staff && brace.level == level) {
            last = brace.lastStaff;
            break;
        }
    return std::any_of(m_xmlBarlineList.begin(), m_xmlBarlineList.end(),
        [&](const BarlineRecord& group) { return group.firstStaff == staff && group.lastStaff == last; });
}

// Opens the groups that begin at a staff, outer level first, so that level 2 nests inside level 1.
// A group deeper than level 2 is written neither here nor by writeEndsGroupTo.
void MusicXMLScoreWriter::writeStartsGroupTo(int32_t staff)
{
    XmlWriter& xml = m_state.xml();
    // Only levels 1 and 2 have a group number MusicXML readers expect here.
    for (int32_t level = 1; level <= 2; ++level) {
        const int32_t type = getStartBraceAtLevel(staff, level);
        if (type == -1)
            continue;
        xml.openElement("part-group", {{"number", std::to_string(level)}, {"type", "start"}});
        static constexpr const char* symbols[] = {"brace", "bracket", "line"};
        // A type outside the table still opens a group, just without a symbol. The offset moves
        // left with the level, -7 tenths for level 1 and -14 for level 2.
        if (type >= 0 && type <= 2)
            xml.textElement("group-symbol", symbols[type], {{"default-x", std::to_string(-7 * level)}});
        xml.textElement("group-barline", checkGroupBarline(staff, level) ? "yes" : "no");
        xml.closeElement("part-group");
    }
}

// The number attribute ties a stop to its start, so the stops need not come in reverse order of
// nesting.
void MusicXMLScoreWriter::writeEndsGroupTo(int32_t staff)
{
    for (int32_t level = 1; level <= 2; ++level)
        if (getEndBraceAtLevel(staff, level) != -1)
            m_state.xml().emptyElement("part-group", {{"number", std::to_string(level)}, {"type", "stop"}});
}

// The groups have to be rebuilt before the loop, since writePartDataTo searches them for each
// part. The parts themselves come from buildPartStructure and must already exist.
void MusicXMLScoreWriter::writePartList()
{
    buildBraceStructure();
    XmlWriter& xml = m_state.xml();
    xml.openElement("part-list");
    for (const PartRecord& part : m_parts)
        writePartDataTo(part);
    xml.closeElement("part-list");
}

// Writes one part's entry, with group starts before the score-part and group stops after it,
// because MusicXML lets a part-group enclose the entries between the two. A part of two staves
// takes its name, channel, program and volume from the first staff; the last staff matters only
// for the stops.
void MusicXMLScoreWriter::writePartDataTo(const PartRecord& part)
{
    const int32_t f = part.firstStaff;
    const ScoreSetup& setup = m_score.scoreSetup();
    writeStartsGroupTo(f + 1);
    std::string name = m_score.findMStringFromGNum(f);
    if (name.empty())
        name = m_score.findSStringFromGNum(f);
    const bool named = !name.empty();
    // The part-name element is required, so a staff without a label gets one such as "Staff 3" for
    // f = 2, marked as not to be printed. The abbreviation below is treated the same way.
    if (!named)
        name = xmlFormat("Staff %d", f + 1);
    // A label list may be shorter than the number of staves; a missing entry reads as empty and
    // leads on to the next fallback.
    const auto labelAt = [f](const std::vector<std::string>& labels) {
        return static_cast<std::size_t>(f) < labels.size() ? labels[static_cast<std::size_t>(f)] : std::string();
    };
    std::string abbreviation = labelAt(setup.mainAbbrevStrings);
    if (abbreviation.empty())
        abbreviation = labelAt(setup.secondAbbrevStrings);
    const bool abbreviated = !abbreviation.empty();
    if (!abbreviated)
        abbreviation = xmlFormat("St %d", f + 1);

    const std::string id = xmlFormat("P%d", part.partNumber);
    // The score-instrument and midi-instrument elements must carry the same id, for part 1
    // "P1-I1", as the second refers to the first.
    const std::string instrument = xmlFormat("P%d-I%d", part.partNumber, part.partNumber);
    XmlWriter& xml = m_state.xml();
    xml.openElement("score-part", {{"id", id}});
    xml.textElement("part-name", name, {{"print-object", named ? "yes" : "no"}});
    xml.textElement("part-abbreviation", abbreviation, {{"print-object", abbreviated ? "yes" : "no"}});
    xml.openElement("score-instrument", {{"id", instrument}});
    xml.textElement("instrument-name", name);
    xml.closeElement("score-instrument");
    xml.openElement("midi-instrument", {{"id", instrument}});
    // MusicXML counts channels 1-16 and programs 1-128, as the staff's patch
    // counts, and gives the volume in percent: the stored values are brought
    // into those ranges.
    const ScoreDocumentFields& fields = m_score.fields();
    // Keeps the index inside the volume array, which is read directly below.
    const auto staffIndex = static_cast<std::size_t>(std::clamp(f, 0, ScoreView::maxStaves - 1));
    xml.textElement("midi-channel", std::to_string(StaffRouting::channelOnStaff(m_score, f)));
    xml.textElement("midi-program", std::to_string(std::clamp(StaffRouting::patchAt(m_score, f), 1, 128)));
    // Multiplying before dividing matters in whole numbers: 64 gives 6400 / 127 = 50 and 127 gives
    // 100, while dividing first would turn all values under 127 into 0.
    xml.textElement("volume", std::to_string(std::clamp(fields.midiVolume[staffIndex], 0, 127) * 100 / 127));
    xml.closeElement("midi-instrument");
    xml.closeElement("score-part");
    writeEndsGroupTo(part.lastStaff + 1);
}

}  // namespace tessarel
