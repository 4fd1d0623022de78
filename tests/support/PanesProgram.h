#pragma once

#include <memory>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "interaction/window/FileDialogs.h"
#include "platform/DefaultsStore.h"
#include "views/InspectorWindow.h"
#include "views/ScoreWindow.h"

namespace tessarel::test {

// A program with one new score made main, the cursor at its start and the
// inspectors' panes filled. Dialogs given are set before the score is made,
// and must outlive the program.
struct PanesProgram {
    int argc = 1;
    char name[12] = "tessarelpro";
    char* argv[2] = {name, nullptr};
    QVApp app {argc, argv};
    ScoreWindow* window = nullptr;
    ScoreView* score = nullptr;

    explicit PanesProgram(FileDialogs* dialogs = nullptr)
    {
        if (dialogs != nullptr)
            app.setFileDialogs(*dialogs);
        app.setDefaultsStore(std::make_unique<DefaultsStore>());
        window = app.newScore();
        score = window != nullptr ? window->score() : nullptr;
        if (score != nullptr) {
            app.controller().setMainWindowScore(score);
            score->setCursor(0, 0);
        }
        // The inspectors and their panes, as the program makes them once its
        // first window has painted.
        app.controlPanel();
    }
    template <class Pane>
    Pane* pane(int index)
    {
        return app.editPanel() != nullptr ? qobject_cast<Pane*>(app.editPanel()->paneContent(index)) : nullptr;
    }
};

}  // namespace tessarel::test
