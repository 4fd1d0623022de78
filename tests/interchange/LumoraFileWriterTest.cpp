// Whole Lumora files written from scores, read back by a reader written here
// from the format's tables alone: blocks, counts patched per page, the print
// record, the page tables and their limits, and the refusal of a page whose
// count the file cannot hold.
#include "interchange/LumoraFileWriter.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "interchange/LumoraDump.h"
#include "interchange/ScoreExport.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/measures/MeasureNumber.h"
#include "model/notes/LMRest.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/System.h"
#include "model/signs/LMBrace.h"
#include "model/signs/LMClef.h"
#include "tests/support/PrivateFolder.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

int16_t fileWordAt(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return static_cast<int16_t>(static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]));
}

uint32_t fileLongAt(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return (static_cast<uint32_t>(static_cast<uint16_t>(fileWordAt(bytes, at))) << 16)
        | static_cast<uint16_t>(fileWordAt(bytes, at + 2));
}

// What a reader that knows only the format's tables finds in a file of the
// current layout: 366 bytes of global block, 120 of print record, 4 of page
// offset, then per page a 356-byte block (count in word 177) and its records,
// a text (type 3) followed by a 16-byte style and as many bytes as style word
// 3 says.
struct FileSeen {
    bool whole = false;
    std::string problem;
    int32_t pages = 0;
    std::vector<std::size_t> blockOffsets;
    std::vector<int32_t> counts;
    std::vector<uint32_t> countWords;
    std::vector<int32_t> recordsFound;
    std::vector<std::vector<int16_t>> staffNumbers;
    std::size_t end = 0;
};

FileSeen readByTheTables(const std::vector<uint8_t>& bytes)
{
    FileSeen seen;
    if (bytes.size() < 490 || fileWordAt(bytes, 95 * 2) != 1 || fileWordAt(bytes, 96 * 2) != 2) {
        seen.problem = "no current-layout header";
        return seen;
    }
    seen.pages = fileWordAt(bytes, 182 * 2);
    std::size_t at = 490;
    for (int32_t page = 0; page < seen.pages; ++page) {
        if (at + 356 > bytes.size()) {
            seen.problem = "page block cut";
            return seen;
        }
        seen.blockOffsets.push_back(at);
        const int32_t count = fileWordAt(bytes, at + 177 * 2);
        seen.counts.push_back(count);
        seen.countWords.push_back(fileLongAt(bytes, at + 175 * 2));
        at += 356;
        int32_t found = 0;
        std::vector<int16_t> staves;
        while (found < count) {
            if (at + 16 > bytes.size()) {
                seen.problem = "record cut";
                return seen;
            }
            const int16_t type = fileWordAt(bytes, at);
            if (type < 1 || type > 159) {
                seen.problem = "type " + std::to_string(type) + " at " + std::to_string(at);
                return seen;
            }
            if (type == 108)
                staves.push_back(fileWordAt(bytes, at + 2));
            at += 16;
            if (type == 3) {
                const int16_t length = fileWordAt(bytes, at + 6);
                at += 16 + static_cast<std::size_t>(length);
            }
            ++found;
        }
        seen.recordsFound.push_back(found);
        seen.staffNumbers.push_back(staves);
    }
    seen.end = at;
    seen.whole = at == bytes.size();
    return seen;
}

std::shared_ptr<Page> fileLetterPage(ScoreView& score, int32_t index, bool numbered)
{
    auto page = std::make_shared<Page>();
    page->setSize(612.0f, 792.0f);
    page->setMargins(36.0f, 36.0f, 36.0f, 576.0f);
    page->setPageNumber(index);
    score.addPage(page);
    if (numbered) {
        auto number = std::make_shared<PageNumber>();
        number->setQVScore(&score);
        number->setThePage(page.get());
        number->setPageNumberData(0, 0, 36.0f, 36.0f);
        page->setPNumber(number);
    }
    return page;
}

TEST(LumoraFileWriter, OneEmptyPageIs846BytesWithItsCountPatchedAt840)
{
    ScoreView score;
    fileLetterPage(score, 0, false);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(LumoraFileWriter::convertToLumora(score, bytes, &error)) << error;
    ASSERT_EQ(bytes.size(), 846u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 840, bytes.end()), (std::vector<uint8_t> {0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(fileWordAt(bytes, 182 * 2), 1) << "page count";
    EXPECT_EQ(fileWordAt(bytes, 95 * 2), 1);
    EXPECT_EQ(fileWordAt(bytes, 96 * 2), 2);
    EXPECT_EQ(fileWordAt(bytes, 99 * 2), 3) << "no key";
    EXPECT_EQ(bytes[366], 0x03) << "the print record is copied, not swapped";
    EXPECT_EQ(bytes[367], 0x00);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 366, bytes.begin() + 366 + 120),
        std::vector<uint8_t>(lumora::hPrint.begin(), lumora::hPrint.end()));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 486, bytes.begin() + 490), (std::vector<uint8_t> {0, 0, 0, 0}));
}

