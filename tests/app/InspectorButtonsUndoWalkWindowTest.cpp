// Every button of every inspector pane, pressed on a string quartet with its
// first two bars selected: each leaves the saved score as it was, or one Undo
// gives back the score's bytes and one Redo the changed bytes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/PrivateFolder.h"
#include "tests/support/QuietProgram.h"
#include "views/InspectorPanel.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {
namespace inspector_buttons_undo_walk_test {

using test::MenuWalk;

// One button as the walk finds it: its pane, its place among the pane's
// buttons (names repeat across a pane's matrices) and what it shows.
struct PaneButton {
    int pane = 0;
    int index = 0;
    std::string label;
};

// Window > Inspector on `window`, then the pane chosen from whichever pop-up
// lists it, as a user chooses it; the pane's widget, or null.
QWidget* openPane(QVApp& app, ScoreWindow& window, int pane)
{
    InspectorPanel* panel = app.getInspectorPanel();
    if (panel == nullptr || !panel->isVisible()) {
        for (QAction* action : window.findChildren<QAction*>())
            if (action->objectName() == QStringLiteral("showInspectorPanel"))
                action->trigger();
        panel = app.getInspectorPanel();
    }
    if (panel == nullptr)
        return nullptr;
    QComboBox* menu = pane < InspectorPanel::itemsPerMenu ? panel->inspectorItems() : panel->inspectorItems2();
    const int index = menu->findData(pane);
    if (index < 0)
        return nullptr;
    menu->setCurrentIndex(index);
    emit menu->activated(index);
    QApplication::processEvents();
    return panel->inspectorView()->widget();
}

// The buttons a user can press on the pane: shown and enabled. A button
// holding a menu only shows its choices.
std::vector<QAbstractButton*> pressable(QVApp& app, QWidget& pane)
{
    std::vector<QAbstractButton*> found;
    for (QAbstractButton* button : pane.findChildren<QAbstractButton*>()) {
        const auto* push = qobject_cast<QPushButton*>(button);
        if (button->isVisibleTo(app.getInspectorPanel()) && button->isEnabled() && (push == nullptr || push->menu() == nullptr))
            found.push_back(button);
    }
    return found;
}

std::string labelOf(const QAbstractButton& button)
{
    std::string label = button.objectName().toStdString();
    const std::string text = button.text().toStdString();
    if (!text.empty())
        label += (label.empty() ? "\"" : " \"") + text + "\"";
    return label.empty() ? "(unnamed)" : label;
}

// The window opened on the score with bars 1 and 2 selected, made the
// window the inspector acts on.
ScoreWindow* openSelected(QVApp& app, const std::filesystem::path& score)
{
    ScoreWindow* window = app.openFile(score);
    if (window == nullptr || window->score() == nullptr)
        return nullptr;
    window->resize(900, 700);
    window->show();
    app.windowBecameMain(window);
    QApplication::processEvents();
    MenuWalk::selectFirstBars(app, *window);
    return window;
}

// A question a button asks is answered with its first button; a dialog it
// opens is closed unused.
struct AnswerQuestions {
    QTimer timer;
    AnswerQuestions()
    {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                return;
            }
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (!box->buttons().isEmpty())
                    box->buttons().front()->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        timer.start(20);
    }
};

