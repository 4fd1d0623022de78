#include "interchange/musicxml/TXML2GuidoVisitor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <future>
#include <sstream>
#include <system_error>

#include "interchange/musicxml/GuidoChecker.h"
#include "platform/DecodeBudget.h"
#include "platform/SideBySide.h"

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

// Divisions count from where they stand; notes before a part's first
// (a song that declares them after its first note) have no other unit than
// that one, which every voice of the part starts with. A part that declares
// none keeps the unit it is given.
long firstDivisionsOf(const MxmlNode& part, long fallback)
{
    for (const MxmlNode& measure : part.children("measure"))
        for (const MxmlNode& attributes : measure.children("attributes"))
            if (const long given = attributes.childInt("divisions", -1); given > 0)
                return std::min(given, 1000000L);
    return fallback;
}

} // namespace

TXML2GuidoVisitor::TXML2GuidoVisitor(DecodeBudget& budget, bool comments, bool checkStem, bool noAutoBarlines)
    : fComments(comments), fCheckStem(checkStem), fNoAutoBarlines(noAutoBarlines), m_budget(&budget)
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
    if (!m_budget->charge(guidoBytesPerElement + element->fName.size()))
        throw MusicXMLError(m_budget->refusal("converted GMN elements"));
    m_lastAdded = element;
    return fStack.back()->add(element);
}

