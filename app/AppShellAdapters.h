#pragma once

#include "app/AppCommandMenus.h"
#include "app/AppLibraryTexts.h"
#include "app/AppPlaybackFollowerExport.h"
#include "app/AppPlaybackPercussion.h"
#include "app/AppPrintService.h"
#include "app/AppSetupHost.h"

namespace tessarel {

class Controller;
class DocumentController;

// The controller and the documents as the shell's panels, menus and dialogs
// are given them: one interface per concern, each forwarding here.
struct AppShellAdapters {
    AppShellAdapters(Controller& controller, DocumentController& documents)
        : commandMenus(controller)
        , libraryTexts(controller)
        , followerExport(controller)
        , percussion(controller)
        , print(controller, documents)
        , setup(controller)
    {
    }

    AppCommandMenus commandMenus;
    AppLibraryTexts libraryTexts;
    AppPlaybackFollowerExport followerExport;
    AppPlaybackPercussion percussion;
    AppPrintService print;
    AppSetupHost setup;
};

}  // namespace tessarel
