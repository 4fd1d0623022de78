// The MusicXML import's directions: dynamics, wedges, octave shifts, lines,
// tempo marks, words, rehearsal marks and sound jumps; and the text of credits.
#include "interchange/musicxml/TXML2GuidoVisitor.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tessarel {

namespace {

// Position attributes in tenths; 0 stands for absent, as the converter reads them.
// The height of a staff of five lines, top line to bottom line.
constexpr long staffTenths = 40;

long positionTenths(const MxmlNode& element, const char* name)
{
    return std::lround(element.doubleAttribute(name, 0));
}

} // namespace

long TXML2GuidoVisitor::convertTenthsToHSX(double tenths)
{
    return std::lround(tenths * 8.0 / 40.0);
}

std::string TXML2GuidoVisitor::checkString(std::string text)
{
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '"' || c == '<' || c == '>'; }, ' ');
    return text;
}

void TXML2GuidoVisitor::addBeatOffset(const GuidoElementPtr& tag)
{
    if (fDirectionOffset == 0)
        return;
    std::ostringstream text;
    text << "beatOffset=\"" << static_cast<float>(fDirectionOffset) / static_cast<float>(fCurrentDivision) << "\"";
    tag->add(newGuidoParam(text.str(), false));
}

void TXML2GuidoVisitor::addPosition(const GuidoElementPtr& tag, const MxmlNode& element, bool withHeight)
{
    const struct {
        const char* name;
        bool x;
    } positions[] = {{"default-x", true}, {"default-y", false}, {"relative-x", true}, {"relative-y", false}};
    for (const auto& position : positions) {
        const long tenths = positionTenths(element, position.name);
        if (tenths == 0 || (!position.x && !withHeight))
            continue;
        tag->add(newGuidoParam(position.x ? "dx=\"" + std::to_string(convertTenthsToHSX(static_cast<double>(tenths))) + "hs\""
                                          : "dy=\"" + std::to_string(convertTenthsToHSY(static_cast<double>(tenths))) + "hs\"",
            false));
    }
    addBeatOffset(tag);
}

void TXML2GuidoVisitor::addFont(const GuidoElementPtr& tag, const MxmlNode& element)
{
    const std::string family = checkString(element.attribute("font-family"));
    const std::string style = checkString(element.attribute("font-style"));
    const std::string weight = checkString(element.attribute("font-weight"));
    const std::string size = element.attribute("font-size");
    if (!family.empty())
        tag->add(newGuidoParam("family=\"" + family + "\"", false));
    if (!style.empty())
        tag->add(newGuidoParam("style=\"" + style + "\"", false));
    if (!weight.empty())
        tag->add(newGuidoParam("weight=\"" + weight + "\"", false));
    // A size in points passes as written; a named one (medium) is quoted, as
    // the reader takes a bare value only as a number.
    if (!size.empty() && size.find_first_not_of("0123456789.") == std::string::npos)
        tag->add(newGuidoParam("size=" + size, false));
    else if (!size.empty())
        tag->add(newGuidoParam("size=\"" + checkString(size) + "\"", false));
}

namespace {

// The whole-note denominator of a metronome mark's one beat unit, 0 for a
// mark that counts no one unit (two beat units, an unknown unit, no tempo).
long metronomeUnit(const MxmlNode& metronome)
{
    if (metronome.children("beat-unit").size() != 1 || metronome.childText("per-minute").empty())
        return 0;
    static const struct {
        const char* name;
        long denominator;
    } units[] = {{"256th", 256}, {"128th", 128}, {"64th", 64}, {"32nd", 32}, {"16th", 16}, {"eighth", 8},
        {"quarter", 4}, {"half", 2}, {"whole", 1}};
    const std::string unit = metronome.childText("beat-unit");
    for (const auto& entry : units) {
        if (unit == entry.name)
            return entry.denominator;
    }
    return 0;
}

// As metronomeUnit, 0 also for a mark the file does not print (a tempo the
// music keeps without showing it).
long shownMetronomeUnit(const MxmlNode& metronome)
{
    return metronome.attribute("print-object") == "no" ? 0 : metronomeUnit(metronome);
}

bool sameMetronome(const MxmlNode& a, const MxmlNode& b)
{
    return a.childText("beat-unit") == b.childText("beat-unit") && a.childText("per-minute") == b.childText("per-minute")
        && a.children("beat-unit-dot").size() == b.children("beat-unit-dot").size();
}

bool isTempoWords(const MxmlNode& words)
{
    return !TXML2GuidoVisitor::checkString(words.text()).empty() && words.text() != "=";
}

} // namespace

