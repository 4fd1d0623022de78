// The Lumora records of clefs, clef changes, key and time signatures, byte for
// byte, on a page 792 points high.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/LumoraRecords.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMMoveableClef.h"
#include "model/signs/LMMoveableKeySig.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {
namespace signs_lumora_test {

using Words = std::array<int32_t, 8>;

// Every record as the bytes it writes.
class RecordBytes : public LumoraRecordWriter {
public:
    // Clefs and signatures must never reach these three. ADD_FAILURE marks the test as failed
    // without stopping it, so the comparison of the other records still runs.
    void writeNote(const LumoraNoteRecord&) override { ADD_FAILURE() << "no note records here"; }
    void writeTie(const LumoraTieRecord&) override { ADD_FAILURE() << "no tie records here"; }
    void writeBeam(const LumoraBeamRecord&) override { ADD_FAILURE() << "no beam records here"; }
    // Symbols and time signatures land in one list in the order of the calls, and expectRecords
    // compares by index, so the order of writing is checked too.
    void writeSymbol(const LumoraSymbolRecord& record) override { records.push_back(encodeLumoraSymbol(record)); }
    void writeTimeSig(const LumoraTimeSigRecord& record) override { records.push_back(encodeLumoraTimeSig(record)); }
    int32_t xCoord(int32_t x) const override { return lMXCoord(x); }
    // The vertical words in the tables follow from this conversion with the page height fixed at
    // 792: (792 - 300) * 4 / 3 = 656. Larger units therefore lie lower on the page.
    int32_t yCoord(int32_t y) const override { return lMYCoord(y, 792); }
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    bool firstInSystem(int32_t) const override { return true; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }
    std::vector<LumoraRecord> records;
};

// Eight words, big-endian.
LumoraRecord bytesOf(const Words& words)
{
    LumoraRecord bytes {};
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The cast keeps the low 16 bits. The high byte then goes first: 640 is 0x0280 and becomes
        // 0x02, 0x80.
        const auto word = static_cast<uint16_t>(words[i]);
        bytes[2 * i] = static_cast<uint8_t>(word >> 8);
        bytes[2 * i + 1] = static_cast<uint8_t>(word & 0xFF);
    }
    return bytes;
}

void expectRecords(const RecordBytes& out, const std::vector<Words>& expected)
{
    // On a size mismatch ASSERT_EQ returns from this helper, before the loop could index past the
    // shorter list, and the calling test carries on. An empty expected list demands that nothing
    // was written.
    ASSERT_EQ(out.records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(out.records[i], bytesOf(expected[i])) << "record " << i;
    }
}

// x1 100.7 and y1 300.4 throughout: whole points 100 and 300.
constexpr float x0 = 100.7f;
constexpr float y0 = 300.4f;

