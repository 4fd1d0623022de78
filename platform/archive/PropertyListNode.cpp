/*
 * Builds property-list values as trees of one node type, where the type tag says which of the
 * fields holds the value. Scalars sit in bits, real or text; containers hold child nodes in items,
 * and a dictionary's keys run parallel to them, so both lists must grow and shrink together.
 * Dictionaries are filled either through set, which looks for the key first, or by unchecked
 * appending followed by one merge. A tree of the plist library is converted by recursion into
 * nodes that own their contents.
 */
#include "platform/archive/PropertyListNode.h"

#include "platform/archive/ArchiveError.h"

#include <plist/plist.h>

#include <algorithm>
#include <functional>
#include <cstdlib>

namespace tessarel {

PropertyListNode PropertyListNode::boolean(bool value)
{
    PropertyListNode node;
    node.type = Type::Boolean;
    node.bits = value ? 1 : 0;
    return node;
}

// Takes the bit pattern: a negative number converted to unsigned keeps its two's-complement form,
// so -1 arrives as sixteen hex f digits.
PropertyListNode PropertyListNode::integer(std::uint64_t value)
{
    PropertyListNode node;
    node.type = Type::Integer;
    node.bits = value;
    return node;
}

PropertyListNode PropertyListNode::realNumber(double value)
{
    PropertyListNode node;
    node.type = Type::Real;
    node.real = value;
    return node;
}

PropertyListNode PropertyListNode::string(std::string_view value)
{
    PropertyListNode node;
    node.type = Type::String;
    node.text.assign(value);
    return node;
}

PropertyListNode PropertyListNode::data(const void* bytes, std::size_t size)
{
    PropertyListNode node;
    node.type = Type::Data;
    // Raw bytes share the text field with strings; the explicit size keeps zero bytes inside the
    // data.
    node.text.assign(static_cast<const char*>(bytes), size);
    return node;
}

PropertyListNode PropertyListNode::uid(std::uint64_t value)
{
    PropertyListNode node;
    node.type = Type::Uid;
    node.bits = value;
    return node;
}

PropertyListNode PropertyListNode::array()
{
    PropertyListNode node;
    node.type = Type::Array;
    return node;
}

PropertyListNode PropertyListNode::dictionary()
{
    PropertyListNode node;
    node.type = Type::Dictionary;
    return node;
}

void PropertyListNode::set(std::string_view key, PropertyListNode value)
{
    // A linear search, so filling a dictionary of n keys this way costs about n * n / 2
    // comparisons. Large ones are better served by appendEntry and mergeRepeatedKeys.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) {
            items[i] = std::move(value);
            return;
        }
    }
    keys.emplace_back(key);
    items.push_back(std::move(value));
}

bool PropertyListNode::hasRepeatedKeys() const
{
    // Archived objects almost never repeat a key: a table of the keys' hashes
    // answers without sorting them (which took a tenth of saving a large score).
    std::size_t size = 16;
    // The size stays a power of two, so that the mask can replace a division, and at least twice
    // the number of keys: 20 keys get 64 slots. With half the slots free, each probe below is sure
    // to end.
    while (size < 2 * keys.size())
        size *= 2;
    thread_local std::vector<std::uint32_t> slots;
    // The vector keeps its memory between calls on the same thread, so the marks of the previous
    // dictionary have to be cleared here.
    slots.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Equal keys start at the same slot and nothing is removed from the table, so a repeat
        // meets its earlier twin before it reaches a free slot.
        for (std::size_t slot = std::hash<std::string_view>()(keys[i]) & mask;; slot = (slot + 1) & mask) {
            if (slots[slot] == 0) {
                // Stores the index plus one, because 0 marks a free slot.
                slots[slot] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            if (keys[slots[slot] - 1] == keys[i])
                return true;
        }
    }
    return false;
}

void PropertyListNode::mergeRepeatedKeys()
{
    if (keys.size() < 2 || !hasRepeatedKeys())
        return;
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indices and leaves the entries in place. Stability matters: within a run of equal keys
    // the indices stay ascending, so the first is the key's place and the last its final value.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    bool repeated = false;
    for (std::size_t i = 1; i < order.size() && !repeated; ++i)
        repeated = keys[order[i]] == keys[order[i - 1]];
    if (!repeated)
        return;
    // Each key keeps its first place and takes its last value.
    std::vector<bool> dropped(keys.size(), false);
    // For keys a, b, a with values 1, 2, 3 the order is 0, 2, 1. The run of a covers indices 0 and
    // 2, so item 0 takes the value 3 and entry 2 is dropped, leaving a = 3, b = 2.
    for (std::size_t i = 0; i < order.size();) {
        std::size_t run = i + 1;
        while (run < order.size() && keys[order[run]] == keys[order[i]])
            ++run;
        if (run - i > 1) {
            items[order[i]] = std::move(items[order[run - 1]]);
            for (std::size_t k = i + 1; k < run; ++k)
                dropped[order[k]] = true;
        }
        i = run;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (dropped[i])
            continue;
        // Before the first dropped entry both indices are equal, and moving a string or vector
        // onto itself could lose its contents.
        if (kept != i) {
            keys[kept] = std::move(keys[i]);
            items[kept] = std::move(items[i]);
        }
        ++kept;
    }
    keys.resize(kept);
    items.resize(kept);
}

PropertyListNode PropertyListNode::fromPlist(const void* plist)
{
    // The library's functions take a non-const handle; the tree is only read here.
    auto node = static_cast<plist_t>(const_cast<void*>(plist));
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return boolean(value != 0);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return integer(value);
    }
    case PLIST_REAL: {
        double value = 0.0;
        plist_get_real_val(node, &value);
        return realNumber(value);
    }
    case PLIST_UID: {
        std::uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return uid(value);
    }
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // The pointer still belongs to the library's node; string() copies the text, so the result
        // outlives the plist.
        return string(std::string_view(text, length));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return data(bytes, length);
    }
    case PLIST_ARRAY: {
        PropertyListNode result = array();
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        plist_t item = nullptr;
        // The library sets item to null after the last entry, which ends the loop. Items stay
        // owned by the array, while the iterator is the caller's to free.
        for (plist_array_next_item(node, iter, &item); item; plist_array_next_item(node, iter, &item))
            result.append(fromPlist(item));
        std::free(iter);
        return result;
    }
    case PLIST_DICT: {
        PropertyListNode result = dictionary();
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        char* key = nullptr;
        plist_t value = nullptr;
        for (plist_dict_next_item(node, iter, &key, &value); value; plist_dict_next_item(node, iter, &key, &value)) {
            // Keys go in without a search for repeats, each followed by its value so that the two
            // lists stay aligned.
            result.keys.emplace_back(key);
            result.items.push_back(fromPlist(value));
            // The library hands out each key as a newly allocated copy, which is freed once the
            // node has its own.
            std::free(key);
            key = nullptr;
        }
        std::free(key);
        std::free(iter);
        return result;
    }
    default:
        break;
    }
    // Reached for kinds without a counterpart in Type, such as dates. One such node anywhere in
    // the tree makes the whole conversion fail.
    throw ArchiveError("a property-list node of a kind the archive does not write");
}

}  // namespace tessarel
