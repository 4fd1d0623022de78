/*
 * Checks the typed stream format byte by byte, in both directions and for both byte orders. The
 * helpers encoded() and decoded() deal with a single value by cutting off or adding the stream
 * header and type string, so a test needs to state only the value's own bytes. Other tests feed
 * complete hand-built streams to the reader, and the last one checks that the writer refuses
 * values that do not match their type string.
 */
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessarel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The start of a little-endian stream. 0x0b is the length of the eleven characters after it, and
// 0x81 announces a two-byte integer, here 0xe8 0x03 with the low byte first, which is 1000.
const Bytes header = {0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm', 't', 'y', 'p', 'e', 'd', 0x81, 0xe8, 0x03};

// The bytes of one value after the header and its group's new type string.
template <class T>
Bytes encoded(const char* type, T value)
{
    TypedStreamWriter writer;
    writer.encodeValuesOfObjCTypes(type, value);
    const Bytes& data = writer.data();
    // Skips the 16 header bytes and three more: 0x84 for a new string, its length 1 and the type
    // character. A longer type string would shift the cut, so this works for one-character types
    // only.
    return Bytes(data.begin() + static_cast<std::ptrdiff_t>(header.size() + 3), data.end());
}

// Builds the stream that encoded() takes apart, using only the first character of the type. The
// check for the end makes a value fail if it reads correctly but leaves bytes behind.
template <class T>
T decoded(const char* type, const Bytes& value)
{
    Bytes stream = header;
    stream.insert(stream.end(), {0x84, 0x01, static_cast<std::uint8_t>(type[0])});
    stream.insert(stream.end(), value.begin(), value.end());
    TypedStreamReader reader(stream);
    T result{};
    reader.decodeValuesOfObjCTypes(type, result);
    EXPECT_TRUE(reader.atEnd());
    return result;
}

TEST(TypedStreamEncoding, IntegersUseTheShortestPlatformForm)
{
    struct Row {
        std::int32_t value;
        Bytes bytes;
    };
    // Low negative bytes serve as tags and references, so a single byte reaches down only to -110
    // (0x92); -111 already needs 0x81 and two bytes. Likewise 752 is 0x02f0, written 0x81 0xf0
    // 0x02. The two-byte form stops at -32767 for this type, and -32768 takes 0x82 and four bytes.
    const Row rows[] = {
        {0, {0x00}},
        {1, {0x01}},
        {-1, {0xff}},
        {127, {0x7f}},
        {-110, {0x92}},
        {-111, {0x81, 0x91, 0xff}},
        {-120, {0x81, 0x88, 0xff}},
        {752, {0x81, 0xf0, 0x02}},
        {32767, {0x81, 0xff, 0x7f}},
        {-32767, {0x81, 0x01, 0x80}},
        {-32768, {0x82, 0x00, 0x80, 0xff, 0xff}},
        {65535, {0x82, 0xff, 0xff, 0x00, 0x00}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(encoded("i", row.value), row.bytes);
        EXPECT_EQ(decoded<std::int32_t>("i", row.bytes), row.value);
    }
    EXPECT_EQ(encoded("q", std::int64_t{-9000000000LL}), (Bytes{0x87, 0x00, 0xe6, 0x8e, 0xe7, 0xfd, 0xff, 0xff, 0xff}));
    // The size of the value picks the form, not the width of the type: a 64-bit 64 still takes one
    // byte.
    EXPECT_EQ(encoded("q", std::int64_t{64}), Bytes{0x40});
    // The same number needs four bytes as an "i" above, but a 16-bit type keeps it in the two-byte
    // form.
    EXPECT_EQ(encoded("s", std::int16_t{-32768}), (Bytes{0x81, 0x00, 0x80}));
    // Unsigned values are sign-extended, then truncated.
    EXPECT_EQ(encoded("I", std::uint32_t{0xffffffff}), Bytes{0xff});
    EXPECT_EQ(decoded<std::uint32_t>("I", {0xff}), 0xffffffffu);
    EXPECT_EQ(decoded<std::uint16_t>("S", {0x81, 0xff, 0xff}), 0xffff);
    // Raw bytes are never tags.
    EXPECT_EQ(encoded("c", static_cast<char>(0x84)), Bytes{0x84});
    EXPECT_EQ(decoded<std::uint8_t>("C", {0x86}), 0x86);
}

TEST(TypedStreamEncoding, IntegralRealsAreWrittenAsIntegers)
{
    EXPECT_EQ(encoded("f", 0.0f), Bytes{0x00});
    // Negative zero counts as integral, so it is written as integer 0 and its sign is lost.
    EXPECT_EQ(encoded("f", -0.0f), Bytes{0x00});
    EXPECT_EQ(encoded("f", 1.0f), Bytes{0x01});
    EXPECT_EQ(encoded("f", -5.0f), Bytes{0xfb});
    EXPECT_EQ(encoded("f", 826.0f), (Bytes{0x81, 0x3a, 0x03}));
    EXPECT_EQ(encoded("f", 0.5647059f), (Bytes{0x83, 0x91, 0x90, 0x10, 0x3f}));
    // After 0x83 the type sets the width: four bytes for "f", eight for "d", low byte first. 3.5
    // is 0x40600000 as a float.
    EXPECT_EQ(encoded("f", 3.5f), (Bytes{0x83, 0x00, 0x00, 0x60, 0x40}));
    EXPECT_EQ(encoded("d", 21692800.0), (Bytes{0x82, 0x80, 0x01, 0x4b, 0x01}));
    EXPECT_EQ(encoded("d", 100.5), (Bytes{0x83, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x59, 0x40}));
    EXPECT_EQ(encoded("d", 700000000.523), (Bytes{0x83, 0xaa, 0xf1, 0x42, 0x80, 0x93, 0xdc, 0xc4, 0x41}));
    // Integral but not a float: the test goes through float, so it stays real.
    EXPECT_EQ(encoded("d", 16777217.0).front(), 0x83);
    // Just below 2^31 rounds to 2^31 as a float; no overflowing conversion.
    EXPECT_EQ(encoded("d", 2147483600.0).front(), 0x83);
    // Neither has an integer value, so both have to stay in the real form.
    EXPECT_EQ(encoded("f", std::numeric_limits<float>::quiet_NaN()).front(), 0x83);
    EXPECT_EQ(encoded("f", std::numeric_limits<float>::infinity()).front(), 0x83);

    EXPECT_EQ(decoded<float>("f", {0x83, 0x91, 0x90, 0x10, 0x3f}), 0.5647059f);
    // A real type also accepts the integer forms when read, up to the eight-byte one in the next
    // line.
    EXPECT_EQ(decoded<double>("d", {0x81, 0x3a, 0x03}), 826.0);
    EXPECT_EQ(decoded<double>("d", {0x87, 0x00, 0xe6, 0x8e, 0xe7, 0xfd, 0xff, 0xff, 0xff}), -9000000000.0);
}

TEST(TypedStreamEncoding, ConstructedExamplesMatchThePlatformBytes)
{
    // NSArray holding the same string twice: a literal, then a back reference.
    Bytes expected = header;
    // Strings and objects are numbered separately, both from 0x92. Among the strings, "@" comes
    // first, so 0x92 names that type again. Among the objects, the array is 0x92, its class 0x93,
    // NSObject 0x94 and the string 0x95. So 0x94 gives NSString its superclass, and the 0x95 near
    // the end is the second use of the same string. 0x85 ends the class chain, 0x86 an object.
    Bytes body = {0x84, 0x01, 0x40, 0x84, 0x84, 0x84, 0x07, 'N', 'S', 'A', 'r', 'r', 'a', 'y', 0x00, 0x84, 0x84, 0x08,
                  'N', 'S', 'O', 'b', 'j', 'e', 'c', 't', 0x00, 0x85, 0x84, 0x01, 0x69, 0x02, 0x92, 0x84, 0x84, 0x84,
                  0x08, 'N', 'S', 'S', 't', 'r', 'i', 'n', 'g', 0x01, 0x94, 0x84, 0x01, 0x2b, 0x02, 'a', 'b', 0x86,
                  0x92, 0x95, 0x86};
    expected.insert(expected.end(), body.begin(), body.end());

    ArchivablePtr root = TypedStreamReader::unarchiveObjectWithData(expected);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->archiveClassName(), "NSArray");
    // Equal bytes also require that the reader kept both entries as one object, since two equal
    // strings would be written out twice.
    EXPECT_EQ(TypedStreamWriter::archivedDataWithRootObject(root), expected);
}

TEST(TypedStreamEncoding, BigEndianStreamsAreRead)
{
    // The name reads "typedstream" here, against "streamtyped" in the little-endian header, and
    // the high byte comes first: 0x81 0x03 0xe8 is 1000 and 0x81 0x02 0xf0 is 752.
    Bytes stream = {0x04, 0x0b, 't', 'y', 'p', 'e', 'd', 's', 't', 'r', 'e', 'a', 'm', 0x81, 0x03, 0xe8,
                    0x84, 0x03, 'i', 'f', 'd', 0x81, 0x02, 0xf0, 0x83, 0x40, 0x60, 0x00, 0x00,
                    0x83, 0x40, 0x59, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00};
    TypedStreamReader reader(stream);
    EXPECT_TRUE(reader.isBigEndian());
    EXPECT_EQ(reader.systemVersion(), 1000);
    std::int32_t count = 0;
    float single = 0;
    double real = 0;
    reader.decodeValuesOfObjCTypes("ifd", count, single, real);
    EXPECT_EQ(count, 752);
    EXPECT_EQ(single, 3.5f);
    EXPECT_EQ(real, 100.5);
}

TEST(TypedStreamEncoding, BigEndianScalarGroupsReadInOnePassAsGroupByGroup)
{
    // The same group twice: its type string given, then named by reference, which
    // the one-pass read takes; tagged values of each width turned round.
    Bytes stream = {0x04, 0x0b, 't', 'y', 'p', 'e', 'd', 's', 't', 'r', 'e', 'a', 'm', 0x81, 0x03, 0xe8,
                    0x84, 0x03, 'i', 'f', 'd', 0x81, 0x02, 0xf0, 0x83, 0x40, 0x60, 0x00, 0x00,
                    0x83, 0x40, 0x59, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x92, 0x82, 0xff, 0xfe, 0x79, 0x60, 0x83, 0xc0, 0x20, 0x00, 0x00,
                    0x83, 0x3f, 0xf0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
    // Static, so the characters behind the view outlive the reader and both reads are given the
    // same storage.
    static const std::string types = "ifd";
    const std::string_view stable = types;
    TypedStreamReader reader(stream);
    std::vector<Coder::ScalarValue> first;
    // Has to come first: this group spells out its type string, which the 0x92 of the second group
    // refers back to.
    reader.decodeScalarGroup(stable, [&](std::size_t, const Coder::ScalarValue& value) { first.push_back(value); });
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].integer, 752);
    EXPECT_EQ(first[1].real, 3.5);
    EXPECT_EQ(first[2].real, 100.5);
    Coder::ScalarValue values[3] {};
    const std::string_view groups[] = {stable};
    // The result is the number of groups read, one here, not the number of values.
    ASSERT_EQ(reader.decodeScalarGroups(groups, values), 1u);
    EXPECT_EQ(values[0].integer, -100000);
    EXPECT_EQ(values[1].real, -2.5);
    // The bits are 0x3ff0000000000001, so the last byte has to land in the lowest place; passing
    // through a float would round the value to 1.0.
    EXPECT_EQ(values[2].real, std::nextafter(1.0, 2.0));
}

