// The import driver: the passes over a GMN text, the layout description they
// fill, the score built from it, and the hooks that keep the import state.
#include "interchange/gmn/GuidoConverter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "document/score/ScoreView.h"
#include "interchange/gmn/GmnLyricSplitter.h"
#include "interchange/gmn/GuidoFontChooser.h"
#include "layout/Formatter.h"
#include "layout/MeasureBuilder.h"
#include "layout/PageFiller.h"
#include "layout/SignClearance.h"
#include "model/signs/LMLyric.h"
#include "platform/Pasteboard.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// What the layout passes need before anything is built: the sequences, the
// latest end of any of them, and whether the text keeps within its budget.
// Run in the note mode, it also proves the text parses before a score is touched.
class GmnExtentScan : public GmnParseHooks {
public:
    GmnExtentScan(int64_t notesAllowed, int32_t stavesAllowed) : m_notesLeft(notesAllowed), m_stavesLeft(stavesAllowed) {}

    void seqInit() override
    {
        ++sequences;
        m_sequenceOnset = -1.0;
        m_graceRange = -1;
        m_inGraceBegin = false;
        if (--m_stavesLeft < 0)
            refuse("the text has more sequences than a score has staves ("
                + std::to_string(ScoreBuilder::maxStaves) + ")");
    }
    void seqAppendNote(const GmnNoteEvent& event) override
    {
        if (--m_notesLeft < 0)
            refuse("the text holds more notes than its size allows");
        if (event.den <= 0 || event.num < 0)
            return;
        // A grace note takes no time of its voice: one that ends the music
        // asks for no measure after it.
        const double length = m_graceRange != -1 || m_inGraceBegin ? 0.0
            : 4.0 * static_cast<double>(event.num) / static_cast<double>(event.den)
                * (event.dots == 1 ? 1.5 : event.dots == 2 ? 1.75 : 1.0);
        const double at = event.onset.quarters();
        extent = std::max(extent, at + length);
        // "empty" is no music; a chord's members and the grace notes before a
        // note begin where it does and count once.
        if (event.num > 0 && event.pitchClass != -2 && at != m_sequenceOnset) {
            m_sequenceOnset = at;
            onsets.emplace_back(at, sequences);
        }
        if (event.num > 0 && event.pitchClass != -1)
            for (OpenLyrics& open : m_openLyrics)
                if (open.onsets.empty() || open.onsets.back() != at)
                    open.onsets.push_back(at);
    }
    // A syllable's tag: where it stands, in which sequence and verse, its text.
    void tagStart(std::string_view name, int64_t, int64_t number, const GmnFraction& start) override
    {
        if (name == "\\grace")
            m_graceRange = number;
        else if (name == "\\graceBegin")
            m_inGraceBegin = true;
        else if (name == "\\graceEnd")
            m_inGraceBegin = false;
        m_syllableTag = name == "\\lyric" || name == "\\lyrics" ? number : -1;
        m_tagStart = start.quarters();
    }
    void tagAdd(int64_t number, const GmnTagArguments& arguments) override
    {
        if (number != m_syllableTag || arguments.type(1) != 's' || arguments.text(1) == nullptr)
            return;
        m_syllableTag = -1;
        int64_t verse = 0;
        for (int32_t i = 2; i <= arguments.count(); ++i)
            if (const std::string* name = arguments.name(i); name != nullptr && *name == "verse")
                verse = arguments.integer(i);
        m_openLyrics.push_back({number, m_tagStart, verse, *arguments.text(1), {}});
    }
    // A range's syllables stand under its notes in turn, a tag without notes
    // is one syllable where it stands.
    void tagEnd(int64_t number, const GmnFraction&, const GmnFraction&) override
    {
        if (number == m_graceRange)
            m_graceRange = -1;
        const auto open = std::find_if(m_openLyrics.begin(), m_openLyrics.end(),
            [number](const OpenLyrics& lyrics) { return lyrics.number == number; });
        if (open == m_openLyrics.end())
            return;
        if (open->onsets.empty())
            syllables.push_back({open->start, sequences, open->verse, open->text});
        else
            for (GmnLyricSplitter::Syllable& syllable : GmnLyricSplitter::split(open->text))
                if (static_cast<std::size_t>(syllable.note) < open->onsets.size())
                    syllables.push_back({open->onsets[static_cast<std::size_t>(syllable.note)], sequences,
                        open->verse, std::move(syllable.text)});
        m_openLyrics.erase(open);
    }
    void refuse(std::string what)
    {
        if (!exceeded && parser != nullptr) {
            exceeded = true;
            line = parser->line();
            column = parser->column();
            message = std::move(what);
        }
    }

