// The notation panels the controller shows in the whole program (offscreen):
// the edit inspector, the lute panel and the Lumora tools acting on a legacy
// note of the window's score.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <memory>

#include "app/Controller.h"
#include "app/NotationActions.h"
#include "app/QVApp.h"
#include "app/SpecialNotationActions.h"
#include "app/ShellHost.h"
#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"
#include "model/notes/LMLumoraNote.h"
#include "platform/DefaultsStore.h"
#include "views/InspectorWindow.h"
#include "views/ScoreWindow.h"
#include "views/panels/LumoraPanel.h"
#include "views/panels/LutePanel.h"

namespace tessarel {
namespace {
namespace notation_panels_window_test {

// Starts the program with one new score open and made the controller's main window score, so the
// panels have something to act on. The argument storage is declared before app, so it is built
// earlier and destroyed later than the application that reads it. If no window opens, window and
// score stay null; both tests assert on score before going further.
struct PanelsProgram {
    int argc = 1;
    // Eleven letters and the closing zero fill the twelve bytes exactly. The array is writable
    // because argv holds char*, not const char*.
    char name[12] = "tessarelpro";
    char* argv[2] = {name, nullptr};
    QVApp app {argc, argv};
    ScoreWindow* window = nullptr;
    ScoreView* score = nullptr;

    PanelsProgram()
    {
        // The store goes in before newScore, so whatever the window reads of the defaults while
        // opening comes from this one.
        app.setDefaultsStore(std::make_unique<DefaultsStore>());
        window = app.newScore();
        score = window != nullptr ? window->score() : nullptr;
        if (score != nullptr)
            app.controller().setMainWindowScore(score);
        app.controlPanel();
    }

    // Matches the item's whole text and gives null when there is none. It uses window unchecked,
    // which is sound once score is known not to be null, since score is taken from window.
    QAction* windowItem(const QString& title) const
    {
        for (QAction* menu : window->menuBar()->actions())
            if (menu->text() == QStringLiteral("Window") && menu->menu() != nullptr)
                for (QAction* item : menu->menu()->actions())
                    if (item->text() == title)
                        return item;
        return nullptr;
    }
};

TEST(NotationPanelsWindow, TheControllerShowsAndHidesTheInspectorAndTheLutePanel)
{
    PanelsProgram p;
    ASSERT_NE(p.score, nullptr);
    ASSERT_NE(p.app.editPanel(), nullptr);
    NotationActions& actions = p.app.controller().notationActions();
    const bool before = p.app.editPanel()->isVisible();
    // Two calls, judged against the state found at the start: a panel that begins visible must go
    // to hidden and back to visible. The test needs no fixed starting state this way.
    for (const bool visible : {!before, before}) {
        // True is expected for hiding as well as for showing, so the result does not tell the new
        // state; isVisible does.
        EXPECT_TRUE(actions.showInspectorPanel());
        EXPECT_EQ(p.app.editPanel()->isVisible(), visible);
    }

    LutePanel* lute = p.app.lutePanel();
    ASSERT_NE(lute, nullptr);
    EXPECT_FALSE(lute->isVisible()) << "made, not shown";
    ASSERT_TRUE(p.app.controller().specialNotationActions().showLutePanel());
    EXPECT_TRUE(lute->isVisible()) << "the panel shown is the one answered";
}

// Window > Lumora Tools shows the panel and hides it again; its buttons set
// the accidental and the ledger lines of the selected legacy note.
TEST(NotationPanelsWindow, TheLumoraToolsActOnTheSelectedLegacyNote)
{
    PanelsProgram p;
    ASSERT_NE(p.score, nullptr);
    QAction* item = p.windowItem(QStringLiteral("Lumora Tools"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    LumoraPanel* panel = p.app.lumoraPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // For a look at the panel.
    panel->grab().save(QString::fromStdString(
        (std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "lumora-panel.png").string()));

    Measure& first = *p.score->voices()[0][0];
    // The new note borrows the staff of the measure's first note below, and front() on an empty
    // list would be undefined.
    ASSERT_FALSE(first.noteList().empty());
    auto legacy = LMLumoraNote::create();
    legacy->setQVScore(p.score);
    legacy->setImageID(p.score->nextID());
    legacy->setStaffAssoc(first.noteList().front()->staffAssoc());
    legacy->setPointSize(24.0f);
    legacy->setMeasureNum(0);
    legacy->setVoiceNum(0);
    legacy->setBeatPos(1.0f);
    legacy->setSteps(4);
    legacy->setY1FromSteps(4);
    first.addImage(legacy);
    // Clearing before appending leaves the new note as the one selected, so the buttons have a
    // single target.
    p.score->clearEditListAndUpdate();
    p.score->appendToEditList(legacy);

    // One button press and the note's state expected after it. A row with a tool name presses that
    // tool button and its tag goes unused; a null tool presses the accidental button of that tag.
    struct Click {
        int accidentalTag;
        const char* tool;
        int accidental;
        bool shown;
        bool ledgers;
    };
    // A known start, since the rows all work on this one note and build on each other. Tags 4 and
    // 1 set the accidental and show it; tag 8 hides it but keeps the value, so the accidental is
    // still 4 while accOn is false.
    legacy->setAccidental(2);
    legacy->setAccOn(true);
    legacy->setLedgersOn(false);
    const Click clicks[] = {
        {4, nullptr, 4, true, false},
        {0, "Ledgers On", 4, true, true},
        {8, nullptr, 4, false, true},
        {0, "Ledgers Off", 4, false, false},
        {1, nullptr, 1, true, false},
    };
    for (const Click& click : clicks) {
        if (click.tool != nullptr) {
            QAbstractButton* button = panel->toolButton(QString::fromLatin1(click.tool));
            ASSERT_NE(button, nullptr) << click.tool;
            button->click();
        } else {
            QAbstractButton* button = panel->accidentalOutlet()->button(click.accidentalTag);
            ASSERT_NE(button, nullptr) << click.accidentalTag;
            button->click();
        }
        EXPECT_EQ(legacy->accidental(), click.accidental);
        EXPECT_EQ(legacy->accOn(), click.shown);
        EXPECT_EQ(legacy->ledgersOn(), click.ledgers);
    }
    // Button 1 raises the position by one and button 0 lowers it: 2 becomes 3, then two presses
    // give 1.
    legacy->setAccPos(2);
    panel->accPosOutlet()->button(1)->click();
    EXPECT_EQ(legacy->accPos(), 3);
    panel->accPosOutlet()->button(0)->click();
    panel->accPosOutlet()->button(0)->click();
    EXPECT_EQ(legacy->accPos(), 1);

    item->trigger();
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace notation_panels_window_test
}  // namespace
}  // namespace tessarel
