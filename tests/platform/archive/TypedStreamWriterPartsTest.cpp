// A long list written in parts side by side gives the typed stream of one walk:
// the same numbers of objects, classes and strings, the same references, whatever
// the parts bring first, share, refer back to or meet conditionally.
#include "platform/archive/TypedStreamWriter.h"

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessarel {
namespace {

// An object written with only its number, made afresh each time a node is written.
class PartsTestMade : public Archivable {
public:
    explicit PartsTestMade(int value = 0) : m_value(value) {}
    std::string_view archiveClassName() const override { return "PartsTestMade"; }
    void encodeWithCoder(Coder& coder) override { coder.encodeValuesOfObjCTypes("i", m_value); }
    void initWithCoder(Coder& coder) override { coder.decodeValuesOfObjCTypes("i", m_value); }

private:
    std::int32_t m_value = 0;
};

// A node: a number, a shared string and a C string (equal by value to other
// nodes'), a group of its own types, a partner (any other node), a conditional
// partner, an object made only to be written, and children written as a list.
class PartsTestNode : public Archivable {
public:
    explicit PartsTestNode(int value = 0, std::string className = "PartsTestNode")
        : value(value), className(std::move(className))
    {
    }
    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeValuesOfObjCTypes("i", value);
        if (!text.empty())
            coder.encodeValuesOfObjCTypes("%", text);
        if (!cText.empty())
            coder.encodeValuesOfObjCTypes("*", cText);
        if (groupKind == 1)
            coder.encodeValuesOfObjCTypes("id", value, value * 0.25);
        else if (groupKind == 2)
            coder.encodeValuesOfObjCTypes("di", value * 0.25, value);
        else if (groupKind == 3)
            coder.encodeValuesOfObjCTypes("iid", value, value, value * 0.75);
        const auto linked = [](const Link& link) { return link ? ArchivablePtr(link.lock()) : ArchivablePtr(); };
        coder.encodeObject(linked(partner));
        coder.encodeConditionalObject(linked(conditional));
        if (makes)
            coder.encodeObject(std::make_shared<PartsTestMade>(value));
        coder.encodeObject(children.empty() ? ArchivablePtr() : ArchivedArray::borrowing(children, "NSArray"));
        coder.encodeValuesOfObjCTypes("d", value * 0.5);
    }
    void initWithCoder(Coder&) override {}

    std::int32_t value = 0;
    std::string className;
    std::string text;
    std::string cText;
    // A group of a type string no other field writes: 1 "id", 2 "di", 3 "iid".
    int groupKind = 0;
    // Weak, so that cycles are let go with the graph; the root holds every node.
    struct Link {
        std::weak_ptr<PartsTestNode> to;
        bool set = false;
        explicit operator bool() const { return set; }
        std::shared_ptr<PartsTestNode> lock() const { return to.lock(); }
        Link& operator=(const std::shared_ptr<PartsTestNode>& node)
        {
            to = node;
            set = true;
            return *this;
        }
    };
    Link partner;
    Link conditional;
    bool makes = false;
    std::vector<std::shared_ptr<PartsTestNode>> children;
};

// The root: a node written before the list (known to every part), the list, a node after it.
class PartsTestRoot : public Archivable {
public:
    std::string_view archiveClassName() const override { return "PartsTestRoot"; }
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeObject(before);
        coder.encodeObject(ArchivedArray::borrowing(items, "NSMutableArray"));
        coder.encodeObject(after);
        if (!laterItems.empty())
            coder.encodeObject(ArchivedArray::borrowing(laterItems, "NSMutableArray"));
    }
    void initWithCoder(Coder&) override {}

    std::shared_ptr<PartsTestNode> before;
    std::vector<std::shared_ptr<PartsTestNode>> items;
    std::shared_ptr<PartsTestNode> after;
    // A second long list, after the first (as a score's voices follow its measure infos).
    std::vector<std::shared_ptr<PartsTestNode>> laterItems;
    std::vector<std::shared_ptr<PartsTestNode>> all;

    std::shared_ptr<PartsTestNode> make(int value, std::string className = "PartsTestNode")
    {
        all.push_back(std::make_shared<PartsTestNode>(value, std::move(className)));
        return all.back();
    }
};

