/*
 * Drives part extraction through the running Qt application: a source score gets three notes, the
 * panel and the test set the extracter's controls, and the extraction must open a second window on
 * a one-staff part. The panel's density widgets and the extracter's controls have to agree, so
 * both are read after each change. Pending events are processed after the steps that open a window
 * or panel, before the results are looked at.
 */
#include "app/QVApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

#include "app/Controller.h"
#include "app/Extracter.h"
#include "app/PartActions.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "settings/SetupController.h"
#include "views/ScoreWindow.h"
#include "views/panels/ExtractPanel.h"

namespace tessarel {
namespace {

// Extract on the main window's score opens a second window holding the part:
// the first staff alone, the music of the source's first staff in it.
TEST(ExtractWindowTest, ExtractOpensASecondWindowWithThePart)
{
    // Qt's application object refers to argc and argv for as long as it lives, so they are static
    // and the array ends in a null pointer.
    static int argc = 1;
    static char name[] = "tessarelpro";
    static char* argv[] = {name, nullptr};
    QVApp app(argc, argv);
    ScoreView* source = &app.controller().createDocument(SetupController());
    QApplication::processEvents();
    const std::size_t windows = app.scoreWindows().size();
    ScoreWindow* window = app.windowOf(source);
    ASSERT_NE(window, nullptr);
    Chooser chooser;
    for (int32_t m = 0; m < 3; ++m) {
        Chooser::NoteData data;
        data.keyNote = 72 + m;
        data.measureNum = m;
        data.duration = 1.0f;
        Chooser::insertNewNote(chooser.createNoteFromDataInScore(data, *source), *source);
    }
    app.controller().setMainWindowScore(source);
    QApplication::processEvents();

    // The panel comes up from its toggle; its values are the extracter's.
    EXPECT_TRUE(app.controller().extractPanel());
    QApplication::processEvents();
    Extracter& extracter = app.controller().extracter();
    // The density preset fills field and slider; the slider moves the field.
    ExtractPanel* panel = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<ExtractPanel*>(widget))
            panel = found;
    ASSERT_NE(panel, nullptr);
    panel->densityChoice()->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the test emits it itself to trigger the preset.
    emit panel->densityChoice()->activated(2);
    EXPECT_EQ(panel->densityField()->value(), 25);
    EXPECT_EQ(panel->densitySlider()->value(), 25);
    EXPECT_EQ(extracter.controls().exDensity(), 25);
    panel->densitySlider()->setValue(18);
    EXPECT_EQ(panel->densityField()->value(), 18);
    EXPECT_EQ(extracter.controls().exDensity(), 18);
    // Staves are typed counting from one, so 1 means the source's staff 0; the next line asks for
    // a single staff per system.
    extracter.controls().exStaffIDOutlet = 1;
    extracter.controls().exSPSOutlet = 1;
    ScoreView* part = extracter.doExtract();
    QApplication::processEvents();
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(app.scoreWindows().size(), windows + 1);
    ScoreWindow* partWindow = app.windowOf(part);
    ASSERT_NE(partWindow, nullptr);
    EXPECT_NE(partWindow, window);
    EXPECT_EQ(partWindow->score(), part);
    EXPECT_EQ(part->pageList().front()->systemList().front()->staffCount(), 1);
    EXPECT_EQ(part->measureMaster().measureCount(), source->measureMaster().measureCount());
    bool noted = false;
    // Voice 0 of measure 2, where the last of the three notes went, with key 74.
    for (const auto& image : part->measureMaster().measureAt(0, 2)->noteList())
        noted = noted || isAnyNote(image->routineCode());
    EXPECT_TRUE(noted);
    EXPECT_TRUE(part->dirty());

    // The clean-up panel toggles from its action.
    EXPECT_TRUE(app.controller().partActions().showPartCleanup());
    EXPECT_TRUE(app.controller().panelHost()->isPanelVisible(ShellPanel::PartCleanup));
    // The call returns true when it hides the panel as well, so only isPanelVisible tells the two
    // states apart.
    EXPECT_TRUE(app.controller().partActions().showPartCleanup());
    EXPECT_FALSE(app.controller().panelHost()->isPanelVisible(ShellPanel::PartCleanup));
}

}  // namespace
}  // namespace tessarel
