// The inspector's measure panes and their two panels in the window
// (offscreen): each control the user works is set and its button clicked,
// and the main score shows the change. Each pane keeps a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <filesystem>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "editing/structure/StaffCommands.h"
#include "interaction/menus/CommandRouter.h"
#include "model/graphics/CustomNoteHead.h"
#include "model/measures/CustomKeySig.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/signs/LMBarline.h"
#include "model/staves/LMStaff.h"
#include "platform/DefaultsStore.h"
#include "tests/support/PanesProgram.h"
#include "views/InspectorWindow.h"
#include "views/ScoreWindow.h"
#include "views/panels/BarlinePane.h"
#include "views/panels/BeatGroupView.h"
#include "views/panels/CustomKeySigPanel.h"
#include "views/panels/CustomNoteHeadPanel.h"
#include "views/panels/CustomStaffPanel.h"
#include "views/panels/IrrationalTimePanel.h"
#include "views/panels/KeySigPane.h"
#include "views/panels/LayoutPane.h"
#include "views/panels/MeterRangeBox.h"
#include "views/panels/NumbersPane.h"
#include "views/panels/PrefMNumView.h"
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QSlider>
#include "editing/structure/ClefCommands.h"
#include "interaction/panels/SpatialTimeFields.h"
#include "model/staves/CustomStaff.h"
#include "views/panels/PanicPanel.h"
#include "views/panels/SpatialTimeSettingsView.h"
#include "views/panels/StaffPane.h"
#include "views/panels/StaffView.h"
#include "views/panels/TimeSigPane.h"
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QComboBox>
#include <QToolButton>