std::vector<MxmlNode> TXML2GuidoVisitor::directionsAtPlace(const MxmlNode& direction) const
{
    // No note, backup or forward between them, the same offset, the same
    // staff; each look goes a bounded way, so a measure of many directions is
    // read in linear time.
    const long offset = direction.childInt("offset", 0);
    const auto atPlace = [&](const MxmlNode& each) {
        return each.isNamed("direction") && each.childInt("offset", 0) == offset && onThisStaff(each);
    };
    const auto ends = [](const MxmlNode& each) {
        return each.isNamed("note") || each.isNamed("backup") || each.isNamed("forward");
    };
    std::vector<MxmlNode> place;
    int looked = 0;
    for (MxmlNode each = direction.previousElement(); each && !ends(each) && ++looked <= wordsLookAround;
         each = each.previousElement())
        if (atPlace(each))
            place.push_back(each);
    std::reverse(place.begin(), place.end());
    place.push_back(direction);
    looked = 0;
    for (MxmlNode each = direction.nextElement(); each && !ends(each) && ++looked <= wordsLookAround;
         each = each.nextElement())
        if (atPlace(each))
            place.push_back(each);
    return place;
}

void TXML2GuidoVisitor::visitDirection(const MxmlNode& direction)
{
    if (!onThisStaff(direction))
        return;
    fDirectionOffset = std::clamp(direction.childInt("offset", 0), -1000000L, 1000000L);
    // A tempo's words and its metronome mark at one place make one mark, the
    // words beside the figure on one line, whether the file writes them in one
    // direction or in several; a mark the file repeats there is shown once.
    // Two marks, or words over a mark, would print over each other. The first
    // direction at the place that holds a shown mark writes it.
    const std::string side = direction.attribute("placement") == "below" ? "below" : "above";
    const auto onSide = [&](const MxmlNode& each) {
        return (each.attribute("placement") == "below" ? "below" : "above") == side;
    };
    MxmlNode lead;
    MxmlNode metronome;
    const std::vector<MxmlNode> place = directionsAtPlace(direction);
    for (const MxmlNode& each : place) {
        for (const MxmlNode& type : each.children("direction-type"))
            for (const MxmlNode& element : type.children("metronome"))
                if (!metronome && onSide(each) && shownMetronomeUnit(element) != 0) {
                    lead = each;
                    metronome = element;
                }
    }
    // Words join the mark when they stand on its side in a direction of their
    // own (or in the mark's direction): words beside a dynamic stay apart.
    const auto joins = [&](const MxmlNode& each) {
        if (each == lead)
            return true;
        bool words = false;
        for (const MxmlNode& type : each.children("direction-type"))
            for (const MxmlNode& element : type.children()) {
                if (!element.isNamed("words"))
                    return false;
                words = words || isTempoWords(element);
            }
        return words && onSide(each);
    };
    const bool joined = metronome && joins(direction);
    std::string tempoWords;
    if (joined && direction == lead) {
        for (const MxmlNode& each : place)
            if (joins(each))
                for (const MxmlNode& type : each.children("direction-type"))
                    for (const MxmlNode& element : type.children("words"))
                        if (isTempoWords(element))
                            tempoWords += (tempoWords.empty() ? "" : " ") + checkString(element.text());
    }
    bool tempoWritten = !tempoWords.empty() && visitMetronome(metronome, direction, tempoWords);
    const bool wordsTaken = joined && (direction != lead || tempoWritten);
    for (const MxmlNode& type : direction.children("direction-type")) {
        for (const MxmlNode& element : type.children()) {
            const std::string name = element.name();
            const bool repeated = name == "metronome" && metronome && element != metronome
                && sameMetronome(element, metronome);
            if ((wordsTaken && (name == "metronome" || name == "words")) || repeated) {
                tempoWritten = tempoWritten || name == "metronome";
                continue;
            }
            if (name == "dynamics")
                visitDynamics(element);
            else if (name == "wedge")
                visitWedge(element);
            else if (name == "octave-shift")
                visitOctaveShift(element);
            else if (name == "bracket")
                visitBracket(element);
            else if (name == "pedal")
                visitPedal(element);
            else if (name == "metronome")
                tempoWritten = visitMetronome(element, direction) || tempoWritten;
            else if (name == "words")
                visitWords(element, direction);
            else if (name == "rehearsal")
                visitRehearsal(element);
        }
    }
    if (const MxmlNode sound = direction.child("sound"))
        visitSound(sound, tempoWritten);
    fDirectionOffset = 0;
}

