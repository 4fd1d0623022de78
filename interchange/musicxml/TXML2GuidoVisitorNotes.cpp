// The MusicXML import's notes and rests, chords, ties, stems, heads, beams
// and tuplets.
#include "interchange/musicxml/TXML2GuidoVisitor.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tessarel {

namespace {

// A note type's value in whole notes; 0/1 when the type is missing or unknown.
TRational noteTypeValue(const std::string& type)
{
    static const struct {
        const char* name;
        TRational value;
    } types[] = {{"1024th", {1, 1024}}, {"512th", {1, 512}}, {"256th", {1, 256}}, {"128th", {1, 128}},
        {"64th", {1, 64}}, {"32nd", {1, 32}}, {"16th", {1, 16}}, {"eighth", {1, 8}}, {"quarter", {1, 4}},
        {"half", {1, 2}}, {"whole", {1, 1}}, {"breve", {2, 1}}, {"long", {4, 1}}};
    for (const auto& entry : types) {
        if (type == entry.name)
            return entry.value;
    }
    return {0, 1};
}

// A note type's value in 256ths, to compare tuplet descriptors' units.
long noteTypeCode(const std::string& type)
{
    const TRational value = noteTypeValue(type);
    if (value.getNumerator() == 0)
        return -1;
    return static_cast<long>(256 * value.getNumerator() / value.getDenominator());
}

// The pitch the notes of a tie share (step, alteration, octave).
std::string tiePitchKey(const MxmlNode& note)
{
    const MxmlNode pitch = note.child("pitch");
    if (pitch)
        return pitch.childText("step") + "/" + std::to_string(pitch.childDouble("alter", 0)) + "/" +
               pitch.childText("octave");
    const MxmlNode unpitched = note.child("unpitched");
    return "u" + unpitched.childText("display-step") + "/" + unpitched.childText("display-octave");
}

// Whether a note's ties and tied marks stop and start a tie, found in one
// walk over its children.
struct NoteTies {
    bool stops = false;
    bool starts = false;
};

NoteTies noteTies(const MxmlNode& note)
{
    NoteTies ties;
    const auto take = [&ties](const MxmlNode& tie) {
        const std::string type = tie.attribute("type");
        ties.stops = ties.stops || type == "stop";
        ties.starts = ties.starts || type == "start";
    };
    for (MxmlNode child = note.firstElement(); child; child = child.nextElement()) {
        if (child.isNamed("tie")) {
            take(child);
        } else if (child.isNamed("notations")) {
            for (MxmlNode tied = child.child("tied"); tied; tied = tied.nextSibling("tied"))
                take(tied);
        }
    }
    return ties;
}

long dotCount(const MxmlNode& note)
{
    return static_cast<long>(note.children("dot").size());
}

} // namespace

void TXML2GuidoVisitor::linkTies(const MxmlNode& part)
{
    m_tiedTo.clear();
    m_tiedFrom.clear();
    // A tie's start is paired with the next stop of the same pitch in the part.
    std::map<std::string, const void*> open;
    for (MxmlNode measure = part.child("measure"); measure; measure = measure.nextSibling("measure")) {
        for (MxmlNode note = measure.child("note"); note; note = note.nextSibling("note")) {
            if (note.hasChild("rest"))
                continue;
            // Most notes are tied to nothing: their pitch is not spelled out.
            const auto [stops, starts] = noteTies(note);
            if (!stops && !starts)
                continue;
            const std::string key = tiePitchKey(note);
            if (stops) {
                const auto found = open.find(key);
                if (found != open.end()) {
                    m_tiedTo[found->second] = note.id();
                    m_tiedFrom[note.id()] = found->second;
                    open.erase(found);
                }
            }
            if (starts)
                open[key] = note.id();
        }
    }
}

long TXML2GuidoVisitor::noteStaffNumber(const MxmlNode& note)
{
    return staffNumberOf(note.child("staff"));
}

long TXML2GuidoVisitor::staffNumberOf(const MxmlNode& staffElement) const
{
    if (fCurrentPartSummary == nullptr)
        return 0;
    const long staff = std::clamp(staffElement.intValue(-1), -1L, static_cast<long>(TScanVisitor::maximumStaffNumber));
    return fCurrentPartSummary->getStaffNum(static_cast<int>(staff));
}

