#include "views/RhythmMenu.h"

#include <QAction>
#include <QMenu>

#include <functional>
#include <vector>

#include "views/RhythmCommands.h"
#include "views/ScoreWindow.h"
#include "views/panels/BeamCommands.h"

namespace tessarel {

namespace {

using RhythmMenuAction = std::function<void(const RhythmMenuTargets&)>;

struct RhythmMenuItem {
    const char* title;
    RhythmMenuAction action;
    SelectionNeed need = SelectionNeed::none;
};

void rhythmMenuAdd(QMenu& menu, ScoreWindow& window, const RhythmMenuTargets& targets,
    const std::vector<RhythmMenuItem>& items)
{
    for (const RhythmMenuItem& item : items)
        setSelectionNeed(*addRoutedItem(menu, QString::fromUtf8(item.title), window, targets.route,
                             [targets, run = item.action] { run(targets); }),
            item.need);
}

}  // namespace

void buildRhythmMenu(QMenu& menu, ScoreWindow& window, RhythmMenuTargets targets)
{
    ScoreWindow* target = &window;
    rhythmMenuAdd(menu, window, targets,
        {
            { "Move to Voice 1", [](const RhythmMenuTargets& c) { c.rhythm.switchVoice(0); } },
            { "Move to Voice 2", [](const RhythmMenuTargets& c) { c.rhythm.switchVoice(1); } },
            { "Move to Voice 3", [](const RhythmMenuTargets& c) { c.rhythm.switchVoice(2); } },
            { "Move to Cursor's Voice", [](const RhythmMenuTargets& c) { c.rhythm.changeVoice(); } },
            { "Move to Cursor's Staff", [](const RhythmMenuTargets& c) { c.rhythm.changeStaff(); } },
        });
    menu.addSeparator();
    rhythmMenuAdd(menu, window, targets,
        {
            { "Build Chord", [](const RhythmMenuTargets& c) { c.rhythm.buildChord(); } },
            { "Build Grace Chord", [](const RhythmMenuTargets& c) { c.rhythm.buildGraceChord(); }, SelectionNeed::graceNotes },
        });
    menu.addSeparator();
    rhythmMenuAdd(menu, window, targets,
        {
            { "Halve Values", [](const RhythmMenuTargets& c) { c.rhythm.halveRhythm(); } },
            { "Double Values", [](const RhythmMenuTargets& c) { c.rhythm.doubleRhythm(); } },
            { "Notes to Rests", [](const RhythmMenuTargets& c) { c.rhythm.convertNotesToRests(); } },
            { "Rests to Notes", [](const RhythmMenuTargets& c) { c.rhythm.convertRestsToNotes(); }, SelectionNeed::rests },
            { "Remove Rests", [](const RhythmMenuTargets& c) { c.rhythm.removeAllRests(); }, SelectionNeed::rests },
            { "Convert to Graphic Notes", [](const RhythmMenuTargets& c) { c.rhythm.convertToGraphic(); } },
            { "Convert to Regular Notes", [](const RhythmMenuTargets& c) { c.rhythm.convertFromGraphic(); } },
        });
    menu.addSeparator();
    rhythmMenuAdd(menu, window, targets,
        {
            { "Remove Tuplet", [](const RhythmMenuTargets& c) { c.rhythm.removeTuplet(); }, SelectionNeed::tupletMember },
            { "Straighten Tuplets", [](const RhythmMenuTargets& c) { c.rhythm.straightenTuplets(); }, SelectionNeed::tupletMember },
        });
    menu.addSeparator();
    // The tags the beam commands read from their senders: 40001 extends on the
    // left, -1 moves a flag left, any other tag goes right.
    rhythmMenuAdd(menu, window, targets,
        {
            { "Extend Beam Left", [](const RhythmMenuTargets& c) { c.beams.extendBeam(40001); }, SelectionNeed::beamed },
            { "Extend Beam Right", [](const RhythmMenuTargets& c) { c.beams.extendBeam(40000); }, SelectionNeed::beamed },
            { "Clear Beam Extension", [](const RhythmMenuTargets& c) { c.beams.clearExtendBeam(); }, SelectionNeed::beamed },
            { "Beam Flag Left", [](const RhythmMenuTargets& c) { c.beams.setBeamFlag(-1); } },
            { "Beam Flag Right", [](const RhythmMenuTargets& c) { c.beams.setBeamFlag(1); } },
            { "Clear Beam Flags", [](const RhythmMenuTargets& c) { c.beams.clearBeamFlag(); } },
            { "Clear Tremolo Beam", [](const RhythmMenuTargets& c) { c.beams.clearTremoloBeam(); } },
            { "Toggle Duration Bar", [](const RhythmMenuTargets& c) { c.beams.showDurationBar(); } },
        });
    menu.addSeparator();
    QAction* panel = menu.addAction(QStringLiteral("Tuplet Calculator..."));
    QObject::connect(panel, &QAction::triggered, target, [targets] { targets.rhythm.showTupletPanel(); });
    QAction* editor = menu.addAction(QStringLiteral("Tuplet Editor..."));
    QObject::connect(editor, &QAction::triggered, target, [targets] { targets.rhythm.toggleTupletEditor(); });
    validateNeedsOnShow(menu, window);
    // The two panels open without a score too.
    QObject::connect(&menu, &QMenu::aboutToShow, target, [panel, editor] {
        panel->setEnabled(true);
        editor->setEnabled(true);
    });
}

}  // namespace tessarel
