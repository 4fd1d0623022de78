// The page view's and guide's archive forms, written by hand, and the
// percussion map and notehead slots of a score.
#include <gtest/gtest.h>

#include "document/files/DocumentClasses.h"
#include "document/files/PageViewState.h"
#include "document/files/PercussionMap.h"
#include "document/score/ScoreView.h"
#include "model/core/ArchiveContext.h"
#include "model/graphics/CustomNoteHead.h"
#include "platform/archive/GenericObject.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

// A page view of the given guides, by hand: rect, "iiif", two guide lists.
std::vector<uint8_t> handPageView(bool withGuides)
{
    test::HandStream out;
    out.group("@");
    // Classes are listed from the object's own class up to the root, each with its version.
    out.beginObject({{"PageView", 0}, {"NSObject", 0}});
    out.group("{_NSRect={_NSPoint=ff}{_NSSize=ff}}");
    for (float value : {0.0f, 0.0f, 612.0f, 792.0f})
        out.real(value);
    // One type string covers all four values: page 2, staff 1, measure 14 and beat position 2.5.
    out.group("iiif");
    out.integer(2);
    out.integer(1);
    out.integer(14);
    out.real(2.5f);
    // Without guides the object ends right after these numbers, the form that files up to 117
    // have.
    if (withGuides) {
        out.group("@");
        out.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
        out.group("i");
        // A list gives its count before its elements. The horizontal guides come first, here one
        // at 150, and the vertical ones second, here none.
        out.integer(1);
        out.group("@");
        out.beginObject({{"GuidePoint", 0}, {"NSObject", 0}});
        out.group("f");
        out.real(150.0f);
        out.endObject();
        out.endObject();
        out.group("@");
        // The superclasses are not named again, as the stream has already described this class.
        out.beginObject({{"NSMutableArray", 0}});
        out.group("i");
        out.integer(0);
        out.endObject();
    }
    out.endObject();
    return out.bytes();
}

// The version is not taken from the bytes but from the archive context, so the scope must stay
// open while the object is decoded. An object of another class gives null.
std::shared_ptr<PageViewState> readPageView(const std::vector<uint8_t>& bytes, int32_t version)
{
    ArchiveContextScope scope(ArchiveContext {ReadingScore, version, false});
    return std::dynamic_pointer_cast<PageViewState>(TypedStreamReader::unarchiveObjectWithData(bytes, documentRegistry()));
}

TEST(PageViewArchive, ReadsTheGuidesFrom118On)
{
    const auto page = readPageView(handPageView(true), 118);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageNumber(), 2);
    EXPECT_EQ(page->cStaff(), 1);
    EXPECT_EQ(page->cMeasure(), 14);
    EXPECT_EQ(page->cBeatPos(), 2.5f);
    ASSERT_EQ(page->hGuideList().size(), 1u);
    EXPECT_EQ(page->hGuideList()[0]->getPosition(), 150.0f);
    EXPECT_TRUE(page->vGuideList().empty());
    // What is written is what was read.
    ArchiveContextScope saving(ArchiveContext {SavingScore, 353, false});
    EXPECT_EQ(TypedStreamWriter::archivedDataWithRootObject(page, documentRegistry()), handPageView(true));
}

TEST(PageViewArchive, FilesUpTo117HaveNoGuides)
{
    const auto page = readPageView(handPageView(false), 117);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->hGuideList().empty());
    EXPECT_EQ(page->cMeasure(), 14);
}

TEST(PageViewArchive, AScaledPageStoresItsFrameAtScaleOne)
{
    auto page = std::make_shared<PageViewState>(0, ArchiveRect {{0, 0}, {612, 792}});
    page->setPageScale(2.0f);
    EXPECT_EQ(page->frame(), (ArchiveRect {{0, 0}, {1224, 1584}}));
    // The scale is absolute, not a factor on top of the current one: a second 2 must leave the
    // width at 1224 and not make it 2448.
    page->setPageScale(2.0f);
    EXPECT_EQ(page->frame().size.width, 1224.0f) << "an equal scale changes nothing";
    ArchiveContextScope saving(ArchiveContext {SavingScore, 353, false});
    // The archive is built first, under the saving context, before readPageView opens its own. The
    // stored width is 1224 / 2 = 612, and the scale itself does not come back.
    const auto read = readPageView(TypedStreamWriter::archivedDataWithRootObject(page, documentRegistry()), 353);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->frame(), (ArchiveRect {{0, 0}, {612, 792}}));
    EXPECT_EQ(read->scale(), 1.0f);
}

