/*
 * Tests the layer between the stored settings and the controls of the preferences panel. A test
 * builds Preferences, from a filled DefaultsStore where stored values matter, puts the panel on
 * top and calls setPreferences before it reads or edits a control. Values pass from the committed
 * set through their limits into the controls, and an edit reaches the displayed set at once.
 * loadAllSettings reads the controls back and commits them, savePreferences also hands the result
 * to a store, and revert returns to the committed values. The panel works on the Preferences
 * object it was given, so that object has to outlive it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DefaultsStore.h"
#include "platform/SystemLog.h"
#include "settings/Preferences.h"
#include "settings/PreferencesPanelControls.h"

namespace tessarel {
namespace {
namespace preferences_panel_test {

// Every font but the one called "NoSuchFont" exists.
bool knownFont(const FontSpec& font) { return font.name != "NoSuchFont"; }

// A control that shows nothing is reported by name, and -999 is returned instead of reading an
// empty optional. The caller's comparison then fails as well, but the rest of the test still runs.
double shownNumber(const PreferencesPanelControls& panel, std::string_view control)
{
    const std::optional<PreferenceValue> value = panel.value(control);
    EXPECT_TRUE(value.has_value()) << control;
    return value ? preferenceNumber(*value) : -999.0;
}

}  // namespace preferences_panel_test

using namespace preferences_panel_test;

// Stored values outside a control's limits show the limit's replacement
// before they reach the control.
TEST(PreferencesPanelControls, ShowingPassesEachValueThroughItsLimit)
{
    // The kind held in stored decides which setter fills the store, so a row must hold an int32_t
    // or a float; with another kind std::get<float> would throw.
    struct Row {
        const char* name;
        const char* key;
        PreferenceValue stored;
        const char* control;
        double shown;
    };
    // A replacement is not always the nearest limit: click channel 17 becomes 9, not 16, while
    // dash 12 is cut to 8. Rows exactly on a limit, such as 16 or 60, check that the limit itself
    // is allowed. The cells of the port matrix count from 0, so key MidiPort03 appears in
    // midiPortMatrix.2.
    const std::vector<Row> rows {
        {"click channel above 16", "ClickChannel", 17, "clickChannelOutlet", 9},
        {"negative click channel", "ClickChannel", -1, "clickChannelOutlet", 9},
        {"click channel 16", "ClickChannel", 16, "clickChannelOutlet", 16},
        {"input channel 20", "MidiInputChannel", 20, "inputChannelOutlet", 1},
        {"pitch-bend range 25", "PitchBendRange", 25, "pitchBendRangeOutlet", 12},
        {"pitch-bend range 24", "PitchBendRange", 24, "pitchBendRangeOutlet", 24},
        {"autosave 0", "AutoSaveInterval", 0, "autoSaveOutlet", 3},
        {"autosave 61", "AutoSaveInterval", 61, "autoSaveOutlet", 3},
        {"autosave 60", "AutoSaveInterval", 60, "autoSaveOutlet", 60},
        {"autosave 1", "AutoSaveInterval", 1, "autoSaveOutlet", 1},
        {"custom view 1200", "CustomViewSize", 1200.0f, "customViewOutlet", 80},
        {"custom view 1000", "CustomViewSize", 1000.0f, "customViewOutlet", 1000},
        {"dash 12 cut to 8", "DashDash", 12, "dashDashOutlet", 8},
        {"dash -3 cut to 0", "DashDash", -3, "dashDashOutlet", 0},
        {"gap 9 cut to 8", "DashGap", 9, "dashGapOutlet", 8},
        {"music font 15", "DefaultFont", 15, "fontOutlet", 1},
        {"stem length 7", "StemLength", 7, "stemLengthOutlet", 3},
        {"old sound type 1", "DefaultSoundType", 1, "soundWhatOutlet", 2},
        {"sound type 5", "DefaultSoundType", 5, "soundWhatOutlet", 2},
        {"MIDI port 9", "MidiPort03", 9, "midiPortMatrix.2", 0},
        {"slur thickness 5", "SlurThickness", 5, "slurView.thickness", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a store of its own, so that no earlier row's value is loaded along with
        // it.
        DefaultsStore store;
        if (const auto* number = std::get_if<int32_t>(&row.stored))
            store.setInteger(row.key, *number);
        else
            store.setFloat(row.key, std::get<float>(row.stored));
        // The store must be filled before this line, because Preferences takes its values from it
        // on construction.
        Preferences preferences(store);
        PreferencesPanelControls panel(preferences, knownFont);
        panel.setPreferences();
        EXPECT_DOUBLE_EQ(shownNumber(panel, row.control), row.shown);
    }
}

TEST(PreferencesPanelControls, TheOldSoundTypeIsLoggedWhenShown)
{
    DefaultsStore store;
    store.setInteger("DefaultSoundType", 1);
    Preferences preferences(store);
    PreferencesPanelControls panel(preferences, knownFont);
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so the previous sink has to be back in
    // place before that vector goes away.
    const SystemLogSink previous = setSystemLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    panel.setPreferences();
    setSystemLogSink(previous);
    // Comparing the whole vector also checks that the change is logged once and that nothing else
    // is.
    EXPECT_EQ(lines, std::vector<std::string> {"switched from QT to Apple DLS..."});
}

TEST(PreferencesPanelControls, TheCustomViewSliderShowsTheWholeSize)
{
    DefaultsStore store;
    store.setFloat("CustomViewSize", 55.9f);
    Preferences preferences(store);
    PreferencesPanelControls panel(preferences, knownFont);
    panel.setPreferences();
    EXPECT_FLOAT_EQ(static_cast<float>(shownNumber(panel, "customViewOutlet")), 55.9f);
    // The slider takes whole numbers and drops the fraction: 55.9 gives 55, where rounding would
    // give 56. The control beside it keeps 55.9.
    EXPECT_EQ(panel.customViewSlider(), 55);
}

TEST(PreferencesPanelControls, MeasureNumberLocationIsABitMaskOverThreeBoxes)
{
    DefaultsStore store;
    // Box n stands for the bit 1 << n, so 5 = 1 + 4 ticks boxes 0 and 2 and leaves box 1 empty.
    store.setInteger("MNLocation", 5);
    Preferences preferences(store);
    PreferencesPanelControls panel(preferences, knownFont);
    panel.setPreferences();
    EXPECT_TRUE(panel.mnLocationRow(0));
    EXPECT_FALSE(panel.mnLocationRow(1));
    EXPECT_TRUE(panel.mnLocationRow(2));
    panel.loadAllSettings();
    // Reading the boxes back has to build the same mask again, 1 + 4 = 5, or confirming an
    // untouched panel would change the setting.
    EXPECT_EQ(preferenceNumber(*preferences.objectForKey("MNLocation")), 5.0);
    panel.setMNLocationRow(1, true);
    // Ticking box 1 adds 2 to the 5. The new mask is looked up in the displayed set, since nothing
    // has committed the edit yet.
    EXPECT_EQ(preferenceNumber(*preferences.displayedValueForKey("MNLocation")), 7.0);
}

// A compression outside 0-1 puts 0.4 into both controls at once.
TEST(PreferencesPanelControls, CompressionOutsideZeroToOneBecomesItsReplacement)
{
    Preferences preferences;
    PreferencesPanelControls panel(preferences, knownFont);
    panel.setPreferences();
    // The setter returns the value that was really taken. 1.5 is not clamped to 1 but replaced by
    // 0.4, the compression's default; the first beat goes to its own default, 0.6.
    EXPECT_FLOAT_EQ(panel.setCompression(1.5f), 0.4f);
    EXPECT_FLOAT_EQ(panel.compression(), 0.4f);
    EXPECT_FLOAT_EQ(panel.setCompression(-0.1f), 0.4f);
    EXPECT_FLOAT_EQ(panel.setFirstBeat(2.0f), 0.6f);
    EXPECT_FLOAT_EQ(panel.setCompression(0.25f), 0.25f);
}

// 0.7 is 0.69999... as a float: the thousandths are rounded, so the next
// showing is 0.7 again, not 0.699.
TEST(PreferencesPanelControls, ConfirmedCompressionRoundsToTheNearestThousandth)
{
    Preferences preferences;
    PreferencesPanelControls panel(preferences, knownFont);
    panel.setPreferences();
    panel.setCompression(0.7f);
    panel.setFirstBeat(0.3f);
    panel.loadAllSettings();
    // Each of the two sliders is stored under two keys, as whole thousandths and as a fraction:
    // 0.7 gives 700 in NewCompression and 0.7 in Compression. Both keys have to move together.
    EXPECT_EQ(preferenceNumber(*preferences.objectForKey("NewCompression")), 700.0);
    EXPECT_FLOAT_EQ(static_cast<float>(preferenceNumber(*preferences.objectForKey("Compression"))), 0.7f);
    EXPECT_EQ(preferenceNumber(*preferences.objectForKey("NewFirstBeatPos")), 300.0);
    // loadAllSettings has committed the edits, so reverting now shows 0.7 and 0.3 again and not
    // the defaults 0.4 and 0.6.
    panel.revert();
    EXPECT_FLOAT_EQ(panel.compression(), 0.7f);
    EXPECT_FLOAT_EQ(panel.firstBeat(), 0.3f);
}

// Opening the panel on a first start and confirming stores nothing the user
// did not touch: every committed value stays as it was.
TEST(PreferencesPanelControls, OpeningAndConfirmingChangesNothing)
{
    Preferences preferences;
    // This has to be a copy: a reference would follow the save below, and the set would be
    // compared with itself.
    const Preferences::Values before = preferences.preferences();
    PreferencesPanelControls panel(preferences, knownFont);
    panel.setPreferences();
    EXPECT_FLOAT_EQ(panel.firstBeat(), 0.6f);
    EXPECT_FLOAT_EQ(panel.compression(), 0.4f);
    DefaultsStore store;
    // An empty result means that the save has no error to report.
    EXPECT_FALSE(panel.savePreferences(store).has_value());
    const Preferences::Values& after = preferences.preferences();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t row = 0; row < before.size(); ++row)
        EXPECT_TRUE(preferenceValuesEqual(before[row], after[row])) << preferenceKeys[row].name;
    EXPECT_TRUE(store.keys().empty()) << "the store keeps only values that differ from the defaults";
}

// The paper, flag and port-matrix keys have no control of the table: showing
// copies them into their program-wide values, and what those hold when the
// panel is read back is what gets stored, whoever changed them meanwhile.
TEST(PreferencesPanelControls, ProgramWideValuesAreShownAndReadBack)
{
    // The accessors are held as member pointers, so one loop body can run the same steps for each
    // of the three keys.
    struct Row {
        const char* key;
        int32_t (Preferences::*get)() const;
        void (Preferences::*set)(int32_t);
    };
    const Row rows[] {
        {"PaperSize", &Preferences::defaultPaperSize, &Preferences::setDefaultPaperSize},
        {"FlagType", &Preferences::flagType, &Preferences::setFlagType},
        {"MidiMatrixSetting", &Preferences::midiMatrixSetting, &Preferences::setMidiMatrixSetting},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        Preferences preferences;
        // Three numbers keep the sources apart: 9 is committed, 0 is the program-wide value before
        // the panel is shown, and 1 is what it is changed to behind the panel's back.
        preferences.setDisplayedValueForKey(row.key, 9);
        preferences.commitDisplayedValues();
        (preferences.*row.set)(0);
        PreferencesPanelControls panel(preferences, knownFont);
        panel.setPreferences();
        EXPECT_EQ((preferences.*row.get)(), 9) << "showing copies the committed value";
        (preferences.*row.set)(1);
        panel.loadAllSettings();
        const std::optional<PreferenceValue> stored = preferences.objectForKey(row.key);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(preferenceNumber(*stored), 1.0) << "reading back stores the program-wide value";
    }
}

TEST(PreferencesPanelControls, AnUnknownTextFontShowsItsFallback)
{
    DefaultsStore store;
    store.setString("TextFont", "NoSuchFont");
    // Name and size are replaced as a pair: the unknown font's stored 9 is dropped with it and
    // Helvetica 16 is shown. The known Times keeps its own 14.
    store.setFloat("TextFontSize", 9.0f);
    store.setString("LyricFont", "Times");
    store.setFloat("LyricFontSize", 14.0f);
    Preferences preferences(store);
    PreferencesPanelControls panel(preferences, knownFont);
    panel.setPreferences();
    EXPECT_EQ(panel.textPreferences(1), "Helvetica");
    EXPECT_FLOAT_EQ(panel.textSizes(1), 16.0f);
    EXPECT_EQ(panel.textPreferences(2), "Times");
    EXPECT_FLOAT_EQ(panel.textSizes(2), 14.0f);
    // An index without a text font answers an empty name.
    EXPECT_EQ(panel.textPreferences(7), "");
}

// An edit is in effect at once; Cancel brings the committed values back and
// OK stores the edits through the store.
TEST(PreferencesPanelControls, CancelRestoresAndOKStores)
{
    Preferences preferences;
    PreferencesPanelControls panel(preferences, knownFont);
    panel.setPreferences();
    panel.setValue("fullPathNameOutlet", true);
    panel.setValue("autoSaveOutlet", 10);
    // The query is asked before any commit, so it has to answer from the displayed set.
    EXPECT_TRUE(preferences.useFullPathName()) << "the program answers the edit before OK";
    EXPECT_EQ(preferences.autoSaveInterval(), 10);
    panel.revert();
    EXPECT_FALSE(preferences.useFullPathName());
    EXPECT_EQ(shownNumber(panel, "fullPathNameOutlet"), 0.0);
    EXPECT_EQ(shownNumber(panel, "autoSaveOutlet"), 3.0);

    // The edits are made again because revert has just thrown them away.
    panel.setValue("fullPathNameOutlet", true);
    panel.setValue("autoSaveOutlet", 10);
    panel.setFontField(1, {"Times", 14.0f});
    DefaultsStore store;
    EXPECT_FALSE(panel.savePreferences(store).has_value());
    EXPECT_TRUE(store.boolForKey("FullPathName"));
    EXPECT_EQ(store.integerForKey("AutoSaveInterval"), 10);
    EXPECT_EQ(store.stringForKey("TextFont").value_or(""), "Times");
    // Saving has to commit as well as write the store; otherwise a later revert would bring back
    // the values from before OK.
    EXPECT_TRUE(preferenceValuesEqual(*preferences.objectForKey("FullPathName"), true));
}

// A choice without a cell of the tag keeps its selection.
TEST(PreferencesPanelControls, AChoiceWithoutTheTagKeepsItsSelection)
{
    Preferences preferences;
    PreferencesPanelControls panel(preferences, knownFont);
    panel.setPreferences();
    panel.setValue("tieTypeOutlet", 1);
    // Tag 9 has no cell, so the call is ignored and the 1 from the line before stays selected.
    panel.setValue("tieTypeOutlet", 9);
    EXPECT_EQ(shownNumber(panel, "tieTypeOutlet"), 1.0);
}

TEST(PreferencesPanelControls, EveryControlShowsAKeyOfTheSettings)
{
    for (const PreferencesPanelControls::Control& control : PreferencesPanelControls::controls()) {
        EXPECT_NE(preferenceRowOf(control.key), noPreferenceRow) << control.name;
        // The addresses are compared, not the names. The lookup can return only one entry for a
        // name, so a second control with that name would fail here.
        EXPECT_EQ(PreferencesPanelControls::control(control.name), &control) << control.name << " is named twice";
    }
}

}  // namespace
}  // namespace tessarel
