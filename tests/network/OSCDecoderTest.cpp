/*
 * Decodes OSC packets, some written out byte by byte and some put together with OscBytes, and
 * checks the address and arguments or the refusal. The helpers decoded and refusal hold the checks
 * shared by the message tests. Bundles are tested apart, through decodeOMBundle, which wants a
 * title message followed by a text message. Damaged input has to fail with a reason and not give a
 * partial result that passes for a good one.
 */
#include "network/OSCDecoder.h"

#include "network/PSYDataScanner.h"
#include "tests/network/OscBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tessarel {
namespace {

using namespace std::string_literals;
using test::OscBytes;

// Uses EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
// value. After a failure the caller still gets a message, so tests check the argument count with
// ASSERT before indexing.
OSCDecoder::Message decoded(const std::string& packet)
{
    OSCDecoder::Message message;
    std::string error;
    EXPECT_TRUE(OSCDecoder::decodeMessage(packet, message, &error)) << error;
    return message;
}

// A refusal must also say why: an empty error fails the test as much as a packet that is accepted.
std::string refusal(const std::string& packet)
{
    OSCDecoder::Message message;
    std::string error;
    EXPECT_FALSE(OSCDecoder::decodeMessage(packet, message, &error));
    EXPECT_FALSE(error.empty());
    return error;
}

// The s suffix matters in these packets: without it the string would end at the first zero byte,
// right after the address.
TEST(OSCDecoderTest, PauseWithOneIntegerByHand)
{
    // "/pause" padded to 8, ",i" padded to 4, then 1.
    const std::string packet = "/pause\0\0,i\0\0\0\0\0\x01"s;
    const OSCDecoder::Message message = decoded(packet);
    EXPECT_EQ(message.address, "/pause");
    ASSERT_EQ(message.arguments.size(), 1u);
    EXPECT_EQ(message.arguments[0], NetArgument(int32_t {1}));
}

TEST(OSCDecoderTest, AStringOfFourBytesIsFollowedByAWholeZeroWord)
{
    // "abcd" takes eight bytes: its four and four zero bytes; the int follows.
    const std::string packet = "/x\0\0,si\0abcd\0\0\0\0\0\0\0\x07"s;
    const OSCDecoder::Message message = decoded(packet);
    ASSERT_EQ(message.arguments.size(), 2u);
    EXPECT_EQ(message.arguments[0], NetArgument("abcd"s));
    EXPECT_EQ(message.arguments[1], NetArgument(int32_t {7}));
}

TEST(OSCDecoderTest, AnEmptyTagStringGivesNoArguments)
{
    // The lone comma is a tag string with no tags in it; the second packet ends after the address.
    EXPECT_TRUE(decoded(OscBytes().string("/stop").string(",")).arguments.empty());
    // No tags at all: the same.
    EXPECT_TRUE(decoded(OscBytes().string("/stop")).arguments.empty());
}

TEST(OSCDecoderTest, FloatsIntsAndStringsInOrder)
{
    // OscBytes does not compare values with tags, so the calls must follow the letters of the tag
    // string one by one.
    const OSCDecoder::Message message = decoded(OscBytes()
                                                    .string("/rnote")
                                                    .string(",fiffiiif")
                                                    .float32(60.5f)
                                                    .int32(0)
                                                    .float32(1.0f)
                                                    .float32(0.0f)
                                                    .int32(4)
                                                    .int32(5)
                                                    .int32(17)
                                                    .float32(-0.25f));
    const NetArguments expected {60.5f, int32_t {0}, 1.0f, 0.0f, int32_t {4}, int32_t {5}, int32_t {17}, -0.25f};
    EXPECT_EQ(message.arguments, expected);
}

// The arguments after a type this program does not take stay where they are.
TEST(OSCDecoderTest, OtherTypesAreSkippedBySize)
{
    // The skipped sizes are 8 bytes for d and h, none for T and N, and for b a size word plus its
    // bytes padded to four: 4 + 5 + 3 = 12. A wrong size for one of them would make 42 and "end"
    // be read from the wrong place.
    const OSCDecoder::Message message = decoded(OscBytes()
                                                    .string("/mix")
                                                    .string(",dbhTiNs")
                                                    .raw("\x40\x09\x21\xfb\x54\x44\x2d\x18"s)  // a double
                                                    .int32(5)
                                                    .raw("blob\x01\0\0\0"s)  // five bytes, padded
                                                    .raw("\0\0\0\0\0\0\0\x09"s)  // a 64-bit integer
                                                    .int32(42)
                                                    .string("end"));
    const NetArguments expected {int32_t {42}, "end"s};
    EXPECT_EQ(message.arguments, expected);
}

TEST(OSCDecoderTest, DamagedMessagesAreRefused)
{
    struct Case {
        const char* name;
        std::string packet;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // An unknown type is refused, not skipped, since its size is not known and what follows could
    // not be found. NaN and infinity are refused although their four bytes are complete. T takes
    // no bytes and gives no argument, so the limit of 64 counts tags and not the arguments
    // produced.
    const Case cases[] = {
        {"address without end", "/pau"s},
        {"empty address", "\0\0\0\0,i\0\0\0\0\0\x01"s},
        {"tags without end", "/p\0\0,iii"s},
        {"int cut off", "/p\0\0,i\0\0\0\0"s},
        {"float cut off", "/p\0\0,f\0\0\x3f\x80"s},
        {"string without end", "/p\0\0,s\0\0abcdefgh"s},
        {"string not UTF-8", "/p\0\0,s\0\0\xff\xfe\0\0"s},
        {"unknown type", OscBytes().string("/p").string(",xi").int32(1)},
        {"blob past the end", OscBytes().string("/p").string(",b").int32(1000).raw("abcd")},
        {"blob of negative size", OscBytes().string("/p").string(",b").int32(-4)},
        {"double cut off", OscBytes().string("/p").string(",d").int32(1)},
        {"not a number", OscBytes().string("/tempo").string(",f").float32(nan)},
        {"infinite", OscBytes().string("/tempo").string(",f").float32(inf)},
        {"too many arguments", OscBytes().string("/p").string("," + std::string(65, 'T'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refusal(c.packet);
    }
    // Sixty-four arguments are taken.
    EXPECT_TRUE(decoded(OscBytes().string("/p").string("," + std::string(64, 'T'))).arguments.empty());
}

TEST(OSCDecoderTest, AlignmentMovesToTheNextWordOnly)
{
    // Seven bytes, so that the last word is incomplete: from 5 the next word would start at 8, but
    // the position stops at the end, 7. A position already on a word, such as 0, does not move.
    PSYDataScanner scanner("abcdefg"s);
    OSCDecoder::alignParser(scanner);
    EXPECT_EQ(scanner.scanLocation(), 0);
    scanner.setScanLocation(1);
    OSCDecoder::alignParser(scanner);
    EXPECT_EQ(scanner.scanLocation(), 4);
    scanner.setScanLocation(5);
    OSCDecoder::alignParser(scanner);
    EXPECT_EQ(scanner.scanLocation(), 7);
}

// The builder converts to a string that is copied into the result before the temporary is gone.
std::string omMessage(const char* address, const std::string& text)
{
    return OscBytes().string(address).string(",s").string(text);
}

TEST(OSCDecoderTest, TheOMBundleGivesTitleAndText)
{
    const std::string text = "(<POLY> <VOICE> x <VOICE> y <VOICE> z)";
    // The header takes 16 bytes, the title's size word 4 and its message 24, so the size of the
    // text element stands at byte 44. The title has to come first; the other order is refused
    // below.
    const std::string packet = OscBytes::bundle().element(omMessage("/qvp/docid", "Piece")).element(omMessage("/qvp/contents", text));
    OSCDecoder::OMBundle bundle;
    std::string error;
    ASSERT_TRUE(OSCDecoder::decodeOMBundle(packet, bundle, &error)) << error;
    EXPECT_EQ(bundle.title, "Piece");
    EXPECT_EQ(bundle.text, text);
}

// Such bundles must never empty or overwrite a score.
TEST(OSCDecoderTest, IncompleteOMBundlesAreRefused)
{
    const std::string docid = omMessage("/qvp/docid", "Piece");
    const std::string contents = omMessage("/qvp/contents", "(<VOICE> x)");
    struct Case {
        const char* name;
        std::string packet;
    };
    // "no time tag" has 12 bytes, so four of the tag's eight are absent. The empty title and empty
    // text are well-formed messages, refused for their content alone. A size is checked against
    // the bytes that are left, so 4000 and -8 both fail before an element is read.
    const Case cases[] = {
        {"no time tag", "#bundle\0\0\0\0\0"s},
        {"first size 0", OscBytes::bundle().int32(0)},
        {"no contents", OscBytes::bundle().element(docid)},
        {"second size 0", OscBytes::bundle().element(docid).int32(0)},
        {"contents first", OscBytes::bundle().element(contents).element(docid)},
        {"other message", OscBytes::bundle().element(docid).element(omMessage("/tempo", "x"))},
        {"empty text", OscBytes::bundle().element(docid).element(omMessage("/qvp/contents", ""))},
        {"empty title", OscBytes::bundle().element(omMessage("/qvp/docid", "")).element(contents)},
        {"title not a string", OscBytes::bundle().element(OscBytes().string("/qvp/docid").string(",i").int32(3)).element(contents)},
        {"element past the end", OscBytes::bundle().element(docid).int32(4000).raw(contents)},
        {"element of negative size", OscBytes::bundle().int32(-8).raw(docid)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bundle and error for each case, so a reason left by an earlier one cannot satisfy
        // the check.
        OSCDecoder::OMBundle bundle;
        std::string error;
        EXPECT_FALSE(OSCDecoder::decodeOMBundle(c.packet, bundle, &error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace tessarel
