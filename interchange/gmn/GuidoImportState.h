#pragma once

#include <array>
#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "interchange/gmn/GuidoTag.h"
#include "layout/MeasureData.h"
#include "model/beams/TupletData.h"
#include "model/notes/LMNote.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

class LMText;

// Everything one GMN import keeps between the parser's hooks: the objects it
// made, the open tags, the note groups its range tags gather, the tempo table
// and the values open tags set for the notes that follow. One is made, clear,
// for every import and dropped with it, so nothing of one import reaches the next.
struct GuidoImportState {
    using ImageList = std::vector<std::shared_ptr<LMImage>>;
    using Group = std::vector<std::shared_ptr<LMImage>>;

    // One tempo of the tempo table: beats per minute (0 for none), position in
    // quarter notes, the tempo note's menu index.
    struct TempoEntry {
        int32_t tempo = 0;
        float position = 0.0f;
        int32_t note = 3;
    };
    static constexpr std::size_t tempoEntries = 120;

    // The running pass: 1 layout, 2 signatures, 3 objects.
    int32_t guidoPass = 1;
    // The text came from the pasteboard.
    bool guidoType = false;

    ImageList guidoList;
    std::vector<std::shared_ptr<GuidoTag>> tagList;
    std::vector<Group> slurList;
    std::vector<Group> beamList;
    // Tie groups by list: the numbered ties by their number, range ties in
    // list 11 (which a tie numbered 11 shares). A text may number its ties as
    // far as it likes; each number keeps a list of its own.
    static constexpr int32_t rangeTies = 11;
    std::map<int32_t, std::vector<Group>> masterTieList;
    // The side each slur's tag asked for, in the order the slurs end: -1 none, 0 above, 1 below.
    std::vector<int32_t> slurDataList;
    std::vector<Group> tupletList;
    std::vector<TupletData> tupletDataList;
    std::vector<Group> nestedTupletList;
    std::vector<TupletData> nestedTupletDataList;
    // Beside each description, the number its format shows ("-3-"), 0 for none.
    std::vector<int32_t> tupletShownList;
    std::vector<int32_t> nestedTupletShownList;
    std::vector<Group> tremoloList;
    std::vector<int32_t> tremoloNumberList;
    ImageList graceList;
    // For each grace note waiting, the index of its first note when it is a
    // member of a chord, else its own index: a chord's members share a time.
    std::vector<std::size_t> graceChordStarts;
    // Made grace notes by the onset of the note they ornament; the last range
    // until a note or rest follows it; and the ranges a barline or the end of
    // their sequence followed instead, which ornament the note before them.
    std::unordered_map<const LMImage*, float> graceMainOnsets;
    ImageList pendingGraces;
    std::unordered_map<const LMImage*, bool> trailingGraces;
    ImageList pageTextList;
    // The open tags whose marks go on the notes that follow (none when closed).
    std::shared_ptr<GuidoTag> crescTag;
    std::shared_ptr<GuidoTag> dimTag;
    std::shared_ptr<GuidoTag> trillTag;
    std::shared_ptr<GuidoTag> fermataTag;
    std::shared_ptr<GuidoTag> harmonicsTag;
    std::shared_ptr<GuidoTag> octaveShiftTag;
    std::shared_ptr<GuidoTag> breathMarkTag;
    // An open line by instance: start and end in quarters, style (0 solid,
    // 1 dashed, 2 dotted, 3 wavy), hooks (0 none, 1 up, 2 down, 3 both, 4 arrow), steps.
    struct LineSlot {
        float start = 0.0f;
        float end = 0.0f;
        int32_t style = 0;
        int32_t startHook = 0;
        int32_t endHook = 0;
        int32_t startSteps = 0;
        int32_t endSteps = 0;
    };
    std::array<LineSlot, 4> lineArray {};
    // The fingering the next note takes (empty: none), and its side.
    std::string fingeringText;
    bool fingeringBelow = false;
    // The sequence's open pedal line: where it went down and where it changed,
    // in quarters; open while it has not come up.
    struct PedalSlot {
        bool open = false;
        float start = 0.0f;
        std::vector<float> changes;
    };
    // Between a chord's start and end: its first member and its members' fingerings.
    struct ChordFingering {
        int32_t steps = 0;
        std::string figures;
        bool below = false;
    };
    bool inChord = false;
    LMNote* chordFirst = nullptr;
    std::vector<ChordFingering> chordFingerings;
    PedalSlot pedal;
    std::array<std::vector<Group>, 2> glissList;
    std::array<int32_t, 4> glissStatus {};
    std::array<int32_t, 4> glissCounters {};
    int32_t graceDur = -1;
    bool hasGraceSlash = false;
    int32_t lastJustify = 0;
    float lastXPos = 0.0f;
    float lastYPos = 0.0f;
    // Per verse, the syllable whose word goes on: the next syllable of its
    // verse gives it the room its dash spans.
    std::map<int32_t, std::shared_ptr<LMImage>> prevDash;
    // By the tag number of each open lyrics range, where the notes and chords
    // it has met so far begin: its syllables go under them in turn.
    std::map<int32_t, std::vector<float>> lyricRangeOnsets;
    // Per staff, the lyrics ranges read so far: a range over notes an earlier
    // one sang is the verse after it.
    struct LyricSpan {
        float start = 0.0f;
        float end = 0.0f;
        int32_t verse = 0;
    };
    std::map<int32_t, std::vector<LyricSpan>> lyricSpans;
    // The syllables of ranges that asked to stand under all the music of
    // their staff ("autopos").
    std::vector<const LMLyric*> lyricsBelowAllInk;
    // Whether the sequence's lyrics stand under all the music of their staff
    // where their own tag does not say: "\set" or "\auto" with
    // "autoLyricsPos" (or "lyricsAutoPos") "on"; each sequence starts off.
    bool lyricsAutoPos = false;

