#include "playback/PerformanceMap.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tessarel {

void PerformanceMap::initPerformanceData()
{
    m_rows.fill(Row {});
    m_rows[0] = Row {1, -1};
}

void PerformanceMap::extendPerformanceData()
{
    std::fill(m_rows.begin() + 12, m_rows.end(), Row {});
}

void PerformanceMap::setRow(std::size_t row, Row value)
{
    if (row < rowCount)
        m_rows[row] = value;
}

std::array<int32_t, 2 * PerformanceMap::rowCount> PerformanceMap::control() const
{
    std::array<int32_t, 2 * rowCount> values {};
    for (std::size_t row = 0; row < rowCount; ++row) {
        values[2 * row] = m_rows[row].from;
        values[2 * row + 1] = m_rows[row].to;
    }
    return values;
}

void PerformanceMap::setControl(const std::array<int32_t, 2 * rowCount>& control)
{
    for (std::size_t row = 0; row < rowCount; ++row)
        m_rows[row] = Row {control[2 * row], control[2 * row + 1]};
}

std::string PerformanceMap::cellText(int32_t value)
{
    return value == -1 ? std::string("last") : std::to_string(value);
}

int32_t PerformanceMap::cellValue(const std::string& text)
{
    std::size_t begin = 0;
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin])) != 0)
        ++begin;
    const std::string_view rest(text.data() + begin, text.size() - begin);
    if (rest.starts_with("first"))
        return 1;
    if (rest.starts_with("last"))
        return -1;
    int32_t value = 0;
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    return result.ec == std::errc() ? value : 0;
}

std::string PerformanceMap::cellAt(int32_t tag) const
{
    if (tag < 0 || static_cast<std::size_t>(tag) >= 2 * rowCount)
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(tag) / 2];
    return cellText(tag % 2 == 0 ? row.from : row.to);
}

void PerformanceMap::setCellAt(int32_t tag, const std::string& text)
{
    if (tag < 0 || static_cast<std::size_t>(tag) >= 2 * rowCount)
        return;
    Row& row = m_rows[static_cast<std::size_t>(tag) / 2];
    (tag % 2 == 0 ? row.from : row.to) = cellValue(text);
}

std::vector<int32_t> PerformanceMap::readPerformanceDataFromWith(int32_t start, int32_t measureCount) const
{
    std::vector<int32_t> order;
    const int32_t count = std::max(measureCount, 0);
    if (!m_on) {
        const int32_t first = std::max(start, 0);
        const auto taken = static_cast<int32_t>(std::min<std::size_t>(
            static_cast<std::size_t>(std::max(count - first, 0)), orderLimit));
        order.reserve(static_cast<std::size_t>(taken) + 1);
        for (int32_t m = first; m < first + taken; ++m)
            order.push_back(m);
        order.push_back(-1);
        return order;
    }
    bool taking = false;
    for (const Row& row : m_rows) {
        const int32_t to = row.to == -1 ? count : row.to;
        const int32_t last = std::min(to, count);
        // A from below 0 ends the order as 0 does, without walking up from it.
        for (int32_t q = std::max(row.from, 0); q <= last; ++q) {
            if (q > start || taking) {
                if (order.size() >= orderLimit) {
                    order.push_back(-1);
                    return order;
                }
                order.push_back(q - 1);
                taking = true;
            } else {
                taking = false;
            }
        }
    }
    order.push_back(-1);
    return order;
}

}  // namespace tessarel
