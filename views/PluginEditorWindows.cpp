#include "views/PluginEditorWindows.h"

#include "views/PluginEditorWindow.h"

namespace tessarel {

AUEditorWindow* PluginEditorWindows::createWindow(AUEditController& controller)
{
    auto* window = new PluginEditorWindow(controller);
    window->show();
    return window;
}

}  // namespace tessarel
