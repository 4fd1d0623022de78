/*
 * Checks that systems, pages and spines survive being archived and that older archive versions
 * still load. Small writer classes produce the older layouts under the real class names, so the
 * reader builds model objects from them. Round trips in typed and keyed form compare a copy with
 * the fixture's system, first as read and then after linkObjects has restored its pointers and
 * buttons. The last tests cover the field names in the archive dump and the order in which a
 * system exports its images.
 */
#include "model/pages/System.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "interchange/LumoraWriter.h"
#include "layout/SystemFitter.h"
#include "model/measures/KeySigType.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/SystemKeySig.h"
#include "model/signs/LMBarline.h"
#include "platform/archive/ArchiveDump.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/Coder.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A system as files of an older version hold it: the groups up to the spine,
// then the lock state and the cautionary group only from their versions on.
class OlderSystem : public Archivable {
public:
    // The flags pick the trailing groups, and they have to agree with the version the data is read
    // as: neither for 206, the lock alone for 207 and 296, both for 297.
    OlderSystem(bool withLock, bool withCautionaries) : m_withLock(withLock), m_withCautionaries(withCautionaries) {}
    // Written under the real name, so reading the data back creates a System and not this class.
    std::string_view archiveClassName() const override { return "System"; }
    void encodeWithCoder(Coder& coder) override
    {
        // The third value is the number of measures, 2, and the fourth the first measure, 7, which
        // the tests look for after reading.
        coder.encodeValuesOfObjCTypes("cciiif", false, false, int32_t {2}, int32_t {7}, int32_t {0}, 18.0f);
        coder.encodeRect(ArchiveRect {{0.0f, 10.0f}, {600.0f, 90.0f}});
        // Null objects still take their places in the stream, so their number has to match what
        // the reader expects before the lock state.
        for (int i = 0; i < 10; ++i) {
            coder.encodeObject(nullptr);
        }
        if (m_withLock) {
            coder.encodeValueOfObjCType("c", true);
        }
        if (m_withCautionaries) {
            // Two display flags, the widths of the time and key signature, then two hide flags in
            // the same order. The hide flags differ, time signature false and key signature true,
            // so that swapping them would fail a test.
            coder.encodeValuesOfObjCTypes("ccffcc", true, true, 12.0f, 8.0f, false, true);
        }
    }
    // Left empty because objects of this class are written but not read back.
    void initWithCoder(Coder&) override {}

private:
    bool m_withLock;
    bool m_withCautionaries;
};

// A page as files of version 99 hold it: no divider flag at the end.
class OlderPage : public Archivable {
public:
    std::string_view archiveClassName() const override { return "Page"; }
    void encodeWithCoder(Coder& coder) override
    {
        // The integers are the page number, the first measure and the last measure. Page 1 holds
        // measures 4 to 9.
        coder.encodeValuesOfObjCTypes("iiiffffff", int32_t {1}, int32_t {4}, int32_t {9}, 792.0f, 612.0f, 700.0f,
            72.0f, 54.0f, 576.0f);
        for (int i = 0; i < 6; ++i) {
            coder.encodeObject(nullptr);
        }
    }
    void initWithCoder(Coder&) override {}
};

// Writes the chosen layout and reads it back as the given version. The tests start the marker tag
// at 0 and look for 77 afterwards.
std::shared_ptr<System> readOlderSystem(int32_t version, bool withLock, bool withCautionaries, int32_t& markerTag)
{
    return readOlder<System>(std::make_shared<OlderSystem>(withLock, withCautionaries), version, markerTag);
}

TEST(SystemVersions, LockStateFromVersion207)
{
    int32_t tag = 0;
    auto system = readOlderSystem(206, false, false, tag);
    ASSERT_NE(system, nullptr);
    // Version 206 has no lock byte, so the system falls back to unlocked.
    EXPECT_FALSE(system->isLocked());
    EXPECT_EQ(tag, 77);
    // The first measure and the rectangle lie ahead of the optional groups and must read the same
    // whatever the version.
    EXPECT_EQ(system->firstMeasure(), 7);
    EXPECT_EQ(system->systemRect().height, 90.0f);

    system = readOlderSystem(207, true, false, tag);
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->isLocked());
    EXPECT_EQ(tag, 77);
}

TEST(SystemVersions, PagesOfVersion99HaveNoDividers)
{
    int32_t tag = 0;
    const auto page = readOlder<Page>(std::make_shared<OlderPage>(), 99, tag);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->hasSystemDividers());
    EXPECT_EQ(page->topMargin(), 700.0f);
    EXPECT_EQ(page->lastMeasure(), 9);
    EXPECT_EQ(tag, 77);
}

