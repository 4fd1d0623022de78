#pragma once

#include "interaction/cursor/InsertionCursor.h"
#include "interaction/keys/DeviceEntry.h"
#include "interaction/keys/KeyHandler.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/window/ScoreWindowControls.h"
#include "editing/entry/Chooser.h"
#include "interaction/keys/StepEntry.h"
#include "editing/undo/UndoCursor.h"

namespace tessarel {

class ScoreView;

// Everything one score window needs to take music from the keyboard: the
// typed command, the window's controls, the cursor's navigation, step entry
// and the key rules, wired to one score. The window feeds it key events and
// reads back what it changed. While it lives it is the score's cursor for
// undo: undoing an entry puts the cursor back where the entry began, and
// redoing it moves the cursor past it again.
class KeyboardEntry : private UndoCursor {
public:
    explicit KeyboardEntry(ScoreView& score);
    ~KeyboardEntry() override;
    KeyboardEntry(const KeyboardEntry&) = delete;
    KeyboardEntry& operator=(const KeyboardEntry&) = delete;

    Chooser& chooser() { return m_chooser; }
    ScoreWindowControls& controls() { return m_controls; }
    Navigation& navigation() { return m_navigation; }
    StepEntry& stepEntry() { return m_stepEntry; }
    KeyHandler& keyHandler() { return m_keyHandler; }
    InsertionCursor& insertionCursor() { return m_cursor; }
    // MIDI chords, on-screen keyboard keys and recorded notes at this score's cursor.
    DeviceEntry& deviceEntry() { return m_deviceEntry; }

    // One key: the tuplet buttons are read first, as every note takes them;
    // afterwards the bar stands where the cursor went, and a key that
    // changed the score has marked it changed.
    KeyHandler::Rule keyDown(const KeyEvent& event);

private:
    Position cursorPosition() const override;
    void undoCursor(int32_t measure, int32_t staff, float beat) override;
    void incrementCursorPast(const LMImage& image) override;
    void placeAgain() override;

    Chooser m_chooser;
    ScoreWindowControls m_controls;
    Navigation m_navigation;
    StepEntry m_stepEntry;
    KeyHandler m_keyHandler;
    InsertionCursor m_cursor;
    DeviceEntry m_deviceEntry;
};

}  // namespace tessarel
