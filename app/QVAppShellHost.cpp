// What the controller asks of the window side (ShellHost): the information panel, showing, closing
// and redrawing scores, and the small requests of its commands.
#include "app/QVApp.h"

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/keys/KeyboardEntry.h"
#include "views/InfoPanel.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowControlsBar.h"
#include "views/panels/MidiSetupPanel.h"
#include "views/panels/TextLibraryPanel.h"
#include "views/panels/TransportController.h"
#include "views/panels/VelocityPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>

namespace tessarel {

// Turns requests about a score, or about the app as a whole, into work on the window or panel
// concerned. Score requests go through windowOf, and a score without a window is passed over
// quietly. The information panel is obtained through ensure on first need and then kept in
// m_infoPanel, while requests to the other panels use a plain lookup and skip a null result.
// Closing a score also shares the m_closingWithoutAsking flag with the rest of the class.
InfoPanel* QVApp::getInfoPanel()
{
    if (m_infoPanel == nullptr)
        m_infoPanel = qobject_cast<InfoPanel*>(m_panels->ensure(ShellPanel::InfoPanel));
    return m_infoPanel;
}

void QVApp::infoPanel()
{
    getInfoPanel()->toggle();
}

void QVApp::showInfoPanel()
{
    InfoPanel* panel = getInfoPanel();
    panel->show();
    panel->raise();
}

void QVApp::showLoadingText(std::string_view text)
{
    // A string_view need not end in a zero byte, so its length goes along with the pointer.
    getInfoPanel()->showLoadingText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// Tests the member instead of calling getInfoPanel(), so a request to hide never creates the
// panel.
void QVApp::orderOutInfoPanel()
{
    if (m_infoPanel != nullptr)
        m_infoPanel->hide();
}

// Hides the panel at once; no timer is started here.
void QVApp::timedSplash()
{
    orderOutInfoPanel();
}

void QVApp::showScoreWindow(ScoreView& score)
{
    initializeNewDocument(score);
}

void QVApp::enterCommand(ScoreView& score, std::string_view text)
{
    ScoreWindow* window = windowOf(&score);
    if (window == nullptr || window->keyboardEntry() == nullptr)
        return;
    // The chooser gets the text first, so that it is in place when the window is told to show the
    // command.
    window->keyboardEntry()->chooser().setCommand(text);
    window->showCommand();
}

// Raising changes only the stacking order; activateWindow is what asks for the keyboard focus. The
// insertRest: and midiReset: commands end with this so that keys go to the score again.
void QVApp::activateMainWindow()
{
    if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
        window->raise();
        window->activateWindow();
    }
}

void QVApp::closeScoreWindow(ScoreView& score)
{
    ScoreWindow* window = windowOf(&score);
    if (window == nullptr)
        return;
    // The flag covers just this one call. The missing-window return comes before it, so that path
    // cannot leave the flag set for a later close.
    m_closingWithoutAsking = true;
    closeScoreWindow(*window);
    m_closingWithoutAsking = false;
}

void QVApp::pageSizeChanged(ScoreView& score)
{
    ScoreWindow* window = windowOf(&score);
    if (window == nullptr || window->display() == nullptr)
        return;
    // With several pages displayed the window keeps its geometry and is only updated and redrawn.
    if (!window->display()->multiPageDisplay()) {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QRect frame = window->geometry();
        // The allowance is taken off the screen's free area because geometry() leaves out the
        // window frame. With no screen at all, the current frame serves as the limit.
        const QRect available = screen != nullptr ? screen->availableGeometry().marginsRemoved(ScoreWindow::frameAllowance)
                                                  : frame;
        const Rect page = window->display()->pageRect();
        // The menus, tool bars and scroll bars around the pages come on top.
        const QSize viewport = window->scrollArea()->viewport()->size();
        // Whatever the viewport does not cover counts as surroundings: a 1000 by 800 window with a
        // 960 by 700 viewport gives 40 and 100, so a 600 by 750 page asks for 640 by 850. The
        // clamp keeps a viewport larger than the window from shrinking the request.
        const float chromeWidth = static_cast<float>(std::max(0, frame.width() - viewport.width()));
        const float chromeHeight = static_cast<float>(std::max(0, frame.height() - viewport.height()));
        const Controller::Frame fitted = Controller::fitWindowToPage({frame.x(), frame.y(), frame.width(), frame.height()},
            {static_cast<float>(page.width) + chromeWidth, static_cast<float>(page.height) + chromeHeight},
            {available.x(), available.y(), available.width(), available.height()});
        window->setGeometry(fitted.x, fitted.y, fitted.width, fitted.height);
    }
    window->updateWindow();
    window->refresh();
}

// Unlike closeScoreWindow, this leaves m_closingWithoutAsking alone and goes through the window's
// ordinary close.
void QVApp::performClose(ScoreView& score)
{
    if (ScoreWindow* window = windowOf(&score))
        window->close();
}

void QVApp::scoreLeaving(ScoreView& score)
{
    // The velocity panel is told even when the score has no window. qobject_cast passes null
    // through, so a null lookup needs no test of its own.
    if (auto* velocities = qobject_cast<VelocityPanel*>(m_panels->panel(ShellPanel::VelocityPanel)))
        velocities->scoreLeaving(&score);
    if (ScoreWindow* window = windowOf(&score))
        window->stopAutoSave();
}

void QVApp::redrawScore(ScoreView& score)
{
    if (ScoreWindow* window = windowOf(&score))
        window->refresh();
}

// Returns false when there is no transport panel, which tells the caller that the change was not
// applied.
bool QVApp::adjustTransportTempo(float delta)
{
    auto* transport = qobject_cast<TransportController*>(m_panels->panel(ShellPanel::Transport));
    if (transport == nullptr)
        return false;
    transport->adjustTempo(delta);
    return true;
}

void QVApp::transferText(ScoreView& score, const std::vector<uint8_t>& richText, bool below)
{
    // Object entry's hand-over of outside texts makes the measure text; it
    // arrives with the other ways into a score.
    (void)score;
    (void)richText;
    (void)below;
}

void QVApp::textLibraryChanged()
{
    if (auto* panel = qobject_cast<TextLibraryPanel*>(m_panels->panel(ShellPanel::TextLibrary)))
        panel->showLibrary();
}

void QVApp::percussionMapChanged()
{
    if (auto* panel = qobject_cast<MidiSetupPanel*>(m_panels->panel(ShellPanel::MidiSetup)))
        panel->showPercussion();
}

bool QVApp::shiftHeld() const
{
    // This is the modifier state Qt last recorded from events, not a fresh query of the keyboard.
    return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

void QVApp::showErrorIndicator(bool on)
{
    // The indicator is set in every listed window, not just the main score's; windows without a
    // controls bar are skipped.
    for (ScoreWindow* window : m_windows) {
        if (window->controlsBar() != nullptr)
            window->controlsBar()->setErrorShown(on);
    }
}

}  // namespace tessarel
