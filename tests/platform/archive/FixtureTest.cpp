/*
 * Checks the archive readers against real documents and one archive built in memory. Fixture bytes
 * go through a TypedStreamReader, which either hands out untyped groups that a writer encodes
 * again, or typed objects whose fields are compared with known values. The dump cases instead look
 * for fragments of the text that dumpArchive produces. Each case loads its own bytes and creates
 * its own reader, so the cases share only the fixture path and the small helpers and can run in
 * any order.
 */
#include "platform/archive/ArchiveDump.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedColor.h"
#include "platform/archive/ArchivedDictionary.h"
#include "platform/archive/ArchivedFont.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/GenericObject.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>

namespace tessarel {
namespace {

// Files written by other software sit beside the clone, not in it; a clone
// standing alone skips the cases that read them.
const std::filesystem::path fixtureDir = std::filesystem::path(TESSAREL_SHARED_DIR) / "fixtures" / "typedstream";

bool fixturesPresent()
{
    return std::filesystem::is_directory(fixtureDir);
}

std::string fixturesMissing()
{
    return "no typed-stream fixtures at " + fixtureDir.string() + " (the shared folder is not beside this clone)";
}

// A file that cannot be opened gives an empty vector rather than an error, so callers that need
// the bytes assert that they are not empty.
std::vector<std::uint8_t> readFixture(const std::string& name)
{
    // Binary mode keeps line-ending translation from altering the bytes on platforms that do it.
    std::ifstream in(fixtureDir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TypedStreamFixtures, RoundTripByteForByte)
{
    // GTEST_SKIP returns from the function it stands in, so the check is repeated in each test
    // body and not moved into a helper.
    if (!fixturesPresent())
        GTEST_SKIP() << fixturesMissing();
    for (const char* name : {"colorlist.clr", "grapher-10.14.gcx", "grapher-13.gcx"}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes = readFixture(name);
        ASSERT_FALSE(bytes.empty());
        TypedStreamReader reader(bytes);
        std::vector<ValueGroup> groups;
        while (!reader.atEnd())
            groups.push_back(reader.decodeGroup());
        // One writer takes all the groups in reading order, because its whole output is compared
        // with the whole file.
        TypedStreamWriter writer;
        for (const ValueGroup& group : groups)
            writer.encodeGroup(group);
        EXPECT_EQ(writer.data(), bytes);
        reader.releaseDecodedObjects();
    }
}

// Picks the decoded objects that are a T or derive from it, in the reader's order. The pointers
// share ownership with the reader's own.
template <class T>
std::vector<std::shared_ptr<T>> objectsOf(const TypedStreamReader& reader)
{
    std::vector<std::shared_ptr<T>> found;
    for (const ArchivablePtr& object : reader.decodedObjects())
        if (auto typed = std::dynamic_pointer_cast<T>(object))
            found.push_back(typed);
    return found;
}

// A null pointer or an object of another class gives the placeholder text, so a comparison fails
// with a readable message instead of dereferencing null.
std::string stringOf(const ArchivablePtr& object)
{
    auto text = std::dynamic_pointer_cast<ArchivedString>(object);
    return text ? text->string() : "<not a string>";
}

TEST(TypedStreamFixtures, ColorListDecodesItsEntries)
{
    if (!fixturesPresent())
        GTEST_SKIP() << fixturesMissing();
    std::vector<std::uint8_t> bytes = readFixture("colorlist.clr");
    TypedStreamReader reader(bytes);
    std::int32_t format = 0;
    reader.decodeValuesOfObjCTypes("i", format);
    EXPECT_EQ(format, 1);
    ArchivablePtr unused;
    std::int32_t count = 0;
    reader.decodeValuesOfObjCTypes("@i", unused, count);
    EXPECT_EQ(unused, nullptr);
    // Fatal on a mismatch, since count drives the loop below.
    ASSERT_EQ(count, 752);

    std::map<std::string, std::shared_ptr<ArchivedColor>> colors;
    for (std::int32_t i = 0; i < count; ++i) {
        std::shared_ptr<ArchivedColor> color;
        std::shared_ptr<ArchivedString> name;
        // Each entry is one group of two objects, the colour before its name.
        reader.decodeValuesOfObjCTypes("@@", color, name);
        ASSERT_TRUE(color && name);
        // A repeated name would replace the earlier colour.
        colors[name->string()] = color;
    }
    EXPECT_TRUE(reader.atEnd());

    // A missing name makes at() throw, which fails the test.
    const auto& lightGreen = colors.at("LightGreen");
    EXPECT_EQ(lightGreen->kind(), ArchivedColor::CalibratedRGB);
    // The comparison is exact, so the expected values are computed in float: 144 / 255.0f is about
    // 0.5647059.
    EXPECT_EQ(lightGreen->components(), (std::vector<float>{144 / 255.0f, 238 / 255.0f, 144 / 255.0f, 1.0f}));
    EXPECT_EQ(colors.at("DarkRed")->components(), (std::vector<float>{139 / 255.0f, 0, 0, 1}));
    // Compares pointers, not components: two equal but separate colours would fail.
    EXPECT_EQ(colors.at("gray100"), colors.at("grey100")) << "the file shares one colour object";
    EXPECT_EQ(colors.at("gray100")->components(), (std::vector<float>{1, 1, 1, 1}));
    reader.releaseDecodedObjects();
}

TEST(TypedStreamFixtures, GrapherDocumentsDecodeTheirGraphs)
{
    if (!fixturesPresent())
        GTEST_SKIP() << fixturesMissing();
    for (const char* name : {"grapher-10.14.gcx", "grapher-13.gcx"}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes = readFixture(name);
        TypedStreamReader reader(bytes);
        auto root = reader.decodeObjectOfClass<ArchivedDictionary>();
        ASSERT_TRUE(root);
        EXPECT_TRUE(reader.atEnd());
        EXPECT_EQ(root->archiveClassName(), "NSMutableDictionary");
        EXPECT_EQ(root->entries().size(), 11u);
        EXPECT_EQ(stringOf(root->entries().front().first), "View2DSettings");
        auto split = std::dynamic_pointer_cast<ArchivedValue>(root->objectForKey("DocumentBottomSplitSize"));
        ASSERT_TRUE(split);
        EXPECT_EQ(split->objCType(), "{CGSize=dd}");
        // The structure counts as one value whose two doubles are its items; the size must hold
        // before index 0 is used below.
        ASSERT_EQ(split->value().values.size(), 1u);
        EXPECT_EQ(split->value().values[0].items.size(), 2u);
        EXPECT_GT(split->value().values[0].items[0].real, 0.0);

        auto fonts = objectsOf<ArchivedFont>(reader);
        ASSERT_FALSE(fonts.empty());
        for (const auto& font : fonts) {
            EXPECT_FALSE(font->name().empty());
            EXPECT_GT(font->size(), 0.0f);
        }
        bool textColor = false;
        // One match is enough. The kind is tested first, so the names are read only from Named
        // colours.
        for (const auto& color : objectsOf<ArchivedColor>(reader))
            textColor = textColor || (color->kind() == ArchivedColor::Named && stringOf(color->catalogName()) == "System" &&
                                      stringOf(color->colorName()) == "textColor");
        EXPECT_TRUE(textColor);
        // Classes of the application that wrote the file are kept generically.
        auto generic = objectsOf<GenericObject>(reader);
        EXPECT_FALSE(generic.empty());
        EXPECT_EQ(reader.versionForClassName("NSFont"), 30);
        EXPECT_EQ(reader.versionForClassName("NSBezierPath"), 524);
        reader.releaseDecodedObjects();
    }
}

TEST(TypedStreamFixtures, DumpShowsClassesVersionsAndGroups)
{
    if (!fixturesPresent())
        GTEST_SKIP() << fixturesMissing();
    std::string text;
    EXPECT_TRUE(dumpArchive(readFixture("colorlist.clr"), text));
    // These are LightGreen's components as text: 144/255, 238/255, 144/255 and 1.
    EXPECT_NE(text.find("#0 NSColor v0 : NSObject v0\n    \"c\" 1\n    \"ffff\" 0.5647059 0.93333334 0.5647059 1\n"),
              std::string::npos)
        << text.substr(0, 400);
    EXPECT_NE(text.find("-> #"), std::string::npos);

    // Emptied so that the searches below cannot match the first dump.
    text.clear();
    std::vector<std::uint8_t> damaged = readFixture("grapher-13.gcx");
    // The root dictionary spans the whole file, so cutting it in half leaves object #0 unfinished.
    // The dump must return false yet still show what was read, the error and its byte position.
    damaged.resize(damaged.size() / 2);
    EXPECT_FALSE(dumpArchive(damaged, text));
    EXPECT_NE(text.find("incomplete object:\n  #0 NSMutableDictionary v0"), std::string::npos);
    EXPECT_NE(text.find("error: "), std::string::npos);
    EXPECT_NE(text.find("(at byte "), std::string::npos);
}

// Needs no fixtures, as the archive is made here. The array is numbered #0 and its string #1.
TEST(ArchiveDump, ShowsKeyedArchivesWithTheirRoot)
{
    std::string text;
    auto list = std::make_shared<ArchivedArray>(std::vector<ArchivablePtr>{std::make_shared<ArchivedString>("x")});
    EXPECT_TRUE(dumpArchive(KeyedArchiver::archivedDataWithRootObject(list), text));
    EXPECT_NE(text.find("root:\n  #0 NSArray v0 : NSObject v0\n    NS.objects:\n      [\n        #1 NSString \"x\"\n"),
              std::string::npos)
        << text;
}

} // namespace
} // namespace tessarel
