// The transposer's memo of what moving a spelling by an interval does: a slot
// answers only the key it holds, and the answers the transposer gives through
// it are those moving the note there and back gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editing/commands/Transposer.h"
#include "editing/commands/TransposerMemo.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"
#include "platform/RoutineCodes.h"

namespace tessarel {
namespace {

using Key = TransposerMemo::Key;

// The three ways a key may differ from another, each alone.
struct Part {
    const char* name;
    std::function<Key(const Key&, std::int32_t)> shifted;
};

const Part parts[] {
    {"position", [](const Key& key, std::int32_t by) { return Key {key.position + by, key.accidental, key.interval}; }},
    {"accidental",
        [](const Key& key, std::int32_t by) { return Key {key.position, key.accidental + by, key.interval}; }},
    {"interval", [](const Key& key, std::int32_t by) { return Key {key.position, key.accidental, key.interval + by}; }},
};

// A key differing from `key` in the part alone that lands on its slot.
std::optional<Key> sameSlotOtherKey(const Key& key, const Part& part)
{
    for (std::int32_t by = 1; by < 1 << 16; ++by)
        if (const Key other = part.shifted(key, by); TransposerMemo::slotOf(other) == TransposerMemo::slotOf(key))
            return other;
    return std::nullopt;
}

TEST(TransposerMemo, ASlotAnswersOnlyTheKeyItHolds)
{
    constexpr std::uint8_t answer = TransposerMemo::answered | TransposerMemo::returns;
    const Key key {12, -1, 24};
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        const std::optional<Key> other = sameSlotOtherKey(key, part);
        ASSERT_TRUE(other.has_value());
        TransposerMemo memo;
        EXPECT_EQ(memo.find(key), 0) << "an empty memo answers";
        memo.keep(key, answer);
        EXPECT_EQ(memo.find(key), answer);
        EXPECT_EQ(memo.find(*other), 0) << "a key differing in its " << part.name << " took the slot's answer";
        memo.keep(*other, TransposerMemo::answered);
        EXPECT_EQ(memo.find(*other), TransposerMemo::answered);
        EXPECT_EQ(memo.find(key), 0) << "the slot kept two keys";
    }
}

std::shared_ptr<LMNote> trebleNote(std::int32_t steps, std::int32_t accidental)
{
    auto note = LMNote::create(LMNote::quarterCode);
    note->setClef(RoutineCode::TrebleClef);
    note->setSteps(steps);
    note->setAccidental(accidental);
    return note;
}

// Whether moving the note by the interval moves it and moving it back gives
// its spelling again.
bool movesThereAndBack(std::int32_t steps, std::int32_t accidental, std::int32_t interval)
{
    const Transposer transposer;
    auto note = trebleNote(steps, accidental);
    return transposer.transposeByInterval(*note, interval) && transposer.transposeByInterval(*note, -interval)
        && note->steps() == steps && note->accidental() == accidental;
}

// Every plain and microtonal sign on every letter over two octaves, moved by
// every interval of the panel both ways (and respelled both ways): the
// transposer's answer is what moving the note there and back does; a
// respelling that leaves the note on its letter gets false as well, so that
// its record keeps the note.
TEST(TransposerMemo, EveryAnswerIsWhatTheMoveThereAndBackDoes)
{
    const Transposer transposer;
    for (std::int32_t steps = -6; steps <= 8; ++steps) {
        for (std::int32_t accidental = accidentalDoubleFlat; accidental <= 25; ++accidental) {
            if (accidental == accidentalFromKeySig)
                continue;
            for (const std::int32_t size : Transposer::transTable) {
                for (const std::int32_t interval : {size, -size}) {
                    auto note = trebleNote(steps, accidental);
                    EXPECT_EQ(Transposer::returnsBy(*note, interval), movesThereAndBack(steps, accidental, interval))
                        << steps << " " << accidental << " by " << interval;
                }
            }
            for (const std::int32_t direction : {1, -1}) {
                auto respelled = trebleNote(steps, accidental);
                const bool moves = transposer.respellByInterval(*respelled, 2 * direction);
                const bool returns = moves && transposer.transposeByInterval(*respelled, -2 * direction)
                    && respelled->steps() == steps && respelled->accidental() == accidental;
                auto note = trebleNote(steps, accidental);
                EXPECT_EQ(Transposer::returnsBy(*note, 2 * direction), returns)
                    << steps << " " << accidental << " respelled " << direction;
            }
        }
    }
}

// Two keys sharing a slot and differing in one part alone, whose answers
// differ, asked one after the other: the second answer is its own. The slot takes few bits of the key, and
// every part meets another value of its own in it: a position within the
// staff's reach, a code the arithmetic reads as a natural, an interval many
// octaves wide (the remote command takes any).
TEST(TransposerMemo, TheTransposerAnswersEachNoteAsMovingItDoes)
{
    const std::int32_t base = getBaseValue(RoutineCode::TrebleClef);
    struct Spelling {
        std::int32_t steps;
        std::int32_t accidental;
        std::int32_t interval;
    };
    const auto keyOf = [base](const Spelling& at) { return Key {at.steps + base, at.accidental, at.interval}; };
    struct Search {
        const char* part;
        std::int32_t from;
        std::int32_t to;
        Spelling (*with)(const Spelling&, std::int32_t);
    };
    const Search searches[] {
        {"position", -60, 80, [](const Spelling& at, std::int32_t v) { return Spelling {v, at.accidental, at.interval}; }},
        {"accidental", accidentalDoubleFlat, 5000,
            [](const Spelling& at, std::int32_t v) { return Spelling {at.steps, v, at.interval}; }},
        {"interval", -5000, 5000, [](const Spelling& at, std::int32_t v) { return Spelling {at.steps, at.accidental, v}; }},
    };
    for (const Search& search : searches) {
        SCOPED_TRACE(search.part);
        int met = 0;
        for (std::int32_t steps = -6; steps <= 12 && met < 4; ++steps) {
            for (std::int32_t accidental = accidentalDoubleFlat; accidental <= accidentalDoubleSharp && met < 4;
                 ++accidental) {
                for (const std::int32_t size : Transposer::transTable) {
                    const Spelling first {steps, accidental, size};
                    const Key key = keyOf(first);
                    for (std::int32_t value = search.from; value <= search.to && met < 4; ++value) {
                        const Spelling second = search.with(first, value);
                        const Key other = keyOf(second);
                        if (TransposerMemo::slotOf(other) != TransposerMemo::slotOf(key)
                            || (other.position == key.position && other.accidental == key.accidental
                                && other.interval == key.interval))
                            continue;
                        const bool expected = movesThereAndBack(second.steps, second.accidental, second.interval);
                        if (movesThereAndBack(first.steps, first.accidental, first.interval) == expected)
                            continue;
                        ++met;
                        auto one = trebleNote(first.steps, first.accidental);
                        auto two = trebleNote(second.steps, second.accidental);
                        Transposer::returnsBy(*one, first.interval);
                        EXPECT_EQ(Transposer::returnsBy(*two, second.interval), expected)
                            << second.steps << " " << second.accidental << " by " << second.interval;
                    }
                }
            }
        }
        EXPECT_EQ(met, 4) << "too few keys differing in the " << search.part << " alone share a slot";
    }
}

}  // namespace
}  // namespace tessarel
