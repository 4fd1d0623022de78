#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editing/clipboard/EditorPaste.h"
#include "model/beams/TupletData.h"
#include "platform/DecodeBudget.h"

namespace tessarel {

class Editor;
class LMImage;
class LMNote;
class Pasteboard;
class ScoreView;

// Reads OM rhythm-tree text (the converter's OM text, or what OM sends) into
// new notes, chords, rests, ties, tuplets and beams, and pastes them into a
// score from its first measure, one OM voice per staff, in one "Paste" step.
//
// Every read starts from a state of its own, created clear: nothing of one
// read (open tags, ties, the last note) reaches the next. Numbers are read
// with overflow checks; a zero where a divisor is needed, or a number out of
// its range, refuses the whole text with the reason (also logged), and the
// score stays as it was. What the text builds (notes and rests, measures, the
// length of the music) is charged to a budget its size allows.
class OMConverter {
public:
    // Bounds of the numbers a text may give.
    static constexpr int32_t maxTicks = 65536;          // durations and tuplet spans
    static constexpr int32_t maxMidicents = 12799;      // key 127 and 99 cents
    static constexpr int32_t maxMeterCount = 1000;      // meter numerators, tuplet counts
    static constexpr int32_t maxOpenTies = 64;
    static constexpr std::size_t maxTieList = 1024;
    static constexpr std::size_t maxBeamGroup = 64;
    // What one built note or rest, and one measure, cost of the budget.
    static constexpr std::uint64_t noteCost = 1024;
    static constexpr std::uint64_t measureCost = 4096;

    // The four numbers of a tuplet line: count, unit in ticks, in-the-time-of
    // count and its unit in ticks.
    struct TupletNumbers {
        int32_t numNotes = 0;
        int32_t noteDur = 0;
        int32_t inTimeNum = 0;
        int32_t inTimeDur = 0;
    };

    // All of one read: the open tags, the numbers being read, the position,
    // and the objects and groups built for the paste.
    struct ReadState {
        // A text the user pastes or sends is charged as a document is.
        explicit ReadState(std::size_t textBytes)
            : budget(DecodeBudget::forDocument(textBytes))
        {
        }
        DecodeBudget budget;
        std::string error;

        bool polyOpen = false;
        bool tempermentOpen = false;
        bool voiceOpen = false;
        bool measureOpen = false;
        bool meterOpen = false;
        bool chordOpen = false;
        bool noteOpen = false;
        bool durationOpen = false;
        bool restOpen = false;
        bool tupletOpen = false;
        bool tuplet2Open = false;
        // Depth of open ties; -1 once a tie end is read, until its note ends.
        int32_t tieOpen = 0;
        bool tieJustOpened = false;

        int32_t currentDur = 0;
        int32_t currentNote = 0;
        int32_t currentVoice = -1;
        int32_t currentStaff = -1;
        int32_t currentMeasure = -1;
        int32_t eventNumber = -1;
        int32_t tempermentValue = 2;
        int32_t meterNumerator = 4;
        int32_t meterDenominator = 1024;
        int32_t meterWhich = 0;
        int32_t tupletWhich = 0;
        int32_t tuplet2Which = 0;
        TupletNumbers currentTuplet;
        TupletNumbers currentTuplet2;
        bool adjustForNestedTuplet = false;
        bool includeTimeSigs = false;

        // Quarters from the voice's start: rounded for the paste, and exact.
        double beatPos = 0.0;
        double precisePos = 0.0;
        double lastDuration = 0.0;
        // The furthest any voice reaches, in quarters.
        double extent = 0.0;

        std::vector<std::shared_ptr<LMImage>> pasteList;
        std::vector<std::shared_ptr<LMImage>> tupletList;
        std::vector<std::shared_ptr<LMImage>> tuplet2List;
        std::vector<std::shared_ptr<LMNote>> tieList;
        // The MIDI keys of the notes that opened ties.
        std::vector<int32_t> tieStartKeys;
        std::vector<std::vector<std::shared_ptr<LMImage>>> beamList;
        std::vector<int32_t> numeratorList;
        std::vector<int32_t> denominatorList;
        std::shared_ptr<LMNote> lastNote;