    int32_t gatherNotesForSlur = 0;
    int32_t gatherNotesForBeam = 0;
    int32_t gatherNotesForTie = 0;
    int32_t gatherNotesForTuplet = 0;
    int32_t gatherNotesForTrem = 0;
    int32_t gatherNotesForNestedTuplet = 0;

    float documentScaling = 1.0f;
    float masterBeatAdjuster = 0.0f;
    std::array<float, 6> pageData {702.0f, 918.0f, 54.0f, 36.0f, 72.0f, 72.0f};
    std::array<TempoEntry, tempoEntries> tStruct {};
    int32_t tempoCounter = 0;

    int32_t totalNumberOfStaves = -1;
    int32_t seqNum = -1;
    int32_t voiceNum = -1;
    int32_t staffNum = -1;
    int32_t prevVoiceNum = -1;
    int32_t startingStaffNum = -1;
    bool voiceOnStaff = false;
    // Per staff, the sequences of the segment that a staff tag put on it and
    // the voices (bits 0 to 2) their notes took.
    std::map<int32_t, int32_t> sequencesOnStaff;
    std::map<int32_t, uint8_t> voicesTaken;
    // The sequence shares its staff and takes its voice, the upper or the
    // lower one, at its first note.
    bool voicePending = false;
    // The sequence is beyond the voices its staff has and shares one of them.
    bool voiceShared = false;
    int32_t currentCrossStaff = 0;
    // The staff whose voice a sequence's notes keep while \crossStaff draws
    // them on a neighbouring one (-1: on their own staff), and the notes so
    // drawn with the staff each stands on.
    int32_t crossHomeStaff = -1;
    // How far the sequence's notes reach (quarters), the start of the latest
    // and the reach before it (a chord's notes share their start): a note
    // that starts before the reach (after a backward filler) sounds with
    // notes of its voice and goes to the voice of the staff it is drawn on.
    double sequenceReach = 0.0;
    double latestStart = -1.0;
    double latestEnd = 0.0;
    double reachBeforeLatest = 0.0;
    bool movesForward = true;
    struct CrossStaffNote {
        std::shared_ptr<LMNote> note;
        // The voice the move gave it, on the staff it is drawn on.
        int32_t movedVoice = 0;
        // Where it ends in the sequence (quarters).
        double end = 0.0;
    };
    std::vector<CrossStaffNote> crossStaffNotes;
    // The rests of such a voice that the text draws on the neighbouring
    // staff, each with that staff: they keep their voice and stand there.
    std::vector<std::pair<std::shared_ptr<LMImage>, int32_t>> crossStaffRests;
    // The notes moved across that reach past a time (in quarters) sound with
    // notes of their own voice that the sequence wrote before them, and go to
    // the voice of the staff they are drawn on.
    void crossingNotesBackFrom(double time)
    {
        for (auto it = crossStaffNotes.begin(); it != crossStaffNotes.end();) {
            if (it->end > time + 1.0e-6) {
                it->note->setVoiceNum(it->movedVoice);
                it->note->setSaveStaffNum(it->movedVoice / 3);
                it = crossStaffNotes.erase(it);
            } else {
                ++it;
            }
        }
    }
    int32_t guidoStemDirection = 0;
    bool isGraceNote = false;
    bool isCueNote = false;
    int32_t octaveShift = 0;
    int32_t currentRestPosition = 0;
    bool currentRestHidden = false;
    bool hasArpeggio = false;
    // The chord's arpeggio place in half spaces (noArpeggioOffset: none given).
    int32_t arpeggioOffset = INT32_MIN;
    int32_t articType = 0;
    int32_t symbolType = 0;
    int32_t symbolAcc = 0;
    bool fermDirection = false;
    int32_t fermType = 0;
    int32_t firstTieInstance = 0;
    int32_t lastTieInstance = 0;
    int32_t stemPos = -1;
    bool stemDataSet = false;
    int32_t guidoTremoloValue = 0;
    float alterInterval = 0.0f;
    int32_t currentTuplet = 1;
    int32_t currentInTimeOf = 1;
    int32_t currentNestedTuplet = 1;
    int32_t currentNestedInTimeOf = 1;

