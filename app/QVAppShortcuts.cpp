// The keys of every score window's menus, in one table so that no two items
// share one and none takes a key note entry types.
#include "app/QVApp.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <span>

namespace tessarel {

namespace {

struct MenuKey {
    // The titles from the menu bar down, as the menus are built.
    std::initializer_list<const char*> path;
    QKeySequence keys;
};

// Entry types plain and shifted letters, digits and the keypad, Alt with a
// letter (accents), Space, Tab, Return, Backspace and the arrows: every key
// here holds Ctrl or is a function key, but for Delete, which the pages keep
// while a command is typed.
const MenuKey* menuKeys(std::size_t& count)
{
    static const MenuKey keys[] {
        {{"File", "Save As..."}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {{"File", "Export..."}, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {{"Edit", "Delete"}, QKeySequence(Qt::Key_Delete)},
        {{"Measures", "Insert Blank Measure"}, QKeySequence(Qt::CTRL | Qt::Key_M)},
        {{"Notes", "Add Dot"}, QKeySequence(Qt::CTRL | Qt::Key_Period)},
        {{"Notes", "Remove Dot"}, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Period)},
        {{"Notes", "Flip Stem"}, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {{"Notes", "Beam Notes"}, QKeySequence(Qt::CTRL | Qt::Key_B)},
        {{"Notes", "Unbeam Notes"}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)},
        {{"Notes", "Tie Notes"}, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {{"Notes", "Untie Notes"}, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T)},
        {{"Notes", "Slur Notes"}, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {{"Notes", "Transpose..."}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
        {{"Rhythm", "Move to Voice 1"}, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1)},
        {{"Rhythm", "Move to Voice 2"}, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2)},
        {{"Rhythm", "Move to Voice 3"}, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_3)},
        {{"Rhythm", "Halve Values"}, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H)},
        {{"Rhythm", "Double Values"}, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)},
        {{"Play", "Play Score"}, QKeySequence(Qt::Key_F5)},
        {{"Play", "Play From Cursor"}, QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        {{"Play", "Pause"}, QKeySequence(Qt::Key_F6)},
        {{"Window", "Actual Size"}, QKeySequence(Qt::CTRL | Qt::Key_0)},
        {{"Window", "Inspector"}, QKeySequence(Qt::CTRL | Qt::Key_I)},
        {{"Window", "Keyboard"}, QKeySequence(Qt::CTRL | Qt::Key_K)},
    };
    count = std::size(keys);
    return keys;
}

QAction* menuKeysFind(QMenuBar& bar, std::initializer_list<const char*> path)
{
    QList<QAction*> actions = bar.actions();
    QAction* found = nullptr;
    for (const char* title : path) {
        found = nullptr;
        for (QAction* action : actions)
            if (action->text() == QLatin1String(title))
                found = action;
        if (found == nullptr)
            return nullptr;
        if (found->menu() != nullptr)
            actions = found->menu()->actions();
    }
    return found;
}

}  // namespace

void QVApp::assignMenuKeys(QMenuBar& bar)
{
    std::size_t count = 0;
    const MenuKey* keys = menuKeys(count);
    for (const MenuKey& key : std::span(keys, count))
        if (QAction* item = menuKeysFind(bar, key.path))
            item->setShortcut(key.keys);
    // Zoom In also answers Ctrl+= (the unshifted plus).
    for (QAction* top : bar.actions()) {
        if (top->menu() == nullptr || top->text() != QStringLiteral("Window"))
            continue;
        for (QAction* item : top->menu()->actions()) {
            if (item->text() == QStringLiteral("Zoom In"))
                item->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
            else if (item->text() == QStringLiteral("Zoom Out"))
                item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
        }
    }
}

}  // namespace tessarel
