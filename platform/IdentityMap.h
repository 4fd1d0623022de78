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

private:
    struct Slot {
        const void* address = nullptr;
        std::int32_t value = 0;
    };

    // Fibonacci hashing: the top bits of the product depend on every bit of the
    // address, so objects allocated one after another spread over the table.
    static std::uint64_t hashOf(const void* address)
    {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)) * 0x9E3779B97F4A7C15ull;
    }
    std::size_t slotOf(const void* address) const;
    void rebuild(std::size_t capacity);

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    // 64 less the bits of the capacity: the hash's top bits pick the slot.
    int m_shift = 64;
};

}  // namespace tessarel
