/*
 * Puts staff records through both archive forms, through copying and through reading older
 * layouts. sampleStaff builds a filled staff and expectSameStaff compares what came back with it.
 * For the older layouts a small writer class encodes the fields by hand under the name LMStaff, so
 * the reader builds a real LMStaff from those bytes. The layout written depends on a shared static
 * version, which has to be set before the archive is made and has to match the version given to
 * readingScore.
 */
#include "model/staves/StaffData.h"

#include <gtest/gtest.h>

#include <cstring>

#include "document/score/ScoreView.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffSwitch.h"
#include "platform/archive/Coder.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// The array starts zeroed and at most size - 1 characters are copied, so the label stays
// terminated, a longer text is cut, and two labels of the same text compare equal in every byte.
LMStaff::LegacyLabel legacy(const char* text)
{
    LMStaff::LegacyLabel label {};
    std::strncpy(label.data(), text, label.size() - 1);
    return label;
}

std::shared_ptr<LMStaff> sampleStaff()
{
    auto staff = std::make_shared<LMStaff>();
    staff->setRoutineCode(1);
    staff->setPointSize(20.0f);
    staff->setCoords(54.0f, 600.0f, 576.0f, 600.0f);
    staff->setStaffNum(1);
    // Differs from the staff number above, so a reader that mixed the two up would fail the
    // comparison.
    staff->setGStaffNum(3);
    staff->setClefType(11);
    // Differs from the main string, so a test can tell which of the two a copy carried over.
    staff->setMainLabel(legacy("Old"));
    staff->setMainString("Violoncello\\solo");
    staff->setSecondString("Kb.");
    staff->setMainFont(LabelFont {"Times-Roman", 14.0f});
    auto change = std::make_shared<StaffSwitch>();
    change->setSwitch(260, 2, 1.5f, 300.0f);
    staff->setSwitchList(LMStaff::SwitchList {change});
    return staff;
}

// The switch values compared at the end are those of sampleStaff, so both staves must descend from
// it and a switch list needs at least one entry. A failed ASSERT leaves only this function; the
// calling test goes on.
void expectSameStaff(const LMStaff& read, const LMStaff& written)
{
    EXPECT_EQ(read.routineCode(), written.routineCode());
    EXPECT_EQ(read.pointSize(), written.pointSize());
    EXPECT_EQ(read.y1(), written.y1());
    EXPECT_EQ(read.staffNum(), written.staffNum());
    EXPECT_EQ(read.gStaffNum(), written.gStaffNum());
    EXPECT_EQ(read.clefType(), written.clefType());
    EXPECT_EQ(read.mainLabel(), written.mainLabel());
    EXPECT_EQ(read.mainString(), written.mainString());
    EXPECT_EQ(read.secondString(), written.secondString());
    EXPECT_EQ(read.mainFont(), written.mainFont());
    EXPECT_EQ(read.secondFont(), written.secondFont());
    // Stops here when only one side has a list, because the size check below dereferences both.
    ASSERT_EQ(read.switchList().has_value(), written.switchList().has_value());
    if (read.switchList()) {
        ASSERT_EQ(read.switchList()->size(), written.switchList()->size());
        EXPECT_EQ(read.switchList()->front()->switchType(), 260);
        EXPECT_EQ(read.switchList()->front()->switchBPos(), 1.5f);
    }
}

TEST(StaffData, BothFormsKeepTheRecordAndItsTemplate)
{
    auto data = std::make_shared<StaffData>();
    data->setGlobalNum(3);
    data->setMidiChannel(3);
    data->setVisible(1);
    data->setStaffTemplate(sampleStaff());
    for (const auto& read : {typedRoundTrip(data), keyedRoundTrip(data)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->globalNum(), 3);
        EXPECT_EQ(read->midiChannel(), 3);
        EXPECT_EQ(read->visible(), 1);
        ASSERT_TRUE(read->sTemplate());
        expectSameStaff(*read->sTemplate(), *data->sTemplate());
        // The links to system and score come back null. linkObjects on the record has to hand the
        // score on to the template.
        EXPECT_EQ(read->sTemplate()->system(), nullptr);
        EXPECT_EQ(read->sTemplate()->score(), nullptr);
        ScoreView score;
        read->linkObjects(&score);
        EXPECT_EQ(read->sTemplate()->score(), &score);
    }
    // A record without a template must read back with none, not with a default staff.
    auto empty = std::make_shared<StaffData>();
    const auto read = typedRoundTrip(empty);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sTemplate(), nullptr);
    EXPECT_EQ(read->visible(), 0);
}

