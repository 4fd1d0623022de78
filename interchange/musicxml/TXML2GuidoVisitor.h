#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interchange/musicxml/GuidoElement.h"
#include "interchange/musicxml/GuidoNote.h"
#include "interchange/musicxml/GuidoNoteStatus.h"
#include "interchange/musicxml/MxmlNode.h"
#include "interchange/musicxml/TRational.h"
#include "interchange/musicxml/TScanVisitor.h"

namespace tessarel {

class DecodeBudget;

// The converter of a MusicXML score (score-partwise) to a GMN element tree:
// one score chord holding one sequence per voice of each part, in part order
// and, within a part, by ascending voice number. Every sequence starts with
// its staff tag; the first carries the score header (scale, layout, credits,
// braces), the first voice of each staff group the part's names.
//
// One visitor converts one score: all its state (meters, divisions, note
// statuses, tie slots, brace structure, open groups) belongs to that
// conversion. What it builds is charged to the caller's decoding budget, so
// a small file cannot make a huge tree; MusicXMLError stops a conversion.
//
// Split by concern: TXML2GuidoVisitor.cpp (frame: score, parts, voices,
// measures), ...Attributes.cpp (divisions, keys, times, clefs, barlines,
// backup, forward), ...Header.cpp (scale, part list, braces, names),
// ...Layout.cpp (page, system and staff layout, breaks, credits),
// ...Notes.cpp (notes, rests, chords, ties, beams, tuplets).
class TXML2GuidoVisitor {
public:
    // The voice of a pass that converts no notes, only a staff's frame.
    static constexpr long noVoice = -2000000000L;
    // The most marks that enclose one note (accent, fermata, bowing, ...).
    static constexpr long maximumNoteMarks = 16;

    TXML2GuidoVisitor(DecodeBudget& budget, bool comments = true, bool checkStem = true, bool noAutoBarlines = false);
    ~TXML2GuidoVisitor();

    // Converts the score and runs the voice checker; returns the score chord.
    GuidoElementPtr convert(const MxmlNode& score);
    // Threads converting the parts after the first side by side, this one among
    // them: 0 (the default) as many as the machine has idle cores, up to four;
    // 1 converts one part after another on this thread. The text is the same.
    void setPartThreads(std::size_t threads) { m_partThreads = threads; }
    // The threads to convert that many parts with (this one among them): as
    // asked, else the idle cores, up to eight.
    static std::size_t partThreadCount(std::size_t asked, std::size_t parts);
    // The score chord convert gave as GMN text, its parts written side by side
    // on as many threads as the parts are converted on.
    std::string textOf(const GuidoElement& score) const;
    // Lines the conversion reported without failing (a part without summary, ...).
    const std::vector<std::string>& warnings() const { return m_warnings; }

    // ---- Pure text rules (tested on their own) ---------------------------------------------
    // The points of one tenth at the program's own staff (24 points, 8.4667 mm
    // for forty tenths): the size a score without scaling is read at.
    static constexpr double defaultPointsPerTenth = 24.0 / 40.0;
    // The points of one tenth for a scaling of millimeters per tenths; a
    // scaling of no size or one that makes a staff beyond 2 to 96 points
    // gives the default.
    static double pointsPerTenth(double millimeters, double tenths);
    // Tenths to whole points at a scale, halves away from zero.
    static long convertTenthsToPT(double tenths, double pointsPerTenth = defaultPointsPerTenth);
    // Meter text of (beats, beat-type) pairs, beat-type -1 when absent: "3/4", "3/8+2/8", "3+2/8".
    static std::string guidotime(const std::vector<std::pair<long, long>>& pairs);
    // The pairs with units shorter than a 32nd halved into it while their counts allow.
    static std::vector<std::pair<long, long>> countableUnits(std::vector<std::pair<long, long>> pairs);
    // The measure's bar tag for a bar style (1 none ... 11 heavy-heavy).
    static std::string guidobarstyle(int barStyle, bool repeatEnd);
    // An ending's number attribute as the passes it is for ("1, 2").
    static std::string endingPasses(const std::string& number);

    // The brace structure's entry (public for the tests of its rules).
    struct BraceEntry {
        int fSymbol = -1;
        int fStartStaff = -1;
        int fEndStaff = -1;
        bool fBarline = false;

