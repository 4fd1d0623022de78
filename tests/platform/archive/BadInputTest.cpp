/*
 * Feeds damaged typed streams and keyed archives to their readers and checks that the damage comes
 * out as an ArchiveError with the expected words and, where a test states one, the expected byte.
 * Typed streams are spelled out byte by byte behind a common header. Keyed archives are either
 * plist trees that libplist serialises or binary lists put together by hand or through a builder,
 * which can hold damage a tree cannot express. The table-driven tests decode inside a try, record
 * a failure if control gets past the call, and examine the error in the catch. Later tests
 * register their own classes to watch object lifetimes and what a coder hands to initWithCoder.
 */
#include "platform/archive/ArchivedString.h"
#include "platform/archive/BinaryPropertyListCheck.h"
#include "platform/archive/GenericObject.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "tests/fuzz/BinaryPropertyListBuilder.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tessarel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The header is 16 bytes: the version 4, the length 11, the eleven letters of the signature, then
// 0x81 announcing a two-byte little-endian integer, here 0x03e8 or 1000. A body therefore starts
// at byte 16, and the offsets expected for such streams are 16 plus the position in the body.
// Changing the header's length would shift them.
Bytes withHeader(std::initializer_list<std::uint8_t> body)
{
    static const std::uint8_t header[] = {0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm',
                                          't',  'y',  'p', 'e', 'd', 0x81, 0xe8, 0x03};
    Bytes bytes(std::begin(header), std::end(header));
    for (std::uint8_t byte : body)
        bytes.push_back(byte);
    return bytes;
}

// Reads every top-level group; the first fault comes out as ArchiveError.
void readAll(const Bytes& bytes)
{
    // A fault raised while the reader is being made leaves from here, outside the try, because
    // there is no reader yet whose objects could be released.
    TypedStreamReader reader(bytes);
    try {
        while (!reader.atEnd())
            reader.decodeGroup();
    } catch (...) {
        // The bare throw passes on the caught exception itself, so the caller still sees its
        // message and offset after the objects have been let go.
        reader.releaseDecodedObjects();
        throw;
    }
    reader.releaseDecodedObjects();
}

