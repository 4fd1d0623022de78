// Our binary property-list writer against the plist library's own: the same
// trees give the same bytes, so keyed archives keep the layout they had.
#include "platform/archive/BinaryPropertyListWriter.h"

#include "platform/archive/ArchiveError.h"
#include "platform/archive/PropertyListNode.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace tessarel {
namespace {

std::vector<std::uint8_t> bplistTestLibraryBytes(plist_t root)
{
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    std::vector<std::uint8_t> result(bytes, bytes + length);
    plist_to_bin_free(bytes);
    return result;
}

// Every kind of node a keyed archive holds, at the widths where the format
// changes its encoding, with repeated values the writers share.
plist_t bplistTestTree(int objects)
{
    plist_t root = plist_new_dict();
    plist_t list = plist_new_array();
    for (int k = 0; k < objects; ++k) {
        plist_t item = plist_new_dict();
        plist_dict_set_item(item, "$class", plist_new_uid(static_cast<std::uint64_t>(k % 3)));
        plist_dict_set_item(item, "index", plist_new_uint(static_cast<std::uint64_t>(k)));
        plist_dict_set_item(item, "x", plist_new_real(k * 0.5));
        plist_dict_set_item(item, "on", plist_new_bool(k % 2));
        plist_dict_set_item(item, "name", plist_new_string(k % 4 == 0 ? "same" : std::to_string(k).c_str()));
        plist_array_append_item(list, item);
    }
    plist_dict_set_item(root, "$objects", list);
    const std::uint64_t integers[] = {0, 1, 255, 256, 65535, 65536, 16777215, 16777216, 4294967295ULL,
        4294967296ULL, static_cast<std::uint64_t>(-1), static_cast<std::uint64_t>(-300)};
    plist_t numbers = plist_new_array();
    for (const std::uint64_t value : integers) {
        plist_array_append_item(numbers, plist_new_uint(value));
        plist_array_append_item(numbers, plist_new_uid(value & 0xFFFFFFFFu));
    }
    for (const double value : {0.0, -0.0, 1.5, 0.1, 1e300, 18.0})
        plist_array_append_item(numbers, plist_new_real(value));
    plist_dict_set_item(root, "numbers", numbers);
    plist_dict_set_item(root, "short", plist_new_string("abc"));
    plist_dict_set_item(root, "long", plist_new_string("a string longer than fifteen bytes"));
    plist_dict_set_item(root, "accents", plist_new_string("Clair de lune \xC3\xA9t\xC3\xA9 \xE2\x99\xAF \xF0\x9D\x84\x9E"));
    plist_dict_set_item(root, "same", plist_new_string("name"));
    const std::vector<char> bytes(40, '\x07');
    plist_dict_set_item(root, "data", plist_new_data(bytes.data(), bytes.size()));
    plist_dict_set_item(root, "tiny", plist_new_data(bytes.data(), 3));
    plist_dict_set_item(root, "empty", plist_new_array());
    return root;
}

TEST(BinaryPropertyListWriter, GivesTheBytesOfThePlistLibrary)
{
    // Up to 256 and past 65,536 objects the reference and offset widths grow.
    for (const int objects : {0, 1, 14, 15, 60, 300, 14000}) {
        plist_t root = bplistTestTree(objects);
        const std::vector<std::uint8_t> expected = bplistTestLibraryBytes(root);
        const std::vector<std::uint8_t> ours = BinaryPropertyListWriter::write(root);
        plist_free(root);
        ASSERT_EQ(ours.size(), expected.size()) << objects << " objects";
        for (std::size_t i = 0; i < ours.size(); ++i)
            ASSERT_EQ(ours[i], expected[i]) << objects << " objects: first difference at byte " << i;
    }
}

// Dictionaries keep their keys once for all that write the same keys in the
// same order; others in another order, fewer or more of them, or none, still
// write their own, each in its place.
TEST(BinaryPropertyListWriter, DictionariesSharingSomeKeysKeepTheirOwn)
{
    const std::vector<std::vector<const char*>> keyRuns = {
        {"a", "b", "c"}, {"a", "b"}, {"a", "b", "c", "d"}, {"b", "a", "c"}, {}, {"a", "b", "c"}, {"c"}, {"a", "b"},
    };
    plist_t root = plist_new_array();
    int value = 0;
    for (int round = 0; round < 3; ++round) {
        for (const auto& keys : keyRuns) {
            plist_t item = plist_new_dict();
            for (const char* key : keys)
                plist_dict_set_item(item, key, plist_new_uint(static_cast<std::uint64_t>(value++ % 7)));
            plist_array_append_item(root, item);
        }
    }
    const std::vector<std::uint8_t> expected = bplistTestLibraryBytes(root);
    const std::vector<std::uint8_t> ours = BinaryPropertyListWriter::write(root);
    plist_free(root);
    EXPECT_EQ(ours, expected);
}

// A dictionary held as a value of one with the same keys, before that one's
// later keys are met: its keys are numbered where the tree meets them, inside
// it, and the outer one's later keys take those numbers.
TEST(BinaryPropertyListWriter, DictionariesInsideOnesOfTheirKeysNumberKeysInTreeOrder)
{
    struct Shape {
        const char* name;
        int depth;
        // At which key the inner dictionary hangs.
        int innerAt;
    };
    const Shape shapes[] = {{"inner first", 1, 0}, {"inner second", 1, 1}, {"inner last", 1, 2},
                            {"three deep", 3, 0}, {"three deep, later", 3, 1}};
    for (const Shape& shape : shapes) {
        const char* keys[] = {"alpha", "beta", "gamma"};
        plist_t inner = nullptr;
        for (int level = 0; level <= shape.depth; ++level) {
            plist_t item = plist_new_dict();
            for (int k = 0; k < 3; ++k)
                plist_dict_set_item(item, keys[k],
                                    k == shape.innerAt && inner != nullptr ? inner
                                                                           : plist_new_uint(static_cast<std::uint64_t>(10 * level + k)));
            inner = item;
        }
        plist_t root = plist_new_array();
        plist_array_append_item(root, inner);
        // Later dictionaries of the run, and one of another run made of its keys.
        for (int k = 0; k < 2; ++k) {
            plist_t item = plist_new_dict();
            for (const char* key : keys)
                plist_dict_set_item(item, key, plist_new_uint(7));
            plist_array_append_item(root, item);
        }
        plist_t other = plist_new_dict();
        plist_dict_set_item(other, "gamma", plist_new_uint(1));
        plist_dict_set_item(other, "alpha", plist_new_uint(2));
        plist_array_append_item(root, other);
        const std::vector<std::uint8_t> expected = bplistTestLibraryBytes(root);
        const std::vector<std::uint8_t> ours = BinaryPropertyListWriter::write(root);
        plist_free(root);
        EXPECT_EQ(ours, expected) << shape.name;
    }
}

// The tree as a flat list, node by node in the tree's order.
BinaryPropertyListWriter::FlatList::Ref bplistTestFlatten(BinaryPropertyListWriter::FlatList& list,
                                                          const PropertyListNode& node)
{
    using Type = PropertyListNode::Type;
    switch (node.type) {
    case Type::Boolean: return list.boolean(node.bits != 0);
    case Type::Integer: return list.integer(node.bits);
    case Type::Real: return list.realNumber(node.real);
    case Type::String: return list.string(node.text);
    case Type::Data: return list.data(node.text.data(), node.text.size());
    case Type::Uid: return list.uid(node.bits);
    case Type::Array: {
        std::vector<BinaryPropertyListWriter::FlatList::Ref> items;
        for (const PropertyListNode& item : node.items)
            items.push_back(bplistTestFlatten(list, item));
        return list.array(items);
    }
    case Type::Dictionary: {
        std::vector<BinaryPropertyListWriter::FlatList::Ref> entries;
        for (std::size_t i = 0; i < node.items.size(); ++i) {
            entries.push_back(list.key(node.keys[i]));
            entries.push_back(bplistTestFlatten(list, node.items[i]));
        }
        return list.dictionary(entries);
    }
    }
    return list.uid(0);
}

// Where the objects and the entries of the offset table of a binary property
// list end, in order, from its trailer.
std::vector<std::uint64_t> bplistTestBoundaries(const std::vector<std::uint8_t>& bytes)
{
    const auto bigEndian = [&](std::size_t at, std::size_t width) {
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < width; ++k)
            value = (value << 8) | bytes[at + k];
        return value;
    };
    const std::size_t trailer = bytes.size() - 32;
    const std::size_t offsetWidth = bytes[trailer + 6];
    const std::uint64_t count = bigEndian(trailer + 8, 8);
    const std::uint64_t tableAt = bigEndian(trailer + 24, 8);
    std::vector<std::uint64_t> ends;
    for (std::uint64_t k = 1; k < count; ++k)
        ends.push_back(bigEndian(static_cast<std::size_t>(tableAt + k * offsetWidth), offsetWidth));
    for (std::uint64_t k = 0; k <= count; ++k)
        ends.push_back(tableAt + k * offsetWidth);
    return ends;
}