const ClassRegistry& partsTestRegistry()
{
    static const ClassRegistry made = [] {
        ClassRegistry registry;
        registry.registerClass<PartsTestMade>("PartsTestMade", 0, "NSObject");
        registry.registerClass<PartsTestNode>("PartsTestNode", 0, "NSObject");
        registry.registerClass<PartsTestNode>("PartsTestOther", 0, "PartsTestNode");
        registry.registerClass<PartsTestNode>("PartsTestThird", 3, "PartsTestOther");
        registry.registerClass<PartsTestRoot>("PartsTestRoot", 0, "NSObject");
        return registry;
    }();
    return made;
}

// count items, each with a child or two, text equal by value and its own number.
std::shared_ptr<PartsTestRoot> partsTestItems(int count = 24, int children = 2)
{
    auto root = std::make_shared<PartsTestRoot>();
    for (int i = 0; i < count; ++i) {
        auto item = root->make(i);
        item->text = i % 2 == 0 ? "even" : "odd";
        for (int c = 0; c < 1 + i % children; ++c) {
            auto child = root->make(100 * i + c);
            child->text = "child";
            item->children.push_back(child);
        }
        root->items.push_back(item);
    }
    return root;
}

struct PartsCase {
    const char* name;
    std::function<void(PartsTestRoot&)> shape;
    // Whether the parts cannot stand: an object one walk writes once is met by two.
    bool oneWalk = false;
};

const std::vector<PartsCase>& partsCases()
{
    static const std::vector<PartsCase> cases {
        {"items alone", [](PartsTestRoot&) {}},
        {"strings, C strings, group types and classes first met in late items, some in several",
         [](PartsTestRoot& root) {
             for (std::size_t i = 5; i < root.items.size(); i += 3) {
                 root.items[i]->text = "late " + std::to_string(i % 2);
                 root.items[i]->cText = i % 2 == 0 ? "c even" : "c odd";
                 root.items[i]->groupKind = i % 2 == 0 ? 1 : 2;
                 root.items[i]->children.front()->cText = "c child";
             }
             root.items[10] = root.make(4000, "PartsTestOther");
             root.items[17] = root.make(4001, "PartsTestThird");
             root.items[21] = root.make(4002, "PartsTestThird");
             root.items[13]->children.front()->className = "PartsTestOther";
             root.items[22]->text = "PartsTestThird";
         }},
        {"an object written before the list, shared by the items and their children",
         [](PartsTestRoot& root) {
             root.before = root.make(3000);
             root.before->makes = true;
             root.before->cText = "before";
             for (auto& item : root.items)
                 item->children.front()->partner = root.before;
         }},
        {"items refer back within themselves and to themselves",
         [](PartsTestRoot& root) {
             for (auto& item : root.items) {
                 item->children.back()->partner = item;
                 item->makes = true;
             }
             root.items[6]->partner = root.items[6];
         }},
        {"conditional partners: earlier, later, written after the list, never written, themselves",
         [](PartsTestRoot& root) {
             root.after = root.make(5000);
             auto never = root.make(5001);
             for (std::size_t i = 0; i < root.items.size(); ++i) {
                 switch (i % 5) {
                 case 0: root.items[i]->conditional = root.items[i / 2]->children.front(); break;
                 case 1: root.items[i]->conditional = root.after; break;
                 case 2: root.items[i]->conditional = never; break;
                 case 3: root.items[i]->conditional = root.items[i]; break;
                 default: root.items[i]->conditional = root.items[i - 1]; break;
                 }
             }
         }},
        {"conditional partners in earlier items alone (one walk writes the stream once)",
         [](PartsTestRoot& root) {
             for (std::size_t i = 1; i < root.items.size(); ++i)
                 root.items[i]->conditional = root.items[i / 2]->children.front();
         }},
        {"a conditional partner in a later item, written after all",
         [](PartsTestRoot& root) { root.items[3]->conditional = root.items[20]->children.front(); }},
        {"an object written after the list refers back to one before it and into the list",
         [](PartsTestRoot& root) {
             root.before = root.make(6000);
             root.after = root.make(6001);
             root.after->partner = root.items[7]->children.front();
             root.after->children = {root.before, root.items[2], root.items[11]};
         }},
        {"one object shared by every item but the first", [](PartsTestRoot& root) {
             auto shared = root.make(1000);
             shared->makes = true;
             for (std::size_t i = 1; i < root.items.size(); ++i)
                 root.items[i]->partner = shared;
         }, true},
        {"one object shared by every item, the first among them (written before the parts)",
         [](PartsTestRoot& root) {
             auto shared = root.make(1000);
             shared->makes = true;
             for (auto& item : root.items)
                 item->partner = shared;
         }},
        {"an object first met by a late item and met again by the last", [](PartsTestRoot& root) {
             auto late = root.make(2000);
             late->children.push_back(root.make(2001));
             root.items[15]->partner = late;
             root.items[23]->partner = late;
         }, true},
        {"each item refers back to the one before", [](PartsTestRoot& root) {
             for (std::size_t i = 1; i < root.items.size(); ++i)
                 root.items[i]->partner = root.items[i - 1];
         }, true},
    };
    return cases;
}

