#include "model/measures/MeasureInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "model/core/ArchivedLists.h"
#include "model/core/LMImage.h"
#include "model/core/ModelClasses.h"
#include "model/measures/ClefData.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "platform/archive/Coder.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A measure-info record as an older version of the program wrote it: the value
// groups a version did not have yet are left out.
class OldMeasureInfoRecord : public Archivable {
public:
    // Decides which groups are written, and must equal the version the reader is told, or the
    // reader would look for groups that are not there.
    int32_t version = 353;
    int32_t startCountAt = -1;
    int32_t encodeNum = 3;
    int32_t realDenom = 8;

    std::string_view archiveClassName() const override { return "MeasureInfo"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeRect({{1.0f, 2.0f}, {3.0f, 4.0f}});
        // The first two are the meter, 3/4, and the last two are the measure number 5 and the
        // count number 6.
        coder.encodeValuesOfObjCTypes("iiiii", 3, 4, 3, 5, 6);
        coder.encodeValuesOfObjCTypes("ccc", int8_t {1}, int8_t {0}, int8_t {1});
        if (version > 57)
            coder.encodeValueOfObjCType("i", startCountAt);
        const std::vector<std::shared_ptr<KeySigType>> keys {std::make_shared<KeySigType>(-2)};
        // The five objects are read by position, so the empty ones must be written too. The keys
        // are the second and the clef data the fifth.
        coder.encodeObject(nullptr);
        coder.encodeObject(mutableArrayOf(keys));
        coder.encodeObject(nullptr);
        coder.encodeObject(nullptr);
        coder.encodeObject(mutableArrayOf(std::vector<std::shared_ptr<ClefData>> {}));
        if (version > 150) {
            coder.encodeValuesOfObjCTypes("ii", encodeNum, 4);
            std::array<int16_t, 32> groups {};
            // A first group of 5 cannot come from the 3/4 meter, which gives 8, so the value shows
            // whether the table was read or built.
            groups[0] = 5;
            coder.encodeArrayOfObjCType<int16_t>("s", groups);
        }
        if (version > 294)
            coder.encodeValueOfObjCType("i", realDenom);
    }
};

std::shared_ptr<MeasureInfo> readOldRecord(const std::shared_ptr<OldMeasureInfoRecord>& record)
{
    ClassRegistry registry;
    registerModelClasses(registry);
    // Comes after the model classes so that the name MeasureInfo now stands for the old record
    // when writing. The reading below does not use this registry and gets the real class.
    registry.registerClass<OldMeasureInfoRecord>("MeasureInfo", 0, "NSObject");
    const auto bytes = typedArchive(record, saving, registry);
    return std::dynamic_pointer_cast<MeasureInfo>(readTypedArchive(bytes, readingScore(record->version)));
}

TEST(MeasureInfoArchive, ANewInfoHasTheDefaults)
{
    const MeasureInfo info;
    EXPECT_EQ(info.startCountAt(), -1000);
    EXPECT_FALSE(info.displayTimeSig());
    EXPECT_FALSE(info.displayKeySig());
    EXPECT_FALSE(info.excluded());
    EXPECT_EQ(info.measureNumber(), nullptr);
    EXPECT_EQ(info.timeSigObject(), nullptr);
    EXPECT_TRUE(info.clefDataList()->empty());
    EXPECT_EQ(info.beatArray(), MeasureInfo::BeatArray {});
}

TEST(MeasureInfoArchive, OlderFilesGetDefaultsAndRepairs)
{
    struct Case {
        int32_t version;
        int32_t storedStart;
        int32_t storedCode;
        int32_t startCountAt;
        int32_t encodeNum;
        int32_t firstGroup;
        int32_t realDenom;
    };
    // The stored meter is 3/4, so a table built from it ends its first group at 8.
    const std::vector<Case> cases = {
        {57, -1, 3, -1000, 3, 8, 4},
        {150, 7, 3, 7, 3, 8, 4},
        {272, -1, 3400, -1000, -34, 5, 4},
        {292, -1, 33, -1, -33, 5, 4},
        {294, -1, 34, -1, 34, 5, 4},
        {353, 12, 3300, 12, 3300, 5, 8},
    };
    // Version 57 has no start count, so -1000 stands in, and at 272 a stored -1 becomes -1000 too,
    // while from 292 on it is kept. The code 3400 turns into -34 at 272 and 33 into -33 at 292,
    // but 34 at 294 and 3300 at 353 stay as they are. Up to 294 the real denominator comes out as
    // 4, and at 353 the stored 8 is read.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.version);
        auto record = std::make_shared<OldMeasureInfoRecord>();
        record->version = row.version;
        record->startCountAt = row.storedStart;
        record->encodeNum = row.storedCode;
        const auto info = readOldRecord(record);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->startCountAt(), row.startCountAt);
        EXPECT_EQ(info->encodeNum(), row.encodeNum);
        EXPECT_EQ(info->getBeatArrayAt(0), row.firstGroup);
        EXPECT_EQ(info->realDenom(), row.realDenom);
        EXPECT_EQ(info->measureNum(), 5);
        EXPECT_EQ(info->countMeasureNum(), 6);
        EXPECT_TRUE(info->excluded());
        EXPECT_EQ(info->keySigOn(0), -2);
        EXPECT_EQ(info->measureRect(), (Rect {1.0, 2.0, 3.0, 4.0}));
    }
}