void TXML2GuidoVisitor::visitDynamics(const MxmlNode& dynamics)
{
    if (fInChord || fStaffVoiceIndex != 0)
        return;
    static const char* const marks[] = {"pppppp", "ppppp", "pppp", "ppp", "pp", "p", "mp", "mf", "f", "ff", "fff",
        "ffff", "fffff", "ffffff", "sf", "sfp", "sfpp", "fp", "rf", "rfz", "sfz", "sffz", "fz"};
    long index = 0;
    for (const MxmlNode& mark : dynamics.children()) {
        const std::string name = mark.name();
        if (std::find(std::begin(marks), std::end(marks), name) == std::end(marks))
            continue;
        const GuidoElementPtr tag = GuidoElement::newTag("intens");
        tag->add(newGuidoParam(name, true));
        for (const char* name : {"default-x", "relative-x"}) {
            const long tenths = positionTenths(dynamics, name);
            if (tenths != 0)
                tag->add(newGuidoParam(
                    "dx=\"" + std::to_string(convertTenthsToHSX(static_cast<double>(tenths)) + 5 * index) + "hs\"", false));
        }
        // The height is the default's moved by the relative one, from the top
        // line. A mark that would stand on the staff's lines (or gives no
        // height) takes the importer's place below the staff.
        const long height = positionTenths(dynamics, "default-y") + positionTenths(dynamics, "relative-y");
        if (height > 0 || height < -staffTenths)
            tag->add(newGuidoParam("dy=\"" + std::to_string(convertTenthsToHSY(static_cast<double>(height))) + "hs\"", false));
        addBeatOffset(tag);
        add(tag);
        ++index;
    }
}

void TXML2GuidoVisitor::visitWedge(const MxmlNode& wedge)
{
    if (fStaffVoiceIndex != 0)
        return;
    const std::string type = wedge.attribute("type");
    const double spread = wedge.doubleAttribute("spread", 0);
    const std::string height = "height=\"" + std::to_string(convertTenthsToHSX(spread)) + "hs\"";
    GuidoElementPtr tag;
    if (type == "crescendo") {
        tag = GuidoElement::newTag("crescBegin");
        fWedgeIsCresc = true;
    } else if (type == "diminuendo") {
        tag = GuidoElement::newTag("dimBegin");
        if (spread > 0)
            tag->add(newGuidoParam(height, false));
        fWedgeIsCresc = false;
    } else if (type == "stop") {
        tag = GuidoElement::newTag(fWedgeIsCresc ? "crescEnd" : "dimEnd");
        if (fWedgeIsCresc && spread > 0)
            tag->add(newGuidoParam(height, false));
    } else {
        return;
    }
    addPosition(tag, wedge);
    add(tag);
}

