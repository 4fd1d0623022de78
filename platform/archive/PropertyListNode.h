#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

// A property-list value as the keyed archiver builds it: a plain tree of our own
// that the binary writer walks. The plist library's nodes cost two allocations
// and a copied key each, and its dictionaries find a key by comparing every key
// before it, so an archive of millions of values spent most of its time there.
struct PropertyListNode {
    enum class Type : std::uint8_t { Boolean, Integer, Real, String, Data, Uid, Array, Dictionary };

    Type type = Type::Uid;
    // Boolean (0 or 1), integer (its bit pattern) and uid values.
    std::uint64_t bits = 0;
    double real = 0.0;
    // String (UTF-8) and data values.
    std::string text;
    // Dictionaries: keys[i] names items[i]; arrays: items alone.
    std::vector<std::string> keys;
    std::vector<PropertyListNode> items;

    static PropertyListNode boolean(bool value);
    static PropertyListNode integer(std::uint64_t value);
    static PropertyListNode realNumber(double value);
    static PropertyListNode string(std::string_view value);
    static PropertyListNode data(const void* bytes, std::size_t size);
    static PropertyListNode uid(std::uint64_t value);
    static PropertyListNode array();
    static PropertyListNode dictionary();

    // A key set twice keeps its first place and takes the later value, as the
    // platform's dictionaries do.
    void set(std::string_view key, PropertyListNode value);
    void append(PropertyListNode value) { items.push_back(std::move(value)); }
    // Builders that add many keys add them unchecked and then merge repeats once,
    // with the same result as setting each.
    void appendEntry(std::string_view key, PropertyListNode value)
    {
        keys.emplace_back(key);
        items.push_back(std::move(value));
    }
    void mergeRepeatedKeys();
    bool hasRepeatedKeys() const;

    // The same tree from one of the plist library's (a plist_t); ArchiveError for
    // a node kind property lists of archives never hold.
    static PropertyListNode fromPlist(const void* plist);
};

}  // namespace tessarel
