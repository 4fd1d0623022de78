// The Lumora dump over files the writer makes and over damaged ones: it reads
// what a sound file holds and stops at the first byte that breaks the layout,
// saying where.
#include "interchange/LumoraDump.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/LumoraFileWriter.h"
#include "interchange/LumoraRecordWriters.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

// A file of two letter pages: the first with a staff, a sharp-dotted quarter
// and a label text, the second with the page number only.
std::vector<uint8_t> twoPageFile()
{
    ScoreView score;
    for (int32_t i = 0; i < 2; ++i) {
        auto page = std::make_shared<Page>();
        page->setPageNumber(i);
        score.addPage(page);
        auto number = std::make_shared<PageNumber>();
        number->setQVScore(&score);
        number->setThePage(page.get());
        number->setPageNumberData(0, 0, 36.0f, 36.0f);
        page->setPNumber(number);
    }
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(LumoraFileWriter::convertToLumora(score, bytes, nullptr));
    return bytes;
}

void dumpSetWord(std::vector<uint8_t>& bytes, std::size_t at, int16_t value)
{
    bytes[at] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

TEST(LumoraDump, PrintsTheBlocksAndEveryRecordOfASoundFile)
{
    const std::vector<uint8_t> bytes = twoPageFile();
    const LumoraDump::Result dump = LumoraDump::dump(bytes);
    ASSERT_TRUE(dump.ok()) << dump.text;
    EXPECT_EQ(dump.pages, 2);
    EXPECT_EQ(dump.records, 2);
    EXPECT_NE(dump.text.find("layout: current, 2 pages, key code 3"), std::string::npos) << dump.text;
    EXPECT_NE(dump.text.find("page 1 at byte 490: 1 records, count word 528"), std::string::npos) << dump.text;
    EXPECT_NE(dump.text.find("page 2 at byte 879: 1 records"), std::string::npos) << dump.text;
    EXPECT_NE(dump.text.find("type 3,"), std::string::npos);
    EXPECT_NE(dump.text.find(": \"2\""), std::string::npos) << "the second page's number as text";
    EXPECT_NE(dump.text.find("end: 2 pages, 2 records, " + std::to_string(bytes.size()) + " bytes"),
        std::string::npos);
}

TEST(LumoraDump, DamagedFilesStopWithTheReasonAndTheByte)
{
    const std::vector<uint8_t> sound = twoPageFile();
    struct Damage {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string reason;
        std::size_t at;
    };
    std::vector<Damage> damages;
    damages.push_back({"cut in the header", {sound.begin(), sound.begin() + 100}, "ends inside its header", 100});
    damages.push_back({"cut before the first page", {sound.begin(), sound.begin() + 400}, "before its first page", 400});
    damages.push_back({"cut in a page block", {sound.begin(), sound.begin() + 600}, "inside the block of page 1", 600});
    damages.push_back({"cut in the text", {sound.begin(), sound.begin() + 846 + 20}, "inside the style", 866});
    {
        std::vector<uint8_t> bytes = sound;
        dumpSetWord(bytes, 846, 0);
        damages.push_back({"null record", bytes, "record type 0 is not one of 1 to 159", 846});
    }
    {
        std::vector<uint8_t> bytes = sound;
        dumpSetWord(bytes, 846, 160);
        damages.push_back({"type past the table", bytes, "record type 160", 846});
    }
    {
        std::vector<uint8_t> bytes = sound;
        dumpSetWord(bytes, 846 + 16 + 6, 30000);
        damages.push_back({"text longer than the file", bytes, "inside the text at byte 846", bytes.size()});
    }
    {
        std::vector<uint8_t> bytes = sound;
        dumpSetWord(bytes, 846 + 16 + 6, -1);
        damages.push_back({"negative text length", bytes, "has length -1", 846 + 16 + 6});
    }
    {
        std::vector<uint8_t> bytes = sound;
        dumpSetWord(bytes, 182 * 2, 0);
        damages.push_back({"no pages", bytes, "holds 0 pages", 182 * 2});
    }
    {
        std::vector<uint8_t> bytes = sound;
        dumpSetWord(bytes, 490 + 177 * 2, -3);
        damages.push_back({"negative count", bytes, "holds -3 records", 490 + 177 * 2});
    }
    {
        std::vector<uint8_t> bytes = sound;
        bytes.push_back(7);
        damages.push_back({"bytes after the last page", bytes, "1 bytes follow the last page", sound.size()});
    }
    for (const Damage& damage : damages) {
        const LumoraDump::Result dump = LumoraDump::dump(damage.bytes);
        EXPECT_FALSE(dump.ok()) << damage.name;
        EXPECT_NE(dump.error.find(damage.reason), std::string::npos) << damage.name << ": " << dump.error;
        EXPECT_EQ(dump.errorOffset, damage.at) << damage.name;
        const std::string last = "(at byte " + std::to_string(damage.at) + ")\n";
        ASSERT_GE(dump.text.size(), last.size()) << damage.name;
        EXPECT_EQ(dump.text.substr(dump.text.size() - last.size()), last) << damage.name;
    }
}

TEST(LumoraDump, OldLayoutFilesAreOnePageOfRecordsAfterTheHeader)
{
    std::vector<uint8_t> bytes(190, 0);
    std::vector<uint8_t> record(16, 0);
    record[1] = 99;
    bytes.insert(bytes.end(), record.begin(), record.end());
    const LumoraDump::Result dump = LumoraDump::dump(bytes);
    ASSERT_TRUE(dump.ok()) << dump.text;
    EXPECT_EQ(dump.pages, 1);
    EXPECT_EQ(dump.records, 1);
    EXPECT_NE(dump.text.find("record 1 at byte 190: type 99"), std::string::npos) << dump.text;
}

}  // namespace
}  // namespace tessarel