void TXML2GuidoVisitor::visitOctaveShift(const MxmlNode& shift)
{
    const long number = std::max(1L, shift.intAttribute("number", 1));
    const std::string type = shift.attribute("type");
    if (type == "stop") {
        const auto refused = std::find(m_refusedShifts.begin(), m_refusedShifts.end(), number);
        if (refused != m_refusedShifts.end()) {
            m_refusedShifts.erase(refused);
            return;
        }
        addTag("octEnd:" + std::to_string(number));
        return;
    }
    if (type != "up" && type != "down")
        return;
    const long size = shift.intAttribute("size", 8);
    // 8, 15 and 22 are one, two and three octaves; other sizes are no octave shift.
    const long octaves = size == 8 ? 1 : size == 15 ? 2 : size == 22 ? 3 : 0;
    if (octaves == 0) {
        warn("an octave shift of size " + std::to_string(size) + " is not converted");
        m_refusedShifts.push_back(number);
        return;
    }
    const GuidoElementPtr tag = GuidoElement::newTag("octBegin:" + std::to_string(number));
    tag->add(newGuidoParam(type == "up" ? -octaves : octaves, false));
    addPosition(tag, shift);
    add(tag);
}

void TXML2GuidoVisitor::visitBracket(const MxmlNode& bracket)
{
    if (fStaffVoiceIndex != 0)
        return;
    const long number = std::max(1L, bracket.intAttribute("number", 1));
    if (number >= 5)
        return;
    const std::string type = bracket.attribute("type");
    const std::string lineEnd = bracket.attribute("line-end");
    const bool knownEnd = lineEnd == "up" || lineEnd == "down" || lineEnd == "both" || lineEnd == "arrow";
    GuidoElementPtr tag;
    if (type == "start") {
        tag = GuidoElement::newTag("hLineBegin:" + std::to_string(number));
        const std::string lineType = bracket.attribute("line-type");
        if (lineType == "solid" || lineType == "dashed" || lineType == "dotted" || lineType == "wavy")
            tag->add(newGuidoParam("style=\"" + lineType + "\"", false));
        if (knownEnd)
            tag->add(newGuidoParam("start=\"" + lineEnd + "\"", false));
    } else if (type == "stop") {
        tag = GuidoElement::newTag("hLineEnd:" + std::to_string(number));
        if (knownEnd)
            tag->add(newGuidoParam("end=\"" + lineEnd + "\"", false));
    } else {
        return;
    }
    addPosition(tag, bracket);
    add(tag);
}

void TXML2GuidoVisitor::visitPedal(const MxmlNode& pedal)
{
    if (fStaffVoiceIndex != 0)
        return;
    // The sustain pedal only: sostenuto and the rest play other pedals.
    const std::string type = pedal.attribute("type");
    const char* tag = type == "start" || type == "resume" ? "pedalOn"
        : type == "stop" || type == "discontinue"       ? "pedalOff"
        : type == "change"                              ? "pedalChange"
                                                        : nullptr;
    if (tag == nullptr)
        return;
    const GuidoElementPtr element = GuidoElement::newTag(tag);
    addBeatOffset(element);
    add(element);
}

