#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interchange/gmn/GmnParseTape.h"
#include "interchange/gmn/GmnParser.h"
#include "interchange/gmn/GuidoImportState.h"
#include "editing/entry/Chooser.h"
#include "layout/ScoreBuilder.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Editor;
class GuidoFontChooser;
class LMText;
struct LabelFont;
class Pasteboard;
class ProgramServices;
class ScoreView;

// The import's settings, read by the caller from wherever the program keeps
// them and passed in, so the importer depends on no preferences class.
struct GmnImportOptions {
    // 1: pasted notes go in by the ordinary paste at the cursor, without the
    // ties, beams, tuplets and slurs of the text; 0: each at its own place.
    int32_t guidoDataType = 0;
    // The fonts the texts' families are matched against; the installed ones when none.
    const GuidoFontChooser* fonts = nullptr;
};

// Why an import made nothing: the first error, with its line and column.
struct GmnImportError {
    int64_t line = 0;
    int64_t column = 0;
    std::string message;
    // "line L, column C: message"
    std::string text() const;
};

// The GMN importer. A text becomes a new score in three passes over it: the
// first two fill a layout description (measures, meters, staves, clefs, keys),
// from which the score's pages are built; the third makes the notes, rests and
// marks, which are then placed in the score by the editor's exact paste, with
// the ties, beams, tuplets and slurs their range tags gathered. Pasted text is
// read once, in the manner of the third pass, into an open score at its cursor.
//
// Every import runs on its own state, made clear when it starts. A text that
// does not parse, or describes more than its size may (a budget proportional
// to the number of bytes bounds the notes, tags, measures and staves), makes
// nothing: no score, or no change to the score pasted into.
class GuidoConverter : private GmnParseHooks {
public:
    explicit GuidoConverter(GmnImportOptions options = {});
    ~GuidoConverter() override;

    // A new score from a GMN text, or null with *error set.
    std::unique_ptr<ScoreView> importScore(
        std::string_view text, GmnImportError* error, ProgramServices* controller = nullptr);
    // A file read whole, then imported; an unreadable file is an error at line 1, column 0.
    std::unique_ptr<ScoreView> readGuidoFile(
        const std::string& path, GmnImportError* error, ProgramServices* controller = nullptr);
    // Pasted text at the score's cursor as one "Paste" step; on any error the
    // score is left as it was. Text starting with "<" is refused.
    bool pasteIntoScore(std::string_view text, ScoreView& score, GmnImportError* error);
    // The same with the pasteboard's plain text.
    bool initGuidoFromPasteboard(const Pasteboard& pasteboard, ScoreView& score, GmnImportError* error);

    // The state of the last import (for tests).
    const GuidoImportState& state() const { return *m_state; }
    GuidoImportState& state() { return *m_state; }
    const ScoreBuilder& scoreBuilder() const { return m_scoreBuilder; }

    // ---- Meter arithmetic --------------------------------------------------------------------
    // Thirty-second notes in one beat of a denominator (4 for an unusual one).
    static int32_t thirtyMap(int32_t denominator);
    // The length in thirty-seconds of a meter of several parts, coded as base-40
    // digits of its numerators and of its denominators.
    static int32_t meterFromCode(int32_t numerators, int32_t denominators);

    // ---- Code predicates ---------------------------------------------------------------------
    static bool isAnyNote(int32_t code);
    // The staff steps an arpeggio runs between along a chord whose heads stand
    // from step `low` to step `high`: a step under the lowest to a step over the
    // highest, so the line spans the heads as the arpeggio command's does.
    static std::pair<int32_t, int32_t> arpeggioSteps(int32_t low, int32_t high) { return {low - 1, high + 1}; }
    static bool isAnyRest(int32_t code);

    // The tempo table written into the score's tempo map: the first entry as
    // the initial tempo, each further one at its position rounded to a whole
    // quarter, with the tempi later voices give where the first gives none;
    // any row other than the map's default switches the map on.
    static void parseTempoStruct(const GuidoImportState& state, ScoreView& score);
    // The repeats, endings and jumps the text writes, as the score's
    // performance map, switched on, when they make the music play in another
    // order than once through (GuidoConverterRepeats.cpp).
    static void applyWrittenRepeats(const GuidoImportState& state, ScoreView& score);
    // A voice alone in its measure ties away from its stems: for each staff's
    // measures where only the first or only the second voice has notes.
    static void checkVoicesInScore(ScoreView& score);
    static void checkSingleVoice(Measure& measure);

