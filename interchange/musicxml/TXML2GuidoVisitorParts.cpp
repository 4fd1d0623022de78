#include "interchange/musicxml/TXML2GuidoVisitor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <set>
#include <thread>

#include "platform/DecodeBudget.h"

// The parts after the first are converted side by side, each by a copy of the
// converter, and taken in part order only where that gives what converting them
// one after another gives. A part reads the state the parts before it left
// (the divisions, meter and clef in force, the first voice's measures, ...):
// each copy starts from a guess of that state, and its part is taken only when
// the guess equals, in everything the part reads before writing it, the state
// the parts before really left. A part whose guess was wrong, or whose
// conversion failed, is converted again on this thread from the real state, so
// the text, the warnings, the budget's refusals and the errors are those of
// the conversion one part after another.
//
// Two rounds of guesses: first every part from the state after the first part
// (parts alike leave alike states); then every part whose first guess cannot
// hold (its predecessor's first conversion ended elsewhere) from that ending.

namespace tessarel {

// One element pool per thread converting parts; the converters whose parts
// were taken stay with them, as their notes keep the converter's note statuses.
struct TXML2GuidoVisitor::PartPools {
    std::vector<std::unique_ptr<GuidoElement::Pool>> pools;
    std::vector<std::unique_ptr<TXML2GuidoVisitor>> converters;
};

// One part converted from a guessed state.
struct TXML2GuidoVisitor::PartRun {
    // The converter whose state the part began from (not changed afterwards).
    const TXML2GuidoVisitor* start = nullptr;
    std::unique_ptr<TXML2GuidoVisitor> converter;
    std::unique_ptr<DecodeBudget> budget;
    std::uint64_t startSpent = 0;
    long startVoiceCount = 0;
    bool failed = false;

