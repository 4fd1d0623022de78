/*
 * Checks a scanner that walks a position through a block of bytes, reading numbers in either byte
 * order, floats, strings and byte patterns. A successful read moves the position on, so the reads
 * within a test depend on their order. A failed read must leave the position where it was, which
 * lets a caller try something else from the same place.
 */
#include "network/PSYDataScanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tessarel {
namespace {

using namespace std::string_literals;
using Encoding = PSYDataScanner::StringEncoding;

TEST(PSYDataScannerTest, NumbersAreReadInTheirByteOrder)
{
    // Every byte differs, so a value shows which bytes were read and in which order: 01 02 gives
    // 0x0201 little-endian, and the next two give 0x0304 big-endian.
    const std::string bytes = "\x01\x02\x03\x04\x05\x06\x07\x08"s;
    PSYDataScanner scanner(bytes);
    uint16_t little16 = 0;
    ASSERT_TRUE(scanner.scanLittleEndianInt16(&little16));
    EXPECT_EQ(little16, 0x0201);
    uint16_t big16 = 0;
    ASSERT_TRUE(scanner.scanBigEndianInt16(&big16));
    EXPECT_EQ(big16, 0x0304);
    uint32_t big32 = 0;
    ASSERT_TRUE(scanner.scanBigEndianInt32(&big32));
    EXPECT_EQ(big32, 0x05060708u);
    EXPECT_TRUE(scanner.isAtEnd());

    PSYDataScanner again(bytes);
    uint64_t little64 = 0;
    ASSERT_TRUE(again.scanLittleEndianInt64(&little64));
    EXPECT_EQ(little64, 0x0807060504030201ull);
    again.setScanLocation(0);
    uint64_t big64 = 0;
    ASSERT_TRUE(again.scanBigEndianInt64(&big64));
    EXPECT_EQ(big64, 0x0102030405060708ull);
    again.setScanLocation(0);
    uint32_t little32 = 0;
    ASSERT_TRUE(again.scanLittleEndianInt32(&little32));
    EXPECT_EQ(little32, 0x04030201u);
    // The 32-bit read before this moved the position to 4, where the byte is 5.
    uint8_t byte = 0;
    ASSERT_TRUE(again.scanInt8(&byte));
    EXPECT_EQ(byte, 5);
}

TEST(PSYDataScannerTest, FloatsSwappedAreBigEndian)
{
    // 1.5f is 0x3FC00000; 1.5 as a double 0x3FF8000000000000.
    PSYDataScanner scanner("\x3F\xC0\x00\x00\x00\x00\xC0\x3F"s);
    float big = 0.0f;
    ASSERT_TRUE(scanner.scanSwappedFloat(&big));
    EXPECT_EQ(big, 1.5f);
    float little = 0.0f;
    ASSERT_TRUE(scanner.scanFloat(&little));
    EXPECT_EQ(little, 1.5f);

    PSYDataScanner doubles("\x3F\xF8\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xF8\x3F"s);
    double bigDouble = 0.0;
    ASSERT_TRUE(doubles.scanSwappedDouble(&bigDouble));
    EXPECT_EQ(bigDouble, 1.5);
    double littleDouble = 0.0;
    ASSERT_TRUE(doubles.scanDouble(&littleDouble));
    EXPECT_EQ(littleDouble, 1.5);
}

// A scan that would read past the end fails and leaves the position alone.
TEST(PSYDataScannerTest, ShortReadsFailWithoutMoving)
{
    PSYDataScanner scanner("\x01\x02\x03"s);
    // A null out-parameter still moves the position here, to 1, which leaves two bytes for the
    // cases below.
    ASSERT_TRUE(scanner.scanInt8(nullptr));
    struct Case {
        const char* name;
        bool (*scan)(PSYDataScanner&);
    };
    // Lengths of 3 and more ask for too much, and -1 is refused too. The pattern matches the next
    // byte, 02, but not the one after it, so a partial match must not move the position either. An
    // empty pattern fails instead of matching nothing.
    const Case cases[] = {
        {"int32", [](PSYDataScanner& s) { return s.scanBigEndianInt32(nullptr); }},
        {"int64", [](PSYDataScanner& s) { return s.scanLittleEndianInt64(nullptr); }},
        {"float", [](PSYDataScanner& s) { return s.scanSwappedFloat(nullptr); }},
        {"double", [](PSYDataScanner& s) { return s.scanDouble(nullptr); }},
        {"data 3", [](PSYDataScanner& s) { return s.scanDataOfLength(nullptr, 3); }},
        {"data -1", [](PSYDataScanner& s) { return s.scanDataOfLength(nullptr, -1); }},
        {"string 3", [](PSYDataScanner& s) {
             std::string text;
             return s.scanStringOfLengthUsingEncoding(&text, 3, Encoding::ascii);
         }},
        {"pattern", [](PSYDataScanner& s) { return s.scanDataIntoData("\x02\x04"s, nullptr); }},
        {"empty pattern", [](PSYDataScanner& s) { return s.scanDataIntoData("", nullptr); }},
    };
    // The cases share one scanner, and the two bytes left are read afterwards to show that it
    // still works.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.scan(scanner));
        EXPECT_EQ(scanner.scanLocation(), 1);
    }
    uint16_t two = 0;
    EXPECT_TRUE(scanner.scanBigEndianInt16(&two));
    EXPECT_EQ(two, 0x0203);
    EXPECT_FALSE(scanner.scanInt8(nullptr));
}