    // The onsets of every sequence (quarters, sequence) in ascending order.
    static void sortOnsets(std::vector<std::pair<double, int32_t>>& onsets);

    // Tags read and matched to their ends that make nothing (tempo-change
    // words, ornaments, automatic beams, formats, figured bass): their tag types.
    static bool isUnhandledTag(int32_t tagType);

private:
    struct Placement;

    // ---- Driver (GuidoConverter.cpp) --------------------------------------------------------
    GmnParser::Result runPass(std::string_view text, int32_t mode);
    // The same pass given from the calls the check of the text recorded.
    void replayPass(GmnParseTape& tape, int32_t mode);
    // Whether a pass runs, and the line and column of the text it stands at.
    bool inPass() const { return m_parser != nullptr || m_tape != nullptr; }
    int64_t passLine() const { return m_parser != nullptr ? m_parser->line() : m_tape != nullptr ? m_tape->line() : 0; }
    int64_t passColumn() const
    {
        return m_parser != nullptr ? m_parser->column() : m_tape != nullptr ? m_tape->column() : 0;
    }
    bool fail(GmnImportError* error, const GmnParser& parser);
    bool budgetFail(GmnImportError* error);
    void initVars();
    void initializeMeasureStructure();
    void loadFinalData();
    void describeMeasures();
    // The music a system holds where the text breaks none of its own.
    int32_t notesPerSystem() const;

    // ---- Hooks (GuidoConverter.cpp) ---------------------------------------------------------
    void segmInit() override;
    void segmExit() override;
    void seqInit() override;
    void seqExit() override;
    void seqAppendNote(const GmnNoteEvent& event) override;
    void seqAppendChord(int32_t count, int64_t num, int64_t den, int32_t dots, const GmnFraction& at) override;
    void chordInit(const GmnFraction& at) override;
    void tagStart(std::string_view name, int64_t instance, int64_t number, const GmnFraction& start) override;
    void tagAdd(int64_t number, const GmnTagArguments& arguments) override;
    void tagEnd(int64_t number, const GmnFraction& end, const GmnFraction& lastOnset) override;

    // ---- Tag dispatch (GuidoConverterTags.cpp) ----------------------------------------------
    void startTag(GuidoTag& tag);
    void endTag(GuidoTag& tag);
    void applyArticulationRule(int32_t tagType);
    // Meters, keys, clefs and barlines (GuidoConverterMeasures.cpp).
    void loadMeter(GuidoTag& tag);
    void loadClef(GuidoTag& tag);
    void loadKeySig(GuidoTag& tag);
    // "1/4=120" in a string argument: one entry of the tempo table.
    void addTempoUsing(GuidoTag& tag);
    // Range counters and switches the note builder reads.
    void addTieUsing(GuidoTag& tag);
    void addBeamUsing(GuidoTag& tag);
    void addSlurUsing(GuidoTag& tag);
    void startGrace(GuidoTag& tag);
    void endGrace(GuidoTag& tag);
    void startSymbol(GuidoTag& tag, int32_t code);
    void startFermata(GuidoTag& tag, int32_t kind);
    void staffOnOff(GuidoTag& tag, bool on);
    // The open fermata, harmonics circle and breath mark the note builder puts on notes.
    void endFermata(GuidoTag& tag);
    void startHarmonics(GuidoTag& tag);
    void endHarmonics(GuidoTag& tag);
    void addBreathMark(GuidoTag& tag);
    // The marks' side from a "position" argument: "below" or "above".
    void getArticulationPos(GuidoTag& tag);
    void getFermataPos(GuidoTag& tag);