// A spine as files up to version 286 hold it: no compression factor.
class OlderSpine : public Archivable {
public:
    // Beats and beat type can be set so that a test can write meters the reader has to refuse. The
    // default is a plain 4/4.
    OlderSpine(int32_t beats = 4, int32_t beatType = 4) : m_beats(beats), m_beatType(beatType) {}
    std::string_view archiveClassName() const override { return "MSpine"; }
    void encodeWithCoder(Coder& coder) override
    {
        // Starts with the visibility flag and measure number 5; the second float, 160, is the
        // measure width.
        coder.encodeValuesOfObjCTypes("ciiiifff", false, int32_t {5}, int32_t {21200}, m_beats, m_beatType, 12.0f,
            160.0f, 0.0075f);
        for (int i = 0; i < 3; ++i) {
            coder.encodeObject(nullptr);
        }
    }
    void initWithCoder(Coder&) override {}

private:
    int32_t m_beats;
    int32_t m_beatType;
};

TEST(SystemVersions, SpinesWithoutBeatsAreRefused)
{
    // No beats, negative beats and a beat type of zero each make the read throw, so no spine with
    // such a meter comes out of it. The trace shows just the beats, so the third case appears as
    // 4.
    for (const auto& [beats, beatType] : {std::pair {0, 4}, std::pair {-3, 4}, std::pair {4, 0}}) {
        SCOPED_TRACE(beats);
        int32_t tag = 0;
        EXPECT_THROW(readOlder<MSpine>(std::make_shared<OlderSpine>(beats, beatType), 286, tag), ArchiveError);
    }
}

TEST(SystemVersions, SpinesOfVersion286HaveNoCompression)
{
    int32_t tag = 0;
    const auto spine = readOlder<MSpine>(std::make_shared<OlderSpine>(), 286, tag);
    ASSERT_NE(spine, nullptr);
    // Version 286 holds no factor, so the spine keeps 0.
    EXPECT_EQ(spine->compressionFactor(), 0);
    EXPECT_EQ(spine->measureNum(), 5);
    EXPECT_EQ(spine->mWidth(), 160.0f);
    EXPECT_EQ(tag, 77);
}

TEST(SystemVersions, CautionariesFromVersion297)
{
    int32_t tag = 0;
    // Version 296 does have the lock byte, so it is written here and just the cautionary group is
    // left out.
    auto system = readOlderSystem(296, true, false, tag);
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->displayCautionaryTimeSig());
    EXPECT_EQ(system->tsWidth(), 0.0f);
    EXPECT_EQ(tag, 77);

    system = readOlderSystem(297, true, true, tag);
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->displayCautionaryTimeSig());
    EXPECT_TRUE(system->displayCautionaryKeySig());
    EXPECT_EQ(system->tsWidth(), 12.0f);
    EXPECT_EQ(system->ksWidth(), 8.0f);
    EXPECT_TRUE(system->hideCautionaryKeySig());
    EXPECT_FALSE(system->hideCautionaryTimeSig());
    EXPECT_EQ(tag, 77);
}

// One system of three measures and three visible staves, plus a hidden staff and nonzero
// cautionary widths, so that a value lost on the way shows up as a difference.
struct SystemArchive : ::testing::Test, ScoreWithPage {
    System* system = nullptr;

    void SetUp() override
    {
        addMeasureInfos(score, 3);
        SystemShape shape;
        shape.staves = 3;
        shape.arrangement = 2;
        system = &addLaidOutSystem(*page, score, shape);
        auto hidden = std::make_shared<LMStaff>();
        hidden->setGStaffNum(9);
        system->addHiddenStaff(hidden);
        system->setCautionaryWidths(6.0f, 4.0f);
        // Gives the system a computed rectangle for the copy to be compared with.
        SystemFitter(LayoutContext::of(score)).calcSystemRect(*system);
    }