    const GmnParser* parser = nullptr;
    int32_t sequences = 0;
    double extent = 0.0;
    std::vector<std::pair<double, int32_t>> onsets;
    std::vector<GuidoImportState::Syllable> syllables;
    bool exceeded = false;
    int64_t line = 0;
    int64_t column = 0;
    std::string message;

private:
    int64_t m_notesLeft;
    int32_t m_stavesLeft;
    double m_sequenceOnset = -1.0;
    // The grace range open (its tag number, -1 for none) and whether a
    // graceBegin tag is in force: the parser advances no time in either.
    int64_t m_graceRange = -1;
    bool m_inGraceBegin = false;
    int64_t m_syllableTag = -1;
    double m_tagStart = 0.0;
    struct OpenLyrics {
        int64_t number = 0;
        double start = 0.0;
        int64_t verse = 0;
        std::string text;
        std::vector<double> onsets;
    };
    std::vector<OpenLyrics> m_openLyrics;
};

}  // namespace

// The onsets arrive sequence by sequence, each sequence's in time order:
// merging those runs orders the list as sorting it whole does (its entries
// are told apart by their values alone), with a fraction of the comparisons.
// A list of many short runs is sorted whole.
void GuidoConverter::sortOnsets(std::vector<std::pair<double, int32_t>>& onsets)
{
    std::vector<std::size_t> bounds {0};
    for (std::size_t i = 1; i < onsets.size(); ++i)
        if (onsets[i] < onsets[i - 1])
            bounds.push_back(i);
    if (bounds.size() > 64 && bounds.size() > onsets.size() / 16) {
        std::sort(onsets.begin(), onsets.end());
        return;
    }
    bounds.push_back(onsets.size());
    const auto at = [&](std::size_t bound) { return onsets.begin() + static_cast<std::ptrdiff_t>(bound); };
    while (bounds.size() > 2) {
        std::vector<std::size_t> merged;
        std::size_t k = 0;
        for (; k + 2 < bounds.size(); k += 2) {
            std::inplace_merge(at(bounds[k]), at(bounds[k + 1]), at(bounds[k + 2]));
            merged.push_back(bounds[k]);
        }
        for (; k + 1 < bounds.size(); ++k)
            merged.push_back(bounds[k]);
        merged.push_back(onsets.size());
        bounds.swap(merged);
    }
}

std::string GmnImportError::text() const
{
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

GuidoConverter::GuidoConverter(GmnImportOptions options)
    : m_options(options)
    , m_state(std::make_unique<GuidoImportState>())
{
}

GuidoConverter::~GuidoConverter() = default;

void GuidoConverter::setBudget(std::size_t bytes)
{
    // Every note and tag takes at least one byte of text; measures are bounded
    // so that a few bytes of long durations cannot ask for a vast score.
    const auto size = static_cast<int64_t>(bytes);
    m_budget = {};
    m_budget.objects = size + 16;
    m_budget.tags = size + 16;
    m_budget.measures = static_cast<int32_t>(std::min<int64_t>(ScoreBuilder::maxMeasures, 64 + size / 2));
    m_budget.staves = ScoreBuilder::maxStaves;
}

bool GuidoConverter::charge(int64_t& left, const char* what)
{
    if (--left >= 0)
        return true;
    if (!m_budget.exceeded) {
        m_budget.exceeded = true;
        m_budget.what = what;
        if (inPass()) {
            m_budget.line = passLine();
            m_budget.column = passColumn();
        }
    }
    return false;
}

void GuidoConverter::refuse(std::string message)
{
    if (m_budget.exceeded)
        return;
    m_budget.exceeded = true;
    m_budget.refusal = std::move(message);
    if (inPass()) {
        m_budget.line = passLine();
        m_budget.column = passColumn();
    }
}

GmnImportError GuidoConverter::budgetError() const
{
    if (!m_budget.refusal.empty())
        return {m_budget.line, m_budget.column, m_budget.refusal};
    return {m_budget.line, m_budget.column, "the text holds more " + m_budget.what + " than its size allows"};
}

GmnParser::Result GuidoConverter::runPass(std::string_view text, int32_t mode)
{
    GmnParser parser(*this, mode);
    m_parser = &parser;
    const GmnParser::Result result = parser.parse(text);
    m_parser = nullptr;
    return result;
}

void GuidoConverter::replayPass(GmnParseTape& tape, int32_t mode)
{
    m_tape = &tape;
    tape.replay(*this, mode);
    m_tape = nullptr;
}

std::unique_ptr<ScoreView> GuidoConverter::readGuidoFile(
    const std::string& path, GmnImportError* error, ProgramServices* controller)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr)
            *error = {1, 0, "Could not open file"};
        return nullptr;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return importScore(text, error, controller);
}

