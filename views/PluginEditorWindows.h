#pragma once

#include "devices/AUEditController.h"

namespace tessarel {

// The window layer's maker of chain editor windows: each a PluginEditorWindow, shown at once.
class PluginEditorWindows : public AUEditorWindows {
public:
    AUEditorWindow* createWindow(AUEditController& controller) override;
};

}  // namespace tessarel
