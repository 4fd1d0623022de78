// The instrument chains from the window: the toolbar's audio item opens the
// first chain's instrument editor once, and the Window menu's "Audio Units"
// shows the six chains, on the program's sound.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "app/QVApp.h"
#include "devices/AUEditController.h"
#include "devices/AudioSystem.h"
#include "devices/DLSController.h"
#include "interaction/window/WindowToolbar.h"
#include "platform/ManualTimers.h"
#include "platform/audio/AudioGraph.h"
#include "tests/support/QuietProgram.h"
#include "views/PluginEditorWindow.h"
#include "views/ScoreWindow.h"
#include "views/panels/AudioUnitPanel.h"

namespace tessarel {
namespace {
namespace audio_units_window_test {

// Answers the first item with exactly this title in a top-level menu titled "Window", or null when
// there is none. Top-level actions without a menu are passed over.
QAction* windowMenuItem(ScoreWindow& window, const QString& title)
{
    for (QAction* top : window.menuBar()->actions()) {
        if (top->text() != QStringLiteral("Window") || top->menu() == nullptr)
            continue;
        for (QAction* item : top->menu()->actions())
            if (item->text() == title)
                return item;
    }
    return nullptr;
}

// Counts over the whole application, so a second editor is noticed whichever window opened it;
// hidden editors do not count.
int visibleEditors()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<PluginEditorWindow*>(widget) != nullptr && widget->isVisible())
            ++count;
    return count;
}

TEST(AudioUnitsWindow, TheToolbarsAudioItemOpensTheInstrumentEditorOnce)
{
    test::QuietProgram run;
    // The sound of the program, without an output device.
    AudioGraph graph;
    ManualTimers timers;
    DLSController sound(&graph, &timers);
    run.app.controller().setSoundServices(&sound, &timers);
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->toolbar(), nullptr);
    AudioSystem* chain = run.app.controller().audioSystem();
    ASSERT_NE(chain, nullptr);
    // The steps below need a real instrument in the chain, so a machine without one skips the test
    // here instead of failing it.
    if (chain->getAUSynth() == nullptr)
        GTEST_SKIP() << "no LV2 instrument is installed";
    EXPECT_TRUE(graph.isConnected(AudioGraph::firstChainBus));

    ASSERT_TRUE(window->toolbar()->perform("showAudioUnitPanel:", 0));
    // Handles pending events first, so that the count sees the windows as they stand after the
    // action.
    QApplication::processEvents();
    EXPECT_EQ(visibleEditors(), 1);
    ASSERT_NE(chain->editor(AudioSystem::synthSlot), nullptr);
    // Performing the action again must leave the count at 1: no second editor, and the first one
    // not hidden.
    window->toolbar()->perform("showAudioUnitPanel:", 0);
    QApplication::processEvents();
    EXPECT_EQ(visibleEditors(), 1);

    QAction* item = windowMenuItem(*window, QStringLiteral("Audio Units"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    // Triggering the menu item hands back no window, so the panel is looked up among the top-level
    // widgets.
    AudioUnitPanel* panel = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<AudioUnitPanel*>(widget))
            panel = found;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The panel must name the same instrument as the controller's chain, which shows that both
    // work on one sound.
    EXPECT_EQ(panel->nameField(0, 0)->text().toStdString(), chain->slotName(AudioSystem::synthSlot));
    // Rows count from 0, so 5 is the sixth and last chain.
    EXPECT_TRUE(panel->nameField(5, 0)->isEnabled());
    // The loop walks a list returned by value, so closing windows does not disturb it.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<PluginEditorWindow*>(widget) != nullptr)
            widget->close();
    panel->close();
    QApplication::processEvents();
    // The sound and the timers were declared after run and are destroyed before it, so the
    // controller has to let go of them while they still exist.
    run.app.controller().setSoundServices(nullptr, nullptr);
}

} // namespace audio_units_window_test
} // namespace
} // namespace tessarel
