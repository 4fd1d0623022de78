// The parts of a MusicXML export: one measure element per measure with its
// print element, attributes (divisions, key, time, staves, clefs, staff
// details) and barlines.
#include "interchange/MusicXMLScoreWriter.h"
#include "interchange/MusicXMLScoreWriterParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "model/core/Utilities.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffKinds.h"
#include "model/staves/StaffSwitch.h"

namespace tessarel {

namespace {

// Barline type codes as the score's barlines hold them. writeBarlineTo gives the three repeat
// codes their own bar style and repeat direction; the single barline has no case there and so
// writes no element, which makes it the neutral value for a measure without a spine or barline.
constexpr int32_t repeatStart = 26;
constexpr int32_t repeatEnd = 27;
constexpr int32_t repeatBoth = 29;
constexpr int32_t singleBarline = 19;
// Staves a part may span: the lists per staff have room for this many.
constexpr std::size_t partStaffSlots = MusicXMLScoreWriter::PartState::slots;

// The page index whose first system begins with the measure, -1 for none.
int32_t measureStartsPage(const ScoreView& score, int32_t measure)
{
    const auto& pages = score.pageList();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto& systems = pages[p]->systemList();
        // A page without systems cannot match and is passed over. The search stops at the first
        // page that begins after the measure, so it relies on the page list being in measure
        // order.
        if (!systems.empty() && systems.front()->firstMeasure() == measure)
            return static_cast<int32_t>(p);
        if (pages[p]->firstMeasure() > measure)
            break;
    }
    return -1;
}

// True only for the first measure of a system. A measure that no system holds gives false, so no
// print element is written for it.
bool measureStartsSystem(const ScoreView& score, int32_t measure)
{
    const System* system = score.findSystemFromMeasure(measure);
    return system != nullptr && system->firstMeasure() == measure;
}

}  // namespace

// Counts the lines from the distance between the top and bottom line in the kind's geometry row.
// Lines a full staff height apart give 1.0 / 0.25 + 1 = 5; a top and bottom line at the same
// height give 1. Kinds without lines return 0 early, since the formula would count one line for
// them.
int32_t MusicXMLScoreWriter::staffLinesFromCode(int32_t staffKind)
{
    const int32_t kind = plainStaffKind(staffKind);
    if (kind == staffkind::noLines)
        return 0;
    const StaffKindGeometry row = staffKindGeometry(kind);
    // The table spaces lines a quarter of the staff height apart.
    return std::max(0, static_cast<int32_t>(std::lround((row.topLine - row.bottomLine) / 0.25f)) + 1);
}

// Writes the part elements in the order of m_parts, so the part records must be built before.
// Every part runs through the same measures from 0, because a partwise document expects the parts
// to agree in their measures. A fresh PartState for each part keeps the key, clefs, visibility
// flags and pending repeats of one part out of the next.
void MusicXMLScoreWriter::writeParts()
{
    const int32_t measures = m_score.measureMaster().measureCount();
    // A voice count below zero is raised to zero before the cast; as an unsigned value it would
    // become a huge staff count.
    const std::size_t staves = static_cast<std::size_t>(std::max(0, m_score.measureMaster().voiceCount()))
        / static_cast<std::size_t>(ScoreView::voicesPerStaff);
    for (const PartRecord& record : m_parts) {
        m_state.xml().openElement("part", {{"id", "P" + std::to_string(record.partNumber)}});
        PartState part;
        part.firstStaff = record.firstStaff;
        // The flags are indexed by the global staff number, not by the staff's place in the part,
        // so the array is sized by the score. They start as visible, so a staff shown from the
        // beginning needs no print-object attribute.
        part.lastStaff = record.lastStaff;
        // One flag for every staff of the score, however many it has.
        part.staffIsVisibleArray.assign(staves + 1, true);
        // Both tables cover the whole part and are filled before its first measure, because the
        // measure code reads from them as it goes.
        buildStaffTypeStructure(part);
        collectOctaveLines(part);
        for (int32_t m = 0; m < measures; ++m)
            writePartMeasureTo(part, m);
        m_state.xml().closeElement("part");
    }
}

