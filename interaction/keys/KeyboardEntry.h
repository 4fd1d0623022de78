#pragma once

#include "interaction/cursor/InsertionCursor.h"
#include "interaction/keys/KeyHandler.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/window/ScoreWindowControls.h"
#include "editing/entry/Chooser.h"
#include "interaction/keys/StepEntry.h"

namespace tessarel {

class ScoreView;

// Everything one score window needs to take music from the keyboard: the
// typed command, the window's controls, the cursor's navigation, step entry
// and the key rules, wired to one score. The window feeds it key events and
// reads back what it changed.
class KeyboardEntry {
public:
    explicit KeyboardEntry(ScoreView& score);
    KeyboardEntry(const KeyboardEntry&) = delete;
    KeyboardEntry& operator=(const KeyboardEntry&) = delete;

    Chooser& chooser() { return m_chooser; }
    ScoreWindowControls& controls() { return m_controls; }
    Navigation& navigation() { return m_navigation; }
    StepEntry& stepEntry() { return m_stepEntry; }
    KeyHandler& keyHandler() { return m_keyHandler; }
    InsertionCursor& insertionCursor() { return m_cursor; }

    // One key: the tuplet buttons are read first, as every note takes them;
    // afterwards the bar stands where the cursor went.
    KeyHandler::Rule keyDown(const KeyEvent& event);

private:
    Chooser m_chooser;
    ScoreWindowControls m_controls;
    Navigation m_navigation;
    StepEntry m_stepEntry;
    KeyHandler m_keyHandler;
    InsertionCursor m_cursor;
};

}  // namespace tessarel
