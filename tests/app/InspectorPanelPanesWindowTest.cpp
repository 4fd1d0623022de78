// The single-pane inspector as a user meets it: Window > Inspector with a
// note selected, a pane chosen from a pop-up, one of its controls used, the
// score changed and Edit > Undo taking the change back. Every pane shows
// controls, not its title; the panes are pictured for a look.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/NotationActions.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/tools/PageTools.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/System.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/QuietProgram.h"
#include "views/InspectorPanel.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"
#include "views/panels/ButtonMatrix.h"
#include "views/panels/NotesPane.h"
#include "views/panels/ObjectInfoPanel.h"
#include "views/panels/StaffPane.h"

namespace tessarel {
namespace {
namespace inspector_panel_panes_window_test {

namespace fs = std::filesystem;

struct InspectorUser {
    test::QuietProgram run;
    ScoreWindow* window = nullptr;
    InspectorPanel* panel = nullptr;

    InspectorUser()
    {
        window = run.app.newScore();
        if (window == nullptr)
            return;
        window->resize(900, 700);
        window->show();
        run.app.windowBecameMain(window);
        QApplication::processEvents();
    }
    ScoreView& score() const { return *window->score(); }

    QAction* item(const QString& menuTitle, const QString& title) const
    {
        for (QAction* menu : window->menuBar()->actions())
            if (menu->text() == menuTitle && menu->menu() != nullptr)
                for (QAction* each : menu->menu()->actions())
                    if (each->text() == title)
                        return each;
        return nullptr;
    }

    // Notes typed as the README has them: a value, then keypad intervals.
    void typeNotes(const char* value, const std::vector<int>& intervals)
    {
        test::typeText(*window->pageView(), value);
        for (int interval : intervals)
            test::keypad(*window->pageView(), interval);
    }

    std::vector<std::shared_ptr<LMImage>> notesOfFirstMeasure() const
    {
        std::vector<std::shared_ptr<LMImage>> notes;
        for (const auto& image : score().measureMaster().measureAt(0, 0)->noteList())
            if (dynamic_cast<LMNote*>(image.get()) != nullptr)
                notes.push_back(image);
        return notes;
    }