// Appends without sorting. The lists are in score order only because buildStaffTypeStructure walks
// the systems, and the switches inside them, from front to back.
void MusicXMLScoreWriter::addStaffType(PartState& part, std::size_t list, int32_t kind, int32_t measure, float position)
{
    part.masterStaffTypeArray[list].push_back({kind, measure, position});
}

// Lists, for each staff of the part, the places where its kind changes: at the start of a system,
// or at a switch inside one. The lists are indexed by the staff's place in the part, and staves
// past the available slots get none.
void MusicXMLScoreWriter::buildStaffTypeStructure(PartState& part)
{
    for (auto& list : part.masterStaffTypeArray)
        list.clear();
    part.staffTypeCounter = 0;
    for (int32_t g = part.firstStaff; g <= part.lastStaff; ++g) {
        const auto k = static_cast<std::size_t>(g - part.firstStaff);
        if (k >= partStaffSlots)
            break;
        // The kind last recorded, carried from system to system so that a system opening with the
        // same kind adds no entry. Starting from -1 makes the first system that holds the staff
        // record its kind.
        int32_t last = -1;
        for (const System* system = m_score.findSystemFromMeasure(0); system != nullptr;
             system = m_score.nextSystem(system)) {
            const LMStaff* staff = system->findStaffObjWithGNum(g);
            // A system may lack this staff. The kind recorded before it then stays current for the
            // next system that has the staff.
            if (staff == nullptr)
                continue;
            const int32_t start = staff->firstStaffType();
            if (start != last) {
                addStaffType(part, k, start, system->measureNum(), 0.0f);
                last = start;
            }
            if (!staff->switchList())
                continue;
            for (const std::shared_ptr<StaffSwitch>& change : *staff->switchList()) {
                if (change->switchType() == last)
                    continue;
                const MeasureInfo* info = m_score.measureInfo(change->switchMNum());
                // Switch positions are kept in beats and stored here in quarters. With a beat of
                // half a quarter, a switch at beat position 3 is stored at 1.5. Without measure
                // data a beat counts as one quarter.
                const float multiplier = info != nullptr ? info->beatMultiplier() : 1.0f;
                addStaffType(part, k, change->switchType(), change->switchMNum(), change->switchBPos() * multiplier);
                last = change->switchType();
            }
        }
    }
}

// Compares the first two measures by their full duration. One quarter followed by four quarters is
// an upbeat when the second measure shows no time signature; if it shows one, the difference may
// be a change of meter and the answer is false. A score with fewer than two measures gives false
// as well.
bool MusicXMLScoreWriter::opensWithUpbeat() const
{
    const MeasureInfo* first = m_score.measureInfo(0);
    const MeasureInfo* next = m_score.measureInfo(1);
    // Less than a 128th of a quarter is the rounding of placed beats.
    constexpr float slack = 1.0f / 128.0f;
    return first != nullptr && next != nullptr && !next->displayTimeSig() &&
           first->fullMeasureDur() < next->fullMeasureDur() - slack;
}

