/*
 * Checks BinaryPropertyListReader on lists built byte by byte, written by
 * BinaryPropertyListWriter, or written by libplist. Two moments of checking are kept apart: making
 * a reader refuses damage that the top object reaches, and later accesses check what they read
 * themselves. A DecodeBudget made from the number of bytes goes to the constructor and again to
 * node(), which turns an object into a PropertyListNode tree for comparison. The last test drives
 * readEverything over cut and altered copies of a list, where either a value or an ArchiveError is
 * a good answer.
 */
#include "platform/archive/ArchiveError.h"
#include "platform/archive/BinaryPropertyListReader.h"
#include "platform/archive/BinaryPropertyListWriter.h"
#include "tests/fuzz/BinaryPropertyListBuilder.h"
#include "tests/support/PropertyListCompare.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace tessarel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = BinaryPropertyListReader::Kind;
using hostile::BinaryPropertyListBuilder;

// The object becomes number 0 and the top, and its marker is at byte 8, straight after the
// signature. Tests that expect a fault at offset 8 rely on this.
Bytes oneObject(Bytes object)
{
    BinaryPropertyListBuilder list;
    list.add(std::move(object));
    return list.bytes(0);
}

// The library's own parse of the same bytes, as a tree of ours.
PropertyListNode libraryParse(const Bytes& bytes)
{
    plist_t root = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root)
        throw std::runtime_error("the library refused the list");
    // The tree is built from root before owner frees it at the end of the function, so the
    // library's nodes do not outlive the call. plist_t is a void pointer, hence the void in the
    // type.
    std::unique_ptr<void, decltype(&plist_free)> owner(root, &plist_free);
    return PropertyListNode::fromPlist(root);
}

// One budget serves both steps, so what the constructor spends of it is no longer there for
// node().
PropertyListNode readerParse(const Bytes& bytes)
{
    DecodeBudget budget(bytes.size());
    BinaryPropertyListReader reader(bytes, budget);
    return reader.node(reader.top(), budget);
}

// Reads everything a reader offers of every object, faults and all: the answer
// is an ArchiveError or a value, never a read outside the bytes.
void readEverything(const Bytes& bytes)
{
    DecodeBudget budget(bytes.size());
    std::unique_ptr<BinaryPropertyListReader> reader;
    try {
        reader = std::make_unique<BinaryPropertyListReader>(bytes, budget);
        reader->node(reader->top(), budget);
    } catch (const ArchiveError&) {
        // An empty pointer means the constructor threw and there is nothing to read. If only
        // node() threw, the reader exists, and the loop below still goes through its objects one
        // by one.
        if (!reader)
            return;
    }
    // The + 1 also asks for the number just past the last object, which has to end in an
    // ArchiveError. Each object has its own try, so a fault in one does not keep the rest from
    // being read.
    for (BinaryPropertyListReader::Ref object = 0; object < reader->objectCount() + 1; ++object) {
        try {
            switch (reader->kind(object)) {
            case Kind::Integer: reader->integer(object); break;
            case Kind::Real:
            case Kind::Date: reader->real(object); break;
            case Kind::String: reader->string(object); break;
            case Kind::Data: reader->data(object); break;
            case Kind::Uid: reader->uid(object); break;
            case Kind::Array:
            case Kind::Set: {
                const auto items = reader->items(object);
                // The items are numbers taken from the list, so asking for the kind of each one
                // tests a damaged reference as well.
                for (std::uint64_t i = 0; i < items.size(); ++i)
                    reader->kind(items[i]);
                break;
            }
            case Kind::Dictionary: reader->find(object, "key"); break;
            case Kind::Null:
            case Kind::Boolean: break;
            }
            // Comes after the direct accessors because it draws on the budget shared by the whole
            // walk: when that runs out, the accessors, which take no budget, have still been tried
            // on the object.
            reader->node(object, budget);
        } catch (const ArchiveError&) {
        }
    }
}