TEST(TypedStreamEncoding, ValuesMustFitTheirTypeEncoding)
{
    TypedStreamWriter writer;
    std::int32_t number = 1;
    float single = 1;
    std::array<char, 4> name{};
    // Types must match exactly, with no conversion even for a 1 that would fit: an int is refused
    // as a float, a signed int as unsigned, a float as a double.
    EXPECT_THROW(writer.encodeValuesOfObjCTypes("f", number), ArchiveError);
    EXPECT_THROW(writer.encodeValuesOfObjCTypes("I", number), ArchiveError);
    EXPECT_THROW(writer.encodeValuesOfObjCTypes("d", single), ArchiveError);
    // The counts must agree as well: four characters against five, then one value against two
    // types, both loose and in a struct.
    EXPECT_THROW(writer.encodeValuesOfObjCTypes("[5c]", name), ArchiveError);
    EXPECT_THROW(writer.encodeValuesOfObjCTypes("ii", number), ArchiveError);
    EXPECT_THROW(writer.encodeValuesOfObjCTypes("{ii}", std::tie(number)), ArchiveError);
    // Here the count fits, but the closing bracket is absent, so the type string itself is
    // refused.
    EXPECT_THROW(writer.encodeValuesOfObjCTypes("[4c", name), ArchiveError);
    // A typed stream has no keys, so the keyed call throws instead of dropping the key.
    EXPECT_THROW(writer.encodeIntForKey(1, "key"), ArchiveError);
}

} // namespace
} // namespace tessarel