std::shared_ptr<MeasureInfo> sampleInfo()
{
    auto info = std::make_shared<MeasureInfo>();
    info->setTimeSig(6, 8);
    info->setEncode(6, 8);
    info->setMeasureNum(4);
    info->setCountMeasureNum(3);
    info->setExcluded(true);
    info->setStartCountAt(9);
    info->setDisplayTimeSig(true);
    info->setMeasureRect({10.0, 20.0, 100.0, 50.0});
    info->setRealDenom(8);
    const std::vector<std::shared_ptr<ClefType>> clefs {std::make_shared<ClefType>(10), std::make_shared<ClefType>(20)};
    info->buildClefData(clefs);
    // Staff 1 starts with clef 20 and changes to 15 at beat 2, so a reader must keep both the
    // starting clef and the point to answer for beats 0 and 2.5.
    info->addClefPointOnAt(15, 1, 2.0f);
    info->copyKeySigType({std::make_shared<KeySigType>(3), std::make_shared<KeySigType>(-1)});
    info->setBeatArrayWith({3, 12, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return info;
}

void expectSameInfo(const MeasureInfo& read, const MeasureInfo& written)
{
    EXPECT_EQ(read.numBeats(), written.numBeats());
    EXPECT_EQ(read.typeBeats(), written.typeBeats());
    EXPECT_EQ(read.encodeNum(), written.encodeNum());
    EXPECT_EQ(read.measureNum(), written.measureNum());
    EXPECT_EQ(read.countMeasureNum(), written.countMeasureNum());
    EXPECT_EQ(read.excluded(), written.excluded());
    EXPECT_EQ(read.startCountAt(), written.startCountAt());
    EXPECT_EQ(read.displayTimeSig(), written.displayTimeSig());
    EXPECT_EQ(read.measureRect(), written.measureRect());
    EXPECT_EQ(read.realDenom(), written.realDenom());
    EXPECT_EQ(read.beatArray(), written.beatArray());
    // Clefs and keys are compared with the numbers from sampleInfo, not with the second argument,
    // so this helper fits that sample alone.
    EXPECT_EQ(read.clefOnAt(1, 2.5f), 15);
    EXPECT_EQ(read.clefOnAt(1, 0.0f), 20);
    EXPECT_EQ(read.keySigOn(0), 3);
    EXPECT_EQ(read.keySigOn(1), -1);
}

TEST(MeasureInfoArchive, TypedAndKeyedArchivesReadBackEqual)
{
    const auto info = sampleInfo();
    const auto typed = typedRoundTrip(info);
    ASSERT_TRUE(typed);
    expectSameInfo(*typed, *info);
    const auto keyed = keyedRoundTrip(info);
    ASSERT_TRUE(keyed);
    expectSameInfo(*keyed, *info);
}

TEST(MeasureInfoArchive, CopiesGetTheirOwnPerStaffLists)
{
    const auto info = sampleInfo();
    const auto copy = info->copyWithZone();
    EXPECT_EQ(copy->countMeasureNum(), 3);
    EXPECT_EQ(copy->score(), nullptr);
    // The lists must be separate objects: with shared ones, a key changed in the live info would
    // change the copy as well.
    EXPECT_NE(copy->clefDataList(), info->clefDataList());
    EXPECT_NE(copy->keySigTypeList(), info->keySigTypeList());
    EXPECT_EQ(copy->clefOnAt(1, 2.5f), 15);
    // The copy's beat groups come from the meter, not from the hand-set table.
    MeasureInfo fromMeter;
    fromMeter.setTimeSig(6, 8);
    fromMeter.setEncode(6, 8);
    fromMeter.calcBeatArray();
    EXPECT_EQ(copy->beatArray(), fromMeter.beatArray());

    // What changes the live info leaves the copy as undo needs it, and back.
    info->changeSingleKeySigType(5, 0);
    EXPECT_EQ(copy->keySigOn(0), 3);
    // Letting go of the copy's references must not empty the live info's list, which still has its
    // two staves.
    copy->releaseReferences();
    EXPECT_EQ(info->clefDataList()->size(), 2u);
}

TEST(MeasureInfoArchive, NumbersAndRectangle)
{
    MeasureInfo info;
    info.setMeasureNum(7);
    EXPECT_EQ(info.countMeasureNum(), 7);
    info.setMeasureNumOnly(8);
    EXPECT_EQ(info.countMeasureNum(), 7);
    // The amount is taken off both numbers: 8 becomes 6 and 7 becomes 5. They stay apart because
    // setMeasureNumOnly had moved just the first.
    info.resetMeasureNumberBy(2);
    EXPECT_EQ(info.measureNum(), 6);
    EXPECT_EQ(info.countMeasureNum(), 5);

    info.setMeasureRect({0.0, 0.0, 100.0, 100.0});
    LMImage inside;
    inside.setCoords(10.0f, 10.0f, 20.0f, 20.0f);
    // An image within the rectangle and a null image both leave it unchanged.
    info.adjustMeasureRect(&inside);
    info.adjustMeasureRect(nullptr);
    EXPECT_EQ(info.measureRect(), (Rect {0.0, 0.0, 100.0, 100.0}));
    LMImage outside;
    outside.setPointSize(24.0f);
    outside.setCoords(150.0f, 10.0f, 160.0f, 20.0f);
    const Rect erase = outside.getEraseRect();
    info.adjustMeasureRect(&outside);
    // The expectation follows whatever erase rectangle the plain image reports: an empty one must
    // not stretch the measure, any other is united with it.
    if (erase.isEmpty())
        EXPECT_EQ(info.measureRect(), (Rect {0.0, 0.0, 100.0, 100.0}));
    else
        EXPECT_EQ(info.measureRect(), (Rect {0.0, 0.0, 100.0, 100.0}).united(erase));
    // Heights grow upward, so the top is the rectangle's largest y.
    EXPECT_FLOAT_EQ(info.top(), static_cast<float>(info.measureRect().maxY()));
}

}  // namespace
}  // namespace tessarel
