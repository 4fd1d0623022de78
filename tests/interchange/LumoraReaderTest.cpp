/*
 * Checks LumoraReader against files put together byte by byte with LumoraBytes, whose calls append
 * in file order: a header or bare block first, then records. Two layouts are covered: the current
 * one, with a page count and a record count per page, and an old one whose records simply follow a
 * 95-word block from byte 190. Accepted files are judged by their pages, items and converted
 * words, refused ones by an error text that ends in a byte position. The count given to pageBlock
 * has to agree with the records appended after it, or the reader would take the following bytes
 * for something else.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interchange/LumoraReader.h"
#include "platform/DecodeBudget.h"
#include "tests/interchange/LumoraBytes.h"

namespace tessarel {
namespace {

using test::LumoraBytes;

// Comes back empty when the reader refuses the file, with the reason left in error, so tests that
// expect success can print it.
std::optional<LumoraFile> readBytes(const LumoraBytes& file, std::string& error)
{
    return LumoraReader::read(file.bytes, &error);
}

// Two pages; the second's size words are nonsense and its records start right
// after a text and a picture.
LumoraBytes twoPages()
{
    LumoraBytes file;
    file.currentHeader(2);
    file.pageBlock(2, 816, 1056, 200);
    file.record(108, 1, 200, 64, 200, 700);
    file.note(99, 24, 10, 210, 100);
    // The count of 4 includes both pictures although they never become items: a text, two pictures
    // and a rest are four records, of which two are kept.
    file.pageBlock(4, 1, 2, 300);
    file.text("Largo", 5);
    file.picture(3);
    file.picture(4);
    file.record(61, 10, 250, 90);
    return file;
}

TEST(LumoraReader, ReadsTwoCurrentLayoutPagesWithTheFirstPagesHeight)
{
    LumoraBytes file;
    file.currentHeader(2);
    file.pageBlock(1, 816, 1056, 200);
    file.record(108, 1, 200, 64, 200, 700);
    // The 10 and 20 are this block's own size words. The reader is expected to replace them with
    // the first page's 816 and 1056, while word 0 keeps the 300 given here.
    file.pageBlock(0, 10, 20, 300);
    ASSERT_EQ(file.bytes.size(), 1202u + 16u);
    std::string error;
    const auto read = readBytes(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_FALSE(read->oldLayout);
    // Sizes are scaled by 0.75: 816 x 0.75 = 612 and 1056 x 0.75 = 792.
    EXPECT_FLOAT_EQ(read->pageWidth, 612.0f);
    EXPECT_FLOAT_EQ(read->pageHeight, 792.0f);
    ASSERT_EQ(read->pages.size(), 2u);
    ASSERT_EQ(read->pages[0].items.size(), 1u);
    EXPECT_EQ(read->pages[0].items[0].record.routineCode(), 108);
    EXPECT_EQ(read->pages[0].items[0].record.h(2), 700);
    // The second page converts its staff positions against the first's size.
    EXPECT_EQ(read->pages[1].block[85], 816);
    EXPECT_EQ(read->pages[1].block[86], 1056);
    EXPECT_EQ(read->pages[1].block[0], 300);
    EXPECT_TRUE(read->pages[1].items.empty());
}

TEST(LumoraReader, TextsAndPicturesTakeTheirBytesAndTheNextRecordFollows)
{
    std::string error;
    const auto read = readBytes(twoPages(), error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->pages.size(), 2u);
    const auto& items = read->pages[1].items;
    // Pictures are skipped; the text and the rest after them are read.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].isText);
    EXPECT_EQ(items[0].text, "Largo");
    EXPECT_EQ(items[0].style.word(4), 21);
    EXPECT_EQ(items[1].record.routineCode(), 61);
    EXPECT_EQ(items[1].record.special(), 10);
    // Two records on the first page plus the text and the rest on the second; skipped pictures are
    // left out of the total.
    EXPECT_EQ(read->recordCount(), 4u);
}

TEST(LumoraReader, PicturesOfOddAndEvenSizeTakeTheirPadByte)
{
    for (const int32_t size : {0, 1, 2, 3, 4, 255}) {
        SCOPED_TRACE(size);
        LumoraBytes file;
        file.currentHeader(1);
        file.pageBlock(2);
        // The picture's own record takes 16 bytes, so its size field starts at pictureAt + 16.
        // Sizes 3 and 4 both take 14 bytes from there: 10 + 3 + 1 and 10 + 4.
        const std::size_t pictureAt = file.bytes.size();
        file.picture(size);
        // From the size field: 10 + S bytes, and a pad byte for odd S.
        EXPECT_EQ(file.bytes.size() - (pictureAt + 16), static_cast<std::size_t>(10 + size + size % 2));
        // A record right behind the picture shows whether the reader stopped at the correct byte:
        // one byte off, and its type would not read as 62.
        file.record(62, 0, 250, 90);
        std::string error;
        const auto read = readBytes(file, error);
        ASSERT_TRUE(read) << error;
        ASSERT_EQ(read->pages[0].items.size(), 1u);
        EXPECT_EQ(read->pages[0].items[0].record.routineCode(), 62);
    }
}

TEST(LumoraReader, TextDecodesMacRomanAndRefusesLengthsOutsideItsBuffer)
{
    LumoraBytes file;
    file.currentHeader(1);
    file.pageBlock(1);
    // 0x8E is an e with acute accent in Mac Roman and becomes the two UTF-8 bytes C3 A9, so four
    // bytes in the file give five in the string.
    file.text(std::string("caf\x8e", 4), 4);
    std::string error;
    const auto read = readBytes(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->pages[0].items[0].text, "caf\xc3\xa9");

    struct Case {
        int32_t length;
        bool accepted;
    };
    for (const Case& c : {Case {0, true}, Case {4095, true}, Case {4096, false}, Case {-1, false}, Case {32767, false}}) {
        SCOPED_TRACE(c.length);
        LumoraBytes bad;
        bad.currentHeader(1);
        bad.pageBlock(1);
        // Style words follow the text's 16-byte record, and the length is the fourth of them,
        // hence the + 6 in the expected position.
        const std::size_t styleAt = bad.bytes.size() + 16;
        // The modulo leaves accepted lengths unchanged, so those texts are complete. For 4096 no
        // text bytes follow at all, yet the error must name the range and not the end of the file.
        bad.text(std::string(static_cast<std::size_t>(std::max(c.length, 0) % 4096), 'a'), c.length);
        std::string refusal;
        const auto result = readBytes(bad, refusal);
        EXPECT_EQ(result.has_value(), c.accepted) << refusal;
        if (!c.accepted) {
            EXPECT_EQ(refusal, "the text of record 1 of page 1 claims " + std::to_string(c.length)
                                   + " bytes, outside 0-4095 (at byte " + std::to_string(styleAt + 6) + ")");
        }
    }
}

TEST(LumoraReader, OldLayoutReadsFromByte190AndConvertsNoteAccidentals)
{
    LumoraBytes file;
    file.block(95, {{0, 200}, {85, 816}, {86, 1056}});
    ASSERT_EQ(file.bytes.size(), 190u);
    struct Case {
        int32_t type;
        uint8_t from;
        uint8_t to;
    };
    // The same byte is converted or kept depending on the type: 4 becomes 14 in a note of type 99
    // but stays 4 in type 77, and 10 stays 10 in type 61. A note's 0 stays 0.
    const Case cases[] = {{99, 4, 14}, {99, 10, 25}, {99, 11, 24}, {99, 0, 0}, {141, 1, 11}, {77, 4, 4}, {61, 10, 10}};
    for (const Case& c : cases)
        file.note(c.type, c.from, 0, 300, 100);
    std::string error;
    const auto read = readBytes(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->oldLayout);
    EXPECT_FLOAT_EQ(read->pageHeight, 792.0f);
    ASSERT_EQ(read->pages.size(), 1u);
    ASSERT_EQ(read->pages[0].items.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].type);
        EXPECT_EQ(read->pages[0].items[i].record.byteAt(2), cases[i].to);
    }
}

TEST(LumoraReader, AnOldFileWhoseFirstRecordLooksLikeTheLayoutWordsIsTakenForTheCurrentLayout)
{
    LumoraBytes file;
    file.block(95, {{85, 816}, {86, 1056}});
    // Type 1 with special 2 stands where the layout words 95 and 96 are read.
    file.record(1, 2, 300, 100);
    std::string error;
    EXPECT_FALSE(readBytes(file, error));
    EXPECT_EQ(error, "the file ends inside the global block (at byte 206)");

    LumoraBytes other;
    other.block(95, {{85, 816}, {86, 1056}});
    // With 3 instead of 2 in the second word the file is read as an old one.
    other.record(1, 3, 300, 100);
    const auto read = readBytes(other, error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->oldLayout);
}

TEST(LumoraReader, FilesOfNoPagesOrNoBytesAreRefused)
{
    struct Case {
        int32_t pages;
        std::string error;
    };
    for (const Case& c : {Case {0, "the file holds 0 pages (at byte 364)"}, Case {-3, "the file holds -3 pages (at byte 364)"}}) {
        LumoraBytes file;
        file.currentHeader(c.pages);
        // A page block follows so that the refusal comes from the count and not from missing data.
        file.pageBlock(0);
        std::string error;
        EXPECT_FALSE(readBytes(file, error));
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_FALSE(LumoraReader::read({}, &error));
    EXPECT_EQ(error, "the file is empty (at byte 0)");
}

TEST(LumoraReader, APageOfNoRecordsIsFollowedByTheNextBlock)
{
    // A negative count is treated like zero: no records are read, and the next block starts
    // directly behind this one.
    for (const int32_t count : {0, -5}) {
        LumoraBytes file;
        file.currentHeader(2);
        file.pageBlock(count);
        file.pageBlock(1);
        file.record(61, 0, 250, 90);
        std::string error;
        const auto read = readBytes(file, error);
        ASSERT_TRUE(read) << error;
        EXPECT_TRUE(read->pages[0].items.empty());
        ASSERT_EQ(read->pages[1].items.size(), 1u);
    }
}

TEST(LumoraReader, EveryTruncationIsRefusedWithTheByteWhereDataIsMissing)
{
    LumoraBytes old;
    old.block(95, {{85, 816}, {86, 1056}});
    old.note(99, 4, 0, 300, 100);
    old.note(97, 0, 0, 300, 140);
    for (const LumoraBytes& whole : {twoPages(), old}) {
        for (std::size_t cut = 0; cut < whole.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            const std::vector<uint8_t> part(whole.bytes.begin(), whole.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            std::string error;
            const auto read = LumoraReader::read(part, &error);
            // An old file cut on a record boundary is a shorter old file.
            if (read) {
                EXPECT_TRUE(read->oldLayout);
                // In the old file, cuts at 190 and 206 leave zero and one whole record.
                EXPECT_EQ((cut - 190) % 16, 0u);
                continue;
            }
            const auto at = error.rfind("(at byte ");
            ASSERT_NE(at, std::string::npos) << error;
            // The 9 skips "(at byte ", and stoul stops at the closing bracket. A position beyond
            // cut would lie outside the bytes the reader was given.
            EXPECT_LE(std::stoul(error.substr(at + 9)), cut) << error;
        }
    }
}

TEST(LumoraReader, ABudgetSpentElsewhereRefusesTheFile)
{
    const LumoraBytes file = twoPages();
    DecodeBudget budget(file.bytes.size());
    // Leaves 100 units of the budget. The same file is accepted in an earlier test, so the spent
    // budget is what makes the read fail here.
    ASSERT_TRUE(budget.charge(budget.limit() - 100));
    std::string error;
    EXPECT_FALSE(LumoraReader::read(file.bytes, budget, &error));
    EXPECT_NE(error.find("(at byte "), std::string::npos) << error;
}

}  // namespace
}  // namespace tessarel
