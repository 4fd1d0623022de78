/*
 * Ties the application together: it runs the start-up stages, decides which score commands act on,
 * creates and presents documents, and keeps panels, toolbar cells and preferences in step.
 * Commands go through scoreView(), which may be null, so they check it first. Documents come from
 * m_documents, while windows and panels are reached through m_host and m_panels, which are tested
 * before use because either may be absent. Panel and pane states travel as bit masks: read from
 * the preferences during start-up and written back when the application is asked to quit.
 */
#include "app/Controller.h"
#include "interaction/panels/PerformanceOptions.h"
#include "interaction/panels/QListPanelControls.h"
#include "interchange/OMConverter.h"

#include <charconv>
#include <cmath>

#include "app/DocumentController.h"
#include "app/EntryStateActions.h"
#include "app/Extracter.h"
#include "app/NotationActions.h"
#include "app/PartActions.h"
#include "app/SpecialNotationActions.h"
#include "document/follower/GFWDController.h"
#include "document/score/ScoreSetupCopy.h"
#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "editing/GFWDNoteController.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/panels/ExtendedNoteController.h"
#include "interaction/window/FileDialogs.h"
#include "layout/LayoutContext.h"
#include "layout/ScoreBuilder.h"
#include "platform/DefaultsStore.h"
#include "platform/graphics/FontManager.h"
#include "settings/SetupController.h"