namespace tessarel {
namespace {
namespace measure_panes_window_test {

// Shows the widget, lets Qt lay it out and saves its picture under the test output's panels
// folder. The widget stays on screen afterwards, so a later isVisible check on the same widget
// sees the effect of this call too. A picture that can't be saved is reported with its file name
// but doesn't stop the test.
void keepPanePicture(QWidget& widget, const std::string& file)
{
    widget.show();
    // Pending layout and paint events are handled before the grab, so the picture has the sizes
    // and values set just before.
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    // Saving a pixmap creates no directories. An existing folder is no error here, so tests can
    // run in any order or alone.
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

// Finds a button by its shown text, for those the tests don't look up by object name. The whole
// child tree is searched and the text must match exactly, with the three dots in "Irrational..."
// included. The first match wins; without one the result is null.
QPushButton* buttonTitled(QWidget& in, const QString& title)
{
    for (QPushButton* button : in.findChildren<QPushButton*>())
        if (button->text() == title)
            return button;
    return nullptr;
}

// Collects the routine codes of the barlines on a measure's spine, in the order the spine's
// barline lists them. An empty list gives an empty vector, so callers must test for that before
// taking the first code.
std::vector<int32_t> barlineCodes(const ScoreView& score, int32_t measure)
{
    std::vector<int32_t> found;
    for (const auto& span : score.spineFromMeasure(measure)->barline()->barlineList())
        found.push_back(span->routineCode());
    return found;
}

using test::PanesProgram;

// Sets measure 0's meter four times in one score: ordinary, common time, additive and irrational.
// Each step starts from the values the one before left in the pane, so the order matters. The
// cursor stays where PanesProgram puts it.
TEST(MeasurePanesWindow, TheTimeSignaturePaneAppliesOrdinaryCommonAndAdditiveMeters)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<TimeSigPane>(0);
    ASSERT_NE(pane, nullptr);
    keepPanePicture(*pane, "time-signature-pane.png");

    pane->numeratorOutlet()->setValue(3);
    // The menu takes a position, not a note value: position 3 stands for eighths, which is why
    // typeBeats is 8 below.
    pane->denominatorOutlet()->setCurrentIndex(3);
    pane->range()->scopeButton(0)->click();
    // Looked up by object name and kept, because the same button applies the ordinary, the
    // common-time and the additive meter.
    auto* apply = pane->findChild<QPushButton*>(QStringLiteral("applyTimeSignature"));
    ASSERT_NE(apply, nullptr);
    apply->click();
    EXPECT_EQ(p.score->measureInfo(0)->numBeats(), 3);
    EXPECT_EQ(p.score->measureInfo(0)->typeBeats(), 8);

    // A sign fixes the meter by itself, so the numerator field is disabled. The 3 still standing
    // in it must not count: after the apply the measure has 4 beats.
    pane->signOutlet()->setCurrentIndex(1);
    EXPECT_FALSE(pane->numeratorOutlet()->isEnabled());
    apply->click();
    // encodeNum holds the code of the sign to show, while numBeats holds the beats to count, so
    // the two differ for common time.
    EXPECT_EQ(p.score->measureInfo(0)->encodeNum(), MeasureInfo::commonTimeCode);
    EXPECT_EQ(p.score->measureInfo(0)->numBeats(), 4);
    // From the cursor: the common-time sign is shown again.
    pane->signOutlet()->setCurrentIndex(0);
    // The sign menu was moved away from common time just before, so finding common time again
    // proves that the reset reads the score and not the menu's old state.
    pane->findChild<QPushButton*>(QStringLiteral("resetTSView"))->click();
    EXPECT_EQ(pane->signOutlet()->currentData().toInt(), TimeSigChoices::commonTime);
    // The range field counts measures from 1, so the measure that measureInfo calls 0 is shown as
    // 1.
    EXPECT_EQ(pane->range()->toMeasureOutlet()->value(), 1);

    // Additive 3+2 eighths: 5/8 shown as its parts.
    pane->tabs()->setCurrentIndex(1);
    // Ticking a part's box brings that part into the sum. The first part is used without a tick;
    // the third stays unticked, and its fields are therefore disabled below.
    pane->partCheck(1)->setChecked(true);
    pane->partNumerator(0)->setValue(3);
    pane->partDenominator(0)->setCurrentIndex(3);
    pane->partNumerator(1)->setValue(2);
    pane->partDenominator(1)->setCurrentIndex(3);
    EXPECT_FALSE(pane->partNumerator(2)->isEnabled());
    keepPanePicture(*pane, "time-signature-pane-additive.png");
    // The one Apply button follows the tab in front: with the additive tab chosen it takes the
    // parts, not the ordinary numerator.
    apply->click();
    // The beats of the parts are added: 3 + 2 = 5 over the eighths they share.
    EXPECT_EQ(p.score->measureInfo(0)->numBeats(), 5);
    EXPECT_EQ(p.score->measureInfo(0)->typeBeats(), 8);
    // Parts are packed as digits in base 40, the first part lowest: 3 + 40 * 2 = 83 for the
    // numerators and 8 + 40 * 8 = 328 for the denominators. The sum alone could not tell 3+2 from
    // 2+3.
    EXPECT_EQ(p.score->measureInfo(0)->encodeNum(), 3 + 40 * 2);
    EXPECT_EQ(p.score->measureInfo(0)->encodeDenom(), 8 + 40 * 8);

    // The irrational panel: 4 over 3 on the cursor's measure.
    buttonTitled(*pane, QStringLiteral("Irrational..."))->click();
    IrrationalTimePanel* irrational = pane->irrationalPanel();
    ASSERT_NE(irrational, nullptr);
    EXPECT_TRUE(irrational->isVisible());
    irrational->numeratorOutlet()->setValue(4);
    irrational->denominatorOutlet()->setValue(3);
    irrational->range()->scopeButton(0)->click();
    keepPanePicture(*irrational, "irrational-time-panel.png");
    irrational->findChild<QPushButton*>(QStringLiteral("applyIrrational"))->click();
    EXPECT_EQ(p.score->measureInfo(0)->numBeats(), 4);
    // A single part fills just the lowest base-40 digit, so the encoded denominator is the plain 3
    // that was entered.
    EXPECT_EQ(p.score->measureInfo(0)->encodeDenom(), 3);
    // The button works as a toggle: the first click opened the panel, this one hides it.
    buttonTitled(*pane, QStringLiteral("Irrational..."))->click();
    EXPECT_FALSE(irrational->isVisible());
}

// Checks that the spatial tab's fields reach the controller's SpatialTimeFields as soon as they
// are set; no button is clicked between the setting and the reading.
TEST(MeasurePanesWindow, TheSpatialTabWritesTheSettingsThePasteReads)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<TimeSigPane>(0);
    ASSERT_NE(pane, nullptr);
    SpatialTimeSettingsView* spatial = pane->spatialTimeView();
    ASSERT_NE(spatial, nullptr);
    spatial->offsetXOutlet()->setValue(2);
    spatial->offsetYOutlet()->setValue(3);
    spatial->barlineOutlet()->setValue(-1);
    spatial->fontSizeOutlet()->setValue(30.0);
    // These are the controller's own fields, not the view's, so the checks cover the way from the
    // widget to the shared settings.
    const SpatialTimeFields& fields = p.app.controller().spatialTimeView();
    EXPECT_EQ(fields.stepsAbove(), 10);
    // The horizontal steps are scaled by three on the way: 2 becomes 6.0 here and the barline's -1
    // becomes -3.0, with the sign kept. The font size goes through unchanged.
    EXPECT_FLOAT_EQ(fields.tsXOffset(), 6.0f);
    EXPECT_FLOAT_EQ(fields.barlineXOffset(), -3.0f);
    EXPECT_FLOAT_EQ(fields.fontSize(), 30.0f);
    // Brings the tab to the front for the picture; the values above were set without it being the
    // chosen tab.
    pane->findChild<QTabWidget*>()->setCurrentWidget(spatial);
    keepPanePicture(*pane, "time-signature-pane-spatial.png");
}

// Changes an ordinary key first, then builds a custom key in its own panel, installs it in the
// score and selects it in the pane's menu.
TEST(MeasurePanesWindow, TheKeyPaneChangesTheKeyAndTheCustomPanelInstallsOne)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<KeySigPane>(1);
    ASSERT_NE(pane, nullptr);
    // The entry is found by its stored key value, not by its position. The same value 2 is what
    // keySigOn returns after the change.
    pane->kSViewOutlet()->setCurrentIndex(pane->kSViewOutlet()->findData(2));
    pane->keySigStaffOutlet()->setCurrentIndex(1);
    pane->keySigMeasureOutlet()->setCurrentIndex(2);
    keepPanePicture(*pane, "key-signature-pane.png");
    pane->findChild<QPushButton*>(QStringLiteral("changeKeySig"))->click();
    // The first and the last measure are read back, to show that the chosen range runs through the
    // whole score and not just the cursor's measure.
    const int32_t last = p.score->measureMaster().measureCount() - 1;
    EXPECT_EQ(p.score->measureInfo(0)->keySigOn(0), 2);
    EXPECT_EQ(p.score->measureInfo(last)->keySigOn(0), 2);

