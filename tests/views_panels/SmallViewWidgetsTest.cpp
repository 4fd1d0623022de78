#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "views/panels/ButtonView.h"
#include "views/panels/CircleTextFieldCell.h"
#include "views/panels/EditMenu.h"
#include "views/panels/InspectorBoxColumn.h"
#include "views/panels/ModePaletteView.h"
#include "views/panels/SmallPopUpButton.h"
#include "views/panels/TaggedBoxView.h"
#include "views/panels/TransportButton.h"

namespace tessarel {
namespace {
namespace small_view_widgets_test {

void keepPicture(QWidget& widget, const std::string& file)
{
    widget.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

// A page of an inspector box: a block of a given height with its name.
QWidget* boxPage(const char* name, int height)
{
    auto* page = new QLabel(QString("%1 controls").arg(name));
    page->setAlignment(Qt::AlignCenter);
    page->setMinimumHeight(height);
    return page;
}

// An inspector column of three boxes, 120, 100 and 80 points open.
struct ThreeBoxes {
    InspectorBoxColumn column;
    std::vector<TaggedBoxView*> boxes;
    ThreeBoxes()
    {
        const char* tabs[3][2] {{"Notes", "Info"}, {"Beams", "Tuplets"}, {"Staff", "Clef"}};
        const int heights[3] {98, 78, 58};
        for (int index = 0; index < 3; ++index) {
            auto* box = new TaggedBoxView(index);
            box->addTab(tabs[index][0], boxPage(tabs[index][0], heights[index]));
            box->addTab(tabs[index][1], boxPage(tabs[index][1], heights[index]));
            column.addBox(box);
            boxes.push_back(box);
        }
    }
    int height(int box) const { return static_cast<int>(boxes[static_cast<std::size_t>(box)]->box().frame().height); }
};

// A real click on a tab of a box's strip, with or without Control.
void clickTab(TaggedBoxView& box, int tab, bool control = false)
{
    QTabBar& bar = *box.tabMatrix();
    const QPointF at = bar.tabRect(tab).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
        control ? Qt::ControlModifier : Qt::NoModifier);
    QApplication::sendEvent(&bar, &press);
}

QColor pixelOf(QWidget& widget, QPoint at)
{
    return widget.grab().toImage().pixelColor(at);
}

}  // namespace small_view_widgets_test

using namespace small_view_widgets_test;

// Clicking the tab shown folds the box to its title row and opens it again;
// another tab of a folded box opens it; the column shrinks and grows with it.
TEST(SmallViewWidgets, TaggedBoxFoldsFromItsTabStrip)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    ThreeBoxes inspector;
    TaggedBoxView& first = *inspector.boxes[0];
    const int open = inspector.height(0);
    const int column = inspector.column.columnHeight();
    ASSERT_GT(open, 22);
    EXPECT_DOUBLE_EQ(first.collapseHeight(), open - 22.0);

    clickTab(first, 0);
    EXPECT_TRUE(first.isHidden());
    EXPECT_EQ(inspector.height(0), 22);
    EXPECT_EQ(first.height(), 22);
    EXPECT_FALSE(first.toggleButton()->isChecked());
    EXPECT_EQ(inspector.column.columnHeight(), column - (open - 22));
    EXPECT_EQ(inspector.column.height(), inspector.column.columnHeight());

    clickTab(first, 1);
    EXPECT_FALSE(first.isHidden()) << "another tab of a folded box opens it";
    EXPECT_EQ(first.tabView()->currentIndex(), 1);
    EXPECT_EQ(inspector.height(0), open);
    EXPECT_TRUE(first.toggleButton()->isChecked());

    first.toggleButton()->click();
    EXPECT_TRUE(first.isHidden()) << "the toggle folds it too";
    first.toggleButton()->click();
    EXPECT_EQ(inspector.height(0), open);
    keepPicture(inspector.column, "inspector-boxes.png");
}

// Control-click folds every other box, once: a box folded already keeps its
// height when it happens again.
TEST(SmallViewWidgets, ControlClickFoldsTheOtherBoxesOnce)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    ThreeBoxes inspector;
    clickTab(*inspector.boxes[1], 1, true);
    EXPECT_FALSE(inspector.boxes[1]->isHidden());
    EXPECT_EQ(inspector.boxes[1]->tabView()->currentIndex(), 1);
    for (int other : {0, 2}) {
        EXPECT_TRUE(inspector.boxes[static_cast<std::size_t>(other)]->isHidden()) << other;
        EXPECT_EQ(inspector.height(other), 22) << other;
        EXPECT_FALSE(inspector.boxes[static_cast<std::size_t>(other)]->toggleButton()->isChecked()) << other;
    }
    clickTab(*inspector.boxes[1], 0, true);
    EXPECT_EQ(inspector.height(0), 22);
    EXPECT_EQ(inspector.height(2), 22);
    keepPicture(inspector.column, "inspector-boxes-folded.png");
}

