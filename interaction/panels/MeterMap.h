#pragma once

#include <array>
#include <cstdint>

namespace tessarel {

class Formatter;
class ScoreView;

// The meter map panel's table without the window: 40 rows of (measure from
// 1, numerator, denominator) and the switch hiding the new time signatures,
// applied to a score as meters over ranges of measures. A row's meter runs
// to the measure before the next row's measure, or to the score's last
// measure; the walk stops at the first row whose measure is 0 and skips rows
// with a zero numerator or denominator. A row past the score's end first adds
// pages until that measure and one more exist.
class MeterMap {
public:
    static constexpr int32_t rowCount = 40;
    static constexpr int32_t columnCount = 3;
    // A row more measures than this past the score's end is refused with a
    // log line: the score would grow page by page without bound.
    static constexpr int32_t maxMeasuresPastEnd = 1000;
    struct Row {
        int32_t measure = 0;
        int32_t numerator = 0;
        int32_t denominator = 0;
        bool operator==(const Row&) const = default;
    };
    using Rows = std::array<Row, rowCount>;

    const Rows& rows() const { return m_rows; }
    // The cell at (row, column 0-2); 0 outside the table.
    int32_t cell(int32_t row, int32_t column) const;
    // Cells outside the table are ignored.
    void setCell(int32_t row, int32_t column, int32_t value);
    void setRow(int32_t row, const Row& values);
    bool hideTimeSignatures() const { return m_hideTS; }
    void setHideTimeSignatures(bool hide) { m_hideTS = hide; }

    // Every row zeroed.
    void clearMeterForm() { m_rows.fill({}); }
    // The map applied to the score through the formatter's meter-map command,
    // then every system's spine rebuilt and the cautionary time signatures
    // checked. Answers how many rows were applied. A page that cannot be
    // added stops the walk there.
    int32_t createMeters(Formatter& formatter, ScoreView& score) const;

private:
    Rows m_rows {};
    bool m_hideTS = false;
};

}  // namespace tessarel