TEST(BinaryPropertyListReader, ReadsEachKindOfValueFromHandWrittenBytes)
{
    struct Row {
        const char* name;
        Bytes object;
        Kind kind;
        // Rows are filled by position, so a row with text has to give 0 for bits and real first.
        // Signed integers are compared as their 64-bit pattern, -2 being 0xfffffffffffffffe.
        std::uint64_t bits = 0; // booleans, integers, UIDs
        double real = 0;
        std::string text = {}; // strings, data
    };
    const std::string fifteen = "fifteen letters";
    // Low half 0xf in the marker means the length follows as an integer object, here 0x10 0x0f for
    // 15. Fifteen is the smallest length that needs this, since 0xf itself is taken as the sign
    // for it.
    Bytes longAscii = {0x5f, 0x10, 0x0f};
    longAscii.insert(longAscii.end(), fifteen.begin(), fifteen.end());
    // Numbers are stored high byte first: 0x12 and 0x000186a0 make 100000. The string lengths of
    // UTF-16 count code units, so 0x63 covers 00e9 and the pair d83d de00, which become two
    // characters in six bytes of UTF-8. A surrogate without its partner becomes U+FFFD, the bytes
    // ef bf bd.
    const std::vector<Row> rows = {
        {"null", {0x00}, Kind::Null},
        {"false", {0x08}, Kind::Boolean, 0},
        {"true", {0x09}, Kind::Boolean, 1},
        {"one-byte integer", {0x10, 0x2a}, Kind::Integer, 42},
        {"two-byte integer", {0x11, 0x01, 0x00}, Kind::Integer, 256},
        {"four-byte integer", {0x12, 0x00, 0x01, 0x86, 0xa0}, Kind::Integer, 100000},
        {"eight-byte integer, negative", {0x13, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe}, Kind::Integer,
         static_cast<std::uint64_t>(-2)},
        {"sixteen-byte integer, its low half",
         {0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x02}, Kind::Integer, 258},
        {"single-precision real", {0x22, 0x3f, 0xc0, 0x00, 0x00}, Kind::Real, 0, 1.5},
        {"double-precision real", {0x23, 0x40, 0x09, 0x21, 0xfb, 0x54, 0x44, 0x2d, 0x18}, Kind::Real, 0,
         3.141592653589793},
        {"date", {0x33, 0x41, 0xc0, 0, 0, 0, 0, 0, 0}, Kind::Date, 0, 536870912.0},
        {"data with a NUL byte", {0x43, 'a', 0x00, 'b'}, Kind::Data, 0, 0, std::string("a\0b", 3)},
        {"ASCII string", {0x55, 'h', 'e', 'l', 'l', 'o'}, Kind::String, 0, 0, "hello"},
        {"ASCII string, length as an integer", longAscii, Kind::String, 0, 0, fifteen},
        {"UTF-16 string with a surrogate pair", {0x63, 0x00, 0xe9, 0xd8, 0x3d, 0xde, 0x00}, Kind::String, 0, 0,
         "\xc3\xa9\xf0\x9f\x98\x80"},
        {"UTF-16 string with an unpaired surrogate", {0x62, 0xd8, 0x00, 0x00, 0x41}, Kind::String, 0, 0,
         "\xef\xbf\xbd" "A"},
        {"one-byte UID", {0x80, 0x05}, Kind::Uid, 5},
        {"two-byte UID", {0x81, 0x01, 0x00}, Kind::Uid, 256},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Bytes bytes = oneObject(row.object);
        DecodeBudget budget(bytes.size());
        BinaryPropertyListReader reader(bytes, budget);
        ASSERT_EQ(reader.objectCount(), 1u);
        const auto top = reader.top();
        // ASSERT rather than EXPECT, because the switch below picks the accessor by the expected
        // kind and would raise an error from it if the kinds differed.
        ASSERT_EQ(reader.kind(top), row.kind);
        switch (row.kind) {
        case Kind::Boolean: EXPECT_EQ(reader.boolean(top), row.bits != 0); break;
        case Kind::Integer: EXPECT_EQ(reader.integer(top), row.bits); break;
        case Kind::Uid: EXPECT_EQ(reader.uid(top), row.bits); break;
        case Kind::Real:
        case Kind::Date: EXPECT_EQ(reader.real(top), row.real); break;
        case Kind::Data: {
            const auto data = reader.data(top);
            EXPECT_EQ(std::string(data.begin(), data.end()), row.text);
            break;
        }
        case Kind::String:
            EXPECT_EQ(reader.string(top), row.text);
            EXPECT_TRUE(reader.stringEquals(top, row.text));
            EXPECT_FALSE(reader.stringEquals(top, row.text + "!"));
            // asciiString answers only for strings stored as ASCII, marker 0x5, and gives no value
            // for UTF-16 ones, marker 0x6. The shift binds tighter than the comparison, so this
            // tests the high half of the marker.
            EXPECT_EQ(reader.asciiString(top).has_value(), row.object[0] >> 4 == 0x5);
            break;
        default: break;
        }
        // A value of another kind is refused by name, not reinterpreted.
        if (row.kind != Kind::Integer) {
            try {
                reader.integer(top);
                ADD_FAILURE() << "no error";
            } catch (const ArchiveError& error) {
                EXPECT_NE(error.message().find("where integer was expected"), std::string::npos) << error.what();
                // Byte 8 is where the single object starts: the fault points at the object of the
                // wrong kind.
                EXPECT_EQ(error.offset(), 8u);
            }
        }
    }
}

