#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <sstream>
#include <string>
#include <vector>

#include "app/QVApp.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/display/PageDisplay.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/QuietProgram.h"
#include "views/PageView.h"
#include "views/QtKeyMapping.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowControlsBar.h"

// Qt's own test library delivers a key this way: the shortcut map is asked
// first (a menu's shortcut takes the key unless the widget claims it), and
// only then does the widget see the press. Defined in Qt's GUI library.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
    const QString& text, bool autorep, ushort count);

namespace tessarel {
namespace {

using test::describeVoice;

// X11's codes of a keypad key: its key code and its key symbols with NumLock
// on (the digit) and off (the arrow or page key Qt reports it as).
struct KeypadKey {
    int digit;
    quint32 x11KeyCode;
    quint32 digitSym;
    quint32 navigationSym;
    int navigationKey;
};

constexpr KeypadKey keypadKeys[] {
    {0, 90, 0xffb0, 0xff9e, Qt::Key_Insert},
    {1, 87, 0xffb1, 0xff9c, Qt::Key_End},
    {2, 88, 0xffb2, 0xff99, Qt::Key_Down},
    {3, 89, 0xffb3, 0xff9b, Qt::Key_PageDown},
    {4, 83, 0xffb4, 0xff96, Qt::Key_Left},
    {5, 84, 0xffb5, 0xff9d, Qt::Key_Clear},
    {6, 85, 0xffb6, 0xff98, Qt::Key_Right},
    {7, 79, 0xffb7, 0xff95, Qt::Key_Home},
    {8, 80, 0xffb8, 0xff97, Qt::Key_Up},
    {9, 81, 0xffb9, 0xff9a, Qt::Key_PageUp},
};

// A musician at the window of a new score: every key goes where the
// keyboard sends it (the focused widget, after the menus' shortcuts), the
// modifiers pressed and released as keys of their own, and the event loop
// runs between keys as it does between a person's key strokes.
struct Musician {
    test::QuietProgram run;
    ScoreWindow* window = nullptr;

    Musician()
    {
        window = run.app.newScore();
        // The offscreen platform activates a window when asked; the menus'
        // shortcuts work only in the active window.
        window->activateWindow();
        QApplication::processEvents();
    }

    ScoreView& score() { return *window->score(); }

    static QWidget* focused()
    {
        QWidget* target = QApplication::focusWidget();
        return target != nullptr ? target : QApplication::activeWindow();
    }

    // One key as X11 delivers it, with its native codes.
    static void key(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers, const QString& text,
        quint32 nativeScanCode = 0, quint32 nativeVirtualKey = 0)
    {
        QWidget* target = focused();
        // A key that closed the window (Ctrl+Q) is released over nothing.
        if (target == nullptr && type == QEvent::KeyRelease)
            return;
        ASSERT_NE(target, nullptr) << "no widget takes the keys";
        if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(target, 0, code, modifiers, text, false, 1)) {
            QApplication::processEvents();
            return;
        }
        QKeyEvent event(type, code, modifiers, nativeScanCode, nativeVirtualKey, 0, text);
        QApplication::sendEvent(target, &event);
        QApplication::processEvents();
    }

    // A key with modifiers: each modifier is pressed first and released
    // last, as the fingers do.
    static void stroke(int code, Qt::KeyboardModifiers modifiers, const QString& text, quint32 nativeScanCode = 0,
        quint32 nativeVirtualKey = 0)
    {
        Qt::KeyboardModifiers held;
        for (const auto& [mask, modifier] : {std::pair {Qt::ShiftModifier, Qt::Key_Shift},
                 std::pair {Qt::ControlModifier, Qt::Key_Control}}) {
            if (modifiers & mask) {
                key(QEvent::KeyPress, modifier, held, {});
                held |= mask;
            }
        }
        key(QEvent::KeyPress, code, modifiers, text, nativeScanCode, nativeVirtualKey);
        key(QEvent::KeyRelease, code, modifiers, text, nativeScanCode, nativeVirtualKey);
        for (const auto& [mask, modifier] : {std::pair {Qt::ControlModifier, Qt::Key_Control},
                 std::pair {Qt::ShiftModifier, Qt::Key_Shift}}) {
            if (held & mask) {
                held &= ~mask;
                key(QEvent::KeyRelease, modifier, held, {});
            }
        }
    }

