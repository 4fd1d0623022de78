/*
 * Checks property list trees mainly by the bytes BinaryPropertyListWriter gives for them. A tree
 * built one way must write the same bytes as its counterpart: one built with another call, one
 * made by libplist, or one set out by hand to match what KeyedArchiver should produce. Comparing
 * bytes covers kinds, values and references together, while the few direct looks at keys and items
 * show where a difference lies.
 */
#include <gtest/gtest.h>

#include <plist/plist.h>

#include "platform/archive/ArchiveValue.h"
#include "platform/archive/BinaryPropertyListWriter.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/PropertyListNode.h"

#include <memory>

namespace tessarel {
namespace {

std::vector<std::string> propertyListKeys(const PropertyListNode& node) { return node.keys; }

TEST(PropertyListNode, ARepeatedKeyKeepsItsFirstPlaceAndTakesItsLastValue)
{
    // Built key by key and built unchecked then merged, the result is the same.
    PropertyListNode checked = PropertyListNode::dictionary();
    // appendEntry lets repeated keys stand, so this tree is not comparable with the other until
    // mergeRepeatedKeys has run.
    PropertyListNode merged = PropertyListNode::dictionary();
    // Traced through: b takes 1, 4, then 5; a takes 2, then 6; c keeps 3. The result is b 5, a 6,
    // c 3, in the order the keys first came.
    const std::vector<std::pair<std::string, std::uint64_t>> entries {{"b", 1}, {"a", 2}, {"c", 3}, {"b", 4}, {"b", 5}, {"a", 6}};
    for (const auto& [key, value] : entries) {
        checked.set(key, PropertyListNode::integer(value));
        merged.appendEntry(key, PropertyListNode::integer(value));
    }
    merged.mergeRepeatedKeys();
    EXPECT_EQ(propertyListKeys(checked), (std::vector<std::string> {"b", "a", "c"}));
    EXPECT_EQ(propertyListKeys(merged), propertyListKeys(checked));
    // Asserted rather than expected, because the lines below index three items. Items run parallel
    // to keys, so item 0 is the value of "b".
    ASSERT_EQ(merged.items.size(), 3u);
    EXPECT_EQ(merged.items[0].bits, 5u);
    EXPECT_EQ(merged.items[1].bits, 6u);
    EXPECT_EQ(merged.items[2].bits, 3u);
    EXPECT_EQ(BinaryPropertyListWriter::write(merged), BinaryPropertyListWriter::write(checked));
}

TEST(PropertyListNode, WritesWhatTheLibraryTreeOfTheSameValuesWrites)
{
    // The dictionary takes ownership of each item set in it, as the array does of what is
    // appended, so freeing the root at the end frees the whole tree.
    plist_t library = plist_new_dict();
    plist_dict_set_item(library, "n", plist_new_uint(7));
    plist_dict_set_item(library, "s", plist_new_string("seven"));
    // The same number as "n" but of another kind; a writer that merged equal values without regard
    // to kind would give different bytes.
    plist_dict_set_item(library, "u", plist_new_uid(7));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_real(0.5));
    // The text "seven" occurs twice, in the dictionary and in the list, so the way repeated
    // strings are written is compared too.
    plist_array_append_item(list, plist_new_string("seven"));
    plist_dict_set_item(library, "l", list);

    PropertyListNode ours = PropertyListNode::dictionary();
    ours.set("n", PropertyListNode::integer(7));
    ours.set("s", PropertyListNode::string("seven"));
    ours.set("u", PropertyListNode::uid(7));
    PropertyListNode ourList = PropertyListNode::array();
    ourList.append(PropertyListNode::realNumber(0.5));
    ourList.append(PropertyListNode::string("seven"));
    ours.set("l", std::move(ourList));

    EXPECT_EQ(BinaryPropertyListWriter::write(ours), BinaryPropertyListWriter::write(library));
    // The check above is an expectation, which does not return on failure, so the tree is freed
    // either way.
    plist_free(library);
}

// An object that writes a key twice, sets "$class" itself, refers to objects
// conditionally and holds a dictionary value with a repeated key.
class PropertyListNodeTestObject : public Archivable {
public:
    std::string_view archiveClassName() const override { return "Probe"; }
    // The order of the calls is what the test is about: both conditional references come before
    // the child, so an object reached only through the child has no number yet when it is named.
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeIntForKey(value, "a");
        coder.encodeConditionalObjectForKey(later, "later");
        coder.encodeConditionalObjectForKey(never, "never");
        coder.encodeIntForKey(9, "$class");
        coder.encodeObjectForKey(child, "child");
        // The second "a" replaces the first value but not its place: an object with value 1 ends
        // with 2 under its first key.
        coder.encodeIntForKey(value + 1, "a");
        ArchiveValue dictionary;
        dictionary.kind = ArchiveValue::Kind::Dictionary;
        // Keys and values alternate. The second "k" replaces the real 0.5 with the integer 3, so
        // even the kind of value changes.
        dictionary.items = {ArchiveValue::makeText(ArchiveValue::Kind::CString, "k"), ArchiveValue::makeReal(0.5),
                            ArchiveValue::makeText(ArchiveValue::Kind::CString, "k"), ArchiveValue::makeInteger(3),
                            ArchiveValue::makeText(ArchiveValue::Kind::CString, "m"), ArchiveValue::makeBoolean(true)};
        coder.encodeValueForKey(dictionary, "d");
    }
    void initWithCoder(Coder&) override {}

