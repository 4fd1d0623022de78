#include "platform/archive/BinaryPropertyListWriter.h"

#include "platform/archive/ArchiveError.h"
#include "platform/archive/PropertyListNode.h"

#include <bit>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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
// written once; containers and data never shared. Keys are shared among keys
// only (never with strings of the same text).
enum class BplistWriterKind : std::uint8_t { Value, Key, Unshared };

struct BplistWriterKey {
    BplistWriterKind kind;
    PropertyListNode::Type type;
    std::uint64_t bits;
    std::string_view text;
    const void* node;
    bool operator==(const BplistWriterKey&) const = default;
};

struct BplistWriterKeyHash {
    std::size_t operator()(const BplistWriterKey& key) const
    {
        std::size_t hash = std::hash<std::uint64_t>()(key.bits) ^ (static_cast<std::size_t>(key.type) << 1) ^
                           (static_cast<std::size_t>(key.kind) << 5);
        if (!key.text.empty())
            hash ^= std::hash<std::string_view>()(key.text) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        if (key.node != nullptr)
            hash ^= std::hash<const void*>()(key.node) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        return hash;
    }
};

class BplistWriterRun {
public:
    std::vector<std::uint8_t> run(const PropertyListNode& root)
    {
        collect(root);
        const std::uint64_t count = m_objects.size();
        m_refWidth = bplistWriterWidth(count);
        std::vector<std::uint8_t> out {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        // Enough for most lists, so the output is not copied as it grows: each
        // object's marker, length and value, its references, and its offset.
        out.reserve(8 + 32 + count * 18 + m_references * static_cast<std::uint64_t>(m_refWidth) + m_textBytes);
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
        const PropertyListNode* node = nullptr;
        // Arrays: their members; dictionaries: their keys, then their values.
        std::vector<std::uint64_t> children;
        // Keys: their text (the tree holds it while the run lasts).
        std::string_view keyText;
    };

    std::vector<Object> m_objects;
    // The numbers of the shared values by their identity: open addressing over
    // one flat table, as an archive holds millions of them. A slot keeps the
    // hash and the object's number plus one (0: empty).
    // Numbers, booleans and uids are told apart by the slot alone; strings and
    // keys compare their text through the object (a lookup that reached into
    // the tree for every value missed the cache most of the time).
    struct Slot {
        std::size_t hash = 0;
        std::uint64_t numberPlusOne = 0;
        std::uint64_t bits = 0;
        BplistWriterKind kind = BplistWriterKind::Value;
        PropertyListNode::Type type = PropertyListNode::Type::Uid;
    };
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    int m_refWidth = 1;
    // What the output will hold beyond a few bytes an object: references, and text and data.
    std::uint64_t m_references = 0;
    // The last key written at each place of a dictionary, with its number plus one.
    std::vector<std::pair<std::string_view, std::uint64_t>> m_keyAtPlace;
    // The last number, boolean or uid written at each place, with its number plus one.
    struct ValueAtPlace {
        std::uint64_t bits = 0;
        std::uint64_t numberPlusOne = 0;
        PropertyListNode::Type type = PropertyListNode::Type::Uid;
    };
    std::vector<ValueAtPlace> m_valueAtPlace;
    std::uint64_t m_textBytes = 0;

    BplistWriterKey keyOfObject(const Object& object) const
    {
        if (object.node == nullptr)
            return {BplistWriterKind::Key, PropertyListNode::Type::String, 0, object.keyText, nullptr};
        return keyOf(*object.node);
    }

    // The number of the value equal to the key, or next (the number the caller
    // gives the new value) when it is the first; the bool says which.
    std::pair<std::uint64_t, bool> numberFor(const BplistWriterKey& key, std::uint64_t next)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            growSlots();
        // Numbers and uids hash to themselves: spread them before taking low bits.
        std::size_t hash = BplistWriterKeyHash()(key) * 0x9E3779B97F4A7C15ULL;
        hash ^= hash >> 29;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            Slot& entry = m_slots[slot];
            if (entry.numberPlusOne == 0) {
                entry = {hash, next + 1, key.bits, key.kind, key.type};
                ++m_used;
                return {next, true};
            }
            if (entry.hash == hash && entry.bits == key.bits && entry.kind == key.kind && entry.type == key.type &&
                (key.type != PropertyListNode::Type::String || keyOfObject(m_objects[entry.numberPlusOne - 1]) == key))
                return {entry.numberPlusOne - 1, false};
        }
    }

    void growSlots()
    {
        std::vector<Slot> previous(m_slots.empty() ? 1024 : m_slots.size() * 2);
        previous.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& entry : previous) {
            if (entry.numberPlusOne == 0)
                continue;
            std::size_t slot = entry.hash & mask;
            while (m_slots[slot].numberPlusOne != 0)
                slot = (slot + 1) & mask;
            m_slots[slot] = entry;
        }
    }

    static BplistWriterKey keyOf(const PropertyListNode& node)
    {
        using Type = PropertyListNode::Type;
        BplistWriterKey key {BplistWriterKind::Value, node.type, 0, {}, nullptr};
        switch (node.type) {
        case Type::Boolean:
        case Type::Integer:
        case Type::Uid:
            key.bits = node.bits;
            break;
        case Type::Real:
            key.bits = std::bit_cast<std::uint64_t>(node.real);
            break;
        case Type::String:
            key.text = node.text;
            break;
        case Type::Data:
        case Type::Array:
        case Type::Dictionary:
            key.kind = BplistWriterKind::Unshared;
            key.node = &node;
            break;
        }
        return key;
    }

    // Depth first, each object before its children, as the plist library
    // numbers them; an object equal to one numbered before takes its number.
    std::uint64_t collect(const PropertyListNode& node)
    {
        using Type = PropertyListNode::Type;
        // A container or data node has one parent and is never shared: only
        // values need the table.
        const bool shared = node.type != Type::Data && node.type != Type::Array && node.type != Type::Dictionary;
        if (shared) {
            const auto [found, inserted] = numberFor(keyOf(node), m_objects.size());
            if (!inserted)
                return found;
        }
        const std::uint64_t number = m_objects.size();
        m_objects.push_back(Object {&node, {}, {}});
        m_textBytes += 2 * node.text.size();
        if (node.type == Type::Array) {
            m_references += node.items.size();
            std::vector<std::uint64_t> children;
            children.reserve(node.items.size());
            for (const PropertyListNode& item : node.items)
                children.push_back(collect(item));
            m_objects[number].children = std::move(children);
        } else if (node.type == Type::Dictionary) {
            const std::size_t entries = node.items.size();
            m_references += 2 * entries;
            std::vector<std::uint64_t> children(2 * entries);
            for (std::size_t i = 0; i < entries; ++i) {
                // Objects of a class write the same keys in the same places: the
                // key met last at a place is most often the one there again.
                if (i >= m_keyAtPlace.size())
                    m_keyAtPlace.resize(i + 1);
                if (m_keyAtPlace[i].second != 0 && m_keyAtPlace[i].first == node.keys[i]) {
                    children[i] = m_keyAtPlace[i].second - 1;
                } else {
                    children[i] = collectKey(node.keys[i]);
                    m_keyAtPlace[i] = {node.keys[i], children[i] + 1};
                }
                children[entries + i] = collectValueAt(i, node.items[i]);
            }
            m_objects[number].children = std::move(children);
        }
        return number;
    }

    // A number, boolean or uid at a dictionary's place is most often the one met
    // there last (objects of a class mostly keep their defaults): its number is
    // then known without the sharing table.
    std::uint64_t collectValueAt(std::size_t place, const PropertyListNode& value)
    {
        using Type = PropertyListNode::Type;
        if (value.type == Type::String || value.type == Type::Data || value.type == Type::Array ||
            value.type == Type::Dictionary)
            return collect(value);
        const std::uint64_t bits = value.type == Type::Real ? std::bit_cast<std::uint64_t>(value.real) : value.bits;
        if (place >= m_valueAtPlace.size())
            m_valueAtPlace.resize(place + 1);
        ValueAtPlace& known = m_valueAtPlace[place];
        if (known.numberPlusOne != 0 && known.type == value.type && known.bits == bits)
            return known.numberPlusOne - 1;
        const std::uint64_t number = collect(value);
        known = {bits, number + 1, value.type};
        return number;
    }

    std::uint64_t collectKey(std::string_view text)
    {
        const BplistWriterKey probe {BplistWriterKind::Key, PropertyListNode::Type::String, 0, text, nullptr};
        const auto [found, inserted] = numberFor(probe, m_objects.size());
        if (inserted) {
            m_objects.push_back(Object {nullptr, {}, text});
            m_textBytes += 2 * text.size();
        }
        return found;
    }

    void writeRefs(std::vector<std::uint8_t>& out, const std::vector<std::uint64_t>& refs) const
    {
        const std::size_t at = out.size();
        const auto width = static_cast<std::size_t>(m_refWidth);
        out.resize(at + refs.size() * width);
        std::uint8_t* to = out.data() + at;
        for (const std::uint64_t ref : refs) {
            for (std::size_t k = 0; k < width; ++k)
                to[k] = static_cast<std::uint8_t>(ref >> (8 * (width - 1 - k)));
            to += width;
        }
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
        using Type = PropertyListNode::Type;
        if (object.node == nullptr) {
            writeText(out, object.keyText);
            return;
        }
        const PropertyListNode& node = *object.node;
        switch (node.type) {
        case Type::Boolean:
            out.push_back(node.bits != 0 ? bplistWriterTrue : bplistWriterFalse);
            break;
        case Type::Integer:
            bplistWriterInt(out, node.bits);
            break;
        case Type::Real: {
            const auto single = static_cast<float>(node.real);
            if (static_cast<double>(single) == node.real) {
                out.push_back(bplistWriterReal | 2);
                bplistWriterBigEndian(out, std::bit_cast<std::uint32_t>(single), 4);
            } else {
                out.push_back(bplistWriterReal | 3);
                bplistWriterBigEndian(out, std::bit_cast<std::uint64_t>(node.real), 8);
            }
            break;
        }
        case Type::String:
            writeText(out, node.text);
            break;
        case Type::Data:
            bplistWriterMarker(out, bplistWriterData, node.text.size());
            out.insert(out.end(), node.text.begin(), node.text.end());
            break;
        case Type::Uid: {
            const std::uint64_t value = static_cast<std::uint32_t>(node.bits);
            const int width = bplistWriterValueWidth(value);
            out.push_back(static_cast<std::uint8_t>(bplistWriterUid | (width - 1)));
            bplistWriterBigEndian(out, value, width);
            break;
        }
        case Type::Array:
            bplistWriterMarker(out, bplistWriterArray, object.children.size());
            writeRefs(out, object.children);
            break;
        case Type::Dictionary:
            bplistWriterMarker(out, bplistWriterDictionary, object.children.size() / 2);
            writeRefs(out, object.children);
            break;
        }
    }
};

}  // namespace

std::vector<std::uint8_t> BinaryPropertyListWriter::write(const PropertyListNode& root)
{
    return BplistWriterRun().run(root);
}

std::vector<std::uint8_t> BinaryPropertyListWriter::write(void* root)
{
    return write(PropertyListNode::fromPlist(root));
}

}  // namespace tessarel
