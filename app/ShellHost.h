#pragma once

#include <string_view>

namespace tessarel {

class ScoreView;

// The start-up stages, in the order they run.
enum class StartupStage {
    AudioSupport,
    Preferences,
    Inspectors,
    Editors,
    ControlViews,
    Playback,
    PrinterSettings,
    OtherPanels,
    Libraries,
    PositioningWindows,
    Complete,
};

// What the controller asks of the window side: the information panel that
// doubles as the splash at start-up, the part of each start-up stage that
// builds windows, and the main window. Tests answer it with a recorder.
class ShellHost {
public:
    virtual ~ShellHost() = default;

    // The information panel brought to the front, its progress field set, and
    // ordered out. The text must show at once: the stages do not return to the
    // event loop between them.
    virtual void showInfoPanel() = 0;
    virtual void showLoadingText(std::string_view text) = 0;
    virtual void orderOutInfoPanel() = 0;

    // The window side's part of a stage, run after the controller's own part
    // and after the stage's text is shown.
    virtual void runStartupStage(StartupStage stage) { (void)stage; }

    // The music fonts installed are checked while the preferences load; false
    // when the program cannot draw music (the start goes on: the check tells
    // the user itself).
    virtual bool checkFonts() { return true; }

    // A score made by the controller comes on screen in a window of its own.
    virtual void showScoreWindow(ScoreView& score) { (void)score; }
    // The typed command `text` put into the score's command field and parsed,
    // as if typed.
    virtual void enterCommand(ScoreView& score, std::string_view text)
    {
        (void)score;
        (void)text;
    }
    // The main window made key and brought to the front.
    virtual void activateMainWindow() {}
    // The score's page size changed: its window fits the new page (in
    // single-page display) and is redrawn.
    virtual void pageSizeChanged(ScoreView& score) { (void)score; }
    // A score window closed without asking (its score tidied first).
    virtual void closeScoreWindow(ScoreView& score) { (void)score; }
};

}  // namespace tessarel
