// Layout mode in a new score's window, as a musician meets it: the handles
// take the presses that land on them, and undo and redo of a handle's step
// give back the score's bytes exactly, whether the handle was dragged or only
// clicked. A top or bottom margin spaces the page's systems anew, and its
// undo puts them back where they stood rather than spacing them again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cstdint>
#include <string>
#include <vector>

#include "model/notes/LMChord.h"
#include "model/pages/LayoutButton.h"
#include "tests/views/SessionWindow.h"

namespace tessarel {
namespace {

// Mouse events on the page view at page points of the current page.
void layoutUndoSend(test::SessionWindow& w, QEvent::Type type, Point at)
{
    PageDisplay& display = *w.window->display();
    const Rect pixels = display.viewRectFromPage(display.cPage(), {at.x, at.y, 0.0, 0.0});
    const QPointF local {pixels.x + PageView::margin, pixels.y + PageView::margin};
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, w.page().mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w.page(), &event);
}

// A press at the handle's centre, moves through the offsets, and a release
// where the last move left the mouse.
void layoutUndoDrag(test::SessionWindow& w, const LayoutButton& handle, const std::vector<Point>& offsets)
{
    const Point from {handle.xPos(), handle.yPos()};
    Point at = from;
    layoutUndoSend(w, QEvent::MouseButtonPress, from);
    for (const Point& offset : offsets) {
        at = {from.x + offset.x, from.y + offset.y};
        layoutUndoSend(w, QEvent::MouseMove, at);
    }
    layoutUndoSend(w, QEvent::MouseButtonRelease, at);
}

struct LayoutUndoCase {
    const char* name;
    int32_t undoKind;
    LayoutButton* (*handle)(const ScoreView& score);
    Point offset;
};

System& layoutUndoFirstSystem(const ScoreView& score)
{
    return *score.pageList().front()->systemList().front();
}

const std::vector<LayoutUndoCase>& layoutUndoCases()
{
    static const std::vector<LayoutUndoCase> cases {
        {"beat", 126,
            [](const ScoreView& s) { return layoutUndoFirstSystem(s).systemSpine().front()->spineButtons()[1].get(); },
            {6.0, 0.0}},
        {"barline", 126,
            [](const ScoreView& s) { return layoutUndoFirstSystem(s).systemSpine().front()->barlineButton(); },
            {-9.0, 0.0}},
        {"staff label", 127, [](const ScoreView& s) { return layoutUndoFirstSystem(s).systemLabelButton(); },
            {-7.0, 0.0}},
        {"system across", 129, [](const ScoreView& s) { return layoutUndoFirstSystem(s).systemButtonH(); },
            {11.0, 0.0}},
        {"right margin", 133, [](const ScoreView& s) { return s.pageList().front()->pageButtonR(); }, {-10.0, 0.0}},
        {"left margin", 134, [](const ScoreView& s) { return s.pageList().front()->pageButtonL(); }, {14.0, 0.0}},
        {"staff", 128, [](const ScoreView& s) { return layoutUndoFirstSystem(s).staffButtons().front().get(); },
            {0.0, -13.0}},
        {"system up and down", 130, [](const ScoreView& s) { return layoutUndoFirstSystem(s).systemButtonV(); },
            {0.0, -17.0}},
        {"top margin", 131, [](const ScoreView& s) { return s.pageList().front()->pageButtonT(); }, {0.0, -12.0}},
        {"bottom margin", 132, [](const ScoreView& s) { return s.pageList().front()->pageButtonB(); }, {0.0, 15.0}},
        {"lyric line", 135, [](const ScoreView& s) { return layoutUndoFirstSystem(s).lyricButtons().front().get(); },
            {0.0, -9.0}},
    };
    return cases;
}

// A new score opens in layout mode: a click on a handle is the handle's, and
// the step it records (one of its kind, even without a move) is undone and
// redone to the very bytes.
TEST(LayoutUndoWindow, AClickOnAHandleIsUndoneAndRedoneToTheSameBytes)
{
    for (const LayoutUndoCase& each : layoutUndoCases()) {
        SCOPED_TRACE(each.name);
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        // In layout mode, where the handles show.
        w.score().setShowButtons(true);
        LayoutButton* handle = each.handle(w.score());
        ASSERT_NE(handle, nullptr);
        const std::vector<uint8_t> before = w.bytes();
        const UndoRecord* newest = w.newestRecord();
        layoutUndoDrag(w, *handle, {});
        ASSERT_EQ(w.recordsSince(newest), 1) << w.kindsSince(newest);
        EXPECT_EQ(w.newestRecord()->undoType(), each.undoKind);
        const std::vector<uint8_t> clicked = w.bytes();
        w.undo();
        const std::vector<uint8_t> undone = w.bytes();
        EXPECT_TRUE(undone == before) << "first difference at " << test::firstDifference(undone, before);
        w.redo();
        const std::vector<uint8_t> redone = w.bytes();
        EXPECT_TRUE(redone == clicked) << "first difference at " << test::firstDifference(redone, clicked);
    }
}

// Dragged, a handle changes the score; undo gives back the bytes from
// before the drag, and redo those the drag left, twice over.
TEST(LayoutUndoWindow, ADragOfAHandleIsUndoneAndRedoneToTheSameBytes)
{
    for (const LayoutUndoCase& each : layoutUndoCases()) {
        SCOPED_TRACE(each.name);
        test::SessionWindow w;
        ASSERT_NE(w.window, nullptr);
        w.score().setShowButtons(true);
        LayoutButton* handle = each.handle(w.score());
        ASSERT_NE(handle, nullptr);
        const std::vector<uint8_t> before = w.bytes();
        const UndoRecord* newest = w.newestRecord();
        const Point half {each.offset.x / 2.0, each.offset.y / 2.0};
        layoutUndoDrag(w, *handle, {half, each.offset});
        ASSERT_EQ(w.recordsSince(newest), 1) << w.kindsSince(newest);
        const std::vector<uint8_t> dragged = w.bytes();
        EXPECT_FALSE(dragged == before) << "the drag changed the layout";
        for (int round = 0; round < 2; ++round) {
            w.undo();
            const std::vector<uint8_t> undone = w.bytes();
            EXPECT_TRUE(undone == before) << "first difference at " << test::firstDifference(undone, before);
            w.redo();
            const std::vector<uint8_t> redone = w.bytes();
            EXPECT_TRUE(redone == dragged) << "first difference at " << test::firstDifference(redone, dragged);
        }
    }
}

// A chord at the start of the first measure with a head moved off it by an
// arrow step: a click on the measure's beat handle spaces the measure again,
// which puts the head back onto its chord; undo gives the head back the place
// the user gave it.
TEST(LayoutUndoWindow, AClickOnABeatHandleUndoesAChordHeadMovedByHand)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    w.score().setShowButtons(true);
    test::typeText(w.page(), "e");
    test::keypad(w.page(), 1);
    test::press(w.page(), Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
    test::keypad(w.page(), 2);
    test::press(w.page(), Qt::Key_Left, QString());
    EXPECT_EQ(test::describeVoice(w.score()).substr(0, 18), "0 @0 chord 0.5 4 5");
    const std::vector<uint8_t> before = w.bytes();
    const UndoRecord* newest = w.newestRecord();
    layoutUndoDrag(w, *layoutUndoFirstSystem(w.score()).systemSpine().front()->spineButtons()[1], {});
    ASSERT_EQ(w.recordsSince(newest), 1) << w.kindsSince(newest);
    const std::vector<uint8_t> clicked = w.bytes();
    w.undo();
    const std::vector<uint8_t> undone = w.bytes();
    EXPECT_TRUE(undone == before) << "first difference at " << test::firstDifference(undone, before);
    w.redo();
    const std::vector<uint8_t> redone = w.bytes();
    EXPECT_TRUE(redone == clicked) << "first difference at " << test::firstDifference(redone, clicked);
}

}  // namespace
}  // namespace tessarel
