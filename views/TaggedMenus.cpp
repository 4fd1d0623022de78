/*
 * Builds menu items that carry an integer tag or a selection need as properties, runs them through
 * a caller-supplied route, and sets their enabled state, tips and titles when their menu is about
 * to show. A chosen tagged item makes the window's score the main score and then has CommandMenus
 * run the tag. Validation walks a menu and its submenus with one shared titles record, from which
 * the retitled items are then named. The window's score is looked up anew at each trigger and each
 * showing, so items built earlier follow a change of score.
 */
#include "views/TaggedMenus.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QVariant>

#include <span>

#include "interaction/menus/CommandMenus.h"
#include "interaction/window/HotButtons.h"
#include "views/ScoreWindow.h"

namespace tessarel {

namespace {

// Both values are kept as dynamic properties on the QAction, so plain actions suffice. A property
// never set reads back as an invalid QVariant, which is how a missing tag or need is told from a
// stored 0.
constexpr const char* taggedMenuProperty = "tessarelMenuTag";
constexpr const char* taggedNeedProperty = "tessarelSelectionNeed";

SelectionNeed taggedNeedOf(const QAction& action)
{
    const QVariant need = action.property(taggedNeedProperty);
    return need.isValid() ? static_cast<SelectionNeed>(need.toInt()) : SelectionNeed::none;
}

// A greyed item says what it wants selected, in its tip and in the status
// bar as the pointer rests on it.
void taggedShowNeed(QAction& action, SelectionNeed need, bool met)
{
    // A met need gives an empty text: the tool tip then falls back to the item's own title and the
    // status tip is cleared, so a hint from an earlier showing does not linger.
    const std::string_view text = met ? std::string_view() : selectionNeedText(need);
    const QString tip = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    action.setToolTip(tip.isEmpty() ? action.text() : tip);
    action.setStatusTip(tip);
}

struct TaggedMenuEntry {
    int32_t tag;
    const char* title;
};

constexpr TaggedMenuEntry taggedRestsAndBarlines[] {
    {4009, "Auto Rest"}, {4010, "Insert Rests"}, {4011, "Build Measure Rests"}, {4012, "Remove All Rests"},
    {4013, "Mensural Barlines"}, {4014, "Tick Barlines"}, {4015, "Hide/Show Barline"}, {4016, "Hide/Show Rests"},
    {4017, "Expand Measure Rests"}, {4018, "Add/Remove Begin Repeat"}};
constexpr TaggedMenuEntry taggedStemsTiesSlurs[] {
    {5000, "Flip Stems"}, {5001, "Show/Hide Stems"}, {5002, "Show/Hide Ledger Lines"}, {5004, "Tie Notes"},
    {5005, "Tie Groups"}, {5006, "Untie Notes"}, {5007, "Flip Ties"}, {5008, "Swallow Ties"},
    {5010, "Merge Notes"}, {5012, "Build Chord"}, {5013, "Build Grace Chord"}, {5014, "Smart Slur"},
    {5015, "Add Grace Slash"}, {5016, "Remove Grace Slash"}, {5017, "Convert to Graphic Notes"},
    {5018, "Convert from Graphic Notes"}, {5019, "Notes to Rests"}, {5020, "Rests to Notes"},
    {5021, "Clear Smart Slurs"}, {5022, "Flip Slur Direction"}, {5023, "Halve Rhythm"}, {5024, "Double Rhythm"},
    {5025, "Show Duration Bar"}, {5026, "Create Artificial Harmonic"}, {5027, "Remove Artificial Harmonic"},
    {5028, "Transfer to Staff Above"}, {5029, "Transfer to Staff Below"}};
// The two respell items use -1 and 1 as tags. Negative tags are therefore real ones, and absence
// has to be expressed by an empty optional, not by a marker such as -1.
constexpr TaggedMenuEntry taggedAccidentals[] {
    {-1, "Respell Down"}, {1, "Respell Up"}, {6003, "Force Accidental"}, {6004, "Unforce Accidental"},
    {6005, "Force Sharps/Flats"}, {6007, "Accidental Brackets"}, {6008, "Toggle Ficta"},
    {6010, "Double Flat"}, {6011, "Flat"}, {6012, "Natural"}, {6013, "Sharp"}, {6014, "Double Sharp"},
    {6015, "Hide Accidental"}, {6016, "Show Accidental"}, {6017, "Quarter Sharp"}, {6018, "Quarter Flat"}};
constexpr TaggedMenuEntry taggedTuplets[] {
    {7000, "Hide Tuplets"}, {7001, "Hide Bracket"}, {7002, "Show Ratio"}, {7004, "Flip Tuplet"},
    {7005, "Form Tuplet"}, {7006, "Straighten Tuplets"}, {7007, "Reset Tuplet"}, {7008, "Reset Nested Tuplet"},
    {7009, "Show Note Ratio"}, {7010, "Form Nested Tuplet"}};
constexpr TaggedMenuEntry taggedBeams[] {
    {8000, "Unbeam Notes"}, {8001, "Beam Notes"}, {8002, "Beam on Beat"}, {8003, "Beam Groups"},
    {8004, "Straighten All Beams"}, {40001, "Extend Beam Left"}, {40002, "Extend Beam Right"},
    {40003, "Clear Beam Extension"}, {40004, "Beam Flag Left"}, {40005, "Beam Flag Right"},
    {40006, "Clear Beam Flag"}};
constexpr TaggedMenuEntry taggedTexts[] {
    {9000, "Make Text Global"}, {9001, "Add Text Frame"}, {9003, "Make Header"}, {9004, "Remove Header"},
    {9005, "Toggle Text Annotation"}, {9006, "Centre Text on Page"}, {9007, "Make Text Smaller"},
    {9008, "Make Text Larger"}, {9009, "Add Text Oval"}};
constexpr TaggedMenuEntry taggedPageAndHairpins[] {
    {10000, "Hide System Dividers"}, {10001, "Hide Page Number"}, {10002, "Add Cautionary Time Signature"},
    {10003, "Build Crescendo"}, {10004, "Build Decrescendo"}, {10005, "Toggle Measure Number Format"},
    {10006, "Niente Crescendo"}, {10007, "Straighten Crescendo"}};
constexpr TaggedMenuEntry taggedLines[] {
    {10100, "Build Line"}, {10101, "Build Trill"}, {10102, "Build Octava"}, {10103, "Build Octava Basso"},
    {10104, "Create Pedal"}};

void taggedSubmenu(QMenu& menu, const char* title, std::span<const TaggedMenuEntry> entries, ScoreWindow& window,
    CommandMenus& menus, const MenuItemRoute& route)
{
    QMenu* sub = menu.addMenu(QString::fromLatin1(title));
    for (const TaggedMenuEntry& entry : entries)
        addTaggedItem(*sub, QString::fromLatin1(entry.title), entry.tag, window, menus, route);
}

// Recurses into submenus, passing the same titles record down. A null `menus` selects the mode for
// menus without tags, where the score and the needs alone decide what is enabled.
void taggedValidateActions(QMenu& menu, const ScoreView* score, CommandMenus* menus, MenuCommandTable::Titles& titles)
{
    menu.setToolTipsVisible(true);
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            taggedValidateActions(*sub, score, menus, titles);
            continue;
        }
        const std::optional<int32_t> tag = menuTagOf(*action);
        // A tag's own need takes precedence; the need property is read only for an item without a
        // tag.
        const SelectionNeed need = tag ? selectionNeedOf(*tag) : taggedNeedOf(*action);
        // With no score this is false even for an item without a need, so a menu validated without
        // `menus` greys its untagged items until a score is open.
        const bool met = score != nullptr && selectionMeets(need, *score);
        // Tagged items take the application's answer when `menus` is given. Untagged ones follow
        // `met`, except that in a menu validated with `menus` an untagged item without a need
        // keeps the enabled state it already had, since other code may manage it.
        if (tag && menus != nullptr)
            action->setEnabled(menus->validateMenuItem(*tag, &titles));
        else if (!tag && (menus == nullptr || need != SelectionNeed::none))
            action->setEnabled(met);
        if (need != SelectionNeed::none)
            taggedShowNeed(*action, need, met);
    }
}

