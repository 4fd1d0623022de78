// The menus' keys as a musician meets them: the common items have one,
// shown in the menus; no two items share one and none takes a key note
// entry types; pressed on the page, each runs its item, not the entry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <string>
#include <vector>

#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "interaction/panels/ShellPanels.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/PrivateFolder.h"
#include "tests/support/QuietProgram.h"
#include "views/PageView.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"

// Qt's own test library delivers a key this way: the shortcut map is asked
// first, and only then does the widget see the press. In Qt's GUI library.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
    const QString& text, bool autorep, ushort count);

namespace tessarel {
namespace {
namespace menu_keys_test {

using test::MenuWalk;

void collect(const QMenu& menu, const std::string& above, std::multimap<QString, std::string>& keys)
{
    for (const QAction* action : menu.actions()) {
        const std::string name = above + " > " + action->text().toStdString();
        if (action->menu() != nullptr) {
            collect(*action->menu(), name, keys);
            continue;
        }
        for (const QKeySequence& sequence : action->shortcuts())
            keys.emplace(sequence.toString(QKeySequence::PortableText), name);
    }
}

std::multimap<QString, std::string> keysOf(ScoreWindow& window)
{
    std::multimap<QString, std::string> keys;
    for (const QAction* top : window.menuBar()->actions())
        if (top->menu() != nullptr)
            collect(*top->menu(), top->text().toStdString(), keys);
    return keys;
}

// Whether note entry types the key on the page: letters and digits plain or
// shifted (the commands), Alt with a letter (an accent), the keypad, Space,
// Tab, Return, Backspace, Escape, the arrows alone or with Ctrl or Alt, Ctrl
// with Space (the hot key) and Ctrl with Backspace (delete while typing).
bool entryTypes(const QKeySequence& sequence)
{
    const QKeyCombination combination = sequence[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const int key = combination.key();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (modifiers & Qt::KeypadModifier)
        return true;
    const bool printable = key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde;
    if (printable && !ctrl)
        return true;
    switch (key) {
    case Qt::Key_Space: return true;
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
        return !ctrl;
    case Qt::Key_Backspace: return true;
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: return true;
    case Qt::Key_Home: case Qt::Key_End: return !ctrl && !alt;
    default: break;
    }
    return false;
}

TEST(MenuKeysWindowTest, NoTwoItemsShareAKeyAndNoneTakesAnEntryKey)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    const std::multimap<QString, std::string> keys = keysOf(*window);
    for (auto at = keys.begin(); at != keys.end(); at = keys.upper_bound(at->first)) {
        SCOPED_TRACE(at->first.toStdString());
        EXPECT_EQ(keys.count(at->first), 1u) << at->second << " shares its key";
        EXPECT_FALSE(entryTypes(QKeySequence::fromString(at->first, QKeySequence::PortableText)))
            << at->second << " takes a key note entry types";
    }
    // The check itself: an entry key and a menu key on each side.
    EXPECT_TRUE(entryTypes(QKeySequence(Qt::Key_Q)));
    EXPECT_TRUE(entryTypes(QKeySequence(Qt::SHIFT | Qt::Key_L)));
    EXPECT_TRUE(entryTypes(QKeySequence(Qt::ALT | Qt::Key_E)));
    EXPECT_TRUE(entryTypes(QKeySequence(Qt::ALT | Qt::Key_Down)));
    EXPECT_FALSE(entryTypes(QKeySequence(Qt::CTRL | Qt::Key_T)));
    EXPECT_FALSE(entryTypes(QKeySequence(Qt::Key_F5)));
}

// The items a musician looks for a key on, each with one shown in its menu.
TEST(MenuKeysWindowTest, TheCommonItemsHaveKeys)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    const MenuWalk::Path items[] {
        {QStringLiteral("File"), QStringLiteral("Save As...")},
        {QStringLiteral("File"), QStringLiteral("Export...")},
        {QStringLiteral("Edit"), QStringLiteral("Delete")},
        {QStringLiteral("Notes"), QStringLiteral("Add Dot")},
        {QStringLiteral("Notes"), QStringLiteral("Flip Stem")},
        {QStringLiteral("Notes"), QStringLiteral("Beam Notes")},
        {QStringLiteral("Notes"), QStringLiteral("Tie Notes")},
        {QStringLiteral("Notes"), QStringLiteral("Slur Notes")},
        {QStringLiteral("Notes"), QStringLiteral("Transpose...")},
        {QStringLiteral("Measures"), QStringLiteral("Insert Blank Measure")},
        {QStringLiteral("Rhythm"), QStringLiteral("Move to Voice 2")},
        {QStringLiteral("Play"), QStringLiteral("Play Score")},
        {QStringLiteral("Play"), QStringLiteral("Play From Cursor")},
        {QStringLiteral("Window"), QStringLiteral("Zoom In")},
        {QStringLiteral("Window"), QStringLiteral("Zoom Out")},
        {QStringLiteral("Window"), QStringLiteral("Actual Size")},
    };
    for (const MenuWalk::Path& path : items) {
        SCOPED_TRACE(MenuWalk::nameOf(path));
        const QAction* item = MenuWalk::find(*window, path);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->shortcut().isEmpty()) << "the item shows no key";
    }
}

// A key pressed on the page as the keyboard sends it: the shortcut map
// first, then the page.
void press(QWidget& target, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (qt_sendShortcutOverrideEvent(&target, 0, key, modifiers, text, false, 1)) {
        QApplication::processEvents();
        return;
    }
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&target, &event);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&target, &release);
    QApplication::processEvents();
}

// Ctrl+, on the page opens the preferences; the command field gets no comma.
TEST(MenuKeysWindowTest, CtrlCommaOnThePageOpensThePreferences)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    window->pageView()->setFocus();
    QApplication::processEvents();
    press(*window->pageView(), Qt::Key_Comma, Qt::ControlModifier, QStringLiteral(","));
    EXPECT_FALSE(window->commandOutlet()->text().contains(QLatin1Char(','))) << "the comma was typed";
    EXPECT_TRUE(run.app.panels().isPanelVisible(ShellPanel::Preferences)) << "the preferences did not open";
}

// Delete on the page: typing a command it takes back the last character;
// with notes selected it deletes them as Edit > Delete does, one step.
TEST(MenuKeysWindowTest, DeleteEditsTheCommandOrDeletesTheSelection)
{
    test::QuietProgram run;
    test::PrivateFolder folder("menu-keys");
    const std::filesystem::path quartet = MenuWalk::writeQuartet(run.app, folder.path());
    ASSERT_FALSE(quartet.empty());
    ScoreWindow* window = run.app.openFile(quartet);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    window->pageView()->setFocus();
    QApplication::processEvents();
    press(*window->pageView(), Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    press(*window->pageView(), Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    ASSERT_EQ(window->commandOutlet()->text(), QStringLiteral("q."));
    press(*window->pageView(), Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
    EXPECT_EQ(window->commandOutlet()->text(), QStringLiteral("q"));

    MenuWalk::selectFirstBars(run.app, *window);
    const std::vector<uint8_t> before = MenuWalk::bytesOf(run.app, *window->score());
    press(*window->pageView(), Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
    EXPECT_NE(MenuWalk::bytesOf(run.app, *window->score()), before) << "the selection was not deleted";
    EXPECT_EQ(window->score()->undoer().undoItemTitle(), "Undo Delete");
}

}  // namespace menu_keys_test
}  // namespace
}  // namespace tessarel
