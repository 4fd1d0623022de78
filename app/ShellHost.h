#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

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

    // The score's window closes as if its close button were pressed: a
    // changed score asks first.
    virtual void performClose(ScoreView& score) { (void)score; }
    // What the window side keeps for a score leaving (the window's timers,
    // object entry's previous lyric) goes.
    virtual void scoreLeaving(ScoreView& score) { (void)score; }
    // The score's pages drawn anew.
    virtual void redrawScore(ScoreView& score) { (void)score; }
    // The transport's tempo changed by a wheel's vertical delta; false when
    // there is no transport to take it.
    virtual bool adjustTransportTempo(float delta)
    {
        (void)delta;
        return false;
    }
    // A text-library entry (flattened rich text) entered as a measure text at
    // the score's insertion cursor, below the staff or above it. Object
    // entry's hand-over of outside texts takes it; until that arrives the
    // window side enters nothing.
    virtual void transferText(ScoreView& score, const std::vector<uint8_t>& richText, bool below)
    {
        (void)score;
        (void)richText;
        (void)below;
    }
    // The text-library panel shows the controller's library again (after a
    // library was read); the panel's chosen entry and path with it.
    virtual void textLibraryChanged() {}
    // The MIDI set-up panel's percussion part shows the main score's map again.
    virtual void percussionMapChanged() {}
    // The error indicator of the windows lit or put out.
    virtual void showErrorIndicator(bool on) { (void)on; }
    // Whether Shift is held in the event being handled.
    virtual bool shiftHeld() const { return false; }
    // The scores of the score windows in the window list's order (front to back).
    virtual std::vector<ScoreView*> scoreWindowScores() const { return {}; }
};

}  // namespace tessarel