    // ---- Tag handlers of the tags' own meaning, one file per family ---------------------------
    // GuidoConverterTexts, -Tempo, -Marks, -Ranges, -Measures and -Layout;
    // the formats that mean nothing to a score are in GuidoConverterHandlers.
    void addDynamicUsing(GuidoTag& tag);
    void addCrescUsing(GuidoTag& tag);
    void startCresc(GuidoTag& tag);
    void endCresc(GuidoTag& tag);
    void startDim(GuidoTag& tag);
    void endDim(GuidoTag& tag);
    // The hairpin between a crescendo or diminuendo range's two tags.
    void addImportedHairpin(GuidoTag& start, GuidoTag& end, int32_t height, bool crescendo);
    void loadLabel(GuidoTag& tag);
    void addTrillUsing(GuidoTag& tag);
    // A trill line from beat `from` to `to`, offset by the tag that places it.
    void addImportedTrill(const GuidoTag& placed, float from, float to, int32_t accidental);
    void calcTremolo(GuidoTag& tag);
    void getGraceDur(GuidoTag& tag);
    void loadRBBarline(GuidoTag& tag);
    void loadREBarline(GuidoTag& tag);
    void addStaffUsing(GuidoTag& tag);
    void loadBarline(GuidoTag& tag);
    void loadDBarline(GuidoTag& tag);
    void addTextUsing(GuidoTag& tag);
    void addTitleUsing(GuidoTag& tag);
    void addComposerUsing(GuidoTag& tag);
    void startTie(GuidoTag& tag);
    void endTie(GuidoTag& tag);
    void addLyricUsing(GuidoTag& tag);
    // What a lyrics tag asks of its syllables' place and size: the verse lines
    // its offset lowers them by (0 for none, an offset upward included) and
    // their font size in points (0 for the size of the score's objects).
    // What a lyrics tag asks of its syllables: the verse lines below the
    // staff's lyric line (under 0: above it), their size in points (0: the
    // score's) and whether they stand under all the music of their staff.
    struct LyricLook {
        int32_t lowered = 0;
        float fontSize = 0.0f;
        bool belowAllInk = false;
    };
    LyricLook lyricLookOf(const GuidoTag& tag) const;
    // "\set" and "\auto": of their switches, the lyrics' placing under all
    // the music of the staff, for the sequence's later lyrics tags.
    void loadAuto(const GuidoTag& tag);
    // A syllable of the verse, in the lyric font at the size a range asks for
    // (0: the size of the score's objects).
    void addSyllable(const std::string& text, float position, int32_t verse, const LyricLook& look);
    void noteLyricEvent(float onset);
    void addFigureBassUsing(GuidoTag& tag);
    void loadPageFormat(GuidoTag& tag);
    void loadNewPage(GuidoTag& tag);
    void loadNewSystem(GuidoTag& tag);
    void setAlterInterval(GuidoTag& tag);
    void addPageTextUsing(GuidoTag& tag);
    void loadRBothBarline(GuidoTag& tag);
    void loadThinDoubleBarline(GuidoTag& tag);
    void loadDottedBarline(GuidoTag& tag);
    void loadVolta(GuidoTag& tag);
    // Repeats and jumps for the playing order (GuidoConverterRepeats.cpp):
    // a da capo, dal segno, to coda, fine, segno or coda tag; a barline of
    // the measure voice that starts or ends a repeat; a repeat start drawn
    // only; an ending's range.
    void loadJump(GuidoTag& tag, GuidoImportState::RepeatMark::Kind kind);
    void noteRepeatBarline(GuidoTag& tag, int32_t code);
    void noteRepeatBegin(GuidoTag& tag);
    void noteEnding(GuidoTag& tag);
    void loadSystemMargins(GuidoTag& tag);
    void loadDefaultSystemMargins(GuidoTag& tag);
    void loadStaffLayout(GuidoTag& tag);
    void loadDefaultStaffLayout(GuidoTag& tag);
    void tupletBegin(GuidoTag& tag);
    void tupletEnd(GuidoTag& tag);
    // The grace range waiting for its main note met a barline or the end of
    // its sequence: it ornaments the note before it.
    void closeTrailingGraces();
    void addTupletUsing(GuidoTag& tag);
    void startTrill(GuidoTag& tag);
    void endTrill(GuidoTag& tag);
    void loadNoteFormat(GuidoTag& tag);
    void loadCrossStaff(GuidoTag& tag);
    void loadArticulation(GuidoTag& tag);
    void setStemPos(GuidoTag& tag);
    void startHLine(GuidoTag& tag);
    void endHLine(GuidoTag& tag);
    // Pedal lines: down, a change (let up and pressed again), up.
    void pedalDown(GuidoTag& tag);
    void pedalChange(GuidoTag& tag);
    void pedalUp(GuidoTag& tag);
    // A pedal line keeps at most this many changes (each a hump and two pedal events).
    static constexpr std::size_t maxPedalChanges = 1000;
    void loadFingering(GuidoTag& tag);
    static constexpr std::size_t maxFingeringBytes = 16;
    // A fingering is the symbol panel's text sign holding its figures.
    static constexpr int32_t fingeringSignCode = 459;
    static constexpr int32_t noArpeggioOffset = INT32_MIN;
    void startOctava(GuidoTag& tag);
    void endOctava(GuidoTag& tag);
    void loadBraceFormat(GuidoTag& tag);
    void addRestPosUsing(GuidoTag& tag);
    void addArpeggioUsing(GuidoTag& tag);
    void addRehearsalUsing(GuidoTag& tag);
    void loadMeasureFormat(GuidoTag& tag);
    void loadSysFormat(GuidoTag& tag);
    void loadStaffFormat(GuidoTag& tag);
    void addDimUsing(GuidoTag& tag);
    void loadTickBarline(GuidoTag& tag);
    void loadShortBarline(GuidoTag& tag);
    void loadNoBarline(GuidoTag& tag);
    void glissBegin(GuidoTag& tag);
    void glissEnd(GuidoTag& tag);
    void calcFingeredTrem(GuidoTag& tag);
    void loadAbbrev(GuidoTag& tag);
    void loadSymbol(GuidoTag& tag);
    void loadDocScale(GuidoTag& tag);

