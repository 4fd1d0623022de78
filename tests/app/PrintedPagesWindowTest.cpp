// The commands that add, delete and move measures, done as a user does them
// (the Measures menu, the inspector's layout pane, the arrows of layout
// mode that move a measure between systems), leave the pages as an
// imported score's: a last system much shorter than the line at its own
// spacing, every page but the last spread down its height. Each command is
// one undo step whose Undo gives back the score's bytes and whose Redo the
// changed bytes. The fixtures are the printed-pages MusicXML files: nine
// bars of quarters four to a system (the ninth alone), eight, and eight with
// two bars of rests after them on the last system.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/MeasureActions.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/QuietProgram.h"
#include "views/InspectorWindow.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"
#include "views/panels/LayoutPane.h"

namespace tessarel {
namespace {
namespace printed_pages_window_test {

using test::MenuWalk;

std::filesystem::path fixture(const char* file)
{
    return std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "printed-pages" / file;
}

System& lastSystemOf(ScoreView& score) { return *score.pageList().back()->systemList().back(); }

// How much of the staff's length the music takes, to the last barline.
float shareOfLine(const System& system)
{
    const LMStaff& staff = *system.topStaff();
    return (system.lastBarline() - staff.x1()) / (staff.x2() - staff.x1());
}

// The spacing a quarter note gets in the system's first measure.
float firstBeatWidth(const System& system)
{
    const MSpine& spine = *system.systemSpine().front();
    return spine.getBeatPos(1.0f) - spine.getBeatPos(0.0f);
}

// From the bottom line of a page's first system to the top line of its second.
float firstGapOf(const Page& page)
{
    const auto& systems = page.systemList();
    return systems.size() < 2 ? 0.0f : systems[0]->bottomStaff()->bottom() - systems[1]->topStaff()->top();
}

// The last system much shorter than its line, spaced about as the line
// above: neither squeezed nor stretched over the line (a lone bar stretched
// so takes four times the room).
void expectRaggedLastSystem(ScoreView& score)
{
    const System& last = lastSystemOf(score);
    const System* above = score.prevSystem(&last);
    ASSERT_NE(above, nullptr);
    EXPECT_LT(shareOfLine(last), Formatter::raggedLastShare);
    EXPECT_GT(firstBeatWidth(last), 0.9f * firstBeatWidth(*above));
    EXPECT_LT(firstBeatWidth(last), 1.5f * firstBeatWidth(*above));
}

// The page's systems at the natural distance of the score's set-up (the
// notes of the fixtures reach no further than it leaves clear).
void expectNaturalGaps(ScoreView& score, const Page& page)
{
    const auto& systems = page.systemList();
    ASSERT_GE(systems.size(), 2u);
    for (std::size_t i = 1; i < systems.size(); ++i)
        EXPECT_NEAR(systems[i - 1]->bottomStaff()->bottom() - systems[i]->topStaff()->top(),
            score.setupBlock().systemSpacing, 1.0f)
            << "gap " << i;
}

// A page question answered "Delete Anyway".
int32_t deleteAnyway(const MeasureAlert&) { return 0; }

// The last page keeps its natural spacing: its systems stand closer than
// the first page's, which is spread.
void expectNaturalLastPage(ScoreView& score)
{
    const Page& first = *score.pageList().front();
    const Page& last = *score.pageList().back();
    ASSERT_NE(&first, &last);
    ASSERT_EQ(last.systemList().size(), 2u);
    EXPECT_LT(firstGapOf(last) + 10.0f, firstGapOf(first));
}

struct Window {
    test::QuietProgram& run;
    ScoreWindow& window;
    ScoreView& score() { return *window.score(); }

    // A Measures menu item, opened and chosen as the user does.
    void choose(const QString& title)
    {
        QAction* item = MenuWalk::find(window, {QStringLiteral("Measures"), title});
        ASSERT_NE(item, nullptr) << title.toStdString();
        for (QMenu* menu = qobject_cast<QMenu*>(item->parent()); menu != nullptr;
             menu = qobject_cast<QMenu*>(menu->parent()))
            emit menu->aboutToShow();
        ASSERT_TRUE(item->isEnabled()) << title.toStdString();
        item->trigger();
        QApplication::processEvents();
    }

