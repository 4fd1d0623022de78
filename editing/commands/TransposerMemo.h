#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessarel {

// The last answers to what moving a spelling by an interval does, a slot for
// each: a transposition asks it of every note it records, and a score spells
// its notes in few ways. A slot holds one key at a time; a key that lands on
// a slot holding another finds nothing there.
class TransposerMemo {
public:
    // A note's place on its clef's scale, its sign's code and the interval in dorvels.
    struct Key {
        std::int32_t position = 0;
        std::int32_t accidental = 0;
        std::int32_t interval = 0;
    };
    // The bits of an answer; an answer always holds `answered`.
    static constexpr std::uint8_t answered = 1;
    // The move finds a spelling, and moving back gives the one the note had.
    static constexpr std::uint8_t returns = 2;
    static constexpr std::size_t slotCount = 256;

    static std::size_t slotOf(const Key& key);
    // The answer kept for the key, or 0.
    std::uint8_t find(const Key& key) const;
    void keep(const Key& key, std::uint8_t answer);

private:
    struct Slot {
        Key key;
        // 0 for a slot not yet answered.
        std::uint8_t answer = 0;
    };
    std::array<Slot, slotCount> m_slots {};
};

}  // namespace tessarel
