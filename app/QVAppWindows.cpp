// The score windows: made around a score, closed, recorded at quit and restored at the next start,
// and the shared controls of the window that becomes main.
#include "app/QVApp.h"

#include "app/AppTransport.h"
#include "app/DocumentController.h"
#include "app/EntryStateActions.h"
#include "document/score/ScoreView.h"
#include "document/files/Autosave.h"
#include "document/playback/Player.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/panels/NetworkPortPanel.h"
#include "interaction/window/WindowToolbar.h"
#include "views/InspectorWindow.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"
#include "views/ToolCursors.h"
#include "views/panels/EditPane.h"
#include "views/panels/EntryPanelRouter.h"
#include "views/panels/SpatialScorePanel.h"

#include <QAction>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace tessarel {

namespace {

// Score files dropped on a window open as File > Open opens them. Queued: the
// drop returns to the toolkit before a new window comes up.
void openDroppedScores(QVApp& app, ScoreWindow& window)
{
    window.pageView()->setScoreFileOpener([&app](const std::vector<std::filesystem::path>& files) {
        QMetaObject::invokeMethod(&app, [&app, files] {
            for (const std::filesystem::path& file : files)
                app.applicationOpenFile(file);
        }, Qt::QueuedConnection);
    });
}

}  // namespace

ScoreWindow* QVApp::openMainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = new ScoreWindow();
        m_mainWindow->setCloseHandler([this](ScoreWindow& window) { return windowMayClose(window); });
        buildMenus(*m_mainWindow);
        followScrollsForOverview(*m_mainWindow);
        openDroppedScores(*this, *m_mainWindow);
        m_windows.push_back(m_mainWindow);
    }
    m_mainWindow->show();
    return m_mainWindow;
}

void QVApp::followScrollsForOverview(ScoreWindow& window)
{
    // Once per window, whichever scores it shows in turn: the overview follows
    // every scroll of the main score.
    QPointer<ScoreWindow> shown(&window);
    const auto scrolled = [this, shown] {
        if (shown && shown->score() != nullptr && shown->score() == m_controller->scoreView())
            m_controller->doOverview();
    };
    connect(window.scrollArea()->horizontalScrollBar(), &QScrollBar::valueChanged, &window, scrolled);
    connect(window.scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, &window, scrolled);
}

ScoreWindow* QVApp::initializeNewDocument(ScoreView& score)
{
    PageDisplay* display = m_documents->displayOf(&score);
    ScoreWindow* window = windowOf(&score);
    if (window == nullptr) {
        // The empty first window takes the first score.
        if (m_mainWindow != nullptr && m_mainWindow->score() == nullptr) {
            window = m_mainWindow;
        } else {
            window = new ScoreWindow();
            window->setCloseHandler([this](ScoreWindow& closing) { return windowMayClose(closing); });
            buildMenus(*window);
            followScrollsForOverview(*window);
            openDroppedScores(*this, *window);
            m_windows.push_back(window);
        }
        window->setScoreDocument(&score, display, &m_controller->drawer());
        soundChainsFor(score);
        window->setAutoSaveWriter([this](ScoreView& due) { return m_controller->performAutoSaveWith(due); });
        setUpPageView(*window);
        if (window->keyboardEntry() != nullptr) {
            // Keys typed in the score reach the entry panels while they show.
            if (!m_entryPanelKeys)
                m_entryPanelKeys = std::make_unique<EntryPanelRouter>(
                    [this] { return cypherPanel(); }, [this] { return ancientChinesePanel(); });
            window->keyboardEntry()->keyHandler().setEntryPanels(m_entryPanelKeys.get());
            // The entry panels' measure and beat fields follow the main score's cursor.
            ScoreView* reporting = &score;
            window->keyboardEntry()->insertionCursor().setCursorReport([this, reporting](int32_t measure, float beat) {
                if (m_controller->scoreView() != reporting)
                    return;
                m_controller->passToCypherView(measure, beat);
                m_controller->passToAncientView(measure, beat);
            });
            window->keyboardEntry()->insertionCursor().setImageSizeIsLocked(m_controller->imageSizeIsLocked());
            // The control panel's tempo follows the window's second tempo display.
            window->keyboardEntry()->controls().setTempoReport(
                [this](int32_t noteValue, float tempo) { m_transport->commands().updateTempoFromScore(noteValue, tempo); });
            // The controller's note, natural-notation and tablature-panel
            // buttons follow what is typed into the main score, and the
            // inspector's tuplet buttons the window's.
            ScoreWindowControls* controls = &window->keyboardEntry()->controls();
            controls->setTypedCommandReport([this, reporting, controls](std::string_view command) {
                if (m_controller->scoreView() == reporting)
                    m_controller->entryState().followTypedCommand(command, controls);
            });
            controls->setTupletReport([this, reporting](int32_t kind, bool state) {
                if (m_controller->scoreView() == reporting)
                    m_controller->entryState().changeTupletTo(kind, state);
            });
        }
        QPointer<ScoreWindow> shown(window);
        score.setCursorObserver([shown, cursors = m_toolCursors.get()](ScoreView::PageCursor cursor) {
            if (!shown || shown->pageView() == nullptr)
                return;
            shown->pageView()->setCursor(cursors->cursorFor(cursor));
        });
        updateEditItems(*window);
    }
    window->refresh();
    window->show();
    window->raise();
    window->activateWindow();
    m_controller->setOverviewScaleFrom(&score);
    return window;
}