    // Keys written as words, separated by spaces:
    //   q e3 hq     letters and digits of the main keyboard
    //   K1 S-K2     keypad digits (with NumLock on), Shift held for the second
    //   N-K3        keypad 3 with NumLock off: X11 names it Page Down
    //   NS-K3       Shift with keypad 3 while NumLock is on: X11 names it Page Down too
    //   K+ K-       keypad plus and minus
    //   SPACE S-SPACE ESC TAB BS
    //   SHIFT CTRL  a modifier pressed and released alone
    //   C-Z C-S-Z   undo and redo (Ctrl+Z, Ctrl+Shift+Z; C-Y is Ctrl+Y)
    void type(const std::string& keys)
    {
        std::istringstream words(keys);
        std::string word;
        while (words >> word)
            press(word);
    }

    void press(const std::string& word)
    {
        if (word == "SHIFT") {
            key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, {});
            key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, {});
        } else if (word == "CTRL") {
            key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, {});
            key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, {});
        } else if (word == "C-Z") {
            stroke(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        } else if (word == "C-Y") {
            stroke(Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
        } else if (word == "C-S-Z") {
            stroke(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a"));
        } else if (word == "SPACE" || word == "S-SPACE") {
            stroke(Qt::Key_Space, word == "SPACE" ? Qt::NoModifier : Qt::ShiftModifier, QStringLiteral(" "));
        } else if (word == "ESC") {
            stroke(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        } else if (word == "TAB") {
            stroke(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        } else if (word == "BS") {
            stroke(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        } else if (word == "K+" || word == "K-") {
            const bool up = word == "K+";
            stroke(up ? Qt::Key_Plus : Qt::Key_Minus, Qt::KeypadModifier, up ? QStringLiteral("+") : QStringLiteral("-"),
                up ? 86 : 82, up ? 0xffab : 0xffad);
        } else if (word.size() >= 2 && word[word.size() - 2] == 'K') {
            const KeypadKey& pad = keypadKeys[word.back() - '0'];
            const std::string prefix = word.substr(0, word.size() - 2);
            if (prefix.empty())
                stroke(Qt::Key_0 + pad.digit, Qt::KeypadModifier, QString::number(pad.digit), pad.x11KeyCode, pad.digitSym);
            else if (prefix == "S-")
                // Shift held with NumLock on: the digit's key symbol, as a
                // keyboard without the NumLock inversion sends it.
                stroke(Qt::Key_0 + pad.digit, Qt::KeypadModifier | Qt::ShiftModifier, QString::number(pad.digit),
                    pad.x11KeyCode, pad.digitSym);
            else if (prefix == "N-")
                stroke(pad.navigationKey, Qt::KeypadModifier, {}, pad.x11KeyCode, pad.navigationSym);
            else if (prefix == "NS-")
                stroke(pad.navigationKey, Qt::KeypadModifier | Qt::ShiftModifier, {}, pad.x11KeyCode, pad.navigationSym);
            else
                FAIL() << "no such key " << word;
        } else {
            for (const char ch : word) {
                const int code = ch >= 'a' && ch <= 'z' ? Qt::Key_A + (ch - 'a')
                                 : ch == '.'            ? Qt::Key_Period
                                                        : Qt::Key_0 + (ch - '0');
                stroke(code, Qt::NoModifier, QString(QChar(ch)));
            }
        }
    }

    // The cursor as the window's fields show it: measure and beat from 1.
    std::string cursor() const
    {
        std::ostringstream out;
        out << "measure " << window->controlsBar()->measureOutlet()->value() << " beat "
            << window->controlsBar()->beatOutlet()->value();
        return out.str();
    }
};

// What a musician types and the music and cursor it must leave. Modifiers
// pressed alone change nothing; undo takes back the last entry and its
// cursor step, redo puts both back; keypad keys count by their place
// whatever NumLock and Shift made of them.
TEST(KeyboardEntryWindowTest, KeysLeaveTheirMusicAndTheCursorAfterIt)
{
    const struct {
        const char* keys;
        const char* music;
        const char* cursor;
    } rows[] = {
        {"q K1 K3", "0 @0 note 1 4\n0 @1 note 1 6\n", "measure 1 beat 3"},
        {"q K1 SHIFT K3", "0 @0 note 1 4\n0 @1 note 1 6\n", "measure 1 beat 3"},
        {"q K1 CTRL K3", "0 @0 note 1 4\n0 @1 note 1 6\n", "measure 1 beat 3"},
        {"q SHIFT CTRL SHIFT K1 CTRL CTRL K3", "0 @0 note 1 4\n0 @1 note 1 6\n", "measure 1 beat 3"},
        // A modifier between the letters of a command leaves the command whole.
        {"e SHIFT 3 K1 CTRL K2 K2", "0 @0 note 0.3333 4 in 3 bracketed beamed\n"
                                    "0 @0.3333 note 0.3333 5 in 3 bracketed beamed\n"
                                    "0 @0.6667 note 0.3333 6 in 3 bracketed beamed\n",
            "measure 1 beat 2"},
        {"q K1 K3 C-Z", "0 @0 note 1 4\n", "measure 1 beat 2"},
        // Keypad 1 after an undo enters the undone note again, where it was.
        {"q K1 K3 C-Z K1", "0 @0 note 1 4\n0 @1 note 1 6\n", "measure 1 beat 3"},
        {"q K1 K3 C-Z C-Z", "", "measure 1 beat 1"},
        {"q K1 K3 C-Z C-S-Z", "0 @0 note 1 4\n0 @1 note 1 6\n", "measure 1 beat 3"},
        {"q K1 K3 C-Z C-Y", "0 @0 note 1 4\n0 @1 note 1 6\n", "measure 1 beat 3"},
        // Ctrl+Z and Ctrl+Shift+Z with nothing to undo or redo: the keys
        // reach the page, and the command is left as it was.
        {"q C-Z C-S-Z K1 K2", "0 @0 note 1 4\n0 @1 note 1 5\n", "measure 1 beat 3"},
        {"q K1 C-S-Z K2", "0 @0 note 1 4\n0 @1 note 1 5\n", "measure 1 beat 3"},
        {"q K1 K3 C-Z C-Z C-S-Z C-S-Z K3", "0 @0 note 1 4\n0 @1 note 1 6\n0 @2 note 1 8\n", "measure 1 beat 4"},
        {"q K1 K0 C-Z K0", "0 @0 note 1 4\n0 @1 rest 1\n", "measure 1 beat 3"},
        {"h K1 K5 C-Z", "0 @0 note 2 4\n", "measure 1 beat 3"},
        // Downward with Shift, the keypad read by its place.
        {"q K1 S-K3 S-K2", "0 @0 note 1 4\n0 @1 note 1 2\n0 @2 note 1 1\n", "measure 1 beat 4"},
        {"q K1 NS-K3", "0 @0 note 1 4\n0 @1 note 1 2\n", "measure 1 beat 3"},
        // NumLock off: keypad 3 is no Page Down, 8 no arrow, 0 no Insert.
        {"q N-K1 N-K3 N-K8 N-K0", "0 @0 note 1 4\n0 @1 note 1 6\n0 @2 note 1 13\n0 @3 rest 1\n",
            "measure 2 beat 1"},
        {"q K1 K1 K+ K- K-", "0 @0 note 1 4\n0 @1 note 1 4 acc -1\n", "measure 1 beat 3"},
        {"h K1 q K0 K0", "0 @0 note 2 4\n0 @2 rest 1\n0 @3 rest 1\n", "measure 2 beat 1"},
        {"e. K1 s K2", "0 @0 note 0.75 4 beamed\n0 @0.75 note 0.25 5 beamed\n", "measure 1 beat 2"},
        // Escape twice is the insertion tool again, with the command kept.
        {"q K1 ESC ESC K3", "0 @0 note 1 4\n0 @1 note 1 6\n", "measure 1 beat 3"},
        // Space steps the cursor on, Shift+Space back: a chord on beat 2.
        {"q K1 K3 S-SPACE K3", "0 @0 note 1 4\n0 @1 chord 1 6 8\n", "measure 1 beat 3"},
        {"q K1 SPACE K1", "0 @0 note 1 4\n0 @2 note 1 4\n", "measure 1 beat 4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        Musician m;
        ASSERT_NE(m.window, nullptr);
        m.type(row.keys);
        EXPECT_EQ(describeVoice(m.score()), row.music);
        EXPECT_EQ(m.cursor(), row.cursor);
    }
}

// Shift or Ctrl pressed alone in the selection tool keeps the tool: only a
// key that types goes back to entry.
TEST(KeyboardEntryWindowTest, AModifierAloneKeepsTheTool)
{
    Musician m;
    m.type("q K1 ESC");
    ASSERT_EQ(m.score().whatFlag(), KeyHandler::selectMode);
    m.type("SHIFT CTRL SHIFT");
    EXPECT_EQ(m.score().whatFlag(), KeyHandler::selectMode);
    EXPECT_EQ(m.window->commandOutlet()->text(), QStringLiteral("q"));
    m.type("e");
    EXPECT_EQ(m.score().whatFlag(), KeyHandler::insertMode);
    EXPECT_EQ(m.window->commandOutlet()->text(), QStringLiteral("e"));
}

// The keypad is the page's before the menus', but with Ctrl it is the
// menus' again: Ctrl with keypad plus zooms in and leaves the note alone.
TEST(KeyboardEntryWindowTest, CtrlWithKeypadPlusZoomsIn)
{
    Musician m;
    m.type("q K1");
    const float scale = m.window->display()->pageScale();
    Musician::stroke(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, QStringLiteral("+"), 86, 0xffab);
    EXPECT_GT(m.window->display()->pageScale(), scale);
    EXPECT_EQ(describeVoice(m.score()), "0 @0 note 1 4\n");
    m.type("K+");
    EXPECT_EQ(describeVoice(m.score()), "0 @0 note 1 4 acc 1\n") << "keypad plus alone raises it";
}

// Step by step: after each key the score holds what was typed so far and the
// cursor waits after it, also across undo and redo.
TEST(KeyboardEntryWindowTest, EachKeyLeavesItsStep)
{
    Musician m;
    const struct {
        const char* keys;
        const char* music;
        const char* cursor;
    } steps[] = {
        {"q", "", "measure 1 beat 1"},
        {"SHIFT", "", "measure 1 beat 1"},
        {"K1", "0 @0 note 1 4\n", "measure 1 beat 2"},
        {"CTRL", "0 @0 note 1 4\n", "measure 1 beat 2"},
        {"S-K2", "0 @0 note 1 4\n0 @1 note 1 3\n", "measure 1 beat 3"},
        {"C-Z", "0 @0 note 1 4\n", "measure 1 beat 2"},
        {"C-S-Z", "0 @0 note 1 4\n0 @1 note 1 3\n", "measure 1 beat 3"},
        {"h", "0 @0 note 1 4\n0 @1 note 1 3\n", "measure 1 beat 3"},
        {"K3", "0 @0 note 1 4\n0 @1 note 1 3\n0 @2 note 2 5\n", "measure 2 beat 1"},
        {"C-Z", "0 @0 note 1 4\n0 @1 note 1 3\n", "measure 1 beat 3"},
        {"K0", "0 @0 note 1 4\n0 @1 note 1 3\n0 @2 rest 2\n", "measure 2 beat 1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        m.type(step.keys);
        EXPECT_EQ(describeVoice(m.score()), step.music);
        EXPECT_EQ(m.cursor(), step.cursor);
    }
}

// The melody of the window's keyboard test, typed once plainly and once with
// Shift and Ctrl pressed alone between all its keys and mistakes taken back
// with Ctrl+Z (then typed again, or redone): the same music, the cursor at the
// same place.
TEST(KeyboardEntryWindowTest, TheMelodySurvivesModifiersAndUndoBetweenItsNotes)
{
    const std::string melody = "q K1 K- K0 K3 S-SPACE K3 qq K1 e3 K1 S-K2 S-K2 h K0";
    const std::string expected = "0 @0 note 1 4 acc -1\n"
                                 "0 @1 rest 1\n"
                                 "0 @2 chord 1 6 8\n"
                                 "0 @3 note 1 8 tied\n"
                                 "1 @0 note 1 8\n"
                                 "1 @1 note 0.3333 8 in 3 bracketed beamed\n"
                                 "1 @1.333 note 0.3333 7 in 3 bracketed beamed\n"
                                 "1 @1.667 note 0.3333 6 in 3 bracketed beamed\n"
                                 "1 @2 rest 2\n";
    std::string plainCursor;
    {
        Musician m;
        m.type(melody);
        EXPECT_EQ(describeVoice(m.score()), expected);
        plainCursor = m.cursor();
        EXPECT_EQ(plainCursor, "measure 3 beat 1");
    }
    Musician m;
    m.type("SHIFT q CTRL K1 C-Z K1 SHIFT K- CTRL K0 C-Z C-S-Z SHIFT K3 CTRL S-SPACE SHIFT K3 CTRL "
           "q SHIFT q K1 C-Z C-S-Z CTRL e SHIFT 3 CTRL K1 SHIFT S-K2 CTRL S-K2 SHIFT h CTRL K0 SHIFT CTRL");
    EXPECT_EQ(describeVoice(m.score()), expected);
    EXPECT_EQ(m.cursor(), plainCursor);
}

// The command field shows what is typed, the note-value buttons follow its
// letter, and a button press shows its letter in the field.
TEST(KeyboardEntryWindowTest, TheCommandFieldAndTheNoteButtonsShowTheTypedCommand)
{
    Musician m;
    QToolBar* bar = m.window->commandBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("Command Item Identifier"));
    EXPECT_TRUE(bar->isVisibleTo(m.window));
    QLineEdit& field = *m.window->commandOutlet();
    QButtonGroup& notes = *m.window->controlsBar()->scoreNoteButtons();
    QToolButton& dot = *m.window->controlsBar()->scoreDotButton();
    const struct {
        const char* keys;
        const char* field;
        int button;
        bool dotted;
    } steps[] = {
        {"e", "e", 3, false},
        {"SHIFT", "e", 3, false},
        {".", "e.", 3, true},
        {"K1", "e.", 3, true},
        // After an entry the next letter starts a new command.
        {"h", "h", 1, false},
        {"3", "h3", 1, false},
        {"BS", "h", 1, false},
        {"r", "hr", 1, false},
        {"q", "hrq", -1, false},
        {"ESC ESC w", "w", 0, false},
        {"p", "wp", 0, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        m.type(step.keys);
        EXPECT_EQ(field.text().toStdString(), step.field);
        EXPECT_EQ(notes.checkedId(), step.button);
        EXPECT_EQ(dot.isChecked(), step.dotted);
    }
    // The sixteenth's button puts its letter in the field, and the keypad
    // enters that value.
    notes.button(4)->click();
    EXPECT_EQ(field.text(), QStringLiteral("s"));
    m.type("K1");
    EXPECT_EQ(describeVoice(m.score()), "0 @0 note 0.75 4 beamed\n0 @0.75 note 0.25 4 beamed\n");
    // A command typed into the field after a click is the command; Return
    // gives the keys back to the page.
    field.setFocus();
    QApplication::processEvents();
    field.selectAll();
    m.type("h");
    EXPECT_EQ(field.text(), QStringLiteral("h"));
    EXPECT_EQ(notes.checkedId(), 1);
    Musician::stroke(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), m.window->pageView());
    m.type("K1");
    EXPECT_EQ(describeVoice(m.score()), "0 @0 note 0.75 4 beamed\n0 @0.75 note 0.25 4 beamed\n0 @1 note 2 4\n");
}

// A new score's page takes the keys at once, and so does an opened one's.
TEST(KeyboardEntryWindowTest, ANewScoresPageHasTheKeys)
{
    Musician m;
    EXPECT_EQ(m.window->focusWidget(), m.window->pageView());
    m.type("q K1");
    EXPECT_EQ(describeVoice(m.score()), "0 @0 note 1 4\n");
    ScoreWindow* second = m.run.app.newScore();
    ASSERT_NE(second, m.window);
    QApplication::processEvents();
    EXPECT_EQ(second->focusWidget(), second->pageView());
}

// Dialogs that count the questions about unsaved changes.
struct CountingDialogs : test::QuietDialogs {
    int questions = 0;
    SaveChoice askSaveChanges(const std::string&) override
    {
        ++questions;
        return SaveChoice::DontSave;
    }
};

// Quitting: an untouched new score asks nothing; after music was typed
// Ctrl+Q asks about it and quits, as File > Quit does.
TEST(KeyboardEntryWindowTest, CtrlQQuitsAndAnUntouchedScoreAsksNothing)
{
    {
        Musician m;
        CountingDialogs dialogs;
        m.run.app.setFileDialogs(dialogs);
        Musician::stroke(Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
        for (int turn = 0; turn < 5 && !m.run.app.scoreWindows().empty(); ++turn)
            QApplication::processEvents();
        EXPECT_TRUE(m.run.app.scoreWindows().empty()) << "Ctrl+Q quit";
        EXPECT_EQ(dialogs.questions, 0) << "an untouched new score has nothing to save";
    }
    Musician m;
    CountingDialogs dialogs;
    m.run.app.setFileDialogs(dialogs);
    m.type("q K1 K2");
    ASSERT_EQ(describeVoice(m.score()), "0 @0 note 1 4\n0 @1 note 1 5\n");
    EXPECT_TRUE(m.score().dirty()) << "typed music is a change to save";
    Musician::stroke(Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11"));
    // The menu item runs once the key is done, as a person's Ctrl+Q does.
    for (int turn = 0; turn < 5 && !m.run.app.scoreWindows().empty(); ++turn)
        QApplication::processEvents();
    EXPECT_EQ(dialogs.questions, 1);
    EXPECT_TRUE(m.run.app.scoreWindows().empty()) << "Ctrl+Q quit";
}

// Qt's keys, with the native codes X11 gives, become the keypad's codes and
// digits whatever NumLock and Shift made of them; modifiers alone are known.
TEST(KeyboardEntryWindowTest, TheKeypadIsReadByItsPlace)
{
    for (const KeypadKey& pad : keypadKeys) {
        SCOPED_TRACE(pad.digit);
        const int32_t code = pad.digit == 0 ? 82 : pad.digit <= 7 ? 82 + pad.digit : 83 + pad.digit;
        const char32_t digit = static_cast<char32_t>(U'0' + pad.digit);
        const KeyEvent on =
            QtKeyMapping::fromQt(Qt::Key_0 + pad.digit, Qt::KeypadModifier, QString::number(pad.digit), pad.x11KeyCode, pad.digitSym);
        const KeyEvent off = QtKeyMapping::fromQt(pad.navigationKey, Qt::KeypadModifier, {}, pad.x11KeyCode, pad.navigationSym);
        const KeyEvent shifted = QtKeyMapping::fromQt(
            pad.navigationKey, Qt::KeypadModifier | Qt::ShiftModifier, {}, pad.x11KeyCode, pad.navigationSym);
        // A symbol the layout gave the key: its X11 code still says which.
        const KeyEvent byCode = QtKeyMapping::fromQt(Qt::Key_unknown, Qt::KeypadModifier, {}, pad.x11KeyCode, 0x1234);
        // No native codes (another platform, a synthesized event): Qt's key.
        const KeyEvent bare = QtKeyMapping::fromQt(pad.navigationKey, Qt::KeypadModifier, {});
        for (const KeyEvent& event : {on, off, shifted, byCode, bare}) {
            EXPECT_EQ(event.keyCode, code);
            EXPECT_EQ(event.character, digit);
            EXPECT_EQ(event.charactersIgnoringModifiers, digit);
        }
        EXPECT_FALSE(off.shift());
        EXPECT_TRUE(shifted.shift());
    }
    // The same keys off the keypad stay arrows, page keys and digits.
    EXPECT_EQ(QtKeyMapping::fromQt(Qt::Key_End, Qt::NoModifier, {}, 115, 0xff57).keyCode, -1);
    EXPECT_EQ(QtKeyMapping::fromQt(Qt::Key_End, Qt::NoModifier, {}, 115, 0xff57).character, KeyEvent::endFunctionKey);
    EXPECT_EQ(QtKeyMapping::fromQt(Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), 10, 0x31).keyCode, -1);
    const KeyEvent enter = QtKeyMapping::fromQt(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), 104, 0xff8d);
    EXPECT_EQ(enter.keyCode, 76);
    EXPECT_EQ(enter.character, KeyEvent::enterCharacter);
    EXPECT_EQ(QtKeyMapping::fromQt(Qt::Key_Delete, Qt::KeypadModifier, {}, 91, 0xff9f).character, U'.');
    for (int modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_AltGr, Qt::Key_NumLock})
        EXPECT_TRUE(QtKeyMapping::isModifierKey(modifier)) << modifier;
    EXPECT_FALSE(QtKeyMapping::isModifierKey(Qt::Key_Z));
}

}  // namespace
}  // namespace tessarel
