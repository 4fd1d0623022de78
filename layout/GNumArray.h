#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessarel {

class StaffData;

// The staves a part takes from its source score: entry i holds the source's
// global number of the staff that becomes staff i of the part; -1 marks an
// empty entry and the filled entries run from entry 0. One extraction owns one
// table and hands it to the part's page building and to the copying of objects.
class GNumArray {
public:
    static constexpr int32_t size = 80;

    GNumArray() { m_entries.fill(-1); }

    // count consecutive staves of the source, in its top-to-bottom order,
    // starting with global staff g; empty when g is not in the list.
    void setGNumArray(const std::vector<std::shared_ptr<StaffData>>& staffDataList, int32_t gStaffNum, int32_t count);
    // The entry after the first entry equal to g (it may be -1); -1 when g is absent.
    int32_t nextGNumArray(int32_t gStaffNum) const;
    // Entries from the one holding b forward to the one holding a, within the
    // filled run; 0 when a = b; -1 when b is not in the run or a does not follow it.
    int32_t calcNewStaffFrom(int32_t a, int32_t b) const;
    int32_t at(int32_t index) const;
    int32_t getGNumArrayAt(int32_t index) const { return at(index); }

private:
    std::array<int32_t, size> m_entries;
};

}  // namespace tessarel
