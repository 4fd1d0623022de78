#pragma once

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "interaction/menus/SelectionNeeds.h"

class QAbstractButton;
class QAction;
class QMenu;
class QString;

namespace tessarel {

class CommandMenus;
class HotButtonLight;
class ScoreWindow;

// The Qt side of the menu tags: items that carry a tag run the command the
// tag names through the application's generic menu action, and every tagged
// item of a menu is validated by the application as the menu is about to show.

// The one road every menu item that acts on a score takes: the window's score
// made the main score, the command run as one undo step that the item's title
// names, the window refreshed and its Edit menu's items brought up to date.
// The window side (the application) supplies it.
using MenuItemRoute =
    std::function<void(ScoreWindow& window, const QString& title, const std::function<void()>& command)>;

// An item of `title` that runs `command` through the route.
QAction* addRoutedItem(QMenu& menu, const QString& title, ScoreWindow& window, const MenuItemRoute& route,
    std::function<void()> command);

// What an item without a tag acts on in the selection: validation greys it
// out when the selection holds none of it (as the tags' needs do for theirs).
void setSelectionNeed(QAction& action, SelectionNeed need);

// The tag an item carries; none for an item without one.
std::optional<int32_t> menuTagOf(const QAction& action);
void setMenuTag(QAction& action, int32_t tag);

// An item of `title` carrying `tag`: chosen, the application runs the tag's
// command through the route.
QAction* addTaggedItem(QMenu& menu, const QString& title, int32_t tag, ScoreWindow& window, CommandMenus& menus,
    const MenuItemRoute& route);

// The notation submenus with an item for every tag of the dispatch table:
// rests and barlines, stems ties and slurs, accidentals, tuplets, beams,
// texts, page and hairpins, lines.
void buildTaggedNotationMenus(QMenu& menu, ScoreWindow& window, CommandMenus& menus, const MenuItemRoute& route);

// The three items whose titles name the state they switch to.
struct RetitledItems {
    QPointer<QAction> hideButtons;
    QPointer<QAction> ruler;
    QPointer<QAction> multiPage;
};
// Every tagged item of the menu and its submenus enabled as the application
// says, with the window's score as the main score; the retitled items take
// their titles (and the ruler item its enabled state).
void validateTaggedItems(QMenu& menu, ScoreWindow& window, CommandMenus& menus, const RetitledItems& retitled);
// The same each time the menu is about to show.
void validateTaggedItemsOnShow(QMenu& menu, ScoreWindow& window, CommandMenus& menus, RetitledItems retitled);
// A menu without tags: each item enabled with a score open and, when it has
// a need, the score's selection meeting it.
void validateNeedsOnShow(QMenu& menu, ScoreWindow& window);

// A push button as a hot button's light: made checkable, lit when checked.
std::shared_ptr<HotButtonLight> hotButtonLightOf(QAbstractButton& button);

}  // namespace tessarel