    buttonTitled(*pane, QStringLiteral("Custom..."))->click();
    CustomKeySigPanel* custom = pane->customPanel();
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->isVisible());
    // A sharp on the top line as the first entry, a flat pending as the second.
    custom->positionOutlet()->button(0)->click();
    // The button's id is the accidental code itself: 3 here comes back as the first number of the
    // stored entry, and the slider's 9 as the second.
    custom->whichAccOutlet()->button(3)->click();
    custom->pitchSliderOutlet()->setValue(9);
    // This click commits the entry being edited. The second entry below is set up without it and
    // so stays pending.
    custom->findChild<QPushButton*>(QStringLiteral("setThisKeySig"))->click();
    custom->positionOutlet()->button(1)->click();
    custom->whichAccOutlet()->button(1)->click();
    custom->pitchSliderOutlet()->setValue(6);
    keepPanePicture(*custom, "custom-key-signature-panel.png");
    custom->findChild<QPushButton*>(QStringLiteral("setInScore1"))->click();
    // Stops the test when slot 1 is empty, since the next lines dereference the key.
    ASSERT_NE(p.score->customKeySig(1), nullptr);
    // One entry was committed, so the width is 1; the pending flat isn't part of the installed
    // key.
    EXPECT_EQ(p.score->customKeySig(1)->keySigWidth(), 1);
    EXPECT_EQ(p.score->customKeySig(1)->getAccArray()[0], (CustomKeySig::Entry {3, 9}));
    EXPECT_EQ(custom->editor().message(), "setting Custom Key Signature #1");
    // The pane shows the custom key it installed.
    pane->kSViewOutlet()->setCurrentIndex(pane->kSViewOutlet()->findData(8));
    keepPanePicture(*pane, "key-signature-pane-custom.png");
}

// Works through the barline pane, then through the numbering pane: its values, the exclusive place
// cells, leaving a measure out of the count, and the page fields.
TEST(MeasurePanesWindow, TheBarlineAndNumberingPanesActOnTheCursor)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* barlines = p.pane<BarlinePane>(2);
    ASSERT_NE(barlines, nullptr);
    keepPanePicture(*barlines, "barline-pane.png");
    // The place must be chosen first, because a kind button acts at once on its click, with no
    // Apply to follow.
    barlines->blWhereOutlet()->setCurrentIndex(0);
    barlines->kindButtons()->button(1)->click();
    const std::vector<int32_t> doubled = barlineCodes(*p.score, 0);
    // Taking the front of an empty vector is undefined, so the test has to stop here if no barline
    // was found.
    ASSERT_FALSE(doubled.empty());
    EXPECT_EQ(doubled.front(), 24);

    auto* numbers = p.pane<NumbersPane>(3);
    ASSERT_NE(numbers, nullptr);
    // The steppers copy into the pane's values.
    numbers->setMNumOffset(3);
    // Distance and offset are separate values: setting one must leave the other as it was, which
    // is why both are read afterwards.
    numbers->setMNumDistance(5);
    EXPECT_EQ(numbers->horizontalOffset(), 3);
    EXPECT_EQ(numbers->measureNumberValues().horizontal, 3);
    EXPECT_EQ(numbers->measureNumberValues().distance, 5);
    numbers->mNumWhichOutlet()->setCurrentIndex(1);
    EXPECT_EQ(numbers->mNumWhich(), 1);
    // The choice and the offset go back to 0 before the picture and the following steps; the
    // distance of 5 stays.
    numbers->mNumWhichOutlet()->setCurrentIndex(0);
    numbers->setMNumOffset(0);
    keepPanePicture(*numbers, "numbers-pane.png");
    // Below the system excludes nothing; above every staff excludes above the system.
    numbers->aboveSystemCell(1)->click();
    // Cell 0 is on without having been clicked in this test, and the click on cell 1 leaves it on.
    EXPECT_TRUE(numbers->aboveSystemCell(0)->isChecked());
    numbers->aboveSystemCell(2)->click();
    EXPECT_FALSE(numbers->aboveSystemCell(0)->isChecked());
    // Cell 2 switches off cell 0 alone; cell 1, clicked earlier, stays on beside it.
    EXPECT_TRUE(numbers->aboveSystemCell(1)->isChecked());

    // The second argument is the measure index, counted from 0. Exclude and Include act on measure
    // 1, and the effect is read on the measure after it.
    p.score->setCursor(0, 1);
    const int32_t before = p.score->measureInfo(2)->countMeasureNum();
    buttonTitled(*numbers, QStringLiteral("Exclude"))->click();
    // An excluded measure isn't counted, so the measures after it move down by one: if measure 2
    // was number n, it is now n - 1. Include brings n back.
    EXPECT_EQ(p.score->measureInfo(2)->countMeasureNum(), before - 1);
    buttonTitled(*numbers, QStringLiteral("Include"))->click();
    EXPECT_EQ(p.score->measureInfo(2)->countMeasureNum(), before);

    // The page numbers' insets go to the score in points.
    p.app.controller().getPreferences().setMeasurementUnit(1);
    // The inset is entered after the unit has been switched, so the 0.5 is meant in the new unit.
    numbers->insetLROutlet()->setValue(0.5);
    numbers->findChild<QPushButton*>(QStringLiteral("doPageNumbers"))->click();
    // This fills in the last-page field from the score. Nothing is deleted in this test.
    numbers->setDeletePage();
    EXPECT_EQ(numbers->lastPageOutlet()->text(), QString::number(p.score->lastPage()));
}


