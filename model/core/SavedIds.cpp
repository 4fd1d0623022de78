/*
 * Turns a list of optional ids into an archived array of numbers and such an array back into a
 * list, one entry for one entry, so positions are kept.
 */
#include "model/core/SavedIds.h"

#include <memory>
#include <string>

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedValue.h"

namespace tessarel::saved_ids {

ArchivablePtr arrayOf(const std::vector<std::optional<int32_t>>& ids)
{
    std::vector<ArchivablePtr> numbers;
    numbers.reserve(ids.size());
    for (const auto& id : ids)
        numbers.push_back(ArchivedValue::numberWithInt(id.value_or(-1)));
    return std::make_shared<ArchivedArray>(std::move(numbers), "NSMutableArray");
}

std::vector<std::optional<int32_t>> idsOf(const ArchivablePtr& object, std::string_view record)
{
    std::vector<std::optional<int32_t>> ids;
    if (!object)
        return ids;
    const auto array = std::dynamic_pointer_cast<ArchivedArray>(object);
    if (!array)
        throw ArchiveError(std::string(record) + ": the saved ids are not an array");
    for (const ArchivablePtr& entry : array->objects()) {
        const auto number = std::dynamic_pointer_cast<ArchivedValue>(entry);
        // A stored -1 passes this test and comes back as the id -1, for which the score's lookups
        // give nullptr. Only a nil entry, a real number or another kind of object becomes an empty
        // optional.
        if (number && number->isNumber() && !number->isRealNumber())
            ids.emplace_back(static_cast<int32_t>(number->int64Value()));
        else
            ids.emplace_back(std::nullopt);
    }
    return ids;
}

}  // namespace tessarel::saved_ids
