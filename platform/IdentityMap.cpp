/*
 * Implements a hash table with linear probing, where a null address marks an empty slot. Lookups,
 * inserts and rebuilds all find their place through slotOf, whose probe ends only at a match or an
 * empty slot, so insert grows the table before it can fill. Entries are never removed singly, so
 * probe runs have no gaps to handle.
 */
#include "platform/IdentityMap.h"

#include <utility>

namespace tessarel {

namespace {

// Must be a power of two: slotOf wraps with a mask, and growth only doubles.
constexpr std::size_t identityMapMinimumCapacity = 16;

}  // namespace

std::size_t IdentityMap::slotOf(const void* address) const
{
    const std::size_t mask = m_slots.size() - 1;
    // With 16 slots the shift is 60, leaving the top four bits: 0 to 15.
    std::size_t slot = static_cast<std::size_t>(hashOf(address) >> m_shift);
    while (m_slots[slot].address != nullptr && m_slots[slot].address != address)
        slot = (slot + 1) & mask;
    return slot;
}

const std::int32_t* IdentityMap::find(const void* address) const
{
    // An empty table must stop here, as its shift of 64 would be undefined; a null address would
    // match an empty slot.
    if (address == nullptr || m_slots.empty())
        return nullptr;
    const Slot& slot = m_slots[slotOf(address)];
    return slot.address == address ? &slot.value : nullptr;
}

bool IdentityMap::insert(const void* address, std::int32_t value)
{
    if (address == nullptr)
        return false;
    // At most three quarters full: probes stay short, and a large archive's
    // table of a few hundred thousand objects is half the fresh memory of one
    // kept half full.
    if ((m_size + 1) * 4 > m_slots.size() * 3)
        rebuild(m_slots.empty() ? identityMapMinimumCapacity : m_slots.size() * 2);
    // Looked up after any rebuild, which moves the slots. With 16 slots, the thirteenth entry has
    // already doubled the table.
    Slot& slot = m_slots[slotOf(address)];
    if (slot.address == address)
        return false;
    slot = {address, value};
    ++m_size;
    return true;
}

void IdentityMap::reserve(std::size_t count)
{
    std::size_t capacity = m_slots.empty() ? identityMapMinimumCapacity : m_slots.size();
    // Doubles until count fits in three quarters: 100 entries need 256 slots, as 128 × 3 = 384 is
    // below 400.
    while (capacity * 3 < count * 4)
        capacity *= 2;
    if (capacity > m_slots.size())
        rebuild(capacity);
}

void IdentityMap::clear()
{
    m_slots.clear();
    m_size = 0;
    m_shift = 64;
}

void IdentityMap::swap(IdentityMap& other) noexcept
{
    m_slots.swap(other.m_slots);
    std::swap(m_size, other.m_size);
    std::swap(m_shift, other.m_shift);
}

void IdentityMap::rebuild(std::size_t capacity)
{
    std::vector<Slot> previous(capacity);
    // The swap leaves the fresh slots in the member and the old ones here. The shift must be set
    // before slotOf places them again.
    previous.swap(m_slots);
    m_shift = 64;
    for (std::size_t bits = capacity; bits > 1; bits >>= 1)
        --m_shift;
    for (const Slot& slot : previous) {
        if (slot.address != nullptr)
            m_slots[slotOf(slot.address)] = slot;
    }
}

}  // namespace tessarel