    // A layout-mode arrow of the system holding `measure`, clicked with the
    // mouse: pressed and released at its centre.
    void clickArrow(int32_t measure, bool upper)
    {
        ScoreView& shown = score();
        shown.setShowButtons(true);
        System* system = shown.findSystemFromMeasure(measure);
        ASSERT_NE(system, nullptr);
        LayoutButton* arrow = upper ? system->systemAddButton() : system->systemSubButton();
        ASSERT_NE(arrow, nullptr);
        const Page* holder = shown.findPageOfSystem(system);
        ASSERT_NE(holder, nullptr);
        const int32_t page = holder->pageNumber();
        PageDisplay& display = *window.display();
        display.jumpPage(page);
        QApplication::processEvents();
        const Rect pixels = display.viewRectFromPage(page, {arrow->xPos(), arrow->yPos(), 0.0, 0.0});
        const QPointF local {pixels.x + PageView::margin, pixels.y + PageView::margin};
        QWidget& view = *window.pageView();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, view.mapToGlobal(local), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&view, &event);
        }
        QApplication::processEvents();
    }

    LayoutPane& layoutPane()
    {
        run.app.controlPanel();
        auto* pane = qobject_cast<LayoutPane*>(run.app.editPanel()->paneContent(6));
        EXPECT_NE(pane, nullptr);
        return *pane;
    }

