// Window > Document Size: the main score's page in the preferences' unit,
// sliders in inches that move with the fields, and OK giving the page its size.
#include "app/QVApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "document/score/ScoreView.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/panels/ShellPanels.h"
#include "settings/MeasurementUnits.h"
#include "tests/support/QuietProgram.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/panels/DocSizePanel.h"

namespace tessarel {
namespace {

DocSizePanel* openDocSize(test::QuietProgram& run, ScoreWindow& window)
{
    auto* item = window.findChild<QAction*>(QStringLiteral("showDocSizePanel"));
    if (item == nullptr)
        return nullptr;
    item->trigger();
    return qobject_cast<DocSizePanel*>(run.app.panels().panel(ShellPanel::DocSize));
}

TEST(DocSizePanelWindowTest, ThePanelShowsThePageAndOkGivesTheScoreTheTypedSize)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    run.app.windowBecameMain(window);
    ScoreView& score = *window->score();
    ASSERT_FLOAT_EQ(score.docRect().width, 612.0f);
    DocSizePanel* panel = openDocSize(run, *window);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // A Letter page in inches, the sliders at its inches.
    EXPECT_EQ(panel->widthOutlet()->text(), QStringLiteral("8.50"));
    EXPECT_EQ(panel->heightOutlet()->text(), QStringLiteral("11.00"));
    EXPECT_EQ(panel->newWidthSlider()->value(), 850);
    EXPECT_EQ(panel->newHeightSlider()->value(), 1100);

    // Typing moves the slider; OK at a scale of 1.5 first sets the scale back
    // to 1, then the page takes the size.
    window->display()->newScale(1.5f);
    panel->heightOutlet()->setText(QStringLiteral("9.5"));
    emit panel->heightOutlet()->textEdited(panel->heightOutlet()->text());
    EXPECT_EQ(panel->newHeightSlider()->value(), 950);
    panel->widthOutlet()->setText(QStringLiteral("7"));
    emit panel->widthOutlet()->textEdited(panel->widthOutlet()->text());
    auto* buttons = panel->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_FLOAT_EQ(score.docRect().width, 504.0f);
    EXPECT_FLOAT_EQ(score.docRect().height, 684.0f);
    EXPECT_FLOAT_EQ(window->display()->pageScale(), 1.0f);
    EXPECT_FALSE(panel->isVisible());

    // A size refused (under an inch) changes nothing and leaves the panel up.
    panel = openDocSize(run, *window);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->widthOutlet()->text(), QStringLiteral("7.00"));
    panel->widthOutlet()->setText(QStringLiteral("0.5"));
    buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_FLOAT_EQ(score.docRect().width, 504.0f);
    EXPECT_TRUE(panel->isVisible());
}

// In centimetres a slider at 8.5 inches shows 21.5: 21.59 cut to the quarter
// below; a field typed in centimetres sets the slider to its inches uncut.
TEST(DocSizePanelWindowTest, TheSlidersAreInchesAndTheFieldsTheUnitCutToAQuarter)
{
    test::QuietProgram run;
    run.app.controller().getPreferences().setMeasurementUnit(MeasurementUnit::Centimeters);
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    run.app.windowBecameMain(window);
    DocSizePanel* panel = openDocSize(run, *window);
    ASSERT_NE(panel, nullptr);
    // 612 points are 21.59 cm: shown to the hundredth as the score has it.
    EXPECT_EQ(panel->widthOutlet()->text(), QStringLiteral("21.59"));
    panel->newWidthSlider()->setValue(851);
    panel->newWidthSlider()->setValue(850);
    EXPECT_EQ(panel->widthOutlet()->text(), QStringLiteral("21.50"));
    panel->newHeightSlider()->setValue(1001);
    EXPECT_EQ(panel->heightOutlet()->text(), QStringLiteral("25.25"));
    panel->heightOutlet()->setText(QStringLiteral("25.4"));
    emit panel->heightOutlet()->textEdited(panel->heightOutlet()->text());
    EXPECT_EQ(panel->newHeightSlider()->value(), 1000);
}

}  // namespace
}  // namespace tessarel