void TXML2GuidoVisitor::visitNote(const MxmlNode& note)
{
    // The children every note is asked for, found in one walk.
    const auto [staffElement, voiceElement, graceElement, durationElement]
        = note.children<4>({"staff", "voice", "grace", "duration"});
    const long staff = staffNumberOf(staffElement);
    const long voice = voiceElement.intValue(-1);
    const bool grace = static_cast<bool>(graceElement);
    const long duration = std::max(0L, durationElement.intValue(0));
    if (voice == fTargetVoice) {
        if (!fInChord) {
            fillToPosition(static_cast<int>(std::max(0L, voice)));
            if (!grace)
                markEventPlace();
        }
        checkstaff(staff);
        guidonoteRB(note);
        if (grace)
            return;
    }
    if (grace)
        return;
    if (!fInChord)
        fMeasurePosition += duration;
}

void TXML2GuidoVisitor::visitChord(const std::vector<MxmlNode>& notes)
{
    const MxmlNode& first = notes.front();
    const bool grace = first.hasChild("grace");
    long duration = -1;
    for (const MxmlNode& note : notes) {
        const long length = std::max(0L, note.childInt("duration", 0));
        duration = duration < 0 ? length : std::min(duration, length);
    }
    if (first.childInt("voice", -1) != fTargetVoice) {
        if (!grace)
            fMeasurePosition += duration;
        return;
    }
    fillToPosition(static_cast<int>(std::max(0L, fTargetVoice)));
    if (!grace)
        markEventPlace();
    const GuidoElementPtr chord = GuidoElement::newChord();
    fChordFirstNote = true;
    checkstem(first);
    fNotationPhase = 0;
    visitBeams(first);
    add(chord);
    push(chord);
    const std::size_t depth = fStack.size();
    fInChord = true;
    for (const MxmlNode& note : notes)
        visitNote(note);
    while (fStack.size() > depth)
        pop();
    pop();
    fInChord = false;
    fNotationPhase = 1;
    visitBeams(first);
    if (fNoArticPending) {
        addTag("noArtic");
        fNoArticPending = false;
    }
    if (fNoSymbolPending) {
        addTag("noSymbol");
        fNoSymbolPending = false;
    }
    if (fTremoloOpen) {
        addTag("tremEnd");
        fTremoloOpen = false;
    }
    if (!grace)
        fMeasurePosition += duration;
    fChordFirstNote = false;
}

