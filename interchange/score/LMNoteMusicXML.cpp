// The note's MusicXML note element.
#include "model/notes/LMNote.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "interchange/MusicXMLScoreWriter.h"
#include "interchange/MusicXMLWriterState.h"
#include "model/lines/LMSmartSlur.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/Pitch.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/MusicFontIndex.h"

namespace tessarel {
namespace {

constexpr std::string_view xmlPitches = "CDEFGAB";
// MusicXML tells apart at most 16 overlapping objects of one kind.
constexpr int32_t maxNumberLevel = 16;
constexpr int32_t codaCode = RoutineCode::Coda;
constexpr int32_t segnoCode = RoutineCode::Segno;
constexpr std::array<const char*, 9> xmlTypes {
    "breve", "whole", "half", "quarter", "eighth", "16th", "32nd", "64th", "128th"};

template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    std::array<char, 96> buffer {};
    const int written = std::snprintf(buffer.data(), buffer.size(), pattern, args...);
    if (written <= 0)
        return {};
    return std::string(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(written), buffer.size() - 1));
}

std::string number(int32_t value)
{
    return std::to_string(value);
}

const char* typeName(int32_t routineCode)
{
    const int32_t value = routineCode - RoutineCode::DoubleWholeNote;
    if (value < 0 || value >= static_cast<int32_t>(xmlTypes.size()))
        return "quarter";
    return xmlTypes[static_cast<std::size_t>(value)];
}

// Alteration of the microtonal codes; nothing for codes that take the key's.
std::optional<float> microtonalAlter(int32_t accidental)
{
    switch (accidental) {
    case 4: return -1.5f;
    case 5: return -0.5f;
    case 6: return 0.5f;
    case 7: return 1.5f;
    case 10: return -1.75f;
    case 11:
    case 12: return -1.25f;
    case 13:
    case 14: return -0.75f;
    case 15:
    case 16:
    case 24: return -0.25f;
    case 17:
    case 18:
    case 25: return 0.25f;
    case 19:
    case 20: return 0.75f;
    case 21:
    case 22: return 1.25f;
    case 23: return 1.75f;
    default: return std::nullopt;
    }
}

const char* accidentalName(int32_t accidental)
{
    switch (accidental) {
    case -2: return "flat-flat";
    case -1: return "flat";
    case 0: return "natural";
    case 1: return "sharp";
    case 2: return "double-sharp";
    case 4: return "three-quarters-flat";
    case 5: return "quarter-flat";
    case 6: return "quarter-sharp";
    case 7: return "three-quarters-sharp";
    default: return nullptr;
    }
}

struct Notehead {
    const char* shape;
    // "yes", "no" or nothing.
    const char* filled;
};

std::optional<Notehead> noteheadFor(int32_t headType, int32_t direction)
{
    switch (headType) {
    case 1:
    case 5:
    case 10: return Notehead {"diamond", "no"};
    case 2:
    case 11: return Notehead {"x", nullptr};
    case 3: return Notehead {"none", nullptr};
    case 4:
    case 9: return Notehead {"diamond", "yes"};
    case 6: return Notehead {"circle-x", "no"};
    case 7: return Notehead {direction == 1 ? "inverted triangle" : "triangle", "no"};
    case 8: return Notehead {direction == 1 ? "arrow down" : "arrow up", nullptr};
    case 12:
    case 13: return Notehead {"square", nullptr};
    case 14: return Notehead {"slash", "yes"};
    case 15: return Notehead {"slash", "no"};
    default: return std::nullopt;
    }
}

}  // namespace

int32_t LMNote::tenths(float points)
{
    return iRound(points * 40.0f / 24.0f);
}

char LMNote::getXMLPitchName() const
{
    return xmlPitches[static_cast<std::size_t>(staffDegree(exportDiatonicIndex()))];
}

int32_t LMNote::getXMLOctave() const
{
    return diatonicOctave(exportDiatonicIndex()) - 1;
}