// Takes the staff pane through changing, adding, hiding and showing a staff. Each command can
// replace the system objects, so the system is fetched again after each one before it is read.
TEST(MeasurePanesWindow, TheStaffPaneChangesAddsAndHidesStaves)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<StaffPane>(4);
    ASSERT_NE(pane, nullptr);
    System* system = p.score->findSystemFromMeasure(0);
    ASSERT_NE(system, nullptr);
    // Kept as a plain number, so it stays usable as the starting count after the system it came
    // from has been replaced.
    const int32_t staves = system->staffCount();

    // Staff 1 becomes three lines; the kind's picture follows the menu.
    pane->staffNumberOutlet()->setValue(1);
    pane->staffKindMenu()->setCurrentIndex(3);
    // The preview follows the menu by itself, before any command has touched the score.
    EXPECT_EQ(pane->staffView()->staffType(), 3);
    pane->mainLabel()->setText(QStringLiteral("Flute"));
    keepPanePicture(*pane, "staff-pane.png");
    pane->findChild<QPushButton*>(QStringLiteral("sISChangeStaff"))->click();
    // The change ran on the score's document read again (one undo step).
    system = p.score->findSystemFromMeasure(0);
    // The pane numbers staves from 1 and staffAt from 0, so the pane's staff 1 is staffAt(0). The
    // score holds a routine code, 262, where the menu has position 3.
    EXPECT_EQ(system->staffAt(0)->routineCode(), 262);
    // The labels used are emptied.
    EXPECT_TRUE(pane->mainLabel()->text().isEmpty());

    // A new staff at the bottom, with a bass clef.
    pane->newStaffKindMenu()->setCurrentIndex(1);
    pane->newStaffClefOutlet()->setCurrentIndex(1);
    pane->newMainLabel()->setText(QStringLiteral("Bass"));
    pane->findChild<QPushButton*>(QStringLiteral("addStaff"))->click();
    system = p.score->findSystemFromMeasure(0);
    EXPECT_EQ(system->staffCount(), staves + 1);
    EXPECT_TRUE(pane->newMainLabel()->text().isEmpty());

    // Labels typed and cleared again.
    pane->newMainLabel()->setText(QStringLiteral("Tuba"));
    // Clears the fields without adding a staff, unlike the click above, which empties them as part
    // of its work.
    pane->clearNewStaffLabels();
    EXPECT_TRUE(pane->newMainLabel()->text().isEmpty());
    // The new staff hidden, then shown again.
    pane->hideStaffIDOutlet()->setValue(staves + 1);
    // The show field follows the hide field, so the Show click further down needs no number of its
    // own. The new staff is the lowest and thus has the number staves + 1.
    EXPECT_EQ(pane->showStaffIDOutlet()->value(), staves + 1);
    pane->findChild<QPushButton*>(QStringLiteral("sISHideStaff"))->click();
    system = p.score->findSystemFromMeasure(0);
    // staffCount leaves hidden staves out: the count falls back to the old one although the staff
    // still exists and can be shown again.
    EXPECT_EQ(system->staffCount(), staves);
    pane->findChild<QPushButton*>(QStringLiteral("sISShowStaff"))->click();
    system = p.score->findSystemFromMeasure(0);
    EXPECT_EQ(system->staffCount(), staves + 1);
}


// Change Kind alone: the whole staff, or with "From the cursor" a change of
// kind at the insertion cursor, the system's first kind kept.
TEST(MeasurePanesWindow, TheStaffKindChangesFromTheCursorOrForTheWholeStaff)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<StaffPane>(4);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->changeFromCursorOutlet(), nullptr);
    // The system is looked up through measure 1 because the cursor will stand there; the kind
    // change has to fall inside this system.
    System* system = p.score->findSystemFromMeasure(1);
    ASSERT_NE(system, nullptr);
    LMStaff* staff = system->staffAt(0);
    // The code is copied out now because the staff is fetched again after each command.
    const int32_t before = staff->routineCode();
    pane->staffNumberOutlet()->setValue(1);
    pane->staffKindMenu()->setCurrentIndex(3);
    // The box decides what the same command does: ticked, it splits the staff's kind at the
    // cursor; unticked, it replaces the kind from the start of the system.
    pane->changeFromCursorOutlet()->setChecked(true);
    p.score->setCursor(0, 1);
    pane->findChild<QPushButton*>(QStringLiteral("changeStaffType"))->click();
    staff = p.score->findSystemFromMeasure(1)->staffAt(0);
    EXPECT_EQ(staff->firstStaffType(), before) << "the start of the system keeps its kind";
    // staffTypeAt turns a menu position into the code the staff stores, so the test needs no code
    // written out. First and last kind differ, which shows that the change lies within the staff.
    EXPECT_EQ(staff->lastStaffType(), StaffCommands::staffTypeAt(3)) << "three lines from the cursor";
    // Without the box the staff's kind itself changes.
    pane->changeFromCursorOutlet()->setChecked(false);
    pane->staffKindMenu()->setCurrentIndex(1);
    // Here the command is run by its name through the router instead of by a button, and the
    // outcome shows that it was found and carried out.
    EXPECT_EQ(p.app.controller().commandRouter().run("changeStaffType:", {}), CommandRouter::Outcome::ran);
    staff = p.score->findSystemFromMeasure(1)->staffAt(0);
    EXPECT_EQ(staff->firstStaffType(), StaffCommands::staffTypeAt(1));
}