// Back references in these rows are single bytes read as signed numbers plus 110: 0x92 is -110 and
// means entry 0, 0x93 entry 1, 0x95 entry 3. Strings are numbered in one table, objects and
// classes together in another. In the class chain row the object is entry 0 and its class entry 1,
// so the 0x93 at byte 27 names the class still being read as its own superclass.
TEST(TypedStreamBadInput, FaultsNameWhatAndWhere)
{
    struct Row {
        const char* name;
        Bytes bytes;
        // A fragment looked for inside what(), so the wording around it may change without
        // breaking the row.
        const char* message;
        std::size_t offset;
    };
    // The offset depends on the fault. A bad value is placed at its own byte, such as the tag 0x80
    // at 19, while a bad type string or an oversized array is placed where its group starts, at
    // 16. In the truncated group, 0x81 at byte 19 promises two bytes and one follows, so the fault
    // is at 20, where the integer's bytes begin. The count of 1000000 is 40 42 0f 00, low byte
    // first, and is reported at 44, the start of the group holding it.
    const Row rows[] = {
        {"empty file", {}, "empty file", 0},
        {"wrong signature", {0x04, 0x0b, 'x', 't', 'r', 'e', 'a', 'm', 't', 'y', 'p', 'e', 'd', 0x81, 0xe8, 0x03},
         "bad signature", 1},
        {"old streamer", {0x03, 0x0b}, "streamer version 3", 0},
        {"truncated header", {0x04, 0x0b, 's', 't', 'r'}, "truncated", 2},
        {"truncated group", withHeader({0x84, 0x01, 0x69, 0x81, 0x01}), "truncated", 20},
        {"string reference past the table", withHeader({0x84, 0x01, 0x69, 0x01, 0x95}), "string table", 20},
        {"object reference past the table", withHeader({0x84, 0x01, 0x40, 0xa0}), "points past", 19},
        // The NSArray example with its element pointing at a class (#1) instead of the string.
        {"reference to a class as an object",
         withHeader({0x84, 0x01, 0x40, 0x84, 0x84, 0x84, 0x07, 'N', 'S', 'A', 'r', 'r', 'a', 'y', 0x00, 0x84, 0x84,
                     0x08, 'N', 'S', 'O', 'b', 'j', 'e', 'c', 't', 0x00, 0x85, 0x84, 0x01, 0x69, 0x01, 0x92, 0x93,
                     0x86}),
         "not an object", 49},
        {"class chain refers to itself",
         withHeader({0x84, 0x01, 0x40, 0x84, 0x84, 0x84, 0x03, 'F', 'o', 'o', 0x00, 0x93}), "cycle", 27},
        {"object without class", withHeader({0x84, 0x01, 0x40, 0x84, 0x85}), "without a class", 20},
        {"string longer than the file", withHeader({0x84, 0x01, 0x2b, 0x81, 0xff, 0x7f, 'a'}), "larger than", 19},
        {"negative string length", withHeader({0x84, 0x01, 0x2b, 0xfe}), "negative", 19},
        {"byte array longer than the file", withHeader({0x84, 0x06, '[', '9', '9', '9', 'c', ']', 0x01}),
         "larger than", 16},
        {"huge array of empty values", withHeader({0x84, 0x0d, '[', '1', '0', '0', '0', '0', '0', '0', '0', '0', '0', '!', ']'}),
         "larger than", 16},
        {"unbalanced type string", withHeader({0x84, 0x02, '[', '4'}), "malformed type string", 16},
        {"unsupported type code", withHeader({0x84, 0x01, '^', 0x00}), "malformed type string", 16},
        {"union", withHeader({0x84, 0x03, '(', 'i', ')', 0x00}), "unions", 16},
        {"tag where an integer belongs", withHeader({0x84, 0x01, 0x69, 0x80}), "unexpected tag 0x80", 19},
        // Reference + 110 once wrapped around into the table.
        {"64-bit back reference at the top of the range",
         withHeader({0x84, 0x01, 0x40, 0x87, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}),
         "reference 9223372036854775807 points past the 0 entries", 19},
        {"64-bit back reference at the bottom of the range",
         withHeader({0x84, 0x01, 0x40, 0x87, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}), "points past", 19},
        {"end tag where a group belongs", withHeader({0x86}), "end of object", 16},
        {"array count larger than the file",
         withHeader({0x84, 0x01, 0x40, 0x84, 0x84, 0x84, 0x07, 'N', 'S', 'A', 'r', 'r', 'a', 'y', 0x00, 0x84, 0x84,
                     0x08, 'N', 'S', 'O', 'b', 'j', 'e', 'c', 't', 0x00, 0x85, 0x84, 0x01, 0x69, 0x82, 0x40, 0x42,
                     0x0f, 0x00, 0x92, 0x85}),
         "count of 1000000", 44},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            readAll(row.bytes);
            // ADD_FAILURE records the missing error without leaving the test, so the remaining
            // rows still run.
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& error) {
            EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << error.what();
            EXPECT_EQ(error.offset(), row.offset) << error.what();
        }
    }
}