TEST(PSYDataScannerTest, StringsStopOnTheirZeroByte)
{
    PSYDataScanner scanner("/pause\0\0,i\0\0"s);
    std::string text;
    ASSERT_TRUE(scanner.scanStringUsingEncoding(&text, Encoding::ascii));
    EXPECT_EQ(text, "/pause");
    // The zero byte is not consumed, so the caller has to step over it.
    EXPECT_EQ(scanner.scanLocation(), 6);
    EXPECT_EQ(scanner.peekByte(), 0);
    // Without an out-parameter nothing moves.
    EXPECT_TRUE(scanner.scanStringUsingEncoding(nullptr, Encoding::ascii));
    EXPECT_EQ(scanner.scanLocation(), 6);
    // Moves to the comma at 8 without consuming it, and does so although the out-parameter is
    // null.
    ASSERT_TRUE(scanner.scanUpToDataIntoData(",", nullptr));
    EXPECT_EQ(scanner.scanLocation(), 8);
    EXPECT_TRUE(scanner.scanDataIntoData(",", &text));
    EXPECT_EQ(text, ",");
    // No further ",": the rest is read; nothing left to read fails.
    ASSERT_TRUE(scanner.scanUpToDataIntoData(",", &text));
    EXPECT_EQ(text, "i\0\0"s);
    EXPECT_FALSE(scanner.scanUpToDataIntoData(",", &text));
    // At the end a string scan succeeds with an empty string, unlike the scan up to a pattern just
    // before. No zero byte is needed to close it.
    ASSERT_TRUE(scanner.scanStringUsingEncoding(&text, Encoding::ascii));
    EXPECT_EQ(text, "");
}

TEST(PSYDataScannerTest, EncodingsRefuseWhatTheyCannotDecode)
{
    EXPECT_TRUE(PSYDataScanner::decodes("\xC3\xA9tude", Encoding::utf8));
    EXPECT_FALSE(PSYDataScanner::decodes("\xC3\xA9tude", Encoding::ascii));
    // In order: a two-byte sequence cut short, an overlong form of a slash, a surrogate, a
    // five-byte form and a continuation byte on its own. UTF-8 allows none of them.
    for (const std::string& bad : {"\xC3"s, "\xC0\xAF"s, "\xED\xA0\x80"s, "\xF8\x88\x80\x80\x80"s, "\x80"s}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PSYDataScanner::decodes(bad, Encoding::utf8));
    }
    PSYDataScanner scanner("\xFF\xFE\0"s);
    std::string text;
    EXPECT_FALSE(scanner.scanStringUsingEncoding(&text, Encoding::utf8));
    EXPECT_EQ(scanner.scanLocation(), 0);
    // A length of zero succeeds even in front of bytes that cannot be decoded, as none of them are
    // looked at.
    EXPECT_TRUE(scanner.scanStringOfLengthUsingEncoding(&text, 0, Encoding::utf8));
    EXPECT_EQ(scanner.scanLocation(), 0);
}

TEST(PSYDataScannerTest, ThePositionStaysWithinTheBytes)
{
    PSYDataScanner scanner("abcd");
    // Positions outside the bytes are moved to the nearest end, not refused: 99 becomes 4 and -5
    // becomes 0.
    scanner.setScanLocation(99);
    EXPECT_EQ(scanner.scanLocation(), 4);
    scanner.setScanLocation(-5);
    EXPECT_EQ(scanner.scanLocation(), 0);
    // The scanner keeps its own copy.
    std::string bytes = "wxyz";
    auto kept = PSYDataScanner::scannerWithData(bytes);
    // Changed after the scanner was made; reading 'Q' below would mean that it looks at the
    // caller's string.
    bytes[0] = 'Q';
    uint8_t first = 0;
    ASSERT_TRUE(kept->scanInt8(&first));
    EXPECT_EQ(first, 'w');
}

} // namespace
} // namespace tessarel