TEST(LumoraFileWriter, LetterPageSizeAndMarginsInBothBlocks)
{
    ScoreView score;
    fileLetterPage(score, 0, false);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LumoraFileWriter::convertToLumora(score, bytes, nullptr));
    for (const std::size_t block : {std::size_t {0}, std::size_t {490}}) {
        EXPECT_EQ(fileWordAt(bytes, block + 85 * 2), 816) << block;
        EXPECT_EQ(fileWordAt(bytes, block + 86 * 2), 1056) << block;
        EXPECT_EQ(fileWordAt(bytes, block + 82 * 2), 48) << block;
        EXPECT_EQ(fileWordAt(bytes, block + 81 * 2), 96) << block;
        EXPECT_EQ(fileWordAt(bytes, block + 83 * 2), 768) << block;
    }
    EXPECT_EQ(fileWordAt(bytes, 97 * 2), 48) << "left margin again";
    EXPECT_EQ(fileWordAt(bytes, 98 * 2), 768) << "right margin again";
}

TEST(LumoraFileWriter, EveryPageBlockCarriesItsOwnCountAndTheRectangles)
{
    ScoreView score;
    for (int32_t i = 0; i < 3; ++i)
        fileLetterPage(score, i, true);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(LumoraFileWriter::convertToLumora(score, bytes, &error)) << error;
    const FileSeen seen = readByTheTables(bytes);
    ASSERT_TRUE(seen.whole) << seen.problem;
    ASSERT_EQ(seen.pages, 3);
    EXPECT_EQ(seen.blockOffsets[0] + 350, 840u);
    for (int32_t i = 0; i < 3; ++i) {
        const std::size_t block = seen.blockOffsets[static_cast<std::size_t>(i)];
        EXPECT_EQ(seen.counts[static_cast<std::size_t>(i)], 1) << "the page number, text and style counted once";
        EXPECT_EQ(seen.countWords[static_cast<std::size_t>(i)], 16u * 1 + 512) << i;
        const std::array<int16_t, 8> rectangles {8, 23, 387, 411, 1, 38, 45, 72};
        for (std::size_t w = 0; w < rectangles.size(); ++w)
            EXPECT_EQ(fileWordAt(bytes, block + (87 + w) * 2), rectangles[w]) << "page " << i << " word " << 87 + w;
        // The page number: a text record, bottom centre, 36 points up.
        const std::size_t text = block + 356;
        EXPECT_EQ(fileWordAt(bytes, text), 3);
        EXPECT_EQ(fileWordAt(bytes, text + 8), (792 - 36) * 4 / 3) << "bottom";
        EXPECT_EQ(fileWordAt(bytes, text + 16 + 8), 21) << "Helvetica";
        EXPECT_EQ(bytes[text + 32], static_cast<uint8_t>('1' + i));
    }
    // The second page's count words sit 350 bytes into its block, which starts
    // where the first page ended.
    EXPECT_EQ(seen.blockOffsets[1], 846u + 16 + 16 + 1);
}