// Bytes of the file inside a message are escaped: a NUL no longer cuts the reason
// and offset off, a newline no longer splits the line, and no escape sequence
// reaches the terminal.
TEST(TypedStreamBadInput, MessagesAreOnePrintableLine)
{
    struct Row {
        const char* name;
        // A std::string because a NUL can be part of it: the first row gives the length 3
        // explicitly, which keeps the ^ after the NUL.
        std::string types;
        // The quoted text as it must appear in the message; the C++ literal is escaped once more,
        // so "\\x00" here stands for the four visible characters \x00.
        const char* shown;
    };
    const Row rows[] = {
        {"NUL", std::string("i\0^", 3), "\"\\x00^\": unsupported type code"},
        {"newline", "\n", "\"\\n\": unsupported type code"},
        {"terminal escape", "\x1b[2J", "\"\\x1b[2J\""},
        {"byte above ASCII", "\xff", "\"\\xff\""},
        {"quote and backslash", "\"\\", "\"\\\"\\\\\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The length is written as one byte, which the reader takes as a signed integer with some
        // values reserved for tags, so the type strings in the rows have to stay short.
        Bytes bytes = withHeader({0x84, static_cast<std::uint8_t>(row.types.size())});
        bytes.insert(bytes.end(), row.types.begin(), row.types.end());
        try {
            readAll(bytes);
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& error) {
            const std::string what = error.what();
            EXPECT_EQ(std::strlen(error.what()), what.size());
            // Both bounds are needed because char may be signed or not: a raw 0xff is either -1,
            // below 0x20, or 255, above 0x7e, and fails in both cases.
            EXPECT_TRUE(std::all_of(what.begin(), what.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) << what;
            EXPECT_NE(what.find(row.shown), std::string::npos) << what;
            // The position comes last in the message, so finding it there shows that the type
            // string did not cut the text short. Byte 16 is where the group begins, straight after
            // the header.
            EXPECT_TRUE(what.ends_with("(at byte 16)")) << what;
        }
    }

    // A type string of the wrong group, given where an object was expected.
    Bytes mismatch = withHeader({0x84, 0x04, 'i', '\n', 0x1b, 'c', 0x00});
    try {
        TypedStreamReader::unarchiveObjectWithData(mismatch);
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& error) {
        // The whole text is compared. In it \x1b is the escape byte, and the c behind it is the
        // last type code, not a further hex digit.
        EXPECT_STREQ(error.what(), "type string \"i\\n\\x1bc\" where \"@\" was expected (at byte 16)");
    }
}

// The "i" group with the value 5 takes bytes 16 to 19, so the "ff" group starts at 20. The first
// decode has to succeed, because it moves the reader on to the second group; the fault must then
// be placed there and not at the start of the stream.
TEST(TypedStreamBadInput, GroupOfAnotherTypeThanExpected)
{
    Bytes bytes = withHeader({0x84, 0x01, 0x69, 0x05, 0x84, 0x02, 0x66, 0x66, 0x01, 0x02});
    TypedStreamReader reader(bytes);
    std::int32_t count = 0;
    reader.decodeValuesOfObjCTypes("i", count);
    EXPECT_EQ(count, 5);
    float x = 0;
    float y = 0;
    std::int32_t z = 0;
    try {
        reader.decodeValuesOfObjCTypes("ffi", x, y, z);
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& error) {
        // message() is the reason alone, without the "(at byte ...)" ending that what() adds, so
        // it can be compared exactly.
        EXPECT_EQ(error.message(), "type string \"ff\" where \"ffi\" was expected");
        EXPECT_EQ(error.offset(), 20u);
    }
}

TEST(TypedStreamBadInput, DeepNestingIsRefusedNotOverflowed)
{
    // 5000 arrays each holding the next one.
    Bytes bytes = withHeader({0x84, 0x01, 0x40, 0x84, 0x84, 0x84, 0x07, 'N', 'S', 'A', 'r', 'r', 'a', 'y', 0x00,
                              0x84, 0x84, 0x08, 'N', 'S', 'O', 'b', 'j', 'e', 'c', 't', 0x00, 0x85, 0x84, 0x01,
                              0x69, 0x01, 0x92});
    // Each pass adds one array in five bytes: 0x84 starts a new object, 0x93 is class entry 1,
    // NSArray, 0x95 is string entry 3, "i", followed by the count 1, and 0x92 is string entry 0,
    // "@", opening the group whose element the next pass supplies.
    for (int i = 0; i < 5000; ++i)
        bytes.insert(bytes.end(), {0x84, 0x93, 0x95, 0x01, 0x92});
    try {
        TypedStreamReader::unarchiveObjectWithData(bytes);
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& error) {
        // The data also stops before the innermost array gets its element, so only the wording
        // tells the depth limit from a plain truncation.
        EXPECT_NE(std::string(error.what()).find("nested too deeply"), std::string::npos) << error.what();
    }
}

TEST(TypedStreamBadInput, EveryTruncationOfAFixtureFailsCleanly)
{
    // The fixture was written by other software and sits beside the clone, not in it.
    const std::filesystem::path fixture =
        std::filesystem::path(TESSAREL_SHARED_DIR) / "fixtures" / "typedstream" / "colorlist.clr";
    // GTEST_SKIP leaves the test, so a checkout without the shared folder reports a skip rather
    // than a failure.
    if (!std::filesystem::exists(fixture))
        GTEST_SKIP() << "no typed-stream fixture at " << fixture.string() << " (the shared folder is not beside this clone)";
    std::ifstream in(fixture, std::ios::binary);
    Bytes whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Stops the test when the fixture opens badly or is nearly empty, since the loop below would
    // then try next to nothing and still pass.
    ASSERT_GT(whole.size(), 1000u);
    // The step grows with the size: 0 to 8 one by one, then 10, 12, 14, 16, 19 and so on. Cuts in
    // the header are tried densely, and a large fixture still needs few rounds.
    for (std::size_t size = 0; size < whole.size(); size += 1 + size / 8) {
        SCOPED_TRACE(size);
        Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            readAll(part);
            // A cut exactly between top-level groups is a complete, shorter stream.
        } catch (const ArchiveError& error) {
            // A fault may sit at the cut itself, one past the last byte kept, but not beyond it.
            EXPECT_LE(error.offset(), size);
        }
    }
}

// Takes over root and frees it together with the nodes set or appended into it, so a caller must
// not use or free any of them afterwards. The bytes are copied out before the library's buffer is
// given back.
Bytes keyedBytes(plist_t root)
{
    char* data = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &data, &length);
    Bytes bytes(data, data + length);
    plist_to_bin_free(data);
    plist_free(root);
    return bytes;
}

