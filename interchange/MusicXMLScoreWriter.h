#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "interchange/MusicXMLWriterState.h"
#include "model/core/ModelFwd.h"

namespace tessarel {

class ScoreView;

// Writes a whole score as one MusicXML 2.0 partwise document: the header, the
// identification, the defaults (scaling, page, system and staff layout,
// appearance, fonts), the credits, the part list with its groups, and one part
// per staff, or per pair of staves that a beam or slur crosses or a grace note
// changes between. The measure
// frame (print, attributes, barlines) and the voices of each measure, joined
// by backup and forward, are written here; every score object writes its own
// elements.
//
// All state lives in the writer, and each writer serves one export: make a new
// one for the next. Lengths are in tenths, 40 to a 24-point staff; times in
// divisions of a quarter note: 36960, times what else the score's values
// need (256ths, tuplets of 13 or 17), while the longest measure still counts
// in 32-bit numbers (divisionsFor).
class MusicXMLScoreWriter {
public:
    static constexpr int32_t divisionsPerQuarter = MusicXMLWriterState::defaultDivisions;
    // The divisions the score's times need: the least common multiple of
    // 36960 and the denominators of every note's and rest's onset and
    // length in quarters. When a value is no fraction the divisions can
    // hold, or the multiple would leave the longest measure past 32-bit
    // numbers, 36960 and the reason (the values then round to it).
    struct Divisions {
        int32_t divisions = divisionsPerQuarter;
        std::string fallback;
    };
    static Divisions divisionsFor(const ScoreView& score);

    struct PartRecord {
        int32_t partNumber = 0;  // from 1, the n of "Pn"
        int32_t firstStaff = 0;  // global staff numbers from 0, inclusive
        int32_t lastStaff = 0;
    };
    // groupType: 0 brace, 1 bracket, 2 line, else a group without a symbol.
    // Staves from 1, inclusive; level 1 for an outer group, 2 inside it, ...
    struct BraceRecord {
        int32_t groupType = 0;
        int32_t firstStaff = 0;
        int32_t lastStaff = 0;
        int32_t level = 1;
    };
    struct BarlineRecord {
        int32_t barlineType = 0;
        int32_t firstStaff = 0;
        int32_t lastStaff = 0;
    };

    explicit MusicXMLScoreWriter(const ScoreView& score);
    MusicXMLScoreWriter(const MusicXMLScoreWriter&) = delete;
    MusicXMLScoreWriter& operator=(const MusicXMLScoreWriter&) = delete;

    // The date written as the encoding date (YYYY-MM-DD); today's UTC date
    // unless set.
    void setEncodingDate(std::string date) { m_encodingDate = std::move(date); }

    // The whole document, appended to text.
    void writeXMLData(std::string& text);

    // ---- The tables an export builds (for tests) --------------------------------------
    const std::vector<PartRecord>& parts() const { return m_parts; }
    const std::vector<BraceRecord>& braces() const { return m_xmlBraceList; }
    const std::vector<BarlineRecord>& barlineGroups() const { return m_xmlBarlineList; }
    void buildPartStructure();
    void buildBraceStructure();
    // A diagnostic of the groups, one line per record ("BRACE AT i is t from f
    // to l LEVEL v", "BARLINE AT i is t from f to l"); the export does not call it.
    std::string displayBraceStructure() const;
    // Whether a beam or slur of staff s reaches a lower staff, or a grace note
    // of either staff, alone in its voice, leads to a note of the other.
    bool crossesToNext(int32_t staff) const;

    // The sign, line and octave change (0: none written) a clef code writes;
    // a code without a row of its own writes a treble clef.
    struct ClefSign {
        int32_t code = 10;
        const char* sign = "G";
        int32_t line = 2;
        int32_t octave = 0;
    };
    static ClefSign clefSignOf(int32_t clef);
    // The staff-lines count written for a staff kind.
    static int32_t staffLinesFromCode(int32_t staffKind);
    // Points to tenths (40 tenths to 24 points), rounded as the program rounds.
    static int32_t tenths(double points);
    // Quarters of the measure's time a note (or chord) takes: its written
    // length, but half of it for either note of a fingered tremolo, whose two
    // notes each show the value of the whole tremolo. beatMultiplier: the
    // quarters a beat of the measure holds.
    static float noteTimeOf(const LMNote& note, float beatMultiplier);
    // The dots of the long a note (or chord member) holds, -1 for any other
    // note. No code holds a value above the breve: a long (four wholes) is
    // kept as a breve that holds the long's length, dotted or not.
    static int32_t longDotsOf(const LMNote& note);

    // What the writer carries through one part and through one measure of it
    // (MusicXMLScoreWriterParts.h).
    struct PartState;
    struct MeasureState;
    struct GraceLead;

private:

    // ---- Frame (MusicXMLScoreWriter.cpp) ------------------------------------------------
    void writeHeader();
    void writeIdentification();
    void writeDefaults();
    void writePageLayout();
    void writeAppearance();
    void writeFonts();
    void writeCredits();
    void writeTextOnPageTo(int32_t page);
    void writeCredit(int32_t page, float x, float y, const std::string& family, float size, const std::string& words);
    void writePartList();
    void writePartDataTo(const PartRecord& part);
    void writeStartsGroupTo(int32_t staff);
    void writeEndsGroupTo(int32_t staff);
    int32_t calcLevel(std::size_t count, int32_t first, int32_t last) const;
    int32_t getStartBraceAtLevel(int32_t staff, int32_t level) const;
    int32_t getEndBraceAtLevel(int32_t staff, int32_t level) const;
    bool checkGroupBarline(int32_t staff, int32_t level) const;
    void writeDivider();
    void writeTrailer();