// Writes one measure of one part in a fixed order: print, attributes, tempos, a repeat start on
// the left, the notes, the right barline. Inside attributes the MusicXML schema prescribes the
// sequence divisions, key, time, staves, clef, staff-details, transpose, so the blocks below must
// not be reordered.
void MusicXMLScoreWriter::writePartMeasureTo(PartState& part, int32_t m)
{
    XmlWriter& xml = m_state.xml();
    const MSpine* spine = m_score.spineFromMeasure(m);
    const MeasureInfo* info = m_score.measureInfo(m);
    const int32_t f = part.firstStaff;
    // Without a spine the measure is still written, with width 0 and a single barline, so that
    // this part keeps as many measures as the others.
    const int32_t width = spine != nullptr ? tenths(spine->endMeasure() - spine->leftMeasure()) : 0;
    int32_t kind = spine != nullptr && spine->barline() ? spine->barline()->barlineTypeAt(f) : singleBarline;

    // The number is the measure's index plus one even for an uncounted measure, so an upbeat is
    // number 1 with implicit set and the measure after it is number 2.
    const std::string number = std::to_string(m + 1);
    const std::string widthText = std::to_string(std::max(0, width));
    // A measure left out of the numbering (an upbeat the score does not
    // count) is one the file's readers do not count either; its length is its
    // music's, as the score holds it. So is an opening measure shorter than
    // the meter its time signature shows, which the next measure fills: an
    // upbeat, whoever left its number in.
    const bool uncounted = (info != nullptr && info->excluded()) || (m == 0 && opensWithUpbeat());
    if (uncounted)
        xml.openElement("measure", {{"number", number}, {"implicit", "yes"}, {"width", widthText}});
    else
        xml.openElement("measure", {{"number", number}, {"width", widthText}});
    checkPrintDataTo(part, m);
    xml.openElement("attributes");
    if (m == 0)
        xml.textElement("divisions", std::to_string(m_state.divisions()));
    // The key list has one entry per staff and the part takes that of its first staff. A staff
    // beyond the end of the list writes no key.
    if (info != nullptr && info->displayKeySig() && info->keySigObj() && info->keySigTypeList()
        && static_cast<std::size_t>(f) < info->keySigTypeList()->size()) {
        const int32_t key = (*info->keySigTypeList())[static_cast<std::size_t>(f)]->kType();
        // The custom keys (codes 8 and 9) have no fifths of their own; they
        // are written as a key without signs so the document stays valid.
        const int32_t fifths = key >= -7 && key <= 7 ? key : 0;
        // The raw key code is compared, not the fifths. A change from a custom key to code 0 is
        // therefore written again, although both give 0 fifths.
        if (key != part.key) {
            xml.openElement("key");
            xml.textElement("fifths", std::to_string(fifths));
            xml.textElement("mode", "major");
            xml.closeElement("key");
            part.key = key;
        }
    }
    if (info != nullptr && info->displayTimeSig() && info->timeSigObject()) {
        const auto& signatures = info->timeSigObject()->timeSigList();
        if (!signatures.empty()) {
            // A staff past the end of the list takes the last signature, so a list with one entry
            // serves all staves.
            const std::size_t index = std::min(static_cast<std::size_t>(f), signatures.size() - 1);
            signatures[index]->writeTimeSigTo(xml);
        }
    }
    // A part of several staves declares their number and opening clefs once, in its first measure.
    // The clefs are those in force at position 0, with treble when there is no measure data, and
    // are remembered in the part state. The loop also stops at the slot limit, because part.clefs
    // is indexed by it.
    if (m == 0 && part.lastStaff > part.firstStaff) {
        xml.textElement("staves", std::to_string(part.lastStaff - part.firstStaff + 1));
        for (int32_t i = 0; i <= part.lastStaff - part.firstStaff && static_cast<std::size_t>(i) < partStaffSlots; ++i) {
            const int32_t clef = info != nullptr ? info->clefOnAt(f + i, 0.0f) : RoutineCode::TrebleClef;
            part.clefs[static_cast<std::size_t>(i)] = clef;
            writeClefTo(clef, i + 1);
        }
    }
    if (part.lastStaff == part.firstStaff) {
        staffIsVisibleTo(part, f, m);
    } else {
        for (int32_t i = 0; i <= part.lastStaff - part.firstStaff; ++i)
            multiStaffIsVisibleTo(part, f + i, i + 1, m);
    }
    if (m == 0)
        writeTransposeTo(f);
    xml.closeElement("attributes");
    // The tempo belongs to the score, so the first part alone carries it.
    if (f == m_parts.front().firstStaff)
        writeTemposTo(m);
    // The start repeat comes either from the barline that ended the previous measure (prevBL) or
    // from this measure's own barline. Testing both in one condition writes a single element when
    // both are set.
    if (part.prevBL || (spine != nullptr && spine->barline() && spine->barline()->hasBeginRepeat())) {
        writeBarlineTo(repeatStart);
        part.prevBL = false;
    }
    if (info != nullptr)
        writeNotesMultiStaffTo(part, *info, m);
    // Done after the last measure's notes and before its barline, while the measure element is
    // still open, so the stops land inside it.
    if (m + 1 >= m_score.measureMaster().measureCount())
        closeOctaveLines(part);
    // A repeat start belongs to the left of the next measure.
    if (kind == repeatStart) {
        kind = singleBarline;
        part.prevBL = true;
    } else if (kind == repeatBoth) {
        kind = repeatEnd;
        part.prevBL = true;
    }
    writeBarlineTo(kind);
    xml.closeElement("measure");
    writeDivider();
}

