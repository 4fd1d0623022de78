#include "views/RhythmMenu.h"

#include <QAction>
#include <QMenu>

#include <functional>
#include <vector>

#include "app/Controller.h"
#include "app/RhythmActions.h"
#include "views/ScoreWindow.h"

namespace tessarel {

namespace {

using RhythmMenuAction = std::function<void(RhythmActions&)>;

// The window's score made the main score for the action, then the window
// shows what it did.
void rhythmMenuRun(ScoreWindow& window, Controller& controller, const RhythmMenuAction& action)
{
    if (window.score() == nullptr)
        return;
    controller.setMainWindowScore(window.score());
    RhythmActions actions(controller);
    action(actions);
    window.refresh();
}

struct RhythmMenuItem {
    const char* title;
    RhythmMenuAction action;
};

void rhythmMenuAdd(QMenu& menu, ScoreWindow* target, Controller* shell, const std::vector<RhythmMenuItem>& items)
{
    for (const RhythmMenuItem& item : items) {
        QAction* action = menu.addAction(QString::fromUtf8(item.title));
        QObject::connect(action, &QAction::triggered, target,
            [target, shell, run = item.action] { rhythmMenuRun(*target, *shell, run); });
    }
}

}  // namespace

void buildRhythmMenu(QMenu& menu, ScoreWindow& window, Controller& controller)
{
    ScoreWindow* target = &window;
    Controller* shell = &controller;
    rhythmMenuAdd(menu, target, shell,
        {
            { "Move to Voice 1", [](RhythmActions& a) { a.switchVoice(0); } },
            { "Move to Voice 2", [](RhythmActions& a) { a.switchVoice(1); } },
            { "Move to Voice 3", [](RhythmActions& a) { a.switchVoice(2); } },
            { "Move to Cursor's Voice", [](RhythmActions& a) { a.changeVoice(); } },
            { "Move to Cursor's Staff", [](RhythmActions& a) { a.changeStaff(); } },
        });
    menu.addSeparator();
    rhythmMenuAdd(menu, target, shell,
        {
            { "Build Chord", [](RhythmActions& a) { a.buildChord(); } },
            { "Build Grace Chord", [](RhythmActions& a) { a.buildGraceChord(); } },
        });
    menu.addSeparator();
    rhythmMenuAdd(menu, target, shell,
        {
            { "Halve Values", [](RhythmActions& a) { a.halveRhythm(); } },
            { "Double Values", [](RhythmActions& a) { a.doubleRhythm(); } },
            { "Notes to Rests", [](RhythmActions& a) { a.convertNotesToRests(); } },
            { "Rests to Notes", [](RhythmActions& a) { a.convertRestsToNotes(); } },
            { "Remove Rests", [](RhythmActions& a) { a.removeAllRests(); } },
            { "Convert to Graphic Notes", [](RhythmActions& a) { a.convertToGraphic(); } },
            { "Convert to Regular Notes", [](RhythmActions& a) { a.convertFromGraphic(); } },
        });
    menu.addSeparator();
    rhythmMenuAdd(menu, target, shell,
        {
            { "Remove Tuplet", [](RhythmActions& a) { a.removeTuplet(); } },
            { "Straighten Tuplets", [](RhythmActions& a) { a.straightenTuplets(); } },
        });
    QAction* panel = menu.addAction(QStringLiteral("Tuplet Calculator..."));
    QObject::connect(panel, &QAction::triggered, target, [shell] { RhythmActions(*shell).showTupletPanel(); });
    QObject::connect(&menu, &QMenu::aboutToShow, target, [target, &menu, panel] {
        for (QAction* action : menu.actions())
            if (action != panel)
                action->setEnabled(target->score() != nullptr);
    });
}

}  // namespace tessarel
