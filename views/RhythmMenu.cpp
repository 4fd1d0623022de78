#include "views/RhythmMenu.h"

#include <QAction>
#include <QMenu>

#include <functional>
#include <vector>

#include "app/BeamActions.h"
#include "app/Controller.h"
#include "app/RhythmActions.h"
#include "interaction/panels/ShellPanels.h"
#include "views/ScoreWindow.h"

namespace tessarel {

namespace {

using RhythmMenuAction = std::function<void(Controller&)>;

// The window's score made the main score for the action, then the window
// shows what it did.
void rhythmMenuRun(ScoreWindow& window, Controller& controller, const RhythmMenuAction& action)
{
    if (window.score() == nullptr)
        return;
    controller.setMainWindowScore(window.score());
    action(controller);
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
            { "Move to Voice 1", [](Controller& c) { RhythmActions(c).switchVoice(0); } },
            { "Move to Voice 2", [](Controller& c) { RhythmActions(c).switchVoice(1); } },
            { "Move to Voice 3", [](Controller& c) { RhythmActions(c).switchVoice(2); } },
            { "Move to Cursor's Voice", [](Controller& c) { RhythmActions(c).changeVoice(); } },
            { "Move to Cursor's Staff", [](Controller& c) { RhythmActions(c).changeStaff(); } },
        });
    menu.addSeparator();
    rhythmMenuAdd(menu, target, shell,
        {
            { "Build Chord", [](Controller& c) { RhythmActions(c).buildChord(); } },
            { "Build Grace Chord", [](Controller& c) { RhythmActions(c).buildGraceChord(); } },
        });
    menu.addSeparator();
    rhythmMenuAdd(menu, target, shell,
        {
            { "Halve Values", [](Controller& c) { RhythmActions(c).halveRhythm(); } },
            { "Double Values", [](Controller& c) { RhythmActions(c).doubleRhythm(); } },
            { "Notes to Rests", [](Controller& c) { RhythmActions(c).convertNotesToRests(); } },
            { "Rests to Notes", [](Controller& c) { RhythmActions(c).convertRestsToNotes(); } },
            { "Remove Rests", [](Controller& c) { RhythmActions(c).removeAllRests(); } },
            { "Convert to Graphic Notes", [](Controller& c) { RhythmActions(c).convertToGraphic(); } },
            { "Convert to Regular Notes", [](Controller& c) { RhythmActions(c).convertFromGraphic(); } },
        });
    menu.addSeparator();
    rhythmMenuAdd(menu, target, shell,
        {
            { "Remove Tuplet", [](Controller& c) { RhythmActions(c).removeTuplet(); } },
            { "Straighten Tuplets", [](Controller& c) { RhythmActions(c).straightenTuplets(); } },
        });
    menu.addSeparator();
    // The tags the beam commands read from their senders: 40001 extends on the
    // left, -1 moves a flag left, any other tag goes right.
    rhythmMenuAdd(menu, target, shell,
        {
            { "Extend Beam Left", [](Controller& c) { BeamActions(c).extendBeam(40001); } },
            { "Extend Beam Right", [](Controller& c) { BeamActions(c).extendBeam(40000); } },
            { "Clear Beam Extension", [](Controller& c) { BeamActions(c).clearExtendBeam(); } },
            { "Beam Flag Left", [](Controller& c) { BeamActions(c).setBeamFlag(-1); } },
            { "Beam Flag Right", [](Controller& c) { BeamActions(c).setBeamFlag(1); } },
            { "Clear Beam Flags", [](Controller& c) { BeamActions(c).clearBeamFlag(); } },
            { "Clear Tremolo Beam", [](Controller& c) { BeamActions(c).clearTremoloBeam(); } },
            { "Toggle Duration Bar", [](Controller& c) { BeamActions(c).showDurationBar(); } },
        });
    menu.addSeparator();
    QAction* panel = menu.addAction(QStringLiteral("Tuplet Calculator..."));
    QObject::connect(panel, &QAction::triggered, target, [shell] { RhythmActions(*shell).showTupletPanel(); });
    QAction* editor = menu.addAction(QStringLiteral("Tuplet Editor..."));
    QObject::connect(editor, &QAction::triggered, target, [shell] { shell->togglePanel(ShellPanel::TupletEditor); });
    QObject::connect(&menu, &QMenu::aboutToShow, target, [target, &menu, panel, editor] {
        for (QAction* action : menu.actions())
            if (action != panel && action != editor)
                action->setEnabled(target->score() != nullptr);
    });
}

}  // namespace tessarel