    bool usable() const { return converter != nullptr && !failed; }
};

namespace {

// At most eight: the conversions walk the parsed document and wait on memory
// more than on the processor, so each thread past the first gains less (on
// 15 cores with a third of them busy, the 80 x 200 score's conversion took
// 170-174 ms on four, 118-123 on eight, for the same processor time).
constexpr std::size_t partThreadsAtMost = 8;

// The most the copies of the converter for the parts' conversions take, and
// what one part's summary takes at a guess (a few voices and staves).
constexpr std::size_t partCopiesAtMost = std::size_t {64} << 20;
constexpr std::size_t partSummaryCopyBytes = 256;

bool sameRational(const TRational& a, const TRational& b)
{
    return a.getNumerator() == b.getNumerator() && a.getDenominator() == b.getDenominator();
}

} // namespace

std::string TXML2GuidoVisitor::textOf(const GuidoElement& score) const
{
    const std::size_t parts = score.fElements.size();
    return score.text(parts > 2 ? partThreadCount(m_partThreads, parts) : 1);
}

std::size_t TXML2GuidoVisitor::partThreadCount(std::size_t asked, std::size_t parts)
{
    std::size_t threads = asked;
    if (threads == 0) {
        // The cores the machine's other work leaves idle (its load over the
        // last minute, this conversion's own thread in it): on cores that
        // other programs keep busy, threads side by side slowed one another
        // more than they shared the work, and one thread converts alone.
        const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
        std::size_t idle = cores;
        double load = 0.0;
        if (getloadavg(&load, 1) == 1 && load > 0.0)
            idle = load >= static_cast<double>(cores) ? 1 : cores - static_cast<std::size_t>(std::floor(load));
        threads = std::clamp<std::size_t>(idle, 1, partThreadsAtMost);
    }
    return std::max<std::size_t>(1, std::min(threads, parts));
}

bool TXML2GuidoVisitor::partsConvertApart(const std::vector<MxmlNode>& parts)
{
    std::set<std::string> ids;
    for (const MxmlNode& part : parts) {
        std::string id = part.attribute("id");
        if (fScanVisitor.getPartSummary(id) == nullptr || !ids.insert(std::move(id)).second)
            return false;
    }
    return true;
}

bool TXML2GuidoVisitor::sameStateForPart(const TXML2GuidoVisitor& other) const
{
    // Left out, as a part writes them before it reads them: the score chord's
    // contents (only its depth counts), the element added last, the summary
    // in use and the tie pairs (set at the part's start), the note statuses
    // (all back to their first state at the part's start, which is where a new
    // one begins too), what every voice sets at its start (target voice, staff
    // and the staff's voice, stem, measure number, open alter and beam, wedge,
    // refused shifts, score position) and every measure at its own (time and
    // cursor, emptiness, divisions at its start, its meter tag, its events'
    // places, the next measure, the first system's distance). The summaries: a part reads only
    // its own, which no other part touches. The voice count is only ever
    // compared with 1. The first page's frame and credits are the header's,
    // read only by the score's first voice. The measures' extents are the
    // score's, found before any part and never changed.
    const auto firstVoiceSeen = [](long count) { return std::min(count, 1L); };
    return fStack.size() == other.fStack.size() && fCurrentDivision == other.fCurrentDivision &&
           fHeaderPending == other.fHeaderPending && fNotationPhase == other.fNotationPhase &&
           fStaffVoiceIndex == other.fStaffVoiceIndex && fOpenNoteTags == other.fOpenNoteTags &&
           sameRational(fCurrentMeter, other.fCurrentMeter) && fUnmeasured == other.fUnmeasured &&
           fInGrace == other.fInGrace && fInChord == other.fInChord && fInCue == other.fInCue &&
           fInVolta == other.fInVolta && fBeamNumber == other.fBeamNumber && fComments == other.fComments &&
           fCheckStem == other.fCheckStem && fNoAutoBarlines == other.fNoAutoBarlines && fInPrint == other.fInPrint &&
           fPointsPerTenth == other.fPointsPerTenth && std::equal(std::begin(fTuplets), std::end(fTuplets),
                                                                 std::begin(other.fTuplets)) &&
           fPageNum == other.fPageNum && fCreditJustify == other.fCreditJustify && fTrillOpen == other.fTrillOpen &&
           fTremoloOpen == other.fTremoloOpen && fCurrentHead == other.fCurrentHead &&
           fNoArticPending == other.fNoArticPending && fNoSymbolPending == other.fNoSymbolPending &&
           fDirectionOffset == other.fDirectionOffset && fClefRestBase == other.fClefRestBase &&
           fRepeatEnd == other.fRepeatEnd && fRepeatTimes == other.fRepeatTimes && fBracketOpen == other.fBracketOpen &&
           sameRational(fFirstMeasureDuration, other.fFirstMeasureDuration) &&
           std::equal(fMeasureMeters.begin(), fMeasureMeters.end(), other.fMeasureMeters.begin(),
               other.fMeasureMeters.end(), sameRational) &&
           fChordFirstNote == other.fChordFirstNote &&
           firstVoiceSeen(fVoiceCount) == firstVoiceSeen(other.fVoiceCount) &&
           fMeasureBeatPos == other.fMeasureBeatPos && m_braces[0] == other.m_braces[0] &&
           m_braces[1] == other.m_braces[1] && m_braces[2] == other.m_braces[2] &&
           std::equal(std::begin(m_startedGroup), std::end(m_startedGroup), std::begin(other.m_startedGroup)) &&
           m_currentStaff == other.m_currentStaff && m_tieSlots == other.m_tieSlots &&
           m_meterText == other.m_meterText && sameRational(m_stretchedMeasure, other.m_stretchedMeasure) &&
           m_score == other.m_score;
}

void TXML2GuidoVisitor::takeStateAfterPart(const TXML2GuidoVisitor& converted)
{
    std::deque<GuidoElementPtr> stack = std::move(fStack);
    DecodeBudget* budget = m_budget;
    std::vector<std::string> warnings = std::move(m_warnings);
    TScanVisitor summaries = std::move(fScanVisitor);
    const std::string id = converted.fCurrentPartSummary != nullptr ? converted.fCurrentPartSummary->getID() : "";
    *this = converted;
    fStack = std::move(stack);
    m_budget = budget;
    m_warnings = std::move(warnings);
    fScanVisitor = std::move(summaries);
    fCurrentPartSummary = fScanVisitor.getPartSummary(id);
}

void TXML2GuidoVisitor::visitPartsAfterFirst(const std::vector<MxmlNode>& parts, std::size_t threadCount)
{
    const std::size_t count = parts.size();
    // Every part's conversions copy the converter, with the first voice's
    // measures, the brace structure, the first part's tie pairs and every
    // part's summary: for a score of very many parts (or a first part of very
    // many measures beside many parts) the copies would take more memory, and
    // their comparisons more time, than converting one part after another.
    const std::size_t copyBytes = sizeof(TXML2GuidoVisitor) +
                                  fMeasureMeters.size() * (sizeof(TRational) + sizeof(float)) +
                                  m_measureExtents.size() * sizeof(TRational) +
                                  (m_braces[0].size() + m_braces[1].size() + m_braces[2].size()) * sizeof(BraceEntry) +
                                  (m_tiedTo.size() + m_tiedFrom.size() + m_warnings.size()) * 64 +
                                  count * partSummaryCopyBytes;
    if (copyBytes > partCopiesAtMost / (2 * count)) {
        for (std::size_t index = 1; index < count; ++index)
            visitPart(parts[index]);
        return;
    }
    if (!m_partPools)
        m_partPools = std::make_shared<PartPools>();
    // The state after the first part, which every part's first guess copies.
    const TXML2GuidoVisitor first(*this);
    std::vector<PartRun> guesses(count);
    std::vector<PartRun> secondGuesses(count);

    const auto convertFrom = [&parts](PartRun& run, std::size_t index) {
        try {
            run.budget = std::make_unique<DecodeBudget>(*run.start->m_budget);
            run.startSpent = run.budget->spent();
            run.startVoiceCount = run.start->fVoiceCount;
            run.converter.reset(new TXML2GuidoVisitor(*run.start));
            TXML2GuidoVisitor& converter = *run.converter;
            converter.m_budget = run.budget.get();
            converter.m_warnings.clear();
            converter.fStack.clear();
            converter.fStack.push_back(GuidoElement::newChord());
            converter.visitPart(parts[index]);
        } catch (...) {
            // Converted again from the real state, where the failure, if it
            // is one, is raised in its turn.
            run.failed = true;
        }
    };
    // Runs the parts the list names on up to partThreadCount threads, each in
    // its own pool; every thread is joined before this returns.
    const auto runAll = [&](std::vector<std::pair<PartRun*, std::size_t>>& work) {
        if (work.empty())
            return;
        const std::size_t threads = std::min(threadCount, work.size());
        while (m_partPools->pools.size() < threads)
            m_partPools->pools.push_back(std::make_unique<GuidoElement::Pool>(GuidoElement::Pool::Unopened()));
        std::atomic<std::size_t> next {0};
        const auto worker = [&](GuidoElement::Pool* pool) {
            const GuidoElement::Pool::Open open(*pool);
            for (std::size_t k = next.fetch_add(1); k < work.size(); k = next.fetch_add(1))
                convertFrom(*work[k].first, work[k].second);
        };
        std::vector<std::thread> helpers;
        for (std::size_t t = 1; t < threads; ++t) {
            try {
                helpers.emplace_back(worker, m_partPools->pools[t].get());
            } catch (...) {
                // Fewer threads, the same parts.
                break;
            }
        }
        worker(m_partPools->pools[0].get());
        for (std::thread& helper : helpers)
            helper.join();
    };

    std::vector<std::pair<PartRun*, std::size_t>> work;
    for (std::size_t index = 1; index < count; ++index) {
        guesses[index].start = &first;
        work.emplace_back(&guesses[index], index);
    }
    runAll(work);
    work.clear();
    for (std::size_t index = 2; index < count; ++index) {
        const PartRun& before = guesses[index - 1];
        if (before.usable() && !guesses[index].start->sameStateForPart(*before.converter)) {
            secondGuesses[index].start = before.converter.get();
            work.emplace_back(&secondGuesses[index], index);
        }
    }
    runAll(work);

    for (std::size_t index = 1; index < count; ++index) {
        PartRun* taken = nullptr;
        for (PartRun* run : {&secondGuesses[index], &guesses[index]}) {
            if (run->usable() && run->start->sameStateForPart(*this)) {
                taken = run;
                break;
            }
        }
        // What the part spent, charged in one: it fits if and only if each of
        // its charges would have in turn.
        if (taken == nullptr || fStack.size() != 1 || !m_budget->charge(taken->budget->spent() - taken->startSpent)) {
            visitPart(parts[index]);
            continue;
        }
        TXML2GuidoVisitor& converter = *taken->converter;
        for (GuidoElementPtr& sequence : converter.fStack.front()->fElements)
            fStack.front()->add(std::move(sequence));
        m_warnings.insert(m_warnings.end(), converter.m_warnings.begin(), converter.m_warnings.end());
        const long voices = fVoiceCount + (converter.fVoiceCount - taken->startVoiceCount);
        takeStateAfterPart(converter);
        fVoiceCount = voices;
    }
    // The converters whose notes are in the score stay while the tree does.
    for (std::vector<PartRun>* runs : {&guesses, &secondGuesses}) {
        for (PartRun& run : *runs) {
            if (run.converter) {
                run.converter->m_partPools.reset();
                run.converter->fCurrentPartSummary = nullptr;
                run.converter->fScanVisitor = TScanVisitor();
                m_partPools->converters.push_back(std::move(run.converter));
            }
        }
    }
}

} // namespace tessarel
