/*
 * Describes the score window's toolbar and carries out what its items ask for. The tables pair
 * each menu entry with an action name and a tag; perform looks the name up, runs the actions
 * handled here on the score, the display or the cursor navigation, and forwards the others to the
 * application's callbacks. Tool changes go through setWhatFlag, which tidies up after the old mode
 * before the score takes the new one. The navigation and the temporary views may be missing, and
 * the methods that use them then skip that step. Field values count from 1, while pages, measures
 * and staves count from 0 inside.
 */
#include "interaction/window/WindowToolbar.h"

#include "interaction/window/ScoreTempViews.h"

#include <algorithm>
#include <cmath>

#include "interaction/display/PageDisplay.h"
#include "document/score/ScoreView.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/display/SelectionDisplay.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"

namespace tessarel {

namespace {

// Three identifiers end in "Indentifier": saved toolbar configurations name
// them so, and a corrected spelling would drop those items from them.
constexpr std::array<std::string_view, 5> toolbarDefaultIds {
    "Command Item Identifier",
    "All Tools Item Identifier",
    "Page Controls Item Indentifier",
    "Measure Controls Item Indentifier",
    "Playback Tools Item Identifier",
};

// The identifiers starting with NSToolbar are AppKit's standard items. They are allowed here but
// have no entry in toolbarItems, so itemForIdentifier answers nothing for them.
constexpr std::array<std::string_view, 16> toolbarAllowedIds {
    "Command Item Identifier",
    "All Tools Item Identifier",
    "Page Controls Item Indentifier",
    "Measure Controls Item Indentifier",
    "NSToolbarSeparatorItem",
    "NSToolbarFlexibleSpaceItem",
    "NSToolbarSpaceItem",
    "Playback Tools Item Identifier",
    "NSToolbarShowColorsItem",
    "NSToolbarShowFontsItem",
    "NSToolbarCustomizeToolbarItem",
    "NSToolbarPrintItem",
    "Page Setup Item Identifier",
    "Last Counter Item Identifier",
    "Score Following Tempo Indentifier",
    "Open Music Indentifier",
};

// The tag is the tool mode handed to setWhatFlag, not the position in the menu: "Slur" is the
// eighth entry but mode 10. The order can change freely, the tags cannot.
constexpr std::array<WindowToolbar::MenuEntry, WindowToolbar::toolEntryCount> toolbarToolEntries {{
    {"Insertion", "setTool:", 0},
    {"Place Cursor", "setTool:", 1},
    {"Selection", "setTool:", 2},
    {"Select Score", "setTool:", 3},
    {"Page Text", "setTool:", 4},
    {"Lyrics", "setTool:", 5},
    {"Measure Text", "setTool:", 6},
    {"Slur", "setTool:", 10},
    {"Crescendo", "setTool:", 11},
    {"Arpeggio", "setTool:", 7},
    {"Trill", "setTool:", 12},
    {"Measure Rest", "setTool:", 13},
    {"Octava", "setTool:", 14},
    {"Tuplet", "setTool:", 15},
    {"Graphic Beam", "setTool:", 8},
    {"Line", "setTool:", 16},
    {"Rectangle", "setTool:", 17},
    {"Oval", "setTool:", 18},
    {"Curve", "setTool:", 19},
    {"Max Text", "setTool:", 9},
    {"FWD Text", "setTool:", 21},
    {"GFWD Text", "setTool:", 23},
    {"LFWD Text", "setTool:", 24},
    {"KILLFWD Text", "setTool:", 25},
    {"Double Slur", "setTool:", 26},
}};

// Direction tags run against intuition: -1 goes forward and 1 goes back, as scoreNextPage reads
// them. The two play actions are not run by this class and reach the application through the
// forwarding; their -1 equals the ToolBar sender tag of TransportCommands.
constexpr std::array<WindowToolbar::MenuEntry, 4> toolbarPageEntries {{
    {"Previous Page", "nextPage:", 1},
    {"Next Page", "nextPage:", -1},
    {"Play/Stop Score", "toolbarPlay:", -1},
    {"Play From Cursor", "toolbarPlayFrom:", -1},
}};

constexpr std::array<WindowToolbar::MenuEntry, 4> toolbarMeasureEntries {{
    {"Previous Beat", "nextBeat:", 1},
    {"Next Beat", "nextBeat:", -1},
    {"Previous Measure", "nextMeasure:", 1},
    {"Next Measure", "nextMeasure:", -1},
}};

// Only stepBack: is run here, and it ignores its tag; the other three are forwarded.
constexpr std::array<WindowToolbar::MenuEntry, 4> toolbarPlaybackEntries {{
    {"Insert Rest", "insertRest:", 0},
    {"Step Cursor Back", "stepBack:", 0},
    {"Slur Notes", "slurNotes:", 0},
    {"Tie Notes", "tieNotes:", 0},
}};

// Built on the first call and shared afterwards.
const std::array<WindowToolbar::Item, 9>& toolbarItems()
{
    static const std::array<WindowToolbar::Item, 9> items {{
        {"Command Item Identifier", "Command", "Command", 66, 40, 66, 40, {}},
        {"All Tools Item Identifier", "Tools", "Tessarel Tools", 120, 40, 480, 40, toolbarToolEntries},
        {"Page Controls Item Indentifier", "Page Controls", "Page Controls", 172, 40, 172, 40, toolbarPageEntries},
        {"Measure Controls Item Indentifier", "Measure Controls", "Measure Controls", 144, 40, 144, 40,
            toolbarMeasureEntries},
        {"Playback Tools Item Identifier", "Common Functions", "Common Functions", 128, 40, 128, 40,
            toolbarPlaybackEntries},
        {"Page Setup Item Identifier", "Page Setup", "Page Setup", 0, 0, 0, 0, {}},
        {"Last Counter Item Identifier", "Playback Counter", "Playback Counter", 88, 50, 88, 50, {}},
        {"Score Following Tempo Indentifier", "Score Following", "Score Following", 100, 50, 100, 50, {}},
        {"Open Music Indentifier", "Open Music", "Open Music", 94, 40, 94, 50, {}},
    }};
    return items;
}

// The three orders hold the same 27 modes, without 20 and 22, and differ only in the columns.
// Modes 9, 21, 23, 24 and 25 sit in columns 19 to 23 here, 9 to 13 in the second order and 5 to 9
// in the third. A mode added to one order has to go into the others as well, or it disappears when
// the palette is reordered.
constexpr std::array<int32_t, WindowToolbar::paletteColumns> toolbarOrder0 {
    0, 1, 2, 3, 6, 10, 11, 16, 5, 4, 12, 7, 15, 14, 8, 13, 17, 18, 19, 9, 21, 23, 24, 25, 26, 27, 28};
constexpr std::array<int32_t, WindowToolbar::paletteColumns> toolbarOrder1 {
    0, 1, 2, 3, 6, 10, 11, 16, 5, 9, 21, 23, 24, 25, 12, 7, 15, 14, 8, 13, 4, 17, 18, 19, 26, 27, 28};
constexpr std::array<int32_t, WindowToolbar::paletteColumns> toolbarOrder2 {
    0, 1, 2, 3, 6, 9, 21, 23, 24, 25, 10, 11, 16, 5, 12, 7, 15, 14, 8, 13, 4, 17, 18, 19, 26, 27, 28};

// Indexed by tool mode, so the empty name at 20 must stay: without it the pictures from 21 on
// would shift by one.
constexpr std::array<std::string_view, 29> toolbarImages {"target.tiff", "placeCursor.tiff", "arrow.tiff",
    "selectScore.tiff", "text.tiff", "letterL.tiff", "dim.tiff", "arp.tiff", "beamExt.tiff", "max.tiff", "slur.tiff",
    "cresc.tiff", "trill.tiff", "mRest.tiff", "octava.tiff", "tuplet.tiff", "line.tiff", "rect.tiff", "circle.tiff",
    "curve.tiff", "", "fwd.tiff", "pfwd.tiff", "gfwd.tiff", "lfwd.tiff", "kill.tiff", "slur5.tiff",
    "pencilTool.tiff", "pencilTool2.tiff"};

}  // namespace

// The score and the display are held, not owned, and must outlive the toolbar.
WindowToolbar::WindowToolbar(ScoreView& score, PageDisplay& display)
    : m_score(score)
    , m_display(display)
{
}

std::span<const std::string_view> WindowToolbar::defaultItemIdentifiers()
{
    return toolbarDefaultIds;
}

std::span<const std::string_view> WindowToolbar::allowedItemIdentifiers()
{
    return toolbarAllowedIds;
}

std::optional<WindowToolbar::Item> WindowToolbar::itemForIdentifier(std::string_view identifier)
{
    for (const Item& item : toolbarItems())
        if (item.identifier == identifier)
            return item;
    return std::nullopt;
}

std::span<const WindowToolbar::MenuEntry> WindowToolbar::toolEntries()
{
    return toolbarToolEntries;
}

// Every mode above 20 counts as a text mode, 26 to 28 included; 5 and 20 do not.
bool WindowToolbar::isTextMode(int32_t mode)
{
    return mode == 4 || mode == 6 || mode == 9 || mode > 20;
}

const std::array<int32_t, WindowToolbar::paletteColumns>& WindowToolbar::paletteOrder(int32_t toolOrder)
{
    if (toolOrder == 1)
        return toolbarOrder1;
    if (toolOrder == 2)
        return toolbarOrder2;
    return toolbarOrder0;
}

// Empty both for a mode outside the table and for mode 20, so callers test for an empty name only.
std::string_view WindowToolbar::toolImage(int32_t mode)
{
    if (mode < 0 || static_cast<std::size_t>(mode) >= toolbarImages.size())
        return {};
    return toolbarImages[static_cast<std::size_t>(mode)];
}

// The order counts: the old mode is read first because it decides what to clean up, and the score
// takes the new mode only after that cleanup. The temporary views are told last.
void WindowToolbar::setWhatFlag(int32_t mode)
{
    const int32_t old = m_score.whatFlag();
    // Going from 10 to 4 calls the callback with true, 4 to 10 with false, and 4 to 9 with true
    // again, since the new mode is tested first.
    if (isTextMode(mode)) {
        if (m_textEditing)
            m_textEditing(true);
    } else if (isTextMode(old)) {
        if (m_textEditing)
            m_textEditing(false);
    }
    // Entering a select mode clears the selection just as leaving one does, so a selection is not
    // carried from one mode to another.
    if (isSelectMode(old) || isSelectMode(mode)) {
        m_score.clearEditListAndUpdate();
        m_display.selectionDisplay().clearRects();
        m_display.updateCache();
        m_score.setEditMode(SelectionDisplay::None);
    }
    m_display.selectionDisplay().editMenus().hideEditMenu();
    m_score.setWhatFlag(mode);
    if (m_tempViews != nullptr)
        m_tempViews->setTempViewInMode(mode);
}

void WindowToolbar::reorderPalette(int32_t toolOrder)
{
    m_modeList = paletteOrder(toolOrder);
    for (int32_t column = 0; column < paletteColumns; ++column)
        setToolImageAtWith(column, m_modeList[static_cast<std::size_t>(column)]);
}

void WindowToolbar::setToolImageAtWith(int32_t column, int32_t mode)
{
    if (column < 0 || column >= paletteColumns)
        return;
    PaletteCell& cell = m_allTools[static_cast<std::size_t>(column)];
    cell.tag = mode;
    // A mode without a picture still changes the cell's tag, but the cell keeps the picture it
    // had.
    if (const std::string_view image = toolImage(mode); !image.empty())
        cell.image = image;
}

// Does nothing for the mode already set. The setTool: action calls setWhatFlag directly instead,
// so choosing the same tool there runs the cleanup again.
void WindowToolbar::changeMode(int32_t mode)
{
    if (mode != m_score.whatFlag())
        setWhatFlag(mode);
}

// A custom percentage of 150 becomes 1.5 before the limits apply. The result is read back from the
// display, so the caller shows the scale in use rather than the one asked for.
float WindowToolbar::setScale(int32_t tag, float customPercent)
{
    float scale = tag == customScaleItem ? customPercent / 100.0f : PageDisplay::scaleConvert(tag);
    scale = std::min(scale, maxCustomScale);
    // A custom field of 0 or below (or not a number) has no scale to show.
    scale = PageDisplay::clampScale(scale);
    // The item is looked up from the limited scale, so a menu choice that was cut down no longer
    // claims its old item. A custom entry stays custom even if it equals a menu scale.
    m_scaleItem = tag == customScaleItem ? customScaleItem : alterScale(scale);
    m_display.newScale(scale);
    m_display.updateCache();
    return m_display.pageScale();
}

// Steps through the scale menu from the last item chosen: 1 moves one item up, any other direction
// one item down.
float WindowToolbar::zoom(int32_t direction)
{
    int32_t item = m_scaleItem;
    if (direction == 1) {
        if (item < PageDisplay::scaleMenuCount - 1)
            ++item;
    } else if (item > 0) {
        --item;
    }
    // Nothing is redrawn at either end of the menu, or when the step does not land on a menu item.
    if (item == m_scaleItem || item >= PageDisplay::scaleMenuCount)
        return m_display.pageScale();
    m_scaleItem = item;
    m_display.newScale(PageDisplay::scaleConvert(item));
    m_display.flushCache();
    return m_display.pageScale();
}

// Both sides are cut to thousandths, so 1.2504 matches an item of 1.25, where comparing floats
// directly could miss. The scale must be finite and of modest size for the cast; setScale limits
// it before calling.
int32_t WindowToolbar::alterScale(float scale)
{
    const auto thousandths = static_cast<int32_t>(scale * 1000.0f);
    for (int32_t item = 0; item < PageDisplay::scaleMenuCount; ++item)
        if (static_cast<int32_t>(PageDisplay::scaleConvert(item) * 1000.0f) == thousandths)
            return item;
    return customScaleItem;
}

void WindowToolbar::setHotButton(int32_t n)
{
    // Clearing first keeps at most one button lit; a number outside 0 to 3 turns them all off.
    m_hotButtons.fill(false);
    if (n >= 0 && n < 4)
        m_hotButtons[static_cast<std::size_t>(n)] = true;
}

// ---- Page, measure and playback items --------------------------------------------------------

namespace {

// The actions run here; the rest of the items' actions belong to the application.
constexpr std::array<std::string_view, 8> toolbarOwnActions {
    "setTool:", "nextPage:", "nextBeat:", "nextMeasure:", "nextStaff:", "stepBack:", "setStemDir:", "toggleMultiPage:"};

}  // namespace

// The cursor moves need a navigation; the other actions run here are possible without one. A
// forwarded action needs both callbacks set and the application's agreement.
bool WindowToolbar::canPerform(std::string_view action) const
{
    if (std::find(toolbarOwnActions.begin(), toolbarOwnActions.end(), action) != toolbarOwnActions.end()) {
        const bool moves = action == "nextBeat:" || action == "nextMeasure:" || action == "nextStaff:"
            || action == "stepBack:";
        return !moves || m_navigation != nullptr;
    }
    return m_forwarding.takes && m_forwarding.perform && m_forwarding.takes(action);
}

// True means the action was handed on, not that something changed: toggleMultiPage: in the mode
// already shown also answers true. A name added to toolbarOwnActions needs its own branch here, or
// it falls through to the forwarding, whose callback may be unset.
bool WindowToolbar::perform(std::string_view action, int32_t tag)
{
    if (!canPerform(action))
        return false;
    if (action == "setTool:")
        setWhatFlag(tag);
    else if (action == "nextPage:")
        scoreNextPage(tag);
    else if (action == "nextBeat:")
        nextBeat(tag);
    else if (action == "nextMeasure:")
        nextMeasure(tag);
    else if (action == "nextStaff:")
        nextStaff(tag);
    else if (action == "stepBack:")
        stepBack();
    else if (action == "setStemDir:")
        setStemDir(tag);
    else if (action == "toggleMultiPage:")
        toggleMultiPage(tag != 0);
    else
        m_forwarding.perform(action, tag);
    return true;
}

void WindowToolbar::scoreNextPage(int32_t direction)
{
    // From page index 4, a direction of -1 leads to 5 and any other value to 3.
    setScorePage(m_display.cPage() + (direction == -1 ? 1 : -1));
}

void WindowToolbar::setScorePage(int32_t page)
{
    // A page turn puts the pop-up menus away; jumpPage ignores pages the score lacks.
    m_display.selectionDisplay().editMenus().hideEditMenu();
    m_display.jumpPage(page);
}

void WindowToolbar::setThePage(int32_t fieldPage)
{
    // The field counts from 1, so 3 turns to page index 2; 0 and below are ignored and leave the
    // menus open.
    if (fieldPage > 0)
        setScorePage(fieldPage - 1);
}

void WindowToolbar::jumpToPage(int32_t fieldPage)
{
    // The page already shown is left alone, so the edit menu stays up, which setThePage would
    // hide.
    if (fieldPage != m_display.cPage() + 1)
        setScorePage(fieldPage - 1);
}

void WindowToolbar::setTheMeasure(int32_t fieldMeasure)
{
    // An empty score gives 0 rather than -1, because std::clamp needs its upper bound not below
    // the lower one. With 10 measures, a field of 0 leads to measure index 0 and 25 to index 9.
    const int32_t last = std::max(m_score.measureMaster().measureCount() - 1, 0);
    const int32_t measure = std::clamp(fieldMeasure - 1, 0, last);
    const auto& pages = m_score.pageList();
    const Page* holder = m_score.findPageOfMeasure(measure);
    // The display turns pages by index, so the page found is searched for in the list; a measure
    // on no page turns none.
    for (std::size_t index = 0; index < pages.size(); ++index)
        if (holder != nullptr && pages[index].get() == holder)
            setScorePage(static_cast<int32_t>(index));
    // The cursor goes to the start of the measure: the beat is set to 0 before the move, and
    // setScoreMeasure is given the number counted from 1.
    if (m_navigation != nullptr) {
        m_navigation->setBeatCounter(0.0f);
        m_navigation->setScoreMeasure(measure + 1);
    }
}

void WindowToolbar::setBeat(float fieldBeat)
{
    if (m_navigation != nullptr)
        m_navigation->setScoreBeat(fieldBeat);
}

void WindowToolbar::setStaff(int32_t fieldStaff)
{
    if (m_navigation != nullptr)
        m_navigation->setScoreStaff(fieldStaff);
}

void WindowToolbar::nextMeasure(int32_t tag)
{
    if (m_navigation != nullptr)
        m_navigation->scoreNextMeasure(tag);
}

void WindowToolbar::nextBeat(int32_t tag)
{
    if (m_navigation != nullptr)
        m_navigation->scoreNextBeat(tag);
}

void WindowToolbar::nextStaff(int32_t tag)
{
    if (m_navigation != nullptr)
        m_navigation->scoreNextStaff(tag);
}

void WindowToolbar::stepBack()
{
    if (m_navigation != nullptr)
        m_navigation->scoreStepBack();
}

void WindowToolbar::setStemDir(int32_t tag)
{
    m_score.scoreSetStemDir(tag);
}

void WindowToolbar::toggleMultiPage(bool on)
{
    // Asking for the mode already shown returns early, so the display is not rebuilt for nothing.
    if (on == m_display.multiPageDisplay())
        return;
    if (on)
        m_display.makeMultiPageDisplay();
    else
        m_display.makeSinglePageDisplay();
}

int32_t WindowToolbar::pageField() const
{
    return m_display.cPage() + 1;
}

int32_t WindowToolbar::measureField() const
{
    return m_score.cMeasure() + 1;
}

float WindowToolbar::beatField() const
{
    // The counter starts at 0 and the field at 1, so a counter of 1.5 shows as 2.5.
    return m_score.fields().beatCounter + 1.0f;
}

int32_t WindowToolbar::staffField() const
{
    return m_score.gStaffNumber() + 1;
}

}  // namespace tessarel
