/*
 * Builds and reads a table of source staff numbers for a part. setGNumArray fills it, and the
 * lookups then search those entries by value and answer -1 when nothing matches.
 */
#include "layout/GNumArray.h"

#include "model/staves/StaffData.h"

namespace tessarel {

void GNumArray::setGNumArray(const std::vector<std::shared_ptr<StaffData>>& staffDataList, int32_t gStaffNum,
                             int32_t count)
{
    m_entries.fill(-1);
    std::size_t start = 0;
    // Null entries in the list are stepped over while looking for the first staff.
    while (start < staffDataList.size() && !(staffDataList[start] && staffDataList[start]->globalNum() == gStaffNum))
        ++start;
    if (start == staffDataList.size())
        return;
    m_entries[0] = gStaffNum;
    for (int32_t j = 1; j < count && j < size && start + std::size_t(j) < staffDataList.size(); ++j) {
        const auto& data = staffDataList[start + std::size_t(j)];
        m_entries[std::size_t(j)] = data ? data->globalNum() : -1;
    }
}

int32_t GNumArray::nextGNumArray(int32_t gStaffNum) const
{
    // Stops one short of the end so that i + 1 stays inside the array.
    for (std::size_t i = 0; i + 1 < m_entries.size(); ++i)
        if (m_entries[i] == gStaffNum)
            return m_entries[i + 1];
    return -1;
}

// With entries 3, 4, 5, a = 5 and b = 4 give from = 1, a match at 2, and the result 1.
int32_t GNumArray::calcNewStaffFrom(int32_t a, int32_t b) const
{
    std::size_t from = 0;
    while (from < m_entries.size() && m_entries[from] != -1 && m_entries[from] != b)
        ++from;
    if (from == m_entries.size() || m_entries[from] == -1)
        return -1;
    for (std::size_t i = from; i < m_entries.size() && m_entries[i] != -1; ++i)
        if (m_entries[i] == a)
            return int32_t(i - from);
    return -1;
}

int32_t GNumArray::at(int32_t index) const
{
    return index >= 0 && index < size ? m_entries[std::size_t(index)] : -1;
}

}  // namespace tessarel