void TXML2GuidoVisitor::addParam(const GuidoParamPtr& param)
{
    if (!m_budget->charge(guidoBytesPerElement / 2 + param->fValue.size()))
        throw MusicXMLError(m_budget->refusal("converted GMN parameters"));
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

void TXML2GuidoVisitor::fillToPosition(int voice)
{
    // The file places each note at the measure's cursor, which other
    // voices, backups and forwards move: the voice's own time catches up
    // with it, whether at the measure's start or after a gap its notes leave.
    const TRational position = TRational(fMeasurePosition, 4 * fCurrentDivision).reduced();
    if (!(fMeasureTime < position))
        return;
    const TRational gap = (position - fMeasureTime).reduced();
    addFiller("empty", gap, voice);
    fMeasureEmpty = false;
    fMeasureTime = position;
}

void TXML2GuidoVisitor::visitScore(const MxmlNode& score)
{
    m_score = score;
    // The part summaries and the measures' extents are two walks over the
    // whole document that read nothing of each other: the summaries are
    // taken on a thread beside the extents (on this one when no thread is to
    // be had), and a staff number they refuse is raised here as before.
    std::future<void> summaries;
    try {
        summaries = std::async(std::launch::async, [this, score] { fScanVisitor.scan(score); });
    } catch (const std::system_error&) {
        fScanVisitor.scan(score);
    }
    fStack.clear();
    fStack.push_back(GuidoElement::newChord());
    const std::vector<MxmlNode> parts = score.children("part");
    scanMeasureExtents(parts);
    if (summaries.valid())
        summaries.get();
    const std::size_t threads = parts.size() > 2 ? partThreadCount(m_partThreads, parts.size() - 1) : 1;
    if (threads > 1 && partsConvertApart(parts)) {
        visitPart(parts.front());
        visitPartsAfterFirst(parts, threads);
    } else {
        for (const MxmlNode& part : parts)
            visitPart(part);
    }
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
    // One pass per voice, then one for each staff of the part that no voice
    // makes its own (a staff the file hides, or one only other voices'
    // notes visit): it holds the staff's clefs and its measures.
    std::vector<std::pair<long, int>> passes;
    for (int index = 0; index < voices; ++index) {
        const long voice = fCurrentPartSummary->countVoices() > 0 ? fCurrentPartSummary->getVoice(index) : 0;
        const int staff = fCurrentPartSummary->countVoices() > 0
                              ? fCurrentPartSummary->getStaffNum(fCurrentPartSummary->getMainStaff(static_cast<int>(voice)))
                              : 0;
        passes.emplace_back(voice, staff);
    }
    if (fCurrentPartSummary->countVoices() > 0) {
        for (const int staff : fCurrentPartSummary->scoreStaves()) {
            const bool held = std::any_of(passes.begin(), passes.end(),
                [staff](const std::pair<long, int>& pass) { return pass.second == staff; });
            if (!held)
                passes.emplace_back(noVoice, staff);
        }
    }
    const std::vector<MxmlNode> measures = part.children("measure");
    const long firstDivisions = firstDivisionsOf(part, fCurrentDivision);
    for (const auto& [passVoice, passStaff] : passes) {
        fCurrentDivision = firstDivisions;
        fAlterOpen = false;
        fInBeam = false;
        // A wedge's stop takes the kind of the wedge its own voice began.
        fWedgeIsCresc = false;
        m_refusedShifts.clear();
        ++fVoiceCount;
        fScorePosition = TRational(0, 1);
        fTargetVoice = passVoice;
        const int mainStaff = passStaff;
        if (mainStaff == fVoiceStaff) {
            ++fStaffVoiceIndex;
        } else {
            fStaffVoiceIndex = 0;
            fVoiceStaff = mainStaff;
        }
        // Each sequence begins on its own staff, wherever the previous one
        // left its notes.
        fCurrentStaff = mainStaff;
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
        for (std::size_t index = 0; index < measures.size(); ++index) {
            m_nextMeasure = index + 1 < measures.size() ? measures[index + 1] : MxmlNode();
            startmeasure();
            visitMeasure(measures[index]);
            measurend(measures[index]);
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
    m_measureMeterTag.reset();
    m_firstEvent = {};
    m_lastEvent = {};
}

void TXML2GuidoVisitor::markEventPlace()
{
    m_lastEvent = {fStack.back(), fStack.back()->fElements.size()};
    if (!m_firstEvent.sequence)
        m_firstEvent = m_lastEvent;
}

bool TXML2GuidoVisitor::insertAtEvent(EventPlace& place, const GuidoElementPtr& element)
{
    if (!place.sequence || place.index > place.sequence->fElements.size())
        return false;
    if (!m_budget->charge(guidoBytesPerElement + element->fName.size()))
        throw MusicXMLError(m_budget->refusal("converted GMN elements"));
    auto& elements = place.sequence->fElements;
    elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(place.index), element);
    for (EventPlace* other : {&m_firstEvent, &m_lastEvent}) {
        if (other != &place && other->sequence == place.sequence && other->index >= place.index)
            ++other->index;
    }
    ++place.index;
    m_lastAdded = element;
    return true;
}

bool TXML2GuidoVisitor::directionEndsMeasure() const
{
    if (fUnmeasured || fDirectionOffset != 0 || !m_lastEvent.sequence)
        return false;
    return !(TRational(fMeasurePosition, 4 * fCurrentDivision).reduced() < measureLength());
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
    m_firstSystemClear = -1.0;
    m_sharedStaffStem = sharedStaffStem(measure);
    if (fVoiceCount == 1 && fMeasureNum == 1) {
        // A first system that would stand among the first page's credits (a
        // file that leaves the room above it to the program) goes down clear
        // of them, in its print's system layout or in one of its own.
        const MxmlNode layout = measure.child("print").child("system-layout");
        const double given = layout.childDouble("top-system-distance", -1);
        m_firstSystemClear = firstSystemDistanceClearOfCredits(given >= 0 ? given * fPointsPerTenth : m_topSystemDistance);
        if (m_firstSystemClear >= 0 && !layout) {
            addTag("systemMargins");
            addParam(newGuidoParam("sysDist=\"" + std::to_string(std::lround(m_firstSystemClear)) + "pt\"", false));
        }
    }
    const std::vector<MxmlNode> elements = measure.children();
    std::vector<bool> consumed(elements.size(), false);
    bool musicBegun = false;
    for (std::size_t index = 0; index < elements.size(); ++index) {
        if (consumed[index])
            continue;
        const MxmlNode& element = elements[index];
        const std::string name = element.name();
        if (!musicBegun && (name == "note" || name == "backup" || name == "forward")) {
            musicBegun = true;
            stretchOverfullMeasure(measure);
        }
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

TXML2GuidoVisitor::MeasureTimes TXML2GuidoVisitor::measureTimes(const MxmlNode& measure, long voice) const
{
    long divisions = m_measureStartDivision;
    return measureTimesFrom(measure, voice, divisions);
}

TXML2GuidoVisitor::MeasureTimes TXML2GuidoVisitor::measureTimesFrom(const MxmlNode& measure, long voice, long& divisions)
{
    MeasureTimes times;
    TRational cursor(0, 1);
    for (MxmlNode element = measure.firstElement(); element; element = element.nextElement()) {
        if (element.isNamed("attributes")) {
            const long changed = element.childInt("divisions", -1);
            if (changed != -1)
                divisions = std::clamp(changed, 1L, 1000000L);
            continue;
        }
        // Only a backup, a forward and a note move the cursor: the others'
        // children are not looked at.
        const bool backup = element.isNamed("backup");
        const bool forward = !backup && element.isNamed("forward");
        if (!backup && !forward && !element.isNamed("note"))
            continue;
        const auto [duration, chord, grace, voiceNode] = element.children<4>({"duration", "chord", "grace", "voice"});
        const TRational length(std::max(0L, duration.intValue(0)), 4 * divisions);
        if (backup) {
            cursor = cursor < length ? TRational(0, 1) : (cursor - length).reduced();
            continue;
        }
        const bool counted = forward || (!chord && !grace);
        if (!counted)
            continue;
        cursor = (cursor + length).reduced();
        if (times.extent < cursor)
            times.extent = cursor;
        if (voiceNode.intValue(-1) == voice)
            times.voice = (times.voice + length).reduced();
    }
    return times;
}

TRational TXML2GuidoVisitor::currentMeterLength() const
{
    return fCurrentMeter.getNumerator() == 0 ? TRational(1, 1) : fCurrentMeter.reduced();
}

void TXML2GuidoVisitor::scanMeasureExtents(const std::vector<MxmlNode>& parts)
{
    m_measureExtents.clear();
    // The divisions carry on from part to part, as the conversion reads them:
    // a part that declares its own starts in them whatever the parts before
    // left, and is scanned side by side with the others; one that declares
    // none is scanned in its turn below, from where the part before it ended.
    struct Scan {
        bool ahead = false;
        long divisions = 0;
        std::vector<TRational> extents;
    };
    // How far a part's music reaches in each of its measures, from the
    // divisions given; those in force at its end are left in them.
    const auto partExtents = [](const MxmlNode& part, long& divisions) {
        std::vector<TRational> extents;
        for (MxmlNode measure = part.firstElement(); measure; measure = measure.nextElement())
            if (measure.isNamed("measure"))
                extents.push_back(measureTimesFrom(measure, noVoice, divisions).extent);
        return extents;
    };
    std::vector<Scan> scans(parts.size());
    SideBySide::forEachPart(partThreadCount(m_partThreads, parts.size()), parts.size(), [&](std::size_t k) {
        const long declared = firstDivisionsOf(parts[k], 0);
        if (declared <= 0)
            return;
        scans[k].divisions = declared;
        scans[k].extents = partExtents(parts[k], scans[k].divisions);
        scans[k].ahead = true;
    });
    long divisions = fCurrentDivision;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        Scan& scan = scans[k];
        if (!scan.ahead) {
            scan.divisions = firstDivisionsOf(parts[k], divisions);
            scan.extents = partExtents(parts[k], scan.divisions);
        }
        divisions = scan.divisions;
        if (m_measureExtents.size() < scan.extents.size())
            m_measureExtents.resize(scan.extents.size(), TRational(0, 1));
        for (std::size_t index = 0; index < scan.extents.size(); ++index)
            if (m_measureExtents[index] < scan.extents[index])
                m_measureExtents[index] = scan.extents[index];
    }
}

TRational TXML2GuidoVisitor::measureLength() const
{
    if (m_stretchedMeasure.getNumerator() != 0)
        return m_stretchedMeasure;
    const TRational meter = currentMeterLength();
    if (fMeasureNum < 1 || static_cast<std::size_t>(fMeasureNum) > m_measureExtents.size())
        return meter;
    const TRational extent = m_measureExtents[static_cast<std::size_t>(fMeasureNum - 1)];
    // A measure without music takes its meter's time. A measure's beats are
    // 32nds at the shortest, so a length they do not count (a part of a
    // triplet, what rounding leaves) fills its measure as before.
    const bool counted = extent.getDenominator() > 0 && (extent.getNumerator() * 32) % extent.getDenominator() == 0;
    if (extent.getNumerator() <= 0 || !counted || !(extent < meter))
        return meter;
    return extent;
}

namespace {

// A meter text for a measure's length, counted in the given unit when it
// divides evenly ("5/4" over 4/4), else in the length's own; empty when no
// meter can count it (a length in thirds, a unit shorter than a 32nd).
std::string meterTextOf(const TRational& length, long unit)
{
    const TRational reduced = length.reduced();
    long long num = reduced.getNumerator();
    long long den = reduced.getDenominator();
    if (unit > den && unit % den == 0) {
        num *= unit / den;
        den = unit;
    }
    const bool powerOfTwo = den > 0 && (den & (den - 1)) == 0;
    if (!powerOfTwo || den > 32 || num < 1 || num > 999)
        return {};
    return std::to_string(num) + "/" + std::to_string(den);
}

} // namespace

void TXML2GuidoVisitor::stretchOverfullMeasure(const MxmlNode& measure)
{
    m_stretchedMeasure = TRational(0, 1);
    if (fVoiceCount != 1 || fUnmeasured)
        return;
    const TRational meter = currentMeterLength();
    const TRational extent = measureTimes(measure, fTargetVoice).extent;
    // The same tolerance as the measure's end: a 32nd too long is taken back.
    if (!(TRational(1, 32) < extent - meter))
        return;
    const std::string text = meterTextOf(extent, static_cast<long>(meter.getDenominator()));
    if (text.empty())
        return;
    // One meter per place: the measure's own time, written just before,
    // takes the length instead.
    if (m_measureMeterTag && !m_measureMeterTag->fParams.empty())
        m_measureMeterTag->fParams.front() = newGuidoParam(text, true);
    else {
        addTag("meter");
        addParam(newGuidoParam(text, true));
    }
    m_stretchedMeasure = extent.reduced();
}

void TXML2GuidoVisitor::restoreMeterAfterStretch(const MxmlNode& next)
{
    if (m_stretchedMeasure.getNumerator() == 0)
        return;
    m_stretchedMeasure = TRational(0, 1);
    // The next measure's own time takes over there; else the meter in force
    // before the stretch comes back. After the last measure nothing follows.
    if (!next || m_meterText.empty())
        return;
    for (const MxmlNode& attributes : next.children("attributes"))
        if (attributes.hasChild("time"))
            return;
    addTag("meter");
    addParam(newGuidoParam(m_meterText, true));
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
    const TRational g = measureTimes(measure, fTargetVoice == 0 ? -1 : fTargetVoice).voice;
    const TRational h = measureLength();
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
    // A tuplet the file leaves unfinished ends with its measure: left open,
    // its ratio would reach the next measure's notes.
    closeOpenTuplets();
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
    if (fRepeatEnd && fRepeatTimes > 0)
        addParam(newGuidoParam("times=" + std::to_string(fRepeatTimes), false));
    const float beatPos = measureBeatPos(m);
    if (beatPos != -1.0F) {
        // A stream's default notation at precision 8 (to_chars: the same
        // digits, in no locale), without a stream made for every measure of
        // every voice.
        char digits[32];
        const auto written = std::to_chars(
            digits, digits + sizeof digits, static_cast<double>(beatPos), std::chars_format::general, 8);
        std::string text = "beatPos=\"";
        text.append(digits, written.ptr);
        text += '"';
        addParam(newGuidoParam(std::move(text), false));
    }
    fRepeatEnd = false;
    fRepeatTimes = 0;
    restoreMeterAfterStretch(m_nextMeasure);
}

void TXML2GuidoVisitor::checkVoiceEnding()
{
    closeOpenTuplets();
}

void TXML2GuidoVisitor::closeOpenTuplets()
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