    // ---- Shared by the handlers ---------------------------------------------------------------
public:
    // The named-argument readers: the last argument of the name wins; an
    // integer reader takes a float truncated, an integer, or a string's
    // leading integer, and writes only when the name is found.
    static void getOffsets(const GuidoTag& tag, int32_t& dx, int32_t& dy);
    static void getHeight(const GuidoTag& tag, int32_t& height);
    static float getBeatOffset(const GuidoTag& tag);
    // The argument at an index as a number; a string read up to its first "hs".
    static float extractPosFrom(const GuidoTag& tag, int32_t index);
    // A trill accidental's code from "acc": 100 to 104 for a trill line, 1 to 5 for the trill sign.
    static int32_t getTrillAcc(const GuidoTag& tag);
    static int32_t getSymbolTrillAcc(const GuidoTag& tag);
    // A dynamic's routine code from its letters ("fp" 50), 0 for none.
    static int32_t findEmbeddedDynamic(const std::string& text);
    // The lines "\hLineBegin" describes, by instance 1 to 4.
    static int32_t getLineTypeFrom(int32_t style, int32_t startHook, int32_t endHook);

    // Texts: only whole entities decoded, each once; a mark of up to three digits.
    static std::string removeHTMLJunk(const std::string& text);
    static bool isASmallNumber(const std::string& text);
    static void getWidth(const GuidoTag& tag, int32_t& width);
    // A page text's frame as wide as its text, moved left by all of it (right) or half (centre).
    static void adjustBoundsWith(const std::string& text, const LabelFont& font, int32_t justification, Rect& frame);
    // Tempo texts: the note code of a figure ("1/4" 3, "[1/4.]" 2), -1 for a text that is none.
    static int32_t getNoteTypeFrom(const std::string& text);
    // 1 when a text holds "=", as a tempo mark does.
    static int32_t couldBeTempo(const std::string& text);
    // The note figure as shown, and the rest of the text from "=".
    static std::pair<std::string, std::string> parseTempo(const std::string& text);

    // The clef code of a clef name ("f3" the F clef on the third line, 326); 10 for an unknown one.
    static int32_t clefCodeFrom(const std::string& text);
    // The measure record of a meter of up to six parts (numerator, denominator;
    // -34 common and -33 cut time): long parts split, an additive meter coded
    // in base-40 digits. Nothing, with *error set, for a meter no code holds.
    using MeterParts = std::array<std::array<int32_t, 2>, 6>;
    static std::optional<MeasureData> meterData(MeterParts parts, std::string* error);
    // Splits the first two parts where their numerators reach 33; false for a part it cannot split.
    static bool massageTime(MeterParts& parts, std::string* error);

