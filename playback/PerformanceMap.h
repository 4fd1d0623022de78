#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

// The order a performance plays the score's measures in: up to 24 ranges of
// measures (from, to), counted from 1, played one after another, repeats and
// jumps included. A to of -1 is the score's last measure ("last"), a from of 1
// its first ("first"). Off, a performance plays every measure from its start on.
class PerformanceMap {
public:
    static constexpr std::size_t rowCount = 24;
    // The order holds at most this many measures before its closing -1.
    static constexpr std::size_t orderLimit = 4095;

    struct Row {
        int32_t from = 0;
        int32_t to = 0;
        friend bool operator==(const Row&, const Row&) = default;
    };

    PerformanceMap() { initPerformanceData(); }

    // Row 0 plays the whole score, the others nothing.
    void initPerformanceData();
    // Files that kept 12 rows: rows 12 on are emptied.
    void extendPerformanceData();

    const std::array<Row, rowCount>& rows() const { return m_rows; }
    void setRow(std::size_t row, Row value);
    bool shouldUsePerfMap() const { return m_on; }
    void setOn(bool on) { m_on = on; }

    // The stored form: row r's from at [2r], its to at [2r + 1].
    std::array<int32_t, 2 * rowCount> control() const;
    void setControl(const std::array<int32_t, 2 * rowCount>& control);

    // The drawer's cells, tagged 2r (from) and 2r + 1 (to): -1 shows as
    // "last"; "first" and "last" read back as 1 and -1, other text as its
    // leading whole number (0 when there is none).
    static std::string cellText(int32_t value);
    static int32_t cellValue(const std::string& text);
    std::string cellAt(int32_t tag) const;
    void setCellAt(int32_t tag, const std::string& text);

    // The measure indexes (from 0) in playing order from the start measure
    // index, ended by -1, for a score of measureCount measures. On, measures
    // before the start are skipped until one at or after it comes up; from
    // there every measure of the following rows is taken, and an empty row
    // ends the order. Never more than orderLimit measures.
    std::vector<int32_t> readPerformanceDataFromWith(int32_t start, int32_t measureCount) const;

private:
    std::array<Row, rowCount> m_rows {};
    bool m_on = false;
};

}  // namespace tessarel