namespace {

// The diatonic steps of a chromatic transposition, by the nearest major or
// minor interval within the octave (a tritone counts as a fourth).
int32_t diatonicStepsOf(int32_t chromatic)
{
    static constexpr int32_t steps[] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
    // Rounds the octaves down rather than toward zero, so that within stays between 0 and 11 and
    // can index the table. For -2 the octave is -1 and within is 10, giving -7 + 6 = -1, one step
    // down.
    const int32_t octaves = chromatic >= 0 ? chromatic / 12 : -((-chromatic + 11) / 12);
    const int32_t within = chromatic - octaves * 12;
    return octaves * 7 + steps[within];
}

}  // namespace

// Written once per part, from its first staff, and left out when the staff sounds as written.
void MusicXMLScoreWriter::writeTransposeTo(int32_t staff)
{
    const int32_t chromatic = StaffRouting::playbackTransAt(m_score, staff);
    if (chromatic == 0)
        return;
    XmlWriter& xml = m_state.xml();
    xml.openElement("transpose");
    // This division rounds toward zero, so the octaves and the rest share the sign of the
    // transposition. A value of -14 becomes octave-change -1, chromatic -2 and diatonic -1.
    const int32_t octaves = chromatic / 12;
    const int32_t rest = chromatic - octaves * 12;
    xml.textElement("diatonic", std::to_string(diatonicStepsOf(rest)));
    xml.textElement("chromatic", std::to_string(rest));
    if (octaves != 0)
        xml.textElement("octave-change", std::to_string(octaves));
    xml.closeElement("transpose");
}

// Writes a direction for each tempo-map row in this measure. Rows count measures from 1 while the
// argument counts from 0. The metronome mark keeps the row's own beat unit, and the sound element
// carries the same speed in quarters: a dotted quarter at 60 is written as quarter, dot and 60,
// with a sound tempo of 90.
void MusicXMLScoreWriter::writeTemposTo(int32_t measure)
{
    const TempoMap& map = m_score.tempoMap();
    // A map no one touched (off, its initial row the default, no change) is no
    // mark of the score's: other programs would print it as one.
    const bool untouched = !map.isOn() && (map.rows().size() < 2 || TempoMap::isEmpty(map.rows()[1]))
        && map.initial() == TempoMap().initial();
    if (untouched)
        return;
    XmlWriter& xml = m_state.xml();
    for (std::size_t k = 0; k < map.rows().size(); ++k) {
        const TempoMap::Row& row = map.rows()[k];
        if (TempoMap::isEmpty(row) || row.measure != measure + 1 || row.tempo <= 0.0f)
            continue;
        const double factor = TempoMap::noteValueFactor(row.noteKind);
        const double quarters = static_cast<double>(row.tempo) * factor;
        // The mark counts the beat it was written for: a dotted value is its
        // plain value dotted.
        const bool dotted = factor == 3.0 || factor == 1.5 || factor == 0.75 || factor == 0.375;
        const double plain = dotted ? factor / 1.5 : factor;
        const char* unit = plain >= 2.0 ? "half" : plain >= 1.0 ? "quarter" : plain >= 0.5 ? "eighth" : "16th";
        // The page shows the score's own tempo marks (written as its texts);
        // the map only plays, so its mark is not printed.
        xml.openElement("direction", {{"placement", "above"}});
        xml.openElement("direction-type");
        xml.openElement("metronome", { { "print-object", "no" } });
        xml.textElement("beat-unit", unit);
        if (dotted)
            xml.emptyElement("beat-unit-dot");
        // The printed count is rounded to a whole number, while the sound tempo below comes from
        // the unrounded value.
        xml.textElement("per-minute", std::to_string(std::lround(row.tempo)));
        xml.closeElement("metronome");
        xml.closeElement("direction-type");
        // Beats count from 1, so beat 1 has offset 0 and needs no element; a row placed before it
        // gets none either.
        const int32_t offset = m_state.divisionsOf(row.beat - 1.0f);
        if (offset > 0)
            xml.textElement("offset", std::to_string(offset));
        char tempo[32];
        std::snprintf(tempo, sizeof tempo, "%g", quarters);
        xml.emptyElement("sound", {{"tempo", tempo}});
        xml.closeElement("direction");
    }
}