// Arrays, sets and dictionaries with two-byte references; keys in ASCII and UTF-16.
TEST(BinaryPropertyListReader, ReadsContainersAndFindsKeys)
{
    BinaryPropertyListBuilder list(2);
    const auto seven = list.add({0x10, 0x07});
    const auto ascii = list.add({0x51, 'k'});
    const auto utf16 = list.add({0x61, 0x00, 0xe9});
    const auto items = list.addContainer(0xa, {seven, ascii});
    const auto set = list.addContainer(0xc, {seven});
    // A dictionary lists its keys first and then its values, so these six references are three
    // pairs: "k" to seven, the UTF-16 key to items, and "k" again to set.
    const auto top = list.addContainer(0xd, {ascii, utf16, ascii, seven, items, set});
    const Bytes bytes = list.bytes(top);

    DecodeBudget budget(bytes.size());
    BinaryPropertyListReader reader(bytes, budget);
    ASSERT_EQ(reader.kind(top), Kind::Dictionary);
    const auto keys = reader.keys(top);
    const auto values = reader.values(top);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1], utf16);
    EXPECT_EQ(values[2], set);
    // A repeated key finds its first value.
    EXPECT_EQ(reader.find(top, "k"), seven);
    // The key is stored as the single UTF-16 unit 00e9 but is asked for in UTF-8, so the lookup
    // has to compare across the two encodings.
    EXPECT_EQ(reader.find(top, "\xc3\xa9"), items);
    EXPECT_EQ(reader.find(top, "x"), std::nullopt);
    const auto arrayItems = reader.items(items);
    ASSERT_EQ(arrayItems.size(), 2u);
    EXPECT_EQ(arrayItems[0], seven);
    EXPECT_EQ(arrayItems[1], ascii);
    EXPECT_EQ(reader.kind(set), Kind::Set);
    EXPECT_EQ(reader.items(set)[0], seven);

    PropertyListNode expected = PropertyListNode::array();
    expected.append(PropertyListNode::integer(7));
    expected.append(PropertyListNode::string("k"));
    // Only this array is turned into a tree first; the top dictionary cannot be, because it holds
    // a set. The reader can list a set's items, but node() refuses it.
    test::expectSamePropertyList(reader.node(items, budget), expected);
    try {
        reader.node(top, budget);
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& error) {
        EXPECT_NE(error.message().find("is of kind set, which archives never hold"), std::string::npos) << error.what();
    }
}

// Keys are compared in place, eight bytes at a time: texts that differ only in
// their first, middle or last byte, or only in length, are told apart, asked
// once or again, and a key that is no string is a fault.
TEST(BinaryPropertyListReader, ComparesKeysOfEveryLengthByteForByte)
{
    // The lengths lie on and around multiples of eight, 0, 1, 7, 8, 9, 16, 17 and 32, so that
    // whole words, leftovers and both together are compared. "docRect.x" and "docRect.y" differ
    // only in the ninth byte, the one left after a full word.
    const std::vector<std::string> texts = {"", "k", "seven77", "abcdefgh", "docRect.x", "docRect.y",
        "xocRect.x", "pInfo.paperWidth", "pInfo.paperWidtH", "pInfo.pXperWidth", "pInfo.paperWidth2",
        "a key of thirty-two bytes, whole"};
    BinaryPropertyListBuilder list(2);
    std::vector<std::uint64_t> refs;
    for (const std::string& text : texts) {
        Bytes object = BinaryPropertyListBuilder::marker(0x5, text.size());
        object.insert(object.end(), text.begin(), text.end());
        refs.push_back(list.add(object));
    }
    const auto utf16 = list.add({0x61, 0x00, 0xe9});
    const auto number = list.add({0x10, 0x07});
    std::vector<std::uint64_t> items = refs;
    items.push_back(utf16);
    items.push_back(number);
    const Bytes bytes = list.bytes(list.addContainer(0xa, items));

    DecodeBudget budget(bytes.size());
    const BinaryPropertyListReader reader(bytes, budget);
    // The second round asks the same reader the same questions, so an answer that depended on what
    // had been asked before would show. Each round compares all 144 pairs, of which only the 12 of
    // a text with itself may match.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (const std::string& asked : texts) {
                SCOPED_TRACE("\"" + texts[i] + "\" asked for \"" + asked + "\"");
                EXPECT_EQ(reader.stringEquals(refs[i], asked), texts[i] == asked);
            }
        }
        EXPECT_TRUE(reader.stringEquals(utf16, "\xc3\xa9"));
        EXPECT_FALSE(reader.stringEquals(utf16, "e"));
        EXPECT_THROW(reader.stringEquals(number, "7"), ArchiveError);
    }
}

