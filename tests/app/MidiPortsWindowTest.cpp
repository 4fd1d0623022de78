// The program without any MIDI system (no sequencer device, no JACK server):
// it starts all the same, lists no MIDI ports, and its MIDI ports panel says
// why.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include <cstdlib>

#include "app/QVApp.h"
#include "devices/MIDIController.h"
#include "tests/support/QuietProgram.h"
#include "views/ScoreWindow.h"
#include "views/panels/MidiPortsPanel.h"

namespace tessarel {
namespace {
namespace midi_ports_window_test {

// Matches by the visible English text at both levels, so renaming the menu or the item makes this
// return nullptr, which the test asserts against before it triggers the action.
QAction* midiPortsItem(ScoreWindow& window)
{
    for (QAction* top : window.menuBar()->actions()) {
        // An action placed directly on the menu bar has no menu, and the inner loop would
        // dereference null.
        if (top->text() != QStringLiteral("Window") || top->menu() == nullptr)
            continue;
        for (QAction* item : top->menu()->actions()) {
            if (item->text() == QStringLiteral("MIDI Ports"))
                return item;
        }
    }
    return nullptr;
}

TEST(MidiPortsWindow, WithoutAnyMidiSystemTheProgramRunsAndThePanelSaysWhy)
{
    test::QuietProgram run;
    ASSERT_NE(run.app.midiController(), nullptr);
    // Everything below holds only where no MIDI system is found, so a machine that has one skips
    // the test instead of failing it.
    if (run.app.midiController()->available())
        GTEST_SKIP() << "a MIDI system is present here (" << run.app.midiController()->apiName() << ")";
    EXPECT_TRUE(run.app.midiController()->driversIn().empty());
    EXPECT_TRUE(run.app.midiController()->driversOut().empty());
    EXPECT_FALSE(run.app.midiController()->problem().empty());

    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    QAction* item = midiPortsItem(*window);
    ASSERT_NE(item, nullptr);
    item->trigger();
    MidiPortsPanel* panel = nullptr;
    // Triggering the action returns no pointer to the panel, so it is looked for by type among the
    // application's top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<MidiPortsPanel*>(widget))
            panel = found;
    }
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->status()->text().startsWith(QStringLiteral("MIDI is off: "))) << panel->status()->text().toStdString();
    // An empty string is contained in any text, so this check relies on problem() having been
    // found non-empty above.
    EXPECT_TRUE(panel->status()->text().contains(QString::fromStdString(run.app.midiController()->problem())));
    for (int row = 0; row < MidiPortsPanel::rows; ++row)
        EXPECT_FALSE(panel->midiOutButtons(row, 1)->isEnabled()) << row;
}

} // namespace midi_ports_window_test
} // namespace
} // namespace tessarel