    // A button of one of the layout pane's groups.
    void click(const QString& group, const QString& button)
    {
        for (QGroupBox* box : layoutPane().findChildren<QGroupBox*>())
            if (box->title() == group)
                for (QPushButton* found : box->findChildren<QPushButton*>())
                    if (found->text() == button) {
                        found->click();
                        QApplication::processEvents();
                        return;
                    }
        ADD_FAILURE() << "no " << button.toStdString() << " in " << group.toStdString();
    }
};

struct Case {
    const char* name;
    const char* file;
    // The insertion cursor's measure before the command.
    int32_t cursor;
    // Run first, as the score the command finds (none when empty).
    std::function<void(Window&)> prepare;
    std::function<void(Window&)> command;
    // What the command's pages show; given the score as it opened.
    std::function<void(ScoreView&, float firstGapBefore)> check;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> all {
        {"the last bars deleted down to one", "full-last-system.musicxml", 7,
            // Each deletion drops the undo records before it (they would name
            // the later measures one too late): the last one is tried.
            [](Window& w) {
                for (int i = 0; i < 2; ++i)
                    w.choose(QStringLiteral("Delete Measure"));
            },
            [](Window& w) { w.choose(QStringLiteral("Delete Measure")); },
            [](ScoreView& score, float) {
                EXPECT_EQ(lastSystemOf(score).mInSystem(), 1);
                expectRaggedLastSystem(score);
            }},
        {"a blank bar beside the lone last one", "lone-last-measure.musicxml", 8,
            nullptr,
            [](Window& w) { w.choose(QStringLiteral("Insert Blank Measure")); },
            [](ScoreView& score, float) {
                EXPECT_EQ(lastSystemOf(score).mInSystem(), 2);
                expectRaggedLastSystem(score);
                // Two bars take more of the line than the one did.
                EXPECT_GT(shareOfLine(lastSystemOf(score)), 0.2f);
            }},
        {"the last bar wrapped onto a page of its own", "full-last-system.musicxml", 4,
            nullptr,
            [](Window& w) { w.click(QStringLiteral("Measures in a system"), QStringLiteral("Wrap Forward")); },
            [](ScoreView& score, float firstGapBefore) {
                ASSERT_EQ(score.pageList().size(), 2u);
                const Page& first = *score.pageList().front();
                ASSERT_EQ(first.systemList().size(), 2u);
                // No longer the last page: its two systems stand apart.
                const float space = first.systemList().front()->topStaff()->staffLine();
                EXPECT_GT(firstGapOf(first), firstGapBefore + 2.0f * space);
                // The new page's second system is of new empty bars: the
                // line is full, as a new score's.
                expectNaturalLastPage(score);
            }},
        {"two systems a page", "lone-last-measure.musicxml", 0,
            nullptr,
            [](Window& w) {
                LayoutPane& pane = w.layoutPane();
                pane.sysOnPageOutlet()->setValue(2);
                pane.sysWrapOutlet()->setCurrentIndex(1);
                w.click(QStringLiteral("Systems on a page"), QStringLiteral("Apply"));
            },
            [](ScoreView& score, float firstGapBefore) {
                ASSERT_EQ(score.pageList().size(), 2u);
                const Page& first = *score.pageList().front();
                ASSERT_EQ(first.systemList().size(), 2u);
                const float space = first.systemList().front()->topStaff()->staffLine();
                EXPECT_GT(firstGapOf(first), firstGapBefore + 2.0f * space);
                // The lone bar, no longer the score's last, fills its line
                // as every system but the last does.
                const System& lone = *score.pageList().back()->systemList().front();
                EXPECT_EQ(lone.mInSystem(), 1);
                EXPECT_NEAR(shareOfLine(lone), 1.0f, 0.01f);
                expectNaturalLastPage(score);
            }},
        {"the lower arrow hands a bar on to the lone last one", "lone-last-measure.musicxml", 0, nullptr,
            [](Window& w) { w.clickArrow(4, false); },
            [](ScoreView& score, float) {
                // Two bars after a line of three: well short of the line at
                // their own spacing, they stand as loosely as the line above
                // (filled, they would stand half as loose again).
                const System& last = lastSystemOf(score);
                EXPECT_EQ(last.mInSystem(), 2);
                EXPECT_LT(shareOfLine(last), 0.8f);
                const System& above = *score.prevSystem(&last);
                EXPECT_EQ(above.mInSystem(), 3);
                EXPECT_NEAR(shareOfLine(above), 1.0f, 0.01f);
                EXPECT_NEAR(firstBeatWidth(last), firstBeatWidth(above), 0.1f * firstBeatWidth(above));
            }},
        {"the upper arrow takes the lone last bar up", "lone-last-measure.musicxml", 0, nullptr,
            [](Window& w) { w.clickArrow(4, true); },
            [](ScoreView& score, float) {
                // The last system gives its bar up and takes a new empty one.
                EXPECT_EQ(score.prevSystem(&lastSystemOf(score))->mInSystem(), 5);
                EXPECT_EQ(lastSystemOf(score).mInSystem(), 1);
                EXPECT_LT(shareOfLine(lastSystemOf(score)), Formatter::raggedLastShare);
            }},
        {"the lower arrow on a spread page", "lone-last-measure.musicxml", 0,
            [](Window& w) {
                LayoutPane& pane = w.layoutPane();
                pane.sysOnPageOutlet()->setValue(2);
                pane.sysWrapOutlet()->setCurrentIndex(1);
                w.click(QStringLiteral("Systems on a page"), QStringLiteral("Apply"));
            },
            [](Window& w) { w.clickArrow(0, false); },
            [](ScoreView& score, float firstGapBefore) {
                // Each system of the run hands its last bar on; the last
                // system, of empty bars after the lone one, drops one.
                ASSERT_EQ(score.pageList().size(), 2u);
                const Page& first = *score.pageList().front();
                ASSERT_EQ(first.systemList().size(), 2u);
                EXPECT_EQ(first.systemList().front()->mInSystem(), 3);
                EXPECT_NEAR(shareOfLine(*first.systemList().front()), 1.0f, 0.01f);
                EXPECT_NEAR(firstGapOf(first), firstGapBefore, 1.0f) << "the full page stays spread";
                EXPECT_GT(firstGapOf(first), score.setupBlock().systemSpacing + 10.0f);
                expectNaturalLastPage(score);
            }},
        {"eighths typed into a short last system", "empty-last-measures.musicxml", 8, nullptr,
            [](Window& w) {
                QWidget& page = *w.window.pageView();
                test::typeText(page, "e");
                for (int note = 0; note < 8; ++note)
                    test::keypad(page, 1 + note % 3);
            },
            [](ScoreView& score, float) {
                // The bar of eighths takes the room its notes need, more than
                // a bar of quarters above, the line still short.
                const System& last = lastSystemOf(score);
                ASSERT_EQ(last.mInSystem(), 2);
                EXPECT_LT(shareOfLine(last), 0.75f);
                EXPECT_GT(firstBeatWidth(last), firstBeatWidth(*score.prevSystem(&last)));
            }},
        {"the last page deleted leaves the spread page the last", "lone-last-measure.musicxml", 0,
            [](Window& w) {
                LayoutPane& pane = w.layoutPane();
                pane.sysOnPageOutlet()->setValue(2);
                pane.sysWrapOutlet()->setCurrentIndex(1);
                w.click(QStringLiteral("Systems on a page"), QStringLiteral("Apply"));
            },
            [](Window& w) { EXPECT_TRUE(MeasureActions(w.run.app.controller()).deleteLastPage(deleteAnyway)); },
            [](ScoreView& score, float firstGapBefore) {
                ASSERT_EQ(score.pageList().size(), 1u);
                EXPECT_LT(firstGapOf(*score.pageList().front()) + 10.0f, firstGapBefore);
                expectNaturalGaps(score, *score.pageList().front());
            }},
    };
    return all;
}

TEST(PrintedPagesWindowTest, MeasureCommandsLayPagesAsPrintedAndUndoToTheByte)
{
    test::QuietProgram run;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ScoreWindow* opened = run.app.openFile(fixture(c.file));
        ASSERT_NE(opened, nullptr);
        Window w {run, *opened};
        ScoreView& score = w.score();
        run.app.controller().setMainWindowScore(&score);
        score.setCursor(0, c.cursor);
        opened->refresh();
        run.app.updateEditItems(*opened);
        if (c.prepare) {
            c.prepare(w);
            opened->refresh();
            run.app.updateEditItems(*opened);
        }
        const float firstGapBefore = firstGapOf(*score.pageList().front());
        QAction* undo = opened->findChild<QAction*>(QStringLiteral("undoMenu"));
        QAction* redo = opened->findChild<QAction*>(QStringLiteral("redoMenu"));
        ASSERT_NE(undo, nullptr);
        ASSERT_NE(redo, nullptr);
        const std::vector<uint8_t> before = MenuWalk::bytesOf(run.app, score);
        c.command(w);
        opened->refresh();
        run.app.updateEditItems(*opened);
        c.check(w.score(), firstGapBefore);
        const std::vector<uint8_t> after = MenuWalk::bytesOf(run.app, w.score());
        ASSERT_NE(after, before) << "the command changes the score";
        // For the one looking at the pages: each case's score as a file
        // (tools/score-render draws it) in the folder named.
        if (const char* folder = std::getenv("PRINTED_PAGES_DUMP"))
            std::ofstream(std::filesystem::path(folder) / (std::string(c.name) + ".qv"), std::ios::binary)
                .write(reinterpret_cast<const char*>(after.data()), static_cast<std::streamsize>(after.size()));
        // Every step the command made undone, then redone.
        const Undoer& undoer = w.score().undoer();
        int32_t steps = 0;
        while (undoer.canUndo() && MenuWalk::bytesOf(run.app, w.score()) != before && steps < 16) {
            EXPECT_TRUE(undo->isEnabled());
            undo->trigger();
            ++steps;
        }
        EXPECT_TRUE(MenuWalk::bytesOf(run.app, w.score()) == before) << "Undo gives the score back";
        for (int32_t k = 0; k < steps; ++k) {
            EXPECT_TRUE(redo->isEnabled());
            redo->trigger();
        }
        EXPECT_TRUE(MenuWalk::bytesOf(run.app, w.score()) == after) << "Redo gives the change back";
        c.check(w.score(), firstGapBefore);
        MenuWalk::close(*opened);
    }
}