TEST(LMStaffCopy, SwitchesAreCopiedDeeplyAndLegacyLabelsNot)
{
    const auto staff = sampleStaff();
    const auto copy = std::dynamic_pointer_cast<LMStaff>(staff->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->mainString(), staff->mainString());
    EXPECT_EQ(copy->mainFont(), staff->mainFont());
    EXPECT_EQ(copy->gStaffNum(), 3);
    ASSERT_TRUE(copy->switchList());
    // Compares the pointers: the copy must own a switch object of its own, with the same contents.
    EXPECT_NE(copy->switchList()->front(), staff->switchList()->front());
    EXPECT_EQ(copy->switchList()->front()->switchMNum(), 2);
    // The label "Old" is not carried over; the copy's field is all zeros.
    EXPECT_EQ(copy->mainLabel(), LMStaff::LegacyLabel {});
}

// Writes a staff as a file of an older version held it: no switch list up to
// 151, no label strings up to 280.
class OldLayoutStaff : public Archivable {
public:
    // Static because the test never touches the coder: it sets the layout here before each archive
    // is written.
    static inline int32_t version = 353;
    std::string_view archiveClassName() const override { return "LMStaff"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeValuesOfObjCTypes("iiiiiiii", 1, 0, 0, 0, 5, 1, 7, 0);
        coder.encodeValuesOfObjCTypes("ffffffff", 54.0f, 576.0f, 600.0f, 600.0f, 24.0f, 0.0f, 0.0f, 0.0f);
        coder.encodeValueOfObjCType("c", int8_t {1});
        // Of the versions tested, 280 and 281 hold this rectangle; 151 and 152 do not.
        if (version >= 180) {
            coder.encodeRect({});
        }
        coder.encodeValuesOfObjCTypes("iii", 0, 5, 10);
        coder.encodeValueOfObjCType("[20c]", legacy("Flute"));
        coder.encodeValueOfObjCType("[20c]", legacy("Fl."));
        // The missing second name is written as an empty optional, which later reads as no second
        // font.
        coder.encodeValuesOfObjCTypes(
            "**ff", std::optional<std::string>("Helvetica"), std::optional<std::string>(), -3.0f, 12.0f);
        // A null object still has to be written, since values are read by position and the slot
        // must be filled.
        if (version > 151) {
            coder.encodeObject(ArchivablePtr());
        }
        if (version > 280) {
            coder.encodeObject(ArchivablePtr());
            coder.encodeObject(ArchivablePtr());
        }
    }
};

TEST(LMStaffArchive, VersionGatesOfSwitchesAndLabelStrings)
{
    // This registry serves the writing side only and names the class chain from LMStaff through
    // LMImage to NSObject.
    ClassRegistry writer;
    writer.registerClass<OldLayoutStaff>("LMStaff", 0, "LMImage");
    writer.registerClass("LMImage", 0, "NSObject", nullptr);
    // Each gate is tested on both sides: 151 and 152 for the switch list, 280 and 281 for the
    // label strings. At 281 the strings are present but null, so the labels stay empty and "Flute"
    // is not used in their place.
    for (int32_t version : {151, 152, 280, 281}) {
        SCOPED_TRACE(version);
        OldLayoutStaff::version = version;
        const auto staff = std::dynamic_pointer_cast<LMStaff>(
            readTypedArchive(typedArchive(std::make_shared<OldLayoutStaff>(), saving, writer), readingScore(version)));
        ASSERT_TRUE(staff);
        EXPECT_EQ(staff->gStaffNum(), 5);
        EXPECT_FALSE(staff->switchList().has_value());
        // Old files name their labels only in the fixed-size fields.
        EXPECT_EQ(staff->mainString(), version > 280 ? "" : "Flute");
        EXPECT_EQ(staff->secondString(), version > 280 ? "" : "Fl.");
        // A size of 0 or less becomes 12; a missing name means the staff font.
        EXPECT_EQ(staff->mainFont(), (LabelFont {"Helvetica", 12.0f}));
        EXPECT_FALSE(staff->secondFont().has_value());
    }
}

}  // namespace
}  // namespace tessarel
