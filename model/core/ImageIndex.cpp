/*
 * Builds a lookup from id to object in one of two forms, chosen afresh at each assign: a direct
 * array over the id range, or a hash table when that range is too wide for the number of entries.
 * find tells the forms apart by which vector is filled, so clear empties both before a fill. Null
 * images are not stored, since null marks an empty place in either form.
 */
#include "model/core/ImageIndex.h"

#include <algorithm>

namespace tessarel {
namespace {

constexpr std::size_t smallestTable = 16;
// The dense form is used while the id range is at most this many times the
// number of entries (plus a little for small scores).
constexpr int64_t denseSpread = 4;
constexpr int64_t denseSlack = 1024;

}  // namespace

void ImageIndex::clear()
{
    m_dense.clear();
    m_slots.clear();
    m_size = 0;
}

void ImageIndex::assign(std::span<const Entry> entries)
{
    clear();
    if (entries.empty())
        return;
    int64_t lowest = entries.front().id;
    int64_t highest = lowest;
    for (const Entry& entry : entries) {
        lowest = std::min<int64_t>(lowest, entry.id);
        highest = std::max<int64_t>(highest, entry.id);
    }
    // The range is counted in 64 bits because two int32_t ids can lie further apart than 32 bits
    // hold. Ten entries allow 10 * 4 + 1024 = 1064 ids, so ids 5 to 1068 are still dense and 5 to
    // 1069 are not.
    const int64_t range = highest - lowest + 1;
    if (range <= static_cast<int64_t>(entries.size()) * denseSpread + denseSlack) {
        m_lowest = lowest;
        m_dense.assign(static_cast<std::size_t>(range), nullptr);
        for (const Entry& entry : entries) {
            LMImage*& slot = m_dense[static_cast<std::size_t>(entry.id - lowest)];
            if (slot == nullptr && entry.image != nullptr) {
                slot = entry.image;
                ++m_size;
            }
        }
        return;
    }
    std::size_t slotCount = smallestTable;
    // With at least twice as many slots as entries, probing always meets an empty slot and ends;
    // 100 entries give 256 slots.
    while (slotCount < entries.size() * 2)
        slotCount *= 2;
    m_slots.assign(slotCount, Slot {});
    uint32_t bits = 0;
    while ((std::size_t {1} << bits) < slotCount)
        ++bits;
    // The top bits of the 32-bit product choose the slot: 256 slots need 8 bits, so the shift is
    // 24 and slotOf gives 0 to 255.
    m_shift = 32 - bits;
    for (const Entry& entry : entries)
        insertHashed(entry);
}

std::size_t ImageIndex::slotOf(int32_t id) const
{
    // Fibonacci hashing: ids that share their low bits still spread.
    const uint32_t mixed = static_cast<uint32_t>(id) * 2654435769u;
    return static_cast<std::size_t>(mixed >> m_shift);
}

void ImageIndex::insertHashed(const Entry& entry)
{
    if (entry.image == nullptr)
        return;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = slotOf(entry.id);; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (slot.image == nullptr) {
            slot = {entry.id, entry.image};
            ++m_size;
            return;
        }
        if (slot.id == entry.id)
            return;
    }
}

LMImage* ImageIndex::find(int32_t id) const
{
    if (!m_dense.empty()) {
        const int64_t at = static_cast<int64_t>(id) - m_lowest;
        return at >= 0 && at < static_cast<int64_t>(m_dense.size()) ? m_dense[static_cast<std::size_t>(at)] : nullptr;
    }
    if (m_slots.empty())
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = slotOf(id);; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        // Entries are not removed one by one, so an empty slot proves that the id was not stored
        // further along.
        if (slot.image == nullptr)
            return nullptr;
        if (slot.id == id)
            return slot.image;
    }
}

}  // namespace tessarel
