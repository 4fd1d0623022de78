#pragma once

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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

// The tag an item carries; none for an item without one.
std::optional<int32_t> menuTagOf(const QAction& action);
void setMenuTag(QAction& action, int32_t tag);

// An item of `title` carrying `tag`: chosen, the window's score becomes the
// main score, the application runs the tag's command, the window is refreshed
// and `changed` runs.
QAction* addTaggedItem(QMenu& menu, const QString& title, int32_t tag, ScoreWindow& window, CommandMenus& menus,
    const std::function<void()>& changed);

// The notation submenus with an item for every tag of the dispatch table:
// rests and barlines, stems ties and slurs, accidentals, tuplets, beams,
// texts, page and hairpins, lines.
void buildTaggedNotationMenus(QMenu& menu, ScoreWindow& window, CommandMenus& menus,
    const std::function<void()>& changed);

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

// A push button as a hot button's light: made checkable, lit when checked.
std::shared_ptr<HotButtonLight> hotButtonLightOf(QAbstractButton& button);

}  // namespace tessarel
