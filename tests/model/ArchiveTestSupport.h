#pragma once

// Round trips of archived model objects through both archive forms.
#include <cstdint>
#include <memory>
#include <vector>

#include "KeyedTestCoder.h"
#include "model/ArchiveContext.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

namespace tessarel::testing {

// The class registry with every model class registered.
ClassRegistry& modelRegistry();

std::vector<uint8_t> typedArchive(const ArchivablePtr& root, const ArchiveContext& context);
ArchivablePtr readTypedArchive(const std::vector<uint8_t>& bytes, const ArchiveContext& context);

template <class T>
std::shared_ptr<T> typedRoundTrip(const std::shared_ptr<T>& object, const ArchiveContext& writing,
    const ArchiveContext& reading)
{
    return std::dynamic_pointer_cast<T>(readTypedArchive(typedArchive(object, writing), reading));
}

template <class T>
std::shared_ptr<T> keyedRoundTrip(const std::shared_ptr<T>& object, int32_t readVersion = 353)
{
    KeyedTestCoder coder(modelRegistry());
    {
        ArchiveContextScope scope(ArchiveContext {15, 353, false});
        object->encodeWithCoder(coder);
    }
    coder.startDecoding();
    auto copy = std::make_shared<T>();
    ArchiveContextScope scope(ArchiveContext {3, readVersion, true});
    copy->initWithCoder(coder);
    return copy;
}

inline const ArchiveContext saving {4, 353, false};
inline ArchiveContext readingScore(int32_t version) { return {3, version, false}; }
inline const ArchiveContext pasting {2, 124, false};

}  // namespace tessarel::testing
