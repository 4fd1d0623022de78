#include "views/NotesMenu.h"

#include <QAction>
#include <QMenu>

#include <functional>

#include "app/Controller.h"
#include "app/NotationActions.h"
#include "interaction/panels/ShellPanels.h"
#include "views/ScoreWindow.h"
#include "views/TaggedMenus.h"
#include "views/panels/TransposerPanel.h"

namespace tessarel {

namespace {

struct NotesMenuTarget {
    ScoreWindow* window;
    Controller* controller;
    std::function<void()> changed;
};

void notesMenuRun(const NotesMenuTarget& target, const std::function<void(NotationActions&)>& action)
{
    if (target.window->score() == nullptr)
        return;
    target.controller->setMainWindowScore(target.window->score());
    action(target.controller->notationActions());
    target.window->refresh();
    if (target.changed)
        target.changed();
}

void notesMenuItem(QMenu& menu, const NotesMenuTarget& target, const QString& title,
    std::function<void(NotationActions&)> action)
{
    QAction* item = menu.addAction(title);
    QObject::connect(item, &QAction::triggered, target.window,
        [target, action = std::move(action)] { notesMenuRun(target, action); });
}

}  // namespace

void buildNotesMenu(QMenu& menu, ScoreWindow& window, Controller& controller, CommandMenus& menus,
    std::function<void()> changed)
{
    using A = NotationActions;
    const NotesMenuTarget target {&window, &controller, std::move(changed)};
    notesMenuItem(menu, target, QStringLiteral("Toggle Notehead"), [](A& a) { a.toggleNotehead(); });
    notesMenuItem(menu, target, QStringLiteral("Add Dot"), [](A& a) { a.changeDot(0); });
    notesMenuItem(menu, target, QStringLiteral("Remove Dot"), [](A& a) { a.changeDot(1); });
    // Items the menu tags name run through the controller's generic menu action.
    const auto tagged = [&](const QString& title, int32_t tag) {
        addTaggedItem(menu, title, tag, window, menus, target.changed);
    };
    tagged(QStringLiteral("Flip Stem"), 5000);
    tagged(QStringLiteral("Flip Tie"), 5007);
    menu.addSeparator();
    tagged(QStringLiteral("Beam Notes"), 8001);
    tagged(QStringLiteral("Unbeam Notes"), 8000);
    tagged(QStringLiteral("Tie Notes"), 5004);
    tagged(QStringLiteral("Untie Notes"), 5006);
    notesMenuItem(menu, target, QStringLiteral("Slur Notes"), [](A& a) { a.slurNotes(); });
    menu.addSeparator();
    tagged(QStringLiteral("Show Accidental"), 6016);
    tagged(QStringLiteral("Hide Accidental"), 6015);
    tagged(QStringLiteral("Hide/Show Ledger Lines"), 5002);
    tagged(QStringLiteral("Hide/Show Stems"), 5001);
    menu.addSeparator();
    tagged(QStringLiteral("Make Text Larger"), 9008);
    tagged(QStringLiteral("Make Text Smaller"), 9007);
    notesMenuItem(menu, target, QStringLiteral("Bring to Front"), [](A& a) { a.bringToFront(); });
    notesMenuItem(menu, target, QStringLiteral("Send to Back"), [](A& a) { a.sendToBack(); });
    menu.addSeparator();
    notesMenuItem(menu, target, QStringLiteral("Transpose"), [](A& a) { a.doTranspose(); });

    QAction* panelItem = menu.addAction(QStringLiteral("Transposition Panel..."));
    QObject::connect(panelItem, &QAction::triggered, target.window, [target] {
        ScoreWindow* shown = target.window;
        auto* panel = shown->findChild<TransposerPanel*>();
        if (panel == nullptr) {
            panel = new TransposerPanel(target.controller->notationActions(), shown);
            QObject::connect(panel, &TransposerPanel::transposed, shown, [target] {
                target.window->refresh();
                if (target.changed)
                    target.changed();
            });
        }
        if (shown->score() != nullptr)
            target.controller->setMainWindowScore(shown->score());
        panel->showPanel();
    });
    menu.addSeparator();
    const auto panelToggle = [&menu, &target](const QString& title, ShellPanel shown) {
        QAction* item = menu.addAction(title);
        QObject::connect(item, &QAction::triggered, target.window, [target, shown] {
            if (target.window->score() != nullptr)
                target.controller->setMainWindowScore(target.window->score());
            target.controller->togglePanel(shown);
        });
    };
    panelToggle(QStringLiteral("Numbered Notation Panel..."), ShellPanel::CypherPanel);
    panelToggle(QStringLiteral("Early Notation Panel..."), ShellPanel::AncientPanel);
}

}  // namespace tessarel