// A measure's spacing: the room each half beat of it has, from its first
// beat on, as many as asked.
std::vector<float> halfBeatWidths(const ScoreView& score, int32_t measure, int32_t halves)
{
    std::vector<float> widths;
    const MSpine* spine = score.spineFromMeasure(measure);
    if (spine == nullptr)
        return widths;
    for (int32_t k = 1; k <= halves; ++k)
        widths.push_back(spine->getBeatPos(0.5f * static_cast<float>(k)) - spine->getBeatPos(0.5f * static_cast<float>(k - 1)));
    return widths;
}

// Eighths typed one by one into the first empty bar of a short last system:
// after each the system grows by what the new note needs, each eighth with
// the room it keeps once the bar is full, rather than the bar's notes
// squeezing into the width the empty bar had. Each note is one undo step
// whose Undo gives back the score's bytes before it and whose Redo those after.
TEST(PrintedPagesWindowTest, NotesTypedIntoAShortLastSystemTakeTheirOwnRoomAndUndoToTheByte)
{
    test::QuietProgram run;
    ScoreWindow* opened = run.app.openFile(fixture("empty-last-measures.musicxml"));
    ASSERT_NE(opened, nullptr);
    ScoreView& score = *opened->score();
    run.app.controller().setMainWindowScore(&score);
    constexpr int32_t typed = 8;
    score.setCursor(0, typed);
    opened->refresh();
    run.app.updateEditItems(*opened);
    QAction* undo = opened->findChild<QAction*>(QStringLiteral("undoMenu"));
    QAction* redo = opened->findChild<QAction*>(QStringLiteral("redoMenu"));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    QWidget& page = *opened->pageView();
    test::typeText(page, "e");
    // The widths of the eighths typed so far, after each note.
    std::vector<std::vector<float>> spacings;
    std::vector<float> shares;
    for (int32_t note = 0; note < 8; ++note) {
        SCOPED_TRACE("eighth " + std::to_string(note + 1));
        const std::vector<uint8_t> before = MenuWalk::bytesOf(run.app, score);
        test::keypad(page, 1 + note % 3);
        opened->refresh();
        run.app.updateEditItems(*opened);
        const std::vector<uint8_t> after = MenuWalk::bytesOf(run.app, score);
        ASSERT_NE(after, before) << "the note goes in";
        const System& last = lastSystemOf(score);
        ASSERT_EQ(last.mInSystem(), 2);
        ASSERT_TRUE(Formatter::isLastSystemOfScore(LayoutContext::of(score), last));
        shares.push_back(shareOfLine(last));
        spacings.push_back(halfBeatWidths(score, typed, note + 1));
        ASSERT_TRUE(undo->isEnabled());
        undo->trigger();
        EXPECT_TRUE(MenuWalk::bytesOf(run.app, score) == before) << "Undo gives the score back";
        ASSERT_TRUE(redo->isEnabled());
        redo->trigger();
        EXPECT_TRUE(MenuWalk::bytesOf(run.app, score) == after) << "Redo gives the note back";
        opened->refresh();
        run.app.updateEditItems(*opened);
    }
    // The bar full, its eighths stand at their own spacing: before, each
    // eighth typed had as much room as it keeps then once the next one stood
    // after it (the last one typed, alone in its beat, has the room of a beat
    // of one note), and the line grew with each note, short of its end all
    // the while.
    const std::vector<float>& full = spacings.back();
    for (std::size_t step = 0; step < spacings.size(); ++step) {
        SCOPED_TRACE("after eighth " + std::to_string(step + 1));
        for (std::size_t k = 0; k + 1 < spacings[step].size(); ++k) {
            EXPECT_GT(spacings[step][k], 0.9f * full[k]) << "eighth " << k + 1;
        }
        EXPECT_LT(shares[step], 0.75f);
        if (step > 0) {
            EXPECT_GT(shares[step], shares[step - 1]);
        }
    }
    MenuWalk::close(*opened);
}

}  // namespace printed_pages_window_test
}  // namespace
}  // namespace tessarel
