#pragma once

// A new score's window in the whole program, driven as a user drives it: keys,
// clicks on the page at points of the score, and the Edit menu's items; and the
// score's bytes as a file holds them, the image-id counter held, to compare the
// states undo and redo give back.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <QStringList>

#include <cstdint>
#include <vector>

#include "interaction/display/PageDisplay.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "drawing/DrawContext.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/ComparableScoreBytes.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PagePoints.h"
#include "tests/support/QuietProgram.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"

namespace tessarel::test {

struct SessionWindow {
    QuietProgram run;
    // The sessions these tests replay were made in layout mode, with the
    // page's handles shown (a new user's score starts without them).
    ScoreWindow* window = inLayoutMode(run.app.newScore());

    static ScoreWindow* inLayoutMode(ScoreWindow* made)
    {
        if (made != nullptr && made->score() != nullptr)
            made->score()->setShowButtons(true);
        return made;
    }

    ScoreView& score() const { return *window->score(); }
    QWidget& page() const { return *window->pageView(); }

    QAction* editItem(const QString& title) const
    {
        for (QAction* menu : window->menuBar()->actions()) {
            if (menu->text() != QStringLiteral("Edit") || menu->menu() == nullptr)
                continue;
            for (QAction* item : menu->menu()->actions())
                if (item->text() == title)
                    return item;
        }
        return nullptr;
    }
    // An Edit menu item as the user picks it: only while it is offered.
    bool pick(const QString& title)
    {
        run.app.updateEditItems(*window);
        QAction* item = editItem(title);
        if (item == nullptr || !item->isEnabled())
            return false;
        item->trigger();
        return true;
    }
    // The items of a menu of the menu bar, the path naming it and its submenus
    // (empty: none there), that run at once: not the submenus, nor the items
    // whose titles end in "..." (they open panels and dialogs).
    std::vector<QAction*> menuItems(const QStringList& path) const
    {
        std::vector<QAction*> items;
        if (const QMenu* menu = menuAt(path)) {
            for (QAction* item : menu->actions())
                if (item->menu() == nullptr && !item->isSeparator() && !item->text().endsWith(QStringLiteral("...")))
                    items.push_back(item);
        }
        return items;
    }
    // An item of the menu at the path as the user chooses it: each menu on the
    // way shown first (showing validates the items), then the item, only while
    // it is enabled.
    bool choose(const QStringList& path, QAction& item)
    {
        run.app.updateEditItems(*window);
        for (qsizetype depth = 1; depth <= path.size(); ++depth)
            if (QMenu* menu = menuAt(path.first(depth)))
                emit menu->aboutToShow();
        if (!item.isEnabled())
            return false;
        item.trigger();
        return true;
    }
    // The item of the menu at the path whose title is `title` or begins with
    // it and a space ("Transpose" for "Transpose Down 2nd"), found once the
    // menus on the way are open (their titles and states follow the
    // selection); null when there is none.
    QAction* itemTitled(const QStringList& path, const QString& title)
    {
        run.app.updateEditItems(*window);
        for (qsizetype depth = 1; depth <= path.size(); ++depth)
            if (QMenu* menu = menuAt(path.first(depth)))
                emit menu->aboutToShow();
        for (QAction* item : menuItems(path))
            if (item->text() == title || item->text().startsWith(title + u' '))
                return item;
        return nullptr;
    }
    QMenu* menuAt(const QStringList& path) const
    {
        QList<QAction*> level = window->menuBar()->actions();
        QMenu* found = nullptr;
        for (const QString& title : path) {
            found = nullptr;
            for (QAction* each : level)
                if (each->menu() != nullptr && each->text() == title)
                    found = each->menu();
            if (found == nullptr)
                return nullptr;
            level = found->actions();
        }
        return found;
    }
    // A drag with the mouse held, from one page point to another.
    void drag(Point from, Point to) const
    {
        const QPointF start = pixelOf(from);
        const QPointF end = pixelOf(to);
        QMouseEvent down(QEvent::MouseButtonPress, start, page().mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(&page(), &down);
        QMouseEvent move(QEvent::MouseMove, end, page().mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&page(), &move);
        QMouseEvent up(QEvent::MouseButtonRelease, end, page().mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(&page(), &up);
    }
    // Whether the record is still in the undo list (a command may drop them all).
    bool holds(const UndoRecord* record) const
    {
        const Undoer& undoer = score().undoer();
        for (int32_t index = 0; index < undoer.recordCount(); ++index)
            if (&undoer.recordAt(index) == record)
                return true;
        return record == nullptr;
    }
    void undo() { run.app.undoOrRedo(*window, true); }
    void redo() { run.app.undoOrRedo(*window, false); }
    // Undoes (or redoes) steps, as the Edit menu does, until `records` records
    // have run: a menu item's records are one step, which one Undo takes
    // whole, so counting Undos by records would take the steps before along.
    void stepThrough(int32_t records, bool undoing)
    {
        const Undoer& undoer = score().undoer();
        for (int32_t done = 0; done < records;) {
            const int32_t before = undoer.currentUndoPos();
            if (undoing)
                undo();
            else
                redo();
            const int32_t moved = undoing ? undoer.currentUndoPos() - before : before - undoer.currentUndoPos();
            if (moved <= 0)
                return;
            done += moved;
        }
    }

    // The page point at a beat of a measure, steps above the bottom line of
    // the system's first staff (negative: below it).
    Point pointAt(int32_t measure, float beat, float steps) const
    {
        return test::pagePointAt(score(), measure, beat, steps);
    }
    // The page view's pixel showing a page point.
    QPointF pixelOf(Point at) const { return test::pagePixelOf(*window, at); }
    // A click (press and release at one point) on the page showing the measure.
    void click(Point at) const
    {
        const QPointF local = pixelOf(at);
        QMouseEvent down(QEvent::MouseButtonPress, local, page().mapToGlobal(local), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&page(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, local, page().mapToGlobal(local), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&page(), &up);
    }
    // The measures the first page shows.
    int32_t measuresOnFirstPage() const
    {
        int32_t count = 0;
        const Page* first = score().pageList().empty() ? nullptr : score().pageList().front().get();
        while (count < score().measureMaster().measureCount() && score().findPageOfMeasure(count) == first)
            ++count;
        return count;
    }

    // The score as its file holds it, in the form two states compare by.
    std::vector<uint8_t> bytes() { return comparableScoreBytes(run.app, score()); }
    // Records a change has opened since the record that was newest then.
    int32_t recordsSince(const UndoRecord* newest) const
    {
        const Undoer& undoer = score().undoer();
        int32_t count = 0;
        for (int32_t index = undoer.currentUndoPos(); index < undoer.recordCount(); ++index, ++count) {
            if (&undoer.recordAt(index) == newest)
                return count;
        }
        return count;
    }
    // The kinds of the records made since `newest`, oldest first, for a failure's history.
    std::string kindsSince(const UndoRecord* newest) const
    {
        const Undoer& undoer = score().undoer();
        const int32_t count = recordsSince(newest);
        std::string kinds;
        for (int32_t index = undoer.currentUndoPos() + count - 1; index >= undoer.currentUndoPos(); --index)
            kinds += "[" + std::to_string(undoer.recordAt(index).undoType()) + "]";
        return kinds;
    }
    const UndoRecord* newestRecord() const
    {
        const Undoer& undoer = score().undoer();
        return undoer.currentUndoPos() < undoer.recordCount() ? &undoer.recordAt(undoer.currentUndoPos()) : nullptr;
    }
};

// The first byte where two encodings differ, for the failure message.
inline std::size_t firstDifference(const std::vector<uint8_t>& one, const std::vector<uint8_t>& other)
{
    std::size_t same = 0;
    while (same < one.size() && same < other.size() && one[same] == other[same])
        ++same;
    return same;
}

}  // namespace tessarel::test