float LMNote::getXMLAlter() const
{
    if (const std::optional<float> alter = microtonalAlter(m_accidental))
        return *alter;
    return static_cast<float>(m_keyNote - diatonicKey(exportDiatonicIndex()));
}

float LMNote::calcDur() const
{
    return noteDurationFor(routineCode() - doubleWholeCode, m_dotted, {m_tuplet, m_inTimeOf}, {m_tuplet2, m_inTimeOf2});
}

float LMNote::getXMLNoteDuration() const
{
    if (m_chord == nullptr)
        return calcDur();
    // A chord built in code may not carry its length yet; its members' length
    // stands for it then, as a duration of 0 is not a MusicXML duration.
    return m_chord->noteDuration() > 0.0f ? m_chord->noteDuration() : m_chord->getXMLNoteDuration();
}

void LMNote::writeXML(float measureX, int32_t voice, int32_t firstStaff, MusicXMLWriterState& state) const
{
    buildXMLNote(measureX, voice, firstStaff, false, state);
}

void LMNote::buildXMLNote(
    float measureX, int32_t voice, int32_t firstStaff, bool chordFlag, MusicXMLWriterState& state) const
{
    // Codas and segnos belong to the measure's directions, which the note cannot
    // write; the log says what the export left out.
    const LMFermata* sign = signForExport();
    if (sign != nullptr && (sign->routineCode() == codaCode || sign->routineCode() == segnoCode))
        std::clog << "add a coda or segno\n";

    XmlWriter& xml = state.xml();
    xml.openElement("note", {{"default-x", number(tenths(x1() - measureX))}});
    // A grace note takes no time of the measure: it has no duration.
    const bool grace = isAnyGraceNote(routineCode());
    // A grace note without the attribute reads as unslashed (an appoggiatura).
    if (grace && hasSlash())
        xml.emptyElement("grace", {{"slash", "yes"}});
    else if (grace)
        xml.emptyElement("grace");
    if (chordFlag)
        xml.emptyElement("chord");

    xml.openElement("pitch");
    xml.textElement("step", std::string(1, getXMLPitchName()));
    const float alter = getXMLAlter();
    if (alter != 0.0f) {
        if (alter == std::trunc(alter))
            xml.textElement("alter", number(static_cast<int32_t>(alter)));
        else
            xml.textElement("alter", format("%f", static_cast<double>(alter)));
    }
    // Under an octave line the file names the sounding octave; its
    // octave-shift direction says where the notes are drawn.
    xml.textElement("octave", number(getXMLOctave() + state.octaveShift()));
    xml.closeElement("pitch");

    const float quarters = MusicXMLScoreWriter::noteTimeOf(*this, state.beatMultiplier());
    if (!grace)
        xml.textElement("duration", number(std::max(0, state.divisionsOf(quarters))));
    writeTieTo(state);
    xml.textElement("voice", number(voice));
    // A long is kept as a breve holding its length, with a ratio that says
    // nothing of its time: it is written as the long it is.
    const int32_t longDots = grace ? -1 : MusicXMLScoreWriter::longDotsOf(*this);
    if (longDots >= 0)
        xml.textElement("type", "long");
    else
        writeNoteTypeTo(state);
    const int32_t dots = longDots >= 0 ? longDots : m_dotted;
    for (int32_t dot = 0; dot < dots && dot < maxDots; ++dot)
        xml.emptyElement("dot");
    writeAccidentalTo(state);
    if (longDots < 0)
        writeTimeModTo(state);

    const float top = staffAssoc() != nullptr ? staffAssoc()->topLine() : 0.0f;
    const float stemTenths = (y2() - top) * 40.0f / 24.0f;
    const std::string stemY = format("%.1f", std::isfinite(stemTenths) ? static_cast<double>(stemTenths) : 0.0);
    xml.textElement("stem", direction() == 1 ? "up" : "down", {{"default-y", stemY}});
    writeNoteHeadTo(state);
    const int32_t staffNumber = staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : 0;
    xml.textElement("staff", number(staffNumber - firstStaff + 1));
    if (m_isBeamed && m_beam)
        m_beam->writeBeamAtTo(this, state);
    writeNotationsTo(state);
    // A grace note has no syllable: the note it leads to, at its beat, takes it.
    // A chord's members ask for theirs in turn, and the first takes them.
    if (!grace)
        writeLyricsTo(state);
    xml.closeElement("note");
}