// Inserts a clef change and takes it out again, with one measure before the cursor and one after
// it as witnesses.
TEST(MeasurePanesWindow, TheClefTabInsertsAndRemovesAClefChangeAtTheCursor)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<StaffPane>(4);
    ASSERT_NE(pane, nullptr);
    // The clef at the start of measure 2, one measure past the cursor, serves as the reference for
    // both the change and its removal.
    const int32_t treble = p.score->measureInfo(2)->clefOnAt(0, 0.0f);
    // A bass clef from the cursor at measure 2 to the end.
    p.score->setCursor(0, 1);
    const int bass = pane->clefTypeOutlet()->findData(3);
    // findData returns -1 when no entry has the value, and a combo box set to -1 would just have
    // nothing selected, so the test stops first.
    ASSERT_GE(bass, 0);
    pane->clefTypeOutlet()->setCurrentIndex(bass);
    pane->clefAdjustOutlet()->setCurrentIndex(1);
    pane->findChild<QTabWidget*>()->setCurrentIndex(3);
    keepPanePicture(*pane, "staff-pane-clef.png");
    pane->findChild<QPushButton*>(QStringLiteral("insertClef"))->click();
    // Measure 2 takes the new clef and measure 0 keeps the old one, so the change starts at the
    // cursor and doesn't reach back.
    EXPECT_EQ(p.score->measureInfo(2)->clefOnAt(0, 0.0f), ClefCommands::clefCodeOf(3));
    EXPECT_EQ(p.score->measureInfo(0)->clefOnAt(0, 0.0f), treble);
    // Removed again at the cursor: the treble clef runs on.
    p.score->setCursor(0, 1);
    // The removal looks for the change at the cursor, so the cursor was put back on the measure
    // where the clef went in.
    pane->findChild<QPushButton*>(QStringLiteral("removeClef"))->click();
    EXPECT_EQ(p.score->measureInfo(2)->clefOnAt(0, 0.0f), treble);
}

// Draws a staff in the panel, installs it in slot 2, then clears the panel and loads the staff
// back, which shows that the score keeps its own copy of the lines.
TEST(MeasurePanesWindow, TheCustomStaffPanelInstallsAStaffTheStaffViewsShow)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<StaffPane>(4);
    ASSERT_NE(pane, nullptr);
    pane->findChild<QPushButton*>(QStringLiteral("showCustomStaffPanel"))->click();
    CustomStaffPanel* custom = pane->customStaffPanel();
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->isVisible());
    // A three-line staff a space apart with a wide line below, in dark red on pale yellow.
    custom->findChild<QPushButton*>(QStringLiteral("clearDisplay"))->click();
    for (const int row : {7, 9, 11, 15})
        custom->staffLineButton(row)->click();
    // Row 15 is on from its click; row 5, which wasn't clicked, must be off after the clearing.
    EXPECT_TRUE(custom->editor().row(15));
    EXPECT_FALSE(custom->editor().row(5));
    custom->setLineColor(Colour::calibratedRGB(0.55f, 0.05f, 0.05f, 1.0f));
    custom->setBackgroundColor(Colour::calibratedRGB(1.0f, 0.96f, 0.78f, 1.0f));
    keepPanePicture(*custom, "custom-staff-panel.png");

    // Menu positions start at 0 and slots at 1: position 1 is custom staff 2, as the message says.
    custom->whichStaffOutlet()->setCurrentIndex(1);
    custom->findChild<QPushButton*>(QStringLiteral("setInScore"))->click();
    ASSERT_NE(p.score->customStaff2(), nullptr);
    // The empty braces set all positions to zero, so the comparison also fails on a line that is
    // present but not wanted.
    CustomStaff::LineArray lines {};
    for (const std::size_t position : {3u, 7u, 9u, 11u})
        lines[position] = 1;
    // The panel's rows count downwards and the line array upwards, with row + position = 18: rows
    // 7, 9, 11 and 15 become positions 11, 9, 7 and 3.
    EXPECT_EQ(p.score->customStaff2()->getLineArray(), lines);
    EXPECT_EQ(custom->textDisplay()->text(), QStringLiteral("setting Custom Staff #2"));
    // The staff pane's view shows the installed staff as custom staff 2.
    pane->staffKindMenu()->setCurrentIndex(20);
    keepPanePicture(*pane, "staff-pane-custom-staff.png");

    // Cleared and loaded back from the score.
    custom->findChild<QPushButton*>(QStringLiteral("clearDisplay"))->click();
    // Clearing touches the panel alone; the staff in the score survives, which the load below
    // depends on.
    EXPECT_FALSE(custom->staffLineButton(7)->isChecked());
    custom->findChild<QPushButton*>(QStringLiteral("loadFromScore"))->click();
    EXPECT_TRUE(custom->staffLineButton(7)->isChecked());
    EXPECT_TRUE(custom->staffLineButton(15)->isChecked());
    EXPECT_EQ(custom->textDisplay()->text(), QStringLiteral("loading Custom Staff #2"));
    // The button hides the panel again.
    pane->findChild<QPushButton*>(QStringLiteral("showCustomStaffPanel"))->click();
    EXPECT_FALSE(custom->isVisible());
}