// A list written in place: the bytes each call hands put where it says, with
// how many calls there were and from how many threads. A byte handed twice, or
// never, fails the test; so does a size answered other than the bytes'.
struct BplistPlaced {
    std::vector<std::uint8_t> bytes;
    std::size_t calls = 0;
    std::size_t threads = 0;
};

BplistPlaced bplistTestPlaced(const BinaryPropertyListWriter::FlatList& list, std::size_t chunk)
{
    BplistPlaced placed;
    std::vector<std::uint8_t> handed;
    std::vector<std::thread::id> callers;
    std::mutex lock;
    const std::uint64_t size = BinaryPropertyListWriter::write(
        list,
        [&](std::uint64_t at, std::span<const std::uint8_t> bytes) {
            const std::lock_guard held(lock);
            ++placed.calls;
            if (std::find(callers.begin(), callers.end(), std::this_thread::get_id()) == callers.end())
                callers.push_back(std::this_thread::get_id());
            if (placed.bytes.size() < at + bytes.size()) {
                placed.bytes.resize(at + bytes.size());
                handed.resize(at + bytes.size());
            }
            std::copy(bytes.begin(), bytes.end(), placed.bytes.begin() + static_cast<std::ptrdiff_t>(at));
            for (std::size_t k = 0; k < bytes.size(); ++k)
                ++handed[at + k];
        },
        chunk);
    placed.threads = callers.size();
    EXPECT_EQ(size, placed.bytes.size());
    const auto once = std::count(handed.begin(), handed.end(), std::uint8_t {1});
    EXPECT_EQ(static_cast<std::size_t>(once), handed.size()) << "bytes handed twice or never";
    return placed;
}

