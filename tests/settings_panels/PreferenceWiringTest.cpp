// The panels' settings classes read and write their keys of the preferences: each
// round trip goes through a test's own in-memory user defaults, so what the next run
// loads is what was saved.
#include "platform/DefaultsStore.h"
#include "settings/InspectorPanes.h"
#include "settings/InspectorPresets.h"
#include "settings/InspectorValues.h"
#include "settings/MeasurementUnits.h"
#include "settings/MidiPortSlots.h"
#include "settings/PreferenceLocations.h"
#include "settings/PreferencePresetStore.h"
#include "settings/Preferences.h"
#include "settings/TextFontChoices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel {
namespace {
namespace preference_wiring_test {

// User defaults whose write-out fails, as a read-only settings file does.
class UnwritableDefaults : public DefaultsStore {
public:
    SyncStatus sync() override { return SyncStatus::AccessError; }
};

// Commits and saves, then answers what a fresh run loads from the same defaults.
Preferences savedAndReloaded(Preferences& preferences, DefaultsStore& defaults)
{
    preferences.commitDisplayedValues();
    EXPECT_FALSE(preferences.saveDefaults(defaults).has_value());
    return Preferences(defaults);
}

// Lengths keep points; the unit is the preferences' and only changes what is shown.
// A 1-inch margin shows 2.5 in centimetres and 1.0 again in inches, in this run and
// the next; a unit back at its default leaves nothing stored.
TEST(PreferenceWiringTest, MeasurementUnitIsStoredAndOnlyChangesWhatIsShown)
{
    DefaultsStore defaults;
    Preferences preferences(defaults);
    const LengthField margin(72.0);
    EXPECT_EQ(margin.shownText(preferences.measurementUnit()), "1");

    preferences.setMeasurementUnit(MeasurementUnit::Centimeters);
    EXPECT_EQ(margin.shownText(preferences.measurementUnit()), "2.5");
    preferences.setMeasurementUnit(MeasurementUnit::Count); // no such unit: nothing changes
    preferences.setMeasurementUnit(-1);
    EXPECT_EQ(preferences.measurementUnit(), MeasurementUnit::Centimeters);

    const Preferences next = savedAndReloaded(preferences, defaults);
    EXPECT_EQ(defaults.integerForKey("MeasurementUnit"), MeasurementUnit::Centimeters);
    EXPECT_EQ(next.measurementUnit(), MeasurementUnit::Centimeters);

    preferences.setMeasurementUnit(MeasurementUnit::Inches);
    EXPECT_EQ(margin.shownText(preferences.measurementUnit()), "1");
    EXPECT_EQ(margin.points(), 72.0);
    savedAndReloaded(preferences, defaults);
    EXPECT_FALSE(defaults.contains("MeasurementUnit"));
}

struct PresetInspectors {
    DefaultsStore defaults;
    Preferences preferences { defaults };
    std::vector<std::string> told;
    PreferencePresetStore store { preferences, defaults, [this](const std::string& text) { told.push_back(text); } };
    InspectorPanes control { InspectorPresets::controlPaneCount };
    InspectorPanes edit { InspectorPresets::editPaneCount };
    InspectorPresets presets { control, edit, store };
};

// Shift-clicking music preset 2 with panes 0, 1 and 4 stores 19; quitting with the
// control inspector listing 1 and 4 (4 folded) and the edit inspector 0, 1 and 3
// stores 18, 16, 11, 0. All of it is saved and is what the next run starts with.
TEST(PreferenceWiringTest, InspectorPresetsAndPaneMasksAreSavedAtQuit)
{
    PresetInspectors inspectors;
    for (int tag : { 0, 1, 4 })
        inspectors.control.setListed(tag, true);
    inspectors.presets.musicImagesPreset(2, true);
    EXPECT_EQ(inspectors.preferences.getMusicPreset(2), 19);
    EXPECT_FALSE(inspectors.defaults.contains("MusicPreset3")); // storing a preset does not save

    inspectors.control.configureViews((1 << 1) | (1 << 4), InspectorPresets::controlPaneCount);
    inspectors.control.setFolded(4, true);
    inspectors.edit.configureViews((1 << 0) | (1 << 1) | (1 << 3), InspectorPresets::editPaneCount);
    inspectors.presets.calcControlViews();

    EXPECT_TRUE(inspectors.told.empty());
    const Preferences next(inspectors.defaults);
    EXPECT_EQ(next.getMusicPreset(2), 19);
    EXPECT_EQ(next.getMusicPreset(1), 7); // the others keep their defaults
    EXPECT_EQ(next.controlPanelViews(), 18);
    EXPECT_EQ(next.controlPanelVisible(), 16);
    EXPECT_EQ(next.editPanelViews(), 11);
    EXPECT_EQ(next.editPanelVisible(), 0);
    EXPECT_FALSE(inspectors.defaults.contains("EditPanelViews")); // 11 is the default

    // A plain click in the next run shows the stored panes.
    PresetInspectors later;
    later.defaults = inspectors.defaults;
    later.preferences.loadFrom(later.defaults);
    later.presets.musicImagesPreset(2, false);
    for (int tag = 0; tag < InspectorPresets::controlPaneCount; ++tag)
        EXPECT_EQ(later.control.isListed(tag), tag == 0 || tag == 1 || tag == 4) << "pane " << tag;
}

// A structure preset goes under its own key, and a save that cannot be written is
// told once, however often the presets save.
TEST(PreferenceWiringTest, StructurePresetKeysAndAFailedSaveToldOnce)
{
    UnwritableDefaults defaults;
    Preferences preferences(defaults);
    std::vector<std::string> told;
    PreferencePresetStore store(preferences, defaults, [&told](const std::string& text) { told.push_back(text); });
    store.setStructurePresetTo(4, 6);
    store.setStructurePresetTo(5, 99); // no slot 5
    store.savePreferences();
    store.savePreferences();
    EXPECT_EQ(defaults.integerForKey("StructurePreset5"), 6);
    EXPECT_FALSE(defaults.contains("StructurePreset6"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("could not be saved"), std::string::npos);
}

// The six text fonts show the preferences' fonts, and what the fields show after a
// font-panel change is what is saved, each under its own keys.
TEST(PreferenceWiringTest, TextFontsShowAndStoreTheirKeys)
{
    DefaultsStore defaults;
    defaults.setString("TextFont", "Times");
    defaults.setFloat("TextFontSize", 14.0f);
    Preferences preferences(defaults);
    TextFontChoices fonts;
    fonts.loadFrom(preferences);
    EXPECT_EQ(fonts.font(TextFontSlot::Text), (FontSpec { "Times", 14.0f }));
    EXPECT_EQ(fonts.textPreferences(2), "Helvetica"); // lyrics, the default
    EXPECT_EQ(fonts.textSizes(2), 11.0f);
    EXPECT_EQ(fonts.textPreferences(6), "Helvetica-Bold"); // tablature
    EXPECT_EQ(fonts.textSizes(5), 12.0f); // staff names

    fonts.setEditNumber(2);
    fonts.changeFont([](const FontSpec& font) { return FontSpec { "Times-Italic", font.size + 1.0f }; });
    fonts.changeTabFont([](const FontSpec&) { return FontSpec { "Courier", 10.0f }; });
    fonts.storeIn(preferences);
    EXPECT_EQ(preferences.lyricFont(), (Preferences::FontChoice { "Times-Italic", 12.0f })); // answered at once

    const Preferences next = savedAndReloaded(preferences, defaults);
    EXPECT_EQ(next.lyricFont(), (Preferences::FontChoice { "Times-Italic", 12.0f }));
    EXPECT_EQ(next.tablatureFont(), (Preferences::FontChoice { "Courier", 10.0f }));
    EXPECT_EQ(next.textFont(), (Preferences::FontChoice { "Times", 14.0f }));
    EXPECT_FALSE(defaults.contains("StaffFont")); // unchanged fonts stay unstored
    EXPECT_FALSE(defaults.contains("PageNumberSize"));
}

// Port rows select the stored columns; a stored column outside the matrix leaves its
// row off rather than reaching past it.
TEST(PreferenceWiringTest, MidiPortRowsFollowTheirKeys)
{
    DefaultsStore defaults;
    defaults.setInteger("MidiPort03", 5);
    defaults.setInteger("MidiPort04", 12);
    Preferences preferences(defaults);
    MidiPortSlots slots;
    slots.loadFrom(preferences);
    EXPECT_EQ(slots.getPortsAt(0), 1); // the defaults: rows 0 and 1 serve banks 1 and 2
    EXPECT_EQ(slots.getPortsAt(1), 2);
    EXPECT_EQ(slots.getPortsAt(2), 5);
    EXPECT_EQ(slots.getPortsAt(3), 0);
    EXPECT_EQ(slots.getPortsAt(15), 0);

    slots.setPortsAtWith(0, 0);
    slots.setPortsAtWith(15, 8);
    slots.storeIn(preferences);
    savedAndReloaded(preferences, defaults);
    EXPECT_EQ(defaults.integerForKey("MidiPort01"), 0);
    EXPECT_EQ(defaults.integerForKey("MidiPort16"), 8);
    EXPECT_FALSE(defaults.contains("MidiPort02"));
    EXPECT_FALSE(defaults.contains("MidiPort04")); // the bad column was not kept
}

class ChosenLocations : public LocationChooser {
public:
    std::optional<std::string> chooseLibrary(const std::filesystem::path&) override { return "/scores/./texts//mine.ql"; }
    std::optional<std::string> chooseDictionary() override { return std::nullopt; }
    std::optional<std::string> chooseOMDirectory(const std::filesystem::path&) override { return "/om/work/../out"; }
};

// The three locations show the stored paths, hand them out standardised, and a
// chosen one is saved standardised; a cancelled choice keeps the stored path.
TEST(PreferenceWiringTest, LocationsShowAndStoreTheirKeys)
{
    DefaultsStore defaults;
    defaults.setString("DictionaryPath", "/speech/../words/default.qsd");
    Preferences preferences(defaults);
    PreferenceLocations locations;
    locations.loadFrom(preferences);
    EXPECT_EQ(locations.libraryPath(), PreferenceLocations::defaultLibraryPath());
    EXPECT_EQ(locations.dictionaryPath(), std::filesystem::path("/words/default.qsd"));

    ChosenLocations chooser;
    locations.setLibraryLocation(chooser);
    locations.setDictionaryLocation(chooser);
    locations.setOMLocation(chooser);
    locations.storeIn(preferences);
    const Preferences next = savedAndReloaded(preferences, defaults);
    EXPECT_EQ(next.libraryPath(), "/scores/texts/mine.ql");
    EXPECT_EQ(next.dictionaryPath(), "/speech/../words/default.qsd");
    EXPECT_EQ(next.omDirectory(), "/om/out");
}

// The inspector shows the saved measure numbering and line width; an edit not yet
// committed is not what new scores take.
TEST(PreferenceWiringTest, InspectorValuesShowTheCommittedNumbering)
{
    DefaultsStore defaults;
    defaults.setInteger("MNLocation", 5);
    defaults.setInteger("MNEvery", 10);
    defaults.setInteger("MNDistance", 7);
    defaults.setFloat("LineWidth", 0.75f);
    Preferences preferences(defaults);
    preferences.setDisplayedValueForKey("MNEvery", 2);
    InspectorValues inspector;
    int redrawn = 0;
    inspector.setDrawMNumber([&redrawn](const InspectorValues&) { ++redrawn; });
    inspector.loadFrom(preferences);
    EXPECT_EQ(inspector.mNumEvery(), 10);
    EXPECT_EQ(inspector.aboveSystemOutlet, (std::array<bool, 3> { true, false, true }));
    EXPECT_EQ(inspector.distanceOutlet, 7);
    EXPECT_EQ(inspector.mNumWhichOutlet, 1);
    EXPECT_EQ(inspector.lineWidthField, 0.75f);
    EXPECT_EQ(inspector.lineWidthSlider, 3);
    EXPECT_EQ(redrawn, 1);
    EXPECT_EQ(InspectorValues::mNumCode(inspector.aboveSystemOutlet), 5);

    preferences.commitDisplayedValues();
    inspector.loadFrom(preferences);
    EXPECT_EQ(inspector.mNumEvery(), 2);
}

} // namespace preference_wiring_test
} // namespace
} // namespace tessarel