    std::int32_t value = 0;
    ArchivablePtr child;
    ArchivablePtr later;
    ArchivablePtr never;
};

// The keyed archiver keeps no tree of its own: what it writes must still be the
// tree the platform's rules describe. A repeated key keeps its first place and
// its last value ("$class" too, which takes the class), a conditional reference
// to an object archived later names it and one never archived is 0, and
// objects and classes are numbered as they are first met.
TEST(PropertyListNode, TheKeyedArchiverWritesTheTreeOfItsRules)
{
    // The registered name is the one archiveClassName answers, and with its parent it gives the
    // two names expected in the class entry.
    ClassRegistry registry;
    registry.registerClass<PropertyListNodeTestObject>("Probe", 0, "NSObject");
    auto root = std::make_shared<PropertyListNodeTestObject>();
    auto middle = std::make_shared<PropertyListNodeTestObject>();
    auto last = std::make_shared<PropertyListNodeTestObject>();
    root->value = 1;
    middle->value = 10;
    last->value = 20;
    root->child = middle;
    middle->child = last;
    // The root names last conditionally before anything has archived it; it is archived later, as
    // the child of middle.
    root->later = last;
    // Held through the conditional reference alone, so it gets no entry and its uid is 0.
    root->never = std::make_shared<PropertyListNodeTestObject>();

    // Builds the entry expected for one object from the final "a" and the uids of its conditional
    // object and child. "$class" stands between "never" and "child", where the object set it, and
    // holds the class uid in place of 9.
    const auto object = [](std::int64_t a, std::uint64_t later, std::uint64_t child) {
        PropertyListNode dictionary = PropertyListNode::dictionary();
        dictionary.set("a", PropertyListNode::integer(static_cast<std::uint64_t>(a)));
        dictionary.set("later", PropertyListNode::uid(later));
        dictionary.set("never", PropertyListNode::uid(0));
        dictionary.set("$class", PropertyListNode::uid(4));
        dictionary.set("child", PropertyListNode::uid(child));
        PropertyListNode values = PropertyListNode::dictionary();
        values.set("k", PropertyListNode::integer(3));
        values.set("m", PropertyListNode::boolean(true));
        dictionary.set("d", std::move(values));
        return dictionary;
    };
    // A uid is a position in this array: 0 is "$null", 1 the root, 2 middle, 3 last and 4 the
    // class, which is numbered after the objects nested in the root.
    PropertyListNode objects = PropertyListNode::array();
    objects.append(PropertyListNode::string("$null"));
    // The root's value 1 becomes 2, its later object is entry 3 and its child entry 2. Middle
    // follows with 11 and child 3, then last with 21 and no references, where null pointers give
    // uid 0.
    objects.append(object(2, 3, 2));
    objects.append(object(11, 0, 3));
    objects.append(object(21, 0, 0));
    // The names run from the object's own class up to its parent.
    PropertyListNode classes = PropertyListNode::array();
    classes.append(PropertyListNode::string("Probe"));
    classes.append(PropertyListNode::string("NSObject"));
    PropertyListNode probeClass = PropertyListNode::dictionary();
    probeClass.set("$classname", PropertyListNode::string("Probe"));
    probeClass.set("$classes", std::move(classes));
    objects.append(std::move(probeClass));
    PropertyListNode top = PropertyListNode::dictionary();
    top.set("root", PropertyListNode::uid(1));
    PropertyListNode expected = PropertyListNode::dictionary();
    expected.set("$archiver", PropertyListNode::string("NSKeyedArchiver"));
    expected.set("$version", PropertyListNode::integer(100000));
    expected.set("$top", std::move(top));
    expected.set("$objects", std::move(objects));

    EXPECT_EQ(KeyedArchiver::archivedDataWithRootObject(root, registry), BinaryPropertyListWriter::write(expected));
}

}  // namespace
}  // namespace tessarel
