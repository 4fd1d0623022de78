/*
 * Keeps answers in a fixed table: slotOf hashes a key to one slot, keep overwrites whatever stood
 * there, and find compares the whole key because different keys can share a slot.
 */
#include "editing/commands/TransposerMemo.h"

namespace tessarel {

std::size_t TransposerMemo::slotOf(const Key& key)
{
    const std::uint32_t hash = (static_cast<std::uint32_t>(key.position) * 0x9E3779B1u)
        ^ (static_cast<std::uint32_t>(key.accidental) * 0x85EBCA77u) ^ static_cast<std::uint32_t>(key.interval);
    // The mask needs slotCount to stay a power of two.
    return (hash ^ (hash >> 16)) & (slotCount - 1);
}

std::uint8_t TransposerMemo::find(const Key& key) const
{
    const Slot& slot = m_slots[slotOf(key)];
    if (slot.answer != 0 && slot.key.position == key.position && slot.key.accidental == key.accidental
        && slot.key.interval == key.interval)
        return slot.answer;
    return 0;
}

void TransposerMemo::keep(const Key& key, std::uint8_t answer)
{
    m_slots[slotOf(key)] = {key, answer};
}

}  // namespace tessarel