std::string outcomeOf(QVApp& app, const std::filesystem::path& score, const PaneButton& press)
{
    ScoreWindow* window = openSelected(app, score);
    if (window == nullptr)
        return "the score did not open";
    QWidget* pane = openPane(app, *window, press.pane);
    std::string fault;
    const std::vector<QAbstractButton*> buttons = pane != nullptr ? pressable(app, *pane) : std::vector<QAbstractButton*>{};
    if (press.index >= static_cast<int>(buttons.size()) || labelOf(*buttons[static_cast<std::size_t>(press.index)]) != press.label) {
        MenuWalk::close(*window);
        return "the button is gone";
    }
    QAction* undo = window->findChild<QAction*>(QStringLiteral("undoMenu"));
    QAction* redo = window->findChild<QAction*>(QStringLiteral("redoMenu"));
    const std::vector<uint8_t> before = MenuWalk::bytesOf(app, *window->score());
    {
        AnswerQuestions answer;
        buttons[static_cast<std::size_t>(press.index)]->click();
        QApplication::processEvents();
    }
    if (window->score() == nullptr)
        return "the score went";
    const std::vector<uint8_t> after = MenuWalk::bytesOf(app, *window->score());
    if (after != before) {
        if (undo == nullptr || !undo->isEnabled())
            fault = "changed the score with Undo greyed out";
        else {
            undo->trigger();
            // For the one chasing a fault: the states as files (tools/archive-dump shows them).
            if (const char* folder = std::getenv("INSPECTOR_WALK_DUMP"))
                MenuWalk::dumpStates(folder,
                    {{"before.qv", before}, {"after.qv", after}, {"undone.qv", MenuWalk::bytesOf(app, *window->score())}});
            if (MenuWalk::bytesOf(app, *window->score()) != before)
                fault = "Undo (\"" + undo->text().toStdString() + "\") did not give the score back";
            else if (redo == nullptr || !redo->isEnabled())
                fault = "Redo greyed out after Undo";
            else {
                redo->trigger();
                if (const char* folder = std::getenv("INSPECTOR_WALK_DUMP"))
                    MenuWalk::dumpStates(folder, {{"redone.qv", MenuWalk::bytesOf(app, *window->score())}});
                if (MenuWalk::bytesOf(app, *window->score()) != after)
                    fault = "Redo did not give the change back";
            }
        }
    }
    MenuWalk::close(*window);
    return fault;
}

// Buttons still known to leave the score otherwise than Undo and Redo say.
// Each is a fault; the walk fails when one is mended without leaving the
// list, so the list only shrinks. A partial measure made of a bar whose
// slur runs past the bar's new end: its redo gives the slur only the notes
// the bar still holds, where the command left it listing all five.
const std::set<std::string>& stillFaulty()
{
    static const std::set<std::string> buttons {"partialMeasurePane > createPartialMeasure \"Create\""};
    return buttons;
}

TEST(InspectorButtonsUndoWalkWindowTest, EveryPaneButtonLeavesTheScoreOrUndoesToTheByte)
{
    test::QuietProgram run;
    test::PrivateFolder folder("inspector-walk");
    const std::filesystem::path score = MenuWalk::writeQuartet(run.app, folder.path());
    ASSERT_FALSE(score.empty());

    std::vector<PaneButton> presses;
    {
        ScoreWindow* window = openSelected(run.app, score);
        ASSERT_NE(window, nullptr);
        for (int pane = 0; pane < InspectorPanel::paneCount; ++pane) {
            QWidget* widget = openPane(run.app, *window, pane);
            ASSERT_NE(widget, nullptr) << InspectorPanel::paneNames()[static_cast<std::size_t>(pane)];
            const std::vector<QAbstractButton*> buttons = pressable(run.app, *widget);
            for (std::size_t index = 0; index < buttons.size(); ++index)
                presses.push_back({pane, static_cast<int>(index), labelOf(*buttons[index])});
        }
        MenuWalk::close(*window);
    }
    ASSERT_FALSE(presses.empty());

    std::vector<std::string> faults;
    for (const PaneButton& press : presses) {
        const std::string name = std::string(InspectorPanel::paneNames()[static_cast<std::size_t>(press.pane)]) + " > "
            + press.label;
        if (const char* only = std::getenv("INSPECTOR_WALK_ONLY"); only != nullptr && name.find(only) == std::string::npos)
            continue;
        const std::string fault = outcomeOf(run.app, score, press);
        if (std::getenv("INSPECTOR_WALK_LIST") != nullptr)
            std::cerr << name << ": " << (fault.empty() ? "ok" : fault) << "\n";
        if (stillFaulty().contains(name) == fault.empty())
            faults.push_back(name + ": " + (fault.empty() ? "mended: take it off the list of known faults" : fault));
    }
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << presses.size() << " buttons:\n" << all;
}

}  // namespace inspector_buttons_undo_walk_test
}  // namespace
}  // namespace tessarel