        bool operator==(const BraceEntry&) const = default;
    };
    struct TupletRecord {
        int fState = 0;
        // The file's bracket attribute: 0 not given, 1 "no", 2 "yes".
        int fBracket = 0;
        int fPlacement = 0;
        int fShowNumber = -1;
        int fActual = -1;
        int fNormal = -1;
        bool fOpen = false;

        bool operator==(const TupletRecord&) const = default;
    };

private:
    struct PartPools;
    struct PartRun;

    // A converter for one part on another thread: this one's state, its own
    // budget, an empty score chord (TXML2GuidoVisitorParts.cpp).
    TXML2GuidoVisitor(const TXML2GuidoVisitor&) = default;
    TXML2GuidoVisitor& operator=(const TXML2GuidoVisitor&) = default;

    // ---- Frame (TXML2GuidoVisitor.cpp) -------------------------------------------------------
    void visitScore(const MxmlNode& score);
    void visitPart(const MxmlNode& part);

    // ---- Parts converted side by side (TXML2GuidoVisitorParts.cpp) ---------------------------
    // Whether the parts after the first may be converted apart: each has a
    // summary of its own, so no two conversions touch one summary.
    bool partsConvertApart(const std::vector<MxmlNode>& parts);
    // Converts parts[1...] on up to that many threads as visitPart one after
    // another would, the score chord and the state after the last part included.
    void visitPartsAfterFirst(const std::vector<MxmlNode>& parts, std::size_t threadCount);
    // Whether a part converted from the other's state converts as from this one's.
    bool sameStateForPart(const TXML2GuidoVisitor& other) const;
    // Takes the state a part's conversion left, keeping this conversion's own
    // score chord, budget, summaries and warnings.
    void takeStateAfterPart(const TXML2GuidoVisitor& converted);
    void startmeasure();
    void visitMeasure(const MxmlNode& measure);
    void measurend(const MxmlNode& measure);
    void checkVoiceEnding();
    // The end tag of every tuplet level still open.
    void closeOpenTuplets();
    std::size_t add(const GuidoElementPtr& element);
    // A parameter of the element added last (the tag a handler just made).
    void addParam(const GuidoParamPtr& param);
    void push(const GuidoElementPtr& element);
    void pop();
    void addTag(const std::string& name);
    GuidoElementPtr newNote(int voice, const std::string& name, int octave, GuidoNoteDuration duration,
        const std::string& accidental);
    void addFiller(const std::string& name, const TRational& duration, int voice);
    // An "empty" filler up to the measure's cursor when the voice is behind it.
    void fillToPosition(int voice);
    // The measure's times in whole notes, each element in the divisions in
    // force where it stands (a measure may change them), starting from those
    // in force at the measure's start: the voice's own length, its notes and
    // chords (cue notes too; not grace notes) and its forwards; and the
    // furthest the file's cursor reaches over all voices.
    struct MeasureTimes {
        TRational voice {0, 1};
        TRational extent {0, 1};
    };
    MeasureTimes measureTimes(const MxmlNode& measure, long voice) const;
    // The same from the divisions given, which the measure may change: those
    // in force at its end are left in them.
    static MeasureTimes measureTimesFrom(const MxmlNode& measure, long voice, long& divisions);
    // The meter in force, 4/4 when no time was given.
    TRational currentMeterLength() const;
    // Before the parts: how far the music of any part reaches in each measure.
    void scanMeasureExtents(const std::vector<MxmlNode>& parts);
    // The length of the measure being converted: the meter in force; the
    // measure's own length when its music runs past the meter; or, when the
    // music of every part ends before the meter does (an upbeat, the part of a
    // measure before a repeat, a measure the file leaves short), that length,
    // so that its barline ends it there.
    TRational measureLength() const;
    // In the score's first voice, before the measure's music: a measure whose
    // music runs past its meter is given a meter of its own length.
    void stretchOverfullMeasure(const MxmlNode& measure);
    void restoreMeterAfterStretch(const MxmlNode& next);
    TRational measureMeter(long measure) const;
    float measureBeatPos(long measure) const;
    void warn(const std::string& line) { m_warnings.push_back(line); }

    // ---- Attributes, barlines, backup and forward (TXML2GuidoVisitorAttributes.cpp) ----------
    void visitAttributes(const MxmlNode& attributes);
    void visitKey(const MxmlNode& key);
    void visitTime(const MxmlNode& time);
    void visitClef(const MxmlNode& clef);
    void visitBarline(const MxmlNode& barline);
    void visitBackup(const MxmlNode& backup);
    void visitForward(const MxmlNode& forward);
    static int barStyleCode(const std::string& style);