    // Note-head form given to new notes: head type, size factor, fill, bracket.
    struct NoteFormat {
        int32_t headType = 0;
        float sizeFactor = 1.0f;
        int32_t fill = -1;
        bool bracket = false;
    };
    NoteFormat currentNoteFormat;
    int32_t pageNum = -1;
    float pageDur = -1.0f;
    MeasureData passData;

    // ---- What the layout passes found (pass 1 and 2) ---------------------------------------
    // Sequences read in the segment, and the latest end of any of them (quarters).
    int32_t sequences = 0;
    double extent = 0.0;
    // The highest staff any sequence wrote into, and whether the text broke its own systems.
    int32_t highestStaff = 0;
    bool systemBreaksGiven = false;
    // The highest staff a hidden-staff tag named, and where.
    struct StaffNamed {
        int32_t staff = -1;
        int64_t line = 0;
        int64_t column = 0;
    };
    StaffNamed highestHiddenStaff;
    // The barlines the first voice gave, by the position they end a measure at.
    std::map<float, int32_t> barlinesGiven;
    // The titles and composers placed on the first page so far, in the
    // order met, each with the staff steps its line takes and whether it
    // was moved inside the margins.
    struct HeaderLine {
        std::shared_ptr<LMText> text;
        int32_t steps = 0;
        bool moved = false;
        float x = 0.0f;
    };
    std::vector<HeaderLine> titlesPlaced;
    std::vector<HeaderLine> composersPlaced;
    // Tempi heard and not shown (a bare "bpm") that voices after the first
    // give, as a later part's sound tempo is written: they join the table
    // where the first voice gives none.
    std::vector<TempoEntry> heardTempi;
    // A repeat, ending or jump as the text writes it, for the order the score
    // plays in: where it stands (quarter notes from the start, adjusted as
    // every object), whether a barline of its sequence stands just before it
    // at that place (a jump there belongs to the measure it begins, else to
    // the one it ends), the name of a segno, coda or jump or the times a
    // repeat plays, and an ending's end and passes.
    struct RepeatMark {
        enum Kind { StartRepeat, EndRepeat, Ending, Segno, Coda, Fine, DaCapo, DalSegno, ToCoda };
        Kind kind = StartRepeat;
        double position = 0.0;
        bool afterBarline = false;
        int32_t value = 0;
        double end = 0.0;
        std::vector<int32_t> passes;
    };
    std::vector<RepeatMark> repeatMarks;
    // Where the running sequence's last barline tag stands, before its beat
    // adjustment; -1 before the first.
    float lastBarlineAt = -1.0f;
    // Where each sequence's notes and rests begin (quarters, then the
    // sequence), a chord's once: how much music each measure holds.
    std::vector<std::pair<double, int32_t>> onsets;
    // Where each sequence's syllables stand (quarters), in which verse, and
    // their text: how much sung text each measure holds.
    struct Syllable {
        double at = 0.0;
        int32_t sequence = 0;
        int64_t verse = 0;
        std::string text;
    };
    std::vector<Syllable> syllables;
};

}  // namespace tessarel