// Lists written by our writer and by the library's, read both ways, give one tree.
TEST(BinaryPropertyListReader, ReadsWhatTheLibraryReads)
{
    // The values are chosen for their stored forms: 2^40 needs eight bytes, 0.25 is exact in
    // single precision and 0.1 is not, the UID 70000 does not fit in two bytes, and the 41 items
    // of "nested" are too many for the count in a marker.
    PropertyListNode tree = PropertyListNode::dictionary();
    tree.set("small", PropertyListNode::integer(3));
    tree.set("large", PropertyListNode::integer(std::uint64_t {1} << 40));
    tree.set("negative", PropertyListNode::integer(static_cast<std::uint64_t>(-70000)));
    tree.set("float", PropertyListNode::realNumber(0.25));
    tree.set("double", PropertyListNode::realNumber(0.1));
    tree.set("ascii", PropertyListNode::string("staff"));
    tree.set("utf-16", PropertyListNode::string("Fl\xc3\xbbte \xf0\x9d\x84\x9e"));
    tree.set("data", PropertyListNode::data("\x00\x01\x02", 3));
    tree.set("uid", PropertyListNode::uid(70000));
    tree.set("yes", PropertyListNode::boolean(true));
    PropertyListNode nested = PropertyListNode::array();
    for (int i = 0; i < 40; ++i)
        nested.append(PropertyListNode::integer(static_cast<std::uint64_t>(i * 1000)));
    nested.append(PropertyListNode::dictionary());
    tree.set("nested", nested);
    const Bytes ours = BinaryPropertyListWriter::write(tree);
    test::expectSamePropertyList(readerParse(ours), libraryParse(ours));
    // Comparing with the original tree as well catches a writer's mistake on which both readers
    // would agree.
    test::expectSamePropertyList(readerParse(ours), tree);

    plist_t library = plist_new_dict();
    plist_dict_set_item(library, "n", plist_new_uint(123456789));
    plist_dict_set_item(library, "s", plist_new_string("m\xc3\xa9lodie"));
    plist_dict_set_item(library, "r", plist_new_real(-2.5));
    plist_t items = plist_new_array();
    // With 300 different UIDs the list has more than 256 objects, so a reference no longer fits in
    // one byte, and the UIDs from 256 on need two bytes themselves.
    for (int i = 0; i < 300; ++i)
        plist_array_append_item(items, plist_new_uid(static_cast<std::uint64_t>(i)));
    plist_dict_set_item(library, "a", items);
    char* written = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(library, &written, &length);
    plist_free(library);
    const Bytes theirs(written, written + length);
    std::free(written);
    // There is no tree of ours behind these bytes, so the library's own reading is the measure.
    test::expectSamePropertyList(readerParse(theirs), libraryParse(theirs));
}