// Lays out the first system with two measures, then opens the repair panel from the menu and
// checks that rebuilding the spines changes neither the measure count nor that layout.
TEST(MeasurePanesWindow, TheMeasuresPaneSetsTheMeasuresOfASystemAndTheRepairPanelRebuilds)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<LayoutPane>(6);
    ASSERT_NE(pane, nullptr);
    keepPanePicture(*pane, "measures-pane.png");
    pane->mInSystemOutlet()->setValue(2);
    pane->mInSWhereOutlet()->setCurrentIndex(0);
    pane->findChild<QPushButton*>(QStringLiteral("doMeasuresInSystem"))->click();
    System* system = p.score->findSystemFromMeasure(0);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->mInSystem(), 2);

    // Window > Repair: the spines rebuilt measure by measure keep the measures.
    const int32_t measures = p.score->measureMaster().measureCount();
    // The action is found by walking the menu bar as a user would. Top entries without a menu are
    // skipped, and null is left if nothing matches.
    QAction* repair = nullptr;
    for (QAction* top : p.window->menuBar()->actions())
        if (top->text() == QStringLiteral("Window") && top->menu() != nullptr)
            for (QAction* action : top->menu()->actions())
                if (action->text() == QStringLiteral("Repair"))
                    repair = action;
    ASSERT_NE(repair, nullptr);
    repair->trigger();
    PanicPanel* panic = nullptr;
    // The panel is a window of its own, so it is searched among the application's top-level
    // widgets and not below a pane.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<PanicPanel*>(widget))
            panic = found;
    ASSERT_NE(panic, nullptr);
    EXPECT_TRUE(panic->isVisible());
    // The toolbar cell that belongs to the panel must show 1 while the panel is open, also when it
    // was opened from the menu.
    EXPECT_EQ(p.app.controller().toolbarCell(Controller::toolbarTagOf(ShellPanel::PanicPanel)), 1);
    panic->recalcHowOutlet()->setCurrentIndex(1);
    keepPanePicture(*panic, "repair-panel.png");
    panic->findChild<QPushButton*>(QStringLiteral("rebuildSpine"))->click();
    panic->findChild<QPushButton*>(QStringLiteral("rebuildSpineOnSystem"))->click();
    // Both rebuild buttons have run by now. The count and the two measures in the system must
    // match what they were before.
    EXPECT_EQ(p.score->measureMaster().measureCount(), measures);
    EXPECT_EQ(p.score->findSystemFromMeasure(0)->mInSystem(), 2);
}


// Regroups the beats of a 4/4 measure and applies the grouping to all measures of that meter.
TEST(MeasurePanesWindow, TheBeatGroupsTabGroupsTheCursorsMeasure)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<TimeSigPane>(0);
    ASSERT_NE(pane, nullptr);
    // The tab shows the cursor's measure: 4/4 in quarters.
    pane->tabs()->setCurrentIndex(2);
    BeatGroupView* groups = pane->beatGroupView();
    ASSERT_NE(groups, nullptr);
    // Choosing the tab loads the grouping of the cursor's measure, so the view and the score must
    // agree before anything is edited.
    EXPECT_EQ(groups->grouping().getBeatArrayAt(0), p.score->measureInfo(0)->getBeatArrayAt(0));
    // 3/8 + 3/8 + 1/4 on every measure of the meter.
    for (int group = 0; group < BeatGrouping::groupCount; ++group)
        groups->numOutlet(group)->setValue(0);
    // The loop above emptied all groups. Without it the fourth quarter of the old grouping would
    // remain after the three new groups.
    groups->numOutlet(0)->setValue(3);
    // The menu's data is the power of two of the note value: 3 for eighths (2 to the 3rd is 8) and
    // 2 for quarters.
    groups->denomOutlet(0)->setCurrentIndex(groups->denomOutlet(0)->findData(3));
    groups->numOutlet(1)->setValue(3);
    groups->denomOutlet(1)->setCurrentIndex(groups->denomOutlet(1)->findData(3));
    groups->numOutlet(2)->setValue(1);
    groups->denomOutlet(2)->setCurrentIndex(groups->denomOutlet(2)->findData(2));
    groups->allInstancesOutlet()->setChecked(true);
    keepPanePicture(*pane, "beat-groups-pane.png");
    groups->findChild<QPushButton*>(QStringLiteral("setBeatGrouping"))->click();
    const int32_t last = p.score->measureMaster().measureCount() - 1;
    // The first and the last measure are checked, since the box asks for more than the cursor's
    // measure.
    for (const int32_t measure : {0, last}) {
        // The array holds running end points in thirty-second notes: 3/8 ends at 12, the next 3/8
        // at 24 and the 1/4 at 32, the full measure. A 0 follows the last group.
        EXPECT_EQ(p.score->measureInfo(measure)->getBeatArrayAt(0), 12) << measure;
        EXPECT_EQ(p.score->measureInfo(measure)->getBeatArrayAt(2), 32) << measure;
        EXPECT_EQ(p.score->measureInfo(measure)->getBeatArrayAt(3), 0) << measure;
    }
}


// A notehead picture drawn here: a slanted black oval with a light centre.
std::vector<std::uint8_t> drawnNoteheadPng()
{
    QImage image(40, 28, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so they must be cleared; transparent ones leave just the
    // oval visible.
    image.fill(Qt::transparent);
    {
        // The painter lives in a block of its own, so that it has finished with the image before
        // the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the middle of the 40 × 28 image, so the rotation turns about the
        // centre. The tilted oval reaches about 17 pixels sideways and 12 up and down, which fits
        // without clipping.
        painter.translate(20, 14);
        painter.rotate(-20);
        painter.setBrush(Qt::black);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(0, 0), 18, 11);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(0, 0), 9, 4);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file suffix to tell the format, so it must be named.
    image.save(&buffer, "PNG");
    return {png.begin(), png.end()};
}