// A valid keyed archive of one dictionary object, built by hand, with one defect.
Bytes keyedArchive(const char* defect)
{
    // In "$objects" entry 0 is "$null", entry 1 the array and entry 2 its class description, and
    // UIDs are indices into that list. "$top" names entry 1, whose only element is UID 1 again,
    // the array itself. A defect that matches none of the comparisons, such as "", leaves the
    // archive whole.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(std::string(defect) == "version" ? 99 : 100000));
    plist_t top = plist_new_dict();
    // The list has three entries, so 40 here and 7 below both lie past its end, one reached from
    // "$top" and the other from inside an object.
    plist_dict_set_item(top, "root", plist_new_uid(std::string(defect) == "root past the end" ? 40 : 1));
    plist_dict_set_item(root, "$top", top);
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string(std::string(defect) == "no $null" ? "null" : "$null"));
    plist_t object = plist_new_dict();
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_uid(std::string(defect) == "element past the end" ? 7 : 1));
    plist_dict_set_item(object, "NS.objects", list);
    // Two different faults: "no class" leaves the key out, while "class is null" keeps it but lets
    // it name entry 0, the "$null" string. They are expected to give different messages.
    if (std::string(defect) != "no class")
        plist_dict_set_item(object, "$class", plist_new_uid(std::string(defect) == "class is null" ? 0 : 2));
    plist_array_append_item(objects, object);
    plist_t description = plist_new_dict();
    if (std::string(defect) != "no class name")
        plist_dict_set_item(description, "$classname", plist_new_string("NSArray"));
    plist_array_append_item(objects, description);
    plist_dict_set_item(root, "$objects", objects);
    return keyedBytes(root);
}

TEST(KeyedArchiveBadInput, FaultsAreReported)
{
    struct Row {
        const char* defect;
        const char* message;
    };
    const Row rows[] = {
        {"version", "$version"},
        {"no $null", "$null"},
        {"root past the end", "points past"},
        {"element past the end", "points past"},
        {"no class", "no \"$class\""},
        {"class is null", "points nowhere"},
        {"no class name", "$classname"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.defect);
        Bytes bytes = keyedArchive(row.defect);
        try {
            // Some of these faults may be raised by the constructor and others by
            // decodeRootObject, so both stand inside the try and the row does not say which it
            // was.
            KeyedUnarchiver unarchiver(bytes);
            unarchiver.decodeRootObject();
            unarchiver.releaseDecodedObjects();
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& error) {
            EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << error.what();
        }
    }

    // The same archive without a defect is a self-containing array: the cycle resolves.
    Bytes good = keyedArchive("");
    KeyedUnarchiver unarchiver(good);
    ArchivablePtr root = unarchiver.decodeRootObject();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->archiveClassName(), "NSArray");
    // This comes after the last look at root: the array holds itself, and letting go of root alone
    // would not undo that cycle.
    unarchiver.releaseDecodedObjects();

    // The signature is right, but the three bytes after it cannot hold the 32-byte trailer. The
    // second input is the beginning of a typed stream, not of a property list.
    Bytes notPlist = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3};
    // The braces matter: with parentheses the statement inside the macro would declare a variable
    // named notPlist instead of making an unarchiver from it.
    EXPECT_THROW(KeyedUnarchiver{notPlist}, ArchiveError);
    Bytes typed = {0x04, 0x0b};
    EXPECT_THROW(KeyedUnarchiver{typed}, ArchiveError);
}