// A staff clef: x 100 -> 133 units, snapped to 132; y 324 -> 624; the record
// then moves 4 right and 16 down.
TEST(SignsLumora, StaffClefs)
{
    struct Case {
        int32_t code;
        std::vector<Words> records;
    };
    // The third word is the vertical position and the fourth the horizontal one: 624 + 16 = 640
    // and 132 + 4 = 136. Codes 14 and 15 write the same record as 10; codes with an empty list
    // write none.
    const std::vector<Case> cases = {
        {10, {{77, 0, 640, 136, 0, 0, 0, 0}}},
        {11, {{19, 0, 640, 136, 0, 0, 0, 0}}},
        {12, {{18, 0, 640, 136, 0, 0, 0, 0}}},
        {13, {{78, 0, 640, 136, 0, 0, 0, 0}}},
        {14, {{77, 0, 640, 136, 0, 0, 0, 0}}},
        {15, {{77, 0, 640, 136, 0, 0, 0, 0}}},
        {16, {}},
        {17, {}},
        {320, {}},
        {326, {}},
        {328, {}},
        {336, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        LMClef clef(row.code);
        // The 324 behind the expected height is y1 plus this size, 300 + 24, so another size would
        // change the third word.
        clef.setPointSize(24.0f);
        clef.setx1(x0);
        clef.sety1(y0);
        RecordBytes out;
        clef.writeLMImage(out);
        expectRecords(out, row.records);
    }
}

// A clef change of size 16 on a staff of size 20: x 100 - 12 = 88 -> 117 units,
// snapped to 116, then 4 right; y 300 -> 656; a sixth of the staff's size is 3
// units, a third 6.
TEST(SignsLumora, ClefChangesWriteSmallClefs)
{
    struct Case {
        int32_t code;
        std::vector<Words> records;
    };
    // Rows are grouped by first word. Heights count from 656: 422 lies a sixth lower at 659, 425 a
    // third lower at 662, 423 a sixth higher at 653 and 427 a third higher at 650.
    const std::vector<Case> cases = {
        {110, {{135, 0, 656, 120, 0, 0, 0, 0}}},
        {114, {{135, 0, 656, 120, 0, 0, 0, 0}}},
        {115, {{135, 0, 656, 120, 0, 0, 0, 0}}},
        {420, {{135, 0, 656, 120, 0, 0, 0, 0}}},
        {422, {{135, 0, 659, 120, 0, 0, 0, 0}}},
        {111, {{138, 0, 656, 120, 0, 0, 0, 0}}},
        {116, {{138, 0, 656, 120, 0, 0, 0, 0}}},
        {421, {{138, 0, 656, 120, 0, 0, 0, 0}}},
        {426, {{138, 0, 659, 120, 0, 0, 0, 0}}},
        {427, {{138, 0, 650, 120, 0, 0, 0, 0}}},
        {112, {{136, 0, 656, 120, 0, 0, 0, 0}}},
        {424, {{136, 0, 659, 120, 0, 0, 0, 0}}},
        {425, {{136, 0, 662, 120, 0, 0, 0, 0}}},
        {113, {{137, 0, 656, 120, 0, 0, 0, 0}}},
        {423, {{137, 0, 653, 120, 0, 0, 0, 0}}},
        {117, {}},
        {428, {}},
        {430, {}},
        {434, {}},
        {436, {}},
        {439, {}},
    };
    // The offsets come from this size and not from the clef's: a sixth and a third of 20 truncate
    // to 3 and 6, while 16 would give 2 and 5. The staff stands outside the loop because the clefs
    // get its bare address.
    LMStaff staff;
    staff.setPointSize(20.0f);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        LMMoveableClef clef(row.code);
        clef.setPointSize(16.0f);
        clef.setStaffAssocOnly(&staff);
        clef.setCoords(x0, y0, x0, y0);
        RecordBytes out;
        clef.writeLMImage(out);
        expectRecords(out, row.records);
    }
}