    // ---- Parts and measures (MusicXMLScoreWriterMeasures.cpp) ---------------------------
    void writeParts();
    void writePartMeasureTo(PartState& part, int32_t measure);
    // The first measure is shorter than the next, which shows no meter of its own.
    bool opensWithUpbeat() const;
    void buildStaffTypeStructure(PartState& part);
    void checkPrintDataTo(const PartState& part, int32_t measure);
    void writeStaffLayouts(const PartState& part, const System* system);
    int32_t systemDistanceAbove(int32_t measure) const;
    // The staff-details of a staff at the start of a system: shown or hidden,
    // and its kind where it changes. A one-staff part writes them unnumbered.
    void staffIsVisibleTo(PartState& part, int32_t staff, int32_t measure);
    void multiStaffIsVisibleTo(PartState& part, int32_t staff, int32_t number, int32_t measure);
    void writeStaffVisibility(PartState& part, int32_t staff, int32_t number, int32_t measure);
    static void addStaffType(PartState& part, std::size_t list, int32_t kind, int32_t measure, float position);
    void writeBarlineTo(int32_t kind);
    // The sounding transposition of the part's first staff, when it has one.
    void writeTransposeTo(int32_t staff);
    // The tempo-map entries placed in the measure, as metronome marks that
    // carry their tempo in quarter notes a minute.
    void writeTemposTo(int32_t measure);
    void writeClefTo(int32_t clef, int32_t number);

    // ---- Voices (MusicXMLScoreWriterVoices.cpp) -----------------------------------------
    void writeNotesMultiStaffTo(PartState& part, const MeasureInfo& info, int32_t measure);
    void buildCData(MeasureState& state, const MeasureInfo& info, const PartState& part) const;
    void generateCrossStaffArray(const PartState& part, int32_t measure, std::vector<LMImage*>& list) const;
    // Fills the cross-staff list's gap from gapStart to gapEnd at index with
    // notes and rests of the part that start where the gap does, looking
    // first in the voice `owner` (the voice of the list's first note, -1 for
    // none); returns the index after them.
    std::size_t fillGap(const PartState& part, int32_t measure, std::vector<LMImage*>& list, float gapStart,
        float gapEnd, float beatMultiplier, std::size_t index, int32_t owner = -1) const;
    float transferExtraVoiceTo(PartState& part, MeasureState& state, const MeasureInfo& info, int32_t measure);
    void checkForClefsTo(PartState& part, MeasureState& state, float position);
    // The grace notes of measure m of staves first to last that stand alone in
    // their voice (none in the cross-staff list), each with the note of
    // another voice it leads to.
    std::vector<GraceLead> graceLeadsIn(
        int32_t firstStaff, int32_t lastStaff, int32_t measure, const std::vector<LMImage*>& crossStaff) const;
    // The grace notes that lead to a note (or follow it, after), written in
    // its voice.
    void writeGracesLedTo(PartState& part, const MeasureState& state, const LMImage& note, bool after,
        int32_t voiceNumber);
    void findDecresEndingIn(int32_t measure, int32_t voice);
    // Moves the stream from P to pos by a forward or a backup; a backup raises
    // the voice number.
    void moveTo(float position, float& written, int32_t& voiceNumber);
    void writeStaffKindChange(PartState& part, int32_t listIndex, int32_t measure, float position, bool numbered);
    void writeNoteOrRest(const LMImage& image, float measureX, int32_t voiceNumber, int32_t firstStaff);
    // The octave lines on the part's staves (8va, 8vb, 15ma and 15mb lines).
    void collectOctaveLines(PartState& part) const;
    // A note or rest of the part in a measure whose beat holds beatMultiplier
    // quarters: the octave-shift starts of the lines it is the first under,
    // the note at the octave it sounds, the stops of the lines it ends.
    void writePartNoteOrRest(PartState& part, const LMImage& image, float measureX, int32_t voiceNumber,
        float beatMultiplier);
    // staffInPart from 1; octaves the notes sound above where drawn (below: negative).
    void writeOctaveShift(int32_t staffInPart, int32_t octaves, int32_t number, bool start);
    // The stops of the lines left open when the part's last measure ends.
    void closeOctaveLines(PartState& part);

    const ScoreView& m_score;
    MusicXMLWriterState m_state;
    std::string m_encodingDate;

    std::vector<PartRecord> m_parts;
    std::vector<BraceRecord> m_xmlBraceList;
    std::vector<BarlineRecord> m_xmlBarlineList;
    // Layout values of the defaults, in tenths, read again by the print elements.
    int32_t m_systemDistance = 0;
    int32_t m_topSystemMargin = 0;
    int32_t m_lMargin = 0;

    // Hairpins whose start is written and whose end is not (the whole export),
    // and the diminuendo starts pending in the measure being written.
    std::vector<const LMGraphics*> m_crescArray;
    std::vector<const LMGraphics*> m_dimArray;
};

}  // namespace tessarel
