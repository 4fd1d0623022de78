#pragma once

#include <cstddef>

#include "platform/IdentityMap.h"

namespace tessarel {

// A set of object addresses for the once-rule of undo records, kept in the flat
// table the archivers number objects with. Addresses only; never dereferenced.
class IdentitySet {
public:
    // True when the address was not in the set yet.
    bool insert(const void* address) { return m_addresses.insert(address, 0); }
    bool contains(const void* address) const { return m_addresses.contains(address); }
    // Asks for the address's place ahead of its look-up.
    void prefetch(const void* address) const { m_addresses.prefetch(address); }
    void reserve(std::size_t count) { m_addresses.reserve(count); }
    void clear() { m_addresses.clear(); }
    std::size_t size() const { return m_addresses.size(); }

private:
    IdentityMap m_addresses;
};

}  // namespace tessarel
