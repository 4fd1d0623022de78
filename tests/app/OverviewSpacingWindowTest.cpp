// The overview and staff spacing panels in the window (offscreen): opened
// from the Window menu, the overview's rectangle dragged to scroll the score,
// and the spacing panel's Measure and Apply buttons over a four-staff score.
// Each keeps a screenshot for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QCheckBox>
#include <QTableWidget>

#include <filesystem>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "interaction/display/PageDisplay.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/DefaultsStore.h"
#include "views/ScoreWindow.h"
#include "views/SetupDialog.h"
#include "views/panels/MeterMapPanel.h"
#include "views/panels/OverviewPanel.h"
#include "views/panels/SpacingPanel.h"

namespace tessarel {
namespace {
namespace overview_spacing_window_test {

// Finds an item of the Window menu by its whole text, or gives null. The menu is not opened and
// aboutToShow is not sent, so this suits items whose text stays the same. The overview and meter
// map tests keep the action they get and trigger it again to hide the panel.
QAction* windowMenuItem(ScoreWindow& window, const QString& item)
{
    for (QAction* top : window.menuBar()->actions()) {
        if (top->text() != QStringLiteral("Window") || top->menu() == nullptr)
            continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == item)
                return action;
    }
    return nullptr;
}

// Goes through the application's top-level widgets, as each of these panels is a window of its
// own, and returns the first of the wanted type. Visibility is not looked at, in spite of the
// name: the meter map test uses this to find a spacing panel that exists but is hidden. Null means
// no such panel has been made.
template <class Panel>
Panel* shownPanel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<Panel*>(widget))
            return panel;
    return nullptr;
}