// Damage the check refuses when the reader is made, named with its byte.
TEST(BinaryPropertyListReader, RefusesDamagedListsWhenMade)
{
    struct Row {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    auto list = [](std::initializer_list<Bytes> objects, int referenceSize = 1) {
        BinaryPropertyListBuilder builder(referenceSize);
        for (const Bytes& object : objects)
            builder.add(object);
        return builder.bytes(0);
    };
    Bytes outside = list({{0x10, 0x00}});
    // The byte before the 32-byte trailer is the last of the offset table, here the only one. It
    // now sends object 0 to byte 240 of a list that is far shorter.
    outside[outside.size() - 32 - 1] = 0xf0;
    // With references three bytes wide, the zeros after 0xa1 are a single reference to object 0,
    // the array itself, and not three entries.
    Bytes wideReferences = list({{0xa1, 0x00, 0x00, 0x00}}, 3);
    std::vector<Row> rows = {
        {"shorter than a trailer", Bytes {'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x10, 0x00}, "too short"},
        {"array holding itself", list({{0xa1, 0x00}}), "contains itself"},
        {"arrays holding each other", list({{0xa1, 0x01}, {0xa1, 0x00}}), "contains itself"},
        {"huge count", list({{0xaf, 0x13, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}}), "claims"},
        {"object outside the data", outside, "outside the object data"},
        {"three-byte references holding themselves", wideReferences, "contains itself"},
        {"reference past the objects", list({{0xa1, 0x07}}), "points past"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DecodeBudget budget(row.bytes.size());
        try {
            BinaryPropertyListReader reader(row.bytes, budget);
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& error) {
            EXPECT_NE(error.message().find(row.message), std::string::npos) << error.what();
            // A refusal at this stage always has a place in the bytes, so an error without an
            // offset fails the row.
            EXPECT_NE(error.offset(), ArchiveError::noOffset);
        }
    }
}

// Objects the top does not reach are not checked when the reader is made: each
// access checks what it reads.
TEST(BinaryPropertyListReader, ChecksUnreachedObjectsWhenRead)
{
    // The numbers written into the containers depend on the order of the add calls: 2 is the
    // array's own number, 0 is the integer, and 9 is past the seven objects. Inserting an object
    // earlier would change what these cases test. "cut" has to stay last, because seven of the
    // eight bytes of its length are taken from the offset table that follows it.
    BinaryPropertyListBuilder list;
    list.add({0x10, 0x00});                                      // 0, the top
    const auto pastEnd = list.addContainer(0xa, {9});            // 1
    const auto itself = list.addContainer(0xa, {2});             // 2
    const auto numberKey = list.addContainer(0xd, {0, 0});       // 3
    const auto huge = list.add({0xaf, 0x13, 0x10, 0, 0, 0, 0, 0, 0, 0}); // 4
    const auto wideUid = list.add({0x88, 1, 2, 3, 4, 5, 6, 7, 8, 9});   // 5
    const auto cut = list.add({0x5f, 0x13, 0xff});               // 6: a length of the table's bytes
    const Bytes bytes = list.bytes(0);
    DecodeBudget budget(bytes.size());
    // Making the reader succeeds, because the top is a lone integer that leads to none of the
    // damaged objects.
    BinaryPropertyListReader reader(bytes, budget);

    struct Row {
        const char* name;
        std::function<void()> read;
        const char* message;
    };
    // Each lambda is one access that has to fail. The array holding itself is stopped here by the
    // depth limit of node(), not by the message "contains itself", since the check at construction
    // did not come past it. Objects are numbered 0 to 6, so 7 is the first number past the table.
    const std::vector<Row> rows = {
        {"reference past the objects", [&] { reader.kind(reader.items(pastEnd)[0]); }, "points past the 7 objects"},
        {"array holding itself", [&] { reader.node(itself, budget); }, "nested deeper than"},
        {"key that is not a string", [&] { reader.find(numberKey, "k"); }, "where string was expected"},
        {"huge count", [&] { reader.items(huge); }, "claims"},
        {"UID wider than eight bytes", [&] { reader.uid(wideUid); }, "more than eight bytes"},
        {"length cut off", [&] { reader.string(cut); }, "claims"},
        {"object past the table", [&] { reader.kind(7); }, "points past"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            row.read();
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& error) {
            EXPECT_NE(error.message().find(row.message), std::string::npos) << error.what();
        }
    }
}

// Every cut and every byte changed of a list holding each kind gives a value or
// an ArchiveError, never a read outside the bytes (the sanitizers watch).
TEST(BinaryPropertyListReader, TruncatedAndChangedListsFailCleanly)
{
    PropertyListNode tree = PropertyListNode::dictionary();
    tree.set("n", PropertyListNode::integer(300));
    tree.set("r", PropertyListNode::realNumber(0.1));
    tree.set("s", PropertyListNode::string("a\xc3\xa9"));
    tree.set("d", PropertyListNode::data("xyz", 3));
    PropertyListNode items = PropertyListNode::array();
    items.append(PropertyListNode::uid(3));
    items.append(PropertyListNode::boolean(false));
    tree.set("a", items);
    const Bytes bytes = BinaryPropertyListWriter::write(tree);
    // Starts with no bytes at all and stops one short of the full list, so each input in this loop
    // lacks at least its last byte.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE("cut to " + std::to_string(size));
        readEverything(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
    }
    // Starts behind the eight bytes of the signature, so the changes fall on objects, offsets and
    // trailer. Of the values tried, 0x0f and 0xff end in the half that announces a separate
    // length, and 0x7f and 0xff make large sizes and references.
    for (std::size_t at = 8; at < bytes.size(); ++at) {
        for (std::uint8_t value : {std::uint8_t {0x00}, std::uint8_t {0x0f}, std::uint8_t {0x7f}, std::uint8_t {0xff}}) {
            SCOPED_TRACE("byte " + std::to_string(at) + " set to " + std::to_string(value));
            Bytes changed = bytes;
            changed[at] = value;
            // There is nothing to compare: readEverything catches only ArchiveError, so any other
            // exception leaves it and fails the test.
            readEverything(changed);
        }
    }
}

}  // namespace
}  // namespace tessarel