namespace {

// With a tape, every call of the check is kept on it for the passes after it.
bool gmnCheckText(std::string_view text, int64_t notesAllowed, GmnExtentScan& scan, GmnImportError* error,
    GmnParseTape* tape = nullptr)
{
    std::optional<GmnParseTape::Recorder> recorder;
    if (tape != nullptr)
        recorder.emplace(*tape, scan);
    GmnParser parser(recorder ? static_cast<GmnParseHooks&>(*recorder) : scan, GmnParser::Everything);
    scan.parser = &parser;
    if (recorder)
        recorder->setParser(&parser);
    const GmnParser::Result result = parser.parse(text);
    scan.parser = nullptr;
    (void)notesAllowed;
    if (result != GmnParser::Accepted) {
        if (error != nullptr) {
            const auto& stop = parser.stopMessage();
            *error = stop ? GmnImportError {stop->line, stop->column, stop->text} : GmnImportError {1, 0, "parse error"};
        }
        return false;
    }
    if (scan.exceeded) {
        if (error != nullptr)
            *error = {scan.line, scan.column, scan.message};
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<ScoreView> GuidoConverter::importScore(
    std::string_view text, GmnImportError* error, ProgramServices* controller)
{
    m_state = std::make_unique<GuidoImportState>();
    GuidoImportState& state = *m_state;
    setBudget(text.size());
    GmnExtentScan scan(m_budget.objects, m_budget.staves);
    // The check reads the text; the three passes after it are given what it read.
    GmnParseTape tape;
    tape.reserveFor(text.size());
    if (!gmnCheckText(text, m_budget.objects, scan, error, &tape))
        return nullptr;
    const double measureLength = 4.0;
    if (scan.extent / measureLength > static_cast<double>(m_budget.measures)) {
        if (error != nullptr)
            *error = {1, 0, "the music lasts longer than a text of this size may describe"};
        return nullptr;
    }

    m_scoreBuilder = ScoreBuilder();
    state.guidoType = false;
    state.guidoPass = 1;
    m_scoreBuilder.initSystemData();
    state.guidoList.clear();
    state.sequences = scan.sequences;
    state.extent = scan.extent;
    state.onsets = std::move(scan.onsets);
    state.syllables = std::move(scan.syllables);
    replayPass(tape, GmnParser::Layout);

    state.guidoPass = 2;
    // Every staff a sequence wrote into, whether a staff tag chose it or the
    // sequence took the next one.
    const int32_t staves
        = std::clamp(std::max(state.totalNumberOfStaves, state.highestStaff) + 1, 1, m_budget.staves);
    if (state.highestHiddenStaff.staff >= staves && !m_budget.exceeded) {
        m_budget.exceeded = true;
        m_budget.refusal = "staff " + std::to_string(state.highestHiddenStaff.staff + 1)
            + " is hidden or shown, but the music has " + std::to_string(staves) + " staves";
        m_budget.line = state.highestHiddenStaff.line;
        m_budget.column = state.highestHiddenStaff.column;
    }
    m_scoreBuilder.setTotalStaves(staves);
    m_scoreBuilder.createClefData();
    describeMeasures();
    replayPass(tape, GmnParser::Signatures);
    // A voice's last tag may stand after its last note, where it asked for a
    // measure the music never fills.
    m_scoreBuilder.dropMeasuresFrom(static_cast<float>(state.extent));
    loadFinalData();
    if (m_budget.exceeded) {
        if (error != nullptr)
            *error = budgetError();
        return nullptr;
    }

    auto score = std::make_unique<ScoreView>(controller);
    score->initVars();
    std::string buildError;
    if (!score->createPagesUsing(m_scoreBuilder, &buildError) || score->pageList().empty()) {
        if (error != nullptr)
            *error = {1, 0, buildError.empty() ? "the score could not be laid out" : buildError};
        return nullptr;
    }

    state.guidoPass = 3;
    m_score = score.get();
    replayPass(tape, GmnParser::Everything);
    if (m_budget.exceeded) {
        m_score = nullptr;
        if (error != nullptr)
            *error = budgetError();
        return nullptr;
    }
    pasteGuido(*score);
    m_score = nullptr;
    score->removeHiddenStaves();
    // With the music in place, the systems stand where a printed page wants
    // them: under the title block, clear of each other, a full page filled.
    PageFiller(LayoutContext::of(*score)).fillPages(score->scoreSetup().cBlock.bMargin);
    // Numbered last: taking out the hidden staves and placing the systems
    // number their measures afresh.
    SignClearance(LayoutContext::of(*score)).clearMeasureNumbers(score->textList());
    score->setDirty(false);
    return score;
}

bool GuidoConverter::initGuidoFromPasteboard(const Pasteboard& pasteboard, ScoreView& score, GmnImportError* error)
{
    const auto bytes = pasteboard.dataForType(Pasteboard::plainTextType);
    const std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    return pasteIntoScore(text, score, error);
}

bool GuidoConverter::pasteIntoScore(std::string_view text, ScoreView& score, GmnImportError* error)
{
    if (text.empty()) {
        if (error != nullptr)
            *error = {1, 0, "the pasted text is empty"};
        return false;
    }
    if (text.front() == '<') {
        if (error != nullptr)
            *error = {1, 0, "text in angle brackets is not music notation text this program reads"};
        return false;
    }
    m_state = std::make_unique<GuidoImportState>();
    GuidoImportState& state = *m_state;
    setBudget(text.size());
    GmnExtentScan scan(m_budget.objects, m_budget.staves);
    // Nothing of the score is touched before the whole text is known to read.
    if (!gmnCheckText(text, m_budget.objects, scan, error))
        return false;
    if (scan.extent / 4.0 > static_cast<double>(m_budget.measures)) {
        if (error != nullptr)
            *error = {1, 0, "the music lasts longer than a text of this size may describe"};
        return false;
    }
    state.guidoType = true;
    state.guidoPass = 3;
    state.sequences = scan.sequences;
    state.extent = scan.extent;
    m_score = &score;
    const GmnParser::Result result = runPass(text, GmnParser::Everything);
    if (result != GmnParser::Accepted || m_budget.exceeded) {
        m_score = nullptr;
        if (error != nullptr)
            *error = budgetError();
        return false;
    }
    const bool placed = pasteGuido(score);
    m_score = nullptr;
    if (!placed && error != nullptr)
        *error = {1, 0, "the pasted music could not be placed at the cursor"};
    return placed;
}

// ---- Layout description ----------------------------------------------------------------------------

void GuidoConverter::describeMeasures()
{
    GuidoImportState& state = *m_state;
    // Measures for the longest sequence, at least one, each as long as the
    // meter the first pass left it; unless the text broke its own systems,
    // each system holds four, or as much music as a line does where that is
    // fewer (the page builder fits systems to pages).
    constexpr int32_t measuresPerSystem = 4;
    sortOnsets(state.onsets);
    std::stable_sort(state.syllables.begin(), state.syllables.end(),
        [](const GuidoImportState::Syllable& a, const GuidoImportState::Syllable& b) { return a.at < b.at; });
    const int32_t target = notesPerSystem();
    // Sung text takes room of its own, which the notes do not tell: a
    // measure's fullest line of syllables, each with the air the formatter
    // keeps after it, and the room before the measure's first beat. A measure
    // whose syllables would fill the line past the room after the signatures
    // begins the next system too.
    const Preferences defaults;
    const LabelFont syllableFont {defaults.lyricFontName(), defaults.lyricFontSize()};
    const double staffSize = m_scoreBuilder.staffPointSize() > 0.0f ? m_scoreBuilder.staffPointSize() : 24.0;
    const PageData& page = m_scoreBuilder.pageData();
    const double sungLine = static_cast<double>(page.pageWidth) - page.lMargin - page.rMargin - 4.0 * staffSize;
    const double beforeFirstBeat = static_cast<double>(defaults.firstBeatDistance()) * staffSize * 1.25;
    std::vector<std::pair<std::pair<int32_t, int64_t>, double>> lines;
    std::size_t nextSyllable = 0;
    double sungOnSystem = 0.0;
    std::vector<int32_t> bySequence;
    std::size_t nextOnset = 0;
    int32_t onSystem = 0;
    int32_t measuresOnSystem = 0;
    float position = 0.0f;
    for (int32_t m = 0; m < m_budget.measures; ++m) {
        const MeasureBuilder* measure = m_scoreBuilder.findMeasureBuilderBeginningIfExists(position);
        if (measure == nullptr) {
            if (static_cast<double>(position) >= state.extent - 1e-3 || !m_scoreBuilder.replicateMeasuresTo(position))
                break;
            measure = m_scoreBuilder.findMeasureBuilderBeginningIfExists(position);
            if (measure == nullptr)
                break;
        }
        // The measure's music, quarter by quarter: the notes and rests of its
        // busiest sequence, a quarter without any taking the room of one.
        const double start = measure->beatPosStart();
        const double end = measure->beatPosEnd();
        int32_t held = 0;
        for (double quarter = start; quarter < end - 1e-6; quarter += 1.0) {
            bySequence.assign(bySequence.size(), 0);
            int32_t busiest = 1;
            for (; nextOnset < state.onsets.size() && state.onsets[nextOnset].first < std::min(quarter + 1.0, end) - 1e-6;
                 ++nextOnset) {
                const auto sequence = static_cast<std::size_t>(state.onsets[nextOnset].second);
                if (sequence >= bySequence.size())
                    bySequence.resize(sequence + 1, 0);
                busiest = std::max(busiest, ++bySequence[sequence]);
            }
            held += busiest;
        }
        lines.clear();
        for (; nextSyllable < state.syllables.size() && state.syllables[nextSyllable].at < end - 1e-6; ++nextSyllable) {
            const GuidoImportState::Syllable& syllable = state.syllables[nextSyllable];
            if (syllable.at < start - 1e-6)
                continue;
            std::string_view text = syllable.text;
            while (!text.empty() && (text.back() == '-' || text.back() == '_'))
                text.remove_suffix(1);
            const double room = static_cast<double>(LMLyric::drawnWidthOf(text, syllableFont)) + Formatter::lyricGap;
            const std::pair<int32_t, int64_t> line {syllable.sequence, syllable.verse};
            auto at = std::find_if(lines.begin(), lines.end(), [&](const auto& entry) { return entry.first == line; });
            if (at == lines.end())
                lines.emplace_back(line, room);
            else
                at->second += room;
        }
        double sung = 0.0;
        for (const auto& entry : lines)
            sung = std::max(sung, entry.second);
        if (sung > 0.0)
            sung += beforeFirstBeat;
        // Four measures a system, fewer where they hold more music than a
        // line does: a measure that would fill the line past it begins the
        // next system, unless it is the system's first.
        if (!state.systemBreaksGiven && measuresOnSystem > 0
            && (measuresOnSystem == measuresPerSystem || onSystem + held > target || sungOnSystem + sung > sungLine)) {
            m_scoreBuilder.startNewSystem(position);
            onSystem = 0;
            measuresOnSystem = 0;
            sungOnSystem = 0.0;
        }
        onSystem += held;
        sungOnSystem += sung;
        ++measuresOnSystem;
        position = measure->beatPosEnd();
        // A measure copied from one with a barline of its own ends plainly
        // unless the text gave it a barline too.
        const auto given = state.barlinesGiven.lower_bound(position - 1e-4f);
        const int32_t barline
            = given != state.barlinesGiven.end() && given->first <= position + 1e-4f ? given->second : 19;
        if (MeasureBuilder* own = m_scoreBuilder.findMeasureBuilderBeginningIfExists(measure->beatPosStart()))
            own->setBarlineType(barline);
    }
}

int32_t GuidoConverter::notesPerSystem() const
{
    // As many as a line of music holds at the usual spacing: about 40 notes
    // and rests of the busiest voice across 540 points of a 24-point staff
    // (four measures of quarters, eighths and a few sixteenths), more on
    // smaller staves.
    constexpr double notesPerLine = 40.0;
    constexpr double lineWidth = 540.0;
    constexpr double staffSize = 24.0;
    const PageData& page = m_scoreBuilder.pageData();
    const double width = static_cast<double>(page.pageWidth) - page.lMargin - page.rMargin;
    const double size = m_scoreBuilder.staffPointSize() > 0.0f ? m_scoreBuilder.staffPointSize() : staffSize;
    const double notes = notesPerLine * width / lineWidth * staffSize / size;
    if (!std::isfinite(notes))
        return static_cast<int32_t>(notesPerLine);
    return static_cast<int32_t>(std::clamp(notes, 4.0, 1.0e6));
}

void GuidoConverter::initVars()
{
    GuidoImportState& state = *m_state;
    state.gatherNotesForSlur = state.gatherNotesForBeam = state.gatherNotesForTie = 0;
    state.gatherNotesForTuplet = state.gatherNotesForTrem = state.gatherNotesForNestedTuplet = 0;
    state.guidoStemDirection = 0;
    state.crescTag.reset();
    state.dimTag.reset();
    state.trillTag.reset();
    state.fermataTag.reset();
    state.harmonicsTag.reset();
    state.octaveShiftTag.reset();
    state.breathMarkTag.reset();
    state.currentCrossStaff = 0;
    state.crossHomeStaff = -1;
    state.sequenceReach = state.reachBeforeLatest = state.latestEnd = 0.0;
    state.latestStart = -1.0;
    state.movesForward = true;
    state.isGraceNote = false;
    state.masterBeatAdjuster = 0.0f;
    state.glissStatus.fill(0);
    state.glissCounters.fill(0);
}

void GuidoConverter::initializeMeasureStructure()
{
    const bool incomplete = m_state->passData.isIncomplete;
    m_state->passData = MeasureData {};
    m_state->passData.meterNum = m_state->passData.meterDenom = 0;
    m_state->passData.meterEncodeNum = m_state->passData.meterEncodeDenom = 0;
    m_state->passData.isIncomplete = incomplete;
}

void GuidoConverter::loadFinalData()
{
    m_scoreBuilder.setLastSystem();
    m_scoreBuilder.setLastPage();
}

// ---- Hooks ---------------------------------------------------------------------------------------

void GuidoConverter::segmInit()
{
    GuidoImportState& state = *m_state;
    state.seqNum = state.voiceNum = state.staffNum = state.prevVoiceNum = -1;
    state.guidoTremoloValue = 0;
    state.alterInterval = 0.0f;
    state.voiceOnStaff = false;
    state.voiceShared = state.voicePending = false;
    state.sequencesOnStaff.clear();
    state.voicesTaken.clear();
    state.pageNum = -1;
    state.pageDur = -1.0f;
    state.stemPos = -1;
    state.currentTuplet = state.currentInTimeOf = 1;
    initVars();
    if (state.guidoPass == 1) {
        initializeMeasureStructure();
        state.totalNumberOfStaves = -1;
    }
}

void GuidoConverter::segmExit()
{
    // The objects are placed once the whole text has been read and accepted,
    // by the caller of the pass, so that a text failing late places nothing.
}

void GuidoConverter::seqInit()
{
    GuidoImportState& state = *m_state;
    state.pageNum = -1;
    state.pageDur = -1.0f;
    state.currentNoteFormat = {};
    state.lyricsAutoPos = false;
    state.isGraceNote = state.isCueNote = false;
    state.octaveShift = 0;
    state.stemPos = -1;
    state.currentRestPosition = 0;
    state.currentRestHidden = false;
    state.hasArpeggio = false;
    state.fingeringText.clear();
    state.pedal = {};
    state.inChord = false;
    state.chordFirst = nullptr;
    state.chordFingerings.clear();
    // A sequence shares a staff only when its own staff tag says so.
    state.voiceOnStaff = false;
    state.voiceShared = state.voicePending = false;
    state.lastBarlineAt = -1.0f;
    initVars();
}

void GuidoConverter::seqExit()
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass == 1)
        state.highestStaff = std::max(state.highestStaff, std::max(0, state.voiceNum) / 3);
    if (state.guidoPass == 3) {
        closeTrailingGraces();
        // What the sequence wrote past its last barline a backward filler took
        // back to it.
        if (state.lastBarlineAt >= 0.0f)
            state.crossingNotesBackFrom(static_cast<double>(state.lastBarlineAt));
    }
    ++state.seqNum;
    state.voiceNum = (state.voiceNum / 3) * 3 + 3;
    state.guidoStemDirection = 0;
    if (state.startingStaffNum != -1 && state.startingStaffNum != state.staffNum)
        state.staffNum = state.startingStaffNum;
}

void GuidoConverter::chordInit(const GmnFraction&)
{
    m_state->inChord = true;
    m_state->chordFirst = nullptr;
    m_state->chordFingerings.clear();
}

void GuidoConverter::seqAppendChord(int32_t members, int64_t, int64_t, int32_t, const GmnFraction&)
{
    GuidoImportState& state = *m_state;
    // The members of a grace chord stand at one time before the main note.
    if (state.guidoPass == 3 && state.isGraceNote && members > 1) {
        const std::size_t count = std::min(static_cast<std::size_t>(members), state.graceChordStarts.size());
        const std::size_t first = state.graceChordStarts.size() - count;
        for (std::size_t k = first; k < state.graceChordStarts.size(); ++k)
            state.graceChordStarts[k] = first;
    }
    joinChordFingerings();
    if (m_state->hasArpeggio)
        calcArpeggio();
    m_state->hasArpeggio = false;
    m_state->arpeggioOffset = noArpeggioOffset;
}

void GuidoConverter::tagStart(std::string_view name, int64_t instance, int64_t number, const GmnFraction& start)
{
    GuidoImportState& state = *m_state;
    if (!charge(m_budget.tags, "tags"))
        return;
    auto tag = std::make_shared<GuidoTag>();
    tag->setTag(name, static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX)),
        static_cast<float>(start.quarters()), static_cast<int32_t>(std::clamp<int64_t>(instance, INT32_MIN, INT32_MAX)));
    state.tagList.push_back(tag);
    startTag(*tag);
}

