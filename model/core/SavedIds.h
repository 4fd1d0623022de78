#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/archive/Archivable.h"

namespace tessarel {

// The image ids of the objects a group joins (beam members, tuplet events),
// saved so that relinking after loading, pasting or undo finds them again.
namespace saved_ids {

// An array of numbers; a gap is written as -1.
ArchivablePtr arrayOf(const std::vector<std::optional<int32_t>>& ids);

// The ids of an archived array (none for nil); an entry that is not an integer
// number is kept as a gap, which relinking reports. Something other than an
// array is a damaged `record`.
std::vector<std::optional<int32_t>> idsOf(const ArchivablePtr& object, std::string_view record);

}  // namespace saved_ids

}  // namespace tessarel
