#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessarel {

// Re-indexing of the staff ranges that barline spans and braces cover when a
// system gains or loses a staff. A range has startStaff and endStaff (inclusive
// indexes into the system's staff list) and inc/dec members that never go
// below 0. Every rule compares the indexes as they were before the call.
// The range itself, held by each kind that covers staves.
struct StaffRange {
    int32_t startStaff = 0;
    int32_t endStaff = 0;
    void incStart() { ++startStaff; }
    void incEnd() { ++endStaff; }
    void decStart() { startStaff = std::max(startStaff - 1, 0); }
    void decEnd() { endStaff = std::max(endStaff - 1, 0); }
};

namespace staffspans {

// How a range reacts to a staff inserted at an index.
enum class Join {
    Above,  // a range ending on the staff above grows to include the new one
    Below,  // a range ending on the new index grows to include the staff after it
    None,   // the new staff joins no range
};

template <class Range>
void insertStaff(const std::vector<std::shared_ptr<Range>>& ranges, int32_t index, Join join)
{
    const int32_t above = std::max(index, 1);
    for (const auto& range : ranges) {
        const int32_t start = range->startStaff();
        const int32_t end = range->endStaff();
        bool growEnd = false;
        bool shiftStart = false;
        switch (join) {
        case Join::Above:
            growEnd = end >= above - 1;
            shiftStart = start >= above;
            break;
        case Join::Below:
            growEnd = end >= index;
            shiftStart = start > index;
            break;
        case Join::None:
            growEnd = end >= index;
            shiftStart = start >= index;
            break;
        }
        if (growEnd) {
            range->incEndStaff();
        }
        if (shiftStart) {
            range->incStartStaff();
        }
    }
}

// Removes the ranges that covered only the removed staff and pulls the others
// up; a range that started on it keeps its start and ends one staff earlier.
template <class Range>
void deleteStaff(std::vector<std::shared_ptr<Range>>& ranges, int32_t index)
{
    for (auto it = ranges.end(); it != ranges.begin();) {
        --it;
        Range& range = **it;
        if (range.startStaff() == index && range.endStaff() == index) {
            it = ranges.erase(it);
            continue;
        }
        if (range.startStaff() > index) {
            range.decStartStaff();
        }
        if (range.endStaff() >= index) {
            range.decEndStaff();
        }
    }
}

template <class Range>
bool covers(const Range& range, int32_t index)
{
    return range.startStaff() <= index && index <= range.endStaff();
}

// Deep copies of a list of ranges, each a copy of its own kind.
template <class Range>
std::vector<std::shared_ptr<Range>> copiesOf(const std::vector<std::shared_ptr<Range>>& ranges)
{
    std::vector<std::shared_ptr<Range>> copies;
    copies.reserve(ranges.size());
    for (const auto& range : ranges) {
        copies.push_back(std::static_pointer_cast<Range>(range->copyWithZone()));
    }
    return copies;
}

}  // namespace staffspans
}  // namespace tessarel