TEST(KeyedArchiveBadInput, PropertyListsThatWouldExhaustTheParserAreRefused)
{
    // Forty arrays each holding the next one twice: 2^40 nodes once expanded.
    Bytes exploding = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::size_t> offsets;
    // Each array takes three bytes, 0xa2 for two entries and then the same index twice, so object
    // i starts at byte 8 + 3 * i. References lead only forward, so there is no cycle to find; only
    // the doubling at each level makes the list large. Object 40, an integer at byte 128, ends the
    // chain.
    for (std::uint8_t i = 0; i < 40; ++i) {
        offsets.push_back(exploding.size());
        exploding.insert(exploding.end(), {0xa2, static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)});
    }
    offsets.push_back(exploding.size());
    exploding.insert(exploding.end(), {0x10, 0x00});
    std::size_t table = exploding.size();
    // Offsets are two bytes each, high byte first. The 41 of them start at byte 130 and take 82
    // bytes, so with the trailer the whole list is only 244 bytes long.
    for (std::size_t offset : offsets)
        exploding.insert(exploding.end(), {static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset)});
    Bytes trailer(32, 0);
    // Trailer bytes 6 and 7 are the sizes of an offset and of a reference. The object count, the
    // top object and the table's position follow as eight-byte big-endian numbers, so byte 15 is
    // the low byte of the count and bytes 30 and 31 the low bytes of the position. The top object
    // stays 0.
    trailer[6] = 2;
    trailer[7] = 1;
    trailer[15] = static_cast<std::uint8_t>(offsets.size());
    trailer[30] = static_cast<std::uint8_t>(table >> 8);
    trailer[31] = static_cast<std::uint8_t>(table);
    exploding.insert(exploding.end(), trailer.begin(), trailer.end());
    try {
        KeyedUnarchiver unarchiver(exploding);
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find("expands far beyond its size"), std::string::npos) << error.what();
    }

    // A key with a NUL character inside.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    Bytes withNul = keyedBytes(root);
    // The - 1 leaves out the terminating NUL of the literal, which the archive does not store
    // after the key.
    auto key = std::search(withNul.begin(), withNul.end(), std::begin("$archiver"), std::end("$archiver") - 1);
    ASSERT_NE(key, withNul.end());
    // Overwriting the "c" in place keeps the key's length, so the offsets in the list stay true
    // and the NUL is the only damage.
    key[3] = 0;
    try {
        KeyedUnarchiver unarchiver(withNul);
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find("NUL character"), std::string::npos) << error.what();
        // The key has nine characters, few enough for its length to fit in the marker, so the
        // string object starts exactly one byte before its text.
        EXPECT_EQ(error.offset(), static_cast<std::size_t>(key - withNul.begin()) - 1);
    }
}