bool TXML2GuidoVisitor::visitMetronome(
    const MxmlNode& metronome, const MxmlNode& direction, const std::string& words)
{
    if (fStaffVoiceIndex != 0)
        return false;
    const long denominator = metronomeUnit(metronome);
    const long dots = std::min<long>(static_cast<long>(metronome.children("beat-unit-dot").size()), 8);
    const TRational value = denominator == 0
        ? TRational(0, 1)
        : (TRational(1, denominator) * TRational((1L << (dots + 1)) - 1, 1L << dots)).reduced();
    if (shownMetronomeUnit(metronome) == 0) {
        // An unprinted mark still sets the tempo, counted in its own beat as
        // the score's tempo map counts it (a sound element's quarters would
        // round a dotted beat's tempo).
        static const char* const counted[] = { "1/16", "3/32", "1/8", "3/16", "1/4", "3/8", "1/2", "3/4" };
        const std::string beat = value.toString();
        const long perMinute = std::strtol(metronome.childText("per-minute").c_str(), nullptr, 10);
        if (std::find(std::begin(counted), std::end(counted), beat) == std::end(counted) || perMinute <= 0
            || perMinute > 1000)
            return false;
        addTag("tempo");
        addParam(newGuidoParam("bpm=\"" + beat + "=" + std::to_string(perMinute) + "\"", false));
        return true;
    }
    const std::string perMinute = checkString(metronome.childText("per-minute"));
    addTag("tempo");
    const std::string prefix = words.empty() ? std::string() : words + " ";
    addParam(newGuidoParam("tempo=\"" + prefix + "[" + value.toString() + "] = " + perMinute + "\"", false));
    // A mark the file does not place stands at its own height over the staff,
    // or over the notes under it where they reach higher (high notes, their
    // stems and beams would run through it).
    if (positionTenths(metronome, "default-y") == 0 && positionTenths(metronome, "relative-y") == 0
        && direction.attribute("placement") != "below") {
        if (const double raise = tempoRaise(direction); raise > 0.0)
            addParam(newGuidoParam("dy=\"" + std::to_string(convertTenthsToHSY(tempoClearsAt + raise)) + "hs\"", false));
    }
    return true;
}

bool TXML2GuidoVisitor::onThisStaff(const MxmlNode& element) const
{
    if (fCurrentPartSummary == nullptr || fCurrentPartSummary->countStaves() < 2)
        return true;
    const long staff = std::clamp(element.childInt("staff", 1), -1L, 64L);
    const int number = fCurrentPartSummary->getStaffNum(static_cast<int>(staff));
    return (number == 0 ? 1 : number) == fVoiceStaff;
}

double TXML2GuidoVisitor::unplacedWordsHeight(const MxmlNode& direction) const
{
    const bool below = direction.attribute("placement") == "below";
    // A metronome mark at the same place (since the last note) stands at its
    // own height over the staff, or over the notes under it; words above go
    // over it. Both looks go a bounded way, so a measure of many directions
    // is read in linear time.
    bool tempo = false;
    int looked = 0;
    for (MxmlNode each = direction.previousElement(); each && ++looked <= wordsLookAround && !tempo;
         each = each.previousElement()) {
        if (each.isNamed("note") || each.isNamed("backup") || each.isNamed("forward"))
            break;
        if (each.isNamed("direction") && onThisStaff(each))
            for (const MxmlNode& type : each.children("direction-type"))
                tempo = tempo || type.hasChild("metronome");
    }
    const double clear = notesClearance(direction, below);
    if (below)
        return clear;
    return std::max({unplacedWordsAbove, clear, tempo ? wordsOverTempo + tempoRaise(direction) : 0.0});
}

double TXML2GuidoVisitor::tempoRaise(const MxmlNode& direction) const
{
    return std::max(0.0, notesClearance(direction, false) + tempoOverNotes - tempoClearsAt);
}

double TXML2GuidoVisitor::notesClearance(const MxmlNode& direction, bool below) const
{
    // Half spaces from the middle line; a note without a stem direction has
    // its stem up below the middle line and down from it on. The direction
    // spans about the first notes after it on its staff (three onsets).
    int extent = below ? -4 : 4;
    int onsets = 0;
    int looked = 0;
    for (MxmlNode note = direction.nextElement(); note && !note.isNamed("backup") && ++looked <= wordsLookAround;
         note = note.nextElement()) {
        if (!note.isNamed("note") || !onThisStaff(note))
            continue;
        if (!note.hasChild("chord") && ++onsets > wordsSpanOnsets)
            break;
        MxmlNode pitch = note.child("pitch");
        const bool pitched = static_cast<bool>(pitch);
        if (!pitched)
            pitch = note.child("unpitched");
        const std::string step = pitch.childText(pitched ? "step" : "display-step");
        const long octave = std::clamp(pitch.childInt(pitched ? "octave" : "display-octave", -1), 0L, 12L);
        if (step.size() != 1 || step[0] < 'A' || step[0] > 'G')
            continue;
        const int place = static_cast<int>(7 * octave) + (step[0] - 'C' + 7) % 7 + 1 - fClefRestBase;
        const std::string stem = note.childText("stem");
        bool up = stem == "up" || (stem.empty() && place < 0);
        // Voices sharing the staff point their stems apart (the voice being
        // converted as its measure decided, the others the other way).
        if (stem.empty() && m_sharedStaffStem > 0)
            up = (note.childInt("voice", -1) == fTargetVoice) == (m_sharedStaffStem == 2);
        const bool down = stem == "down" || (stem.empty() && !up);
        extent = below ? std::min(extent, place - (down ? 7 : 1)) : std::max(extent, place + (up ? 7 : 1));
    }
    // A half space is five tenths; a text keeps a space and a half from what
    // it clears (the text tag sets it a space and a half lower than the tenths
    // say, so words below hang clear by their own height).
    return below ? (extent - 4) * 5.0 - 15.0 : (extent - 4) * 5.0 + 15.0;
}

