/*
 * Keeps object addresses in a flat table with linear probing, where a null slot means free. Insert
 * and contains both search through slotOf, which needs a non-empty table with at least one free
 * slot; insert secures both by growing before it probes. Rebuild moves the addresses over and
 * leaves the size as it was.
 */
#include "editing/IdentitySet.h"

namespace tessarel {

namespace {

constexpr std::size_t identitySetMinimumCapacity = 16;

// Fibonacci hashing: the top bits of the product depend on every bit of the
// address, so objects allocated one after another spread over the table.
uint64_t identitySetHash(const void* address)
{
    return static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(address)) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

std::size_t IdentitySet::slotOf(const void* address) const
{
    // Wrapping by mask works only with a power-of-two capacity.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = static_cast<std::size_t>(identitySetHash(address) >> m_shift);
    while (m_slots[slot] != nullptr && m_slots[slot] != address)
        slot = (slot + 1) & mask;
    return slot;
}

bool IdentitySet::insert(const void* address)
{
    if (address == nullptr)
        return false;
    // At most half full, so probes stay short.
    if ((m_size + 1) * 2 > m_slots.size())
        rebuild(m_slots.empty() ? identitySetMinimumCapacity : m_slots.size() * 2);
    const std::size_t slot = slotOf(address);
    if (m_slots[slot] == address)
        return false;
    m_slots[slot] = address;
    ++m_size;
    return true;
}

bool IdentitySet::contains(const void* address) const
{
    if (address == nullptr || m_slots.empty())
        return false;
    return m_slots[slotOf(address)] == address;
}

void IdentitySet::reserve(std::size_t count)
{
    std::size_t capacity = m_slots.empty() ? identitySetMinimumCapacity : m_slots.size();
    // Twice the count keeps the half-full rule: room for 20 needs 40 slots, so 16 grows to 64.
    while (capacity < count * 2)
        capacity *= 2;
    if (capacity > m_slots.size())
        rebuild(capacity);
}

void IdentitySet::clear()
{
    m_slots.clear();
    m_size = 0;
    m_shift = 64;
}

void IdentitySet::rebuild(std::size_t capacity)
{
    std::vector<const void*> previous(capacity, nullptr);
    previous.swap(m_slots);
    // The shift must fit the new capacity before slotOf places the old addresses: 16 slots give
    // 60, leaving the top four bits.
    m_shift = 64;
    for (std::size_t bits = capacity; bits > 1; bits >>= 1)
        --m_shift;
    for (const void* address : previous) {
        if (address != nullptr)
            m_slots[slotOf(address)] = address;
    }
}

}  // namespace tessarel