void TXML2GuidoVisitor::guidonoteRB(const MxmlNode& note)
{
    // The note's children it reads, found in one walk.
    const auto [restElement, graceElement, pitch, unpitched, timeModification, typeElement, durationElement,
        voiceElement, cue, head] = note.children<10>({"rest", "grace", "pitch", "unpitched", "time-modification",
        "type", "duration", "voice", "cue", "notehead"});
    const bool rest = static_cast<bool>(restElement);
    const bool grace = static_cast<bool>(graceElement);
    std::string name;
    std::string accidental;
    int octave = 0;
    double microtone = 0;
    if (rest) {
        // A rest the file does not print is a rest all the same, kept hidden.
        const bool hidden = note.attribute("print-object") == "no";
        name = "_";
        if (fTrillOpen && !hidden) {
            addTag("trillEnd");
            fTrillOpen = false;
        }
        const long displayOctave = restElement.childInt("display-octave", -1);
        if (displayOctave > 0 || hidden) {
            const std::string step = restElement.childText("display-step");
            const long stepNumber = step.size() == 1 && step[0] >= 'A' && step[0] <= 'G'
                                        ? (step[0] - 'C' + 7) % 7 + 1
                                        : 0;
            addTag("restPos");
            addParam(newGuidoParam(
                displayOctave > 0 ? 7 * std::min(displayOctave, 12L) + stepNumber - fClefRestBase : 0, false));
            if (hidden)
                addParam(newGuidoParam("print=\"no\"", false));
        }
    } else {
        if (m_tiedFrom.count(note.id()) != 0)
            writeStopTie(note);
        if (m_tiedTo.count(note.id()) != 0)
            writeStartTie(note);
        for (const MxmlNode& lyric : note.children("lyric"))
            visitLyric(lyric);
        const std::string step = pitch ? pitch.childText("step") : unpitched.childText("display-step");
        const long octaveNumber = pitch ? pitch.childInt("octave", 4) : unpitched.childInt("display-octave", 4);
        if (step.size() == 1 && step[0] >= 'A' && step[0] <= 'G')
            name = std::string(1, static_cast<char>(step[0] - 'A' + 'a'));
        else
            warn("pitch name empty: " + step);
        octave = static_cast<int>(std::clamp(octaveNumber, -10L, 15L) - 3);
        if (pitch) {
            const double alter = std::clamp(pitch.childDouble("alter", 0), -3.0, 3.0);
            const double whole = std::trunc(alter);
            microtone = alter - whole;
            const int alteration = static_cast<int>(whole);
            accidental = std::string(static_cast<std::size_t>(std::abs(alteration)), alteration > 0 ? '#' : '&');
        }
    }
    // The written duration.
    long actual = timeModification ? timeModification.childInt("actual-notes", 1) : 1;
    long normal = timeModification ? timeModification.childInt("normal-notes", 1) : 1;
    // A ratio without counts is no ratio.
    if (actual <= 0 || normal <= 0) {
        actual = 1;
        normal = 1;
    }
    actual = std::min(actual, 1000L);
    normal = std::min(normal, 1000L);
    const TRational type = noteTypeValue(typeElement.text());
    const long duration = std::max(0L, durationElement.intValue(0));
    GuidoNoteDuration length;
    TRational value;
    if (grace) {
        // A grace note without type is still a note: drawn as the common
        // grace eighth.
        value = type.getNumerator() == 0 ? TRational(1, 8) : !(type < TRational(2, 1)) ? TRational(0, 1) : type.reduced();
        length.fDots = dotCount(note);
    } else if (actual == 1 || type.getNumerator() == 0) {
        value = TRational(duration, 4 * fCurrentDivision).reduced();
        length.fDots = 0;
    } else {
        const auto divisor = static_cast<long>(std::trunc(static_cast<double>(actual) / type.toDouble()));
        value = TRational(normal, std::max(1L, divisor)).reduced();
        length.fDots = dotCount(note);
    }
    length.fNum = static_cast<long>(value.getNumerator());
    length.fDenom = static_cast<long>(value.getDenominator());
    if (grace) {
        if (!fInGrace) {
            const GuidoElementPtr begin = GuidoElement::newTag("graceBegin");
            add(begin);
            // A grace note the file does not slash is an appoggiatura: without
            // the parameter the importer would slash it.
            const std::string slash = graceElement.attribute("slash");
            begin->add(newGuidoParam(slash == "yes" ? "slash=\"yes\"" : "slash=\"no\"", false));
            fInGrace = true;
        }
    } else if (fInGrace) {
        addTag("graceEnd");
        fInGrace = false;
    }
    const long voice = voiceElement.intValue(-1);
    const int slot = static_cast<int>(voice == -1 ? 0 : voice);
    checkstem(note);
    fNotationPhase = 0;
    fOpenNoteTags = 0;
    // A cue note is written small, as a note of cue size: it is music the
    // file places (an entry to follow, an ossia), not a silence.
    const std::string size = cue ? "cue" : typeElement.attribute("size");
    if (size == "cue" && !fInCue) {
        addTag("cueBegin");
        fInCue = true;
    } else if (size != "cue" && fInCue) {
        addTag("cueEnd");
        fInCue = false;
    }
    // The head.
    if (head) {
        if (head.attribute("parentheses") == "yes") {
            addTag("bracketBegin");
            fBracketOpen = true;
        }
        const std::string kind = head.text();
        const bool filled = head.attribute("filled") == "yes";
        static const struct {
            const char* value;
            const char* tag;
            const char* filledTag;
            long code;
        } heads[] = {{"slash", "slashHead", "slashHead", 1}, {"slashed", "slashHead", "slashHead", 11},
            {"back slashed", "slashHead", "slashHead", 12}, {"triangle", "openTriHead", "filledTriHead", 2},
            {"inverted triangle", "openTriHead", "filledTriHead", 8}, {"diamond", "openDiaHead", "filledDiaHead", 3},
            {"square", "openSquareHead", "filledSquareHead", 4}, {"cluster", "openSquareHead", "filledSquareHead", 14},
            {"cross", "crossHead", "crossHead", 5}, {"x", "xHead", "xHead", 6},
            {"circle-x", "circleXHead", "circleXHead", 7}, {"arrow down", "arrowDownHead", "arrowDownHead", 9},
            {"arrow up", "arrowUpHead", "arrowUpHead", 10}, {"none", "noHead", "noHead", 15}};
        if (kind != "normal") {
            const char* tag = "normalHead";
            long code = 13;
            for (const auto& entry : heads) {
                if (kind == entry.value) {
                    tag = filled ? entry.filledTag : entry.tag;
                    code = entry.code;
                    break;
                }
            }
            addTag(tag);
            fCurrentHead = code;
        }
    } else if (fCurrentHead != 13) {
        addTag("normalHead");
        fCurrentHead = 13;
    }
    visitBeams(note);
    visitNotations(note);
    writeTupletBegins(actual, normal);
    if (microtone != 0) {
        std::ostringstream text;
        text << microtone;
        addTag("alterBegin");
        addParam(newGuidoParam(text.str(), true));
    }
    if (!fInGrace && (!fInChord || fChordFirstNote)) {
        // A note of k dots lasts (2^(k+1) - 1) / 2^k of its written value.
        const long dots = std::min(length.fDots, 8L);
        const TRational scale((1L << (dots + 1)) - 1, 1L << dots);
        fMeasureTime = (fMeasureTime + (value * scale).reduced()).reduced();
        fChordFirstNote = false;
    }
    add(newNote(slot, name, octave, length, accidental));
    for (long index = 0; index < fOpenNoteTags; ++index)
        pop();
    fOpenNoteTags = 0;
    fMeasureEmpty = false;
    fNotationPhase = 1;
    if (fBracketOpen) {
        addTag("bracketEnd");
        fBracketOpen = false;
    }
    visitBeams(note);
    visitNotations(note);
    if (microtone != 0)
        addTag("alterEnd");
    writeTupletEnds();
    if (fTremoloOpen && !fInChord) {
        addTag("tremEnd");
        fTremoloOpen = false;
    }
}