// Writes the distance above each staff of the part, numbered from 1 within the part. The staff
// above is looked up in the system, not in the part, so the first staff measures its distance to
// the last staff of the part before it.
void MusicXMLScoreWriter::writeStaffLayouts(const PartState& part, const System* system)
{
    XmlWriter& xml = m_state.xml();
    int32_t n = 1;
    for (int32_t s = part.firstStaff; s <= part.lastStaff; ++s, ++n) {
        float above = 0.0f;
        if (system != nullptr) {
            const int32_t index = system->findStaffWithGNum(s);
            if (index > 0)
                above = system->staffAt(index - 1)->bottom() - system->staffAt(index)->top();
        }
        // No staff above, or a gap of exactly zero, falls back to 42 points, which is 42 * 40 / 24
        // = 70 tenths.
        if (above == 0.0f)
            above = 42.0f;
        xml.openElement("staff-layout", {{"number", std::to_string(n)}});
        xml.textElement("staff-distance", std::to_string(tenths(above)));
        xml.closeElement("staff-layout");
    }
}

// Measures from the bottom staff of the system before to the top line of this one. The system
// before is found through the previous measure, so the measure must be the first of its system.
// When either system or staff is not there, the distance from the defaults is used.
int32_t MusicXMLScoreWriter::systemDistanceAbove(int32_t measure) const
{
    const System* system = m_score.findSystemFromMeasure(measure);
    const System* before = m_score.findSystemFromMeasure(measure - 1);
    if (system == nullptr || before == nullptr || before->bottomStaff() == nullptr || system->topStaff() == nullptr)
        return m_systemDistance;
    return tenths(before->bottomStaff()->y1() - system->topStaff()->topLine());
}