void LMNote::writeLyricsTo(MusicXMLWriterState& state) const
{
    const LMImage& place = m_chord != nullptr ? static_cast<const LMImage&>(*m_chord) : *this;
    for (const LMLyric* lyric : state.takeSyllablesAt(place)) {
        // A hyphen with no syllable after it (the file's word breaks off)
        // still says the word goes on, as the file said.
        const bool goesOn = lyric->hasDash();
        const bool wentOn = state.continuesWord(*lyric);
        const char* syllabic = wentOn ? (goesOn ? "middle" : "end") : (goesOn ? "begin" : "single");
        XmlWriter& xml = state.xml();
        xml.openElement("lyric", {{"number", number(lyric->verse() + 1)}});
        xml.textElement("syllabic", syllabic);
        xml.textElement("text", lyric->getText());
        if (lyric->hasUnderscore())
            xml.emptyElement("extend");
        xml.closeElement("lyric");
    }
}

void LMNote::writeTieTo(MusicXMLWriterState& state) const
{
    if (m_endsTie && m_tie.from != nullptr)
        state.xml().emptyElement("tie", {{"type", "stop"}});
    if (m_startsTie && m_tie.to != nullptr)
        state.xml().emptyElement("tie", {{"type", "start"}});
}

void LMNote::writeNoteTypeTo(MusicXMLWriterState& state) const
{
    // The grace values run in the order of the plain ones.
    const int32_t code = routineCode();
    state.xml().textElement("type",
        typeName(isAGraceNote(code) ? code - LMGraceNote::firstGraceCode + RoutineCode::DoubleWholeNote : code));
}

void LMNote::writeAccidentalTo(MusicXMLWriterState& state) const
{
    if (!m_accOn)
        return;
    if (const char* name = accidentalName(m_accidental))
        state.xml().textElement("accidental", name);
}

void LMNote::writeTimeModTo(MusicXMLWriterState& state) const
{
    int64_t actual = m_tuplet;
    int64_t normal = m_inTimeOf;
    if (m_tupletImage2 != nullptr) {
        actual *= m_tupletImage2->tupletValue();
        normal *= m_tupletImage2->inTimeOf();
    }
    if (actual <= 1 && normal <= 1)
        return;
    XmlWriter& xml = state.xml();
    xml.openElement("time-modification");
    xml.textElement("actual-notes", std::to_string(actual));
    xml.textElement("normal-notes", std::to_string(normal));
    xml.closeElement("time-modification");
}

void LMNote::writeNoteHeadTo(MusicXMLWriterState& state) const
{
    const std::optional<Notehead> head = noteheadFor(m_headType, direction());
    if (!head)
        return;
    std::vector<XmlWriter::Attribute> attributes;
    if (head->filled != nullptr)
        attributes.push_back({"filled", head->filled});
    if (m_noteBracket)
        attributes.push_back({"parentheses", "yes"});
    XmlWriter& xml = state.xml();
    switch (attributes.size()) {
    case 0: xml.textElement("notehead", head->shape); break;
    case 1: xml.textElement("notehead", head->shape, {attributes[0]}); break;
    default: xml.textElement("notehead", head->shape, {attributes[0], attributes[1]}); break;
    }
}

