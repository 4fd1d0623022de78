/*
 * Collects the archive classes that score documents need into one registry, handing it to each
 * class so that it adds itself. documentRegistry() fills its shared instance through
 * registerDocumentClasses() on first use.
 */
#include "document/files/DocumentClasses.h"

#include "document/files/ArchivedPrintInfo.h"
#include "document/files/PageViewState.h"
#include "document/files/ScoreViewArchive.h"
#include "model/core/ModelClasses.h"
#include "platform/archive/ClassRegistry.h"
#include "settings/InstrumentController.h"
#include "settings/InstrumentData.h"
#include "settings/QuickScoreController.h"

namespace tessarel {

void registerDocumentClasses(ClassRegistry& registry)
{
    registerModelClasses(registry);
    ArchivedPrintInfo::registerClass(registry);
    PageViewState::registerClass(registry);
    ScoreViewArchive::registerClass(registry);
    InstrumentData::registerClass(registry);
    InstrumentController::registerClass(registry);
    QuickScoreController::registerClass(registry);
}

const ClassRegistry& documentRegistry()
{
    // Initialised once, even when several threads call, and kept until the program exits, so
    // callers may hold the reference.
    static const ClassRegistry registry = [] {
        ClassRegistry made;
        registerDocumentClasses(made);
        return made;
    }();
    return registry;
}

}  // namespace tessarel
