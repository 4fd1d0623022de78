#pragma once

#include <cstdint>

#include "platform/archive/Archivable.h"

namespace tessarel {

// The score follower's action library stored with a score (gfwdData): an entry
// count and the name, code and type lists as archived (lists of strings and
// numbers), kept as the objects read until the follower editor takes them.
struct FollowerLibrary {
    int32_t dataCount = 0;
    ArchivablePtr nameList;
    ArchivablePtr codeList;
    ArchivablePtr typeList;
};

}  // namespace tessarel
