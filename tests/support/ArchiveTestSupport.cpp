#include "tests/support/ArchiveTestSupport.h"

#include "model/core/ModelClasses.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

namespace tessarel::test {

ClassRegistry& modelRegistry()
{
    static ClassRegistry registry = [] {
        ClassRegistry made;
        registerModelClasses(made);
        return made;
    }();
    return registry;
}

std::vector<uint8_t> typedArchive(const ArchivablePtr& root, const ArchiveContext& context, const ClassRegistry& registry)
{
    ArchiveContextScope scope(context);
    return TypedStreamWriter::archivedDataWithRootObject(root, registry);
}

ArchivablePtr readTypedArchive(const std::vector<uint8_t>& bytes, const ArchiveContext& context)
{
    ArchiveContextScope scope(context);
    return TypedStreamReader::unarchiveObjectWithData(bytes, modelRegistry());
}

std::vector<uint8_t> keyedArchive(const ArchivablePtr& root, const ClassRegistry& registry)
{
    ArchiveContextScope scope(ArchiveContext {15, 353, false});
    return KeyedArchiver::archivedDataWithRootObject(root, registry);
}

ArchivablePtr readKeyedArchive(const std::vector<uint8_t>& bytes, int32_t readVersion)
{
    ArchiveContextScope scope(ArchiveContext {3, readVersion, true});
    return KeyedUnarchiver::unarchiveObjectWithData(bytes, modelRegistry());
}

}  // namespace tessarel::test
