#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"

namespace tessarel {

// The platform's mutable array holding a model list, as archives carry lists:
// the field tables' getters, whose arrays are written or copied at once while the
// list stands, so the array borrows the list rather than copying it.
template <class T>
ArchivablePtr mutableArrayOf(const std::vector<std::shared_ptr<T>>& list)
{
    return ArchivedArray::borrowing(list, "NSMutableArray");
}

// The entries of an archived array, each of class T; an empty list for nil. An
// object that is not an array, or an entry of another class, is a damaged record.
template <class T>
std::vector<std::shared_ptr<T>> listOfArray(const ArchivablePtr& object, std::string_view what)
{
    std::vector<std::shared_ptr<T>> list;
    if (!object) {
        return list;
    }
    const auto array = std::dynamic_pointer_cast<ArchivedArray>(object);
    if (!array) {
        throw ArchiveError(std::string(what) + " is not an array");
    }
    list.reserve(array->objects().size());
    for (const ArchivablePtr& entry : array->objects()) {
        auto typed = std::dynamic_pointer_cast<T>(entry);
        if (!typed) {
            throw ArchiveError(std::string(what) + " holds an object of another class");
        }
        list.push_back(std::move(typed));
    }
    return list;
}

}  // namespace tessarel
