#pragma once

#include "platform/archive/Archivable.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessarel {

// A list of archived objects seen through, not copied: the entries of a model's
// list (each a shared pointer of its own class) handed to a writer one at a time.
// A large score's lists hold every note; copying them into lists of the base
// class only to write them touched every note twice more, once at the copy and
// once, long out of the cache, when the copy was freed. The list must outlive
// the view.
struct ObjectListView {
    std::size_t count = 0;
    const void* list = nullptr;
    ArchivablePtr (*objectAt)(const void* list, std::size_t index) = nullptr;
    const Archivable* (*addressAt)(const void* list, std::size_t index) = nullptr;

    ArchivablePtr operator[](std::size_t index) const { return objectAt(list, index); }
    const Archivable* address(std::size_t index) const { return addressAt(list, index); }
    // Asks for an entry's memory ahead of its writing: a large score's notes are
    // met far apart. Its count of owners lies just before it (the pointers are
    // made with the object), and is read and written as the entry is handed out.
    void prefetch(std::size_t index) const
    {
        const auto at = reinterpret_cast<std::uintptr_t>(address(index));
        if (at == 0)
            return;
        __builtin_prefetch(reinterpret_cast<const void*>(at - 16));
        __builtin_prefetch(reinterpret_cast<const void*>(at));
    }

    template <class T>
    static ObjectListView of(const std::vector<std::shared_ptr<T>>& entries)
    {
        using List = std::vector<std::shared_ptr<T>>;
        return {entries.size(), &entries,
                [](const void* list, std::size_t index) -> ArchivablePtr { return (*static_cast<const List*>(list))[index]; },
                [](const void* list, std::size_t index) -> const Archivable* {
                    return (*static_cast<const List*>(list))[index].get();
                }};
    }
};

}  // namespace tessarel