// Puts a picture into the panel, adjusts size, stem and ledger settings, stores the result and
// reads all of it back from the score.
TEST(MeasurePanesWindow, TheNoteheadPanelStoresAPictureInASlotOfTheScore)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<KeySigPane>(1);
    ASSERT_NE(pane, nullptr);
    pane->findChild<QPushButton*>(QStringLiteral("showCustomNoteheadPanel"))->click();
    CustomNoteHeadPanel* panel = pane->customNoteheadPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool)) << "a floating panel";
    EXPECT_EQ(panel->objectName(), QStringLiteral("CustomNoteHead"));

    ASSERT_TRUE(panel->takePicture(drawnNoteheadPng()));
    panel->saveWhichDisplay()->setValue(14);
    // The slot shown empties the well: the picture goes in again.
    ASSERT_TRUE(panel->takePicture(drawnNoteheadPng()));
    // A finely drawn picture shown at a quarter: a head of 10 × 7 points on a 24-point staff.
    panel->percentageSlider()->setValue(25);
    EXPECT_DOUBLE_EQ(panel->percentageOutlet()->value(), 0.25);
    panel->findChild<QToolButton*>(QStringLiteral("shiftUpStem2"))->click();
    panel->centreDownOutlet()->setChecked(true);
    panel->findChild<QPushButton*>(QStringLiteral("setInScore"))->click();
    // Slots are counted from 1 in the panel and from 0 in the score, so the 14 chosen above is
    // index 13.
    const auto stored = p.score->getNoteHeadAt(13);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->hasPicture());
    // The picture is stored at its full size. The quarter size is a separate percentage, 25 here,
    // while the panel's number field shows it as 0.25.
    EXPECT_EQ(stored->headImage()->size(), (Size {40, 28}));
    EXPECT_EQ(stored->percentage(), 25.0f);
    // One click on the arrow moved the up-stem by a single step in the first coordinate and left
    // the second at 0.
    EXPECT_EQ(stored->upStem(), (CustomNoteHead::StemOffset {1, 0}));
    EXPECT_TRUE(stored->downLedgerShift());
    // Row 1, column 1 of the matrix shows it.
    EXPECT_FALSE(panel->matrixCell(13)->icon().isNull());
    // The neighbouring cell stays empty, so the picture went into the chosen slot alone.
    EXPECT_TRUE(panel->matrixCell(12)->icon().isNull());
    keepPanePicture(*panel, "custom-notehead-panel.png");

    // Showing it again keeps it up and refreshes it from the score.
    p.score->setCustomNoteHead(nullptr, 13);
    // Called directly, this must not act as a toggle: an open panel stays open and reads the score
    // again, so the emptied slot loses its icon.
    pane->showCustomNoteheadPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->matrixCell(13)->icon().isNull());
}

// Runs four numbering choices through the same checks, then the two previews' places and the
// setting for the first measure.
TEST(MeasurePanesWindow, TheNumberingChoicesRedrawBothPreviewsAndTheFirstMeasureCounts)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* numbers = p.pane<NumbersPane>(3);
    ASSERT_NE(numbers, nullptr);
    // One row ties a setter and getter of the pane to the field of the previews' values that has
    // to follow them. Member pointers let one loop body serve all four choices.
    struct Case {
        void (NumbersPane::*set)(int);
        int (NumbersPane::*get)() const;
        int tag;
        int MNumView::Values::*shown;
    };
    for (const Case& c : {Case {&NumbersPane::setMNumStyle, &NumbersPane::mNumStyle, 2, &MNumView::Values::style},
             Case {&NumbersPane::setMNumLocation, &NumbersPane::mNumLocation, 1, &MNumView::Values::location},
             Case {&NumbersPane::setMNumType, &NumbersPane::mNumType, 1, &MNumView::Values::numberType},
             Case {&NumbersPane::setMNumWhich, &NumbersPane::mNumWhich, 2, &MNumView::Values::which}}) {
        (numbers->*c.set)(c.tag);
        // The tag must arrive in three places: the pane itself and both previews.
        EXPECT_EQ((numbers->*c.get)(), c.tag);
        EXPECT_EQ(numbers->mNumViewOutlet()->values().*c.shown, c.tag);
        EXPECT_EQ(numbers->mNumView2Outlet()->values().*c.shown, c.tag);
        // A tag no menu holds changes nothing.
        (numbers->*c.set)(57);
        // After the unknown tag 57 the getter still gives the valid one set before.
        EXPECT_EQ((numbers->*c.get)(), c.tag);
    }
    // The first preview shows the places above, the second the place below.
    numbers->aboveSystemCell(1)->click();
    EXPECT_TRUE(numbers->mNumViewOutlet()->above());
    EXPECT_FALSE(numbers->mNumViewOutlet()->below());
    EXPECT_TRUE(numbers->mNumView2Outlet()->below());
    EXPECT_FALSE(numbers->mNumView2Outlet()->above());
    keepPanePicture(*numbers, "numbers-pane-two-previews.png");

    // Replaces the 2 that the last case in the loop left as the choice of which measures are
    // numbered.
    numbers->setMNumWhich(1);
    numbers->showFirstOutlet()->setChecked(true);
    numbers->findChild<QPushButton*>(QStringLiteral("doMeasureNumbers"))->click();
    EXPECT_TRUE(p.score->measureNumberSettings().showFirstMeasure);
    numbers->showFirstOutlet()->setChecked(false);
    // The button and the direct call lead to the same command. Each time the score's setting is
    // read after the command has run, once for on and once for off.
    numbers->doMeasureNumbers();
    EXPECT_FALSE(p.score->measureNumberSettings().showFirstMeasure);
}