// Written in place, a list gives the same bytes, handed on about a piece of
// the size asked for at a time rather than all at the end; a large list is
// written in slices side by side, each handed on by the thread that writes it.
TEST(BinaryPropertyListWriter, BytesWrittenInPlaceAreTheBytesWrittenWhole)
{
    for (const int objects : {0, 300, 14000, 40000}) {
        plist_t root = bplistTestTree(objects);
        const std::vector<std::uint8_t> expected = bplistTestLibraryBytes(root);
        BinaryPropertyListWriter::FlatList list;
        list.setRoot(bplistTestFlatten(list, PropertyListNode::fromPlist(root)));
        plist_free(root);
        const std::vector<std::uint8_t> whole = BinaryPropertyListWriter::write(list);
        ASSERT_EQ(whole, expected) << objects;
        // Each object's start and each entry of the offset table.
        const bool large = bplistTestBoundaries(whole).size() / 2 >= 65536;
        if (objects == 40000) {
            ASSERT_TRUE(large);
        }
        for (const std::size_t chunk : {std::size_t {1}, std::size_t {7}, std::size_t {4096}, std::size_t {100000},
                                        std::size_t {1} << 24}) {
            SCOPED_TRACE(std::to_string(objects) + " objects in pieces of " + std::to_string(chunk));
            const BplistPlaced placed = bplistTestPlaced(list, chunk);
            EXPECT_EQ(placed.bytes, whole);
            if (whole.size() > 3 * chunk) {
                EXPECT_GT(placed.calls, 2u);
            }
            // A large list's threads copy their objects to their places 64 KB at a time and hand them on from there.
            EXPECT_GE(placed.calls, whole.size() / std::max(chunk, std::size_t {1} << 18));
            // Each of a large list's eight parts is handed once, then the offset table.
            if (chunk >= whole.size()) {
                EXPECT_LE(placed.calls, large ? 9u : 1u);
            }
            if (large && chunk == 4096) {
                EXPECT_GT(placed.threads, 1u) << "the slices were not handed on by the threads writing them";
            }
        }
    }
}