void QVApp::setUpPageView(ScoreWindow& window)
{
    if (window.pageView() == nullptr)
        return;
    window.pageView()->setGridOn(m_controller->gridOn());
    // The pop-up edit menus' items are one named step each, as the menu bar's.
    window.pageView()->setEditMenuRoute([this, target = &window](const QString& title, const std::function<void()>& command) {
        runMenuItem(*target, title, command);
    });
    // A note moved with the mouse sounds each new pitch; the release ends it.
    window.pageView()->setSound({[this](int32_t key) {
                                     if (m_midiPlayer) {
                                         m_midiPlayer->lastNoteOff();
                                         m_midiPlayer->playScreenNote(key);
                                     }
                                 },
        [this] {
            if (m_midiPlayer)
                m_midiPlayer->lastNoteOff();
        }});
}

bool QVApp::windowMayClose(ScoreWindow& window)
{
    // The last score's window, kept empty, refuses its own close.
    return closeScoreWindow(window) && std::ranges::find(m_windows, &window) == m_windows.end();
}

bool QVApp::closeScoreWindow(ScoreWindow& window)
{
    // Before the question about unsaved changes: an empty text box being typed
    // into goes first, and is not saved.
    window.pageView()->endTextEditing();
    ScoreView* score = window.score();
    if (score != nullptr && !m_quitting && !m_closingWithoutAsking && !m_controller->windowShouldClose(*score))
        return false;
    if (score != nullptr) {
        m_transport->scoreClosing(*score);
        m_controller->doClose(*score);
        score->setCursorObserver({});
    }
    m_controller->forgetScore(score);
    // File > Close of the last score leaves the program running in its empty
    // window, as Linux editors do; Quit, or closing the window itself, ends it.
    const bool keepEmpty = m_closingFromMenu && score != nullptr && !m_quitting && m_windows.size() == 1
        && m_windows.front() == &window;
    if (!keepEmpty)
        window.setCloseHandler({});
    if (window.display() != nullptr)
        window.display()->selectionDisplay().editMenus().setOperations({});
    if (!keepEmpty)
        m_edits.erase(&window);
    window.setScoreDocument(nullptr, nullptr, nullptr);
    if (score != nullptr)
        m_documents->closeDocument(score);
    if (keepEmpty) {
        m_mainWindow = &window;
        window.setTitle();
        updateControllerUndoButtons();
        updateEditItems(window);
        return true;
    }
    std::erase(m_windows, &window);
    if (&window == m_mainWindow)
        m_mainWindow = nullptr;
    // The control panel's buttons no longer act on the closed score.
    updateControllerUndoButtons();
    window.hide();
    window.deleteLater();
    return true;
}

std::vector<ScoreView*> QVApp::scoreWindowScores() const
{
    // The windows in the order they were opened: one fixed order for the
    // background score (the last) and the last score (the first).
    std::vector<ScoreView*> scores;
    for (ScoreWindow* window : m_windows)
        if (window->score() != nullptr)
            scores.push_back(window->score());
    return scores;
}

bool QVApp::quitRequested()
{
    // Recorded before the windows close; written only when the quit goes on.
    const std::vector<RestorationRecord> records = windowRecords();
    std::vector<ScoreView*> scores;
    for (ScoreWindow* window : m_windows) {
        // An empty text box being typed into is neither asked about nor saved.
        window->pageView()->endTextEditing();
        if (window->score() != nullptr)
            scores.push_back(window->score());
    }
    const Controller::TerminateReply reply = m_controller->applicationShouldTerminate(scores);
    // The open ports, the protocols and the follow method open again next time.
    if (m_networkPortPanel)
        m_networkPortPanel->storeNetworkSettings();
    // The open panels and inspector panes are kept even when the quit is cancelled.
    savePreferences();
    if (reply == Controller::TerminateReply::Cancel)
        return false;
    WindowRestoration::write(*m_defaults, records);
    m_quitting = true;
    for (ScoreWindow* window : m_windows) {
        if (window->score() != nullptr)
            m_controller->doFinalClose(*window->score());
    }
    m_controller->cleanUp();
    for (ScoreWindow* window : std::vector<ScoreWindow*>(m_windows))
        closeScoreWindow(*window);
    quit();
    return true;
}

