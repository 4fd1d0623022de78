/*
 * Gives each opener the lowest free number and takes it back on close, keeping a map from opener
 * to number and an ordered set of the same numbers in step.
 */
#include "interchange/OpenSpanNumbers.h"

namespace tessarel {

int32_t OpenSpanNumbers::open(const LMImage* opener)
{
    if (auto found = m_numbers.find(opener); found != m_numbers.end())
        return found->second;
    // With first number 1 and 1, 2 and 4 in use, the walk stops at 3.
    int32_t number = m_firstNumber;
    // m_inUse is ordered: walk it while it holds the candidate.
    for (auto used = m_inUse.lower_bound(number); used != m_inUse.end() && *used == number; ++used)
        ++number;
    m_inUse.insert(number);
    m_numbers.emplace(opener, number);
    return number;
}

std::optional<int32_t> OpenSpanNumbers::close(const LMImage* opener)
{
    auto found = m_numbers.find(opener);
    if (found == m_numbers.end())
        return std::nullopt;
    const int32_t number = found->second;
    m_inUse.erase(number);
    m_numbers.erase(found);
    return number;
}

void OpenSpanNumbers::clear()
{
    m_numbers.clear();
    m_inUse.clear();
}

}  // namespace tessarel