    // ---- Score header, part list and braces (TXML2GuidoVisitorHeader.cpp) -------------------
    void guidoheader(const MxmlNode& score);
    void partheader(const MxmlNode& score);
    void visitPartList(const MxmlNode& partList);
    void visitPartGroup(const MxmlNode& group);
    void visitScorePart(const MxmlNode& scorePart);
    void initBraceStructure();
    void buildBraceStructure(int kind, int staffCount, int symbol, bool barline, long groupNumber);
    void parseBraceStructure();
    void braceFormat(const BraceEntry& entry);
    void addInstr(const std::string& name);
    void addAbbrev(const std::string& abbreviation);

    // ---- Layout, breaks and credits (TXML2GuidoVisitorLayout.cpp) ----------------------------
    void visitPageLayout(const MxmlNode& layout);
    void visitSystemLayout(const MxmlNode& layout);
    void visitStaffLayout(const MxmlNode& layout);
    void visitPrint(const MxmlNode& print);
    void visitStaffDetails(const MxmlNode& details);
    void visitCredit(const MxmlNode& credit);
    void visitWorkTitles(const MxmlNode& score);
    // The first system's distance from the page's top margin, in points, that
    // keeps its staff clear of the first page's credits above it; -1 when the
    // file's own distance does (or the page is not known).
    double firstSystemDistanceClearOfCredits(double fileDistance) const;

    // ---- Notes, chords, ties, beams and tuplets (TXML2GuidoVisitorNotes.cpp) -----------------
    void visitNote(const MxmlNode& note);
    void visitChord(const std::vector<MxmlNode>& notes);
    void guidonoteRB(const MxmlNode& note);
    void checkstaff(long staff);
    void checkstem(const MxmlNode& note);
    // The stem direction code (as checkstem counts them) a note of the voice
    // takes in the measure where the file gives it none: another voice with
    // music on the voice's staff points the voices' stems up and down by turns,
    // the lowest-numbered up; -1 (the importer's own choice) on a staff alone.
    int sharedStaffStem(const MxmlNode& measure);
    void writeStartTie(const MxmlNode& note);
    void writeStopTie(const MxmlNode& note);
    void visitBeams(const MxmlNode& note);
    // Beams' handlers, then the notations' elements in document order, in
    // the pass fNotationPhase names.
    void visitNotations(const MxmlNode& note);
    void visitTuplet(const MxmlNode& tuplet);
    void visitSlur(const MxmlNode& slur);

    // ---- Articulations, fermatas, ornaments, technical marks (TXML2GuidoVisitorMarks.cpp) ----
    // One element of a note's notations (or of its ornaments, articulations
    // or technical marks) in the pass fNotationPhase names.
    void visitMark(const MxmlNode& element);
    void visitArticulation(const MxmlNode& articulation);
    void visitFermata(const MxmlNode& fermata);
    void visitAccidentalMark(const MxmlNode& mark);
    void visitTechnical(const MxmlNode& technical);
    void visitFingering(const MxmlNode& fingering);
    void visitWavyLine(const MxmlNode& line);
    void visitTremolo(const MxmlNode& tremolo);
    // Adds the tag and makes it enclose the note being written.
    void pushNoteTag(const GuidoElementPtr& tag);
    // A "symbol" mark inside a chord, closed by "noSymbol" after it.
    void addChordSymbol(long symbol, const std::string& position = "");
    void writeTupletBegins(long actual, long normal);
    void writeTupletEnds();
    void linkTies(const MxmlNode& part);
    long noteStaffNumber(const MxmlNode& note);
    // The same from the note's <staff> element (null when it has none).
    long staffNumberOf(const MxmlNode& staffElement) const;

    void visitLyric(const MxmlNode& lyric);

