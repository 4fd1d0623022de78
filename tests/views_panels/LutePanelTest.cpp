// The lute panel under the offscreen platform: a fret button hands its course,
// fret, pitch and the entry step to the handler, a tuning field writes the
// preferences, and a picture of the panel is kept.
#include "views/panels/LutePanel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QSpinBox>

#include <filesystem>
#include <vector>

#include "settings/Preferences.h"

namespace tessarel {
namespace {
namespace lute_panel_test {

// What the panel's handlers were called with, in order, so a test can check both the values and
// the number of calls.
struct LutePanelSeen {
    std::vector<LuteCourseControls::Entry> entered;
    std::vector<float> stepsOn;
    int stepsBack = 0;
    int refocused = 0;
};

// The handlers keep a reference to the record, so it has to outlive the panel they are given to.
LutePanel::Handlers lutePanelHandlers(LutePanelSeen& seen)
{
    LutePanel::Handlers handlers;
    handlers.enter = [&seen](const LuteCourseControls::Entry& entry) { seen.entered.push_back(entry); };
    handlers.stepOn = [&seen](float step) { seen.stepsOn.push_back(step); };
    handlers.stepBack = [&seen] { ++seen.stepsBack; };
    handlers.refocus = [&seen] { ++seen.refocused; };
    return handlers;
}

TEST(LutePanel, FretButtonsTuningsStepsAndFlags)
{
    Preferences preferences;
    LutePanelSeen seen;
    LutePanel panel(preferences, lutePanelHandlers(seen));
    EXPECT_EQ(panel.objectName(), "LutePanel");
    ASSERT_NE(panel.fretButton(27), nullptr);
    // Tag 27 is 2 * 12 + 3, course 2 and fret 3, and d is the fourth letter with a as the open
    // string. The bass buttons come after six courses of twelve, at 72 to 75.
    EXPECT_EQ(panel.fretButton(27)->text(), "d");
    ASSERT_NE(panel.fretButton(75), nullptr);
    EXPECT_EQ(panel.fretButton(76), nullptr) << "four basses only";
    // The tuning fields count from one and the preferences from zero, so field 3 is string 2. The
    // basses follow the six strings: field 9 below is bass 2.
    EXPECT_EQ(panel.courseOutlet(3)->value(), preferences.getLuteString(2));

    // The tuning field writes the preferences the letters read.
    panel.courseOutlet(3)->setValue(57);
    EXPECT_EQ(preferences.getLuteString(2), 57);
    panel.courseOutlet(9)->setValue(38);
    EXPECT_EQ(preferences.bassString(2), 38);

    // Chosen before the click, because the entry takes its duration from the step in force: button
    // 4 gives 0.5.
    panel.luteIncrementOutlet()->button(4)->setChecked(true);
    panel.fretButton(27)->click();
    ASSERT_EQ(seen.entered.size(), 1u);
    EXPECT_EQ(seen.entered[0].course, 2);
    EXPECT_EQ(seen.entered[0].fret, 3);
    // The open string was retuned to 57 above, and fret 3 raises it to 60.
    EXPECT_EQ(seen.entered[0].pitch, 60);
    EXPECT_FLOAT_EQ(seen.entered[0].duration, 0.5f);
    EXPECT_TRUE(seen.entered[0].advances);
    EXPECT_EQ(seen.refocused, 1);

    panel.luteChordOutlet()->setChecked(true);
    // Tag 74 is 72 + 2, bass 2, which sounds the 38 set above. With the chord box on, the entry
    // doesn't advance.
    panel.fretButton(74)->click();
    ASSERT_EQ(seen.entered.size(), 2u);
    EXPECT_EQ(seen.entered[1].pitch, 38);
    EXPECT_FALSE(seen.entered[1].advances);

    panel.luteInsertFlag();
    ASSERT_EQ(seen.entered.size(), 3u);
    // A flag goes through the same handler as a note, marked by course -1, so a handler must look
    // at the course before it uses the pitch.
    EXPECT_EQ(seen.entered[2].course, -1);
    EXPECT_EQ(seen.entered[2].fret, 24);
    // The step to the right passes on the chosen length, still 0.5. The step back passes no
    // length.
    panel.luteShiftRight();
    panel.luteShiftLeft();
    ASSERT_EQ(seen.stepsOn.size(), 1u);
    EXPECT_FLOAT_EQ(seen.stepsOn[0], 0.5f);
    EXPECT_EQ(seen.stepsBack, 1);

    panel.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(panel.grab().save(QString::fromStdString((folder / "lute-panel.png").string())));
}

}  // namespace lute_panel_test
}  // namespace
}  // namespace tessarel
