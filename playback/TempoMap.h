#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessarel {

// The note value an entry's tempo counts (the note-value pop-up's tags).
enum TempoNoteValue : int32_t {
    DottedHalfTempo = 0,
    HalfTempo = 1,
    DottedQuarterTempo = 2,
    QuarterTempo = 3,
    DottedEighthTempo = 4,
    EighthTempo = 5,
    DottedSixteenthTempo = 6,
    SixteenthTempo = 7,
};

// How the tempo travels along a path into an entry.
enum TempoChangeKind : int32_t {
    HeldTempo = 0,
    LinearTempo = 1,
    SlowStartTempo = 2,
    FastStartTempo = 3,
    SCurveTempo = 4,
};

// What the tempo walk needs to know of a measure: its beats, the length of one
// of them in quarter notes, and the measure's tempo multiplier.
struct MeasureBeats {
    int32_t beats = 4;
    float beatMultiplier = 1.0f;
    float tempoMultiplier = 1.0f;
};

// The score a tempo lookup runs over: its measures in order, and the control
// panel's tempo that governs the whole score while the map is off.
struct TempoFrame {
    std::span<const MeasureBeats> measures;
    float panelTempo = 120.0f;
};

// Where the tempo events of a performance go: tempi in quarter notes a minute
// and note-value codes, at times in beats of the performance.
class TempoEventSink {
public:
    virtual ~TempoEventSink() = default;
    virtual void addTempoChangeAt(float tempo, float time) = 0;
    virtual void addTempoNoteChangeAt(int32_t noteValue, float time) = 0;
};

// The score's tempo changes. Row 0 is the initial tempo; every further row is a
// change at a measure and beat. Measures and beats are stored counted from 1 (a
// row for measure index m and beat b holds m + 1 and b + 1), as the score file
// and the performance builder take them. The score file keeps fileRows rows
// (the initial one and 119 changes): a change that would need more is refused
// with a log line, so the map never holds what a save would drop.
class TempoMap {
public:
    static constexpr std::size_t fileRows = 120;

    struct Row {
        int32_t measure = 0;
        float beat = 1.0f;
        float tempo = 0.0f;
        // The note value the tempo counts (the performance builder's kinds).
        int32_t noteKind = 0;
        // How the tempo travels from the previous row into this one (row 0 has
        // no path): 0 holds then jumps, 1 linear, 2 slow start, 3 fast start,
        // 4 an S-curve.
        int32_t changeKind = 0;
        friend bool operator==(const Row&, const Row&) = default;
    };

    TempoMap();

    const std::vector<Row>& rows() const { return m_rows; }
    const Row& initial() const { return m_rows.front(); }
    bool isOn() const { return m_on; }
    void setOn(bool on) { m_on = on; }

    // The row (from 1 on) for measure index m and beat b, -1 when there is none.
    int32_t findRowWith(int32_t measure, float beat) const;
    void setTempoTempo(int32_t row, float tempo);
    // A tempo of a tempo text's kind at measure index m, beat b. The kinds come
    // in pairs per note value; the longest and the shortest pair are counted in
    // the neighbouring value with the tempo doubled or halved. In the first
    // measure it sets the initial tempo whatever the beat; elsewhere it adds a
    // row. The map is switched on.
    // False, with a log line and the map unchanged, when the file's rows are all in use.
    bool insertNewTempo(int32_t kind, int32_t measure, float tempo, float beat);
    // The row of a tempo text follows it from (old measure, old beat) to (new
    // measure, new beat). Leaving the first measure makes a row at the new place
    // with the initial tempo. When there is no row at the old place (a map read
    // without the text's row, or cleared), the text's own tempo and kind make
    // one at the new place, so the text keeps controlling a row.
    // False when a row had to be made and the file's rows are all in use.
    bool adjustTempoMapFromTo(int32_t oldMeasure, float oldBeat, float newBeat, int32_t newMeasure, float tempo,
        int32_t kind);
    // Clears the row at measure index m and beat b, if any.
    void removeRow(int32_t measure, float beat);
    // Rows after the initial one in order of place; cleared rows go.
    void sortTempoMap();
    // Back to the initial tempo alone, which is kept.
    void clearChanges();
    // The rows a score file keeps; the first is the initial tempo (a map is
    // never without one: an empty list keeps the present initial row).
    void setRows(std::vector<Row> rows);

    // ---- The rows as the tempo panel shows them (row 0 the initial tempo) ----
    // The index a new change row takes, -1 when the file's rows are all in use.
    int32_t findFirstEmptyRow() const;
    // A row's measure and beat counted from 1; 0 and 1 for a row not in use.
    int32_t getTempoMeasure(int32_t row) const;
    float getTempoBeat(int32_t row) const;
    // Edits of a row in use (measure 0 empties a change row); a row not in use
    // and row 0's place are left alone. The rows are not re-sorted.
    void setTempoMeasure(int32_t row, int32_t measure);
    void setTempoBeat(int32_t row, float beat);
    // Back to a new score's map: the initial tempo of 120 quarters a minute
    // alone (initTempoData), and the initial row's note kind back to the
    // quarter (initTempoNoteMap).
    void initTempoData();
    void initTempoNoteMap();