void GuidoConverter::tagAdd(int64_t, const GmnTagArguments& arguments)
{
    GuidoImportState& state = *m_state;
    if (state.tagList.empty())
        return;
    GuidoTag& tag = *state.tagList.back();
    for (int32_t i = 1; i <= arguments.count(); ++i) {
        tag.setUnitType(*arguments.unit(i));
        if (!arguments.name(i)->empty())
            tag.setTagName(*arguments.name(i));
        switch (arguments.type(i)) {
        case 'f': tag.setFloatArg(static_cast<float>(arguments.real(i))); break;
        case 'i':
            tag.setIntArg(static_cast<int32_t>(std::clamp<int64_t>(arguments.integer(i), INT32_MIN, INT32_MAX)));
            break;
        case 's': tag.setStringArg(*arguments.text(i)); break;
        default: break;
        }
    }
    switch (tag.tagType()) {
    case 25:
    case 95: calcTremolo(tag); break;
    case 76:
    case 88: setAlterInterval(tag); break;
    // Its text is known only now, and the range's notes come next.
    case 171: loadFingering(tag); break;
    default: break;
    }
}

void GuidoConverter::tagEnd(int64_t number, const GmnFraction& end, const GmnFraction&)
{
    GuidoImportState& state = *m_state;
    for (auto it = state.tagList.rbegin(); it != state.tagList.rend(); ++it) {
        if ((*it)->tagID() != number)
            continue;
        std::shared_ptr<GuidoTag> tag = *it;
        state.tagList.erase(std::next(it).base());
        tag->setDurPos2(static_cast<float>(end.quarters()));
        endTag(*tag);
        return;
    }
}

}  // namespace tessarel