TEST(PageViewArchive, TheKeyedFormStartsPagesAtTheLeft)
{
    auto page = std::make_shared<PageViewState>(1, ArchiveRect {{30, 40}, {612, 792}});
    page->hGuideList().push_back(std::make_shared<GuidePoint>(72.0f));
    std::vector<uint8_t> bytes;
    {
        // The block ends the writing context before the reading one begins.
        ArchiveContextScope writing(ArchiveContext {WritingKeyedArchive, 353, false});
        bytes = KeyedArchiver::archivedDataWithRootObject(page, documentRegistry());
    }
    ArchiveContextScope reading(ArchiveContext {ReadingScore, 353, true});
    const auto read = std::dynamic_pointer_cast<PageViewState>(KeyedUnarchiver::unarchiveObjectWithData(bytes, documentRegistry()));
    ASSERT_TRUE(read);
    // Only the left edge is reset, from 30 to 0; the 40 and the size are kept.
    EXPECT_EQ(read->frame(), (ArchiveRect {{0, 40}, {612, 792}}));
    ASSERT_EQ(read->hGuideList().size(), 1u);
    EXPECT_EQ(read->hGuideList()[0]->getPosition(), 72.0f);
}

TEST(PercussionMap, MapsWhiteKeysOnlyOnItsChannelAndBankWhenActive)
{
    PercussionMap map;
    EXPECT_EQ(map.checkPercussionMap(60, 10, 0), 60) << "off by default";
    map.active = 1;
    // data[0] belongs to key 60 and data[12] to key 81, the first and last of the thirteen white
    // keys.
    map.data[0] = 36;
    map.data[12] = 49;
    struct Case {
        int32_t pitch, channel, bank, expected;
    };
    // Channel 26 maps like channel 10, since 26 - 16 = 10. Key 61 is black and 83 lies past the
    // last mapped key, so both pass unchanged, as does any pitch here on bank 1 or channel 9.
    for (const Case& c : {Case {60, 10, 0, 36}, Case {61, 10, 0, 61}, Case {60, 26, 0, 36}, Case {60, 10, 1, 60},
             Case {60, 9, 0, 60}, Case {81, 10, 0, 49}, Case {83, 10, 0, 83}}) {
        EXPECT_EQ(map.checkPercussionMap(c.pitch, c.channel, c.bank), c.expected) << c.pitch << " " << c.channel;
    }
    // Initialising also clears active, so the map is off again.
    map.initPercussionMap();
    EXPECT_EQ(map, PercussionMap {});
    EXPECT_EQ(map.set, 16385);
}

TEST(NoteHeadSlots, HoldOneHeadEachAndRefuseOthers)
{
    ScoreView score;
    CustomNoteHead head;
    head.setUpStemData(6, -2);
    score.setCustomNoteHead(&head, 239);
    // 240 and -1 lie just outside the slots on either side and must be ignored without disturbing
    // slot 239.
    score.setCustomNoteHead(&head, 240);
    score.setCustomNoteHead(&head, -1);
    ASSERT_NE(score.getNoteHeadAt(239), nullptr);
    EXPECT_EQ(score.getNoteHeadAt(239)->upStem(), (CustomNoteHead::StemOffset {6, -2}));
    // The slot keeps its own copy.
    head.setUpStemData(0, 0);
    EXPECT_EQ(score.getNoteHeadAt(239)->upStem(), (CustomNoteHead::StemOffset {6, -2}));
    EXPECT_EQ(score.getNoteHeadAt(240), nullptr);
    EXPECT_EQ(score.getNoteHeadAt(0), nullptr);
    // An object of another class in a slot (a damaged file) is no notehead.
    score.fields().scoreHeads[5] = std::make_shared<GenericObject>();
    EXPECT_EQ(score.getNoteHeadAt(5), nullptr);
    // Setting null empties the slot.
    score.setCustomNoteHead(nullptr, 239);
    EXPECT_EQ(score.getNoteHeadAt(239), nullptr);
}

}  // namespace
}  // namespace tessarel