    // A length argument in points: its unit applied, a number without one in points.
    static float lengthInPoints(const GuidoTag& tag, int32_t index);

private:
    // The layout pass, the first sequence, and a voice of its first staff.
    bool layoutVoiceGate() const;
    // The same for the measures: the first voice alone gives them.
    bool measureGate() const;
    // That voice in any pass.
    bool measureVoice() const;
    // A barline tag's code, the end of a measure it falls inside; then its "beatPos".
    void addBarlineTag(GuidoTag& tag, int32_t code);
    void checkBeatAdjustment(GuidoTag& tag);
    void addMeterAt(const MeterParts& parts, float position);
    // The set-up every object a tag makes gets: id, size, score, voice and
    // saved staff from the running voice, its paste offset; then it joins guidoList.
    void setUpImported(const std::shared_ptr<LMImage>& image, float position);
    int32_t importVoice() const { return std::max(0, m_state->voiceNum); }
    void addDynamicAt(int32_t code, float position, int32_t steps, float xOffset);
    void addLineUsingData(const GuidoImportState::LineSlot& slot);
    // In the last slur group, the note a grace note was made from gives way to it.
    void checkSlur(const LMImage* source, const std::shared_ptr<LMImage>& replacement);
    bool mergeDynamic(LMImage& mark, int32_t code);
    // Texts (GuidoConverterTexts.cpp) and tempi (GuidoConverterTempo.cpp).
    LabelFont createFont(const GuidoTag& tag);
    std::shared_ptr<LMText> newText(int32_t code, float x, float y, float width, const LabelFont& font);
    // The page texts placed once the pages are formatted: measure, staff and beat under each.
    void pastePageText();
    void addHeaderText(GuidoTag& tag, float x, float width, float height, float size, bool centred);
    void stackHeaderTexts(const Page& page, float y);
    float headerPosition(float x, float y);
    void settleHeaderTexts();
    // The figure, when there is one, is the character at figureAt.
    // steps: its height over the staff's bottom line in half spaces; a tag's
    // dy (in half spaces, read as a text tag reads it) sets it apart from the
    // default.
    void addTempoText(const std::string& content, bool figure, float position, std::size_t figureAt = 0,
        int32_t steps = tempoTextSteps);
    static constexpr int32_t tempoTextSteps = 16;
    // A text tag's dy in half spaces stands its text this many steps lower.
    static constexpr int32_t textStepsBelowDy = 3;
    bool checkSibeliusDynamic(const LabelFont& font, const GuidoTag& tag, const std::string& text);
    // Records a tempo when the text is a note figure, "=" and a tempo; true when it holds "=".
    bool parseTempoInText(const std::string& text, float position);
    void buildTempoStruct(const std::string& text, float position);
    // The entry a text such as "1/4=96" gives, none for a text that is no tempo.
    static std::optional<GuidoImportState::TempoEntry> tempoEntryFrom(const std::string& text, float position);
    void calcArpeggio();
    // A note into the last group of a numbered tie's list; into a new group.
    void addToTie(const std::shared_ptr<LMImage>& note, int32_t list);
    void addToNewTie(const std::shared_ptr<LMImage>& note, int32_t list);

    // ---- Notes and rests (GuidoConverterNotes.cpp) ------------------------------------------
    std::shared_ptr<LMNote> buildNote(Chooser::NoteData& data, int32_t pitchClass, int32_t octave,
        int32_t accidental, float position, int32_t dots);
    // fillsMeasure: the rest lasts the measure it starts, and is its measure's rest.
    std::shared_ptr<LMRest> buildRest(Chooser::NoteData& data, int32_t dots, float position, bool fillsMeasure);
    int32_t voiceBase() const;
    // The voice the sequence's notes and rests go to (chosen at its first one
    // when it shares its staff), and their stem direction.
    int32_t sequenceVoice(int32_t& direction);
    // The fermata-family marks open tags ask for, on a new note or rest.
    void addMarks(LMNote& note, int32_t voice);
    void addFingering(LMNote& note, int32_t voice);
    void addFingeringSign(LMNote& note, int32_t voice, const std::string& figures, bool below);
    void joinChordFingerings();
    void addRestFermata(LMRest& rest, int32_t voice);

    // ---- Placing (GuidoConverterPlacing.cpp) ------------------------------------------------
    bool pasteGuido(ScoreView& score);

    GmnImportOptions m_options;
    std::unique_ptr<GuidoFontChooser> m_installedFonts;
    std::unique_ptr<GuidoImportState> m_state;
    ScoreBuilder m_scoreBuilder;
    ScoreView* m_score = nullptr;
    const GmnParser* m_parser = nullptr;
    const GmnParseTape* m_tape = nullptr;

    // The decoding budget of the running import, and where it ran out.
    struct Budget {
        int64_t objects = 0;
        int64_t tags = 0;
        int32_t measures = 0;
        int32_t staves = 0;
        bool exceeded = false;
        int64_t line = 0;
        int64_t column = 0;
        std::string what;
        // A value the text gives that no score object can hold.
        std::string refusal;
    };
    // The import stops with this message at the parser's place; the first one stays.
    void refuse(std::string message);
    GmnImportError budgetError() const;
    void setBudget(std::size_t bytes);
    bool charge(int64_t& left, const char* what);
    Budget m_budget;
};

}  // namespace tessarel