// Saves a picture for a person to look at; nothing compares it with another. EXPECT is used, so a
// failed save is reported and the calling test still goes on.
void keepPicture(QWidget& widget, const std::string& file)
{
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

// Delivers one left-button event directly, so its effects are in place when the call returns. The
// position is in the widget's own coordinates and the global one is derived from it. The buttons
// argument is what is held down once the event has happened: left for press and move, none for
// release.
void sendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Holds the argument storage ahead of app, so that it outlives the application. No score is opened
// here, because the spacing test has to change the setup before its score is made.
struct PanelProgram {
    int argc = 1;
    char name[12] = "tessarelpro";
    char* argv[2] = {name, nullptr};
    QVApp app {argc, argv};
    PanelProgram() { app.setDefaultsStore(std::make_unique<DefaultsStore>()); }
};

TEST(OverviewWindow, TheMenuShowsTheOverviewAndDraggingItsRectangleScrollsTheScore)
{
    PanelProgram program;
    ScoreWindow* window = program.app.newScore();
    ASSERT_NE(window, nullptr);
    // A small window at double scale leaves part of the page out of view, which gives the drag
    // something to scroll. The events are processed so that the new size has taken effect before
    // the panel is opened and measured.
    window->resize(640, 600);
    window->setScale(2.0f);
    QApplication::processEvents();
    program.app.controller().setMainWindowScore(window->score());

    QAction* item = windowMenuItem(*window, QStringLiteral("Overview"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* panel = shownPanel<OverviewPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->objectName(), QStringLiteral("OverviewPanel"));
    // Cell 13 goes with this panel: 1 while it is shown and 0 after the second trigger.
    EXPECT_EQ(program.app.controller().toolbarCell(13), 1);
    OverView& view = *panel->overView();
    QApplication::processEvents();

    // At twice the size only part of the page is in view: the rectangle is
    // smaller than the thumbnail and lies on it.
    const Rect thumb = view.geometry().pageRect();
    const Rect marked = view.geometry().viewRect();
    EXPECT_NEAR(thumb.height, 1200.0 / 9.0, 1e-3);
    EXPECT_LT(marked.height, thumb.height);
    // The window shows a margin round the page.
    EXPECT_GE(marked.y, thumb.y - 20.0 / view.geometry().reduction());
    keepPicture(*panel, "overview.png");

    // Dragged down by 20 overview points: the score scrolls 20 x R points
    // at twice the size, and the rectangle follows the score.
    QScrollBar* down = window->scrollArea()->verticalScrollBar();
    // Read before the drag, since the checks below work with the distance scrolled and not with a
    // fixed position.
    const int before = down->value();
    // The middle of the rectangle, so that the press takes hold of the rectangle itself.
    const QPointF start(marked.x + marked.width / 2.0, marked.y + marked.height / 2.0);
    sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, start + QPointF(0.0, 20.0), Qt::LeftButton);
    // Released where the move ended, so the release adds no distance of its own.
    sendMouse(view, QEvent::MouseButtonRelease, start + QPointF(0.0, 20.0), Qt::NoButton);
    const double reduce = view.geometry().reduction();
    // Overview points times the reduction give score points, and the scale of 2 doubles them on
    // screen: with a reduction of 9, 20 points would scroll 360. The scroll bar stops at its
    // maximum, so the expected value is capped there as well.
    const int expected = std::min(down->maximum(), before + static_cast<int>(std::lround(20.0 * reduce * 2.0)));
    EXPECT_NEAR(down->value(), expected, 2);
    EXPECT_GT(down->value(), before);
    // The same sum backwards, from the distance really scrolled, so it also holds if the scroll
    // bar ran into its end.
    EXPECT_NEAR(view.geometry().viewRect().y, marked.y + (down->value() - before) / (2.0 * reduce), 0.5);
    EXPECT_FALSE(window->display()->dragOverview());
    keepPicture(*panel, "overview-dragged.png");

    // Again from the menu: hidden, its cell off.
    item->trigger();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(program.app.controller().toolbarCell(13), 0);
}

TEST(SpacingWindow, MeasureShowsTheGapsAndApplyMovesTheStaves)
{
    PanelProgram program;
    // Set before newScoreFromSetup, which takes the number of staves from this setup; the count is
    // asserted below before any gap is measured.
    program.app.setupDialog().setup().setStavesPerSystem(4);
    ScoreWindow* window = program.app.newScoreFromSetup();
    ASSERT_NE(window, nullptr);
    ScoreView& score = *window->score();
    program.app.controller().setMainWindowScore(&score);
    score.setCursor(0, 0);
    System* system = score.findSystemFromMeasure(0);
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->staffCount(), 4);

    QAction* item = windowMenuItem(*window, QStringLiteral("Staff Spacing"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* panel = shownPanel<SpacingPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    auto* measure = panel->findChild<QPushButton*>(QStringLiteral("measureSpacing"));
    auto* apply = panel->findChild<QPushButton*>(QStringLiteral("applySpacing"));
    ASSERT_NE(measure, nullptr);
    ASSERT_NE(apply, nullptr);

    measure->click();
    // Kept for the last line of the test, which compares it with the second gap. That works
    // because both gaps start out equal and just the first one is changed.
    const double measured = panel->cell(0)->value();
    EXPECT_GT(measured, 1.0);
    EXPECT_GT(panel->cell(2)->value(), 1.0);
    // Four staves have three gaps.
    EXPECT_EQ(panel->cell(3)->value(), 0.0);
    keepPicture(*panel, "staff-spacing.png");

    // 3.7 spaces typed into the first gap keep 7 half spaces.
    panel->cell(0)->findChild<QLineEdit*>()->setText(QStringLiteral("3.7"));
    // With no name given, findChild returns the first radio button it meets, so the choice depends
    // on the order of the panel's children.
    panel->findChild<QRadioButton*>()->setChecked(true);
    apply->click();
    // 3.7 spaces are 7.4 half spaces, and the fraction is dropped.
    EXPECT_EQ(program.app.controller().staffSpacing().halfSpaces()[0], 7);
    const LMStaff& upper = *system->staffAt(0);
    const LMStaff& lower = *system->staffAt(1);
    // Heights grow upwards: the gap runs from y1 of the upper staff down to the lower staff's y1
    // plus its point size. A half space is an eighth of the point size, so for staves of 24 points
    // seven of them make 21.
    EXPECT_NEAR(upper.y1() - (lower.y1() + lower.pointSize()), 7.0f * upper.pointSize() * 0.125f, 0.01f);
    // Measured anew from the moved staves, so the first cell turns from the typed 3.7 into 3.5,
    // while the second gap keeps its old width.
    measure->click();
    EXPECT_DOUBLE_EQ(panel->cell(0)->value(), 3.5);
    EXPECT_DOUBLE_EQ(panel->cell(1)->value(), measured);
}

TEST(MeterMapWindow, TheMenuShowsTheMapAndApplyImposesItsMeters)
{
    PanelProgram program;
    ScoreWindow* window = program.app.newScore();
    ASSERT_NE(window, nullptr);
    ScoreView& score = *window->score();
    program.app.controller().setMainWindowScore(&score);
    const int32_t measures = score.lastMeasure();
    // The second meter starts at measure 4. With six measures or more, the last one lies beyond
    // that start and shows that the meter carries on.
    ASSERT_GE(measures, 6);

    QAction* item = windowMenuItem(*window, QStringLiteral("Meter Map"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* panel = shownPanel<MeterMapPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The spacing panel came with it, unshown.
    EXPECT_NE(shownPanel<SpacingPanel>(), nullptr);
    EXPECT_FALSE(shownPanel<SpacingPanel>()->isVisible());

    // 3/4 from measure 1, 6/8 from measure 4: typed into the cells.
    panel->meterMapData()->item(0, 0)->setText(QStringLiteral("1"));
    panel->meterMapData()->item(0, 1)->setText(QStringLiteral("3"));
    panel->meterMapData()->item(0, 2)->setText(QStringLiteral("4"));
    // The first row was typed into the table's items; this one goes through setCell, so both ways
    // in are covered.
    panel->setCell(1, 0, 4);
    panel->setCell(1, 1, 6);
    panel->setCell(1, 2, 8);
    // The row is in the controller's map before the button is pressed: filling the cells is enough
    // to pass it on.
    EXPECT_EQ(program.app.controller().meterMap().rows()[1], (MeterMap::Row {4, 6, 8}));
    keepPicture(*panel, "meter-map.png");
    panel->findChild<QPushButton*>(QStringLiteral("createMeters"))->click();
    // The cells count measures from 1 and measureInfo from 0. Index 2 is the last measure in 3/4
    // and index 3, which is measure 4, the first in 6/8; with no third row, 6/8 lasts to the end.
    EXPECT_EQ(score.measureInfo(2)->numBeats(), 3);
    EXPECT_EQ(score.measureInfo(3)->numBeats(), 6);
    EXPECT_EQ(score.measureInfo(3)->typeBeats(), 8);
    EXPECT_EQ(score.measureInfo(measures - 1)->numBeats(), 6);
    // Applying hides the panel.
    EXPECT_FALSE(panel->isVisible());

    // Clear empties the cells and the controller's map.
    item->trigger();
    EXPECT_TRUE(panel->isVisible());
    panel->findChild<QPushButton*>(QStringLiteral("clearMeterForm"))->click();
    // This cell held the 6 of the second row.
    EXPECT_TRUE(panel->meterMapData()->item(1, 1)->text().isEmpty());
    EXPECT_EQ(program.app.controller().meterMap().rows(), MeterMap::Rows {});
    item->trigger();
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace overview_spacing_window_test
}  // namespace
}  // namespace tessarel