struct PartsWritten {
    std::vector<std::uint8_t> bytes;
    std::size_t inParts = 0;
    std::size_t inOneWalk = 0;
    // Times the stream was begun again (an object met conditionally, then written).
    int restarts = 0;
};

PartsWritten partsTestBytes(const ArchivablePtr& root, unsigned slices, bool pieces = false,
                            const TypedStreamWriter::SliceScope& scope = {})
{
    PartsWritten written;
    TypedStreamWriter writer(partsTestRegistry());
    if (pieces)
        writer.handOutPieces(
            256, [&](std::span<const std::uint8_t> piece) { written.bytes.insert(written.bytes.end(), piece.begin(), piece.end()); },
            [&] {
                written.bytes.clear();
                ++written.restarts;
            });
    if (slices != 0)
        writer.encodeListsInSlices(20, slices, scope);
    writer.encodeRootObject(root);
    written.bytes.insert(written.bytes.end(), writer.data().begin(), writer.data().end());
    written.inParts = writer.listsWrittenInParts();
    written.inOneWalk = writer.listsWrittenAgainInOneWalk();
    return written;
}

TEST(TypedStreamWriterParts, TheListsPartsGiveTheBytesOfOneWalk)
{
    for (const PartsCase& shape : partsCases()) {
        const auto root = partsTestItems();
        shape.shape(*root);
        const std::vector<std::uint8_t> serial = TypedStreamWriter::archivedDataWithRootObject(root, partsTestRegistry());
        // The parts begin the stream again only where one walk does.
        const int restarts = partsTestBytes(root, 0, true).restarts;
        for (const unsigned slices : {2u, 3u, 4u, 12u}) {
            for (const bool pieces : {false, true}) {
                SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(slices) + " threads" +
                             (pieces ? ", in pieces" : ""));
                const PartsWritten written = partsTestBytes(root, slices, pieces);
                EXPECT_EQ(written.bytes, serial);
                // The items' list alone is long enough; the children's never are.
                EXPECT_EQ(written.inParts + written.inOneWalk, 1u);
                EXPECT_EQ(written.inOneWalk, shape.oneWalk ? 1u : 0u);
                if (pieces) {
                    EXPECT_EQ(written.restarts, restarts);
                }
            }
        }
    }
}