TEST(LumoraFileWriter, TheSampleScoreReadsWholeByTheTablesAndByTheDump)
{
    const std::unique_ptr<ScoreView> score = SampleScore::build();
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(LumoraFileWriter::convertToLumora(*score, bytes, &error)) << error;
    const FileSeen seen = readByTheTables(bytes);
    ASSERT_TRUE(seen.whole) << seen.problem << " end " << seen.end << " of " << bytes.size();
    ASSERT_EQ(seen.pages, static_cast<int32_t>(score->pageList().size()));
    int32_t records = 0;
    for (std::size_t i = 0; i < seen.counts.size(); ++i) {
        EXPECT_EQ(seen.counts[i], seen.recordsFound[i]) << "page " << i;
        EXPECT_EQ(seen.countWords[i], static_cast<uint32_t>(16 * seen.counts[i] + 512)) << "page " << i;
        records += seen.recordsFound[i];
        const Page& page = *score->pageList()[i];
        int32_t staves = 0;
        for (const auto& system : page.systemList())
            staves += system->staffCount();
        ASSERT_EQ(seen.staffNumbers[i].size(), static_cast<std::size_t>(staves)) << "page " << i;
        for (std::size_t s = 0; s < seen.staffNumbers[i].size(); ++s)
            EXPECT_EQ(seen.staffNumbers[i][s], static_cast<int16_t>(s + 1)) << "page " << i;
        EXPECT_EQ(fileWordAt(bytes, seen.blockOffsets[i] + 84 * 2), std::min(staves, 40)) << "page " << i;
    }
    EXPECT_GT(records, 50) << "the sample's objects wrote their records";

    const LumoraDump::Result dump = LumoraDump::dump(bytes);
    EXPECT_TRUE(dump.ok()) << dump.error << " at " << dump.errorOffset;
    EXPECT_EQ(dump.pages, seen.pages);
    EXPECT_EQ(dump.records, records);
}

// A measure numbered above or below the system writes one old-style number
// there, holding the measure's index plus one; numbers above staves write none.
TEST(LumoraFileWriter, MeasureNumbersAboveAndBelowTheSystemWriteOldStyleNumbers)
{
    const std::unique_ptr<ScoreView> score = SampleScore::build();
    std::vector<std::string> expected;
    int32_t counted = 0;
    for (const auto& info : score->measureMaster().measureInfoList()) {
        const auto& label = info->measureNumber();
        if (!label || score->spineFromMeasure(info->measureNum()) == nullptr)
            continue;
        const int32_t where = counted++ % 4;
        label->setWhere(where, 0, 0);
        for (int32_t place : {MeasureNumber::aboveSystem, MeasureNumber::belowSystem})
            if ((where & place) != 0)
                expected.push_back(std::to_string(info->measureNum() + 1));
    }
    ASSERT_GT(counted, 3) << "the sample numbers its measures";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(LumoraFileWriter::convertToLumora(*score, bytes, &error)) << error;
    ASSERT_TRUE(readByTheTables(bytes).whole);
    // The old-style numbers, in file order: their digits stand from byte 12.
    std::vector<std::string> found;
    std::size_t at = 490;
    for (int32_t page = 0; page < fileWordAt(bytes, 182 * 2); ++page) {
        const int32_t count = fileWordAt(bytes, at + 177 * 2);
        at += 356;
        for (int32_t record = 0; record < count; ++record) {
            const int16_t type = fileWordAt(bytes, at);
            if (type == 131) {
                std::string digits;
                for (std::size_t k = at + 12; k < at + 16 && bytes[k] >= '0' && bytes[k] <= '9'; ++k)
                    digits += static_cast<char>(bytes[k]);
                found.push_back(digits);
            }
            at += type == 3 ? 32 + static_cast<std::size_t>(fileWordAt(bytes, at + 22)) : 16;
        }
    }
    EXPECT_EQ(found, expected);
}

TEST(LumoraFileWriter, MoreThanFortyStavesKeepTheFirstFortyAndSayForty)
{
    const std::unique_ptr<ScoreView> score = SampleScore::buildLarge(45, 1);
    ASSERT_FALSE(score->pageList().empty());
    const Page& first = *score->pageList().front();
    int32_t staves = 0;
    for (const auto& system : first.systemList())
        staves += system->staffCount();
    ASSERT_GT(staves, 40);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LumoraFileWriter::convertToLumora(*score, bytes, nullptr));
    for (const std::size_t block : {std::size_t {0}, std::size_t {490}}) {
        EXPECT_EQ(fileWordAt(bytes, block + 84 * 2), 40) << block;
        EXPECT_NE(fileWordAt(bytes, block + 39 * 2), 0) << "the fortieth staff is kept";
        EXPECT_EQ(fileWordAt(bytes, block + 40 * 2), 0) << "word 40 stays 0";
    }
    EXPECT_EQ(fileWordAt(bytes, 140 * 2), 0) << "clef word 140 stays 0";
    const FileSeen seen = readByTheTables(bytes);
    ASSERT_TRUE(seen.whole) << seen.problem;
    EXPECT_EQ(seen.staffNumbers[0].size(), static_cast<std::size_t>(staves)) << "every staff still writes its record";
}

