#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMouseEvent>

#include "document/KeyboardEntry.h"
#include "document/PageDisplay.h"
#include "document/PageTools.h"
#include "document/SelectionDisplay.h"
#include "drawing/Drawer.h"
#include "editing/Chooser.h"
#include "model/lines/LMSlur.h"
#include "drawing/FontFinder.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "tests/document/DocumentScore.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A window around a new two-staff score, driven with the mouse events Qt
// would deliver under a virtual display.
struct MouseWindow {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    QApplication app {argc, argv};
    DocumentScore built;
    PageDisplay display {built.score};
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, [] {
                       DrawingPreferences preferences;
                       preferences.defaultFont = MusicFontIndex::Bravura;
                       return preferences;
                   }()};
    ScoreWindow window;

    MouseWindow()
    {
        window.setScoreDocument(&built.score, &display, &drawer);
        window.show();
        QApplication::processEvents();
    }
    ~MouseWindow() { window.setScoreDocument(nullptr, nullptr, nullptr); }

    ScoreView& score() { return built.score; }
    PageView& view() { return *window.pageView(); }
    QPointF widgetPoint(Point page)
    {
        const Rect pixels = display.viewRectFromPage(display.cPage(), {page.x, page.y, 0.0, 0.0});
        return {pixels.x + PageView::margin, pixels.y + PageView::margin};
    }
    void send(QEvent::Type type, Point at, Qt::MouseButtons buttons)
    {
        const QPointF local = widgetPoint(at);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, view().mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
    }
    void drag(Point from, Point to)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, {(from.x + to.x) / 2, (from.y + to.y) / 2}, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QApplication::processEvents();
    }
    QColor shownAt(Point at)
    {
        const QImage image = view().grab().toImage();
        return image.pixelColor(widgetPoint(at).toPoint());
    }
    QAction* toolAction(int mode)
    {
        for (QAction* action : window.toolActions()->actions())
            if (action->data().toInt() == mode)
                return action;
        return nullptr;
    }
};

TEST(PageMouse, AClickSelectsANoteAndShowsItsEditRectangle)
{
    MouseWindow w;
    auto note = w.built.place(67, 1, 1.0f, 0, 0, 4);
    w.score().setWhatFlag(PageTools::Select);
    const Point head {note->x1(), note->y1()};
    w.drag(head, head);
    ASSERT_EQ(w.score().editList().size(), 1u);
    EXPECT_EQ(w.score().editList().front().get(), note.get());
    EXPECT_TRUE(note->isSelected());
    const SelectionDisplay& shown = w.display.selectionDisplay();
    ASSERT_EQ(shown.numRects(), 1);
    EXPECT_EQ(w.score().editMode(), SelectionDisplay::RectsShown);
    // The rectangle's tint shows inside it, clear of the note's ink; the page
    // stays white beside it.
    const Rect rect = shown.rectAt(0);
    const QColor inside = w.shownAt({rect.x + 1.5, rect.maxY() - 1.5});
    EXPECT_LT(inside.blue(), 255);
    EXPECT_NE(inside, QColor(Qt::white));
    EXPECT_EQ(w.shownAt({rect.maxX() + 30, rect.maxY() + 30}), QColor(Qt::white));
}

TEST(PageMouse, ARubberBandSelectsWhatItSweeps)
{
    MouseWindow w;
    auto first = w.built.place(67, 0, 1.0f, 0, 0, 4);
    auto second = w.built.place(67, 0, 2.0f, 0, 0, 6);
    auto outside = w.built.place(67, 3, 1.0f, 1, 0, 4);
    w.score().setWhatFlag(PageTools::Select);
    const LMStaff& staff = w.built.staffOf(0, 0);
    w.drag({first->x1() - 8, staff.y1() - 20}, {second->x1() + 8, staff.y1() + 40});
    EXPECT_EQ(w.score().editList().size(), 2u);
    EXPECT_TRUE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(outside->isSelected());
    EXPECT_EQ(w.display.selectionDisplay().numRects(), 1);
}

