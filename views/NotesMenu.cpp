/*
 * Fills a score window's Notes menu and words its Transpose item. Plain items carry a small
 * function that calls one notation command, tagged items carry a number for the shared command
 * menus, and both are handed the same route. The Transpose item and the panel items connect
 * themselves instead, because they must read the chosen interval or the window's score at the
 * moment of the click. The closures hold the window by pointer and the commands by reference or
 * pointer, so those objects must outlive the menu's items.
 */
#include "views/NotesMenu.h"

#include <QAction>
#include <QMenu>

#include <functional>

#include "views/ScoreWindow.h"
#include "views/TaggedMenus.h"
#include "views/panels/NotationCommands.h"
#include "views/panels/NotationMainScore.h"
#include "views/panels/NotationTransposition.h"
#include "views/panels/TransposerPanel.h"
#include "editing/commands/Transposer.h"

namespace tessarel {

namespace {

// Copied by value into the item closures. A copy repeats the pointer, the references inside
// targets and the route, not the objects behind them.
struct NotesMenuTarget {
    ScoreWindow* window;
    NotesMenuTargets targets;
    MenuItemRoute route;
};

// Returns the new item so that the caller can go on to attach a selection need to it.
QAction* notesMenuItem(QMenu& menu, const NotesMenuTarget& target, const QString& title,
    std::function<void(NotationCommands&)> action)
{
    // The closure takes a pointer to the commands object itself. The target parameter refers to a
    // local of buildNotesMenu(), which is gone by the time an item is clicked.
    NotationCommands* commands = &target.targets.commands;
    return addRoutedItem(menu, title, *target.window, target.route,
        [commands, action = std::move(action)] { action(*commands); });
}

}  // namespace

QString transposeItemTitle(const Transposer& transposer)
{
    const int32_t interval = transposer.transInterval();
    if (interval == 0)
        return QStringLiteral("Transpose...");
    QString shown = QString::fromStdString(transposer.transposeDisplay());
    // transposeText is read at the index found in transTable, so the two tables must stay in step.
    // The loop runs on after a match, so the later of two equal entries would give the text. With
    // no match the text from transposeDisplay() stands.
    for (std::size_t index = 0; index < Transposer::transTable.size(); ++index)
        if (Transposer::transTable[index] == interval)
            shown = QString::fromUtf8(Transposer::transposeText[index].data(),
                static_cast<qsizetype>(Transposer::transposeText[index].size()));
    return (transposer.transDirection() < 0 ? QStringLiteral("Transpose Down ") : QStringLiteral("Transpose Up "))
        + shown;
}

void buildNotesMenu(QMenu& menu, ScoreWindow& window, NotesMenuTargets targets, MenuItemRoute route)
{
    using A = NotationCommands;
    // The route is moved in here and the parameter is spent, so everything below must take
    // target.route.
    const NotesMenuTarget target {&window, targets, std::move(route)};
    notesMenuItem(menu, target, QStringLiteral("Toggle Notehead"), [](A& a) { a.toggleNotehead(); });
    notesMenuItem(menu, target, QStringLiteral("Add Dot"), [](A& a) { a.changeDot(0); });
    // The argument tells the two dot items apart: 0 under Add Dot, 1 under Remove Dot.
    setSelectionNeed(*notesMenuItem(menu, target, QStringLiteral("Remove Dot"), [](A& a) { a.changeDot(1); }),
        SelectionNeed::dotted);
    // Items the menu tags name run through the tagged menus' command road.
    const auto tagged = [&](const QString& title, int32_t tag) {
        addTaggedItem(menu, title, tag, window, targets.menus, target.route);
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
    setSelectionNeed(*notesMenuItem(menu, target, QStringLiteral("Bring to Front"), [](A& a) { a.bringToFront(); }),
        SelectionNeed::graphics);
    setSelectionNeed(*notesMenuItem(menu, target, QStringLiteral("Send to Back"), [](A& a) { a.sendToBack(); }),
        SelectionNeed::graphics);
    menu.addSeparator();
    // The panel is made on first use and kept by the window.
    const auto showPanel = [target] {
        ScoreWindow* shown = target.window;
        // The panel is a child of the window, so a search by type finds the one made earlier and
        // no pointer to it has to be kept here.
        auto* panel = shown->findChild<TransposerPanel*>();
        if (panel == nullptr) {
            panel = new TransposerPanel(target.targets.transposition, shown);
            // The panel's Transpose has run by then: the route only shows it.
            QObject::connect(panel, &TransposerPanel::transposed, shown,
                [target] { target.route(*target.window, QString(), [] { }); });
        }
        // Done at each opening, not just when the panel is made, since the panel lives on while
        // the window's score may change. Without a score the main score stays as it was.
        if (shown->score() != nullptr)
            target.targets.mainScore.setMainWindowScore(shown->score());
        panel->showPanel();
    };
    // Transpose names the interval it moves by; before one is chosen (a
    // unison moves nothing) it opens the panel to choose one.
    QAction* transpose = menu.addAction(transposeItemTitle(targets.transposition.transposer()));
    QObject::connect(transpose, &QAction::triggered, target.window, [target, transpose, showPanel] {
        // Read at the click, so an interval chosen in the panel after the menu was built counts.
        if (target.targets.transposition.transposer().transInterval() == 0) {
            showPanel();
            return;
        }
        // An action's text may hold an ampersand as its shortcut mark; "&Transpose Up" reaches the
        // route as "Transpose Up".
        QString shown = transpose->text();
        shown.remove(QLatin1Char('&'));
        target.route(*target.window, shown, [target] { target.targets.commands.doTranspose(); });
    });
    // The title is worded afresh at each opening of the menu, as the interval can change between
    // openings. The reference capture binds to the transposition object itself and not to the
    // parameter, so it stays valid after this function returns.
    QObject::connect(&menu, &QMenu::aboutToShow, transpose, [transpose, &transposer = targets.transposition] {
        transpose->setText(transposeItemTitle(transposer.transposer()));
    });
    QAction* panelItem = menu.addAction(QStringLiteral("Transposition Panel..."));
    QObject::connect(panelItem, &QAction::triggered, target.window, showPanel);
    menu.addSeparator();
    // The helper runs just while the menu is built, so it may hold menu and target by reference;
    // the inner closure outlives this function and takes copies.
    const auto panelToggle = [&menu, &target](const QString& title, void (*toggle)(A&)) {
        QAction* item = menu.addAction(title);
        QObject::connect(item, &QAction::triggered, target.window, [target, toggle] {
            if (target.window->score() != nullptr)
                target.targets.mainScore.setMainWindowScore(target.window->score());
            toggle(target.targets.commands);
        });
    };
    panelToggle(QStringLiteral("Numbered Notation Panel..."), [](A& a) { a.toggleNumberedNotationPanel(); });
    panelToggle(QStringLiteral("Early Notation Panel..."), [](A& a) { a.toggleEarlyNotationPanel(); });
}

}  // namespace tessarel
