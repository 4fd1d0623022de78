#pragma once

// Round trips of archived model objects through both archive forms, each under
// the archive context of the operation that writes or reads it.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/ArchiveContext.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel::testing {

// The class registry with every model class registered.
ClassRegistry& modelRegistry();

std::vector<uint8_t> typedArchive(
    const ArchivablePtr& root, const ArchiveContext& context, const ClassRegistry& registry = modelRegistry());
ArchivablePtr readTypedArchive(const std::vector<uint8_t>& bytes, const ArchiveContext& context);
std::vector<uint8_t> keyedArchive(const ArchivablePtr& root, const ClassRegistry& registry = modelRegistry());
ArchivablePtr readKeyedArchive(const std::vector<uint8_t>& bytes, int32_t readVersion = 353);

inline const ArchiveContext saving {4, 353, false};
inline ArchiveContext readingScore(int32_t version) { return {3, version, false}; }
inline const ArchiveContext pasting {2, 124, false};

template <class T>
std::shared_ptr<T> typedRoundTrip(const std::shared_ptr<T>& object, const ArchiveContext& writing = saving,
    const ArchiveContext& reading = readingScore(353))
{
    return std::dynamic_pointer_cast<T>(readTypedArchive(typedArchive(object, writing), reading));
}

template <class T>
std::shared_ptr<T> keyedRoundTrip(const std::shared_ptr<T>& object, int32_t readVersion = 353)
{
    return std::dynamic_pointer_cast<T>(readKeyedArchive(keyedArchive(object), readVersion));
}

}  // namespace tessarel::testing
