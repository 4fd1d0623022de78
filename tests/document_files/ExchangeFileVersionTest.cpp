// Exchange files of older versions: the keys an older program wrote, read with
// the limits and defaults of their version; and objects of classes this program
// does not know kept through a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "document/files/DocumentClasses.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "model/core/ArchiveContext.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/KeyedArchiver.h"
#include "tests/document_files/HandScoreFile.h"

namespace tessarel {
namespace {

// The root an older program wrote: a few keys of the exchange file, with lists
// of its own lengths.
class OlderExchangeRoot final : public Archivable {
public:
    // Stored under the "version" key, apart from the version in the writing context, so one class
    // can stand for a file of 329, 281 or 149.
    int32_t version = 329;
    // Sets the length of the number and name lists: with 40, midiPatches gets 40 entries, the
    // brace data 80 and the second names 39. It must be at least 1, because staves - 1 is
    // unsigned.
    std::size_t staves = 40;

    std::string_view archiveClassName() const override { return "ScoreView"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeIntForKey(version, "version");
        coder.encodeObjectForKey(numbers(staves, 7), "midiPatches");
        coder.encodeObjectForKey(numbers(staves * 2, 3), "cCustomBlock.braceData");
        // Has 79 entries whatever staves says, so the version and not the list's length decides
        // how many are taken: 38 for 329, none for 281.
        coder.encodeObjectForKey(numbers(79, 25), "cCustomStaffSpacing");
        coder.encodeFloatForKey(30.0f, "cBlock.staffSpacing");
        // 80 slots of 20 bytes, each holding one letter and then zeros. Slot 39 is 'A' + 39 % 26 =
        // 'N' and slot 40 is 'O', so a reader that went past 40 staves would show it.
        std::vector<uint8_t> labels(80 * 20, 0);
        for (std::size_t k = 0; k < 80; ++k)
            labels[k * 20] = static_cast<uint8_t>('A' + k % 26);
        coder.encodeBytesForKey(labels, "cCustomBlock.firstLabels");
        for (const char* key : {"mainStrings", "mainAbbrevStrings"})
            coder.encodeObjectForKey(strings(staves), key);
        for (const char* key : {"secondStrings", "secondAbbrevStrings"})
            coder.encodeObjectForKey(strings(staves - 1), key);
        // The keys count from 1 and scoreHeads from 0: cHead48 lands at index 47, the last one
        // read below 351, and cHead49 falls just past it.
        coder.encodeObjectForKey(std::make_shared<ArchivedString>("Cello"), "cHead48");
        coder.encodeObjectForKey(std::make_shared<ArchivedString>("Viola"), "cHead49");
    }

private:
    static ArchivablePtr numbers(std::size_t count, int32_t value)
    {
        std::vector<ArchivablePtr> items;
        for (std::size_t k = 0; k < count; ++k)
            items.push_back(ArchivedValue::numberWithInt(value));
        return std::make_shared<ArchivedArray>(std::move(items), "NSMutableArray");
    }
    static ArchivablePtr strings(std::size_t count)
    {
        std::vector<ArchivablePtr> items;
        for (std::size_t k = 0; k < count; ++k)
            items.push_back(std::make_shared<ArchivedString>("Staff " + std::to_string(k + 1)));
        return std::make_shared<ArchivedArray>(std::move(items), "NSMutableArray");
    }
};

// Writes the root with a registry of its own, which ties "ScoreView" to OlderExchangeRoot, then
// decodes the bytes through ScoreFile, which is not given that registry. A failed decode is
// reported with EXPECT, as ASSERT cannot be used in a function that returns a value, so callers
// must check the result for null.
std::unique_ptr<ScoreView> readOlderExchange(const std::shared_ptr<OlderExchangeRoot>& root)
{
    ClassRegistry registry;
    registry.registerClass<OlderExchangeRoot>("ScoreView", 0, "NSObject");
    std::vector<uint8_t> bytes;
    {
        // The context must end before decoding starts, hence the inner block. Its 353 is separate
        // from the version the root stores under its key.
        ArchiveContextScope writing(ArchiveContext {WritingKeyedArchive, 353, false});
        bytes = KeyedArchiver::archivedDataWithRootObject(root, registry);
    }
    std::string error;
    auto score = ScoreFile::decode(bytes, &error);
    EXPECT_TRUE(score) << error;
    return score;
}

TEST(ExchangeFileVersion, A329FileFillsTheFirstFortyStaves)
{
    auto root = std::make_shared<OlderExchangeRoot>();
    root->staves = 80;  // even a longer list gives no more than 40 entries
    const auto score = readOlderExchange(root);
    ASSERT_TRUE(score);
    const ScoreDocumentFields& f = score->fields();
    const ScoreSetup& setup = score->scoreSetup();
    EXPECT_EQ(f.midiPatches[39], 7);
    EXPECT_EQ(f.midiPatches[40], 0) << "staves past 40 keep their initial values";
    EXPECT_EQ(score->braceSetup().data[79], 3);
    EXPECT_EQ(setup.cCustomBlock.moreBraceData[0], 0) << "brace data entry 80";
    EXPECT_EQ(CustomBlock::labelText(setup.cCustomBlock.firstLabels, 39), "N");
    EXPECT_EQ(CustomBlock::labelText(setup.cCustomBlock.firstLabels, 40), "");
    EXPECT_EQ(setup.cCustomStaffSpacing[37], 25.0f);
    EXPECT_EQ(setup.cCustomStaffSpacing[38], 0.0f) << "38 spacings before 330";
    EXPECT_EQ(setup.mainStrings.size(), 120u) << "the lists decoded get 40 empty entries";
    // 80 and 79 names were in the file, so the sizes are 80 + 40 = 120 and 79 + 40 = 119.
    EXPECT_EQ(setup.secondStrings.size(), 119u);
    EXPECT_EQ(setup.mainStrings.back(), "");
    EXPECT_EQ(ArchivedString::textOf(f.scoreHeads[47]), "Cello");
    EXPECT_EQ(f.scoreHeads[48], nullptr) << "below 351 only 48 notehead keys are read";
    EXPECT_EQ(score->readVersion(), 329);
    EXPECT_EQ(score->version(), 353);
}

TEST(ExchangeFileVersion, A281FileBuildsItsLabelListsFromTheRecords)
{
    auto root = std::make_shared<OlderExchangeRoot>();
    root->version = 281;
    const auto score = readOlderExchange(root);
    ASSERT_TRUE(score);
    const ScoreSetup& f = score->scoreSetup();
    ASSERT_EQ(f.mainStrings.size(), 80u);
    ASSERT_EQ(f.secondStrings.size(), 79u);
    // The root still writes "Staff 1" and so on under mainStrings, so "A" shows that the names
    // came from the label bytes and not from the lists.
    EXPECT_EQ(f.mainStrings[0], "A");
    EXPECT_EQ(f.mainStrings[40], "") << "a 40-staff file fills 40 label slots";
    // 30 is cBlock.staffSpacing; 25 here would mean that the cCustomStaffSpacing list had been
    // read.
    EXPECT_EQ(f.cCustomStaffSpacing[78], 30.0f) << "before 299 every spacing takes the set-up's";
}

TEST(ExchangeFileVersion, BelowOneHundredFiftyIsRefused)
{
    auto root = std::make_shared<OlderExchangeRoot>();
    // Archived here and not through readOlderExchange, which counts a failed decode as a test
    // failure.
    root->version = 149;
    ClassRegistry registry;
    registry.registerClass<OlderExchangeRoot>("ScoreView", 0, "NSObject");
    std::vector<uint8_t> bytes;
    {
        ArchiveContextScope writing(ArchiveContext {WritingKeyedArchive, 353, false});
        bytes = KeyedArchiver::archivedDataWithRootObject(root, registry);
    }
    std::string error;
    EXPECT_FALSE(ScoreFile::decode(bytes, &error));
    // rfind from position 0 can match at the start alone, so the message must begin with this
    // sentence and may go on with details.
    EXPECT_EQ(error.rfind("Could not open file.", 0), 0u) << error;
}

TEST(UnknownObjects, ObjectsOfClassesNotKnownSurviveASave)
{
    // The default version 353 gives 240 heads of class CustomNoteHead, the number counted after
    // each save.
    test::HandScoreFile file;
    std::string error;
    const auto score = ScoreFile::decode(file.bytes(), &error);
    ASSERT_TRUE(score) << error;
    for (const ScoreFile::Kind kind : {ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed}) {
        const auto again = ScoreFile::decode(ScoreFile::encode(*score, kind), &error);
        ASSERT_TRUE(again) << error;
        const auto& heads = again->fields().scoreHeads;
        EXPECT_EQ(std::count_if(heads.begin(), heads.end(),
                      [](const ArchivablePtr& head) { return head && head->archiveClassName() == "CustomNoteHead"; }),
            240);
    }
}

}  // namespace
}  // namespace tessarel