void TXML2GuidoVisitor::visitWords(const MxmlNode& words, const MxmlNode& direction)
{
    if (fStaffVoiceIndex != 0)
        return;
    const std::string text = checkString(words.text());
    if (text == "=") {
        if (!fTremoloOpen) {
            addTag("tremBegin");
            fTremoloOpen = true;
        }
        return;
    }
    const GuidoElementPtr tag = GuidoElement::newTag("text");
    tag->add(newGuidoParam(text, true));
    // The box stands at its place by its horizontal alignment; the
    // justification only sets its lines against each other, and stands in
    // for the alignment when the file gives none.
    std::string justify = words.attribute("halign");
    if (justify.empty())
        justify = words.attribute("justify");
    if (justify == "left" || justify == "center" || justify == "right")
        tag->add(newGuidoParam("justify=\"" + justify + "\"", false));
    // Words the file does not place stand clear of the staff on their side
    // and of the notes under them, where the text tag's own default would
    // set them on the top line, over the notes. A relative height moves them
    // from the height given, or from that one when none is.
    addPosition(tag, words, false);
    const long defaultY = positionTenths(words, "default-y");
    const double tenths = (defaultY != 0 ? static_cast<double>(defaultY) : unplacedWordsHeight(direction))
        + static_cast<double>(positionTenths(words, "relative-y"));
    tag->add(newGuidoParam("dy=\"" + std::to_string(convertTenthsToHSY(tenths)) + "hs\"", false));
    addFont(tag, words);
    // Words written after the measure's last note belong to that measure; at
    // its end they would stand at the next measure's start, or past the final
    // barline. They stand at the last note, or, where the file places them
    // (default-x, which MusicXML measures from the measure's start), from the
    // measure's first event.
    if (directionEndsMeasure() && insertAtEvent(words.hasAttribute("default-x") ? m_firstEvent : m_lastEvent, tag))
        return;
    add(tag);
}

