#include <gtest/gtest.h>

#include <plist/plist.h>

#include "platform/archive/BinaryPropertyListWriter.h"
#include "platform/archive/PropertyListNode.h"

namespace tessarel {
namespace {

std::vector<std::string> propertyListKeys(const PropertyListNode& node) { return node.keys; }

TEST(PropertyListNode, ARepeatedKeyKeepsItsFirstPlaceAndTakesItsLastValue)
{
    // Built key by key and built unchecked then merged, the result is the same.
    PropertyListNode checked = PropertyListNode::dictionary();
    PropertyListNode merged = PropertyListNode::dictionary();
    const std::vector<std::pair<std::string, std::uint64_t>> entries {{"b", 1}, {"a", 2}, {"c", 3}, {"b", 4}, {"b", 5}, {"a", 6}};
    for (const auto& [key, value] : entries) {
        checked.set(key, PropertyListNode::integer(value));
        merged.appendEntry(key, PropertyListNode::integer(value));
    }
    merged.mergeRepeatedKeys();
    EXPECT_EQ(propertyListKeys(checked), (std::vector<std::string> {"b", "a", "c"}));
    EXPECT_EQ(propertyListKeys(merged), propertyListKeys(checked));
    ASSERT_EQ(merged.items.size(), 3u);
    EXPECT_EQ(merged.items[0].bits, 5u);
    EXPECT_EQ(merged.items[1].bits, 6u);
    EXPECT_EQ(merged.items[2].bits, 3u);
    EXPECT_EQ(BinaryPropertyListWriter::write(merged), BinaryPropertyListWriter::write(checked));
}

TEST(PropertyListNode, WritesWhatTheLibraryTreeOfTheSameValuesWrites)
{
    plist_t library = plist_new_dict();
    plist_dict_set_item(library, "n", plist_new_uint(7));
    plist_dict_set_item(library, "s", plist_new_string("seven"));
    plist_dict_set_item(library, "u", plist_new_uid(7));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_real(0.5));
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
    plist_free(library);
}

}  // namespace
}  // namespace tessarel