// Writes at most one print element, and only where a page or system begins. The part holding staff
// 0 carries the system layout, and the other parts carry their staff distances.
void MusicXMLScoreWriter::checkPrintDataTo(const PartState& part, int32_t m)
{
    XmlWriter& xml = m_state.xml();
    const int32_t page = measureStartsPage(m_score, m);
    if (page >= 0) {
        const LMStaff* top = m_score.topStaffOnPage(page);
        const int32_t topT = top != nullptr ? tenths(top->topLine()) : 0;
        // Without a top staff the left edge equals the default margin, so the comparison below
        // writes no system margins.
        const int32_t x1T = top != nullptr ? tenths(top->x1()) : m_lMargin;
        // The first page opens the document, so it gets no new-page attribute.
        if (page == 0)
            xml.openElement("print", {{"page-number", "1"}});
        else
            xml.openElement("print", {{"new-page", "yes"}, {"page-number", std::to_string(page + 1)}});
        if (part.firstStaff != 0) {
            writeStaffLayouts(part, m_score.findSystemFromMeasure(m));
        } else {
            xml.openElement("system-layout");
            if (x1T != m_lMargin) {
                xml.openElement("system-margins");
                // The left margin is relative to the page's margin and may be negative. MusicXML
                // requires both margins inside system-margins, hence the explicit 0 on the right.
                xml.textElement("left-margin", std::to_string(x1T - m_lMargin));
                xml.textElement("right-margin", "0");
                xml.closeElement("system-margins");
            }
            xml.textElement("top-system-distance", std::to_string(m_topSystemMargin - topT + m_systemDistance));
            xml.closeElement("system-layout");
        }
        xml.closeElement("print");
        // A measure that starts a page also starts a system; returning here prevents a second
        // print element.
        return;
    }
    if (!measureStartsSystem(m_score, m))
        return;
    xml.openElement("print", {{"new-system", "yes"}});
    // The distance looks at the system of the measure before, which measure 0 does not have.
    if (m >= 1) {
        const System* system = m_score.findSystemFromMeasure(m);
        const int32_t distance = systemDistanceAbove(m);
        const int32_t leT = system != nullptr ? tenths(system->leftEdge()) : m_lMargin;
        if (part.firstStaff != 0) {
            writeStaffLayouts(part, system);
        } else {
            xml.openElement("system-layout");
            if (leT != m_lMargin) {
                xml.openElement("system-margins");
                xml.textElement("left-margin", std::to_string(leT - m_lMargin));
                xml.textElement("right-margin", "0");
                xml.closeElement("system-margins");
            }
            xml.textElement("system-distance", std::to_string(distance));
            xml.closeElement("system-layout");
        }
    }
    xml.closeElement("print");
}

// Number 0 marks a one-staff part: the tag gets no number attribute and the kinds are read from
// the first list.
void MusicXMLScoreWriter::staffIsVisibleTo(PartState& part, int32_t staff, int32_t measure)
{
    writeStaffVisibility(part, staff, 0, measure);
}

void MusicXMLScoreWriter::multiStaffIsVisibleTo(PartState& part, int32_t staff, int32_t number, int32_t measure)
{
    writeStaffVisibility(part, staff, number, measure);
}

// Writes staff-details only in the first measure of a system, because hiding is decided per
// system. An element appears when the staff's visibility differs from its flag, or when a visible
// staff changes its kind; otherwise nothing is written.
void MusicXMLScoreWriter::writeStaffVisibility(PartState& part, int32_t staff, int32_t number, int32_t m)
{
    const System* system = m_score.findSystemFromMeasure(m);
    if (system == nullptr || system->firstMeasure() != m)
        return;
    const auto listIndex = static_cast<std::size_t>(number == 0 ? 0 : number - 1);
    if (listIndex >= partStaffSlots)
        return;
    // The value -1 stands for no change of kind; the lambda below then closes the tag as an empty
    // element instead of adding the staff-lines block.
    int32_t kind = -1;
    const auto& list = part.masterStaffTypeArray[listIndex];
    if (part.staffTypeCounter < list.size()) {
        const PartState::StaffKindChange& change = list[part.staffTypeCounter];
        if (change.measure < m || (change.measure == m && change.position == 0.0f)) {
            ++part.staffTypeCounter;
            kind = change.kind;
        }
    }
    // The flag uses the global staff number, while the list above uses the staff's place in the
    // part.
    const auto flag = static_cast<std::size_t>(staff);
    if (flag >= part.staffIsVisibleArray.size())
        return;
    XmlWriter& xml = m_state.xml();
    std::string start = "<staff-details";
    if (number != 0)
        start += " number=\"" + std::to_string(number) + "\"";
    // The start tag as given, and the staff-lines block one level deeper
    // when the staff changes its kind here.
    const auto write = [&](const std::string& tag) {
        if (kind == -1) {
            xml.line(tag + "/>");
            return;
        }
        xml.line(tag + ">");
        xml.line("\t<staff-lines>" + std::to_string(staffLinesFromCode(kind)) + "</staff-lines>");
        xml.line("</staff-details>");
    };
    // Only the first of several hidden systems in a row writes the element. The flag then stays
    // false until the staff is shown again, when the other branch writes print-object and
    // print-spacing as yes.
    if (system->thisStaffIsHidden(staff)) {
        if (part.staffIsVisibleArray[flag]) {
            xml.line(start + " print-object=\"no\" print-spacing=\"no\"/>");
            part.staffIsVisibleArray[flag] = false;
        }
        return;
    }
    if (!part.staffIsVisibleArray[flag]) {
        write(start + " print-object=\"yes\" print-spacing=\"yes\"");
        part.staffIsVisibleArray[flag] = true;
    } else if (kind != -1) {
        write(start);
    }
}