namespace tessarel {

namespace {

// Tool mode 0: the insertion cursor.
constexpr int32_t controllerInsertMode = 0;

// Pairs a panel with the index of its on/off state in m_tbpAll. A panel missing from the table has
// no cell, and toolbarTagOf answers -1 for it.
struct PanelCell {
    ShellPanel panel;
    int tag;
};

// The toolbar panel's cells. The lyric panel and the image library share
// cell 2.
constexpr PanelCell controllerPanelCells[] = {
    {ShellPanel::Keyboard, 0},
    {ShellPanel::LyricPanel, 2},
    {ShellPanel::ImageLibrary, 2},
    {ShellPanel::MidiSetup, 3},
    {ShellPanel::Preferences, 4},
    {ShellPanel::CommandList, 5},
    {ShellPanel::CopyTypes, 6},
    {ShellPanel::TextLibrary, 8},
    {ShellPanel::GmnPanel, 10},
    {ShellPanel::PanicPanel, 12},
    {ShellPanel::Overview, 13},
    {ShellPanel::MidiRecorder, 14},
    {ShellPanel::Extraction, 15},
    {ShellPanel::DocSize, 16},
    {ShellPanel::Spacing, 17},
    {ShellPanel::MidiPorts, 18},
    {ShellPanel::AudioUnits, 19},
    {ShellPanel::ExtendedNotes, 20},
};

// The position is the command's tag, so the order is fixed: tag 0 enters "d", tag 48 "ffff" and
// tag 95 ".|.". Inserting or moving a text changes what the later cells enter.
constexpr std::array<std::string_view, Controller::commandCount> controllerCommandTexts {
    "d", "w", "h", "q", "e", "s", "t", "x",
    "h.", "q.", "e.", "s.",
    "rd", "rw", "rh", "rq", "re", "rs", "rt", "rx",
    "rh.", "rq.", "re.", "rv",
    "&d", "&w", "&h", "&q", "&e", "&s", "&t", "&x",
    "&h.", "&q.", "&e.", "&s.",
    "gd", "gw", "gh", "gq", "ge", "gs", "gt", "gx",
    "$", "coda", "fer", "feru",
    "ffff", "fff", "ff", "f", "mf", "mp", "p", "pp", "ppp", "pppp", "fp", "sfp", "sf", "fz", "sfz", "sffz",
    ",", "%", "ped", "*", "db", "ub", "mo", "mor", "lv", "lvv",
    ">", ".", "_", "^", "^^", "_.", "._", ">.", ".>", ">_", "_>", "'", "''", "+",
    "o", "bl", "dbl", "||", "bl-", ".|", "|.", ".|.",
};

// A whole field read as a number; leading and trailing blanks allowed.
std::optional<double> controllerReadNumber(std::string_view text)
{
    // from_chars does not skip blanks itself, so they are taken off both ends first; a field of
    // blanks alone ends up empty and gives no number.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Reading must end exactly at the end of the field: " 8.5 " gives 8.5, but "12pt" stops after
    // the 2 and is refused. The finite test is needed because from_chars also accepts "inf" and
    // "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

// Constructor and destructor are defined here, where the headers above make the types held by
// unique_ptr complete, as deleting them requires.
Controller::Controller() = default;
Controller::~Controller() = default;

Drawer& Controller::drawer()
{
    // Made on first use, the font finder first because the drawer is constructed with it. Later
    // calls return the same drawer.
    if (!m_drawer) {
        m_fonts = std::make_unique<FontFinder>(FontManager::shared());
        m_drawer = std::make_unique<Drawer>(*m_fonts);
    }
    return *m_drawer;
}

// ---- Start-up ------------------------------------------------------------------------------

bool Controller::finalInit()
{
    // Start-up runs once; a later call returns false before it touches the host or the
    // preferences.
    if (m_initialized)
        return false;
    if (m_host)
        m_host->showInfoPanel();
    // The index doubles as the StartupStage value, so the texts must stand in the order of the
    // enum. In each stage the controller's part runs before the host's, and without a host the
    // controller's part still runs.
    for (std::size_t index = 0; index < startupTexts.size(); ++index) {
        const auto stage = static_cast<StartupStage>(index);
        if (m_host)
            m_host->showLoadingText(startupTexts[index]);
        runStage(stage);
        if (m_host)
            m_host->runStartupStage(stage);
    }
    m_initialized = true;
    m_importFromIPad = false;
    return true;
}

// The order of the stages matters: Preferences must come before ControlViews and
// PositioningWindows, since both take their masks from m_preferences.
void Controller::runStage(StartupStage stage)
{
    switch (stage) {
    case StartupStage::AudioSupport:
        // The drawing service; the window side starts the sound output in
        // its part of this stage (it owns the timers the sound runs on).
        drawer();
        break;
    case StartupStage::Preferences: loadPreferences(); break;
    case StartupStage::Inspectors: break;
    case StartupStage::Editors:
        // The program-wide editors and converters of the later subsystems
        // (player, exporters, Lumora, Csound, follower, OM) join here; the
        // layout engine is a member and already exists.
        break;
    case StartupStage::ControlViews: setupControlView(); break;
    case StartupStage::Playback:
    case StartupStage::PrinterSettings:
    case StartupStage::OtherPanels: break;
    case StartupStage::Libraries: autoLoadLibrary(); break;
    case StartupStage::PositioningWindows: loadOpenWindows(); break;
    case StartupStage::Complete:
        if (m_host)
            m_host->orderOutInfoPanel();
        break;
    }
}

bool Controller::loadPreferences()
{
    // The flag goes up whether or not there is a defaults store, so m_defaults has to be set
    // before the first call; a later call reads nothing.
    if (m_preferencesLoaded)
        return false;
    m_preferencesLoaded = true;
    if (m_defaults)
        m_preferences.loadFrom(*m_defaults);
    if (m_host)
        m_host->checkFonts();
    return true;
}

// ---- Main score ----------------------------------------------------------------------------

ScoreView* Controller::scoreView() const
{
    // The background score wins only while the background flag is on and such a score is set;
    // otherwise the main window's score is the answer, which can be null.
    if (m_runningInBackground && m_backgroundScore)
        return m_backgroundScore;
    return m_mainWindowScore;
}

// Follows scoreView(), so undo and redo act on the background score's list while a background run
// is on.
Undoer* Controller::undoer() const
{
    ScoreView* main = scoreView();
    return main ? &main->undoer() : nullptr;
}

void Controller::undo()
{
    if (Undoer* list = undoer())
        list->undoLast();
}

void Controller::redo()
{
    if (Undoer* list = undoer())
        list->redoLast();
}

void Controller::forgetScore(const ScoreView* score)
{
    // Both pointers are checked, as one score may be the main window's and the background one at
    // once. Call this before a score goes away, or scoreView() would go on returning it.
    if (m_mainWindowScore == score)
        m_mainWindowScore = nullptr;
    if (m_backgroundScore == score)
        m_backgroundScore = nullptr;
}

// ---- Creation ------------------------------------------------------------------------------

void Controller::copySetupFrom(const ScoreView& score, SetupController& dialog)
{
    ScoreSetupCopy::copySetupFrom(dialog, score);
}

void Controller::newDocument(SetupController& dialog) const
{
    // With a main score the dialog starts from that score's setup; without one it is reset to the
    // defaults, dropping whatever it held before.
    if (const ScoreView* main = scoreView())
        copySetupFrom(*main, dialog);
    else
        dialog = SetupController();
}

FileDialogs& Controller::dialogs() const
{
    return m_documents->dialogs();
}

ScoreView& Controller::present(ScoreView& score)
{
    // Durations are worked out before the window is shown, and also when there is no host to show
    // one.
    score.calcScoreDurations();
    if (m_host)
        m_host->showScoreWindow(score);
    return score;
}

ScoreView& Controller::createDocument(const SetupController& setup)
{
    DocumentController::Document& document = m_documents->newDocument(setup);
    // The label fonts come from the preferences at the moment of creation; this function does not
    // tie the score to later changes of them.
    const Preferences::FontChoice pageNumbers = m_preferences.pageNumberFont();
    document.score->setPageNumberFont(LabelFont {pageNumbers.name, pageNumbers.size});
    const Preferences::FontChoice measureNumbers = m_preferences.measureNumberFont();
    document.score->setMeasureNumberFont(LabelFont {measureNumbers.name, measureNumbers.size});
    return present(*document.score);
}

ScoreView& Controller::createLMDocument(const SetupController& setup)
{
    DocumentController::Document& document = m_documents->newLMDocument(setup);
    document.score->setSpatialScore(false);
    return present(*document.score);
}

ScoreView* Controller::buildScoreUsing(const ScoreBuilder& builder, std::string* error)
{
    DocumentController::Document* document = m_documents->newDocument(builder, error);
    // Null means that no document was made; the error pointer is handed straight on to
    // newDocument.
    return document ? &present(*document->score) : nullptr;
}

ScoreView& Controller::createDocument(int32_t staffCount)
{
    SetupController setup;
    // Brings the count into range: 0 or a negative number gives one staff, and anything above
    // maxStaves gives maxStaves.
    setup.setStavesPerSystem(std::max(1, std::min(staffCount, SetupController::maxStaves)));
    return createDocument(setup);
}

ScoreView& Controller::createDocumentAndSave(const std::filesystem::path& path, int32_t staffCount)
{
    ScoreView& score = createDocument(staffCount);
    // The path is tested before saving. On refusal the user is told and the new score is returned
    // all the same, so the caller gets an open document in either case.
    if (!DocumentController::canWriteToPath(path)) {
        dialogs().showAlert("The new score could not be saved as " + path.string() + ": " +
                            DocumentController::unwritableLocation + ". It stays open, unsaved.");
        return score;
    }
    m_documents->saveTessarel(score, path);
    return score;
}

ScoreView& Controller::createPartDocument(float width, float height)
{
    // No window is shown here. The part is returned to be filled, and presentPart shows it later.
    DocumentController::Document& document = m_documents->newEmptyDocument(width, height);
    document.score->calcScoreDurations();
    return *document.score;
}

Extracter& Controller::extracter()
{
    // Made when first asked for and kept from then on; the other action objects below follow the
    // same pattern.
    if (!m_extracter)
        m_extracter = std::make_unique<Extracter>(*this, *m_documents);
    return *m_extracter;
}

PartActions& Controller::partActions()
{
    if (!m_partActions)
        m_partActions = std::make_unique<PartActions>(*this, *m_documents);
    return *m_partActions;
}

NotationActions& Controller::notationActions()
{
    if (!m_notationActions)
        m_notationActions = std::make_unique<NotationActions>(*this);
    return *m_notationActions;
}

EntryStateActions& Controller::entryState()
{
    if (!m_entryState)
        m_entryState = std::make_unique<EntryStateActions>(*this);
    return *m_entryState;
}

void Controller::flashError()
{
    // The entry state is told first, and this works without a host; the indicator is the window
    // side's share.
    entryState().flashError();
    if (m_host)
        m_host->showErrorIndicator(true);
}

SpecialNotationActions& Controller::specialNotationActions()
{
    if (!m_specialNotationActions)
        m_specialNotationActions = std::make_unique<SpecialNotationActions>(*this);
    return *m_specialNotationActions;
}

ScoreView& Controller::presentPart(ScoreView& part)
{
    // A part that belongs to a document is prepared before present() shows it; one without a
    // document goes straight to present().
    if (DocumentController::Document* document = m_documents->documentOf(&part))
        m_documents->prepareForDisplay(*document);
    return present(part);
}

// ---- Document size -------------------------------------------------------------------------

std::optional<Controller::PageSize> Controller::readDocSize(
    std::string_view widthField, std::string_view heightField, double pointsPerUnit, std::string* reason)
{
    const std::optional<double> width = controllerReadNumber(widthField);
    const std::optional<double> height = controllerReadNumber(heightField);
    // Written as a negated "greater than" so that a NaN unit is refused along with zero and
    // negative ones.
    if (!width || !height || !(pointsPerUnit > 0.0)) {
        if (reason)
            *reason = "The page size must be given as two numbers.";
        return std::nullopt;
    }
    // With 72 points to the unit, 8.5 by 11 becomes 612 by 792 points. The limits are 72 and 14400
    // points, and a side of exactly either length is accepted.
    const double widthPoints = *width * pointsPerUnit;
    const double heightPoints = *height * pointsPerUnit;
    // Under an inch a page holds no staff; a page beyond 200 inches is a typing slip.
    constexpr double inch = 72.0;
    constexpr double largest = 200.0 * inch;
    if (widthPoints < inch || heightPoints < inch || widthPoints > largest || heightPoints > largest) {
        if (reason)
            *reason = "A page must be between 1 and 200 inches on each side.";
        return std::nullopt;
    }
    return PageSize {static_cast<float>(widthPoints), static_cast<float>(heightPoints)};
}

Controller::Frame Controller::fitWindowToPage(const Frame& frame, PageSize page, const Frame& available)
{
    // Works in whole pixels, so the page size is rounded first. The size is chosen from page and
    // frame, then cut to the free area.
    const int pageWidth = static_cast<int>(std::lround(page.width));
    const int pageHeight = static_cast<int>(std::lround(page.height));
    Frame fitted = frame;
    // The window is never widened to a larger page: with a frame 800 wide, a page of 612 gives 636
    // and a page of 1000 gives 824.
    fitted.width = std::min(pageWidth, frame.width) + 24;
    // A page lower than the frame sets the height, otherwise the frame does: page 792 gives 816 in
    // a frame of 900, but 730 in a frame of 700.
    fitted.height = pageHeight < frame.height ? pageHeight + 24 : frame.height + 30;
    fitted.x = frame.x + 4;
    // The top edge stays; the window ends inside the free area, its right
    // side at most at the area's right edge.
    fitted.y = std::max(frame.y, available.y);
    const int bottom = available.y + available.height;
    // Cutting the height keeps the top where it is. The lower bound of 0 covers a top edge already
    // below the free area, where the difference is negative.
    if (fitted.y + fitted.height > bottom)
        fitted.height = std::max(0, bottom - fitted.y);
    const int right = available.x + available.width;
    if (fitted.x + fitted.width > right)
        fitted.width = std::max(0, right - fitted.x);
    return fitted;
}

std::optional<Controller::PageSize> Controller::changeDocSize(
    std::string_view widthField, std::string_view heightField, double pointsPerUnit)
{
    ScoreView* main = scoreView();
    if (!main)
        return std::nullopt;
    std::string reason;
    const std::optional<PageSize> size = readDocSize(widthField, heightField, pointsPerUnit, &reason);
    // Bad input returns before the panel is hidden, so the fields stay on screen to be corrected
    // and the score is untouched.
    if (!size) {
        dialogs().showAlert(reason);
        return std::nullopt;
    }
    if (m_panels && m_panels->panelExists(ShellPanel::DocSize))
        m_panels->hidePanel(ShellPanel::DocSize);
    PageDisplay* display = m_documents->displayOf(main);
    // The display goes back to full scale before the score takes its new size; the host hears of
    // the change last, when the score already has it.
    if (display && display->pageScale() != 1.0f)
        display->newScale(1.0f);
    main->newDocSize(size->width, size->height);
    if (m_host)
        m_host->pageSizeChanged(*main);
    return size;
}

// ---- Shared controls -----------------------------------------------------------------------

std::optional<Controller::ControlsState> Controller::updateControls(const ScoreView* score) const
{
    if (!score)
        return std::nullopt;
    ControlsState state;
    const float size = score->currentImageSize();
    // A size below 4 is shown as 24; others lose their fraction, so 18.7 shows as 18.
    state.imageSize = size < 4.0f ? 24 : static_cast<int>(size);
    // Hot buttons 0 to 3 are passed on, and anything else becomes -1, meaning none.
    state.hotButton = hotButton() >= 0 && hotButton() <= 3 ? hotButton() : -1;
    state.canUndo = score->undoer().canUndo();
    state.canRedo = score->undoer().canRedo();
    state.hideButtonsTitle = score->shouldDrawButtons() ? "Hide All Buttons" : "Show All Buttons";
    state.rulerTitle = m_rulerShown ? "Hide Rulers" : "Show Rulers";
    return state;
}

int Controller::cursorModeFor(uint32_t modifierFlags, int toolMode)
{
    constexpr uint32_t commandMask = 0x100000;
    constexpr uint32_t optionMask = 0x80000;
    const bool command = (modifierFlags & commandMask) != 0;
    const bool option = (modifierFlags & optionMask) != 0;
    // The pair must be tested before the single keys, or Command alone would catch it. Tool mode 2
    // then gives 1, other modes 20; with neither key the tool mode stays.
    if (command && option)
        return toolMode == 2 ? 1 : 20;
    if (command)
        return 1;
    if (option)
        return 2;
    return toolMode;
}

// ---- Toggle cells --------------------------------------------------------------------------

int Controller::toolbarCell(int tag) const
{
    return tag >= 0 && tag < toolbarCellCount ? m_tbpAll[static_cast<std::size_t>(tag)] : 0;
}

void Controller::setToolbarCell(int tag, int state)
{
    // Tags out of range are ignored, so callers can pass the -1 of toolbarTagOf without testing
    // it.
    if (tag >= 0 && tag < toolbarCellCount)
        m_tbpAll[static_cast<std::size_t>(tag)] = state;
}

int Controller::toolbarTagOf(ShellPanel panel)
{
    for (const PanelCell& cell : controllerPanelCells) {
        if (cell.panel == panel)
            return cell.tag;
    }
    return -1;
}

bool Controller::togglePanel(ShellPanel panel)
{
    if (!m_panels)
        return false;
    const int tag = toolbarTagOf(panel);
    // A panel that exists but is hidden counts as closed, and the toggle shows it again.
    if (m_panels->panelExists(panel) && m_panels->isPanelVisible(panel)) {
        m_panels->hidePanel(panel);
        setToolbarCell(tag, 0);
        return true;
    }
    // The cell is lit only after the panel has really been shown; a refusal leaves it as it was.
    if (!m_panels->showPanel(panel))
        return false;
    setToolbarCell(tag, 1);
    return true;
}

void Controller::windowWillClose(ShellPanel panel)
{
    // The font panel has no toolbar cell; closing it resets m_newFont instead.
    if (panel == ShellPanel::FontPanel) {
        m_newFont = 0;
        return;
    }
    setToolbarCell(toolbarTagOf(panel), 0);
}

bool Controller::prefsPanel()
{
    if (!m_panels)
        return false;
    // Worked out before togglePanel changes the visibility. Only opening puts the main score into
    // insert mode; closing leaves its mode alone.
    const bool opening = !(m_panels->panelExists(ShellPanel::Preferences) &&
                           m_panels->isPanelVisible(ShellPanel::Preferences));
    if (opening) {
        if (ScoreView* main = scoreView())
            main->setWhatFlag(controllerInsertMode);
    }
    return togglePanel(ShellPanel::Preferences);
}

// ---- Command list --------------------------------------------------------------------------

std::string_view Controller::commandText(int tag)
{
    if (tag < 0 || tag >= commandCount)
        return {};
    return controllerCommandTexts[static_cast<std::size_t>(tag)];
}

bool Controller::passCommand(int tag, bool hideAfterChoice)
{
    bool entered = false;
    ScoreView* main = scoreView();
    // A cell outside the table (a negative tag as much as one past 95) enters nothing.
    if (tag >= 0 && tag < commandCount && main) {
        // The score is put into insert mode before the host enters the text. Hiding the list and
        // activating the main window happen further down even when nothing was entered.
        main->setWhatFlag(controllerInsertMode);
        if (m_host)
            m_host->enterCommand(*main, commandText(tag));
        entered = true;
    }
    if (hideAfterChoice && m_panels && m_panels->panelExists(ShellPanel::CommandList))
        m_panels->hidePanel(ShellPanel::CommandList);
    if (m_host)
        m_host->activateMainWindow();
    return entered;
}

// ---- Panels across runs --------------------------------------------------------------------

const std::vector<Controller::OpenWindowValue>& Controller::openWindowValues()
{
    using P = ShellPanel;
    // Value 2 is written for the lyric panel and reopens it.
    static const std::vector<OpenWindowValue> values {
        {8388608, P::FollowerTransport, P::FollowerTransport},
        {4194304, P::NetworkPorts, P::NetworkPorts},
        {2097152, P::Transport, P::Transport},
        {1048576, P::ExtendedNotes, P::ExtendedNotes},
        {524288, P::ImageLibrary, P::ImageLibrary},
        {262144, std::nullopt, std::nullopt},
        {131072, std::nullopt, P::ColourPanel},
        {65536, P::FontPanel, P::FontPanel},
        {32768, P::Spacing, P::Spacing},
        {16384, P::DocSize, P::DocSize},
        {8192, P::Extraction, P::Extraction},
        {4092, P::MidiRecorder, P::MidiRecorder},
        {2048, P::Overview, P::Overview},
        {1024, P::PanicPanel, P::PanicPanel},
        {512, P::GmnPanel, P::GmnPanel},
        {256, std::nullopt, std::nullopt},
        {128, P::TextLibrary, P::TextLibrary},
        {64, std::nullopt, std::nullopt},
        {32, P::CopyTypes, P::CopyTypes},
        {16, P::CommandList, P::CommandList},
        {8, P::Preferences, P::Preferences},
        {4, P::MidiSetup, std::nullopt},
        {2, P::LyricPanel, P::LyricPanel},
        {1, P::Keyboard, P::Keyboard},
    };
    return values;
}

int32_t Controller::calcOpenWindows()
{
    int32_t mask = 0;
    if (m_panels) {
        // Adds the values of panels that exist and are visible: Keyboard and Preferences together
        // give 1 + 8 = 9. Entries without writtenFor add nothing, and without m_panels the stored
        // mask is 0.
        for (const OpenWindowValue& entry : openWindowValues()) {
            if (entry.writtenFor && m_panels->panelExists(*entry.writtenFor) &&
                m_panels->isPanelVisible(*entry.writtenFor))
                mask += entry.value;
        }
    }
    m_preferences.setOpenWindows(mask);
    return mask;
}

std::vector<ShellPanel> Controller::loadOpenWindows()
{
    std::vector<ShellPanel> reopened;
    // Takes the mask apart from the largest value down, so the table must stay in falling order.
    // For 9, Preferences takes 8 and the 1 left reopens the keyboard.
    int32_t remaining = m_preferences.openWindows();
    for (const OpenWindowValue& entry : openWindowValues()) {
        const bool open = entry.value == 1 ? remaining > 0 : remaining >= entry.value;
        if (!open)
            continue;
        // Subtracted before the reopens test, because a value that reopens nothing must still be
        // used up. For 5, the 4 goes without a panel and 1 is left for the keyboard; kept at 5,
        // the lyric panel's 2 would match as well.
        remaining -= entry.value;
        if (!entry.reopens)
            continue;
        // The returned list names the panels the mask asks for, including those that could not be
        // shown; only shown ones get their cell lit.
        reopened.push_back(*entry.reopens);
        if (m_panels && m_panels->showPanel(*entry.reopens))
            setToolbarCell(toolbarTagOf(*entry.reopens), 1);
    }
    return reopened;
}

// ---- Inspectors ----------------------------------------------------------------------------

namespace {

// Bit n stands for pane n. With views 5 and folded 6, panes 0 and 2 are listed and only pane 2 is
// folded, as pane 1 is not shown. Panes past maskedPaneCount have no bit and are neither listed
// nor folded.
void controllerLayOutPanes(InspectorPanes& panes, int32_t views, int32_t folded)
{
    for (int index = 0; index < panes.paneCount(); ++index) {
        const bool hasBit = index < Controller::maskedPaneCount;
        const bool shown = hasBit && (views & (1 << index)) != 0;
        panes.setListed(index, shown);
        // Folding concerns shown panes only.
        panes.setFolded(index, shown && (folded & (1 << index)) != 0);
    }
}

}  // namespace

void Controller::setupControlView()
{
    controllerLayOutPanes(m_controlPanes, m_preferences.controlPanelViews(), m_preferences.controlPanelVisible());
    controllerLayOutPanes(m_editPanes, m_preferences.editPanelViews(), m_preferences.editPanelVisible());
}

void Controller::calcControlViews()
{
    int listed = 0;
    int folded = 0;
    m_controlPanes.calcViews(listed, folded);
    m_preferences.setControlPanelViews(listed);
    m_preferences.setControlPanelVisible(folded);
    // Both masks start from 0 again so that nothing from the control panes reaches the edit panes.
    // The "Visible" preferences hold the folded bits, which is how setupControlView reads them.
    listed = 0;
    folded = 0;
    m_editPanes.calcViews(listed, folded);
    m_preferences.setEditPanelViews(listed);
    m_preferences.setEditPanelVisible(folded);
}

// ---- Quitting and closing ------------------------------------------------------------------

Controller::TerminateReply Controller::applicationShouldTerminate(const std::vector<ScoreView*>& windowList)
{
    // Stored before any question is asked, so the panel and pane states are recorded even if the
    // user then cancels the quit.
    calcOpenWindows();
    calcControlViews();
    return shouldTerminate(windowList);
}

Controller::TerminateReply Controller::shouldTerminate(const std::vector<ScoreView*>& windowList)
{
    // The score is forgotten before its window closes, so scoreView() cannot return it while the
    // host takes the window down.
    auto closeWindow = [this](ScoreView& score) {
        forgetScore(&score);
        if (m_host)
            m_host->closeScoreWindow(score);
    };
    bool anyChanged = false;
    for (ScoreView* score : windowList)
        anyChanged = anyChanged || score->dirty();
    // With no unsaved score this default stands: no question is put and the windows close at once.
    FileDialogs::QuitChoice choice = FileDialogs::QuitChoice::QuitAnyway;
    if (anyChanged)
        choice = dialogs().askQuitUnsaved();
    if (choice == FileDialogs::QuitChoice::Cancel)
        return TerminateReply::Cancel;
    if (choice == FileDialogs::QuitChoice::QuitAnyway) {
        for (auto it = windowList.rbegin(); it != windowList.rend(); ++it)
            closeWindow(**it);
        return TerminateReply::Now;
    }
    // Scores without changes close right away; changed ones are collected from last to first.
    std::vector<ScoreView*> review;
    for (auto it = windowList.rbegin(); it != windowList.rend(); ++it) {
        if ((*it)->dirty())
            review.push_back(*it);
        else
            closeWindow(**it);
    }
    // Reversing the collected list restores the window order: for A changed, B unchanged, C
    // changed, B closes first and then A and C are asked about in turn.
    for (auto it = review.rbegin(); it != review.rend(); ++it) {
        ScoreView& score = **it;
        switch (dialogs().askSaveChanges(std::filesystem::path(score.scoreName()).filename().string())) {
        case FileDialogs::SaveChoice::Save:
            // A save that does not go through stops the quit, as Cancel does. Windows closed up to
            // then stay closed, while this score and those after it remain open.
            if (!m_documents->modalSaveThisDocument(score))
                return TerminateReply::Cancel;
            break;
        case FileDialogs::SaveChoice::DontSave: break;
        case FileDialogs::SaveChoice::Cancel: return TerminateReply::Cancel;
        }
        closeWindow(score);
    }
    return TerminateReply::Now;
}

bool Controller::windowShouldClose(ScoreView& score)
{
    // The score is forgotten only once closing is agreed; after a refusal it stays the main score.
    if (m_documents->shouldCloseDocument(score)) {
        forgetScore(&score);
        return true;
    }
    return false;
}

// ---- Help ----------------------------------------------------------------------------------

std::filesystem::path Controller::helpDocument(const std::filesystem::path& dataFolder)
{
    // Only builds the path; whether the page exists is not tested here.
    return dataFolder / "help" / "index.html";
}

}  // namespace tessarel
