// The page controls and the overview in the window (offscreen): a click in
// the measure jump grid turns the window to that measure's page, the page
// slider turns pages only when released on another page, and the overview
// shows grey alone without a score and leaves the score where it was when a
// click misses its rectangle. Pictures are kept for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "interaction/display/PageDisplay.h"
#include "platform/DefaultsStore.h"
#include "tests/support/TestPaths.h"
#include "views/JumpView.h"
#include "views/ScoreWindow.h"
#include "views/SmartSlider.h"
#include "views/panels/OverviewPanel.h"

namespace tessarel {
namespace {
namespace glance_window_test {

namespace fs = std::filesystem;

// Drives the page controls and overview with made-up mouse events, then compares page index,
// current measure, scroll bars and grabbed pixels with what each event should cause. Each test
// builds its own GlanceProgram, since Qt allows one application object at a time, and takes its
// windows from it. The program has to be declared before any widget the test makes itself, so that
// those widgets are destroyed while the application still exists. Folder, sample score, click and
// picture helpers feed the tests, and events are delivered synchronously, so results can be read
// on the next line.
struct GlanceProgram {
    // Qt keeps a reference to argc and uses argv for as long as the application lives, so all
    // three are static and outlast each run.
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    QVApp app {argc, argv};
    GlanceProgram() { app.setDefaultsStore(std::make_unique<DefaultsStore>()); }
};

// Emptied on every call, so pictures from an earlier run can't pass for new ones. Two tests using
// the same name would delete each other's files.
fs::path glanceFolder(const std::string& name)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "glance" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The score is written by a separate tool run through the shell. A nonzero exit is recorded as a
// failure, but the path is returned all the same, because a fatal assertion can't be used in a
// function that returns a value.
fs::path sampleScore(const fs::path& folder)
{
    const fs::path sample = folder / "sample.qv";
    EXPECT_EQ(std::system((std::string(test::paths::tool("sample-score")) + " '" + sample.string() + "'").c_str()), 0);
    return sample;
}

// Pending events run first, so layout and repaints already queued reach the picture. The folder
// must exist, as saving does not create it.
void keepPicture(QWidget& widget, const fs::path& file)
{
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(file.string()))) << file;
}

// The button is the one that caused the event, while buttons are those still held after it: left
// for a press, none for a release.
void sendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void click(QWidget& widget, QPointF at)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

TEST(GlanceWindow, AClickInTheJumpGridTurnsTheWindowToThatMeasuresPage)
{
    const fs::path folder = glanceFolder("jump");
    const fs::path sample = sampleScore(folder);
    GlanceProgram run;
    ScoreWindow* window = run.app.openFile(sample);
    ASSERT_NE(window, nullptr);
    window->resize(1100, 700);
    window->show();
    QApplication::processEvents();
    ScoreView& score = *window->score();
    const auto pages = static_cast<int32_t>(score.pageList().size());
    // With a single page the last page would also be the first, and the click could not show a
    // turn.
    ASSERT_GE(pages, 2) << "the sample score has one page";
    JumpView* jump = window->jumpView();
    SmartSlider* slider = window->pageSlider();
    ASSERT_NE(jump, nullptr);
    ASSERT_NE(slider, nullptr);
    // The slider and page field count from 1, cPage from 0: the last of three pages is 3 on the
    // slider and 2 in the display.
    EXPECT_EQ(slider->maximum(), pages);
    EXPECT_EQ(slider->value(), 1);
    keepPicture(*jump, folder / "jump-first.png");

    // The middle of the last column: a measure of the last page.
    const double column = (jump->width() - 8.0) / pages;
    // The columns share the width less 4 pixels at each side. With 3 pages and a width of 248, a
    // column is 80 wide and x is 4 + 2.5 * 80 = 204, well clear of column borders.
    const QPointF at(4.0 + (pages - 1 + 0.5) * column, jump->height() / 2.0);
    // The grid itself names the measure under the point, so the test need not know how many
    // measures a page holds.
    const std::optional<int32_t> measure = jump->grid().findMeasureFrom(at.x());
    ASSERT_TRUE(measure.has_value());
    click(*jump, at);
    EXPECT_EQ(window->display()->cPage(), pages - 1);
    EXPECT_EQ(score.cMeasure(), *measure);
    EXPECT_EQ(slider->value(), pages);
    EXPECT_EQ(window->pageField()->value(), pages);
    keepPicture(*jump, folder / "jump-last.png");

    // Far left, however far: the first measure, on the first page.
    click(*jump, QPointF(1.0, 3.0));
    EXPECT_EQ(window->display()->cPage(), 0);
    EXPECT_EQ(score.cMeasure(), 0);
}

TEST(GlanceWindow, ThePageSliderTurnsOnlyWhenReleasedOnAnotherPage)
{
    const fs::path folder = glanceFolder("slider");
    const fs::path sample = sampleScore(folder);
    GlanceProgram run;
    ScoreWindow* window = run.app.openFile(sample);
    ASSERT_NE(window, nullptr);
    window->resize(1100, 700);
    window->show();
    QApplication::processEvents();
    SmartSlider& slider = *window->pageSlider();
    ASSERT_GE(slider.maximum(), 2);

    // Moving it turns nothing; the release does.
    slider.setValue(2);
    EXPECT_EQ(window->display()->cPage(), 0);
    // No press comes before it, so the turn can only come from the release reading the value
    // already set.
    sendMouse(slider, QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window->display()->cPage(), 1);

    // Released on the page shown: the window keeps its place.
    QScrollBar* down = window->scrollArea()->verticalScrollBar();
    // Halfway down, a jump to either end of the page would change the value.
    down->setValue(down->maximum() / 2);
    const int scrolled = down->value();
    sendMouse(slider, QEvent::MouseButtonRelease, QPointF(1, 1), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window->display()->cPage(), 1);
    EXPECT_EQ(down->value(), scrolled);

    // A maximum below 1 is raised to 1, so the range never becomes empty or reversed, even for
    // zero or negative page counts.
    slider.setMaxValue(0);
    EXPECT_EQ(slider.maximum(), 1);
    slider.setMaxValue(-4);
    EXPECT_EQ(slider.maximum(), 1);
    slider.initValues();
    EXPECT_EQ(slider.minimum(), 1);
    EXPECT_EQ(slider.value(), 1);
}

TEST(GlanceWindow, WithoutAScoreTheJumpGridAndTheOverviewShowOnlyTheirGround)
{
    const fs::path folder = glanceFolder("empty");
    GlanceProgram run;
    // The panel gets its score and the score's window through these two callbacks, and both answer
    // null here.
    OverView overview([]() -> ScoreView* { return nullptr; }, [](ScoreView*) -> ScoreWindow* { return nullptr; });
    overview.resize(288, 144);
    const QImage grey = overview.grab().toImage();
    keepPicture(overview, folder / "overview-empty.png");
    // Every seventh pixel is enough for a flat ground. The assertion is fatal, so a wrong colour
    // stops at the first sample instead of reporting hundreds.
    for (int y = 0; y < grey.height(); y += 7)
        for (int x = 0; x < grey.width(); x += 7)
            ASSERT_EQ(grey.pixelColor(x, y), QColor(0xd6, 0xd6, 0xd6)) << x << "," << y;
    // Dragging it moves nothing and asks nothing.
    click(overview, QPointF(144, 72));

    JumpView jump;
    jump.resize(240, 26);
    const QImage ground = jump.grab().toImage();
    keepPicture(jump, folder / "jump-empty.png");
    // White inside the blue frame, and nothing else.
    for (int y = 3; y < ground.height() - 3; ++y)
        for (int x = 3; x < ground.width() - 3; ++x)
            ASSERT_EQ(ground.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    // The frame is tested by range, not exact colour: white would pass the blue check but fail the
    // red one.
    EXPECT_GT(ground.pixelColor(0, 10).blue(), 200);
    EXPECT_LT(ground.pixelColor(0, 10).red(), 200);
}

TEST(GlanceWindow, AClickOutsideTheOverviewsRectangleLeavesTheScoreWhereItWas)
{
    GlanceProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    window->resize(640, 600);
    window->setScale(2.0f);
    QApplication::processEvents();
    run.app.controller().setMainWindowScore(window->score());
    OverView overview([window] { return window->score(); }, [window](ScoreView*) { return window; });
    overview.resize(288, 144);
    QScrollBar* down = window->scrollArea()->verticalScrollBar();
    QScrollBar* across = window->scrollArea()->horizontalScrollBar();
    // A third of the way along, the view can move in either direction, so an unwanted scroll shows
    // whichever way it goes.
    down->setValue(down->maximum() / 3);
    across->setValue(across->maximum() / 3);
    // Updated after scrolling and before viewRect is read, so the rectangle belongs to the
    // scrolled position.
    overview.updateView(window->score());
    const int downBefore = down->value();
    const int acrossBefore = across->value();
    const Rect marked = overview.geometry().viewRect();
    // Left of the thumbnail, well away from the rectangle.
    const QPointF outside(4.0, 4.0);
    // Were the point inside the rectangle, the click would not be a miss and the checks below
    // would prove nothing.
    ASSERT_FALSE(marked.contains({outside.x(), outside.y()}));
    click(overview, outside);
    EXPECT_NEAR(down->value(), downBefore, 1);
    EXPECT_NEAR(across->value(), acrossBefore, 1);
    // The missed press must not leave a drag under way once the button is up.
    EXPECT_FALSE(window->display()->dragOverview());
}

}  // namespace glance_window_test
}  // namespace
}  // namespace tessarel
