#include "views/NotesMenu.h"

#include <QAction>
#include <QMenu>

#include <functional>

#include "app/Controller.h"
#include "app/NotationActions.h"
#include "views/ScoreWindow.h"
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

void buildNotesMenu(QMenu& menu, ScoreWindow& window, Controller& controller, std::function<void()> changed)
{
    using A = NotationActions;
    const NotesMenuTarget target {&window, &controller, std::move(changed)};
    notesMenuItem(menu, target, QStringLiteral("Toggle Notehead"), [](A& a) { a.toggleNotehead(); });
    notesMenuItem(menu, target, QStringLiteral("Add Dot"), [](A& a) { a.changeDot(0); });
    notesMenuItem(menu, target, QStringLiteral("Remove Dot"), [](A& a) { a.changeDot(1); });
    notesMenuItem(menu, target, QStringLiteral("Flip Stem"), [](A& a) { a.flipStem(); });
    notesMenuItem(menu, target, QStringLiteral("Flip Tie"), [](A& a) { a.flipTie(); });
    menu.addSeparator();
    notesMenuItem(menu, target, QStringLiteral("Beam Notes"), [](A& a) { a.beamNotes(); });
    notesMenuItem(menu, target, QStringLiteral("Unbeam Notes"), [](A& a) { a.unbeamNotes(); });
    notesMenuItem(menu, target, QStringLiteral("Tie Notes"), [](A& a) { a.tieNotes(); });
    notesMenuItem(menu, target, QStringLiteral("Untie Notes"), [](A& a) { a.untieNotes(); });
    notesMenuItem(menu, target, QStringLiteral("Slur Notes"), [](A& a) { a.slurNotes(); });
    menu.addSeparator();
    notesMenuItem(menu, target, QStringLiteral("Show Accidental"), [](A& a) { a.showAccidental(); });
    notesMenuItem(menu, target, QStringLiteral("Hide Accidental"), [](A& a) { a.hideAccidental(); });
    notesMenuItem(menu, target, QStringLiteral("Hide/Show Ledger Lines"), [](A& a) { a.hideShowLedgers(); });
    notesMenuItem(menu, target, QStringLiteral("Hide/Show Stems"), [](A& a) { a.hideShowStems(); });
    menu.addSeparator();
    notesMenuItem(menu, target, QStringLiteral("Make Text Larger"), [](A& a) { a.makeTextLarger(); });
    notesMenuItem(menu, target, QStringLiteral("Make Text Smaller"), [](A& a) { a.makeTextSmaller(); });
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
}

}  // namespace tessarel
