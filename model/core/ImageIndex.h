#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

// Score objects by image id (notes, chord members, rests and every other kind
// that objects relink to by id), for the lookups of relinking and pasting. The ids a score
// hands out are consecutive, so the index is usually one array from the lowest
// id to the highest; ids spread far apart (a damaged or merged file) go to a flat
// hash table instead. Either way, filling it makes no allocation per object and a
// lookup touches one or two slots.
//
// Ownership: the objects are not owned; whoever fills the index fills it again
// when the objects may have gone.
class ImageIndex {
public:
    struct Entry {
        int32_t id;
        LMImage* image;
    };

    // Replaces the contents; of objects sharing an id the first keeps it.
    void assign(std::span<const Entry> entries);
    void clear();
    // nullptr when no object has the id.
    LMImage* find(int32_t id) const;
    std::size_t size() const { return m_size; }

private:
    struct Slot {
        int32_t id = 0;
        LMImage* image = nullptr;  // nullptr: an empty slot
    };
    std::size_t slotOf(int32_t id) const;
    void insertHashed(const Entry& entry);

    // Dense form: entry i holds id m_lowest + i.
    std::vector<LMImage*> m_dense;
    int64_t m_lowest = 0;
    // Hashed form, at most half full, open addressing with linear probing.
    std::vector<Slot> m_slots;
    uint32_t m_shift = 32;
    std::size_t m_size = 0;
};

}  // namespace tessarel
