#pragma once

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"

namespace tessarel {

// A menu command run on the main score with an editor of its own, then the
// main window made key again; without a main score nothing happens.
template <typename Command>
void runOnMainScore(Controller& controller, Command&& command)
{
    ScoreView* main = controller.scoreView();
    if (main == nullptr)
        return;
    Editor editor;
    command(editor, *main);
    controller.activateMainWindow();
}

}  // namespace tessarel