bool QVApp::commitSession(bool mayAsk)
{
    if (m_quitting)
        return true;
    if (mayAsk)
        return quitRequested();
    // Nobody can be asked: the changed scores are kept as autosave copies,
    // which the next start offers back (the windows are left to the end of
    // the process, so no clean close removes the copies).
    for (ScoreWindow* window : m_windows) {
        if (window->score() != nullptr && window->score()->dirty())
            Autosave::performAutoSaveWith(*window->score());
    }
    WindowRestoration::write(*m_defaults, windowRecords());
    m_controller->calcOpenWindows();
    m_controller->calcControlViews();
    m_controller->getPreferences().saveDefaults(*m_defaults);
    m_controller->cleanUp();
    m_quitting = true;
    quit();
    return true;
}

void QVApp::saveWindowState()
{
    WindowRestoration::write(*m_defaults, windowRecords());
}

std::vector<RestorationRecord> QVApp::windowRecords() const
{
    std::vector<RestorationRecord> records;
    for (const ScoreWindow* window : m_windows) {
        const ScoreView* score = window->score();
        // An untitled score has no file to open again.
        if (score == nullptr || !score->hasPath() || window->display() == nullptr)
            continue;
        const QRect frame = window->geometry();
        records.push_back(WindowRestoration::recordOf(*score, *window->display(),
            {static_cast<double>(frame.x()), static_cast<double>(frame.y()), static_cast<double>(frame.width()),
                static_cast<double>(frame.height())}));
    }
    return records;
}

std::vector<ScoreWindow*> QVApp::restoreWindows()
{
    std::vector<ScoreWindow*> restored;
    for (const auto& [score, record] : m_controller->reopenRestoreList()) {
        ScoreWindow* window = initializeNewDocument(*score);
        if (record.frameStr) {
            if (const std::optional<Rect> frame = WindowRestoration::parseFrame(*record.frameStr))
                window->positionWindow(QRect(static_cast<int>(frame->x), static_cast<int>(frame->y),
                    static_cast<int>(frame->width), static_cast<int>(frame->height)));
        }
        window->refresh();
        restored.push_back(window);
    }
    return restored;
}

void QVApp::windowBecameMain(QWidget* window)
{
    if (window == nullptr || (window->windowFlags() & Qt::WindowType_Mask) == Qt::Tool)
        return;
    auto* scoreWindow = qobject_cast<ScoreWindow*>(window);
    const std::optional<Controller::ControlsState> state =
        m_controller->windowDidBecomeMain(scoreWindow != nullptr ? scoreWindow->score() : nullptr);
    if (scoreWindow != nullptr && state)
        updateControls(*scoreWindow);
    percussionMapChanged();
    m_controller->doOverview();
}

void QVApp::updateControls(ScoreWindow& window)
{
    const std::optional<Controller::ControlsState> state = m_controller->updateControls(window.score());
    if (!state)
        return;
    window.setAllControls();
    // The toolbar's hot buttons show the armed code when it is one of theirs.
    if (WindowToolbar* toolbar = window.toolbar(); toolbar != nullptr && m_controller->hotButton() <= 3)
        toolbar->setHotButton(state->hotButton);
    const auto found = m_edits.find(&window);
    if (found != m_edits.end()) {
        if (found->second.undo != nullptr)
            found->second.undo->setEnabled(state->canUndo);
        if (found->second.redo != nullptr)
            found->second.redo->setEnabled(state->canRedo);
    }
    if (auto* edits = m_controlPanel != nullptr ? qobject_cast<EditPane*>(m_controlPanel->paneContent(8)) : nullptr)
        edits->setUndoEnabled(state->canUndo, state->canRedo);
    if (auto* spatial = qobject_cast<SpatialScorePanel*>(spatialPanel()))
        spatial->refresh();
}

void QVApp::toggleGrid(QAction* item)
{
    const std::string_view title = m_controller->toggleGrid();
    for (ScoreWindow* window : m_windows) {
        setUpPageView(*window);
    }
    if (item != nullptr)
        item->setText(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

void QVApp::toggleMultiPageDisplay()
{
    ScoreWindow* window = windowOf(m_controller->scoreView());
    if (window != nullptr && window->display() != nullptr)
        window->setMultiPage(!window->display()->multiPageDisplay());
}

}  // namespace tessarel