// From (100, 300) in points: sharps 7 apart from x 107, flats 6 from 106, 3
// points a step; x converted without snapping, y snapped to 4 units.
TEST(SignsLumora, KeySignaturesWriteOneRecordPerAccidental)
{
    struct Case {
        const char* what;
        int32_t key;
        int32_t clef;
        bool visible;
        std::vector<Words> records;
    };
    // A step of 3 points is 4 units, so the vertical word is 656 - 4 * step. The seven treble
    // sharps sit on steps 4, 1, 5, 2, -1, 3 and 0, hence 640, 652, 636 and so on. Horizontally
    // 107, 114 and 121 points truncate to 142, 152 and 161 units.
    const std::vector<Case> cases = {
        {"3 sharps, treble", 3, 10, true,
            {{65, 0, 640, 142, 0, 0, 0, 0}, {65, 0, 652, 152, 0, 0, 0, 0}, {65, 0, 636, 161, 0, 0, 0, 0}}},
        {"7 sharps, treble", 7, 10, true,
            {{65, 0, 640, 142, 0, 0, 0, 0}, {65, 0, 652, 152, 0, 0, 0, 0}, {65, 0, 636, 161, 0, 0, 0, 0},
                {65, 0, 648, 170, 0, 0, 0, 0}, {65, 0, 660, 180, 0, 0, 0, 0}, {65, 0, 644, 189, 0, 0, 0, 0},
                {65, 0, 656, 198, 0, 0, 0, 0}}},
        {"2 flats, bass", -2, 11, true, {{33, 0, 664, 141, 0, 0, 0, 0}, {33, 0, 652, 149, 0, 0, 0, 0}}},
        {"1 sharp, alto", 1, 12, true, {{65, 0, 644, 142, 0, 0, 0, 0}}},
        {"1 flat, tenor", -1, 13, true, {{33, 0, 652, 141, 0, 0, 0, 0}}},
        // Lumora knows no other placements: the treble one stands in, even for
        // the bass clef an octave lower.
        {"1 sharp, mezzo-soprano clef", 1, 324, true, {{65, 0, 640, 142, 0, 0, 0, 0}}},
        {"1 flat, bass 8va bassa", -1, 16, true, {{33, 0, 656, 141, 0, 0, 0, 0}}},
        {"no key", 0, 10, true, {}},
        {"hidden", 3, 10, false, {}},
        {"custom key 8", 8, 10, true, {}},
        {"custom key 9", 9, 10, true, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        LMKeySig signature;
        signature.setKeySig(row.key);
        signature.setKSClefType(row.clef);
        signature.setVisible(row.visible);
        signature.setCoords(x0, y0, x0, y0);
        RecordBytes out;
        signature.writeLMImage(out);
        expectRecords(out, row.records);
    }
    // A free-standing key signature writes its key alike, and its cancellations nothing.
    LMMoveableKeySig cautionary;
    cautionary.setKeySig(1);
    cautionary.setKSClefType(10);
    cautionary.setCoords(x0, y0, x0, y0);
    RecordBytes out;
    cautionary.writeLMImage(out);
    expectRecords(out, {{65, 0, 640, 142, 0, 0, 0, 0}});
    // Just the key changes, so neither clef nor position can be why nothing is written now. A
    // second recorder is needed because the first still holds its record.
    cautionary.setKeySig(103);
    RecordBytes none;
    cautionary.writeLMImage(none);
    EXPECT_TRUE(none.records.empty());
}

// x 100 -> 133 units, not snapped; y 300 -> 656.
TEST(SignsLumora, TimeSignatures)
{
    struct Case {
        int32_t num;
        int32_t type;
        Words record;
    };
    // In these rows the records starting with 10 carry both numbers in their last two words, while
    // -34 and -33 select 23 and 22 with zeros there. Nothing snaps x here, so dropping the
    // fraction of 100.7 matters: 101 points would give at least 134 units. The large number is
    // 1602 * 65536 + 36969.
    const std::vector<Case> cases = {
        {3, 4, {10, 0, 656, 133, 0, 0, 3, 4}},
        {12, 8, {10, 0, 656, 133, 0, 0, 12, 8}},
        {83, 328, {10, 0, 656, 133, 0, 0, 83, 328}},
        {-34, 4, {23, 0, 656, 133, 0, 0, 0, 0}},
        {-33, 2, {22, 0, 656, 133, 0, 0, 0, 0}},
        // Codes past 16 bits keep their low 16 bits.
        {105025641, 420102564, {10, 0, 656, 133, 0, 0, 36969, 16804}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.num);
        for (const bool freeStanding : {false, true}) {
            // Setters and writing go through the base pointer, which holds the free-standing type
            // to the same single record as the plain one.
            std::shared_ptr<LMTimeSig> signature =
                freeStanding ? std::make_shared<LMMoveableTimeSig>() : std::make_shared<LMTimeSig>();
            signature->setNum(row.num);
            signature->setTSType(row.type);
            signature->setCoords(x0, y0, x0, y0);
            RecordBytes out;
            signature->writeLMImage(out);
            expectRecords(out, {row.record});
        }
    }
}

}  // namespace signs_lumora_test
}  // namespace
}  // namespace tessarel