// Codes without a case, the single barline among them, return before anything is opened, so style
// is set whenever the element is written. The forward repeat is the only one placed on the left,
// and so it must be written before the measure's notes.
void MusicXMLScoreWriter::writeBarlineTo(int32_t kind)
{
    XmlWriter& xml = m_state.xml();
    const char* style = nullptr;
    const char* location = "right";
    const char* repeat = nullptr;
    switch (kind) {
    case 22: style = "dotted"; break;
    case 24: style = "light-heavy"; break;
    case 25:
    case 31: style = "light-light"; break;
    case repeatStart:
        location = "left";
        style = "heavy-light";
        repeat = "forward";
        break;
    case repeatEnd:
        style = "light-heavy";
        repeat = "backward";
        break;
    case 28: style = "none"; break;
    case repeatBoth:
        style = "heavy-heavy";
        repeat = "backward";
        break;
    default: return;
    }
    xml.openElement("barline", {{"location", location}});
    xml.textElement("bar-style", style);
    if (repeat != nullptr)
        xml.emptyElement("repeat", {{"direction", repeat}});
    xml.closeElement("barline");
}

// Looks the code up in a small table. The octave column is the clef's octave change, so 14 is a G
// clef one octave up and 15 one octave down. A code that is not found returns the default
// ClefSign, whose own code is 10 and not the one passed in.
MusicXMLScoreWriter::ClefSign MusicXMLScoreWriter::clefSignOf(int32_t clef)
{
    static constexpr ClefSign rows[] = {
        {11, "F", 4, 0},
        {12, "C", 3, 0},
        {13, "C", 4, 0},
        {14, "G", 2, 1},
        {15, "G", 2, -1},
        {16, "F", 4, -1},
        {17, "percussion", 3, 0},
        {328, "percussion", 3, 0},
        {320, "G", 2, 2},
        {321, "F", 4, -2},
        {322, "G", 1, 0},
        {323, "C", 5, 0},
        {324, "C", 2, 0},
        {325, "C", 1, 0},
        {326, "F", 3, 0},
        {327, "F", 5, 0},
        {329, "F", 4, 1},
        {394, "G", 2, -2},
        {395, "F", 4, 2},
    };
    for (const ClefSign& row : rows)
        if (row.code == clef)
            return row;
    return {};
}

// The number is the staff's place within the part, from 1. Sign, line and octave change follow the
// order the MusicXML schema sets, and an octave change of 0 is left out.
void MusicXMLScoreWriter::writeClefTo(int32_t clef, int32_t number)
{
    const ClefSign row = clefSignOf(clef);
    XmlWriter& xml = m_state.xml();
    xml.openElement("clef", {{"number", std::to_string(number)}});
    xml.textElement("sign", row.sign);
    xml.textElement("line", std::to_string(row.line));
    if (row.octave != 0)
        xml.textElement("clef-octave-change", std::to_string(row.octave));
    xml.closeElement("clef");
}

}  // namespace tessarel
