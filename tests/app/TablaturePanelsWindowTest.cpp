// The dulcimer, guitar and lute panels in the window (offscreen): shown by
// the controller's actions, a dulcimer fret button entering its character at
// the main score's cursor, hidden again; a picture of each is kept.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QSpinBox>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "app/SpecialNotationActions.h"
#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMTab.h"
#include "platform/DefaultsStore.h"
#include "views/ScoreWindow.h"
#include "views/panels/LutePanel.h"
#include "views/panels/TablaturePanel.h"

namespace tessarel {
namespace {
namespace tablature_panels_window_test {

template <class Panel>
Panel* shownTablaturePanel(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<Panel*>(widget); panel != nullptr && panel->objectName() == name)
            return panel;
    return nullptr;
}

void keepTablaturePicture(QWidget& widget, const std::string& file)
{
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

struct TablatureProgram {
    int argc = 1;
    char name[12] = "tessarelpro";
    char* argv[2] = {name, nullptr};
    QVApp app {argc, argv};
    TablatureProgram() { app.setDefaultsStore(std::make_unique<DefaultsStore>()); }
};

TEST(TablaturePanelsWindow, TheControllerShowsThePanelsAndAFretEntersAtTheCursor)
{
    TablatureProgram program;
    ScoreWindow* window = program.app.newScore();
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    ScoreView& score = *window->score();
    program.app.controller().setMainWindowScore(&score);
    SpecialNotationActions& actions = program.app.controller().specialNotationActions();

    ASSERT_TRUE(actions.showDulcimer());
    auto* dulcimer = shownTablaturePanel<TablaturePanel>("DulcimerPanel");
    ASSERT_NE(dulcimer, nullptr);
    EXPECT_TRUE(dulcimer->isVisible());
    score.entryContext().setCursor(0, 0.0f);
    dulcimer->tuningOutlet(1)->setValue(50);
    dulcimer->fretButton(1, 5)->click();
    std::shared_ptr<LMTab> entered;
    for (const auto& image : score.measureMaster().measureAt(0, 0)->noteList())
        if (auto tab = std::dynamic_pointer_cast<LMTab>(image))
            entered = tab;
    ASSERT_NE(entered, nullptr) << "the character stands in the first measure";
    EXPECT_EQ(entered->keyNote(), 55);
    EXPECT_EQ(entered->tabChar(), "3");
    EXPECT_FLOAT_EQ(score.entryContext().beatCounter(), 1.0f);
    keepTablaturePicture(*dulcimer, "dulcimer-panel-window.png");
    ASSERT_TRUE(actions.showDulcimer());
    EXPECT_FALSE(dulcimer->isVisible());

    ASSERT_TRUE(actions.showGuitar());
    auto* guitar = shownTablaturePanel<TablaturePanel>("GuitarPanel");
    ASSERT_NE(guitar, nullptr);
    EXPECT_TRUE(guitar->isVisible());

    ASSERT_TRUE(actions.showLutePanel());
    auto* lute = shownTablaturePanel<LutePanel>("LutePanel");
    ASSERT_NE(lute, nullptr);
    EXPECT_TRUE(lute->isVisible());
    lute->courseOutlet(3)->setValue(58);
    EXPECT_EQ(actions.getLuteString(2), 58) << "the lute letters read the panel's tuning";
    keepTablaturePicture(*lute, "lute-panel-window.png");
}

}  // namespace tablature_panels_window_test
}  // namespace
}  // namespace tessarel