// The mode palette shows one palette at a time; the index shown and one past
// the last palette change nothing; a fifth palette is refused.
TEST(SmallViewWidgets, ModePaletteSwapsItsPalettes)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    ModePaletteView view;
    view.resize(200, 30);
    std::vector<QWidget*> palettes;
    for (int index = 0; index < 4; ++index) {
        palettes.push_back(new QWidget);
        EXPECT_TRUE(view.addView(palettes.back())) << index;
    }
    EXPECT_FALSE(view.addView(new QWidget(&view))) << "four at most";
    view.show();
    EXPECT_EQ(view.currentView(), -1);
    struct Row {
        int jump;
        int shown;
    };
    const Row rows[] {{1, 1}, {1, 1}, {4, 1}, {-1, 1}, {3, 3}, {0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.jump);
        view.jumpViewTo(row.jump);
        EXPECT_EQ(view.currentView(), row.shown);
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(palettes[static_cast<std::size_t>(index)]->isVisible(), index == row.shown) << index;
    }
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    ModePaletteView bare;
    bare.resize(60, 20);
    EXPECT_EQ(pixelOf(bare, {30, 10}).rgb(), TaggedBoxView::backgroundColor().rgb()) << "the inspector grey";
}

// The tool strip slides its palette one 25-point cell per arrow click; the
// arrows are enabled only where there is more to see.
TEST(SmallViewWidgets, ToolStripArrowsSlideThePalette)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    ButtonView strip;
    auto* palette = new QWidget;
    palette->setFixedSize(25 * 25, 24);
    strip.setPalette(palette);
    strip.show();
    EXPECT_FALSE(strip.arrowLeft()->isEnabled());
    EXPECT_TRUE(strip.arrowRight()->isEnabled());
    EXPECT_TRUE(strip.arrowLeft()->autoRepeat()) << "the arrows repeat while held";
    for (int click = 1; click <= 13; ++click) {
        strip.arrowRight()->click();
        const int position = std::min(click, 12);
        EXPECT_EQ(strip.buttonPosition(), position) << click;
        EXPECT_EQ(palette->x(), -25 * position) << click;
    }
    EXPECT_TRUE(strip.arrowLeft()->isEnabled());
    EXPECT_FALSE(strip.arrowRight()->isEnabled());
    keepPicture(strip, "tool-strip.png");
    strip.arrowLeft()->click();
    EXPECT_EQ(palette->x(), -25 * 11);
    EXPECT_TRUE(strip.arrowRight()->isEnabled());
}