    // The note kind and tempo the map keeps for a tempo text's kind.
    static int32_t noteKindOf(int32_t kind);
    static float tempoFor(int32_t kind, float tempo);

    // ---- Entries and paths as the tempo-map drawer edits them ----
    // Entry k (0 to fileRows - 1) whether in use or not: a place past the rows
    // in use is an empty entry (measure 0, beat 1, tempo 0, the quarter); an
    // index outside the file's rows reads as all zeros.
    Row entry(int32_t k) const;
    static bool isEmpty(const Row& row) { return row.measure == 0; }
    // The quarter notes a note value counts (the dotted half 3 ... the
    // sixteenth 0.25); any other code counts as a quarter.
    static double noteValueFactor(int32_t noteValue);
    float getTempoTempo(int32_t k) const { return entry(k).tempo; }
    // The entry's tempo in quarter notes a minute.
    float getModifiedTempoTempo(int32_t k) const { return tempoMod(k, entry(k).tempo); }
    float tempoMod(int32_t k, float tempo) const;
    int32_t getTempoNoteType(int32_t k) const { return entry(k).noteKind; }
    void setTempoNoteType(int32_t k, int32_t noteValue);
    // Path k runs from entry k into entry k + 1 (0 to fileRows - 2).
    int32_t getMapType(int32_t path) const;
    void setMapPath(int32_t path, int32_t kind);
    // The drawer's tempo cells hold whole numbers.
    void setDrawerTempo(int32_t k, float tempo);
    // Makes entry k in use or writes its measure (0 empties a change entry).
    void setEntryMeasure(int32_t k, int32_t measure);
    // Exchanges two entries with the paths that lead into them.
    void tempoSwap(int32_t a, int32_t b);
    // Every entry but the first goes, every note value back to the quarter.
    void clearTempoMap();
    bool shouldUseTempoMap() const { return m_on; }
    // The score's "Use Tempo Map" switch: on, playback follows the rows; off,
    // the control panel's one tempo governs the whole score.
    void setShouldUseTempoMap(bool on) { m_on = on; }

    // ---- Lookups (measure m and beat b counted from 0) ----
    // The tempo in quarter notes a minute at (m, b): the panel's when useMap is
    // off, else the map's, interpolated along a changing path; always above 0
    // (before the first entry, its tempo).
    float getTempoAt(int32_t m, float b, bool useMap, const TempoFrame& frame) const;
    // The tempo a given number of quarter notes into the score, measure by
    // measure as written (past the last measure, at its end).
    float getTempoAtDurationPos(double position, const TempoFrame& frame) const;
    // The tempo at (m, x) on the path from entry a into entry b.
    float interpolateBetweenAndWith(int32_t a, int32_t b, int32_t m, float x, const TempoFrame& frame) const;
    // The entry whose changing path covers (m, b), -1 when none.
    int32_t findTempoInterp(int32_t m, float b, bool useMap) const;
    // The first entry in measure m, -1 when none.
    int32_t findTempoInMeasure(int32_t m, bool useMap) const;
    // The note value in force at the start of measure m.
    int32_t findTempoNoteInMeasure(int32_t m, bool useMap) const;
    // Quarter notes between two places of the score (measures from 0, beats
    // from 0 in each measure's beat unit); negative backwards.
    static double exactDuration(int32_t m1, float b1, int32_t m2, float b2, const TempoFrame& frame);

    // The multiplier every tempo answered or sent is scaled by: the tempo
    // multiplier of the measure the last tempo walk reached, 1 before any.
    float globalTempoMult() const { return m_tempoMult; }
    void setGlobalTempoMult(float mult) { m_tempoMult = mult; }

    // ---- Tempo events of a performance ----
    // The walk a performance's tempo events come from: measures of the order
    // (ended by -1) up to measure index `to`, times from `delay` on. Tempi at
    // or below 0 never reach the sink. Sets the tempo multiplier as it goes.
    void addModifiedTempoFromWithDelay(int32_t from, int32_t to, float delay, std::span<const int32_t> order,
        const TempoFrame& frame, TempoEventSink& sink);
    // The same walk without the measures' tempo multipliers.
    void addTempoMapFromWithDelay(int32_t from, int32_t to, float delay, std::span<const int32_t> order,
        const TempoFrame& frame, TempoEventSink& sink) const;

private:
    struct Walk;
    float tempoAtWith(int32_t m, float b, bool useMap, const TempoFrame& frame, float mult) const;
    float interpolateWith(int32_t a, int32_t b, int32_t m, float x, const TempoFrame& frame, float mult) const;
    void sendTempoChangesInAtWith(Walk& walk, int32_t m, int32_t prev, float t, float bm) const;
    void checkNextTempo(Walk& walk, int32_t e, float t, int32_t m, float bm) const;
    void checkTempoSameMeasure(Walk& walk, int32_t m, int32_t k, float bm, float t) const;
    void checkTempoNote(Walk& walk, int32_t m, int32_t& current, float t) const;
    void createInterpolationAtWithStartingBeat(Walk& walk, int32_t k, int32_t m, float t, float bm, float start) const;
    void walkTempo(Walk& walk, int32_t from, int32_t to, float delay, std::span<const int32_t> order) const;

    std::vector<Row> m_rows;
    bool m_on = false;
    float m_tempoMult = 1.0f;
};

}  // namespace tessarel