    // Everything a read-back system must match, links restored.
    void expectLinkedCopy(const System& copy, ScoreView& linkedScore)
    {
        // The size assertions come before the lists are indexed. A failed one leaves just this
        // helper, and the calling test carries on.
        ASSERT_EQ(copy.staffList().size(), 3u);
        ASSERT_EQ(copy.hiddenStaffList().size(), 1u);
        EXPECT_EQ(copy.firstMeasure(), system->firstMeasure());
        EXPECT_EQ(copy.mInSystem(), 3);
        EXPECT_EQ(copy.systemRect(), system->systemRect());
        EXPECT_EQ(copy.tsWidth(), 6.0f);
        EXPECT_EQ(copy.staffLabelOffset(), 18.0f);
        for (const auto& staff : copy.staffList()) {
            // Back pointers must lead to the copy and its new score, not to the system and score
            // it was made from.
            EXPECT_EQ(staff->system(), &copy);
            EXPECT_EQ(staff->score(), &linkedScore);
        }
        EXPECT_EQ(copy.hiddenStaffList()[0]->system(), &copy);
        ASSERT_EQ(copy.systemSpine().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const MSpine& spine = *copy.systemSpine()[i];
            const MSpine& original = *system->systemSpine()[i];
            EXPECT_EQ(spine.system(), &copy);
            EXPECT_EQ(spine.systemStaff(), copy.topStaff());
            EXPECT_EQ(spine.xStart(), original.xStart());
            EXPECT_EQ(spine.mWidth(), original.mWidth());
            EXPECT_EQ(spine.beats().size(), original.beats().size());
            ASSERT_EQ(spine.spineButtons().size(), original.spineButtons().size());
            EXPECT_EQ(spine.barlineButton()->xPos(), original.barlineButton()->xPos());
            // Spine buttons point back to their own spine, so a link left on the original would
            // show here.
            EXPECT_EQ(spine.barlineButton()->origSpine(), &spine);
            ASSERT_TRUE(spine.barline());
            EXPECT_EQ(spine.barline()->system(), &copy);
            EXPECT_EQ(spine.barline()->barlineList().size(), 2u);
            EXPECT_EQ(spine.barline()->barlineList()[1]->systemBarline(), spine.barline().get());
            EXPECT_EQ(spine.barline()->barlineList()[1]->endStaff(), 2);
        }
        ASSERT_EQ(copy.staffButtons().size(), 3u);
        EXPECT_EQ(copy.staffButtons()[1]->theStaff(), copy.staffAt(1));
        EXPECT_EQ(copy.lyricButtons()[2]->system(), &copy);
        EXPECT_EQ(copy.systemButtonH()->system(), &copy);
        EXPECT_EQ(copy.systemButtonV()->xPos(), system->systemButtonV()->xPos());
        // Made again by linking: one mute and one solo toggle per visible staff.
        EXPECT_EQ(copy.muteButtons().size(), 3u);
        EXPECT_EQ(copy.soloButtons().size(), 3u);
        ASSERT_NE(copy.lockButton(), nullptr);
        ASSERT_NE(copy.formatButton(), nullptr);
        ASSERT_NE(copy.systemAddButton(), nullptr);
        EXPECT_EQ(copy.lockButton()->isOn(), copy.isLocked());
    }
};

TEST_F(SystemArchive, TypedAndKeyedFormsReadBackEqual)
{
    // Switched through the button, not through the system, because the button's state is what ends
    // up in the archive.
    system->lockButton()->setOn(true);
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "typed");
        // Shares the page's ownership while pointing at the system. A shared pointer made from the
        // raw pointer alone would delete the system a second time, since the page's list already
        // owns it.
        std::shared_ptr<System> original(page, system);
        auto copy = keyed ? keyedRoundTrip(original) : typedRoundTrip(original);
        ASSERT_NE(copy, nullptr);
        // The lock button's state is what is written.
        EXPECT_TRUE(copy->isLocked());
        // The lock and mute buttons are not there after reading; they appear when linkObjects
        // runs. Until then the lock state can be read from the system itself.
        EXPECT_EQ(copy->lockButton(), nullptr);
        EXPECT_TRUE(copy->muteButtons().empty());
        // A score of its own, so that pointers still leading to the fixture's score are noticed.
        ScoreView other(&controller);
        copy->linkObjects(&other);
        expectLinkedCopy(*copy, other);
    }
}

TEST_F(SystemArchive, PagesReadBackEqualWithTheirSystems)
{
    // The handles have to exist before archiving, or there would be no right handle to compare
    // below.
    page->createPageButtons();
    page->setHasSystemDividers(true);
    page->setMargins(700.0f, 80.0f, 60.0f, 560.0f);
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "keyed" : "typed");
        auto copy = keyed ? keyedRoundTrip(page) : typedRoundTrip(page);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->topMargin(), 700.0f);
        EXPECT_EQ(copy->rightMargin(), 560.0f);
        EXPECT_EQ(copy->lastMeasure(), 2);
        EXPECT_TRUE(copy->hasSystemDividers());
        EXPECT_EQ(copy->pageButtonR()->xPos(), page->pageButtonR()->xPos());
        ASSERT_EQ(copy->systemList().size(), 1u);
        ScoreView other(&controller);
        // The page joins the new score before it is linked, and the score's measure lookup at the
        // end depends on it being there.
        other.addPage(copy);
        copy->linkObjects(&other);
        EXPECT_EQ(copy->score(), &other);
        EXPECT_EQ(copy->pageButtonT()->page(), copy.get());
        expectLinkedCopy(*copy->systemList()[0], other);
        EXPECT_EQ(other.findSystemFromMeasure(1), copy->systemList()[0].get());
    }
}