// A large list is written in slices of about equal bytes side by side: lists
// whose bytes lie unevenly (one object larger than all the others together, at
// the start, in the middle or at the end; a run of text beyond ASCII, whose
// size is known only once written) give the library's bytes, whole and written in place.
TEST(BinaryPropertyListWriter, UnevenLargeListsGiveTheBytesOfTheLibrary)
{
    struct Case {
        const char* name;
        int blobAt;  // the item the large data goes before; -1: none
        int accentsFrom;
        int accentsTo;
    };
    constexpr int items = 20000;
    const Case cases[] = {
        {"data first", 0, 0, 0},
        {"data in the middle", items / 2, 0, 0},
        {"data last", items, 0, 0},
        {"text beyond ASCII in the second quarter", -1, items / 4, items / 2},
        {"both", items / 3, items / 2, items},
    };
    const std::vector<char> blob(3 << 20, '\x5A');
    const std::string accents = "\xC3\xA9t\xC3\xA9 \xE2\x99\xAF \xF0\x9D\x84\x9E sur la lune, ";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        plist_t root = plist_new_dict();
        plist_t list = plist_new_array();
        for (int k = 0; k <= items; ++k) {
            if (k == test.blobAt)
                plist_array_append_item(list, plist_new_data(blob.data(), blob.size()));
            if (k == items)
                break;
            plist_t item = plist_new_dict();
            plist_dict_set_item(item, "$class", plist_new_uid(static_cast<std::uint64_t>(k % 5)));
            plist_dict_set_item(item, "index", plist_new_uint(static_cast<std::uint64_t>(k)));
            plist_dict_set_item(item, "x", plist_new_real(k * 0.25));
            const bool accented = k >= test.accentsFrom && k < test.accentsTo;
            plist_dict_set_item(item, "name",
                                plist_new_string(((accented ? accents + accents : std::string("n")) + std::to_string(k)).c_str()));
            plist_array_append_item(list, item);
        }
        plist_dict_set_item(root, "$objects", list);
        const std::vector<std::uint8_t> expected = bplistTestLibraryBytes(root);
        BinaryPropertyListWriter::FlatList flat;
        flat.setRoot(bplistTestFlatten(flat, PropertyListNode::fromPlist(root)));
        plist_free(root);
        ASSERT_GT(bplistTestBoundaries(expected).size(), 2u * 65536u);
        EXPECT_EQ(BinaryPropertyListWriter::write(flat), expected);
        EXPECT_EQ(bplistTestPlaced(flat, std::size_t {1} << 20).bytes, expected);
    }
}

