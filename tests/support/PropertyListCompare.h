#pragma once

// Two property-list trees compared value by value, the first difference named by
// its path (e.g. "/$objects/12/$0/3"), so a reader can be held against the plist
// library's parse of the same bytes.
#include "platform/archive/PropertyListNode.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace tessarel::test {

// Answers the path of the first difference, empty when the trees are equal.
inline std::string firstPropertyListDifference(const PropertyListNode& a, const PropertyListNode& b,
                                               const std::string& path = "")
{
    const std::string where = path.empty() ? "/" : path;
    if (a.type != b.type)
        return where + " (kinds differ)";
    using Type = PropertyListNode::Type;
    switch (a.type) {
    case Type::Boolean:
    case Type::Integer:
    case Type::Uid:
        return a.bits == b.bits ? "" : where + " (" + std::to_string(a.bits) + " against " + std::to_string(b.bits) + ")";
    case Type::Real:
        return std::bit_cast<std::uint64_t>(a.real) == std::bit_cast<std::uint64_t>(b.real) ? "" : where + " (reals differ)";
    case Type::String:
    case Type::Data:
        return a.text == b.text ? "" : where + " (\"" + a.text + "\" against \"" + b.text + "\")";
    case Type::Array:
    case Type::Dictionary:
        break;
    }
    if (a.keys != b.keys)
        return where + " (keys differ)";
    if (a.items.size() != b.items.size())
        return where + " (" + std::to_string(a.items.size()) + " items against " + std::to_string(b.items.size()) + ")";
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        const std::string item = path + "/" + (a.type == Type::Dictionary ? a.keys[i] : std::to_string(i));
        std::string difference = firstPropertyListDifference(a.items[i], b.items[i], item);
        if (!difference.empty())
            return difference;
    }
    return "";
}

inline void expectSamePropertyList(const PropertyListNode& actual, const PropertyListNode& expected)
{
    EXPECT_EQ(firstPropertyListDifference(actual, expected), "");
}

}  // namespace tessarel::test
