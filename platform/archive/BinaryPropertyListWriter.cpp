#include "platform/archive/BinaryPropertyListWriter.h"

#include "platform/archive/ArchiveError.h"

#include <plist/plist.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tessarel {

namespace {

// Object kinds of the binary format (high nibble of an object's marker).
enum : std::uint8_t {
    bplistWriterFalse = 0x08,
    bplistWriterTrue = 0x09,
    bplistWriterInteger = 0x10,
    bplistWriterReal = 0x20,
    bplistWriterData = 0x40,
    bplistWriterAscii = 0x50,
    bplistWriterUtf16 = 0x60,
    bplistWriterUid = 0x80,
    bplistWriterArray = 0xA0,
    bplistWriterDictionary = 0xD0,
};

// The fewest bytes that hold a value (1, 2, 3, 4 or 8).
int bplistWriterWidth(std::uint64_t value)
{
    if (value < (1ULL << 8))
        return 1;
    if (value < (1ULL << 16))
        return 2;
    if (value < (1ULL << 24))
        return 3;
    if (value < (1ULL << 32))
        return 4;
    return 8;
}

void bplistWriterBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int width)
{
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Integers and uids have no three-byte form.
int bplistWriterValueWidth(std::uint64_t value)
{
    const int width = bplistWriterWidth(value);
    return width == 3 ? 4 : width;
}

void bplistWriterInt(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    const int width = bplistWriterValueWidth(value);
    const std::uint8_t power = width == 8 ? 3 : width == 4 ? 2 : width == 2 ? 1 : 0;
    out.push_back(static_cast<std::uint8_t>(bplistWriterInteger | power));
    bplistWriterBigEndian(out, value, width);
}

// A marker with a count: in its low nibble below 15, else 15 and an integer.
void bplistWriterMarker(std::vector<std::uint8_t>& out, std::uint8_t kind, std::uint64_t count)
{
    out.push_back(static_cast<std::uint8_t>(kind | (count < 15 ? count : 0x0F)));
    if (count >= 15)
        bplistWriterInt(out, count);
}

// A node's identity for sharing: numbers, uids and strings of equal value are
// written once; containers and data never shared.
struct BplistWriterKey {
    plist_type type;
    std::uint64_t bits;
    std::string_view text;
    const void* node;
    bool operator==(const BplistWriterKey&) const = default;
};

struct BplistWriterKeyHash {
    std::size_t operator()(const BplistWriterKey& key) const
    {
        std::size_t hash = std::hash<std::uint64_t>()(key.bits) ^ (static_cast<std::size_t>(key.type) << 1);
        hash ^= std::hash<std::string_view>()(key.text) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        hash ^= std::hash<const void*>()(key.node) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        return hash;
    }
};

class BplistWriterRun {
public:
    std::vector<std::uint8_t> run(plist_t root)
    {
        collect(root);
        const std::uint64_t count = m_objects.size();
        m_refWidth = bplistWriterWidth(count);
        std::vector<std::uint8_t> out {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<std::uint64_t> offsets;
        offsets.reserve(m_objects.size());
        for (const Object& object : m_objects) {
            offsets.push_back(out.size());
            writeObject(out, object);
        }
        const std::uint64_t tableAt = out.size();
        const int offsetWidth = bplistWriterWidth(tableAt);
        for (const std::uint64_t offset : offsets)
            bplistWriterBigEndian(out, offset, offsetWidth);
        out.insert(out.end(), 6, 0);
        out.push_back(static_cast<std::uint8_t>(offsetWidth));
        out.push_back(static_cast<std::uint8_t>(m_refWidth));
        bplistWriterBigEndian(out, count, 8);
        bplistWriterBigEndian(out, 0, 8);
        bplistWriterBigEndian(out, tableAt, 8);
        return out;
    }

private:
    struct Object {
        plist_t node;
        // Arrays: their members; dictionaries: their keys, then their values.
        std::vector<std::uint64_t> children;
        std::string keyText;
        bool isKey = false;
    };

    std::vector<Object> m_objects;
    std::unordered_map<BplistWriterKey, std::uint64_t, BplistWriterKeyHash> m_index;
    std::vector<std::unique_ptr<std::string>> m_keyTexts;
    int m_refWidth = 1;

    static BplistWriterKey keyOf(plist_t node)
    {
        const plist_type type = plist_get_node_type(node);
        BplistWriterKey key {type, 0, {}, nullptr};
        switch (type) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            key.bits = value;
            break;
        }
        case PLIST_UINT:
            plist_get_uint_val(node, &key.bits);
            break;
        case PLIST_REAL: {
            double value = 0.0;
            plist_get_real_val(node, &value);
            key.bits = std::bit_cast<std::uint64_t>(value);
            break;
        }
        case PLIST_UID:
            plist_get_uid_val(node, &key.bits);
            break;
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            key.text = std::string_view(text, length);
            break;
        }
        default:
            key.node = node;
            break;
        }
        return key;
    }

    // Depth first, each object before its children, as the plist library
    // numbers them; an object equal to one numbered before takes its number.
    std::uint64_t collect(plist_t node)
    {
        const BplistWriterKey key = keyOf(node);
        const plist_type type = key.type;
        // A container or data node has one parent and is never shared: only
        // values need the table.
        const bool shared = key.node == nullptr;
        if (shared) {
            if (const auto found = m_index.find(key); found != m_index.end())
                return found->second;
        }
        const std::uint64_t number = m_objects.size();
        if (shared)
            m_index.emplace(key, number);
        m_objects.push_back(Object {node, {}, {}, false});
        if (type == PLIST_ARRAY) {
            std::vector<std::uint64_t> children;
            children.reserve(plist_array_get_size(node));
            plist_array_iter iter = nullptr;
            plist_array_new_iter(node, &iter);
            plist_t item = nullptr;
            for (plist_array_next_item(node, iter, &item); item; plist_array_next_item(node, iter, &item))
                children.push_back(collect(item));
            std::free(iter);
            m_objects[number].children = std::move(children);
        } else if (type == PLIST_DICT) {
            std::vector<std::uint64_t> keys;
            std::vector<std::uint64_t> values;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            char* text = nullptr;
            plist_t value = nullptr;
            for (plist_dict_next_item(node, iter, &text, &value); value;
                 plist_dict_next_item(node, iter, &text, &value)) {
                keys.push_back(collectKey(text));
                std::free(text);
                text = nullptr;
                values.push_back(collect(value));
            }
            std::free(text);
            std::free(iter);
            keys.insert(keys.end(), values.begin(), values.end());
            m_objects[number].children = std::move(keys);
        }
        return number;
    }

    // Keys are shared among keys only (never with strings of the same text).
    std::uint64_t collectKey(const char* text)
    {
        const BplistWriterKey probe {PLIST_KEY, 0, std::string_view(text), nullptr};
        if (const auto found = m_index.find(probe); found != m_index.end())
            return found->second;
        const std::uint64_t number = m_objects.size();
        m_objects.push_back(Object {nullptr, {}, std::string(text), true});
        // The table's key needs text that stays put while objects move.
        m_keyTexts.push_back(std::make_unique<std::string>(text));
        m_index.emplace(BplistWriterKey {PLIST_KEY, 0, std::string_view(*m_keyTexts.back()), nullptr}, number);
        return number;
    }


    void writeRefs(std::vector<std::uint8_t>& out, const std::vector<std::uint64_t>& refs) const
    {
        for (const std::uint64_t ref : refs)
            bplistWriterBigEndian(out, ref, m_refWidth);
    }

    static void writeText(std::vector<std::uint8_t>& out, std::string_view text)
    {
        bool ascii = true;
        for (const char c : text)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            bplistWriterMarker(out, bplistWriterAscii, text.size());
            out.insert(out.end(), text.begin(), text.end());
            return;
        }
        // UTF-16, big-endian; a malformed sequence ends the text there.
        std::vector<std::uint16_t> units;
        std::size_t i = 0;
        const std::size_t size = text.size();
        const auto at = [&](std::size_t k) { return k < size ? static_cast<unsigned char>(text[k]) : 0u; };
        while (i < size) {
            const unsigned c0 = at(i);
            const unsigned c1 = at(i + 1);
            const unsigned c2 = at(i + 2);
            const unsigned c3 = at(i + 3);
            if (c0 >= 0xF0 && i + 3 < size && c1 >= 0x80 && c2 >= 0x80 && c3 >= 0x80) {
                const unsigned w =
                    ((((c0 & 7u) << 18) + ((c1 & 0x3Fu) << 12) + ((c2 & 0x3Fu) << 6) + (c3 & 0x3Fu)) & 0x1FFFFFu) -
                    0x10000u;
                units.push_back(static_cast<std::uint16_t>(0xD800u + (w >> 10)));
                units.push_back(static_cast<std::uint16_t>(0xDC00u + (w & 0x3FFu)));
                i += 4;
            } else if (c0 >= 0xE0 && i + 2 < size && c1 >= 0x80 && c2 >= 0x80) {
                units.push_back(static_cast<std::uint16_t>(((c0 & 0xFu) << 12) | ((c1 & 0x3Fu) << 6) | (c2 & 0x3Fu)));
                i += 3;
            } else if (c0 >= 0xC0 && i + 1 < size && c1 >= 0x80) {
                units.push_back(static_cast<std::uint16_t>(((c0 & 0x1Fu) << 6) | (c1 & 0x3Fu)));
                i += 2;
            } else if (c0 < 0x80) {
                units.push_back(static_cast<std::uint16_t>(c0));
                i += 1;
            } else {
                break;
            }
        }
        bplistWriterMarker(out, bplistWriterUtf16, units.size());
        for (const std::uint16_t unit : units)
            bplistWriterBigEndian(out, unit, 2);
    }

    void writeObject(std::vector<std::uint8_t>& out, const Object& object) const
    {
        if (object.isKey) {
            writeText(out, object.keyText);
            return;
        }
        plist_t node = object.node;
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            out.push_back(value ? bplistWriterTrue : bplistWriterFalse);
            break;
        }
        case PLIST_UINT: {
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            bplistWriterInt(out, value);
            break;
        }
        case PLIST_REAL: {
            double value = 0.0;
            plist_get_real_val(node, &value);
            const auto single = static_cast<float>(value);
            if (static_cast<double>(single) == value) {
                out.push_back(bplistWriterReal | 2);
                bplistWriterBigEndian(out, std::bit_cast<std::uint32_t>(single), 4);
            } else {
                out.push_back(bplistWriterReal | 3);
                bplistWriterBigEndian(out, std::bit_cast<std::uint64_t>(value), 8);
            }
            break;
        }
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            writeText(out, std::string_view(text, length));
            break;
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            bplistWriterMarker(out, bplistWriterData, length);
            out.insert(out.end(), bytes, bytes + length);
            break;
        }
        case PLIST_UID: {
            std::uint64_t value = 0;
            plist_get_uid_val(node, &value);
            value = static_cast<std::uint32_t>(value);
            const int width = bplistWriterValueWidth(value);
            out.push_back(static_cast<std::uint8_t>(bplistWriterUid | (width - 1)));
            bplistWriterBigEndian(out, value, width);
            break;
        }
        case PLIST_ARRAY:
            bplistWriterMarker(out, bplistWriterArray, object.children.size());
            writeRefs(out, object.children);
            break;
        case PLIST_DICT:
            bplistWriterMarker(out, bplistWriterDictionary, object.children.size() / 2);
            writeRefs(out, object.children);
            break;
        default:
            throw ArchiveError("a property-list node of a kind the archive does not write");
        }
    }
};

}  // namespace

std::vector<std::uint8_t> BinaryPropertyListWriter::write(void* root)
{
    return BplistWriterRun().run(static_cast<plist_t>(root));
}

}  // namespace tessarel
