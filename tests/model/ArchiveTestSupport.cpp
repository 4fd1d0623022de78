/*
 * Supplies the model tests with a shared class registry and with typed archive writing and
 * reading. Each call holds its archive context in a local scope object, so the context is in force
 * until the result has been made.
 */
#include "ArchiveTestSupport.h"

#include "model/ModelClasses.h"

namespace tessarel::testing {

ClassRegistry& modelRegistry()
{
    // Filled on first use and then shared.
    static ClassRegistry registry = [] {
        ClassRegistry made;
        registerModelClasses(made);
        return made;
    }();
    return registry;
}

std::vector<uint8_t> typedArchive(const ArchivablePtr& root, const ArchiveContext& context)
{
    ArchiveContextScope scope(context);
    return TypedStreamWriter::archivedDataWithRootObject(root, modelRegistry());
}

ArchivablePtr readTypedArchive(const std::vector<uint8_t>& bytes, const ArchiveContext& context)
{
    ArchiveContextScope scope(context);
    return TypedStreamReader::unarchiveObjectWithData(bytes, modelRegistry());
}

}  // namespace tessarel::testing