// Damage the property-list parser would only answer with "cannot parse" (or a
// crash) is refused before it runs, naming the object and its byte.
TEST(KeyedArchiveBadInput, PropertyListDamageNamesWhatAndWhere)
{
    using hostile::BinaryPropertyListBuilder;
    struct Row {
        const char* name;
        Bytes bytes;
        const char* message;
        std::size_t offset;
    };
    // Objects are numbered from 0 in the order given, and the first is the top unless stated. The
    // high half of a marker is the kind and the low half the count; 0xf means an integer object
    // with the count follows, so 0xaf 0x12 0x3b9aca00 claims 1000000000 entries. "Damaged length"
    // puts 0x20, the marker of a real, where that integer belongs. In the last row the dictionary
    // fills bytes 8 to 10, which puts its key at 11.
    auto list = [](std::initializer_list<Bytes> objects, std::uint64_t top = 0) {
        BinaryPropertyListBuilder builder;
        for (const Bytes& object : objects)
            builder.add(object);
        return builder.bytes(top);
    };
    // Objects start at byte 8, so a lone top object's references start at byte 9.
    std::vector<Row> rows = {
        {"entries past the end", list({{0xaf, 0x12, 0x3b, 0x9a, 0xca, 0x00, 0x01}, {0x10, 0x00}}),
         "array (object 0) claims 1000000000 entries, more than the", 8},
        {"reference past the objects", list({{0xa1, 0x05}, {0x10, 0x00}}),
         "a reference in array (object 0) to object 5 points past the 2 objects", 9},
        {"key that is not a string", list({{0xd1, 0x01, 0x01}, {0x10, 0x00}}),
         "a key of dictionary (object 0) is not a string", 9},
        {"unknown marker", list({{0x70}}), "object 0 has the unknown marker 0x70", 8},
        {"string past the end", list({{0x5f, 0x10, 0xff, 'a'}}), "string (object 0) claims 255 bytes", 8},
        {"UTF-16 string past the end", list({{0x6f, 0x10, 0x80, 0x00, 'a'}}), "string (object 0) claims 128 characters", 8},
        {"damaged length", list({{0x5f, 0x20, 0x01}}), "string (object 0) has a damaged length", 8},
        {"array holding itself", list({{0xa1, 0x00}}), "array (object 0) contains itself", 9},
        {"NUL in a UTF-16 key", list({{0xd1, 0x01, 0x02}, {0x62, 0x00, 'a', 0x00, 0x00}, {0x10, 0x00}}),
         "string (object 1) holds a NUL character", 11},
    };
    // Trailer faults are placed at their field: the trailer starts 32 bytes before the end.
    Bytes noTop = list({{0x10, 0x00}}, 3);
    // The top object's index is the eight-byte field at byte 16 of the trailer; the expected
    // offset is the start of that field, not the byte that holds the 3.
    rows.push_back({"top object missing", noTop, "the top object 3 is not among the 1 objects", noTop.size() - 32 + 16});
    // The one integer takes bytes 8 and 9, so the offset table is the single byte at 10, right
    // before the trailer. That table entry is where the fault is placed.
    Bytes outside = list({{0x10, 0x00}});
    outside[outside.size() - 32 - 1] = 0xf0; // the one offset points into the trailer
    rows.push_back({"object outside the data", outside, "object 0 has offset 240, outside the object data", 10});
    Bytes zeroSizes = list({{0x10, 0x00}});
    // Only the offset size is damaged, yet the message names both sizes, so the reference size 1
    // in it is the untouched value.
    zeroSizes[zeroSizes.size() - 32 + 6] = 0;
    rows.push_back(
        {"offset size 0", zeroSizes, "offset size 0 or reference size 1 is not 1 to 8 bytes", zeroSizes.size() - 32 + 6});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            KeyedUnarchiver unarchiver(row.bytes);
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& error) {
            EXPECT_NE(error.message().find(row.message), std::string::npos) << error.what();
            EXPECT_EQ(error.offset(), row.offset) << error.what();
        }
    }
}

// The parser recurses once per level: nesting is refused one level past the limit,
// before the parser sees it, and the limit itself is still parsed.
TEST(KeyedArchiveBadInput, NestingIsLimitedBeforeParsing)
{
    // Builds levels arrays in all: each but the last holds the next one, and the last is the empty
    // array 0xa0. For 3 levels that is object 0 holding 1, 1 holding 2, and 2 empty.
    auto nested = [](std::uint64_t levels) {
        hostile::BinaryPropertyListBuilder builder;
        for (std::uint64_t i = 0; i + 1 < levels; ++i)
            builder.addContainer(0xa, {i + 1});
        builder.add({0xa0});
        return builder.bytes(0);
    };
    const int limit = BinaryPropertyListCheck::maximumDepth;
    try {
        KeyedUnarchiver unarchiver(nested(limit));
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& error) {
        // The top is an array, so this list is refused as well, but for a reason that comes up
        // only once the nesting has been accepted. Getting this message is the proof that the
        // limit itself passes.
        EXPECT_NE(error.message().find("the top of the property list is not a dictionary"), std::string::npos)
            << error.what();
    }
    try {
        KeyedUnarchiver unarchiver(nested(limit + 1));
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& error) {
        EXPECT_NE(error.message().find("array (object " + std::to_string(limit) + ") is nested deeper than " +
                                       std::to_string(limit) + " levels"),
            std::string::npos)
            << error.what();
        // An array of one entry is two bytes, a marker and a one-byte reference, so the first
        // array too deep, object number limit, starts at 8 + 2 * limit.
        EXPECT_EQ(error.offset(), 8u + 2u * limit);
    }
}

// An object of an unknown class that counts its instances.
struct CountedObject : GenericObject {
    // Shared by both halves of the test below: each has to bring it back to zero, and an object
    // left over from the typed stream would show in the keyed check too.
    static inline int live = 0;
    CountedObject() { ++live; }
    ~CountedObject() override { --live; }
};