QString taggedTitle(std::string_view title)
{
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

// Adapts a button to the light interface by using its checked state as the lit state. The light
// does not own the button: once the button is destroyed the QPointer turns null, the light reads
// as off and setOn does nothing.
class QtHotButtonLight : public HotButtonLight {
public:
    explicit QtHotButtonLight(QAbstractButton& button) : m_button(&button) { button.setCheckable(true); }
    bool isOn() const override { return m_button != nullptr && m_button->isChecked(); }
    void setOn(bool on) override
    {
        if (m_button != nullptr)
            m_button->setChecked(on);
    }

private:
    QPointer<QAbstractButton> m_button;
};

}  // namespace

std::optional<int32_t> menuTagOf(const QAction& action)
{
    const QVariant tag = action.property(taggedMenuProperty);
    if (!tag.isValid())
        return std::nullopt;
    return tag.toInt();
}

void setMenuTag(QAction& action, int32_t tag)
{
    action.setProperty(taggedMenuProperty, tag);
}

void setSelectionNeed(QAction& action, SelectionNeed need)
{
    action.setProperty(taggedNeedProperty, static_cast<int>(need));
}

QAction* addRoutedItem(QMenu& menu, const QString& title, ScoreWindow& window, const MenuItemRoute& route,
    std::function<void()> command)
{
    QAction* item = menu.addAction(title);
    ScoreWindow* target = &window;
    // The window is the connection's context object, so Qt drops the connection when the window is
    // destroyed and the captured pointer is not used after that. The item is the sender, so it
    // exists when its signal is emitted.
    QObject::connect(item, &QAction::triggered, target,
        [target, item, route, command = std::move(command)] {
            // The title as the item shows it then, without its mnemonic marks.
            QString shown = item->text();
            // Text is read at trigger time because validation can retitle an item. A title such as
            // "&Sort" reaches the route as "Sort".
            shown.remove(QLatin1Char('&'));
            route(*target, shown, command);
        });
    return item;
}