// Text is known again by where it lies, yet a buffer that now holds other text
// of the same length gives that text; C strings end at their first NUL; keys are
// never strings. Short and long text (past what is kept of it beside its place).
TEST(BinaryPropertyListWriter, TextIsTheTextGivenNotWhereItLay)
{
    for (const std::size_t length : {std::size_t {5}, std::size_t {24}, std::size_t {25}, std::size_t {60}}) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        BinaryPropertyListWriter::FlatList list;
        const std::string alpha(length, 'a');
        const std::string beta = std::string(length - 1, 'a') + 'b';
        std::string buffer = alpha;
        const auto ref = list.string(buffer);
        EXPECT_EQ(list.string(buffer), ref);
        EXPECT_EQ(list.cString(buffer), ref);
        EXPECT_NE(list.key(buffer), ref);
        EXPECT_EQ(list.cStringKey(buffer), list.key(alpha));
        buffer.back() = 'b';
        EXPECT_EQ(list.string(buffer), list.string(beta));
        EXPECT_NE(list.string(buffer), ref);
        EXPECT_EQ(list.cStringKey(buffer), list.key(beta));
        EXPECT_NE(list.cStringKey(buffer), list.key(alpha));

        // A NUL cuts a C string, and only a C string; the same place cut
        // elsewhere, or no longer cut, is that other text.
        buffer[2] = '\0';
        const auto cut = list.cString(buffer);
        EXPECT_EQ(cut, list.string(std::string(2, 'a')));
        EXPECT_NE(list.string(buffer), cut);
        EXPECT_EQ(list.cString(buffer), cut);
        buffer[2] = 'a';
        buffer[3] = '\0';
        EXPECT_EQ(list.cString(buffer), list.string(std::string(3, 'a')));
        buffer[3] = 'a';
        EXPECT_EQ(list.cString(buffer), list.string(beta));
        EXPECT_EQ(list.cStringKey(buffer), list.key(beta));
    }
}

// A list whose lookups were freed writes the same bytes, and refuses values
// after it rather than keep them unshared.
TEST(BinaryPropertyListWriter, AListReleasedForWritingRefusesNewValues)
{
    plist_t root = bplistTestTree(300);
    BinaryPropertyListWriter::FlatList list;
    list.setRoot(bplistTestFlatten(list, PropertyListNode::fromPlist(root)));
    plist_free(root);
    const std::vector<std::uint8_t> before = BinaryPropertyListWriter::write(list);
    list.releaseLookups();
    EXPECT_EQ(BinaryPropertyListWriter::write(list), before);
    EXPECT_THROW(list.string("never written before"), ArchiveError);
    EXPECT_THROW(list.uid(100000), ArchiveError);
    EXPECT_THROW(list.realNumber(0.25e-7), ArchiveError);
}

// A list taken into another, its members rewritten later on another thread
// while the other list gains values, is the list built in place: whatever kind
// the members are (shared scalars, uids known before it or its own, one never
// numbered, pending ones, data, arrays, dictionaries of one key run and of
// their own keys), in every chunk.
TEST(BinaryPropertyListWriter, AListTakenInWithItsMembersRewrittenLaterIsTheListBuiltInPlace)
{
    using List = BinaryPropertyListWriter::FlatList;
    using Ref = List::Ref;
    constexpr std::uint64_t knownFrom = std::uint64_t {1} << 32;
    constexpr std::uint64_t pendingOffset = 5;
    // The taken list's own uids 0-3 become these (UINT64_MAX: never numbered, uid 0).
    const std::vector<std::uint64_t> uids {0, 7, UINT64_MAX, 8};
    // Built in place, uids and pending references are given as taking in makes them.
    const auto fill = [&](List& list, bool inPlace) {
        const auto own = [&](std::uint64_t v) {
            return !inPlace ? list.uid(v) : list.uid(uids[v] == UINT64_MAX ? 0 : uids[v]);
        };
        const auto known = [&](std::uint64_t v) { return list.uid(inPlace ? v : knownFrom + v); };
        std::vector<Ref> items;
        for (int i = 0; i < 200000; ++i) {
            std::vector<Ref> entries {list.key("v"), list.integer(static_cast<std::uint64_t>(i % 300)),
                                      list.key("u"), own(static_cast<std::uint64_t>(i % 4)),
                                      list.key("k"), known(1 + static_cast<std::uint64_t>(i % 3))};
            std::uint32_t keys = List::noKeys;
            items.push_back(list.dictionaryMerged(entries, keys));
            if (i % 5000 == 0) {
                const Ref inner[] = {list.string(i % 2 == 0 ? "even" : "odd"), list.realNumber(i * 0.25),
                                     list.data("abc", 3)};
                const std::uint64_t waiting = static_cast<std::uint64_t>(i % 2) + (inPlace ? pendingOffset : 0);
                const Ref entries[] = {list.key("inner"), list.array(inner), list.key(std::to_string(i)),
                                       List::pending(waiting)};
                items.push_back(list.dictionary(entries));
            }
        }
        return list.array(items);
    };
    const auto build = [&](bool inPlace) {
        List list;
        std::vector<Ref> top {list.key("first"), list.string("odd"), list.key("before"), list.uid(3)};
        Ref taken = 0;
        std::vector<List::TakenMembers> members;
        List::Absorbed absorbed;
        std::thread rewriter;
        if (inPlace) {
            taken = fill(list, true);
        } else {
            List from;
            const Ref fromRoot = fill(from, false);
            absorbed = list.absorb(from, uids, knownFrom, pendingOffset, members);
            taken = absorbed(fromRoot);
            rewriter = std::thread([&] { List::rewrite(absorbed, members); });
        }
        top.push_back(list.key("taken"));
        top.push_back(taken);
        for (int i = 0; i < 20000; ++i) {
            const Ref entries[] = {list.key("after"), list.integer(static_cast<std::uint64_t>(i)), list.key("u"),
                                   list.uid(9 + static_cast<std::uint64_t>(i % 5))};
            top.push_back(list.key("a" + std::to_string(i)));
            top.push_back(list.dictionary(entries));
        }
        if (rewriter.joinable())
            rewriter.join();
        list.resolvePending([](std::uint64_t index) { return index; });
        list.setRoot(list.dictionary(top));
        return BinaryPropertyListWriter::write(list);
    };
    EXPECT_EQ(build(false), build(true));
}

