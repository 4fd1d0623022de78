// Tag records: the vocabulary, arguments by slot, dynamics names and units.
#include "interchange/gmn/GuidoTag.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarel {
namespace {

// Two spellings can share one number, as \sl and \slur both give 17. Case matters, so \Slur gives
// -1, as do unknown and empty names.
TEST(GuidoTag, VocabularyNamesShareTypes)
{
    struct Row {
        const char* name;
        int32_t type;
    };
    const Row rows[] = {{"\\sl", 17}, {"\\slur", 17}, {"\\slurBegin", 51}, {"\\Slur", -1}, {"\\i", 1},
        {"\\bar", 42}, {"\\barline", 42}, {"\\fermataAngled", 164}, {"\\graceBegin", 100}, {"\\stopped", 63},
        {"\\rest", -1}, {"", -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GuidoTag::findTag(row.name), row.type);
    }
}

TEST(GuidoTag, RecordTakesItsNumberPositionAndInstance)
{
    GuidoTag tag;
    // Before setTag the type is -1, the same value findTag gives for a name it does not know.
    EXPECT_EQ(tag.tagType(), -1);
    EXPECT_EQ(tag.getDX(), -100000.0f);
    tag.setTag("\\tempo", 7, 2.0f, 3);
    EXPECT_EQ(tag.tagType(), 8);
    EXPECT_EQ(tag.tagID(), 7);
    EXPECT_EQ(tag.instance(), 3);
    EXPECT_EQ(tag.durPos(), 2.0f);
}

TEST(GuidoTag, ArgumentsBySlot)
{
    GuidoTag tag;
    // Unit and name go in before the value they describe; the value call then fills the next slot.
    tag.setUnitType("hs");
    tag.setTagName("dy");
    tag.setFloatArg(2.5f);
    tag.setUnitType("");
    tag.setIntArg(4);
    EXPECT_EQ(tag.numArgs(), 2);
    EXPECT_EQ(tag.getFloatAt(0), 2.5f);
    EXPECT_EQ(tag.getTagNameAt(0), "dy");
    // Reading a slot as another type does not convert it: the float 2.5 reads as 0, not 2.
    EXPECT_EQ(tag.getIntAt(0), 0);
    EXPECT_EQ(tag.getIntAt(1), 4);
    // The name "dy" served the first argument only and does not carry over.
    EXPECT_EQ(tag.getTagNameAt(1), "");
    EXPECT_EQ(tag.getUnitAt(0), GuidoTag::HalfSpaces);
    EXPECT_EQ(tag.getUnitAt(1), GuidoTag::Points);
    EXPECT_EQ(tag.getArgTypeAt(5), '\0');
    EXPECT_EQ(tag.getArgTypeAt(1), 'i');
    EXPECT_EQ(tag.getIntAt(-1), 0);
    EXPECT_EQ(tag.getStringAt(1), "");
    // An eleventh argument is dropped with its name.
    for (int i = 0; i < 12; ++i) {
        tag.setTagName("n");
        tag.setStringArg(std::string(300, 'x'));
    }
    // Two slots were already taken, so the first eight strings fill slots 2 to 9 and the last four
    // are dropped.
    EXPECT_EQ(tag.numArgs(), GuidoTag::maxArgs);
    EXPECT_EQ(tag.getStringAt(9).size(), 300u);
    EXPECT_EQ(tag.getArgTypeAt(10), '\0');
}

TEST(GuidoTag, DynamicsByName)
{
    GuidoTag sffz;
    sffz.setStringArg("sffz");
    EXPECT_EQ(sffz.getDynamicType(), 53);
    GuidoTag none;
    none.setIntArg(3);
    // The code comes from a string argument; a number alone or an unknown word gives 0.
    EXPECT_EQ(none.getDynamicType(), 0);
    GuidoTag odd;
    odd.setStringArg("loud");
    EXPECT_EQ(odd.getDynamicType(), 0);
}

TEST(GuidoTag, UnitsToPoints)
{
    // An inch is 2.54 cm or 72 points, so 2 / 2.54 * 72 = 56.69292.
    EXPECT_FLOAT_EQ(GuidoTag::convertToPoints(GuidoTag::unitCode("cm"), 2.0f), 56.69292f);
    EXPECT_FLOAT_EQ(GuidoTag::convertToPoints(GuidoTag::unitCode("pc"), 1.0f), 12.0f);
    EXPECT_FLOAT_EQ(GuidoTag::convertToPoints(GuidoTag::unitCode("rl"), 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(GuidoTag::convertToPoints(GuidoTag::unitCode("in"), 1.0f), 72.0f);
    EXPECT_EQ(GuidoTag::unitCode("furlong"), GuidoTag::Points);
}

}  // namespace
}  // namespace tessarel
