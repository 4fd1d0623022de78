#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarel {

// A set of object addresses for the once-rule of undo records: open addressing
// in one flat table, so that recording a selection of tens of thousands of
// objects costs no allocation per object. Addresses only; never dereferenced.
class IdentitySet {
public:
    // True when the address was not in the set yet.
    bool insert(const void* address);
    bool contains(const void* address) const;
    void reserve(std::size_t count);
    void clear();
    std::size_t size() const { return m_size; }

private:
    std::size_t slotOf(const void* address) const;
    void rebuild(std::size_t capacity);

    std::vector<const void*> m_slots;
    std::size_t m_size = 0;
    // 64 less the bits of the capacity: the hash's top bits pick the slot.
    int m_shift = 64;
};

}  // namespace tessarel