// A long array's members are numbered side by side, in parts: the bytes stay
// the library's however a value is shared across the parts. Values numbered
// before the array and met in it again, met first in an early part and again in
// later ones, met first in the last part, or first in it and then after the
// array; keys whose run first comes in a late part, runs sharing some keys with
// earlier ones, dictionaries inside dictionaries of their own keys, arrays and
// data inside members; members small in the first half and large in the second
// (the parts are cut by size).
TEST(BinaryPropertyListWriter, ALongArrayNumberedInPartsGivesTheBytesOfTheLibrary)
{
    constexpr int members = 40000;
    const char* keysA[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
    const char* keysLate[] = {"beta", "late one", "late two", "alpha"};
    plist_t root = plist_new_dict();
    plist_t before = plist_new_dict();
    plist_dict_set_item(before, "early", plist_new_string("numbered before"));
    plist_dict_set_item(before, "number", plist_new_uint(77777));
    plist_dict_set_item(root, "before", before);
    plist_t list = plist_new_array();
    for (int i = 0; i < members; ++i) {
        const auto u = static_cast<std::uint64_t>(i);
        if (i < members / 2) {
            // Small members: uids, text met again in the second half in reverse order, data.
            if (i % 1000 == 999) {
                const std::string bytes = "data " + std::to_string(i);
                plist_array_append_item(list, plist_new_data(bytes.data(), bytes.size()));
            } else if (i % 3 == 0) {
                plist_array_append_item(list, plist_new_string(("text " + std::to_string(i % 4000)).c_str()));
            } else if (i % 50 == 1) {
                plist_array_append_item(list, plist_new_string("numbered before"));
            } else {
                plist_array_append_item(list, plist_new_uid(u));
            }
            continue;
        }
        plist_t item = plist_new_dict();
        const bool late = i >= members - 40 && i % 2 == 0;
        const int keyCount = late ? 4 : 8;
        for (int k = 0; k < keyCount; ++k) {
            const char* key = late ? keysLate[k] : keysA[k];
            plist_t value = nullptr;
            switch ((i + k) % 6) {
            case 0: value = plist_new_uint(u * 8 + static_cast<std::uint64_t>(k)); break;
            case 1: value = plist_new_string(("text " + std::to_string((members - i) % 4000)).c_str()); break;
            case 2: value = plist_new_uid((u * 7 + static_cast<std::uint64_t>(k)) % 30000); break;
            case 3: value = plist_new_real(static_cast<double>(i % 17) * 0.5); break;
            case 4: value = i >= members - 100 ? plist_new_string("first in the last part") : plist_new_uint(77777); break;
            default: value = plist_new_bool(i % 2 == 0); break;
            }
            plist_dict_set_item(item, key, value);
        }
        if (i % 97 == 0) {
            plist_t inner = plist_new_dict();
            for (const char* key : keysA)
                plist_dict_set_item(inner, key, plist_new_uint(u + 1));
            plist_t nested = plist_new_array();
            plist_array_append_item(nested, plist_new_string(("nested " + std::to_string(i)).c_str()));
            plist_array_append_item(nested, inner);
            const std::string bytes(3, static_cast<char>(i));
            plist_array_append_item(nested, plist_new_data(bytes.data(), bytes.size()));
            plist_dict_set_item(item, "nested", nested);
        }
        plist_array_append_item(list, item);
    }
    plist_dict_set_item(root, "$objects", list);
    plist_t after = plist_new_dict();
    plist_dict_set_item(after, "first in the last part", plist_new_string("first in the last part"));
    plist_dict_set_item(after, "late one", plist_new_string("only after"));
    plist_dict_set_item(after, "number", plist_new_uint(77777));
    plist_dict_set_item(root, "after", after);
    const std::vector<std::uint8_t> expected = bplistTestLibraryBytes(root);
    BinaryPropertyListWriter::FlatList flat;
    flat.setRoot(bplistTestFlatten(flat, PropertyListNode::fromPlist(root)));
    plist_free(root);
    EXPECT_EQ(BinaryPropertyListWriter::write(flat), expected);
    EXPECT_EQ(bplistTestPlaced(flat, std::size_t {1} << 20).bytes, expected);
}

// An array or data held twice by a long array (an archive never writes one so)
// is written twice, as the walk writes it, and one reference never resolved is
// refused there as anywhere.
TEST(BinaryPropertyListWriter, ALongArrayHoldingAValueTwiceOrAPendingOneIsWrittenAsTheWalkWrites)
{
    using List = BinaryPropertyListWriter::FlatList;
    using Ref = List::Ref;
    for (const bool data : {false, true}) {
        SCOPED_TRACE(data ? "data held twice" : "a dictionary held twice");
        List list;
        const Ref twice = data ? list.data("twice", 5)
                               : list.dictionary(std::vector<Ref> {list.key("k"), list.string("held twice")});
        std::vector<Ref> items;
        for (int i = 0; i < 40000; ++i)
            items.push_back(i == 3 || i == 39990 ? twice : list.uid(static_cast<std::uint64_t>(i)));
        list.setRoot(list.array(items));
        const std::vector<std::uint8_t> bytes = BinaryPropertyListWriter::write(list);
        plist_t read = nullptr;
        plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &read);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(plist_array_get_size(read), 40000u);
        for (const std::uint32_t at : {3u, 39990u}) {
            plist_t held = plist_array_get_item(read, at);
            ASSERT_EQ(plist_get_node_type(held), data ? PLIST_DATA : PLIST_DICT) << at;
            plist_t text = data ? held : plist_dict_get_item(held, "k");
            ASSERT_NE(text, nullptr) << at;
            std::uint64_t length = 0;
            const char* bytes = data ? plist_get_data_ptr(text, &length) : plist_get_string_ptr(text, &length);
            EXPECT_EQ(std::string(bytes, length), data ? "twice" : "held twice") << at;
        }
        std::uint64_t uid = 0;
        plist_get_uid_val(plist_array_get_item(read, 39989), &uid);
        EXPECT_EQ(uid, 39989u);
        plist_free(read);
        // The walk numbers it at each place: one object more than the values.
        const std::vector<std::uint64_t> ends = bplistTestBoundaries(bytes);
        EXPECT_EQ(ends.size() / 2, 40000u - 2 + 1 + (data ? 1 : 3) + 1);
        EXPECT_EQ(bplistTestPlaced(list, std::size_t {1} << 20).bytes, bytes);
    }
    List pending;
    std::vector<Ref> items;
    for (int i = 0; i < 40000; ++i)
        items.push_back(i == 39999 ? List::pending(0) : pending.uid(static_cast<std::uint64_t>(i)));
    pending.setRoot(pending.array(items));
    EXPECT_THROW(BinaryPropertyListWriter::write(pending), ArchiveError);
}

}  // namespace
}  // namespace tessarel