TEST(PageMouse, TheToolbarSwitchesToolModes)
{
    MouseWindow w;
    auto note = w.built.place(67, 1, 1.0f, 0, 0, 4);
    EXPECT_EQ(w.window.toolActions()->actions().size(), 25);
    ASSERT_NE(w.toolAction(2), nullptr);
    w.toolAction(2)->trigger();
    EXPECT_EQ(w.score().whatFlag(), 2);
    EXPECT_TRUE(w.toolAction(2)->isChecked());
    w.drag({note->x1(), note->y1()}, {note->x1(), note->y1()});
    ASSERT_EQ(w.score().editList().size(), 1u);
    // Leaving a select mode clears the selection and its rectangles.
    w.toolAction(0)->trigger();
    EXPECT_EQ(w.score().whatFlag(), 0);
    EXPECT_TRUE(w.score().editList().empty());
    EXPECT_FALSE(note->isSelected());
    EXPECT_EQ(w.display.selectionDisplay().numRects(), 0);
    EXPECT_EQ(w.score().editMode(), 0);
    // The modes without an entry keep every entry unchecked.
    EXPECT_EQ(w.toolAction(20), nullptr);
    w.toolAction(26)->trigger();
    EXPECT_EQ(w.score().whatFlag(), 26);
    EXPECT_FALSE(w.toolAction(0)->isChecked());
}

TEST(PageMouse, TheInsertAndShapeToolsCreateInTheWindow)
{
    MouseWindow w;
    const LMStaff& staff = w.built.staffOf(1, 0);
    const Point at {w.built.xAt(1, 1.0f), staff.midLine()};
    // A line dragged on the page.
    w.score().setWhatFlag(PageTools::Line);
    w.drag(at, {at.x + 40, at.y});
    ASSERT_EQ(w.score().editList().size(), 1u);
    EXPECT_EQ(w.score().editList().front()->routineCode(), LMGraphics::lineCode);
    // Whole pixels of the window: within one point of where the pointer went.
    EXPECT_NEAR(w.score().editList().front()->x2(), at.x + 40, 1.0);
    // The typed command's note, clicked within the cursor bar's height.
    ASSERT_NE(w.window.keyboardEntry(), nullptr);
    w.window.keyboardEntry()->chooser().setCommand("q");
    w.score().setWhatFlag(PageTools::Insert);
    w.drag(at, at);
    ASSERT_EQ(w.score().editList().size(), 1u);
    const auto note = w.score().editList().front();
    EXPECT_EQ(note->routineCode(), 67);
    EXPECT_TRUE(w.score().measureMaster().measureAt(note->voiceNum(), note->measureNum())->holds(*note));
    // A slur takes its end from a move with the button up and a second click.
    w.score().setWhatFlag(PageTools::Slur);
    w.send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    w.send(QEvent::MouseMove, {at.x + 20, at.y + 15}, Qt::LeftButton);
    w.send(QEvent::MouseButtonRelease, {at.x + 20, at.y + 15}, Qt::NoButton);
    EXPECT_TRUE(w.view().hasMouseTracking()) << "moves without a button follow the slur's end";
    w.send(QEvent::MouseMove, {at.x + 60, at.y}, Qt::NoButton);
    w.send(QEvent::MouseButtonPress, {at.x + 60, at.y}, Qt::LeftButton);
    w.send(QEvent::MouseButtonRelease, {at.x + 60, at.y}, Qt::NoButton);
    EXPECT_FALSE(w.view().pageTools()->tracking());
    EXPECT_FALSE(w.view().hasMouseTracking());
    ASSERT_EQ(w.score().editList().size(), 1u);
    const auto& slur = dynamic_cast<const LMSlur&>(*w.score().editList().front());
    EXPECT_NEAR(slur.x3(), at.x + 60, 1.0);
    EXPECT_NEAR(slur.x1(), at.x, 1.0);
}

}  // namespace
}  // namespace tessarel
