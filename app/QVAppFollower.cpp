// The score follower's windows, its action library and note data, and the break-point functions.
#include "app/QVApp.h"
#include "app/AppShellAdapters.h"

#include "app/AppAntescofoHost.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "editing/BreakPointEditor.h"
#include "editing/GFWDNoteController.h"
#include "interaction/panels/AntescofoController.h"
#include "interaction/panels/FollowerMessageEditor.h"
#include "model/lines/LMImportBPF.h"
#include "platform/qt/QtTimerService.h"
#include "views/AntescofoWindow.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/panels/AntescofoPanel.h"
#include "views/panels/BreakPointPanel.h"
#include "views/panels/FollowerMessageWindow.h"
#include "views/panels/GFWDEditorPanel.h"
#include "views/panels/GFWDNotePanel.h"
#include "views/panels/NetworkPortWindow.h"

#include <chrono>

namespace tessarel {

// Registers the makers of the four follower windows and builds the controller behind the transport
// panel. The makers run later, when a panel is asked for, and capture this, so they read the
// members as they stand then.
void QVApp::startFollowerPanels()
{
    m_panels->registerPanel(ShellPanel::FollowerMonitor, [this] {
        // The lambda is the window's clock: seconds as a double from a steady clock, so 1500 ms
        // since its epoch reads 1.5. Only differences between readings mean anything, and changing
        // the system time doesn't disturb them.
        auto* window = new AntescofoWindow(m_controller->drawer(), *m_remoteTimers, [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        });
        // The monitor's buttons talk to the follower on the main score's first
        // channel, connected first when it is not.
        window->panel().sendImmediateMessage = [this](const std::string& text) {
            // The main score is looked up at each send, so a change of score is followed. Without
            // a score or a player the text is dropped silently.
            if (ScoreView* score = m_controller->scoreView(); score != nullptr && m_midiPlayer)
                m_midiPlayer->sendImmediateMessage(text, score);
        };
        return static_cast<QWidget*>(window);
    });
    // The follower player panel sends on the main score's first channel too.
    m_antescofoHost = std::make_unique<AppAntescofoHost>(*m_controller, *m_documents, [this](const std::string& text) {
        if (ScoreView* score = m_controller->scoreView(); score != nullptr && m_midiPlayer)
            m_midiPlayer->sendImmediateMessage(text, score);
    });
    // The controller is built on references to the host and these timers, so both have to exist
    // before it.
    m_antescofoTimers = std::make_unique<QtTimerService>();
    m_antescofoController = std::make_unique<AntescofoController>(*m_antescofoHost, *m_antescofoTimers);
    m_panels->registerPanel(ShellPanel::FollowerTransport,
        [this] { return static_cast<QWidget*>(new AntescofoPanel(*m_antescofoController, &m_shellAdapters->followerExport)); });
    m_panels->registerPanel(ShellPanel::FollowerMessages, [this] {
        return static_cast<QWidget*>(new FollowerMessageWindow(
            *m_followerMessages, [this] { return m_controller->scoreView(); },
            [this](ScoreView& score) {
                // The window refreshed is that of the score handed in, which the callback doesn't
                // assume to be the main one.
                if (ScoreWindow* window = windowOf(&score))
                    window->refresh();
            }));
    });
    m_panels->registerPanel(ShellPanel::NetworkPorts,
        [this] { return static_cast<QWidget*>(new NetworkPortWindow(*m_networkPortPanel)); });
}

AntescofoView& QVApp::antescofoView()
{
    // The monitor is made here if it hasn't been yet, so the strip can be had before the window is
    // first shown. Its maker must already be registered by startFollowerPanels.
    return qobject_cast<AntescofoWindow*>(m_panels->ensure(ShellPanel::FollowerMonitor))->strip();
}

void QVApp::showAntescofoMonitor()
{
    m_controller->togglePanel(ShellPanel::FollowerMonitor);
}

void QVApp::showAntescofoPanel()
{
    m_followerMessages->showAntescofoPanel();
    if (m_controller->togglePanel(ShellPanel::FollowerMessages)) {
        // The panel is fetched after the toggle, since the toggle may be what first makes it.
        if (auto* window = qobject_cast<FollowerMessageWindow*>(m_panels->panel(ShellPanel::FollowerMessages)))
            window->showValues();
    }
}

void QVApp::showAntescofoTransportPanel()
{
    if (!m_controller->togglePanel(ShellPanel::FollowerTransport))
        return;
    // A true result from the toggle doesn't tell opening from closing, so the visibility is asked
    // for separately.
    const bool shown = m_panels->isPanelVisible(ShellPanel::FollowerTransport);
    // The controller hears of closing as well as opening; the network update and the redraw below
    // follow only on opening, in that order.
    m_antescofoController->setVisible(shown);
    if (!shown)
        return;
    m_antescofoController->updateNetwork();
    if (auto* panel = qobject_cast<AntescofoPanel*>(m_panels->panel(ShellPanel::FollowerTransport)))
        panel->refresh();
}

void QVApp::showGFWDEditor()
{
    if (m_actionLibrary != nullptr && m_actionLibrary->isVisible()) {
        // Uses close() where the other editors here use hide(), because handing the library back
        // to the main score hangs on closing.
        m_actionLibrary->close();
        return;
    }
    // The library shows the main score's copy and hands the edits back to
    // the main score on closing.
    if (ScoreView* score = m_controller->scoreView())
        score->syncToGFWDEditor();
    if (m_actionLibrary == nullptr) {
        m_actionLibrary = new GFWDEditorPanel(*m_controller->gfwdController(), [this] {
            // The main score takes the library back and its page's group and
            // loop texts measure themselves again.
            if (ScoreView* score = m_controller->scoreView()) {
                score->updateGFWDsThisPage();
                if (ScoreWindow* window = windowOf(score))
                    window->refresh();
            }
        });
        // The panel outlives its closing, so the next call reuses it and only fills its rows
        // again.
        m_actionLibrary->setAttribute(Qt::WA_DeleteOnClose, false);
        m_actionLibrary->setWindowFlag(Qt::Tool);
    }
    // Runs on every opening, after the sync above, so the rows come from the main score's present
    // library.
    m_actionLibrary->showRows();
    m_actionLibrary->show();
    m_actionLibrary->raise();
}

void QVApp::showGFWDNoteEditor()
{
    if (m_actionData != nullptr && m_actionData->isVisible()) {
        m_actionData->hide();
        return;
    }
    if (m_actionData == nullptr) {
        // The callback finds the main score's window at each call, because this panel is made once
        // and kept.
        m_actionData = new GFWDNotePanel(m_notation->mainScore, m_controller->gfwdNoteController(), [this] {
            if (ScoreView* score = m_controller->scoreView())
                if (ScoreWindow* window = windowOf(score))
                    window->refresh();
        });
    }
    m_actionData->openGFWDNotePanel();
}

void QVApp::showBreakPointEditor()
{
    if (m_breakPoints != nullptr && m_breakPoints->isVisible()) {
        m_breakPoints->hide();
        return;
    }
    if (m_breakPoints == nullptr) {
        // The editor is a member of its own because pasteBPF reads the function from it too.
        if (!m_breakPointEditor)
            m_breakPointEditor = std::make_unique<BreakPointEditor>();
        m_breakPoints = new BreakPointPanel(
            *m_breakPointEditor, drawer(),
            [this] {
                ScoreView* score = m_controller->scoreView();
                return score != nullptr ? score->editList() : ScoreView::ImageList {};
            },
            [this] { pasteBPF(); });
        // Set before show(), since changing a window flag hides a widget in Qt.
        m_breakPoints->setWindowFlag(Qt::Tool);
    }
    m_breakPoints->show();
    m_breakPoints->raise();
}

BreakPointPanel* QVApp::breakPointPanel() const
{
    // Null until showBreakPointEditor has made the panel.
    return m_breakPoints.data();
}

// Puts the edited function into the main score by way of the clipboard, so both the selection and
// the clipboard contents are replaced.
void QVApp::pasteBPF()
{
    ScoreWindow* window = m_controller->scoreView() != nullptr ? windowOf(m_controller->scoreView()) : nullptr;
    if (window == nullptr || !m_breakPointEditor)
        return;
    ScoreView& score = *window->score();
    // The function is made with the score's next ID. If none results, the method leaves before the
    // selection is touched.
    auto function = m_breakPointEditor->functionForPaste(score.nextID());
    if (!function)
        return;
    // Copied as the whole selection, then pasted exactly at the cursor.
    score.setEditList(ScoreView::ImageList {function});
    // Pasting waits for a successful copy; otherwise whatever was on the clipboard before would
    // land in the score.
    if (performEdit(*window, EditCommands::Item::Copy))
        performEdit(*window, EditCommands::Item::ExactPaste);
}

}  // namespace tessarel