std::string TXML2GuidoVisitor::lyricText(const std::string& text, const std::string& syllabic, bool extend)
{
    // The syllable is sung as the file spells it: its quotes, hyphens and
    // underscores (a ditto mark, "-" sung alone, "circle-x") are escaped, so
    // that only the mark after it says the word or the holding goes on. A
    // backslash, which GMN text cannot end on, is written as a slash.
    std::string syllable = "\"";
    for (const char c : text) {
        if (c == '"' || c == '-' || c == '_')
            syllable += '\\';
        syllable += c == '\\' ? '/' : c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    }
    if (syllabic == "begin" || syllabic == "middle")
        syllable += '-';
    else if (extend)
        syllable += '_';
    return syllable + "\"";
}

void TXML2GuidoVisitor::visitLyric(const MxmlNode& lyric)
{
    // A syllable may come in several text elements (elided syllables): they join.
    std::string text;
    for (const MxmlNode& part : lyric.children("text")) {
        if (!text.empty())
            text += ' ';
        text += part.untrimmedText();
    }
    if (text.empty())
        return;
    addTag("lyric");
    addParam(newGuidoParam(lyricText(text, lyric.childText("syllabic"), lyric.hasChild("extend")), false));
    // Verses stand one below the other: a verse numbered past the first says
    // so. Some writers number them "part1verse2": the last digits count.
    const std::string number = lyric.attribute("number");
    const std::size_t digits = number.find_last_not_of("0123456789") + 1;
    const long verse = MxmlNode::toInt(number.substr(std::min(digits, number.size())), 1);
    if (verse > 1)
        addParam(newGuidoParam("verse=" + std::to_string(std::min(verse, 10L)), false));
}

void TXML2GuidoVisitor::checkstaff(long staff)
{
    if (staff == fCurrentStaff)
        return;
    addTag("crossStaff");
    addParam(newGuidoParam(staff, false));
    fCurrentStaff = staff;
}

void TXML2GuidoVisitor::checkstem(const MxmlNode& note)
{
    if (!fCheckStem || note.hasChild("rest") || fInChord)
        return;
    const MxmlNode stem = note.child("stem");
    const std::string value = stem.text();
    const int code = !stem ? m_sharedStaffStem : value == "down" ? 1 : value == "up" ? 2 : value == "none" ? 3 : 4;
    if (code != fStemDirection && code != 4) {
        static const char* const tags[] = {"stemsAuto", "stemsDown", "stemsUp", "stemsOff"};
        addTag(tags[code == -1 ? 0 : code]);
        fStemDirection = code;
    }
    if (stem.hasAttribute("default-y")) {
        const auto height = static_cast<float>(stem.doubleAttribute("default-y", 0) * 8.0 / 40.0);
        addTag("stemPos");
        addParam(newGuidoParam(std::lround(height) + 8, false));
    }
}

