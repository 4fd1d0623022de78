// A large list encoded in slices side by side gives the archive of one walk:
// the same uids in the same order, the same shared values, whatever the slices
// share, meet first or refer back to.
#include "platform/archive/KeyedArchiver.h"

#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/ClassRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessarel {
namespace {

// An object written with only its number, made afresh each time a node is written.
class SlicesTestMade : public Archivable {
public:
    // The default argument makes the class default constructible too, and the number then stays 0
    // until initWithCoder reads one.
    explicit SlicesTestMade(int value = 0) : m_value(value) {}
    std::string_view archiveClassName() const override { return "SlicesTestMade"; }
    void encodeWithCoder(Coder& coder) override { coder.encodeIntForKey(m_value, "value"); }
    void initWithCoder(Coder& coder) override { m_value = coder.decodeIntForKey("value"); }

private:
    int m_value = 0;
};

// A node of a graph: a number, text made afresh (equal by value to other nodes'),
// a partner (any other node: shared, earlier, later, itself), a conditional
// partner, an object made only to be written, and children written as a list.
class SlicesTestNode : public Archivable {
public:
    // The class name is plain data here, so one C++ type can be archived under several registered
    // names, or under one the registry lacks.
    explicit SlicesTestNode(int value = 0, std::string className = "SlicesTestNode")
        : value(value), className(std::move(className))
    {
    }
    std::string_view archiveClassName() const override { return className; }
    // Only "v" and "d" are written by every node; the other keys appear when their field is set.
    // The text and the made object are new on each call, so two encodings of one graph never share
    // those addresses, and equal bytes must come from equal values met in the same order.
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeIntForKey(value, "v");
        if (!text.empty())
            coder.encodeObjectForKey(std::make_shared<ArchivedString>(text), "t");
        // The flag decides whether the key is written. The lock then gives a live node, because
        // the root's list holds each node that make returned.
        if (partner)
            coder.encodeObjectForKey(partner.lock(), "p");
        if (conditional)
            coder.encodeConditionalObjectForKey(conditional.lock(), "w");
        if (makes)
            coder.encodeObjectForKey(std::make_shared<SlicesTestMade>(value), "m");
        if (!children.empty())
            coder.encodeObjectForKey(ArchivedArray::borrowing(children, "NSArray"), "c");
        coder.encodeDoubleForKey(value * 0.5, "d");
    }
    void initWithCoder(Coder&) override {}

    int value = 0;
    std::string className;
    std::string text;
    // Weak, so that cycles are let go with the graph; the graph's list holds every node.
    struct Link {
        std::weak_ptr<SlicesTestNode> to;
        // Assignment sets this and nothing clears it, so testing a link asks whether one was
        // given, not whether its target still lives.
        bool set = false;
        explicit operator bool() const { return set; }
        std::shared_ptr<SlicesTestNode> lock() const { return to.lock(); }
        Link& operator=(const std::shared_ptr<SlicesTestNode>& node)
        {
            to = node;
            set = true;
            return *this;
        }
    };
    Link partner;
    Link conditional;
    bool makes = false;
    std::vector<std::shared_ptr<SlicesTestNode>> children;
};

// The root: a node written before the list (known to every slice), then the list.
class SlicesTestRoot : public Archivable {
public:
    std::string_view archiveClassName() const override { return "SlicesTestRoot"; }
    // The order of these calls settles what is met first: before is written by the time the list
    // begins, and after is written when the list's nodes are already known.
    void encodeWithCoder(Coder& coder) override
    {
        if (before)
            coder.encodeObjectForKey(before, "before");
        coder.encodeObjectForKey(ArchivedArray::borrowing(items, "NSMutableArray"), "items");
        if (!values.empty())
            coder.encodeObjectForKey(ArchivedArray::borrowing(values, "NSArray"), "values");
        if (after)
            coder.encodeObjectForKey(after, "after");
    }
    void initWithCoder(Coder&) override {}

    std::shared_ptr<SlicesTestNode> before;
    std::vector<std::shared_ptr<SlicesTestNode>> items;
    std::shared_ptr<SlicesTestNode> after;
    // Numbers or text, as long as the items' list or longer.
    std::vector<ArchivablePtr> values;
    // Every node made, so that weak links stay good.
    std::vector<std::shared_ptr<SlicesTestNode>> all;

    // Nodes should be made here rather than directly, since links are weak and the copy kept in
    // all is what keeps their targets alive.
    std::shared_ptr<SlicesTestNode> make(int value, std::string className = "SlicesTestNode")
    {
        all.push_back(std::make_shared<SlicesTestNode>(value, std::move(className)));
        return all.back();
    }
};

const ClassRegistry& slicesTestRegistry()
{
    // Built once, on the first call, and constant from then on, so every archiver in these tests
    // reads the same registry.
    static const ClassRegistry made = [] {
        ClassRegistry registry;
        registry.registerClass<SlicesTestMade>("SlicesTestMade", 0, "NSObject");
        registry.registerClass<SlicesTestNode>("SlicesTestNode", 0, "NSObject");
        // The same C++ type under a second name, with SlicesTestNode as its parent, so a node
        // given this name has a longer chain of classes to write.
        registry.registerClass<SlicesTestNode>("SlicesTestOther", 0, "SlicesTestNode");
        registry.registerClass<SlicesTestRoot>("SlicesTestRoot", 0, "NSObject");
        return registry;
    }();
    return made;
}

