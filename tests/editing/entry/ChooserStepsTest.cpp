// Where a key number stands on the staff and which accidental it receives, in
// every kind of key signature the score can hold.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editing/entry/Chooser.h"
#include "document/entry/EntryContext.h"
#include "model/measures/CustomKeySig.h"
#include "tests/model/beams/BeamTestSupport.h"

namespace tessarel {
namespace {

using test::MeterScore;

struct StepCase {
    int32_t key;
    int32_t clef;
    int32_t keySig;
    int32_t steps;
    int32_t accidental;
};

void expectSteps(const std::vector<StepCase>& cases, EntryContext& context)
{
    for (const StepCase& entry : cases) {
        SCOPED_TRACE(testing::Message() << "key " << entry.key << " clef " << entry.clef << " signature "
                                        << entry.keySig);
        context.setAccidental(-99);
        EXPECT_EQ(Chooser::countSteps(entry.key, entry.clef, entry.keySig, context), entry.steps);
        EXPECT_EQ(context.accidental(), entry.accidental);
    }
}

TEST(ChooserSteps, KeysAreSpelledAsTheKeySignaturePrefers)
{
    MeterScore on(4, 4);
    EntryContext context(on.score);
    expectSteps(
        {
            {60, 0, 0, -2, 3},    // middle C on the ledger line; clef 0 is the treble clef
            {71, 10, 0, 4, 3},    // B
            {71, 10, 7, 4, 0},    // B in C sharp major: a natural against the key
            {71, 10, -7, 5, 3},   // C flat, written above B
            {61, 10, 0, -2, 1},   // C sharp
            {61, 10, -1, -2, 1},
            {61, 10, -5, -1, 3},  // D flat, as the key has it
            {63, 10, 0, 0, -1},   // E flat on the bottom line
            {60, 10, 4, -3, 1},   // B sharp, written below C
            {43, 11, 0, 0, 3},    // G on the bottom line of the bass staff
            {60, 12, 0, 4, 3},    // middle C on the middle line of the alto clef
        },
        context);
}

TEST(ChooserSteps, RowAndColumnStayInsideTheTables)
{
    MeterScore on(4, 4);
    EntryContext context(on.score);
    // A negative key number is an octave below its pitch class, never a
    // negative column.
    context.setAccidental(0);
    const int32_t above = Chooser::countSteps(11, 10, 0, context);
    EXPECT_EQ(Chooser::countSteps(-1, 10, 0, context), above - 7);
    EXPECT_EQ(context.accidental(), 3);
    EXPECT_EQ(Chooser::countSteps(-13, 10, -7, context), Chooser::countSteps(11, 10, -7, context) - 14);

    // Keys the tables have no row for: custom keys the score does not define,
    // cancelling keys and damaged values are spelled as no key signature.
    for (int32_t keySig : {8, 9, -8, 15, 100, 107, -2147483647}) {
        SCOPED_TRACE(keySig);
        EXPECT_EQ(Chooser::countSteps(70, 10, keySig, context), 4);
        EXPECT_EQ(context.accidental(), -1);
    }
}

TEST(ChooserSteps, CustomKeysComeFromTheScoresRecords)
{
    MeterScore on(4, 4);
    // Custom key 1: B flat and E flat (panel type 1 is the flat; positions 5
    // and 1 are B and E).
    auto flats = std::make_shared<CustomKeySig>();
    flats->setAccArrayAt(0, 1, 5);
    flats->setAccArrayAt(1, 1, 1);
    on.score.setCustomKeySig(1, flats);
    // Custom key 2: F sharp only.
    auto sharp = std::make_shared<CustomKeySig>();
    sharp->setAccArrayAt(0, 3, 2);
    on.score.setCustomKeySig(2, sharp);
    EntryContext context(on.score);
    expectSteps(
        {
            {70, 10, 8, 4, 3},    // B flat, as the key has it
            {71, 10, 8, 4, 0},    // B natural against the key
            {63, 10, 8, 0, 3},    // E flat
            {64, 10, 8, 0, 0},    // E natural
            {66, 10, 8, 1, 1},    // F sharp, not in this key
            {60, 10, 8, -2, 3},
            {66, 10, 9, 1, 3},    // F sharp in the other custom key
            {65, 10, 9, 1, 0},
            {70, 10, 9, 4, -1},
        },
        context);

    // Another score without custom keys spells the same request without them.
    MeterScore plain(4, 4);
    EntryContext plainContext(plain.score);
    expectSteps({{66, 10, 9, 1, 1}}, plainContext);
}

}  // namespace
}  // namespace tessarel