// Resizes the first staff while a second one serves as the control, then resizes all of them.
TEST(MeasurePanesWindow, TheSizeTabResizesOneStaffOrEvery)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    auto* pane = p.pane<StaffPane>(4);
    ASSERT_NE(pane, nullptr);
    System* system = p.score->findSystemFromMeasure(0);
    ASSERT_NE(system, nullptr);
    // A second staff to stay as it is.
    pane->findChild<QPushButton*>(QStringLiteral("addStaff"))->click();
    system = p.score->findSystemFromMeasure(0);
    ASSERT_GE(system->staffCount(), 2);
    // Read after the staff was added and before any resizing, and copied as a value because the
    // system is fetched again later.
    const float second = system->staffAt(1)->pointSize();
    pane->staffSizeNumOutlet()->setValue(1);
    pane->staffSizeSizeOutlet()->setValue(18);
    pane->staffSizeWhereOutlet()->setCurrentIndex(0);
    pane->findChild<QPushButton*>(QStringLiteral("changeStaffSize"))->click();
    system = p.score->findSystemFromMeasure(0);
    EXPECT_EQ(system->staffAt(0)->pointSize(), 18.0f);
    EXPECT_EQ(system->staffAt(1)->pointSize(), second);

    pane->staffSizeChangeAllOutlet()->setChecked(true);
    // With all staves chosen a staff number has no meaning, so its field is disabled and the 1
    // still in it is ignored.
    EXPECT_FALSE(pane->staffSizeNumOutlet()->isEnabled());
    pane->staffSizeSizeOutlet()->setValue(20);
    pane->changeStaffSize();
    system = p.score->findSystemFromMeasure(0);
    for (int32_t staff = 0; staff < system->staffCount(); ++staff)
        EXPECT_EQ(system->staffAt(staff)->pointSize(), 20.0f) << staff;
}

// Checks that each of the three spine-only boxes changes the count of a measure without showing a
// signature, and that each box holds for one apply.
TEST(MeasurePanesWindow, TheChangeSpineBoxesChangeTheMeterAloneForOneApply)
{
    PanesProgram p;
    ASSERT_NE(p.score, nullptr);
    // The test goes as far as measure index 2, so the score needs at least three measures.
    ASSERT_GE(p.score->measureMaster().measureCount(), 3);
    p.score->setCursor(0, 1);
    auto* pane = p.pane<TimeSigPane>(0);
    ASSERT_NE(pane, nullptr);
    auto* apply = pane->findChild<QPushButton*>(QStringLiteral("applyTimeSignature"));
    ASSERT_NE(apply, nullptr);

    // The ordinary meter, spine only: measure 2 counts 3/4 and shows no signature.
    pane->numeratorOutlet()->setValue(3);
    pane->denominatorOutlet()->setCurrentIndex(2);
    pane->range()->scopeButton(0)->click();
    pane->changeSpineOutlet()->setChecked(true);
    EXPECT_TRUE(pane->spineOnly());
    apply->click();
    // The beats change while the signature stays hidden: the two are stored apart in the measure.
    EXPECT_EQ(p.score->measureInfo(1)->numBeats(), 3);
    EXPECT_FALSE(p.score->measureInfo(1)->displayTimeSig());
    // Apply unticks the box, so the following apply shows its signature again unless the box is
    // ticked anew.
    EXPECT_FALSE(pane->changeSpineOutlet()->isChecked()) << "one change at a time";
    EXPECT_FALSE(pane->spineOnly());

    // Unchecked, a change shows its signature.
    p.score->setCursor(0, 2);
    // Just the numerator is new; denominator and scope are still those of the first apply.
    pane->numeratorOutlet()->setValue(2);
    apply->click();
    EXPECT_EQ(p.score->measureInfo(2)->numBeats(), 2);
    EXPECT_TRUE(p.score->measureInfo(2)->displayTimeSig());

    // The additive pane's box.
    p.score->setCursor(0, 1);
    pane->tabs()->setCurrentIndex(1);
    pane->partCheck(1)->setChecked(true);
    pane->partNumerator(0)->setValue(3);
    pane->partDenominator(0)->setCurrentIndex(3);
    pane->partNumerator(1)->setValue(2);
    pane->partDenominator(1)->setCurrentIndex(3);
    // The additive tab has a box of its own, separate from the ordinary tab's.
    pane->changeSpineMOutlet()->setChecked(true);
    apply->click();
    EXPECT_EQ(p.score->measureInfo(1)->numBeats(), 5);
    EXPECT_FALSE(p.score->measureInfo(1)->displayTimeSig());
    EXPECT_FALSE(pane->changeSpineMOutlet()->isChecked());

    // The irrational panel's.
    buttonTitled(*pane, QStringLiteral("Irrational..."))->click();
    IrrationalTimePanel* irrational = pane->irrationalPanel();
    ASSERT_NE(irrational, nullptr);
    irrational->numeratorOutlet()->setValue(4);
    irrational->denominatorOutlet()->setValue(3);
    // Scope, adjustment and beaming are set through the panel's own controls; the choices made in
    // the pane's range box aren't set again for it.
    irrational->tS2ThisMeasureOutlet(0)->click();
    irrational->tS2AdjustOutlet()->setCurrentIndex(1);
    irrational->tS2BeamOutlet()->setChecked(false);
    irrational->changeSpine2Outlet()->setChecked(true);
    // The pane's spineOnly also answers for the irrational panel's box, although that box sits in
    // another window.
    EXPECT_TRUE(pane->spineOnly());
    keepPanePicture(*irrational, "irrational-time-panel-spine-only.png");
    irrational->findChild<QPushButton*>(QStringLiteral("applyIrrational"))->click();
    EXPECT_EQ(p.score->measureInfo(1)->numBeats(), 4);
    EXPECT_EQ(p.score->measureInfo(1)->encodeDenom(), 3);
    // Measure 1 has now had three different meters, and none of them made it show a signature.
    EXPECT_FALSE(p.score->measureInfo(1)->displayTimeSig());
    EXPECT_FALSE(irrational->changeSpine2Outlet()->isChecked());
}

}  // namespace measure_panes_window_test
}  // namespace
}  // namespace tessarel
