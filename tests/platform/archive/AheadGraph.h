#pragma once

// The graph the decoding-ahead tests of both archive kinds write and read: a
// holder of items, each a node holding a chain of nodes, and a node after them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive/Archivable.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel::test {

// A node of the graphs: a value, a child it holds and a link to any object.
// It notes the link's value as it stands when the node is read, so a link read
// before its object is finished reads differently.
class AheadNodeBase : public Archivable {
public:
    void releaseReferences() override
    {
        m_child.reset();
        m_link.reset();
    }
    virtual void takeValue(std::int32_t value) { m_value = value; }
    void noteLink()
    {
        const auto* linked = dynamic_cast<const AheadNodeBase*>(m_link.get());
        m_seen = linked != nullptr ? linked->m_value : -1;
    }

    std::int32_t m_value = 0;
    std::int32_t m_seen = 0;
    ArchivablePtr m_child;
    ArchivablePtr m_link;
};

// The root: a list of items it asks to have decoded ahead, then an object after them.
class AheadHolderBase : public Archivable {
public:
    void releaseReferences() override
    {
        m_items.reset();
        m_tail.reset();
    }

    ArchivablePtr m_items;
    ArchivablePtr m_tail;
};

struct AheadShape;

// The node's and holder's classes, named as they name themselves.
template <class Node, class Holder>
ClassRegistry aheadRegistry()
{
    ClassRegistry registry;
    registry.registerClass<Node>(std::string(Node().archiveClassName()), 0, "NSObject");
    registry.registerClass<Holder>(std::string(Holder().archiveClassName()), 0, "NSObject");
    return registry;
}

// Node has m_child and m_link; Holder has m_items and m_tail. The references are let go
// by hand: the archive's objects hold each other.
template <class Node, class Holder>
struct AheadGraph {
    static std::shared_ptr<Node> node(std::int32_t value, ArchivablePtr child = nullptr)
    {
        auto made = std::make_shared<Node>();
        made->takeValue(value);
        made->m_child = std::move(child);
        return made;
    }

    std::shared_ptr<Holder> holder = std::make_shared<Holder>();
    std::vector<std::shared_ptr<Node>> items;
    std::vector<std::shared_ptr<Node>> children;

    // count items, each holding a chain of depth nodes.
    AheadGraph(std::size_t count, std::size_t depth)
    {
        std::vector<ArchivablePtr> list;
        for (std::size_t i = 0; i < count; ++i) {
            ArchivablePtr chain;
            std::shared_ptr<Node> first;
            for (std::size_t d = 0; d < depth; ++d) {
                first = node(static_cast<std::int32_t>(i * 10000 + d + 1), chain);
                chain = first;
            }
            children.push_back(first);
            items.push_back(node(static_cast<std::int32_t>(i * 10000), chain));
            list.push_back(items.back());
        }
        holder->m_items = std::make_shared<ArchivedArray>(std::move(list), "NSMutableArray");
        holder->m_tail = node(-7);
    }
    ~AheadGraph()
    {
        for (const auto& item : items)
            for (ArchivablePtr at = item; at != nullptr;) {
                auto* current = static_cast<Node*>(at.get());
                ArchivablePtr next = current->m_child;
                current->releaseReferences();
                at = next;
            }
        holder->releaseReferences();
    }
    AheadGraph(const AheadGraph&) = delete;
    AheadGraph& operator=(const AheadGraph&) = delete;

    // Makes the chain under an item depth nodes long.
    void deepen(std::size_t item, std::size_t depth)
    {
        auto* last = static_cast<Node*>(children[item].get());
        for (std::size_t d = 2; d < depth; ++d) {
            if (last->m_child == nullptr)
                last->m_child = node(static_cast<std::int32_t>(item * 10000 + 5000 + d));
            last = static_cast<Node*>(last->m_child.get());
        }
    }

    void link(const AheadShape& shape);
};

// How a graph's nodes refer across its items.
enum class AheadLink {
    apart,
    ownItem,
    sharedObject,
    laterChild,
    earlierChild,
    nextItem,
    holder,
    tail,
    eachToPrevious,
};

// A graph of eight items and what each archive kind's reader takes of it as
// decoded ahead. The typed stream's first item names the node's class and
// type strings for the first time, which its scan leaves to the decoding
// thread; the keyed archive's last item's end is not known. An object is
// written whole (typed stream) or numbered (keyed) where it is first met.
struct AheadShape {
    const char* name;
    std::size_t depth;
    AheadLink link;
    std::size_t keyedTaken;
    std::size_t typedTaken;
    // Whether the one decoding thread refuses it.
    bool fails = false;
    // The fifth item's chain made this deep, when not zero.
    std::size_t fifthDepth = 0;
};

inline const AheadShape aheadShapes[] = {
    {"items apart", 3, AheadLink::apart, 7, 7},
    {"a link back to its own item", 3, AheadLink::ownItem, 7, 7},
    // Met in the second item, named again by the fifth.
    {"an object two items share", 3, AheadLink::sharedObject, 6, 6},
    {"a link to a later item's child", 3, AheadLink::laterChild, 6, 6},
    {"a link to an earlier item's child", 3, AheadLink::earlierChild, 6, 6},
    // The next item is met inside this one: the typed stream's list names it by
    // a reference; the keyed archive's takes its own part where this item,
    // decoded in its place, reaches it.
    {"a link to the next item", 3, AheadLink::nextItem, 6, 6},
    {"a link to the holder", 3, AheadLink::holder, 6, 6},
    {"a link to the object after the items", 3, AheadLink::tail, 7, 7},
    {"every item linked to the one before", 3, AheadLink::eachToPrevious, 1, 0},
    // Nested as deep as the readers allow, counting the holder's frames: a
    // worker starts shallower, and its item is taken only where it fits.
    {"an item as deep as allowed", 997, AheadLink::apart, 7, 7},
    {"an item nested too deeply", 998, AheadLink::apart, 0, 0, true},
    // The same for one item after others the workers took: its fault is the
    // reading's only where it is taken in its place.
    {"a later item as deep as allowed", 3, AheadLink::apart, 7, 7, false, 998},
    {"a later item nested too deeply", 3, AheadLink::apart, 0, 0, true, 999},
};

template <class Node, class Holder>
void AheadGraph<Node, Holder>::link(const AheadShape& shape)
{
    switch (shape.link) {
    case AheadLink::apart:
        break;
    case AheadLink::ownItem:
        children[2]->m_link = items[2];
        break;
    case AheadLink::sharedObject: {
        auto shared = node(555);
        children[1]->m_link = shared;
        children[4]->m_link = shared;
        break;
    }
    case AheadLink::laterChild:
        children[1]->m_link = children[4];
        break;
    case AheadLink::earlierChild:
        children[5]->m_link = children[1];
        break;
    case AheadLink::nextItem:
        items[2]->m_link = items[3];
        break;
    case AheadLink::holder:
        children[3]->m_link = holder;
        break;
    case AheadLink::tail:
        children[3]->m_link = holder->m_tail;
        break;
    case AheadLink::eachToPrevious:
        for (std::size_t i = 1; i < items.size(); ++i)
            children[i]->m_link = items[i - 1];
        break;
    }
    if (shape.fifthDepth != 0)
        deepen(5, shape.fifthDepth);
}

}  // namespace tessarel::test
