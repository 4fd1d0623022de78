#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarel {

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
    // Back to a new score's map: the initial tempo of 60 quarters a minute
    // alone (initTempoData), and the initial row's note kind back to the
    // quarter (initTempoNoteMap).
    void initTempoData();
    void initTempoNoteMap();

    // The note kind and tempo the map keeps for a tempo text's kind.
    static int32_t noteKindOf(int32_t kind);
    static float tempoFor(int32_t kind, float tempo);

private:
    std::vector<Row> m_rows;
    bool m_on = false;
};

}  // namespace tessarel