void TXML2GuidoVisitor::visitPageWords(const MxmlNode& words)
{
    const GuidoElementPtr tag = GuidoElement::newTag("pageText");
    tag->add(newGuidoParam(checkString(words.text()), true));
    // The box stands at its place by its horizontal alignment; the
    // justification only sets its lines against each other, and stands in
    // for the alignment when the file gives none.
    std::string justify = words.attribute("halign");
    if (justify.empty())
        justify = words.attribute("justify");
    if (justify == "left" || justify == "center" || justify == "right")
        fCreditJustify = justify;
    tag->add(newGuidoParam("justify=\"" + fCreditJustify + "\"", false));
    tag->add(newGuidoParam("pagenum=" + std::to_string(fPageNum), false));
    const struct {
        const char* name;
        const char* parameter;
        bool x;
    } positions[] = {{"default-x", "xpos", true}, {"default-y", "ypos", false}, {"relative-x", "dx", true},
        {"relative-y", "dy", false}};
    // A place on the page is in the page's points, which the scaling gives,
    // written in the 3-point half spaces the importer reads page texts in. The
    // importer sets the text's baseline at its place: a text hung from its
    // place (valign top) or centred on it goes down by its ascent.
    const double size = MxmlNode::toDouble(words.attribute("font-size"), 12.0);
    const std::string valign = words.attribute("valign");
    const double drop = valign == "top" ? 0.8 * size : valign == "middle" ? 0.4 * size : 0.0;
    // Where the first page's text reaches: its first line's ascent over the
    // baseline, its last line's descent under its own. Words without a place
    // go a line of their size below the last (as the importer sets them).
    if (fPageNum != 1) {
        m_lastCreditBaseline.reset();
    } else if (words.hasAttribute("default-y") || m_lastCreditBaseline) {
        const double baseline = words.hasAttribute("default-y")
            ? static_cast<double>(positionTenths(words, "default-y")) * fPointsPerTenth - drop
            : *m_lastCreditBaseline - size;
        const std::string text = words.text();
        const auto lines = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
        m_firstPageCredits.push_back({baseline + 0.8 * size, baseline - 0.25 * size - lines * 1.2 * size});
        m_lastCreditBaseline = baseline - lines * 1.2 * size;
    }
    for (const auto& position : positions) {
        const long tenths = positionTenths(words, position.name);
        if (tenths == 0)
            continue;
        double points = static_cast<double>(tenths) * fPointsPerTenth;
        if (!position.x && position.name[0] == 'd')
            points -= drop;
        const long halfSpaces = std::lround(points / 3.0);
        tag->add(newGuidoParam(std::string(position.parameter) + "=\"" + std::to_string(halfSpaces) + "hs\"", false));
    }
    addBeatOffset(tag);
    addFont(tag, words);
    add(tag);
}

void TXML2GuidoVisitor::visitRehearsal(const MxmlNode& rehearsal)
{
    if (fVoiceCount != 1)
        return;
    const GuidoElementPtr tag = GuidoElement::newTag("rehearsal");
    tag->add(newGuidoParam(checkString(rehearsal.text()), true));
    addPosition(tag, rehearsal);
    addFont(tag, rehearsal);
    add(tag);
}

void TXML2GuidoVisitor::visitSound(const MxmlNode& sound, bool tempoShown)
{
    // A tempo the file plays without a metronome mark to show it (words such
    // as Allegro, or nothing) still sets the score's tempo from here on: a
    // tempo tag with only the beats a minute, which shows nothing. The sound
    // element's tempo counts quarter notes.
    if (!tempoShown && fStaffVoiceIndex == 0 && sound.hasAttribute("tempo")) {
        const double tempo = MxmlNode::toDouble(sound.attribute("tempo"), 0.0);
        if (tempo >= 1.0 && tempo <= 1000.0) {
            addTag("tempo");
            addParam(newGuidoParam("bpm=\"1/4=" + std::to_string(std::lround(tempo)) + "\"", false));
            // A direction after a backup stands where the backup took the
            // measure's cursor, before the voice's own time: the tempo starts
            // there, not where the voice has got to.
            const double cursor = static_cast<double>(fMeasurePosition) / static_cast<double>(fCurrentDivision);
            const double behind = fMeasureTime.toDouble() * 4.0 - cursor;
            if (behind > 0.0) {
                std::ostringstream offset;
                offset << "beatOffset=\"" << -behind << "\"";
                addParam(newGuidoParam(offset.str(), false));
            }
        }
    }
    if (sound.attribute("dacapo") == "yes") {
        addTag("daCapo");
        return;
    }
    const struct {
        const char* attribute;
        const char* tag;
    } jumps[] = {{"dalsegno", "dalSegno"}, {"tocoda", "daCoda"}, {"fine", "fine"}, {"segno", "segno"}, {"coda", "coda"}};
    for (const auto& jump : jumps) {
        if (!sound.hasAttribute(jump.attribute))
            continue;
        addTag(jump.tag);
        addParam(newGuidoParam("id=" + std::to_string(MxmlNode::toInt(sound.attribute(jump.attribute), 0)), false));
        return;
    }
}

} // namespace tessarel
