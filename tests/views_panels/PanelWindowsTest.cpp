/*
 * Drives the tool panels through their own widgets and checks both directions: stored settings
 * reach the controls, and a changed control reaches the settings, the options or the callback
 * behind it. One global environment owns the QApplication that the widgets need, and each test
 * confirms that it exists before building anything. Settings are put into a store before
 * Preferences is built on it, and saving goes to a second store, so that what a panel wrote can be
 * told from what it read. Pictures of the panels go into a shared output folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "platform/DefaultsStore.h"
#include "settings/Preferences.h"
#include "views/panels/CircleTextFieldCell.h"
#include "views/panels/GmnOptionsPanel.h"
#include "views/panels/MetroButtonCell.h"
#include "views/panels/ObjectInfoPanel.h"
#include "views/panels/PrefMNumView.h"
#include "views/panels/PreferenceChoiceLabels.h"
#include "views/panels/PreferencesPanel.h"
#include "views/panels/TrackController.h"
#include "views/panels/CounterSmView.h"
#include "views/panels/MeasureBeatSmView.h"
#include "views/panels/TransportController.h"
#include "views/panels/TupletController.h"

namespace tessarel {
namespace {
namespace panel_windows_test {

// One application for the executable, made before the first test and ended
// after the last, while Qt's own objects still stand.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    // QApplication keeps references to the argument count and array, so they are members that live
    // longer than the application rather than locals here.
    void SetUp() override { m_app = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    // Eleven letters and the terminator fill the 12 characters. The array is writable because the
    // argument list is made of non-const pointers.
    char m_name[12] = "tessarelpro";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};
// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// environment, so nothing deletes it here and the pointer only serves to make the call.
[[maybe_unused]] const ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

void application() { ASSERT_NE(QApplication::instance(), nullptr); }

// Shows a panel, lets it lay out and keeps its picture for a look.
void showAndKeep(QWidget& panel, const std::string& file)
{
    // The events between showing and grabbing carry out layout and painting. The panel stays
    // visible afterwards, and a picture that cannot be saved fails the test without stopping it.
    panel.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    const QString path = QString::fromStdString((folder / file).string());
    EXPECT_TRUE(panel.grab().save(path)) << path.toStdString();
}

// Answers yes for every font, so the panels' choices do not depend on the fonts installed on the
// machine.
bool everyFontExists(const FontSpec&) { return true; }

}  // namespace panel_windows_test

using namespace panel_windows_test;

// Typing 1.5 into the compression field puts 0.4 into it and the slider at
// once; Cancel brings the committed values back into the controls.
TEST(PanelWindows, PreferencesPanelReplacesACompressionOutsideItsRange)
{
    application();
    DefaultsStore store;
    // Neither stored value is shown as it stands: 17 appears as 9 and 12 as 8, so settings outside
    // a control's range are replaced on the way in.
    store.setInteger("ClickChannel", 17);
    store.setInteger("DashDash", 12);
    Preferences preferences(store);
    DefaultsStore saved;
    PreferencesPanel panel(preferences, everyFontExists, &saved);
    showAndKeep(panel, "preferences.png");
    auto* click = qobject_cast<QSpinBox*>(panel.control("clickChannelOutlet"));
    // The cast gives null when the name is unknown or the control is of another type, so the
    // assertion has to come before the first use.
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->value(), 9);
    EXPECT_EQ(panel.dashDashSlider()->value(), 8);

    panel.compressionOutlet()->setValue(1.5);
    EXPECT_DOUBLE_EQ(panel.compressionOutlet()->value(), 0.4);
    // The slider counts thousandths: 0.4 × 1000 = 400.
    EXPECT_EQ(panel.compressionSlider()->value(), 400);

    auto* fullPath = qobject_cast<QCheckBox*>(panel.control("fullPathNameOutlet"));
    ASSERT_NE(fullPath, nullptr);
    // Ticking the box changes the preferences before OK is pressed, which is why Cancel has to
    // restore the preferences as well as the box.
    fullPath->setChecked(true);
    EXPECT_TRUE(preferences.useFullPathName());
    panel.revert();
    EXPECT_FALSE(fullPath->isChecked());
    EXPECT_FALSE(preferences.useFullPathName());

    panel.showPanel();
    fullPath->setChecked(true);
    // The saved store started out empty and is not the one the preferences came from, so a value
    // found there was written by OK.
    panel.savePreferences();
    EXPECT_TRUE(saved.boolForKey("FullPathName"));
    EXPECT_FALSE(panel.isVisible());
}

// Every cell of every choice control says what it stands for: none reads
// as a bare tag, and the tags that name things name them.
TEST(PanelWindows, PreferencesChoicesCarryDescriptiveLabels)
{
    application();
    Preferences preferences;
    PreferencesPanel panel(preferences, everyFontExists, nullptr);
    // The panel's own table of controls drives the check, so a choice added there is covered
    // without a change here.
    for (const PreferencesPanelControls::Control& row : PreferencesPanelControls::controls()) {
        if (row.kind != PreferencesPanelControls::Kind::choice)
            continue;
        auto* menu = qobject_cast<QComboBox*>(panel.control(row.name));
        ASSERT_NE(menu, nullptr) << row.name;
        // A wrong count stops the test before the loop asks for rows that the menu does not have.
        ASSERT_EQ(menu->count(), row.cells) << row.name;
        for (int tag = 0; tag < row.cells; ++tag) {
            const QString label = menu->itemText(tag);
            EXPECT_FALSE(label.isEmpty()) << row.name << " " << tag;
            EXPECT_NE(label, QString::number(tag)) << row.name << " " << tag;
            // The data of an item equals its row, which lets the code use a tag as a menu index.
            EXPECT_EQ(menu->itemData(tag).toInt(), tag) << row.name;
        }
    }
    struct Named {
        const char* control;
        int tag;
        const char* label;
    };
    // Samples of tag and wording, where the tag is the row in the menu. A name with a dot and a
    // number, such as midiPortMatrix.3, picks one control out of a numbered group.
    const Named named[] {
        {"fontOutlet", 14, "Bravura"},
        {"fontOutlet", 1, "Veyrand"},
        {"measurementUnitOutlet", 0, "Inches"},
        {"stemLengthOutlet", 3, "7 steps (octave)"},
        {"barlineTypeOutlet", 1, "Mensural"},
        {"prefMNStyle", 2, "Boxed"},
        {"multiPageOutlet", 1, "All pages side by side"},
        {"scoreDurationOutlet", 2, "Every measure"},
        {"tieTypeOutlet", 1, "Tie style 2"},
        {"midiPortMatrix.3", 0, "Off"},
    };
    for (const Named& row : named) {
        auto* menu = qobject_cast<QComboBox*>(panel.control(row.control));
        ASSERT_NE(menu, nullptr) << row.control;
        EXPECT_EQ(menu->itemText(row.tag).toStdString(), row.label) << row.control;
    }
    // A key built of abbreviations ("MNHorOff") never labels its control.
    for (const PreferencesPanelControls::Control& row : PreferencesPanelControls::controls()) {
        const std::string key(row.key);
        // Two capitals side by side mark an abbreviation: "MNHorOff" matches at "MN", while
        // "FullPathName" has no such pair. The casts are needed because isupper is undefined for
        // negative char values.
        const bool abbreviated = std::adjacent_find(key.begin(), key.end(), [](char a, char b) {
            return std::isupper(static_cast<unsigned char>(a)) && std::isupper(static_cast<unsigned char>(b));
        }) != key.end();
        if (abbreviated) {
            EXPECT_FALSE(PreferenceChoiceLabels::controlLabel(row.key).empty()) << key;
        }
    }
    EXPECT_EQ(PreferenceChoiceLabels::controlLabel("MNHorOff"), "Horizontal offset");
    EXPECT_EQ(PreferenceChoiceLabels::labelOf("paperSizeOutlet", 9), "A4 (595 \u00d7 842 pt)");
    EXPECT_EQ(PreferenceChoiceLabels::labelOf("paperSizeOutlet", 4), "") << "a separator row";
    // A tag outside the list gives an empty label, the same answer as a separator row.
    EXPECT_EQ(PreferenceChoiceLabels::labelOf("fontOutlet", -1), "");
}

// The paper pop-up and the flag matrix show their stored settings and set
// the program-wide values at once; OK stores what they hold.
TEST(PanelWindows, PreferencesPaperAndFlagChoicesReachTheSettings)
{
    application();
    DefaultsStore store;
    store.setInteger("PaperSize", 9);
    store.setInteger("FlagType", 1);
    store.setInteger("EventJumps", 5);
    Preferences preferences(store);
    DefaultsStore saved;
    PreferencesPanel panel(preferences, everyFontExists, &saved);
    std::vector<int> jumps;
    // Connected after the panel is built, so the list holds only what setPreferences emits:
    // exactly one 5, the stored value.
    QObject::connect(&panel, &PreferencesPanel::setEventJumps, [&jumps](int count) { jumps.push_back(count); });
    panel.setPreferences();
    EXPECT_EQ(jumps, std::vector<int> {5}) << "showing hands the event jumps to the network connection";
    EXPECT_EQ(panel.paperSizeOutlet()->currentIndex(), 9);
    EXPECT_TRUE(panel.paperSizeOutlet()->currentText().startsWith("A4"));
    // The flag choice is read by its data rather than its position, so the test holds whatever the
    // order of the entries.
    EXPECT_EQ(panel.flagOutlet()->currentData().toInt(), 1);

    panel.paperSizeOutlet()->setCurrentIndex(13);
    EXPECT_EQ(preferences.defaultPaperSize(), 13);
    panel.flagOutlet()->setCurrentIndex(0);
    EXPECT_EQ(preferences.flagType(), 0);
    panel.savePreferences();
    EXPECT_EQ(saved.integerForKey("PaperSize"), 13);
    // Flag type 0 is the default, and OK leaves it out of the store. Asking whether the key is
    // present tells an absent setting from a stored 0.
    EXPECT_FALSE(saved.contains("FlagType")) << "the default flag type is not stored";
}

// The hot buttons, the automatic matrix and the velocity drawer.
TEST(PanelWindows, PreferencesButtonsAndDrawerActAtOnce)
{
    application();
    Preferences preferences;
    PreferencesPanel panel(preferences, everyFontExists, nullptr);
    std::vector<int> hot;
    QObject::connect(&panel, &PreferencesPanel::hotButtonPressed, [&hot](int tag) { hot.push_back(tag); });
    // The signal carries the number of the pressed button, and the two arrive in the order of the
    // clicks.
    panel.hotButton129()->click();
    panel.hotButton132()->click();
    EXPECT_EQ(hot, (std::vector<int> {129, 132}));

    std::vector<std::pair<int, bool>> automatic;
    QObject::connect(&panel, &PreferencesPanel::autoSettingChanged,
        [&automatic](int tag, bool on) { automatic.emplace_back(tag, on); });
    auto* buttons = qobject_cast<QCheckBox*>(panel.control("autoOutlet.2"));
    ASSERT_NE(buttons, nullptr);
    // The box is flipped from whatever state it starts in, because setting the state it already
    // has would emit nothing. The signal's tag is the number after the dot in the control's name.
    buttons->setChecked(!buttons->isChecked());
    EXPECT_EQ(automatic, (std::vector<std::pair<int, bool>> {{2, buttons->isChecked()}}));

    // These fields are looked up by object name, so renaming them in the panel breaks this check.
    EXPECT_NE(panel.findChild<QLineEdit*>("textPreferences6"), nullptr);
    EXPECT_NE(panel.findChild<QDoubleSpinBox*>("textSizes6"), nullptr);

    // A child widget counts as visible only when its parents are too, so the panel must be shown
    // before the drawer's own state can be read.
    panel.showPanel();
    EXPECT_FALSE(panel.velocityDrawer()->isVisible());
    panel.showVelocityDrawer();
    EXPECT_TRUE(panel.velocityDrawer()->isVisible());
    auto* velocity = qobject_cast<QSpinBox*>(panel.control("velocityOutlet.13"));
    ASSERT_NE(velocity, nullptr);
    EXPECT_TRUE(panel.velocityDrawer()->isAncestorOf(velocity)) << "the velocities live in the drawer";
    // Default preferences give velocity 13 the value 35.
    EXPECT_EQ(velocity->value(), 35);
    showAndKeep(panel, "preferences-velocity-drawer.png");
    panel.revert();
    EXPECT_FALSE(panel.velocityDrawer()->isVisible()) << "Cancel closes the drawer";
    // The panel is shown again with its drawer open, so that OK is tested from the same state as
    // Cancel.
    panel.showPanel();
    panel.showVelocityDrawer();
    panel.savePreferences();
    EXPECT_FALSE(panel.velocityDrawer()->isVisible()) << "OK closes it too";
}

// The measure-number preview follows the stored settings when shown and the
// controls as they change.
TEST(PanelWindows, PreferencesMeasureNumberPreviewFollowsTheControls)
{
    application();
    DefaultsStore store;
    store.setInteger("MNLocation", 2);
    store.setInteger("MNDistance", 4);
    store.setInteger("MNStyle", 1);
    Preferences preferences(store);
    PreferencesPanel panel(preferences, everyFontExists, nullptr);
    PrefMNumView& preview = *panel.prefMNView();
    EXPECT_TRUE(preview.below());
    EXPECT_FALSE(preview.above());
    // Each unit of distance is worth 3 points: with distance 4 the staff's bottom lies at 44 + 12
    // = 56.
    EXPECT_DOUBLE_EQ(preview.staffBottom(), 44.0 + 3.0 * 4) << "numbers below only put the staff above them";
    EXPECT_EQ(preview.values().style, 1);

    qobject_cast<QComboBox*>(panel.control("prefMNStyle"))->setCurrentIndex(2);
    EXPECT_EQ(preview.values().style, 2);
    // Location 0 puts the numbers above, and the staff moves down to make room: 35 - (24 + 12) =
    // -1 with the distance still 4.
    panel.prefMNLocation(0)->setChecked(true);
    EXPECT_TRUE(preview.above());
    EXPECT_DOUBLE_EQ(preview.staffBottom(), 35.0 - (24.0 + 3.0 * 4));
    qobject_cast<QSpinBox*>(panel.control("prefMNDist"))->setValue(1);
    EXPECT_EQ(preview.values().distance, 1);
    auto* pages = panel.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    // The page is found by its title, so the picture shows the number settings wherever the tab
    // stands.
    for (int page = 0; page < pages->count(); ++page) {
        if (pages->tabText(page) == "Numbers")
            pages->setCurrentIndex(page);
    }
    showAndKeep(panel, "preferences-numbers.png");
    showAndKeep(preview, "measure-number-preview.png");
}

TEST(PanelWindows, GmnOptionsPanelEditsTheOptions)
{
    application();
    GmnOptions options;
    GmnOptionsPanel panel(options);
    // The call toggles the panel and returns whether it is now showing: true here, and false at
    // the end, when it is already open.
    EXPECT_TRUE(panel.showGuidoPanel());
    panel.guidoLevel()->button(1)->click();
    panel.gdIncludeGraphics()->setChecked(true);
    panel.gdExportOutlet(5)->setChecked(true);
    EXPECT_EQ(options.guidoLevel(), 1);
    EXPECT_TRUE(options.shouldIncludeGraphics());
    // With option 5 ticked, slur data is still left out at level 1; choosing level 2 brings it in.
    EXPECT_FALSE(options.includeGuidoSlurData());
    panel.guidoLevel()->button(2)->click();
    EXPECT_TRUE(options.includeGuidoSlurData());
    showAndKeep(panel, "gmn-options.png");
    EXPECT_FALSE(panel.showGuidoPanel());
}

TEST(PanelWindows, TransportPanelKeepsItsControlsInStep)
{
    application();
    std::vector<float> sent;
    TransportController panel([&sent](float tempo) { sent.push_back(tempo); });
    // A tempo that comes from outside moves the slider but is not sent back, which would otherwise
    // echo it to its source.
    panel.passTempo(100.0f);
    EXPECT_EQ(panel.metronomeSlider()->value(), 41);
    EXPECT_TRUE(sent.empty());
    // Moving the slider does send: position 49 stands for tempo 125, just as 41 stood for 100. The
    // field follows, and the tempo goes out once, not a second time for the field's own change.
    panel.metronomeSlider()->setValue(49);
    EXPECT_DOUBLE_EQ(panel.metronomeOutlet()->value(), 125.0);
    EXPECT_EQ(sent, std::vector<float> {125.0f});
    // The panel was given a tempo callback and nothing to play, so its playing buttons are
    // disabled.
    for (QPushButton* button : {panel.playButton(), panel.playFromButton(), panel.pauseButton()})
        EXPECT_FALSE(button->isEnabled());
    panel.measureBeatDisplay()->setMeasureBeat(12, 3.0f);
    panel.counterDisplay()->setTime(0, 1, 24.0f);
    showAndKeep(panel, "transport.png");
}

TEST(PanelWindows, TrackPanelSendsTheChosenItemsCode)
{
    application();
    std::vector<std::pair<int32_t, int64_t>> sent;
    TrackController panel([&sent](int32_t track, int64_t code) { sent.emplace_back(track, code); });
    // The menus are numbered 0 to 79; an index past the end gives null.
    ASSERT_NE(panel.menuOutlet(79), nullptr);
    EXPECT_EQ(panel.menuOutlet(80), nullptr);
    // The signal is emitted by hand because Qt sends activated only for a user's choice, not when
    // code sets the index. Item 1 of menu 3 goes out as track 3 with code 4.
    emit panel.menuOutlet(3)->activated(1);
    EXPECT_EQ(sent, (std::vector<std::pair<int32_t, int64_t>> {{3, 4}}));
    // An incoming message works the other way and changes what a menu shows: 3 and 90 put menu 0
    // on item 2.
    panel.setSoundMessage(3, 90);
    EXPECT_EQ(panel.menuOutlet(0)->currentIndex(), 2);
    showAndKeep(panel, "tracks.png");
}

TEST(PanelWindows, TupletPanelWaitsForANoteValueBeforeHandingOver)
{
    application();
    std::vector<TupletCalculator::Tuplet> handed;
    TupletController panel([&handed](const TupletCalculator::Tuplet& tuplet) { handed.push_back(tuplet); });
    // The nested tuplet multiplies the outer 3 in the time of 2: 3 × 5 = 15 notes in the time of 2
    // × 4 = 8.
    panel.nestedTupletOutlet()->setValue(5);
    panel.nestedInTimeOfOutlet()->setValue(4);
    EXPECT_EQ(panel.totalTupletOutlet()->text(), "15");
    EXPECT_EQ(panel.totalInTimeOfOutlet()->text(), "8");
    EXPECT_TRUE(panel.transferNestedButton()->isEnabled());
    showAndKeep(panel, "tuplets.png");
    panel.transferNestedButton()->click();
    // Now the totals are 3 × 9 = 27 in the time of 2 × 1 = 2, and the transfer button is disabled
    // for them.
    panel.nestedTupletOutlet()->setValue(9);
    panel.nestedInTimeOfOutlet()->setValue(1);
    EXPECT_FALSE(panel.transferNestedButton()->isEnabled());
    // A click on a disabled button does nothing in Qt, so the list still holds just the first
    // tuplet.
    panel.transferNestedButton()->click();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (TupletCalculator::Tuplet {15, 8, 512}));
}

TEST(PanelWindows, ObjectInfoPanelShowsTheSelectedNote)
{
    application();
    LMStaff staff;
    // Staff, measure, beat and voice are stored from zero and shown from one: staff 1 reads as 2,
    // measure 4 as 5, beat 2.0 as 3.0 and voice 3 as 4.
    staff.setGStaffNum(1);
    auto note = LMNote::create(67);
    note->setMeasureNum(4);
    note->setBeatPos(2.0f);
    note->setVoiceNum(3);
    note->setStaffAssocOnly(&staff);
    // The position is shown cut to whole points, not rounded: 120.6 reads as 120.
    note->setx1(120.6f);
    note->sety1(344.2f);
    note->setPointSize(24.0f);
    note->setKeyNote(64);
    note->setAccidental(1);
    const ObjectInformation::ImageList selection {note};
    // The panel fetches the selection through this function, so the list must stay in place for as
    // long as the panel may ask for it.
    ObjectInfoPanel panel([&selection] { return selection; });
    panel.getFirstImage();
    EXPECT_EQ(panel.imageTypeOutlet()->text(), "Quarter Note");
    EXPECT_EQ(panel.imageForm(0)->text(), "5");
    EXPECT_EQ(panel.imageForm(1)->text(), "3.0");
    EXPECT_EQ(panel.imageForm(2)->text(), "4");
    EXPECT_EQ(panel.imageForm(3)->text(), "2");
    EXPECT_EQ(panel.imageForm(5)->text(), "120");
    EXPECT_EQ(panel.noteForm(6)->text(), "Sharp");
    showAndKeep(panel, "object-information.png");
}

TEST(PanelWindows, ColourDotsAndTheMetronomeLightPaint)
{
    application();
    QStandardItemModel model(6, 2);
    for (int row = 0; row < 6; ++row) {
        model.setData(model.index(row, 0), QString("Staff %1").arg(row * 10 + 1));
        model.setData(model.index(row, 1), QString());
        // The cells of column 1 have empty text and carry only a tag, from 0 to 50 in tens, so any
        // colour in them comes from the delegate.
        model.setData(model.index(row, 1), row * 10, CircleTextFieldCell::tagRole);
    }
    QTableView table;
    table.setModel(&model);
    CircleTextFieldCell cell;
    table.setItemDelegateForColumn(1, &cell);
    table.resize(260, 240);
    showAndKeep(table, "colour-dots.png");
    // The viewport is grabbed, not the whole table, because visualRect gives viewport coordinates;
    // with the headers in the picture the sampled point would be off.
    const QImage picture = table.viewport()->grab().toImage();
    const QRect second = table.visualRect(model.index(1, 1));
    EXPECT_EQ(picture.pixelColor(second.center()), QColor(255, 0, 0)) << "tag 10 paints red";

    MetroButtonCell light;
    light.setChecked(true);
    light.setStrength(2);
    // The light stands alone with no layout to size it, so it gets a size before it is painted.
    light.resize(40, 40);
    showAndKeep(light, "metronome-light.png");
    EXPECT_STREQ(light.light().alternateImage(), "circle_blue.tiff");
}

}  // namespace
}  // namespace tessarel
