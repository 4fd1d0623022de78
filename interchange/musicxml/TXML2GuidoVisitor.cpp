#include "interchange/musicxml/TXML2GuidoVisitor.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "interchange/musicxml/GuidoChecker.h"
#include "platform/DecodeBudget.h"

namespace tessarel {

namespace {

// What one element of the GMN tree keeps, charged as it is added (an
// estimate: the object, its shared count and its texts).
constexpr std::uint64_t guidoBytesPerElement = 256;

// The bar style of a measure's last barline (regular when it has none); a
// forward repeat's barline counts as regular, as its repeat sign is written
// where it stands.
struct TMeasureBarVisitor {
    int fBarStyle = 2;

    void visit(const MxmlNode& measure, int (*styleCode)(const std::string&))
    {
        for (const MxmlNode& barline : measure.children("barline")) {
            const MxmlNode repeat = barline.child("repeat");
            if (repeat && repeat.attribute("direction") == "forward")
                fBarStyle = 2;
            else
                fBarStyle = styleCode(barline.childText("bar-style"));
        }
    }
};

} // namespace

TXML2GuidoVisitor::TXML2GuidoVisitor(DecodeBudget& budget, bool comments, bool checkStem, bool noAutoBarlines)
    : fComments(comments), fCheckStem(checkStem), fNoAutoBarlines(noAutoBarlines), m_budget(budget)
{
    initBraceStructure();
}

TXML2GuidoVisitor::~TXML2GuidoVisitor() = default;

GuidoElementPtr TXML2GuidoVisitor::convert(const MxmlNode& score)
{
    if (!score || score.name() != "score-partwise") {
        if (score && score.name() == "score-timewise")
            throw MusicXMLError("timewise MusicXML scores are not read, only partwise ones");
        throw MusicXMLError("the file is no MusicXML score (its root element is \"" + score.name() + "\")");
    }
    visitScore(score);
    return fStack.front();
}

std::size_t TXML2GuidoVisitor::add(const GuidoElementPtr& element)
{
    if (!m_budget.charge(guidoBytesPerElement + element->fName.size()))
        throw MusicXMLError(m_budget.refusal("converted GMN elements"));
    m_lastAdded = element;
    return fStack.back()->add(element);
}

void TXML2GuidoVisitor::addParam(const GuidoParamPtr& param)
{
    if (!m_budget.charge(guidoBytesPerElement / 2 + param->fValue.size()))
        throw MusicXMLError(m_budget.refusal("converted GMN parameters"));
    (m_lastAdded ? m_lastAdded : fStack.back())->add(param);
}

void TXML2GuidoVisitor::push(const GuidoElementPtr& element)
{
    fStack.push_back(element);
}

void TXML2GuidoVisitor::pop()
{
    // The score chord stays: a handler closing more than it opened cannot
    // take the conversion's root away.
    if (fStack.size() > 1)
        fStack.pop_back();
}

void TXML2GuidoVisitor::addTag(const std::string& name)
{
    add(GuidoElement::newTag(name));
}

GuidoElementPtr TXML2GuidoVisitor::newNote(
    int voice, const std::string& name, int octave, GuidoNoteDuration duration, const std::string& accidental)
{
    const auto slot = static_cast<unsigned short>(voice < 0 ? 0 : (voice > 65535 ? 65535 : voice));
    const auto octave8 = static_cast<int8_t>(octave < -100 ? -100 : (octave > 100 ? 100 : octave));
    return GuidoElement::Pool::make<GuidoNote>(m_noteStatus, slot, name, octave8, duration, accidental);
}

void TXML2GuidoVisitor::addFiller(const std::string& name, const TRational& duration, int voice)
{
    GuidoNoteDuration length;
    length.fNum = static_cast<long>(duration.getNumerator());
    length.fDenom = static_cast<long>(duration.getDenominator());
    length.fDots = 0;
    add(newNote(voice, name, 0, length, ""));
}

void TXML2GuidoVisitor::visitScore(const MxmlNode& score)
{
    m_score = score;
    fScanVisitor.scan(score);
    fStack.clear();
    fStack.push_back(GuidoElement::newChord());
    for (const MxmlNode& part : score.children("part"))
        visitPart(part);
    m_noteStatus.freeall();
    GuidoChecker checker;
    checker.check(fStack.front());
}

void TXML2GuidoVisitor::visitPart(const MxmlNode& part)
{
    const std::string id = part.attribute("id");
    fCurrentPartSummary = fScanVisitor.getPartSummary(id);
    if (fCurrentPartSummary == nullptr) {
        warn("Warning: part id " + id + " without summary");
        return;
    }
    m_noteStatus.resetall();
    fVoiceStaff = 4095;
    linkTies(part);
    const int voices = std::max(1, fCurrentPartSummary->countVoices());
    const std::vector<MxmlNode> measures = part.children("measure");
    for (int index = 0; index < voices; ++index) {
        fAlterOpen = false;
        fInBeam = false;
        // A wedge's stop takes the kind of the wedge its own voice began.
        fWedgeIsCresc = false;
        m_refusedShifts.clear();
        ++fVoiceCount;
        fScorePosition = TRational(0, 1);
        fTargetVoice = fCurrentPartSummary->countVoices() > 0 ? fCurrentPartSummary->getVoice(index) : 0;
        const int mainStaff = fCurrentPartSummary->countVoices() > 0
                                  ? fCurrentPartSummary->getStaffNum(fCurrentPartSummary->getMainStaff(
                                        static_cast<int>(fTargetVoice)))
                                  : 0;
        if (mainStaff == fVoiceStaff) {
            ++fStaffVoiceIndex;
        } else {
            fStaffVoiceIndex = 0;
            fVoiceStaff = fCurrentStaff = mainStaff;
        }
        const GuidoElementPtr sequence = GuidoElement::newSeq();
        add(sequence);
        push(sequence);
        const std::size_t depth = fStack.size();
        addTag("staff");
        addParam(newGuidoParam(fVoiceStaff, false));
        if (fHeaderPending) {
            guidoheader(m_score);
            fHeaderPending = false;
        }
        if (fStaffVoiceIndex == 0)
            partheader(m_score);
        fStemDirection = -1;
        fMeasureNum = 0;
        if (fInCue) {
            warn("WE ARE IN AN UNRESOLVED CUE NOTE LIST");
            fInCue = false;
        }
        if (fInGrace) {
            warn("WE ARE IN AN UNRESOLVED GRACE NOTE LIST");
            fInGrace = false;
        }
        for (const MxmlNode& measure : measures) {
            startmeasure();
            visitMeasure(measure);
            measurend(measure);
        }
        checkVoiceEnding();
        // Ties are written within a voice: one left open ends with it.
        m_tieSlots.clear();
        // A volta (or any range) still open at the voice's end closes here,
        // so the voice's end takes its own sequence off the stack.
        while (fStack.size() > depth)
            pop();
        fInVolta = false;
        pop();
    }
}

void TXML2GuidoVisitor::startmeasure()
{
    ++fMeasureNum;
    fMeasureEmpty = true;
    if (fComments)
        add(GuidoElement::newElement("\n   (* meas. " + std::to_string(fMeasureNum) + " *) "));
    fMeasureTime = TRational(0, 1);
    fMeasurePosition = 0;
    m_measureStartDivision = fCurrentDivision;
}

void TXML2GuidoVisitor::visitMeasure(const MxmlNode& measure)
{
    if (fVoiceCount == 1 && measure.hasAttribute("width")) {
        addTag("measureFormat");
        const long number = MxmlNode::toInt(measure.attribute("number"), 0);
        const double width = measure.doubleAttribute("width", 0) * 8.0 / 40.0;
        addParam(newGuidoParam("number=" + std::to_string(number), false));
        addParam(newGuidoParam("width=\"" + std::to_string(std::lround(width)) + "hs\"", false));
    }
    const std::vector<MxmlNode> elements = measure.children();
    std::vector<bool> consumed(elements.size(), false);
    for (std::size_t index = 0; index < elements.size(); ++index) {
        if (consumed[index])
            continue;
        const MxmlNode& element = elements[index];
        const std::string name = element.name();
        if (name == "note") {
            // A note and the chord notes after it (other elements may stand
            // between them) make one chord.
            std::vector<MxmlNode> chord {element};
            for (std::size_t next = index + 1; next < elements.size(); ++next) {
                const std::string nextName = elements[next].name();
                if (nextName == "note") {
                    if (!elements[next].hasChild("chord"))
                        break;
                    chord.push_back(elements[next]);
                    consumed[next] = true;
                } else if (nextName == "backup" || nextName == "forward") {
                    break;
                }
            }
            if (chord.size() > 1)
                visitChord(chord);
            else
                visitNote(element);
        } else if (name == "attributes") {
            visitAttributes(element);
        } else if (name == "barline") {
            visitBarline(element);
        } else if (name == "backup") {
            visitBackup(element);
        } else if (name == "forward") {
            visitForward(element);
        } else if (name == "print") {
            visitPrint(element);
        } else if (name == "direction") {
            visitDirection(element);
        } else if (name == "sound") {
            visitSound(element);
        }
    }
}

TRational TXML2GuidoVisitor::measureDuration(const MxmlNode& measure, long voice) const
{
    TRational duration(0, 1);
    long divisions = m_measureStartDivision;
    for (const MxmlNode& element : measure.children()) {
        const std::string name = element.name();
        if (name == "attributes") {
            const long changed = element.childInt("divisions", -1);
            if (changed != -1)
                divisions = std::clamp(changed, 1L, 1000000L);
            continue;
        }
        const bool counted = name == "forward" || (name == "note" && !element.hasChild("chord") &&
                                                      !element.hasChild("grace"));
        if (counted && element.childInt("voice", -1) == voice)
            duration = (duration + TRational(std::max(0L, element.childInt("duration", 0)), 4 * divisions)).reduced();
    }
    return duration;
}

TRational TXML2GuidoVisitor::measureMeter(long measure) const
{
    if (measure < 1 || static_cast<std::size_t>(measure) > fMeasureMeters.size())
        return {0, 1};
    return fMeasureMeters[static_cast<std::size_t>(measure - 1)];
}

float TXML2GuidoVisitor::measureBeatPos(long measure) const
{
    if (measure < 1 || static_cast<std::size_t>(measure) > fMeasureBeatPos.size())
        return 1.0F;
    return fMeasureBeatPos[static_cast<std::size_t>(measure - 1)];
}

void TXML2GuidoVisitor::measurend(const MxmlNode& measure)
{
    if (fUnmeasured)
        return;
    const long m = fMeasureNum;
    // The voice's time and the meter's, in whole notes: a measure that
    // changes its divisions still adds up. A part that never gives a time
    // counts in the meter's default, 4/4, as the GMN reader does.
    const TRational g = measureDuration(measure, fTargetVoice == 0 ? -1 : fTargetVoice);
    const TRational h = fCurrentMeter.getNumerator() == 0 ? TRational(1, 1) : fCurrentMeter.reduced();
    if (fVoiceCount == 1) {
        if (fMeasureMeters.size() < static_cast<std::size_t>(m)) {
            fMeasureMeters.resize(static_cast<std::size_t>(m), TRational(0, 1));
            fMeasureBeatPos.resize(static_cast<std::size_t>(m), 1.0F);
        }
        fMeasureMeters[static_cast<std::size_t>(m - 1)] = h;
        fScorePosition = (fScorePosition + h).reduced();
        fMeasureBeatPos[static_cast<std::size_t>(m - 1)] =
            static_cast<float>(fScorePosition.getNumerator() * 4.0 / fScorePosition.getDenominator());
    }
    if (fInCue) {
        addTag("cueEnd");
        fInCue = false;
    }
    if (fInGrace) {
        addTag("graceEnd");
        fInGrace = false;
    }
    if (m == 1)
        fFirstMeasureDuration = g;
    const int voiceSlot = static_cast<int>(fTargetVoice);
    if (fMeasureEmpty) {
        if (h.getNumerator() == 0) {
            if (fFirstMeasureDuration.getNumerator() > 0 && fFirstMeasureDuration.getDenominator() > 0)
                addFiller("empty", fFirstMeasureDuration, voiceSlot);
        } else if (g < h) {
            addFiller("empty", (h - g).reduced(), voiceSlot);
        }
    } else if (g < h) {
        if (fVoiceCount == 1) {
            addFiller("empty", (h - g).reduced(), voiceSlot);
        } else {
            const TRational rest = measureMeter(m) - fMeasureTime;
            if (rest.getNumerator() < 0)
                addFiller("negempty", TRational(-rest.getNumerator(), rest.getDenominator()), voiceSlot);
            else if (rest.getNumerator() > 0)
                addFiller("empty", rest, voiceSlot);
        }
    } else if (TRational(1, 32) < g - h) {
        // More than a 32nd too long: the excess is taken back.
        if (fVoiceCount == 1) {
            addFiller("negempty", (g - h).reduced(), voiceSlot);
        } else {
            const TRational excess = fMeasureTime - measureMeter(m);
            // The first voice's measure may be longer still: nothing to take back.
            if (excess.getNumerator() > 0)
                addFiller("negempty", excess, voiceSlot);
        }
    }
    TMeasureBarVisitor bars;
    bars.visit(measure, &TXML2GuidoVisitor::barStyleCode);
    addTag(guidobarstyle(bars.fBarStyle, fRepeatEnd));
    const float beatPos = measureBeatPos(m);
    if (beatPos != -1.0F) {
        std::ostringstream text;
        text.precision(8);
        text << "beatPos=\"" << beatPos << "\"";
        addParam(newGuidoParam(text.str(), false));
    }
    fRepeatEnd = false;
}

void TXML2GuidoVisitor::checkVoiceEnding()
{
    for (int level = 0; level < 4; ++level) {
        if (fTuplets[level].fOpen) {
            addTag("tupletEnd:" + std::to_string(level + 1));
            fTuplets[level].fState = 0;
            fTuplets[level].fOpen = false;
        }
    }
}

} // namespace tessarel