TEST_F(SystemArchive, OldPagesHaveNoDividersAndSpinesNoCompression)
{
    page->setHasSystemDividers(true);
    system->systemSpine()[0]->setCompressionFactor(2);
    // Written as version 99, the page loses its divider flag even though it was set.
    auto copy = keyedRoundTrip(page, 99);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->hasSystemDividers());
    // No old version is given here, so the spine keeps its factor of 2.
    auto spine = typedRoundTrip(system->systemSpine()[0]);
    EXPECT_EQ(spine->compressionFactor(), 2);
}

// The dump names each value from the class's table, past rectangles, lists and
// gated groups alike.
TEST_F(SystemArchive, TheDumpNamesTheFieldsOfPagesSystemsSpinesAndButtons)
{
    // The top handle made here supplies the last expected line: x is 612 - 16 = 596 and y is 720 -
    // 5.5 = 714.5.
    page->createPageButtons();
    page->setHasSystemDividers(true);
    system->lockButton()->setOn(true);
    system->systemSpine()[0]->setCompressionFactor(2);
    std::string named;
    // The registry is what lets the dump put field names beside the values.
    ASSERT_TRUE(dumpArchive(typedArchive(page, saving), named, &modelRegistry()));
    const std::vector<std::string> expected {
        "\"iiiffffff\" pageNumber=0 firstMeasure=0 lastMeasure=2",
        "\"c\" hasSystemDividers=1",
        "\"cciiif\" nSystemUpdate=0 pSystemUpdate=0 mInSystem=3",
        "\"c\" isLocked=1",
        "\"ccffcc\" displayCautionaryTimeSig=0 displayCautionaryKeySig=0 tsWidth=6 ksWidth=4",
        "\"ciiiifff\" tSVisible=",
        "\"i\" compressionFactor=2",
        "PageButtonV v0 : NSObject v0",
        "\"{_NSRect={_NSPoint=ff}{_NSSize=ff}}\" buttonRect=[[596, 714.5], [16, 11]]",
    };
    // Each entry is searched for on its own, so their order in the dump doesn't matter and an
    // entry may stop in the middle of a line. On failure the start of the dump is printed.
    for (const std::string& line : expected) {
        EXPECT_NE(named.find(line), std::string::npos) << line << "\n" << named.substr(0, 2000);
    }
}

// Records what a system writes, in order.
class RecordingWriter : public LumoraWriter {
public:
    std::vector<std::string> records;
    // Keeps the class name and routine code, enough to tell the kinds of image apart and see their
    // order.
    void writeLMImage(const LMImage& image) override
    {
        records.push_back(std::string(image.archiveClassName()) + " " + std::to_string(image.routineCode()));
    }
    // Notes the measure without going into its contents, so the list shows just where each measure
    // falls in the order.
    void writeLMImagesInMeasure(int32_t measure) override { records.push_back("measure " + std::to_string(measure)); }
};

TEST_F(SystemArchive, LumoraExportOrder)
{
    MeasureInfo& info = *score.measureInfo(1);
    // One key type and one clef for each of the three visible staves.
    for (int32_t g = 0; g < 3; ++g) {
        info.keySigTypeList()->push_back(std::make_shared<KeySigType>(0));
        info.insertClefDataOn(11, g);
    }
    auto keys = std::make_shared<SystemKeySig>();
    keys->setScore(&score);
    keys->setStaffList(&system->staffList());
    keys->setClefDataList(info.clefDataList());
    keys->setMSpine(system->spineOfMeasure(1));
    // Builds the key signature images, so the score, staves, clefs and spine are handed over
    // first.
    keys->createImages(1, 2);
    info.setKeySigObj(keys);
    // Marks the key signature of measure 1 as displayed; its three images are expected after the
    // barlines.
    info.setDisplayKeySig(true);
    // The hidden staff of the fixture writes nothing.
    RecordingWriter writer;
    system->writeAllLMImages(writer);
    // Staves come first, then brace, clefs, barlines and key signatures, with the contents of the
    // measures last. A fourth LMStaff entry would mean that the hidden staff had been written.
    const std::vector<std::string> expected {"LMStaff 0", "LMStaff 0", "LMStaff 0", "LMSystemBrace 5",
        "LMClef 11", "LMClef 11", "LMClef 11", "LMSystemBarline 18", "LMSystemBarline 18", "LMSystemBarline 18",
        "LMKeySig 3", "LMKeySig 3", "LMKeySig 3", "measure 0", "measure 1", "measure 2"};
    EXPECT_EQ(writer.records, expected);
}

}  // namespace
}  // namespace tessarel
