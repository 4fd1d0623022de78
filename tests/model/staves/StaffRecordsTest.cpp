/*
 * Checks the values that custom key signatures, custom staves and staff switches work out, and
 * that copies and both archive forms bring them back. A key signature stores entries of type and
 * position and derives a table of letters from them, so the tests compare both. A custom staff
 * stores one byte for each possible line and derives its top and bottom line from those bytes. Two
 * writer classes stand under the real class names in a registry of their own, which brings damaged
 * or overlong data to the real readers.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "model/measures/CustomKeySig.h"
#include "model/staves/CustomStaff.h"
#include "model/staves/StaffSwitch.h"
#include "platform/archive/Coder.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

TEST(CustomKeySig, LettersWidthAndEmptyEntries)
{
    CustomKeySig signature;
    // The arguments are index, type and position. Type 1 gives -1: position 3 lowers letter 4 and
    // position 0 lowers letter 1.
    signature.setAccArrayAt(0, 1, 3);
    signature.setAccArrayAt(1, 1, 0);
    EXPECT_EQ(signature.keySigWidth(), 2);
    const std::array<int32_t, 7> expected {0, -1, 0, 0, -1, 0, 0};
    for (int32_t letter = 0; letter < 7; ++letter) {
        EXPECT_EQ(signature.getAccidentalType(letter), expected[static_cast<std::size_t>(letter)]) << letter;
    }
    // An empty entry leaves the letters alone and ends the width there.
    signature.setAccArrayAt(2, CustomKeySig::emptyType, 5);
    // Entry 3 lies behind the gap, so the width stays 2, yet it still acts on the letters: type 3
    // gives +1 and position 5 is letter 6.
    signature.setAccArrayAt(3, 3, 5);
    EXPECT_EQ(signature.keySigWidth(), 2);
    EXPECT_EQ(signature.getAccidentalType(6), 1);
    // Letters outside 0-6 answer letter 0; indexes outside 0-6 are ignored.
    signature.setAccArrayAt(0, 3, 6);
    // Position 6 is letter 0, which entry 0 has just raised. The fallback therefore answers 1 and
    // can't be mistaken for a plain 0.
    EXPECT_EQ(signature.getAccidentalType(9), 1);
    EXPECT_EQ(signature.getAccidentalType(-2), 1);
    signature.setAccArrayAt(7, 0, 0);
    signature.setAccArrayAt(-1, 0, 0);
    // Letter 1 still has the -1 of entry 1, so neither write outside the range touched it.
    EXPECT_EQ(signature.getAccidentalType(1), -1);

    CustomKeySig full;
    for (int32_t i = 0; i < 7; ++i) {
        // With i below 7, i % 9 is i itself: types 0 to 6 stand at the positions of the same
        // number and no entry is empty.
        full.setAccArrayAt(i, i % 9, i);
    }
    EXPECT_EQ(full.keySigWidth(), 7);
    const auto copy = full.copyWithZone();
    EXPECT_EQ(copy->getAccArray(), full.getAccArray());
    EXPECT_EQ(copy->accTable(), full.accTable());
    full.clearAccArray();
    EXPECT_EQ(full.keySigWidth(), 0);
    EXPECT_EQ(full.getAccidentalType(3), 0);
}

TEST(CustomKeySig, TypesAndPositionsOutsideTheTablesGiveNoAccidental)
{
    // Type and position fail separately: types 12 and -5, positions 13 and -1. The entries still
    // count towards the width, which looks for an empty type and not for a valid one.
    CustomKeySig signature;
    signature.setAccArrayAt(0, 12, 3);
    signature.setAccArrayAt(1, 1, 13);
    signature.setAccArrayAt(2, -5, -1);
    EXPECT_EQ(signature.keySigWidth(), 3);
    EXPECT_EQ(signature.accTable(), (CustomKeySig::AccTable {}));
}

TEST(CustomKeySig, BothFormsRebuildTheLetterTable)
{
    auto signature = std::make_shared<CustomKeySig>();
    // Positions 7 and 12 lie beyond the first seven, so the rebuilt table also depends on bringing
    // higher positions back to a letter.
    signature->setAccArrayAt(0, 5, 3);
    signature->setAccArrayAt(1, 1, 7);
    signature->setAccArrayAt(2, 4, 12);
    const auto typed = typedRoundTrip(signature, saving, readingScore(353));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->getAccArray(), signature->getAccArray());
    EXPECT_EQ(typed->accTable(), signature->accTable());
    const auto keyed = keyedRoundTrip(signature);
    EXPECT_EQ(keyed->getAccArray(), signature->getAccArray());
    EXPECT_EQ(keyed->accTable(), signature->accTable());
}

// Writes a custom key signature whose first two entries lie outside the panel's
// tables, as a damaged file holds them.
class DamagedKeySigWriter : public Archivable {
public:
    std::string_view archiveClassName() const override { return "CustomKeySig"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        // Read the two arrays as columns: entry 0 has a usable type but pitch 40, entry 1 has type
        // 99 at pitch 0, and entry 2 is the sound pair 3 and 5.
        const int32_t types[7] = {1, 99, 3, -1000, -1000, -1000, -1000};
        const int32_t pitches[7] = {40, 0, 5, -1, -1, -1, -1};
        if (coder.allowsKeyedCoding()) {
            for (int i = 0; i < 7; ++i) {
                coder.encodeIntForKey(types[i], "accType_" + std::to_string(i));
                coder.encodeIntForKey(pitches[i], "accPitch_" + std::to_string(i));
            }
            // The keyed form is complete here; the array below belongs to the typed form only.
            return;
        }
        // The typed form holds seven pairs in one array, so type and pitch alternate instead of
        // following each other as two lists.
        std::array<std::tuple<int32_t, int32_t>, 7> pairs;
        for (std::size_t i = 0; i < 7; ++i) {
            pairs[i] = {types[i], pitches[i]};
        }
        coder.encodeValueOfObjCType("[7{ii}]", pairs);
    }
};

TEST(CustomKeySig, DamagedEntriesReadAsEmpty)
{
    ClassRegistry writer;
    writer.registerClass<DamagedKeySigWriter>("CustomKeySig", 0, "NSObject");
    const auto damaged = std::make_shared<DamagedKeySigWriter>();
    const auto typed = std::dynamic_pointer_cast<CustomKeySig>(
        readTypedArchive(typedArchive(damaged, saving, writer), readingScore(353)));
    const auto keyed = std::dynamic_pointer_cast<CustomKeySig>(readKeyedArchive(keyedArchive(damaged, writer)));
    for (const auto& read : {typed, keyed}) {
        ASSERT_TRUE(read);
        // The two damaged entries are empty; the sound third one still counts.
        EXPECT_EQ(read->keySigWidth(), 0);
        // The sound entry keeps index 2 and doesn't move up. The width is 0 because counting stops
        // at the empty entry 0, while letter 6 is still raised.
        EXPECT_EQ(read->getAccArray()[2], (CustomKeySig::Entry {3, 5}));
        EXPECT_EQ(read->getAccidentalType(6), 1);
        // Entry 1 pointed at position 0, which is letter 1; its type 99 must leave that letter
        // alone.
        EXPECT_EQ(read->getAccidentalType(1), 0);
    }
}

// A keyed custom staff whose line array is longer than 19 bytes.
class LongLineArrayWriter : public Archivable {
public:
    std::string_view archiveClassName() const override { return "CustomStaff"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        // All 40 bytes are set, so the outermost lines that come back show where the array was
        // cut.
        const std::vector<uint8_t> lines(40, 1);
        coder.encodeBytesForKey(lines, "lineArray");
    }
};

TEST(CustomStaff, LinePositionsAndButtons)
{
    CustomStaff staff;
    EXPECT_EQ(staff.getTopLine(), 3.0f);
    EXPECT_EQ(staff.getBottomLine(), 1.0f);
    EXPECT_EQ(staff.lineColor(), Colour::calibratedRGB(1, 1, 1, 1));
    EXPECT_EQ(staff.backgroundColor(), Colour::calibratedRGB(0, 0, 0, 0));
    // Index i stands for the line position (i - 5) / 2: 5 gives 0, 13 gives 4 and 9 gives 2. The
    // last index is 18, so 19 is ignored; otherwise the top line would be 7.
    staff.setLineArrayAt(5, true);
    staff.setLineArrayAt(13, true);
    staff.setLineArrayAt(19, true);
    EXPECT_EQ(staff.getBottomLine(), 0.0f);
    EXPECT_EQ(staff.getTopLine(), 4.0f);
    staff.clearLineArray();
    staff.setLineArrayAt(9, true);
    EXPECT_EQ(staff.getBottomLine(), 2.0f);
    EXPECT_EQ(staff.getTopLine(), 2.0f);

    // Only the first button is true; the others are filled with false. Buttons run from the top
    // down, so button 0 sets index 18, which is (18 - 5) / 2 = 6.5.
    const std::array<bool, 19> topOnly {true};
    staff.setLineArrayFromButtons(topOnly);
    CustomStaff::LineArray expected {};
    expected[18] = 1;
    EXPECT_EQ(staff.getLineArray(), expected);
    EXPECT_EQ(staff.getTopLine(), 6.5f);
}

TEST(CustomStaff, BothFormsKeepLinesAndColours)
{
    auto staff = std::make_shared<CustomStaff>();
    staff->setLineArrayAt(0, true);
    staff->setLineArrayAt(7, true);
    // Both colours differ from those of a new staff, so a reader that skipped them would be
    // noticed.
    staff->setLineColor(Colour::calibratedRGB(0.5f, 0.25f, 0, 1));
    staff->setBackgroundColor(Colour::calibratedRGB(0, 0, 1, 0.5f));
    for (const auto& read : {typedRoundTrip(staff, saving, readingScore(353)), keyedRoundTrip(staff)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getLineArray(), staff->getLineArray());
        EXPECT_EQ(read->lineColor(), staff->lineColor());
        EXPECT_EQ(read->backgroundColor(), staff->backgroundColor());
    }
    // A keyed line array longer than 19 bytes is cut to 19.
    ClassRegistry writer;
    writer.registerClass<LongLineArrayWriter>("CustomStaff", 0, "NSObject");
    const auto longLines = std::dynamic_pointer_cast<CustomStaff>(
        readKeyedArchive(keyedArchive(std::make_shared<LongLineArrayWriter>(), writer)));
    ASSERT_TRUE(longLines);
    // Indexes 0 to 18 survive the cut, giving 6.5 at the top and (0 - 5) / 2 = -2.5 at the bottom.
    EXPECT_EQ(longLines->getTopLine(), 6.5f);
    EXPECT_EQ(longLines->getBottomLine(), -2.5f);
    auto copy = staff->copyWithZone();
    EXPECT_EQ(copy->getLineArray(), staff->getLineArray());
    EXPECT_EQ(copy->lineColor(), staff->lineColor());
}

TEST(StaffSwitch, CopyAndBothForms)
{
    auto change = std::make_shared<StaffSwitch>();
    // The four values differ, so swapped fields show up, and the fractions are exact in binary, so
    // plain equality works after each trip.
    change->setSwitch(260, 3, 2.5f, 144.25f);
    for (const auto& read :
        {change->copyWithZone(), typedRoundTrip(change, saving, readingScore(353)), keyedRoundTrip(change)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->switchType(), 260);
        EXPECT_EQ(read->switchMNum(), 3);
        EXPECT_EQ(read->switchBPos(), 2.5f);
        EXPECT_EQ(read->switchXPos(), 144.25f);
    }
}

}  // namespace
}  // namespace tessarel