int TXML2GuidoVisitor::sharedStaffStem(const MxmlNode& measure)
{
    // A part of one voice has no other on any staff: its measures need no look.
    if (fCurrentPartSummary == nullptr || fCurrentPartSummary->countVoices() < 2)
        return -1;
    // The other voices with music on the staff, each once.
    std::vector<long> others;
    for (MxmlNode note = measure.child("note"); note; note = note.nextSibling("note")) {
        const long voice = note.childInt("voice", -1);
        if (voice == fTargetVoice || note.hasChild("grace") || noteStaffNumber(note) != fVoiceStaff)
            continue;
        // A rest the file hides holds a voice's time, not its music.
        if (note.hasChild("rest") && note.attribute("print-object") == "no")
            continue;
        if (std::find(others.begin(), others.end(), voice) == others.end())
            others.push_back(voice);
    }
    if (others.empty())
        return -1;
    // The voices by number go up, down, up, down.
    const auto below = std::count_if(others.begin(), others.end(), [this](long voice) { return voice < fTargetVoice; });
    return below % 2 == 0 ? 2 : 1;
}

void TXML2GuidoVisitor::writeStartTie(const MxmlNode& note)
{
    // The first free slot: numbers are unique among the ties open.
    std::size_t slot = 0;
    while (slot < m_tieSlots.size() && m_tieSlots[slot] != nullptr)
        ++slot;
    if (slot == m_tieSlots.size())
        m_tieSlots.push_back(note.id());
    else
        m_tieSlots[slot] = note.id();
    addTag("tieBegin:" + std::to_string(slot + 1));
}

void TXML2GuidoVisitor::writeStopTie(const MxmlNode& note)
{
    const void* from = m_tiedFrom[note.id()];
    const auto found = std::find(m_tieSlots.begin(), m_tieSlots.end(), from);
    // A tie whose beginning another voice wrote has no end here.
    if (found == m_tieSlots.end())
        return;
    *found = nullptr;
    addTag("tieEnd:" + std::to_string(found - m_tieSlots.begin() + 1));
}

void TXML2GuidoVisitor::visitBeams(const MxmlNode& note)
{
    // Walked in place: a note's beams and notations are read twice, around
    // the note, for every note of the score.
    for (MxmlNode beam = note.child("beam"); beam; beam = beam.nextSibling("beam")) {
        const std::string type = beam.text();
        const int number = static_cast<int>(beam.intAttribute("number", 1));
        if (type == "begin" && fNotationPhase == 0 && !fInBeam && !fInChord) {
            addTag("beamBegin");
            fInBeam = true;
            fBeamNumber = number;
        } else if (type == "end" && fNotationPhase == 1 && fInBeam && !fInChord && number == fBeamNumber) {
            addTag("beamEnd");
            fInBeam = false;
        }
    }
}

void TXML2GuidoVisitor::visitNotations(const MxmlNode& note)
{
    for (MxmlNode notations = note.child("notations"); notations; notations = notations.nextSibling("notations")) {
        for (MxmlNode element = notations.firstElement(); element; element = element.nextElement()) {
            if (element.isNamed("tuplet"))
                visitTuplet(element);
            else if (element.isNamed("slur"))
                visitSlur(element);
            else
                visitMark(element);
        }
    }
}

void TXML2GuidoVisitor::visitSlur(const MxmlNode& slur)
{
    const std::string type = slur.attribute("type");
    const long number = slur.intAttribute("number", -1);
    const std::string suffix = number != -1 ? ":" + std::to_string(std::clamp(number, 0L, 1000L)) : "";
    if (type == "start" && fNotationPhase == 0) {
        const GuidoElementPtr tag = GuidoElement::newTag("slurBegin" + suffix);
        const std::string placement = slur.attribute("placement");
        if (placement == "above")
            tag->add(newGuidoParam(std::string("curve=\"up\""), false));
        else if (placement == "below")
            tag->add(newGuidoParam(std::string("curve=\"down\""), false));
        addPosition(tag, slur);
        add(tag);
    } else if (type == "stop" && fNotationPhase == 1) {
        const GuidoElementPtr tag = GuidoElement::newTag("slurEnd" + suffix);
        if (!fInChord)
            addPosition(tag, slur);
        add(tag);
    }
}

