// The follower monitor's window under the offscreen platform, on a manual
// clock: reports drawn, the table and hover fields, the divider knob, the
// file actions and their alerts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "network/LMSimpleNote.h"
#include "platform/ManualTimers.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "views/AnteScrollingView.h"
#include "views/AntescofoView.h"
#include "views/AntescofoWindow.h"

namespace tessarel {
namespace {
namespace monitor_window_test {

struct MonitorWindow : ::testing::Test {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    QApplication app {argc, argv};
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, [] {
                       DrawingPreferences preferences;
                       preferences.defaultFont = MusicFontIndex::Bravura;
                       return preferences;
                   }()};
    ManualTimers timers;
    AntescofoWindow window {drawer, timers, [this] { return timers.now(); }};
    std::vector<std::string> alerts;

    void SetUp() override
    {
        window.showAlert = [this](const std::string& text) { alerts.push_back(text); };
        window.show();
        QApplication::processEvents();
    }

    void perform()
    {
        MonitorPanel& panel = window.panel();
        panel.startMonitor();
        panel.changeLayout(1);
        panel.setKeyTo(-2);
        panel.addNoteToListWithTime(6050, 90, 0.5f);
        panel.addNoteOffWithTime(6050, 0, 1.5f);
        panel.addNoteToListWithTime(6500, 90, 1.0f);
        panel.addNoteToListWithTime(4300, 70, 1.2f);
        panel.addNoteOffWithTime(4300, 0, 2.4f);
        panel.addNoteToListWithTime(6100, 80, 2.0f);
        panel.addLabelToListWithTime("cue1", 2.0f);
        panel.addMissedNoteToListWithTime({2.5f, int32_t {3}, int32_t {60}, int32_t {64}});
        panel.addActionToList({std::string("x"), std::string("TopLevel"), 10.0f, int32_t {0}, std::string("act1")});
        panel.addActionToList({std::string("x"), std::string("voice"), 10.8f, int32_t {0}, std::string("act2")});
        panel.addActionToList({std::string("x"), std::string("bass"), 11.6f, int32_t {0}, std::string("act3")});
        timers.advance(3.0);
        QApplication::processEvents();
    }

    static int darkPixels(const QImage& image, const QRect& area)
    {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ++dark;
        return dark;
    }
};

TEST_F(MonitorWindow, ReportsAreDrawnAndListed)
{
    perform();
    EXPECT_TRUE(window.panel().isRunning());
    EXPECT_EQ(window.gfwdTable().model()->rowCount(), 3);
    EXPECT_EQ(window.gfwdTable().model()->index(0, 3).data().toString(), "act3");
    EXPECT_EQ(window.gfwdTable().model()->index(0, 4).data().toString(), "bass");
    // Three seconds at 120 points a second have scrolled the present moment in.
    EXPECT_GE(window.musicView().width(), window.scrollArea().viewport()->width() + 360 - 2);
    window.panel().stopScroll();
    window.showDrawer();
    window.resize(1300, 460);
    QApplication::processEvents();
    window.scrollArea().horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const auto file = std::filesystem::path(::testing::TempDir()) / "monitor-window.png";
    shot.save(QString::fromStdString(file.string()));
    std::printf("monitor window: %s\n", file.c_str());
    const QImage view = window.musicView().grab().toImage();
    // Notes and staves above the divider, discs in the lanes below it.
    EXPECT_GT(darkPixels(view, QRect(0, 0, view.width(), 140)), 200);
    const QImage strip = window.strip().grab().toImage();
    EXPECT_GT(darkPixels(strip, strip.rect()), 200);
}

TEST_F(MonitorWindow, HoverNamesTheGroupAndSelectsItsRow)
{
    perform();
    window.panel().stopScroll();
    QApplication::processEvents();
    MonitorRecording& recording = window.recording();
    const auto& group = *recording.gfwdList()[1];
    const float laneTop = static_cast<float>(recording.visibleRect().y + recording.visibleRect().height
        - recording.divider());
    const Point centre = group.gfwdCentre(recording.scale(), recording.startX(), laneTop, recording.laneHeight());
    const QPoint at(static_cast<int>(centre.x), window.musicView().height() - static_cast<int>(centre.y));
    ASSERT_EQ(window.musicView().groupAtWidgetPoint(at), 1);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), window.musicView().mapToGlobal(QPointF(at)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window.musicView(), &move);
    EXPECT_EQ(window.hoverText(0), "Group");
    EXPECT_EQ(window.hoverText(2), "act2");
    EXPECT_EQ(window.hoverText(3), "voice");
    EXPECT_EQ(window.gfwdTable().selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(window.gfwdTable().selectionModel()->selectedRows().front().row(), 1);
}

TEST_F(MonitorWindow, DraggingTheKnobMovesTheDivider)
{
    AntescofoView& strip = window.strip();
    const int h = strip.height();
    const Rect knob = window.panel().dividerKnob(static_cast<float>(h));
    const QPointF press(knob.x + 4, h - (knob.y + 4));
    QMouseEvent down(QEvent::MouseButtonPress, press, strip.mapToGlobal(press), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(&strip, &down);
    const QPointF to(press.x(), h - (h - 200.0));
    QMouseEvent drag(QEvent::MouseMove, to, strip.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&strip, &drag);
    QMouseEvent up(QEvent::MouseButtonRelease, to, strip.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(&strip, &up);
    EXPECT_FLOAT_EQ(window.recording().divider(), 200.0f);
}

TEST_F(MonitorWindow, FilesLoadBackAndOtherFilesRaiseTheAlert)
{
    perform();
    const auto folder = std::filesystem::path(::testing::TempDir()) / "monitor-window-files";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(window.saveDataTo(folder / "take.asd"));
    ASSERT_TRUE(window.printDataTo(folder / "take.txt"));
    const std::string listing = window.recording().listing();
    window.panel().stopScroll();
    window.panel().startMonitor(); // a new start forgets the recording
    window.panel().stopScroll();
    EXPECT_TRUE(window.recording().noteList().empty());
    ASSERT_TRUE(window.loadDataFrom(folder / "take.asd"));
    EXPECT_EQ(window.recording().listing(), listing);
    EXPECT_EQ(window.gfwdTable().model()->rowCount(), 3);
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(window.loadDataFrom(folder / "take.txt"));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("(at byte "), std::string::npos);
    EXPECT_EQ(window.recording().listing(), listing);
    EXPECT_FALSE(window.saveDataTo(folder / "missing" / "take.asd"));
    EXPECT_EQ(alerts.size(), 2u);
    std::filesystem::remove_all(folder);
}

}  // namespace monitor_window_test
}  // namespace
}  // namespace tessarel
