#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarel {

// Object addresses to small integers, in one flat open-addressing table: the
// archivers number every object they write and the undo records remember every
// object they took, tens of thousands at a time, and a node per entry costs an
// allocation and a cache miss each. Addresses only; never dereferenced.
class IdentityMap {
public:
    // The value kept for the address; nullptr when it has none.
    const std::int32_t* find(const void* address) const;
    bool contains(const void* address) const { return find(address) != nullptr; }
    // Asks for the address's place in the table ahead of its find: a large
    // table's places are met at random, each a miss of the cache otherwise.
    void prefetch(const void* address) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[static_cast<std::size_t>(hashOf(address) >> m_shift)]);
    }
    // Keeps the value unless the address has one already; true when it was new.
    bool insert(const void* address, std::int32_t value);
    void reserve(std::size_t count);
    void clear();
    void swap(IdentityMap& other) noexcept;
    std::size_t size() const { return m_size; }
    // Every address kept, with its value, in no particular order.
    template <typename Visit>
    void forEach(Visit&& visit) const
    {
        for (const Slot& slot : m_slots)
            if (slot.address != nullptr)
                visit(slot.address, slot.value);
    }

private:
    struct Slot {
        const void* address = nullptr;
        std::int32_t value = 0;
    };

    // Every bit of the address stirred into every bit of the hash (MurmurHash3's
    // finalizer), whose top bits pick the slot. A product alone (Fibonacci
    // hashing) spreads consecutive addresses, but objects of one size lie a
    // stride apart, and a stride's multiple of the constant can be near a whole
    // turn: a select-all's 64,000 notes, 720 bytes apart, fell in runs 27 slots
    // long on average.
    static std::uint64_t hashOf(const void* address)
    {
        auto hash = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
        hash ^= hash >> 33;
        hash *= 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 33;
        hash *= 0xC4CEB9FE1A85EC53ull;
        hash ^= hash >> 33;
        return hash;
    }
    std::size_t slotOf(const void* address) const;
    void rebuild(std::size_t capacity);

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    // 64 less the bits of the capacity: the hash's top bits pick the slot.
    int m_shift = 64;
};

}  // namespace tessarel