// The small pop-up button draws only its image: the plain one, and the
// highlighted one while its menu is open.
TEST(SmallViewWidgets, SmallPopUpButtonHighlightsWhileItsMenuIsOpen)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    SmallPopUpButton button;
    const QImage plain = SmallPopUpButton::menuImage().toImage();
    const QImage highlighted = SmallPopUpButton::menuHImage().toImage();
    ASSERT_NE(plain, highlighted);
    EXPECT_EQ(&SmallPopUpButton::menuImage(), &SmallPopUpButton::menuImage()) << "made once";
    button.show();
    const QPoint centre(6, 6);
    EXPECT_EQ(pixelOf(button, centre), plain.pixelColor(centre));
    QColor whileOpen;
    bool downWhileOpen = false;
    button.setMenuRunner([&] {
        downWhileOpen = button.isDown();
        whileOpen = pixelOf(button, centre);
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(centre), button.mapToGlobal(QPointF(centre)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    EXPECT_TRUE(downWhileOpen);
    EXPECT_EQ(whileOpen, highlighted.pixelColor(centre));
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(pixelOf(button, centre), plain.pixelColor(centre));
}

// The edit panel's background: a faint veil inside a black rounded frame
// drawn just inside its edge.
TEST(SmallViewWidgets, EditMenuBackgroundIsAVeilInARoundedFrame)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette white = page.palette();
    white.setColor(QPalette::Window, Qt::white);
    page.setPalette(white);
    page.resize(120, 60);
    EditMenu menu(&page);
    menu.setGeometry(10, 10, 100, 40);
    keepPicture(page, "edit-menu.png");
    const QImage picture = page.grab().toImage();
    const QColor edge = picture.pixelColor(11, 30);
    EXPECT_LT(edge.lightness(), 90) << "the frame's left side";
    const QColor inside = picture.pixelColor(60, 30);
    EXPECT_LT(inside.lightness(), 255) << "the veil darkens the page a little";
    EXPECT_GT(inside.lightness(), 200);
    EXPECT_EQ(picture.pixelColor(10, 10), picture.pixelColor(60, 30)) << "the rounded corner leaves the veil alone";
}

// The colour dot of a 20 x 10 cell sits at (6, 1), 8 across, in its tag's
// colour.
TEST(SmallViewWidgets, ColourDotCellPaintsTheTagsColour)
{
    struct Row {
        qlonglong tag;
        QColor colour;
    };
    const Row rows[] {{0, QColor(0, 0, 255)}, {10, QColor(255, 0, 0)}, {20, QColor(255, 255, 255)},
        {30, QColor(0, 0, 255)}, {-4, QColor(0, 0, 255)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        QImage cell(20, 10, QImage::Format_ARGB32);
        cell.fill(Qt::transparent);
        {
            QPainter painter(&cell);
            CircleTextFieldCell::drawInteriorWithFrameInView(painter, QRectF(0, 0, 20, 10), row.tag);
        }
        EXPECT_EQ(cell.pixelColor(10, 5), row.colour);
        EXPECT_EQ(cell.pixelColor(4, 5).alpha(), 0) << "left of the dot";
        EXPECT_EQ(cell.pixelColor(16, 5).alpha(), 0) << "right of the dot";
        EXPECT_GT(cell.pixelColor(7, 5).alpha(), 0) << "the dot starts at x 6";
    }
}

// A transport button shows its roll-over image while the mouse is over it
// and it is off, the pressed image while held, and after a click that turned
// it on its own "on" image, with no roll-over while on.
TEST(SmallViewWidgets, TransportButtonImagesFollowTheMouse)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    TransportButton pause("newPause", "ltPause.tiff", "ltPauseH.tiff");
    pause.resize(pause.sizeHint());
    pause.show();
    const auto enter = [&pause] {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), pause.mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(&pause, &event);
    };
    const auto leave = [&pause] {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&pause, &event);
    };
    const auto mouse = [&pause](QEvent::Type type) {
        QMouseEvent event(type, QPointF(5, 5), pause.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&pause, &event);
    };
    EXPECT_EQ(pause.shownImage(), "ltPause.tiff");
    enter();
    EXPECT_EQ(pause.shownImage(), "ltPauseRoll.tiff");
    const QImage shown = pause.grab().toImage();
    const QImage rolling = TransportButton::imageNamed("ltPauseRoll.tiff").toImage();
    EXPECT_EQ(shown.pixelColor(3, 12), rolling.pixelColor(3, 12)) << "the button draws the image it shows";
    mouse(QEvent::MouseButtonPress);
    EXPECT_EQ(pause.shownImage(), "ltPauseDep.tiff");
    mouse(QEvent::MouseButtonRelease);
    EXPECT_TRUE(pause.isChecked());
    EXPECT_EQ(pause.shownImage(), "ltPauseH.tiff");
    leave();
    enter();
    EXPECT_EQ(pause.shownImage(), "ltPauseH.tiff") << "no roll-over while on";
    mouse(QEvent::MouseButtonPress);
    EXPECT_EQ(pause.shownImage(), "ltPauseHDep.tiff") << "held while on";
    mouse(QEvent::MouseButtonRelease);
    EXPECT_FALSE(pause.isChecked());

    TransportButton tool("tempPlay", "smPlay.tiff", "smStop.tiff");
    tool.show();
    QEnterEvent over(QPointF(5, 5), QPointF(5, 5), tool.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&tool, &over);
    EXPECT_EQ(tool.shownImage(), "smPlay.tiff") << "a cell without roll-over keeps its image";

    EXPECT_NE(TransportButton::imageNamed("ltPlayEdge.tiff").toImage(), TransportButton::imageNamed("ltStopEdge.tiff").toImage());
}

}  // namespace
}  // namespace tessarel
