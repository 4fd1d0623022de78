#pragma once

// Round trips of archived model objects through both archive forms, each under
// the archive context of the operation that writes or reads it.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/ArchiveContext.h"
#include "model/pages/LayoutButton.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel::test {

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

// An object written in an older layout and read back as T from a file of a
// given version, followed by a marker button whose x (77) comes back as
// markerTag only when reading took no more and no less than the old layout
// holds (-1 when the marker is lost).
template <class T>
std::shared_ptr<T> readOlder(const ArchivablePtr& older, int32_t version, int32_t& markerTag)
{
    auto marker = std::make_shared<LayoutButton>(LayoutButton::Kind::Staff, 77, 2, 14, 7);
    auto root = std::make_shared<ArchivedArray>(std::vector<ArchivablePtr> {older, marker}, "NSMutableArray");
    const auto read = std::dynamic_pointer_cast<ArchivedArray>(
        readTypedArchive(typedArchive(root, saving), readingScore(version)));
    markerTag = -1;
    if (!read || read->objects().size() != 2) {
        return nullptr;
    }
    const auto readMarker = std::dynamic_pointer_cast<LayoutButton>(read->objects()[1]);
    markerTag = readMarker ? static_cast<int32_t>(readMarker->x()) : -1;
    return std::dynamic_pointer_cast<T>(read->objects()[0]);
}

}  // namespace tessarel::test