    // ---- Directions, marks of tempo and text, credits' text (TXML2GuidoVisitorDirections.cpp) -
    void visitDirection(const MxmlNode& direction);
    // The directions on the staff being converted that stand where this one
    // does (no note between them), in the file's order, this one among them.
    std::vector<MxmlNode> directionsAtPlace(const MxmlNode& direction) const;
    void visitDynamics(const MxmlNode& dynamics);
    void visitWedge(const MxmlNode& wedge);
    void visitOctaveShift(const MxmlNode& shift);
    void visitBracket(const MxmlNode& bracket);
    void visitPedal(const MxmlNode& pedal);
    // The words of the same direction go before the figure: one tempo mark
    // ("Moderato [1/4] = 85"), where two marks would print over each other.
    // False when the metronome gives no tempo the import writes.
    bool visitMetronome(
        const MxmlNode& metronome, const MxmlNode& direction, const std::string& words = std::string());
    void visitWords(const MxmlNode& words, const MxmlNode& direction);
    // Where words without a height of their own stand, in tenths from the
    // top line: clear of the notes under them, and at least three spaces over
    // the top line or a space and a half under the bottom line.
    static constexpr double unplacedWordsAbove = 30.0;
    double unplacedWordsHeight(const MxmlNode& direction) const;
    // How far from the top line (tenths; from the bottom line, below it) the
    // notes a direction stands over reach, a space and a half added: where a
    // text without a height of its own clears them.
    double notesClearance(const MxmlNode& direction, bool below) const;
    // A tempo mark's text stands four spaces over the top line and reaches
    // some four more with its note; words go a space and a half over that.
    static constexpr double wordsOverTempo = 95.0;
    // The clearance a tempo mark at its own height gives (its 16 steps, as the
    // text tag reads a height): notes reaching higher raise the mark, a space
    // clear of them (its note's head hangs under the line), and the words over
    // it alike. tempoRaise: by how many tenths, 0 where the notes stay under it.
    static constexpr double tempoClearsAt = 55.0;
    static constexpr double tempoOverNotes = 10.0;
    double tempoRaise(const MxmlNode& direction) const;
    static constexpr int wordsSpanOnsets = 3;
    static constexpr int wordsLookAround = 64;
    // Whether a direction or note of the current part stands on the staff
    // being converted (a part of one staff has every element on it).
    bool onThisStaff(const MxmlNode& element) const;
    void visitPageWords(const MxmlNode& words);
    void visitRehearsal(const MxmlNode& rehearsal);
    // tempoShown: the direction the sound belongs to wrote its metronome mark,
    // which carries the tempo.
    void visitSound(const MxmlNode& sound, bool tempoShown = false);
    // dx, dy (default then relative) and the direction's beat offset.
    // withHeight false: the horizontal places only (the caller decides the height).
    void addPosition(const GuidoElementPtr& tag, const MxmlNode& element, bool withHeight = true);
    void addBeatOffset(const GuidoElementPtr& tag);
    void addFont(const GuidoElementPtr& tag, const MxmlNode& element);

public:
    // Tenths to half spaces (x), and to half spaces above the staff's foot (y).
    static long convertTenthsToHSX(double tenths);
    static long convertTenthsToHSY(double tenths) { return convertTenthsToHSX(tenths) + 8; }
    // The text with double quotes and angle brackets made blanks.
    static std::string checkString(std::string text);
    // A lyric's syllable as a quoted GMN parameter: its whole text with its
    // quotes, hyphens and underscores escaped, "-" when a word goes on, "_"
    // when it is extended.
    static std::string lyricText(const std::string& text, const std::string& syllabic, bool extend);

private:
    // The memory the part conversions on other threads make their elements
    // in; first, so it goes after every element the converter holds.
    std::shared_ptr<PartPools> m_partPools;

public:
    // ---- The conversion's state, named as its rules name it -----------------------------------
    long fTargetVoice = 0;
    long fCurrentDivision = 1;
    bool fMeasureEmpty = true;
    std::deque<GuidoElementPtr> fStack;
    bool fHeaderPending = true;
    bool fWedgeIsCresc = false;
    TScanVisitor fScanVisitor;
    int fNotationPhase = 0;
    long fStaffVoiceIndex = 0;
    long fVoiceStaff = 4095;
    long fMeasureNum = 0;
    long fCurrentStaff = 4095;
    int fStemDirection = -1;
    long fOpenNoteTags = 0;
    TRational fCurrentMeter {0, 1};
    // A time without beats (senza misura) was given: its measures keep no
    // meter, where a part that gives no time counts in the default.
    bool fUnmeasured = false;
    TPartSummary* fCurrentPartSummary = nullptr;
    bool fInGrace = false;
    bool fInChord = false;
    bool fInCue = false;
    bool fInVolta = false;
    bool fInBeam = false;
    int fBeamNumber = 0;
    bool fComments = true;
    bool fCheckStem = true;
    bool fNoAutoBarlines = false;
    bool fInPrint = false;
    // The file's scaling: every length in tenths is read through it.
    double fPointsPerTenth = defaultPointsPerTenth;
    bool fAlterOpen = false;
    TupletRecord fTuplets[4];
    long fPageNum = 1;
    // The first page's frame and credits as the header gives them, in points
    // from the page's bottom edge: where the first system may stand.
    struct CreditBand {
        double top = 0.0;
        double bottom = 0.0;
    };
    std::vector<CreditBand> m_firstPageCredits;
    std::optional<double> m_lastCreditBaseline;
    double m_pageHeight = -1.0;
    double m_pageTopMargin = -1.0;
    double m_topSystemDistance = -1.0;
    // Set at the first measure of the first voice: the first system's distance
    // that clears the credits, which its print's system layout then writes.
    double m_firstSystemClear = -1.0;
    // sharedStaffStem of the measure being converted.
    int m_sharedStaffStem = -1;
    std::string fCreditJustify = "left";
    bool fTrillOpen = false;
    bool fTremoloOpen = false;
    long fCurrentHead = 13;
    bool fNoArticPending = false;
    bool fNoSymbolPending = false;
    long fDirectionOffset = 0;
    int fClefRestBase = 35;
    bool fRepeatEnd = false;
    // The times a backward repeat plays its section, 0 when the file does not say.
    long fRepeatTimes = 0;
    bool fBracketOpen = false;
    TRational fFirstMeasureDuration {0, 0};
    TRational fMeasureTime {0, 1};
    long fMeasurePosition = 0;
    // Per measure of the score's first voice (index = measure number - 1),
    // sized by the score: a later voice's longer measures read the defaults.
    std::vector<TRational> fMeasureMeters;
    bool fChordFirstNote = false;
    long fVoiceCount = 0;
    TRational fScorePosition {0, 1};
    std::vector<float> fMeasureBeatPos;
    // Per measure of the score (index = measure number - 1): the furthest the
    // music of any part reaches in it, in whole notes, 0/1 for a measure
    // without music.
    std::vector<TRational> m_measureExtents;

private:
    DecodeBudget* m_budget;
    MxmlNode m_score;
    GuidoNoteStatus m_noteStatus;
    std::vector<std::string> m_warnings;
    // Brace structure: three levels of groups, sized by the part list.
    std::vector<BraceEntry> m_braces[3];
    bool m_startedGroup[3] = {false, false, false};
    int m_currentStaff = -1;
    // Ties of the part being converted: the notes that begin and end a tie,
    // paired by pitch, and the open ties' slots (numbers unique while open).
    std::map<const void*, const void*> m_tiedTo;
    std::map<const void*, const void*> m_tiedFrom;
    std::vector<const void*> m_tieSlots;
    GuidoElementPtr m_lastAdded;
    // The meter text last written, and the length of the measure being
    // converted when its music runs past its meter (0/1 otherwise).
    std::string m_meterText;
    TRational m_stretchedMeasure {0, 1};
    MxmlNode m_nextMeasure;
    // The meter tag the measure being converted wrote itself, if any.
    GuidoElementPtr m_measureMeterTag;
    // The divisions in force when the measure being converted began.
    long m_measureStartDivision = 1;
    // Where the first and the last event (note, chord or rest) of the voice's
    // measure being converted begin in their sequence, before the tags that
    // lead into them; empty until the measure has one.
    struct EventPlace {
        GuidoElementPtr sequence;
        std::size_t index = 0;
    };
    EventPlace m_firstEvent;
    EventPlace m_lastEvent;
    void markEventPlace();
    // Puts the element at the place in its sequence, the measure's other
    // place kept on the event it marks; false when the place is empty.
    bool insertAtEvent(EventPlace& place, const GuidoElementPtr& element);
    // True when a direction of the voice stands at its measure's end, after
    // every event of the measure (MusicXML's current position never leaves
    // the measure: words after its last note are its own).
    bool directionEndsMeasure() const;
    std::size_t m_partThreads = 0;
    // Octave-shift numbers whose begin was refused in this voice: their stop is skipped too.
    std::vector<long> m_refusedShifts;
};

} // namespace tessarel