// Twelve items, each with a child or two, text equal by value and its own number.
std::shared_ptr<SlicesTestRoot> slicesTestItems(int count = 12)
{
    auto root = std::make_shared<SlicesTestRoot>();
    for (int i = 0; i < count; ++i) {
        auto item = root->make(i);
        item->text = i % 2 == 0 ? "even" : "odd";
        // Even items get one child and odd items two, numbered from a hundred times the item's
        // number: item 3 holds 300 and 301. Twelve items bring 18 children, 30 nodes in all.
        for (int c = 0; c < 1 + i % 2; ++c) {
            auto child = root->make(100 * i + c);
            child->text = "child";
            item->children.push_back(child);
        }
        root->items.push_back(item);
    }
    return root;
}

// A name for the failure message and a function that reshapes a root in place. Shapes overwrite
// items and links, so each needs a root of its own.
struct SlicesCase {
    const char* name;
    std::function<void(SlicesTestRoot&)> shape;
};

const std::vector<SlicesCase>& slicesCases()
{
    // The shapes index items up to 11 directly, so they need the default twelve. The order matters
    // as well: another test takes the shape at index 1.
    static const std::vector<SlicesCase> cases {
        {"items alone", [](SlicesTestRoot&) {}},
        {"one object shared by every item, with what it brings and makes",
         [](SlicesTestRoot& root) {
             // Every item leads to this node, so slices that hold different items each meet it,
             // along with its child and the objects both make. The archive must still hold it
             // once, numbered as the first item's walk would number it.
             auto shared = root.make(1000);
             shared->makes = true;
             shared->text = "shared";
             shared->children.push_back(root.make(1001));
             shared->children.front()->makes = true;
             for (auto& item : root.items)
                 item->partner = shared;
         }},
        {"an object first met by a late item and met again by the last",
         [](SlicesTestRoot& root) {
             auto late = root.make(2000);
             late->makes = true;
             late->children.push_back(root.make(2001));
             // No item before 9 leads to this node, so its number depends on everything the
             // earlier items brought in.
             root.items[9]->partner = late;
             root.items[11]->partner = late;
         }},
        {"each item refers back to the one before, the first to the last",
         [](SlicesTestRoot& root) {
             for (std::size_t i = 1; i < root.items.size(); ++i)
                 root.items[i]->partner = root.items[i - 1];
             // This closes a ring: from item 0 the partners lead to 11, then 10, and so on down to
             // 1, which refers to 0 again. The first item therefore reaches all the others, last
             // one first.
             root.items.front()->partner = root.items.back();
         }},
        {"items refer forward to later items' children, and to themselves",
         [](SlicesTestRoot& root) {
             // Items 0 to 8 get a partner three places on: item 0 refers to node 300, the first
             // child of item 3. The bound is written as a sum because the index is unsigned.
             for (std::size_t i = 0; i + 3 < root.items.size(); ++i)
                 root.items[i]->partner = root.items[i + 3]->children.front();
             root.items[5]->children.front()->partner = root.items[5];
             // This replaces the partner the loop gave item 6, which was node 900.
             root.items[6]->partner = root.items[6];
         }},
        {"an object written before the list, shared by the items and their children",
         [](SlicesTestRoot& root) {
             root.before = root.make(3000);
             root.before->makes = true;
             for (auto& item : root.items)
                 item->children.front()->partner = root.before;
             root.items[4]->partner = root.before;
         }},
        {"classes first met in late items, one only in a shared object",
         [](SlicesTestRoot& root) {
             // The new node has no children or text. The item it replaces stays alive in all, but
             // nothing written refers to it any longer.
             root.items[10] = root.make(4000, "SlicesTestOther");
             root.items[7]->children.front()->partner = root.make(4001, "SlicesTestOther");
             // Item 2 now leads through node 700 to node 4001, so the second class is reached from
             // item 2 as well as from items 7 and 10.
             root.items[2]->partner = root.items[7]->children.front();
         }},
        {"conditional partners: earlier, later, shared, written after the list, never written",
         [](SlicesTestRoot& root) {
             root.after = root.make(5000);
             // Only conditional references name this node, so it is never archived, though all
             // keeps it alive.
             auto never = root.make(5001);
             for (std::size_t i = 0; i < root.items.size(); ++i) {
                 switch (i % 5) {
                 // The remainder wraps the index: item 0 refers to 5, item 5 to 10, and item 10 to
                 // 3, which comes earlier.
                 case 0: root.items[i]->conditional = root.items[(i + 5) % root.items.size()]; break;
                 // The index cannot fall below zero, since the smallest item that lands here is 1.
                 case 1: root.items[i]->conditional = root.items[i - 1]->children.front(); break;
                 case 2: root.items[i]->conditional = root.after; break;
                 case 3: root.items[i]->conditional = never; break;
                 default: root.items[i]->conditional = root.items[i]; break;
                 }
             }
             // This reference is unconditional, so the node is written from within the list, after
             // item 2 has already named it conditionally and before the root reaches it.
             root.items[3]->partner = root.after;
         }},
        {"an object written after the list refers back to one written before it and into the list",
         [](SlicesTestRoot& root) {
             root.before = root.make(6000);
             root.after = root.make(6001);
             root.after->partner = root.items[7]->children.front();
             // All three children, and the partner above, are written before this node is reached,
             // so its references lead only to numbers already given.
             root.after->children = {root.before, root.items[2], root.items[11]};
         }},
        {"a long chain through every item from the first",
         [](SlicesTestRoot& root) {
             // Each item's last child leads to the next item, so item 0 reaches all twelve through
             // nested objects: 0, its child, 1, node 101, 2 and so on. The last item's child gets
             // no partner, which ends the chain.
             for (std::size_t i = 0; i + 1 < root.items.size(); ++i)
                 root.items[i]->children.back()->partner = root.items[i + 1];
         }},
    };
    return cases;
}