        // The groups the paste links once the objects stand in the score.
        struct TupletGroup {
            std::vector<std::shared_ptr<LMImage>> members;
            TupletData data;
        };
        std::vector<TupletGroup> tuplets;
        std::vector<TupletGroup> nestedTuplets;
        std::vector<std::pair<std::shared_ptr<LMNote>, std::shared_ptr<LMNote>>> ties;
    };

    // Pasted plain text: into the score, its meters left as they are.
    EditorPaste::Outcome initFromPasteboard(const Pasteboard& pasteboard, ScoreView& score);
    // What OM sends: into the given score, its meters applied to the measures.
    EditorPaste::Outcome initFromString(std::string_view text, ScoreView& score);
    // Either entry: reads the whole text, then pastes it when it reads.
    EditorPaste::Outcome pasteText(std::string_view text, ScoreView& score, bool includeTimeSigs);
    // Reads the text into a fresh state without touching the score (the
    // objects take the score's ids and size); false with the reason.
    bool readText(std::string_view text, ScoreView& score, std::string* error);

    // The state of the last read.
    const ReadState* state() const { return m_state.get(); }

    // Whether a token is all digits (the empty token too).
    static bool isAnInterger(std::string_view token);
    // The routine code of a note (rest) value and its dots from ticks: 0 when
    // the ticks are no value with up to three dots.
    static int32_t calcNoteTypeFrom(int32_t ticks, int32_t& dots);
    static int32_t calcRestTypeFrom(int32_t ticks, int32_t& dots);

    // The paste's reader of plain text: OM text (beginning with "<") here,
    // anything else to the reader given.
    static EditorPaste::PlainTextReader readerBefore(EditorPaste::PlainTextReader other);

private:
    void doParsingWith(std::string_view token, ScoreView& score);
    void distributeValue(int32_t value);
    void refuse(std::string reason);

    void openPoly();
    void closePoly();
    void openVoice();
    void closeVoice(ScoreView& score);
    void openTemperment();
    void closeTemperment();
    void openMeasure();
    void closeMeasure();
    void openMeter();
    void closeMeter();
    void openChord();
    void closeChord();
    void openNote();
    void closeNote(ScoreView& score);
    void openRest();
    void closeRest(ScoreView& score);
    void openDuration();
    void closeDuration();
    void openTuplet();
    void closeTuplet(ScoreView& score);
    void openTie();
    void closeTie();
    void continueTie() {}
    void openBreak();

    // What a note and a rest of the current data share: the tuplet ratios, the
    // quarters the event plays, its value code and dots; `made` says whether the
    // event is built (a known value on a staff, within the budget).
    struct CurrentEvent {
        int32_t tuplet = 1;
        int32_t inTimeOf = 1;
        int32_t tuplet2 = 1;
        int32_t inTimeOf2 = 1;
        double played = 0.0;
        int32_t code = 0;
        int32_t dots = 0;
        bool made = false;
    };
    CurrentEvent startEventWithCurrentData(bool rest);
    double buildNoteWithCurrentData(ScoreView& score);
    double buildRestWithCurrentData(ScoreView& score);
    void buildTupletWithCurrentData();
    void buildNestedTupletWithCurrentData();
    void buildTieWithCurrentData();
    // The tuplet ratios of the element being built, both levels.
    void calculateTuplet(int32_t& tuplet, int32_t& inTimeOf, int32_t& tuplet2, int32_t& inTimeOf2) const;
    bool isAValidNote(int32_t key) const;
    void checkForBeam();
    void joinBeamGroup(const std::shared_ptr<LMImage>& element);
    void advance(double quarters);

    // Each gathered beam group that stands whole in the score is beamed, its
    // rests given stems.
    void beamAllGroups(ScoreView& score, Editor& editor,
        const std::unordered_map<const LMImage*, std::shared_ptr<LMImage>>& chords);
    static void addRestStems(const std::vector<std::shared_ptr<LMImage>>& group);
    void performThePaste(ScoreView& score, EditorPaste::Outcome& outcome);
    void applyMeters(ScoreView& score);

    std::unique_ptr<ReadState> m_state;
};

}  // namespace tessarel