void LMNote::writeNotationsTo(MusicXMLWriterState& state) const
{
    state.xml().openElement("notations");
    writeTiedTo(state);
    if (m_hasSlur && m_slurObject != nullptr)
        m_slurObject->writeXMLSlurTo(*this, state);
    writeTupletsTo(state);
    writeSlideTo(state);
    writeOrnamentsTo(state);
    writeSignsTo(state);
    state.xml().closeElement("notations");
}

void LMNote::writeTiedTo(MusicXMLWriterState& state) const
{
    // A tie's number is optional: a stop whose start this run did not write, and
    // ties beyond the sixteen numbers MusicXML has, go without one rather than
    // borrow the number of another open tie.
    const auto tied = [&state](const char* type, std::optional<int32_t> numberLevel) {
        if (numberLevel && *numberLevel <= maxNumberLevel)
            state.xml().emptyElement("tied", {{"type", type}, {"number", number(*numberLevel)}});
        else
            state.xml().emptyElement("tied", {{"type", type}});
    };
    if (m_endsTie && m_tie.from != nullptr)
        tied("stop", state.ties().close(m_tie.from));
    if (m_startsTie && m_tie.to != nullptr)
        tied("start", state.ties().open(this));
}

void LMNote::writeSignsTo(MusicXMLWriterState& state) const
{
    // Every sign of the chain is written as what it is, then the articulation.
    int32_t count = 0;
    for (const LMFermata* sign = signForExport(); sign != nullptr && count < LMFermata::maxChainLength;
         sign = sign->nextSymbol().get(), ++count)
        sign->writeNotationTo(state);
    const LMNote* owner = (m_chord != nullptr && speaksForChord()) ? m_chord : this;
    if (owner->m_hasArticulation && owner->m_articulation && (m_chord == nullptr || speaksForChord()))
        owner->m_articulation->writeArticulationTo(state);
}

const LMFermata* LMNote::signForExport() const
{
    // The first member of a chord speaks for the chord's sign.
    const LMNote* owner = (m_chord != nullptr && speaksForChord()) ? m_chord : this;
    return owner->m_hasFermata ? owner->m_fermata.get() : nullptr;
}

bool LMNote::speaksForChord() const
{
    const auto* chord = dynamic_cast<const LMChord*>(m_chord);
    return chord == nullptr || (!chord->noteList().empty() && chord->noteList().front().get() == this);
}

bool LMNote::isTupletEnd(const LMTuplet& tuplet) const
{
    return tuplet.endNote() == this || (m_chord != nullptr && tuplet.endNote() == m_chord);
}

void LMNote::writeTupletStart(MusicXMLWriterState& state, const LMTuplet& tuplet, int32_t number, int32_t placement,
    const char* actualType, const char* normalType) const
{
    // Notes and rests write one start element.
    tuplet.writeXMLStartTo(state, number, placement, actualType, normalType);
}

const char* LMNote::nestedNoteType() const
{
    const LMImage* end = m_tupletImage != nullptr ? m_tupletImage->endNote() : nullptr;
    const int32_t inTime = m_tupletImage != nullptr ? m_tupletImage->inTimeOf() : 0;
    // A tuplet lies within one measure; the span runs from this note's beat to
    // the end of the tuplet's last note.
    if (end == nullptr || inTime <= 0 || end->measureNum() != measureNum())
        return typeName(routineCode());
    const float span = durRound(end->endBeatPos() - beatPos());
    return LMTuplet::xmlTypeForQuarters(span / static_cast<float>(inTime));
}

