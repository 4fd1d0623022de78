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

void notesMenuRun(ScoreWindow& window, Controller& controller, const std::function<void(NotationActions&)>& action)
{
    if (window.score() == nullptr)
        return;
    controller.setMainWindowScore(window.score());
    action(controller.notationActions());
    window.refresh();
}

void notesMenuItem(QMenu& menu, ScoreWindow& window, Controller& controller, const QString& title,
    std::function<void(NotationActions&)> action)
{
    QAction* item = menu.addAction(title);
    ScoreWindow* target = &window;
    Controller* shell = &controller;
    QObject::connect(item, &QAction::triggered, target,
        [target, shell, action = std::move(action)] { notesMenuRun(*target, *shell, action); });
}

}  // namespace

void buildNotesMenu(QMenu& menu, ScoreWindow& window, Controller& controller)
{
    using A = NotationActions;
    notesMenuItem(menu, window, controller, QStringLiteral("Toggle Notehead"), [](A& a) { a.toggleNotehead(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Add Dot"), [](A& a) { a.changeDot(0); });
    notesMenuItem(menu, window, controller, QStringLiteral("Remove Dot"), [](A& a) { a.changeDot(1); });
    notesMenuItem(menu, window, controller, QStringLiteral("Flip Stem"), [](A& a) { a.flipStem(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Flip Tie"), [](A& a) { a.flipTie(); });
    menu.addSeparator();
    notesMenuItem(menu, window, controller, QStringLiteral("Beam Notes"), [](A& a) { a.beamNotes(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Unbeam Notes"), [](A& a) { a.unbeamNotes(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Tie Notes"), [](A& a) { a.tieNotes(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Untie Notes"), [](A& a) { a.untieNotes(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Slur Notes"), [](A& a) { a.slurNotes(); });
    menu.addSeparator();
    notesMenuItem(menu, window, controller, QStringLiteral("Show Accidental"), [](A& a) { a.showAccidental(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Hide Accidental"), [](A& a) { a.hideAccidental(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Hide/Show Ledger Lines"), [](A& a) { a.hideShowLedgers(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Hide/Show Stems"), [](A& a) { a.hideShowStems(); });
    menu.addSeparator();
    notesMenuItem(menu, window, controller, QStringLiteral("Make Text Larger"), [](A& a) { a.makeTextLarger(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Make Text Smaller"), [](A& a) { a.makeTextSmaller(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Bring to Front"), [](A& a) { a.bringToFront(); });
    notesMenuItem(menu, window, controller, QStringLiteral("Send to Back"), [](A& a) { a.sendToBack(); });
    menu.addSeparator();
    notesMenuItem(menu, window, controller, QStringLiteral("Transpose"), [](A& a) { a.doTranspose(); });

    QAction* panelItem = menu.addAction(QStringLiteral("Transposition Panel..."));
    ScoreWindow* target = &window;
    Controller* shell = &controller;
    QObject::connect(panelItem, &QAction::triggered, target, [target, shell] {
        auto* panel = target->findChild<TransposerPanel*>();
        if (panel == nullptr) {
            panel = new TransposerPanel(shell->notationActions(), target);
            QObject::connect(panel, &TransposerPanel::transposed, target, [target] { target->refresh(); });
        }
        if (target->score() != nullptr)
            shell->setMainWindowScore(target->score());
        panel->showPanel();
    });
}

}  // namespace tessarel