TEST(TypedStreamWriterParts, NumbersPastEveryWidthOfAReferenceAndEachPartInTheScope)
{
    // 40,000 objects and more: references of one, three and five bytes.
    const auto root = partsTestItems(2000, 40);
    for (std::size_t i = 0; i < root->items.size(); ++i) {
        root->items[i]->children.back()->partner = root->items[i];
        root->items[i]->conditional = root->items[i / 2];
        if (i % 97 == 0)
            root->items[i]->groupKind = 1 + static_cast<int>(i % 3);
    }
    const std::vector<std::uint8_t> serial = TypedStreamWriter::archivedDataWithRootObject(root, partsTestRegistry());
    std::atomic<int> scopes {0};
    const auto scope = [&](const std::function<void()>& work) {
        ++scopes;
        work();
    };
    const PartsWritten written = partsTestBytes(root, 4, true, scope);
    EXPECT_EQ(written.bytes, serial);
    EXPECT_EQ(written.inParts, 1u);
    // Every thread but the writer's own runs in the scope.
    EXPECT_EQ(scopes.load(), 3);
}

// A graph of random shape: items with nested children, strings, C strings,
// group types and classes drawn from small sets, partners and conditional
// partners near (within an item) or anywhere, objects made only to be written,
// and now and then a class no registry knows.
std::shared_ptr<PartsTestRoot> partsTestRandomGraph(std::mt19937& random)
{
    const auto below = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    const char* const classes[] = {"PartsTestNode", "PartsTestOther", "PartsTestThird", "PartsTestUnregistered"};
    const char* const texts[] = {"", "a", "b", "PartsTestOther", "long text of the graph"};
    auto root = std::make_shared<PartsTestRoot>();
    const auto node = [&](int value) {
        auto made = root->make(value, classes[below(1000) == 0 ? 3 : below(3)]);
        made->text = texts[below(5)];
        made->cText = texts[below(5)];
        made->groupKind = below(4);
        made->makes = below(4) == 0;
        return made;
    };
    if (below(2) == 0)
        root->before = node(-1);
    const int count = 20 + below(40);
    std::vector<std::vector<std::shared_ptr<PartsTestNode>>> byItem;
    for (int i = 0; i < count; ++i) {
        auto item = node(i);
        std::vector<std::shared_ptr<PartsTestNode>> own {item};
        for (int c = below(4); c > 0; --c) {
            auto parent = own[static_cast<std::size_t>(below(static_cast<int>(own.size())))];
            auto child = node(1000 * i + c);
            parent->children.push_back(child);
            own.push_back(child);
        }
        root->items.push_back(item);
        byItem.push_back(std::move(own));
    }
    if (below(2) == 0)
        root->after = node(-2);
    // Mostly links within an item, which parts can stand; now and then across items.
    const auto pick = [&](std::size_t item) -> std::shared_ptr<PartsTestNode> {
        const int kind = below(40);
        if (kind == 0 && root->before)
            return root->before;
        if (kind == 1 && root->after)
            return root->after;
        if (kind == 2)
            return root->all[static_cast<std::size_t>(below(static_cast<int>(root->all.size())))];
        const auto& own = byItem[kind == 3 ? static_cast<std::size_t>(below(count)) : item];
        return own[static_cast<std::size_t>(below(static_cast<int>(own.size())))];
    };
    for (std::size_t i = 0; i < byItem.size(); ++i) {
        for (const auto& made : byItem[i]) {
            if (below(4) == 0)
                made->partner = pick(i);
            if (below(3) == 0)
                made->conditional = pick(i);
        }
    }
    return root;
}