void LMNote::writeTupletsTo(MusicXMLWriterState& state) const
{
    if (!speaksForChord())
        return;
    const bool chordDraws = m_chord != nullptr && m_chord->drawsTuplet();
    if (m_tupletImage != nullptr) {
        if (m_drawsTuplet || chordDraws) {
            const char* type = m_tupletImage2 != nullptr ? nestedNoteType() : typeName(routineCode());
            writeTupletStart(state, *m_tupletImage, 1, m_tupletImage->direction(), type, type);
        } else if (isTupletEnd(*m_tupletImage)) {
            state.xml().emptyElement("tuplet", {{"number", "1"}, {"type", "stop"}});
        }
    }
    if (m_tupletImage2 != nullptr) {
        if (m_drawsTuplet2) {
            const int32_t placement = m_tupletImage != nullptr ? m_tupletImage->direction() : 1;
            const char* type = typeName(routineCode());
            writeTupletStart(state, *m_tupletImage2, 2, placement, type, type);
        } else if (isTupletEnd(*m_tupletImage2)) {
            state.xml().emptyElement("tuplet", {{"number", "2"}, {"type", "stop"}});
        }
    }
}

void LMNote::writeSlideTo(MusicXMLWriterState& state) const
{
    if (m_endsGliss && m_gliss.from != nullptr) {
        const int32_t stop = state.slides().close(m_gliss.from).value_or(1);
        state.xml().emptyElement("slide", {{"type", "stop"}, {"number", number(stop)}});
    }
    if (m_startsGliss && m_gliss.to != nullptr)
        state.xml().emptyElement("slide", {{"type", "start"}, {"number", number(state.slides().open(this))}});
}

void LMNote::writeOrnamentsTo(MusicXMLWriterState& state) const
{
    // The beams of a fingered tremolo join its two notes (or chords, whose
    // first member speaks for them).
    const LMNote* holder = m_chord != nullptr && speaksForChord() ? m_chord : this;
    const bool startsBeam = holder->startsTremoloBeam() && holder->tremoloBeam() && holder->tremoloBeamTo();
    const LMNote* beamStart = startsBeam ? holder
        : holder->endsTremoloBeam()      ? holder->tremoloBeamFrom()
                                         : nullptr;
    const bool beamed = (m_chord == nullptr || speaksForChord()) && beamStart != nullptr && beamStart->tremoloBeam();
    if (m_tremolo == 0 && !beamed)
        return;
    XmlWriter& xml = state.xml();
    xml.openElement("ornaments");
    if (beamed) {
        // MusicXML counts from 0 to 8 tremolo marks; a beam without a count has three.
        const int32_t count = beamStart->tremoloBeam()->numBeams();
        xml.textElement("tremolo", number(count >= 1 && count <= 8 ? count : 3), {{"type", startsBeam ? "start" : "stop"}});
    }
    if (m_tremolo != 0) {
        const float strokeStep = pointSize() / 6.0f;
        const auto offset = static_cast<float>(m_tremOffset);
        const auto strokes = static_cast<float>(m_tremolo);
        const bool up = direction() == 1;
        float y = 0.0f;
        if (m_tremolo <= 4)
            y = up ? y2() - strokeStep * (offset + 1.0f) : y2() + strokeStep * (offset + strokes);
        else
            y = up ? y2() - strokeStep * (offset + 1.0f) : y2() + strokeStep * (offset + 1.0f);
        const int32_t code = routineCode();
        // The export draws nothing: the stem stands where the default music font puts it.
        const int32_t musicFont = MusicFontIndex::Default;
        float x = isAWholeOrDoubleWholeNote(code) ? x1() : stemPos(musicFont);
        if (m_tremolo > 4)
            x += up ? -pointSize() / 48.0f : pointSize() / 48.0f;
        const float stemX = m_stemOn ? x : x1();
        const float top = staffAssoc() != nullptr ? staffAssoc()->top() : 0.0f;
        // The vertical value is rounded to whole points before the conversion, and
        // the tenths then cut toward zero.
        const auto defaultY = static_cast<int32_t>(static_cast<float>(iRound(y - top)) * 40.0f / 24.0f);

        state.xml().textElement("tremolo", number(m_tremolo),
            {{"default-x", number(tenths(stemX - x1()))}, {"default-y", number(defaultY)}, {"type", "single"}});
    }
    xml.closeElement("ornaments");
}

}  // namespace tessarel