// A file damaged after an object that refers to itself: what was read is let go
// when the error leaves, cycle and all.
TEST(ArchiveBadInput, DamagedFilesLetGoOfObjectsReferringToThemselves)
{
    ClassRegistry registry;
    registry.registerClass<CountedObject>("Loop", 0, "NSObject");

    // Root object "Loop" whose first group holds itself (entry 0), then a malformed group.
    Bytes typed = withHeader({0x84, 0x01, '@', 0x84, 0x84, 0x84, 0x04, 'L', 'o', 'o', 'p', 0x00, 0x85, 0x92, 0x92,
                              0x84, 0x01, '^'});
    // After the class, the first 0x92 is string entry 0, the type "@", and the second is object
    // entry 0, the "Loop" object itself. The call throws, so the test never gets a pointer through
    // which it could release anything.
    EXPECT_THROW(TypedStreamReader::unarchiveObjectWithData(typed, registry), ArchiveError);
    EXPECT_EQ(CountedObject::live, 0);

    // The keyed form: "self" refers to the object, "broken" past the objects.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(root, "$top", top);
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t object = plist_new_dict();
    plist_dict_set_item(object, "$class", plist_new_uid(2));
    plist_dict_set_item(object, "self", plist_new_uid(1));
    plist_dict_set_item(object, "broken", plist_new_uid(40));
    plist_array_append_item(objects, object);
    plist_t description = plist_new_dict();
    plist_dict_set_item(description, "$classname", plist_new_string("Loop"));
    plist_array_append_item(objects, description);
    plist_dict_set_item(root, "$objects", objects);
    Bytes keyed = keyedBytes(root);
    // "broken" names entry 40 of a list of three. Whichever of the two references is decoded
    // first, the object must be gone once the error has left the call.
    EXPECT_THROW(KeyedUnarchiver::unarchiveObjectWithData(keyed, registry), ArchiveError);
    EXPECT_EQ(CountedObject::live, 0);
}

// Readers copy keyed bytes with memcpy into fixed fields; a missing or empty key
// must not hand them a null pointer, which memcpy may not be given even for no bytes.
TEST(KeyedArchiveBadInput, MissingAndEmptyBytesHaveStorage)
{
    struct Reader : ArchivedString {
        void initWithCoder(Coder& coder) override
        {
            // The three cases are a key the archive lacks, a key with data of length 0, and a key
            // with the three bytes "abc".
            for (const char* key : {"missing", "empty", "NS.bytes"}) {
                const std::vector<std::uint8_t> bytes = coder.decodeBytesForKey(key);
                EXPECT_NE(bytes.data(), nullptr) << key;
                char field[8] = {};
                // Bounded by the smaller of the two sizes, so "abc" copies 3 bytes and the other
                // two keys copy none.
                std::memcpy(field, bytes.data(), std::min(bytes.size(), sizeof field));
            }
        }
    };
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(root, "$top", top);
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_t object = plist_new_dict();
    plist_dict_set_item(object, "$class", plist_new_uid(2));
    plist_dict_set_item(object, "empty", plist_new_data("", 0));
    plist_dict_set_item(object, "NS.bytes", plist_new_data("abc", 3));
    plist_array_append_item(objects, object);
    plist_t description = plist_new_dict();
    plist_dict_set_item(description, "$classname", plist_new_string("Bytes"));
    plist_array_append_item(objects, description);
    plist_dict_set_item(root, "$objects", objects);
    const Bytes bytes = keyedBytes(root);
    ClassRegistry registry;
    // The name has to match the "$classname" in the archive, because that is how decoding comes to
    // run the initWithCoder above and its checks.
    registry.registerClass<Reader>("Bytes", 0, "NSObject");
    EXPECT_TRUE(KeyedUnarchiver::unarchiveObjectWithData(bytes, registry));
}

TEST(KeyedArchiveBadInput, WrongValueKindsAreReported)
{
    // The archive is a sound one made by KeyedArchiver; the fault lies only in what the class
    // registered below asks of it.
    auto text = std::make_shared<ArchivedString>("abc", "NSMutableString");
    Bytes bytes = KeyedArchiver::archivedDataWithRootObject(text);
    // "NS.string" holds a string, not a number or an object.
    struct Reader : ArchivedString {
        void initWithCoder(Coder& coder) override { coder.decodeIntForKey("NS.string"); }
    };
    ClassRegistry registry;
    // Takes the place of the usual class for "NSMutableString", so the unsuitable request is made
    // from inside decoding and its error has to travel out through unarchiveObjectWithData.
    registry.registerClass<Reader>("NSMutableString", 1, "NSString");
    EXPECT_THROW(KeyedUnarchiver::unarchiveObjectWithData(bytes, registry), ArchiveError);
}

} // namespace
} // namespace tessarel