    // The select tool's mouse in the page view, at page points: a press, two
    // moves and a release, Shift held when asked (a rectangle more).
    void drag(Point from, Point to, bool shift = false)
    {
        PageView& view = *window->pageView();
        const auto send = [&](QEvent::Type type, Point at, Qt::MouseButtons buttons) {
            const Rect pixels = window->display()->viewRectFromPage(window->display()->cPage(), {at.x, at.y, 0.0, 0.0});
            const QPointF local(pixels.x + PageView::margin, pixels.y + PageView::margin);
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, local, view.mapToGlobal(local), button, buttons,
                shift ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::sendEvent(&view, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, {(from.x + to.x) / 2, (from.y + to.y) / 2}, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QApplication::processEvents();
    }

    void select(const std::vector<std::shared_ptr<LMImage>>& images)
    {
        score().clearEditListAndUpdate();
        for (const auto& image : images)
            score().appendToEditList(image);
    }

    // Window > Inspector, then the pane's title chosen from whichever pop-up lists it.
    QWidget* openPane(int number)
    {
        if (panel == nullptr || !panel->isVisible()) {
            QAction* inspector = nullptr;
            for (QAction* action : window->findChildren<QAction*>())
                if (action->objectName() == QStringLiteral("showInspectorPanel"))
                    inspector = action;
            if (inspector == nullptr)
                return nullptr;
            inspector->trigger();
            panel = run.app.getInspectorPanel();
        }
        QComboBox* menu = number < InspectorPanel::itemsPerMenu ? panel->inspectorItems() : panel->inspectorItems2();
        const int index = menu->findData(number);
        menu->setCurrentIndex(index);
        emit menu->activated(index);
        QApplication::processEvents();
        return panel->inspectorView()->widget();
    }

    void undo() const
    {
        QAction* undo = window->findChild<QAction*>(QStringLiteral("undoMenu"));
        ASSERT_NE(undo, nullptr);
        undo->trigger();
    }
};

template <typename T>
T* named(QWidget* pane, const char* name)
{
    return pane != nullptr ? pane->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

void keepShot(QWidget& widget, const std::string& name)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "inspector";
    fs::create_directories(folder);
    widget.grab().save(QString::fromStdString((folder / name).string()));
}

TEST(InspectorPanelPanesWindow, ASelectedNoteTakesAValueFromTheNoteAttributesPaneAndUndoTakesItBack)
{
    InspectorUser user;
    ASSERT_NE(user.window, nullptr);
    user.typeNotes("q", {1, 2});
    const auto notes = user.notesOfFirstMeasure();
    ASSERT_GE(notes.size(), 2U);
    user.select({notes.front()});
    const std::string before = test::describeVoice(user.score());

    QWidget* pane = user.openPane(InspectorPanel::noteAttributesPane);
    ASSERT_NE(pane, nullptr);
    EXPECT_NE(qobject_cast<NotesPane*>(pane), nullptr);
    EXPECT_TRUE(user.panel->isVisible());
    // Only the note's own attributes: the tremolo has a pane of its own.
    for (QGroupBox* box : pane->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        EXPECT_EQ(box->isVisible(), box->title() != QStringLiteral("Tremolo") && box->title() != QStringLiteral("Tuplet entry")
                                       && box->title() != QStringLiteral("Feathered beams"))
            << box->title().toStdString();
    keepShot(*user.panel, "note-attributes-pane.png");

    auto* values = named<ButtonMatrix>(pane, "rhythmOutlet");
    ASSERT_NE(values, nullptr);
    const int32_t records = user.score().undoer().recordCount();
    values->cellWithTag(1)->click();
    EXPECT_EQ(user.score().undoer().recordCount(), records + 1);
    EXPECT_EQ(static_cast<LMNote*>(notes.front().get())->noteDuration(), 2.0f) << test::describeVoice(user.score());
    user.undo();
    EXPECT_EQ(test::describeVoice(user.score()), before);
}

// One control of each pane that acts on the selection, used as a user would:
// one undo step that changes the music, taken back by Edit > Undo.
TEST(InspectorPanelPanesWindow, EachSelectionPaneActsInOneUndoStep)
{
    struct Use {
        int pane;
        const char* button;
        bool changesTheVoice;
    };
    const Use uses[] = {
        {InspectorPanel::tiesPane, "tieNotes", true},
        {InspectorPanel::tremoloPane, "addTremolo", false},
        {InspectorPanel::noteAttributesPane, "addDot", true},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.button);
        InspectorUser user;
        ASSERT_NE(user.window, nullptr);
        // Two quarters on one pitch: what a tie joins.
        user.typeNotes("q", {1, 1});
        const auto notes = user.notesOfFirstMeasure();
        ASSERT_GE(notes.size(), 2U);
        user.select({notes[0], notes[1]});
        const std::string before = test::describeVoice(user.score());
        QWidget* pane = user.openPane(use.pane);
        ASSERT_NE(pane, nullptr);
        auto* button = named<QAbstractButton>(pane, use.button);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisibleTo(user.panel));
        const int32_t records = user.score().undoer().recordCount();
        button->click();
        EXPECT_EQ(user.score().undoer().recordCount(), records + 1);
        if (use.changesTheVoice) {
            EXPECT_NE(test::describeVoice(user.score()), before);
        }
        user.undo();
        EXPECT_EQ(test::describeVoice(user.score()), before);
    }
}

// Each button of the Ties pane runs its own command: pressed on two quarters
// of one pitch (tied first where the command works on a tie), it leaves the
// undo step of that command and no other, and Edit > Undo takes it back.
TEST(InspectorPanelPanesWindow, EachTiesButtonRunsItsOwnCommand)
{
    struct Press {
        const char* button;
        bool tiedFirst;
        int32_t kind;
    };
    const Press presses[] = {
        {"tieNotes", false, UndoKind::notesTied},
        {"tieGroups", false, UndoKind::notesTied},
        {"untieNotes", true, UndoKind::tieRemoved},
        {"flipTie", true, UndoKind::tieFlipped},
        {"swallowTie", true, UndoKind::swallowTie},
        {"mergeNotes", true, UndoKind::mergeNotes},
        // The kinds of ties made dashed and made solid.
        {"makeTiesDashed", true, 122},
        {"makeTiesSolid", true, 124},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.button);
        InspectorUser user;
        ASSERT_NE(user.window, nullptr);
        user.typeNotes("q", {1, 1});
        const auto notes = user.notesOfFirstMeasure();
        ASSERT_GE(notes.size(), 2U);
        user.select({notes[0], notes[1]});
        QWidget* pane = user.openPane(InspectorPanel::tiesPane);
        ASSERT_NE(pane, nullptr);
        if (press.tiedFirst) {
            named<QAbstractButton>(pane, "tieNotes")->click();
            user.select({notes[0], notes[1]});
        }
        const std::string before = test::describeVoice(user.score());
        const int32_t records = user.score().undoer().recordCount();
        auto* button = named<QAbstractButton>(pane, press.button);
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_EQ(user.score().undoer().recordCount(), records + 1);
        EXPECT_EQ(user.score().undoer().recordAt(0).undoType(), press.kind);
        user.undo();
        EXPECT_EQ(test::describeVoice(user.score()), before);
    }
}

// Tie and Tie Groups part where the selection does: a note clicked alone is
// tied from the note before it by Tie, and by Tie Groups to nothing, as its
// rectangle holds no other; a rectangle over both notes is tied by either; a
// rectangle round each note is one selection to Tie, and to Tie Groups two
// groups whose notes are never tied to each other. The pane's buttons and the
// Notes menu's items alike; Undo unties.
TEST(InspectorPanelPanesWindow, TieAndTieGroupsTieWhatTheSelectionsRectanglesHold)
{
    enum class Sweep { SecondClicked, BothInOne, OneEach };
    struct Row {
        const char* what;
        Sweep sweep;
        const char* button;
        bool tied;
    };
    const Row rows[] = {
        {"the second note clicked, Tie", Sweep::SecondClicked, "tieNotes", true},
        {"the second note clicked, Tie Groups", Sweep::SecondClicked, "tieGroups", false},
        {"both in one rectangle, Tie", Sweep::BothInOne, "tieNotes", true},
        {"both in one rectangle, Tie Groups", Sweep::BothInOne, "tieGroups", true},
        {"a rectangle round each, Tie", Sweep::OneEach, "tieNotes", true},
        {"a rectangle round each, Tie Groups", Sweep::OneEach, "tieGroups", false},
    };
    for (const Row& row : rows)
    for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(row.what);
        SCOPED_TRACE(fromMenu ? "Notes > Stems, Ties and Slurs" : "the Ties pane");
        InspectorUser user;
        ASSERT_NE(user.window, nullptr);
        user.typeNotes("q", {1, 1});
        const auto notes = user.notesOfFirstMeasure();
        ASSERT_GE(notes.size(), 2U);
        auto* first = dynamic_cast<LMNote*>(notes[0].get());
        auto* second = dynamic_cast<LMNote*>(notes[1].get());
        ASSERT_TRUE(first != nullptr && second != nullptr);
        ASSERT_EQ(first->keyNote(), second->keyNote());
        ASSERT_NE(user.openPane(InspectorPanel::tiesPane), nullptr);
        user.score().clearEditListAndUpdate();
        user.score().setWhatFlag(PageTools::Select);
        const auto around = [](const LMNote* note) { return note->imageBounds().insetBy(-3.0, -3.0); };
        switch (row.sweep) {
        case Sweep::SecondClicked:
            user.drag({second->x1(), second->y1()}, {second->x1(), second->y1()});
            break;
        case Sweep::BothInOne: {
            const Rect both = around(first).united(around(second));
            user.drag({both.x, both.y}, {both.maxX(), both.maxY()});
            break;
        }
        case Sweep::OneEach:
            user.drag({around(first).x, around(first).y}, {around(first).maxX(), around(first).maxY()});
            user.drag({around(second).x, around(second).y}, {around(second).maxX(), around(second).maxY()}, true);
            break;
        }
        const auto selected = [&user](const LMNote* note) {
            const auto& list = user.score().editList();
            return std::any_of(list.begin(), list.end(), [note](const auto& image) { return image.get() == note; });
        };
        ASSERT_EQ(selected(first), row.sweep != Sweep::SecondClicked);
        ASSERT_TRUE(selected(second));
        if (fromMenu) {
            const bool groups = std::string(row.button) == "tieGroups";
            QAction* item = test::MenuWalk::find(*user.window,
                {QStringLiteral("Notes"), QStringLiteral("Stems, Ties and Slurs"),
                groups ? QStringLiteral("Tie Groups") : QStringLiteral("Tie Notes")});
            ASSERT_NE(item, nullptr);
            user.run.app.updateEditItems(*user.window);
            for (QMenu* menu = qobject_cast<QMenu*>(item->parent()); menu != nullptr;
                 menu = qobject_cast<QMenu*>(menu->parent()))
                emit menu->aboutToShow();
            ASSERT_TRUE(item->isEnabled());
            item->trigger();
            QApplication::processEvents();
        } else {
            QWidget* pane = user.openPane(InspectorPanel::tiesPane);
            ASSERT_NE(pane, nullptr);
            auto* button = named<QAbstractButton>(pane, row.button);
            ASSERT_NE(button, nullptr);
            button->click();
        }
        EXPECT_EQ(first->startsTie() && first->tiedTo().get() == second && second->tiedFrom() == first, row.tied);
        user.undo();
        EXPECT_FALSE(first->startsTie());
        EXPECT_EQ(first->tiedTo(), nullptr);
    }
}

// Notes > Beams > Beam Groups beams each rectangle the selection shows on its
// own: of six unbeamed eighths, a rectangle over the first two heads and
// another over the last two become two beams (a rectangle also takes the
// note after it whose area it reaches), where one beam over the selection
// would join them.
TEST(InspectorPanelPanesWindow, BeamGroupsBeamsEachRectangleOnItsOwn)
{
    InspectorUser user;
    ASSERT_NE(user.window, nullptr);
    user.typeNotes("e", {1, 1, 1, 1, 1, 1});
    const auto images = user.notesOfFirstMeasure();
    ASSERT_EQ(images.size(), 6U);
    std::vector<LMNote*> notes;
    for (const auto& image : images)
        notes.push_back(dynamic_cast<LMNote*>(image.get()));
    user.select(images);
    user.run.app.controller().notationActions().unbeamNotes();
    for (const LMNote* note : notes)
        ASSERT_EQ(note->beam(), nullptr);
    user.score().clearEditListAndUpdate();
    user.score().setWhatFlag(PageTools::Select);
    // Each band from just before one head to just after the next, as high as
    // a stem either way.
    for (const std::size_t firstOfPair : {std::size_t {0}, std::size_t {4}}) {
        const LMNote& early = *notes[firstOfPair];
        const LMNote& late = *notes[firstOfPair + 1];
        const double reach = 4.0 * early.staffAssoc()->staffSpace();
        user.drag({early.x1() - 3.0, std::min(early.y1(), late.y1()) - reach},
            {late.x1() + 9.0, std::max(early.y1(), late.y1()) + reach}, firstOfPair != 0);
    }
    ASSERT_EQ(user.window->display()->selectionDisplay().numRects(), 2);
    QAction* item = test::MenuWalk::find(
        *user.window, {QStringLiteral("Notes"), QStringLiteral("Beams"), QStringLiteral("Beam Groups")});
    ASSERT_NE(item, nullptr);
    user.run.app.updateEditItems(*user.window);
    for (QMenu* menu = qobject_cast<QMenu*>(item->parent()); menu != nullptr; menu = qobject_cast<QMenu*>(menu->parent()))
        emit menu->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    QApplication::processEvents();
    ASSERT_NE(notes[0]->beam(), nullptr);
    ASSERT_NE(notes[4]->beam(), nullptr);
    EXPECT_EQ(notes[1]->beam(), notes[0]->beam());
    EXPECT_EQ(notes[5]->beam(), notes[4]->beam());
    EXPECT_NE(notes[4]->beam(), notes[0]->beam());
}

TEST(InspectorPanelPanesWindow, ThePitchMapMovesTheSelectionAndRefusesAnOverlongList)
{
    InspectorUser user;
    ASSERT_NE(user.window, nullptr);
    user.typeNotes("q", {1, 2});
    const auto notes = user.notesOfFirstMeasure();
    ASSERT_GE(notes.size(), 2U);
    user.select(notes);
    const std::string before = test::describeVoice(user.score());
    QWidget* pane = user.openPane(InspectorPanel::mapPitchesPane);
    auto* from = named<QLineEdit>(pane, "mPFromOutlet");
    auto* to = named<QLineEdit>(pane, "mPToOutlet");
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    keepShot(*user.panel, "map-pitches-pane.png");

    // Fourteen classes: refused with a reason, nothing moved.
    from->setText(QStringLiteral("0123456789ab01"));
    to->setText(QStringLiteral("0123456789ab01"));
    const int32_t records = user.score().undoer().recordCount();
    named<QAbstractButton>(pane, "mapPitches")->click();
    EXPECT_FALSE(named<QLabel>(pane, "mapMessage")->text().isEmpty());
    EXPECT_EQ(user.score().undoer().recordCount(), records);
    EXPECT_EQ(test::describeVoice(user.score()), before);

    // Every class a whole tone up: the notes move, in one step.
    from->setText(QStringLiteral("0123456789ab"));
    to->setText(QStringLiteral("23456789ab01"));
    named<QAbstractButton>(pane, "calcTransDirection")->click();
    named<QAbstractButton>(pane, "mapPitches")->click();
    EXPECT_EQ(user.score().undoer().recordCount(), records + 1);
    EXPECT_NE(test::describeVoice(user.score()), before);
    user.undo();
    EXPECT_EQ(test::describeVoice(user.score()), before);
}

// The braces pane adds a bracket of the kind clicked over the staves given,
// on the cursor's system, as the brace hot keys do; the information pane
// shows the selected note.
TEST(InspectorPanelPanesWindow, TheBracesPaneBracesTheCursorsSystemAndTheInformationPaneShowsTheSelection)
{
    InspectorUser user;
    ASSERT_NE(user.window, nullptr);
    user.typeNotes("q", {1});
    user.select(user.notesOfFirstMeasure());
    System* system = user.score().currentSystem();
    ASSERT_NE(system, nullptr);
    const std::size_t braces = system->brace().braceList().size();
    QWidget* pane = user.openPane(InspectorPanel::bracesPane);
    named<QSpinBox>(pane, "braceEndOutlet")->setValue(1);
    auto* kinds = named<ButtonMatrix>(pane, "braceKindOutlet");
    ASSERT_NE(kinds, nullptr);
    kinds->cellWithTag(0)->click();
    // The change ran on the score's document read again (one undo step).
    system = user.score().currentSystem();
    EXPECT_EQ(system->brace().braceList().size(), braces + 1);
    keepShot(*user.panel, "braces-pane.png");

    auto* information = qobject_cast<ObjectInfoPanel*>(user.openPane(InspectorPanel::infoPane));
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(information->imageTypeOutlet()->text(), QStringLiteral("Quarter Note"));
}

// No pane is left as its title: each holds controls the user can reach, and
// a pane cut from a larger panel shows only its own part.
TEST(InspectorPanelPanesWindow, EveryPaneShowsItsControls)
{
    InspectorUser user;
    ASSERT_NE(user.window, nullptr);
    user.typeNotes("q", {1});
    user.select(user.notesOfFirstMeasure());
    for (int number = 0; number < InspectorPanel::paneCount; ++number) {
        const std::string name(InspectorPanel::paneNames()[static_cast<std::size_t>(number)]);
        SCOPED_TRACE(name);
        QWidget* pane = user.openPane(number);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane, user.panel->pane(number));
        EXPECT_EQ(qobject_cast<QLabel*>(pane), nullptr) << "only the title";
        int reachable = 0;
        for (QWidget* control : pane->findChildren<QWidget*>())
            if ((qobject_cast<QAbstractButton*>(control) != nullptr || qobject_cast<QLineEdit*>(control) != nullptr)
                && control->isVisibleTo(user.panel))
                ++reachable;
        EXPECT_GE(reachable, 1);
        keepShot(*user.panel, "pane-" + std::to_string(number) + "-" + name + ".png");
    }

    // The clef pane is the staff pane's clef tab alone.
    auto* clefs = qobject_cast<StaffPane*>(user.panel->pane(InspectorPanel::insertClefPane));
    ASSERT_NE(clefs, nullptr);
    auto* tabs = clefs->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Clef"));
    int shownTabs = 0;
    for (int index = 0; index < tabs->count(); ++index)
        shownTabs += tabs->isTabVisible(index) ? 1 : 0;
    EXPECT_EQ(shownTabs, 1);
}

}  // namespace inspector_panel_panes_window_test
}  // namespace
}  // namespace tessarel