TEST(LumoraFileWriter, BracePairsCountStavesAcrossThePage)
{
    const std::unique_ptr<ScoreView> score = SampleScore::build();
    const Page& page = *score->pageList().front();
    ASSERT_GE(page.systemList().size(), 2u);
    // The first system's last brace stops short of its last staff: the next
    // system's staves still count on from that last staff.
    const System& first = *page.systemList().front();
    ASSERT_GE(first.staffCount(), 2);
    ASSERT_FALSE(first.brace().braceList().empty());
    first.brace().braceList().back()->setStartStaff(0);
    first.brace().braceList().back()->setEndStaff(0);
    LumoraFileWriter::Table expected {};
    std::size_t n = 0;
    int32_t offset = 0;
    for (const auto& system : page.systemList()) {
        for (const auto& brace : system->brace().braceList()) {
            expected[n++] = static_cast<int16_t>(offset + brace->startStaff() + 1);
            expected[n++] = static_cast<int16_t>(offset + brace->endStaff() + 1);
        }
        offset += system->staffCount();
    }
    std::vector<uint8_t> bytes;
    LumoraFileWriter writer(bytes);
    writer.fillBraceData(page);
    EXPECT_EQ(writer.braceData(), expected);
}

// The global clef table by kind: the octave treble clefs count as treble,
// kinds Lumora has no code for as 0; the whole file carries the table from
// word 100 on.
TEST(LumoraFileWriter, TheGlobalClefTableCodesEachKind)
{
    const struct {
        int32_t clef;
        int16_t code;
    } rows[] = {{10, 1}, {11, 4}, {12, 2}, {13, 3}, {14, 1}, {15, 1}, {16, 0}, {17, 0}, {9, 0}, {18, 0}, {320, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.clef);
        const std::unique_ptr<ScoreView> score = SampleScore::build();
        const Page& page = *score->pageList().front();
        const System& first = *page.systemList().front();
        ASSERT_FALSE(first.clefList().empty());
        first.clefList().front()->setRoutineCode(row.clef);
        std::vector<uint8_t> bytes;
        LumoraFileWriter writer(bytes);
        writer.fillClefData(page);
        EXPECT_EQ(writer.clefData()[0], row.code);
        std::vector<uint8_t> file;
        ASSERT_TRUE(LumoraFileWriter::convertToLumora(*score, file, nullptr));
        EXPECT_EQ(fileWordAt(file, 100 * 2), row.code);
    }
}

TEST(LumoraFileWriter, APageOfMoreRecordsThanItsCountHoldsIsRefusedAndNothingWritten)
{
    const std::unique_ptr<ScoreView> score = SampleScore::build();
    Measure& bar = *score->voices().front().front();
    Measure::ImageList list = bar.noteList();
    for (int32_t i = 0; i < 32768; ++i)
        list.push_back(LMRest::create(LMRest::quarterCode));
    bar.setNoteList(list);
    std::vector<uint8_t> bytes {1, 2, 3};
    std::string error;
    EXPECT_FALSE(LumoraFileWriter::convertToLumora(*score, bytes, &error));
    EXPECT_NE(error.find("page 1"), std::string::npos) << error;
    EXPECT_NE(error.find("32767"), std::string::npos) << error;
    EXPECT_EQ(bytes, (std::vector<uint8_t> {1, 2, 3})) << "the buffer is given back as it was";

    // Saved, the old file stays whole.
    const test::PrivateFolder own("lumora-refused");
    const std::filesystem::path& folder = own.path();
    const std::filesystem::path path = folder / "old.lmr";
    std::ofstream(path, std::ios::binary) << "old";
    EXPECT_FALSE(ScoreExport::writeLumora(*score, path, &error));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

TEST(LumoraFileWriter, SavingWritesTheFileOrSaysWhyAndKeepsTheOldOne)
{
    const std::unique_ptr<ScoreView> score = SampleScore::build();
    const test::PrivateFolder own("lumora-save");
    const std::filesystem::path& folder = own.path();
    const std::filesystem::path path = folder / "score.lmr";
    std::string error;
    ASSERT_TRUE(ScoreExport::writeLumora(*score, path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), {});
    std::vector<uint8_t> expected;
    ASSERT_TRUE(LumoraFileWriter::convertToLumora(*score, expected, nullptr));
    EXPECT_EQ(written, expected);

    const std::filesystem::path missing = folder / "no-such-folder" / "score.lmr";
    error.clear();
    EXPECT_FALSE(ScoreExport::writeLumora(*score, missing, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(LumoraFileWriter, AScoreWithoutPagesIsRefused)
{
    ScoreView score;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(LumoraFileWriter::convertToLumora(score, bytes, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace tessarel