TEST(TypedStreamWriterParts, RandomGraphsInPartsGiveTheBytesOfOneWalk)
{
    std::mt19937 random(136);
    std::size_t inParts = 0;
    std::size_t inOneWalk = 0;
    for (int graph = 0; graph < 300; ++graph) {
        SCOPED_TRACE("graph " + std::to_string(graph));
        const auto root = partsTestRandomGraph(random);
        std::vector<std::uint8_t> serial;
        bool fails = false;
        try {
            serial = TypedStreamWriter::archivedDataWithRootObject(root, partsTestRegistry());
        } catch (const ArchiveError&) {
            fails = true;
        }
        const unsigned slices = 2 + static_cast<unsigned>(graph % 7);
        const bool pieces = graph % 2 == 1;
        if (fails) {
            EXPECT_THROW(partsTestBytes(root, slices, pieces), ArchiveError);
            continue;
        }
        const PartsWritten written = partsTestBytes(root, slices, pieces);
        EXPECT_EQ(written.bytes, serial);
        inParts += written.inParts;
        inOneWalk += written.inOneWalk;
    }
    // Both ways were taken: lists the parts stood, and lists they could not.
    EXPECT_GT(inParts, 30u);
    EXPECT_GT(inOneWalk, 30u);
}

TEST(TypedStreamWriterParts, ALaterListsPartsReferToWhatAnEarlierListsPartsNumbered)
{
    // Every later item refers to an item of the first list and to a child of
    // one, conditionally to another: numbered by the first list's parts, which
    // the later list's parts refer to as one walk does, and stand.
    const auto root = partsTestItems();
    for (int i = 0; i < 30; ++i) {
        auto later = root->make(7000 + i);
        later->text = i % 3 == 0 ? "later" : "odd";
        later->partner = root->items[static_cast<std::size_t>((i * 7) % 24)]->children.front();
        later->conditional = root->items[static_cast<std::size_t>((i * 5) % 24)];
        later->children.push_back(root->items[static_cast<std::size_t>(23 - i % 24)]);
        root->laterItems.push_back(later);
    }
    const std::vector<std::uint8_t> serial = TypedStreamWriter::archivedDataWithRootObject(root, partsTestRegistry());
    for (const unsigned slices : {2u, 4u, 8u}) {
        for (const bool pieces : {false, true}) {
            SCOPED_TRACE(std::to_string(slices) + " threads" + (pieces ? ", in pieces" : ""));
            const PartsWritten written = partsTestBytes(root, slices, pieces);
            EXPECT_EQ(written.bytes, serial);
            EXPECT_EQ(written.inParts, 2u);
            EXPECT_EQ(written.inOneWalk, 0u);
        }
    }
}

TEST(TypedStreamWriterParts, AFailureInAPartIsMetAgainInOneWalk)
{
    const auto root = partsTestItems();
    root->items[14] = root->make(6000, "PartsTestUnregistered");
    EXPECT_THROW(TypedStreamWriter::archivedDataWithRootObject(root, partsTestRegistry()), ArchiveError);
    EXPECT_THROW(partsTestBytes(root, 4), ArchiveError);
}

TEST(TypedStreamWriterParts, AFailureTakingThePiecesEndsTheWritingWithIt)
{
    // The pieces' taker fails (a full disk) while the parts are taken in: the
    // failure goes out of the writing once the parts' threads end.
    const auto root = partsTestItems(400, 3);
    for (const int failingPiece : {1, 4, 20}) {
        SCOPED_TRACE("piece " + std::to_string(failingPiece));
        int pieces = 0;
        TypedStreamWriter writer(partsTestRegistry());
        writer.handOutPieces(
            256,
            [&](std::span<const std::uint8_t>) {
                if (++pieces == failingPiece)
                    throw std::runtime_error("no room left on the disk");
            },
            [] {});
        writer.encodeListsInSlices(20, 4, {});
        EXPECT_THROW(writer.encodeRootObject(root), std::runtime_error);
        EXPECT_EQ(pieces, failingPiece);
    }
}

}  // namespace
}  // namespace tessarel