std::vector<std::uint8_t> slicesTestBytes(const ArchivablePtr& root, unsigned slices, std::size_t minimumEntries,
                                          const KeyedArchiver::SliceScope& scope = {})
{
    KeyedArchiver archiver(slicesTestRegistry());
    // With 0 slices the archiver is left in its default way of working, which gives the bytes the
    // sliced runs are compared with.
    if (slices != 0)
        archiver.encodeListsInSlices(minimumEntries, slices, scope);
    archiver.encodeRootObject(root);
    return archiver.finishEncoding();
}

TEST(KeyedArchiverSlices, TheSlicesGiveTheBytesOfOneWalk)
{
    for (const SlicesCase& shape : slicesCases()) {
        // A fresh graph for each shape, so that no links carry over. The same graph then serves
        // the serial run and all the sliced ones.
        const auto root = slicesTestItems();
        shape.shape(*root);
        const std::vector<std::uint8_t> serial = slicesTestBytes(root, 0, 0);
        // The counts include one that does not divide evenly into the smaller lists and one equal
        // to the number of items.
        for (const unsigned slices : {2u, 3u, 4u, 12u}) {
            SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(slices) + " slices");
            EXPECT_EQ(slicesTestBytes(root, slices, 2), serial);
        }
    }
}

TEST(KeyedArchiverSlices, OnlyListsOfTheLeastEntriesAreSplitAndEachSliceRunsInTheScope)
{
    const auto root = slicesTestItems();
    // The shape with one shared object, so the slices have something in common to settle while the
    // scopes are counted.
    slicesCases()[1].shape(*root);
    // The items' list (12) and the children's lists (1 or 2) are the lists met,
    // and a list of numbers (or text) of 20, never split.
    struct Case {
        std::size_t minimumEntries;
        int scopes;
        bool text;
    };
    // With a least of 13 the items' list is too short, and the 20 values are not split although
    // they are long enough. A least of 12 is met exactly, and four slices give three scopes, one
    // being the archiver's own thread. A least of 2 admits the children's lists of two, yet the
    // count stays 3.
    for (const Case& c : {Case {13, 0, false}, Case {12, 3, false}, Case {2, 3, false}, Case {2, 3, true}}) {
        SCOPED_TRACE(std::to_string(c.minimumEntries) + (c.text ? ", text" : ", numbers"));
        root->values.clear();
        for (int k = 0; k < 20; ++k)
            root->values.push_back(c.text ? ArchivablePtr(std::make_shared<ArchivedString>(std::to_string(k)))
                                          : ArchivablePtr(ArchivedValue::numberWithInt(k)));
        // Taken again for each case, because the values written after the items have changed.
        const std::vector<std::uint8_t> serial = slicesTestBytes(root, 0, 0);
        // Atomic because scopes may be entered on several threads at once. The function must call
        // work itself, as that is what encodes the slice.
        std::atomic<int> scopes {0};
        const auto scope = [&](const std::function<void()>& work) {
            ++scopes;
            work();
        };
        EXPECT_EQ(slicesTestBytes(root, 4, c.minimumEntries, scope), serial);
        // Every thread but the archiver's own runs in the scope.
        EXPECT_EQ(scopes.load(), c.scopes);
    }
}

TEST(KeyedArchiverSlices, AFailureInASliceIsTheArchiversAfterEverySliceEnds)
{
    // A node whose partner is itself through a class no registry knows.
    const auto root = slicesTestItems();
    // The class name is absent from slicesTestRegistry, and that alone makes the encoding fail.
    root->items[8] = root->make(6000, "SlicesTestUnregistered");
    EXPECT_THROW(slicesTestBytes(root, 0, 0), ArchiveError);
    // The error must reach the calling thread with its type kept; an exception that escaped a
    // std::thread would end the whole process instead.
    EXPECT_THROW(slicesTestBytes(root, 4, 2), ArchiveError);
}

}  // namespace
}  // namespace tessarel