void TXML2GuidoVisitor::visitTuplet(const MxmlNode& tuplet)
{
    long actualCount = tuplet.child("tuplet-actual").childInt("tuplet-number", -1);
    long normalCount = tuplet.child("tuplet-normal").childInt("tuplet-number", -1);
    const long actualType = noteTypeCode(tuplet.child("tuplet-actual").childText("tuplet-type"));
    const long normalType = noteTypeCode(tuplet.child("tuplet-normal").childText("tuplet-type"));
    if (actualType != -1 && normalType != -1 && actualType != normalType) {
        for (long factor : {2L, 4L, 8L}) {
            if (normalType == factor * actualType && normalCount != -1)
                normalCount *= factor;
            else if (actualType == factor * normalType && actualCount != -1)
                actualCount *= factor;
        }
    }
    const long number = tuplet.intAttribute("number", -1);
    const int level = number == 2 ? 1 : number == 3 ? 2 : number >= 4 ? 3 : 0;
    TupletRecord& record = fTuplets[level];
    const std::string type = tuplet.attribute("type");
    const bool nestedOk = level == 0 || normalCount >= 2;
    if (type == "start" && fNotationPhase == 0) {
        if (level == 0 && record.fOpen) {
            addTag("tupletEnd:1");
            record.fState = 0;
            record.fOpen = false;
        }
        if (record.fState == 0 && nestedOk) {
            const std::string show = tuplet.attribute("show-number");
            const std::string placement = tuplet.attribute("placement");
            record.fState = 1;
            const std::string bracket = tuplet.attribute("bracket");
            record.fBracket = bracket == "yes" ? 2 : bracket == "no" ? 1 : 0;
            record.fShowNumber = show == "actual" ? 1 : show == "both" ? 2 : show == "none" ? 3 : -1;
            record.fPlacement = placement == "above" ? 1 : placement == "below" ? 2 : 0;
            record.fActual = static_cast<int>(std::clamp(actualCount, -1L, 1000L));
            record.fNormal = static_cast<int>(std::clamp(normalCount, -1L, 1000L));
        }
    } else if (type == "stop" && fNotationPhase == 1 && record.fState == 3) {
        // A stop names only its number; a level whose start was refused never
        // reaches state 3, so what it carries besides needs no check.
        record = TupletRecord {2, false, 0, -1, -1, -1, record.fOpen};
    }
}

void TXML2GuidoVisitor::writeTupletBegins(long actual, long normal)
{
    for (int level = 0; level < 4; ++level) {
        TupletRecord& record = fTuplets[level];
        if (record.fState != 1)
            continue;
        const GuidoElementPtr tag = GuidoElement::newTag("tupletBegin:" + std::to_string(level + 1));
        add(tag);
        long first = record.fNormal != -1 && record.fNormal != normal ? record.fNormal : normal;
        long second = record.fActual != -1 && record.fActual != 1 && record.fActual != actual ? record.fActual
                                                                                              : actual;
        // The notes' time-modification times them; a bracket may show other
        // numbers (5:7 over triplets), but the score's tuplet holds one ratio
        // for both, so a lone bracket whose shown ratio differs takes the
        // notes'. Nested brackets each show a factor of the notes' ratio.
        const bool lone = std::none_of(std::begin(fTuplets), std::end(fTuplets),
            [&record](const TupletRecord& other) { return &other != &record && other.fState != 0; });
        if (lone && actual > 0 && normal > 0 && actual != normal && first * actual != second * normal) {
            first = normal;
            second = actual;
        }
        tag->add(newGuidoParam(first, false));
        tag->add(newGuidoParam(second, false));
        if (record.fPlacement == 2)
            tag->add(newGuidoParam(std::string("position=\"below\""), false));
        else if (record.fPlacement == 1)
            tag->add(newGuidoParam(std::string("position=\"above\""), false));
        // A bracket the file turns off stays off: unsaid, the tuplet's own default.
        if (record.fBracket == 2)
            tag->add(newGuidoParam(std::string("bracket=\"on\""), false));
        else if (record.fBracket == 1)
            tag->add(newGuidoParam(std::string("bracket=\"off\""), false));
        tag->add(newGuidoParam(std::string(record.fShowNumber == 2 ? "ratio=\"on\"" : "ratio=\"off\""), false));
        record.fState = 3;
        record.fOpen = true;
    }
}

void TXML2GuidoVisitor::writeTupletEnds()
{
    for (int level = 0; level < 4; ++level) {
        TupletRecord& record = fTuplets[level];
        if (record.fState != 2)
            continue;
        addTag("tupletEnd:" + std::to_string(level + 1));
        record.fState = 0;
        record.fOpen = false;
    }
}

} // namespace tessarel