QAction* addTaggedItem(QMenu& menu, const QString& title, int32_t tag, ScoreWindow& window, CommandMenus& menus,
    const MenuItemRoute& route)
{
    CommandMenus* routed = &menus;
    ScoreWindow* target = &window;
    // This command runs inside the route. With no score in the window it does nothing; otherwise
    // the main score is set first, so that the tag acts on this window's score and not on one set
    // by another window.
    QAction* item = addRoutedItem(menu, title, window, route, [target, routed, tag] {
        if (target->score() == nullptr)
            return;
        routed->setMainWindowScore(target->score());
        routed->doMenuWith(tag);
    });
    setMenuTag(*item, tag);
    return item;
}

void buildTaggedNotationMenus(QMenu& menu, ScoreWindow& window, CommandMenus& menus, const MenuItemRoute& route)
{
    taggedSubmenu(menu, "Rests and Barlines", taggedRestsAndBarlines, window, menus, route);
    taggedSubmenu(menu, "Stems, Ties and Slurs", taggedStemsTiesSlurs, window, menus, route);
    taggedSubmenu(menu, "Accidentals", taggedAccidentals, window, menus, route);
    taggedSubmenu(menu, "Tuplets", taggedTuplets, window, menus, route);
    taggedSubmenu(menu, "Beams", taggedBeams, window, menus, route);
    taggedSubmenu(menu, "Texts", taggedTexts, window, menus, route);
    taggedSubmenu(menu, "Page and Hairpins", taggedPageAndHairpins, window, menus, route);
    taggedSubmenu(menu, "Lines", taggedLines, window, menus, route);
}

void validateTaggedItems(QMenu& menu, ScoreWindow& window, CommandMenus& menus, const RetitledItems& retitled)
{
    // The main score must be set before any item is validated, as CommandMenus answers for that
    // score. Without a score in this window the call is skipped and the null score passed below
    // marks the needs as unmet.
    if (window.score() != nullptr)
        menus.setMainWindowScore(window.score());
    MenuCommandTable::Titles titles;
    taggedValidateActions(menu, window.score(), &menus, titles);
    // The retitled items take their titles wherever they live.
    if (retitled.hideButtons) {
        // Each retitled item is validated by its own tag here, because it may sit outside this
        // menu and so not have been reached by the walk. The call has to come before the title is
        // read: dereferencing the optional relies on it having been filled. A null pointer skips
        // the item.
        menus.validateMenuItem(MenuCommandTable::hideButtonsTag, &titles);
        retitled.hideButtons->setText(taggedTitle(*titles.hideButtons));
    }
    if (retitled.ruler) {
        menus.validateMenuItem(MenuCommandTable::rulerTag, &titles);
        retitled.ruler->setText(taggedTitle(*titles.ruler));
        retitled.ruler->setEnabled(*titles.rulerEnabled);
    }
    if (retitled.multiPage) {
        menus.validateMenuItem(MenuCommandTable::multiPageTag, &titles);
        retitled.multiPage->setText(taggedTitle(*titles.multiPage));
    }
}

void validateTaggedItemsOnShow(QMenu& menu, ScoreWindow& window, CommandMenus& menus, RetitledItems retitled)
{
    QMenu* shown = &menu;
    ScoreWindow* target = &window;
    CommandMenus* validating = &menus;
    // The retitled items are captured by value as QPointers, so one deleted between showings is
    // simply skipped the next time.
    QObject::connect(shown, &QMenu::aboutToShow, target,
        [shown, target, validating, retitled] { validateTaggedItems(*shown, *target, *validating, retitled); });
}

void validateNeedsOnShow(QMenu& menu, ScoreWindow& window)
{
    QMenu* shown = &menu;
    ScoreWindow* target = &window;
    QObject::connect(shown, &QMenu::aboutToShow, target, [shown, target] {
        MenuCommandTable::Titles titles;
        taggedValidateActions(*shown, target->score(), nullptr, titles);
    });
}

std::shared_ptr<HotButtonLight> hotButtonLightOf(QAbstractButton& button)
{
    return std::make_shared<QtHotButtonLight>(button);
}

}  // namespace tessarel
