#pragma once

// The graph the decoding-ahead tests of both archive kinds write and read: a
// holder of items, each a node holding a chain of nodes, and a node after them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/archive/ArchivedArray.h"

namespace tessarel::test {

// Node has m_child; Holder has m_items and m_tail. The references are let go
// by hand: the archive's objects hold each other.
template <class Node, class Holder>
struct AheadGraph {
    using MakeNode = std::shared_ptr<Node> (*)(std::int32_t value, ArchivablePtr child);

    std::shared_ptr<Holder> holder = std::make_shared<Holder>();
    std::vector<std::shared_ptr<Node>> items;
    std::vector<std::shared_ptr<Node>> children;

    // count items, each holding a chain of depth nodes.
    AheadGraph(std::size_t count, std::size_t depth, MakeNode node)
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
        holder->m_tail = node(-7, nullptr);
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
};

}  // namespace tessarel::test
