// Layout mode in the window: a staff of the sample score dragged by its handle
// with the mouse events Qt would deliver under a virtual display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "interaction/display/PageDisplay.h"
#include "model/core/LMImage.h"
#include "model/measures/Measure.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/qt/QtPainterCanvas.h"
#include "settings/Preferences.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestPaths.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {

// The sample score in a window, in layout mode with its lyric lines shown.
struct LayoutWindow {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    QApplication app {argc, argv};
    Controller controller;
    std::unique_ptr<ScoreView> score;
    PageDisplay display {*score};
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, [] {
                       DrawingPreferences preferences;
                       preferences.defaultFont = MusicFontIndex::Bravura;
                       return preferences;
                   }()};
    ScoreWindow window;

    // staves: 0 for the sample score, else a score of one system a page
    // with that many staves.
    explicit LayoutWindow(int32_t staves = 0)
        : score(staves > 0 ? SampleScore::buildLarge(staves, 8, &controller) : SampleScore::build(&controller))
    {
        controller.getPreferences().setLyricButtonsOn(true);
        score->setShowButtons(true);
        for (const auto& page : score->pageList()) {
            if (page->pageButtonT() == nullptr)
                page->createPageButtons();
            for (const auto& system : page->systemList())
                if (system->systemButtonV() == nullptr)
                    system->createButtons();
        }
        // As a document does when it opens its pages.
        score->linkAllButtons();
        window.setScoreDocument(score.get(), &display, &drawer);
        window.show();
        QApplication::processEvents();
    }
    ~LayoutWindow() { window.setScoreDocument(nullptr, nullptr, nullptr); }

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
    QImage shown()
    {
        QApplication::processEvents();
        return view().grab(view().pageRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // What the window holds now, as the screen shows it: only the areas the
    // view was asked to paint again are new (grab() would paint it whole).
    QImage onScreen()
    {
        QApplication::processEvents();
        const QPixmap held = window.screen()->grabWindow(window.winId());
        const QRect area(view().mapTo(&window, view().pageRect().topLeft()), view().pageRect().size());
        return held.copy(area).toImage().convertToFormat(QImage::Format_RGB32);
    }
    void save(const QImage& image, const std::string& name)
    {
        image.save(QString::fromStdString((std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / name).string()));
    }
};

// Where every object of a measure stands, to see it move with its staff
// and keep its shape.
std::vector<Rect> layoutWindowObjectsOf(const ScoreView& score, int32_t measure)
{
    std::vector<Rect> rects;
    for (const auto& voice : score.voices()) {
        if (measure >= static_cast<int32_t>(voice.size()) || !voice[static_cast<std::size_t>(measure)])
            continue;
        for (const auto& image : voice[static_cast<std::size_t>(measure)]->noteList())
            rects.push_back({image->x1(), image->y1(), image->x2() - image->x1(), image->y2() - image->y1()});
    }
    return rects;
}

TEST(LayoutButtonWindow, DraggingAStaffMovesItAndItsLyricLineAndKeepsTheMusic)
{
    LayoutWindow w;
    const Page& page = *w.score->pageList()[static_cast<std::size_t>(w.display.cPage())];
    ASSERT_FALSE(page.systemList().empty());
    System& system = *page.systemList().front();
    ASSERT_GE(system.staffCount(), 2) << "the sample's first system has a lower staff to drag";
    LMStaff& staff = *system.staffAt(1);
    LayoutButton& handle = *system.staffButtons()[1];
    LayoutButton& lyric = *system.lyricButtons()[1];
    const float staffBefore = staff.y1();
    const float lyricDistance = handle.yPos() - lyric.yPos();
    const std::vector<Rect> musicBefore = layoutWindowObjectsOf(*w.score, system.firstMeasure());
    const QImage before = w.shown();
    w.save(before, "layout-drag-before.png");

    const Point from {handle.xPos(), handle.yPos()};
    const Point to {from.x, from.y - 30.0};
    w.send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    w.send(QEvent::MouseMove, {from.x, from.y - 15.0}, Qt::LeftButton);
    w.send(QEvent::MouseMove, to, Qt::LeftButton);
    const QImage during = w.shown();
    w.save(during, "layout-drag-during.png");
    w.send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    const QImage after = w.shown();
    w.save(after, "layout-drag-after.png");

    const float step = staff.pointSize() / 8.0f;
    EXPECT_NEAR(staff.y1(), staffBefore - 30.0f, step);
    EXPECT_NEAR(handle.yPos() - lyric.yPos(), lyricDistance, 1e-3) << "the lyric line keeps its distance";
    EXPECT_FALSE(handle.isSelected());
    EXPECT_EQ(w.score->undoer().recordCount(), 1);
    // The music is all there: as many objects, each the same size, the
    // lower staff's a whole number of staff steps lower.
    const std::vector<Rect> musicAfter = layoutWindowObjectsOf(*w.score, system.firstMeasure());
    ASSERT_EQ(musicAfter.size(), musicBefore.size());
    for (std::size_t i = 0; i < musicAfter.size(); ++i) {
        EXPECT_NEAR(musicAfter[i].width, musicBefore[i].width, 0.01);
        EXPECT_NEAR(musicAfter[i].height, musicBefore[i].height, 0.01);
        const double dy = musicAfter[i].y - musicBefore[i].y;
        EXPECT_TRUE(std::abs(dy) < 0.01 || std::abs(dy - (staff.y1() - staffBefore)) < 0.01) << "object " << i;
    }
    EXPECT_TRUE(test::hasInk(after, after.rect()));
    EXPECT_NE(before, after);
}

TEST(LayoutButtonWindow, SpineAndBarlineButtonsNeverPrint)
{
    LayoutWindow w;
    const Page& page = *w.score->pageList()[static_cast<std::size_t>(w.display.cPage())];
    const System& system = *page.systemList().front();
    const LayoutButton& barline = *system.systemSpine().front()->barlineButton();
    const LayoutButton& beat = *system.systemSpine().front()->spineButtons().front();
    // On screen each handle shows its colour at its centre; the same page
    // drawn for print, in layout mode all the same, shows white there.
    const QImage screen = w.shown();
    QImage printed(static_cast<int>(page.pageWidth()), static_cast<int>(page.pageHeight()), QImage::Format_RGB32);
    printed.fill(Qt::white);
    {
        QPainter painter(&printed);
        QtPainterCanvas canvas(painter, page.pageHeight(), false);
        page.drawPage({canvas, w.drawer, {0, 0, page.pageWidth(), page.pageHeight()}, w.display.cPage()});
    }
    w.save(printed, "layout-buttons-printed.png");
    for (const LayoutButton* button : {&barline, &beat}) {
        const QPoint at(static_cast<int>(button->xPos()), static_cast<int>(page.pageHeight() - button->yPos()));
        EXPECT_NE(screen.pixelColor(at), QColor(Qt::white));
        EXPECT_EQ(printed.pixelColor(at), QColor(Qt::white));
    }
}

// A staff between two others moves alone and only the band it can reach is
// painted again: what the window shows after the drag is what a whole repaint
// of the page shows.
TEST(LayoutButtonWindow, AMiddleStaffDragLeavesTheWindowAsAWholeRepaintDrawsIt)
{
    LayoutWindow w(4);
    const Page& page = *w.score->pageList()[static_cast<std::size_t>(w.display.cPage())];
    ASSERT_FALSE(page.systemList().empty());
    System& system = *page.systemList().front();
    ASSERT_GE(system.staffCount(), 3);
    LayoutButton& handle = *system.staffButtons()[1];
    // From a window painted whole, so that only the drag's repaints count.
    w.view().repaint();
    const QImage before = w.onScreen();
    ASSERT_FALSE(before.isNull()) << "the virtual screen hands out the window's pixels";
    const Point from {handle.xPos(), handle.yPos()};
    const Point to {from.x, from.y - 12.0};
    w.send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    w.send(QEvent::MouseMove, {from.x, from.y - 6.0}, Qt::LeftButton);
    (void)w.onScreen();
    w.send(QEvent::MouseMove, to, Qt::LeftButton);
    (void)w.onScreen();
    w.send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    const QImage stepped = w.onScreen();
    w.view().repaint();
    const QImage whole = w.onScreen();
    w.save(before, "layout-middle-staff-before.png");
    w.save(stepped, "layout-middle-staff-stepped.png");
    w.save(whole, "layout-middle-staff-whole.png");
    EXPECT_NE(before, stepped) << "the staff moved on screen";
    ASSERT_EQ(stepped.size(), whole.size());
    int differing = 0;
    QRect stale;
    QImage marked = whole;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            if (stepped.pixel(x, y) != whole.pixel(x, y)) {
                ++differing;
                stale = stale.united(QRect(x, y, 1, 1));
                marked.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    w.save(marked, "layout-middle-staff-stale.png");
    EXPECT_EQ(differing, 0) << "pixels the drag's repaints left stale, within x " << stale.left() << "-"
                            << stale.right() << ", y " << stale.top() << "-" << stale.bottom() << " of "
                            << whole.width() << " x " << whole.height();

    // Undone, the staff and its lyric line go back, and what the undo marked
    // is all that must be painted again.
    w.score->undoer().undoLast();
    w.view().redrawMarked();
    const QImage undone = w.onScreen();
    w.view().repaint();
    const QImage undoneWhole = w.onScreen();
    w.save(undone, "layout-middle-staff-undone.png");
    // (Not the very pixels of before: the drag's first step placed the
    // sample's clefs and toggles where the system's layout puts them.)
    EXPECT_NE(undoneWhole, whole) << "the staff went back";
    EXPECT_EQ(undone, undoneWhole) << "pixels the undo's repaints left stale";
}

}  // namespace
}  // namespace tessarel
