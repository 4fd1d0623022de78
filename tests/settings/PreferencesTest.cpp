/*
 * Tests Preferences, which holds one value for each row of preferenceKeys in two sets. Edits go to
 * the displayed set, which the program's queries mostly answer from, while objectForKey answers
 * from the committed set. commitDisplayedValues takes the edits over and discardDisplayedValues
 * drops them. saveDefaults hands a store the committed values that differ from the defaults, so
 * the tests edit, commit and then save. Loading reads a store's text by each key's kind and
 * replaces indexes outside their tables, with a line in the system log. The later tests check
 * numbers derived from the settings, such as stem lengths and articulation velocities.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/DataPaths.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemLog.h"
#include "settings/Preferences.h"

namespace tessarel {
namespace {

// Collects what the system log is told while it lives.
struct LogWatch {
    std::vector<std::string> lines;
    SystemLogSink previous;
    // The sink is replaced as soon as the object exists, so a LogWatch has to be declared before
    // the object whose messages it should catch.
    LogWatch()
    {
        // The lambda keeps this object's address, so a LogWatch must stay where it was made; a
        // copy would leave the sink writing into the first one.
        previous = setSystemLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // Puts the previous sink back even when an ASSERT leaves the test early, and lets nested
    // watches unwind in reverse order.
    ~LogWatch() { setSystemLogSink(previous); }
};

// A store whose write-out always fails, as a full disk or a read-only file does.
class FailingStore : public DefaultsStore {
public:
    // Only the write-out is replaced. Values can still be set and read, which lets a test check
    // that they arrived although the save failed.
    SyncStatus sync() override { return SyncStatus::AccessError; }
};

TEST(PreferencesStoreTest, TableHoldsEachKeyOnce)
{
    std::set<std::string_view> names;
    // insert reports false in its second member for a name already in the set, so a key listed
    // twice is named in the failure.
    for (const PreferenceKey& key : preferenceKeys)
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
    // The size of the table is fixed here, so adding or removing a key means changing this number
    // too.
    EXPECT_EQ(names.size(), 227U);
}

TEST(PreferencesStoreTest, EmptyUserDefaultsGiveTheDefaultColumnAndSaveNothing)
{
    DefaultsStore store;
    Preferences preferences(store);
    // The loop below indexes three tables by the same row number, so a wrong size has to stop the
    // test first.
    ASSERT_EQ(preferences.preferences().size(), preferenceKeyCount);
    for (std::size_t row = 0; row < preferenceKeyCount; ++row)
        EXPECT_TRUE(preferenceValuesEqual(preferences.preferences()[row], Preferences::defaultValues()[row]))
            << preferenceKeys[row].name;

    // The Default column itself, a row from each topic and each kind.
    struct Expected {
        const char* key;
        PreferenceValue value;
    };
    // These values are written out by hand because the loop above only shows that the loaded set
    // agrees with defaultValues(); a default changed by mistake would pass it.
    const Expected expected[] = {
        {"TextFont", std::string("LucidaGrande")}, {"TextFontSize", 13.0f}, {"PageNumberFont", std::string("Helvetica-Bold")},
        {"DefaultFont", 1}, {"Compression", 0.4f}, {"NewCompression", 400}, {"FirstBeatPos", 0.6f},
        {"FormatGraphicNotes", true}, {"BeamThickness", 2}, {"SlurCurve", 0.8f}, {"SlurMethod", 1},
        {"StemLength", 3}, {"BreveType", 1}, {"DotPosition", 2}, {"DashDash", 6}, {"DurationThickness", 3.0f},
        {"RestStemSetting", 1}, {"ShouldAlignDynamics", true}, {"DynamicSteps", -8}, {"UsesFicta", false},
        {"MNEvery", 5}, {"MNLocation", 1}, {"MNDistance", 3}, {"CustomViewSize", 80.0f}, {"SelectionRed", 0.5588f},
        {"SelectionBlue", 0.7828f}, {"ScoreDurations", 1}, {"FullPathName", false}, {"FlashType", 3},
        {"ClickChannel", 16}, {"MidiPort01", 1}, {"MidiPort02", 2}, {"MidiPort16", 0}, {"DefaultSoundType", 2},
        {"ReverbMix", 50}, {"PlaysGlissando", true}, {"Volume0", 40}, {"Volume7", 125}, {"PitchBendRange", 12},
        {"NewArtic0Vel", 30}, {"NewArtic13Vel", 35}, {"Artic2Dur", 100}, {"Artic13Dur", 110}, {"EventJumps", 2},
        {"ASExtractFrom", 3}, {"OpenWindows", 0x40000}, {"ControlPanelVisible", 18}, {"MusicPreset5", 504},
        {"StructurePreset1", 11}, {"AutoSaveInterval", 3}, {"AutoSaveEnabled", true}, {"SoundMethod", 4},
        {"SubviewCode", 31}, {"Artic0Vel", 110}, {"Artic13Vel", 120},
    };
    for (const Expected& row : expected) {
        const std::optional<PreferenceValue> value = preferences.objectForKey(row.key);
        ASSERT_TRUE(value.has_value()) << row.key;
        EXPECT_TRUE(preferenceValuesEqual(*value, row.value)) << row.key;
        // preferenceValuesEqual takes 1 and true as equal, so the kind needs a check of its own:
        // index() tells which alternative the variant holds.
        EXPECT_EQ(value->index(), row.value.index()) << row.key << " holds another kind";
    }

    // Nothing differs from the defaults, so the save succeeds and leaves the store without keys.
    EXPECT_FALSE(preferences.saveDefaults(store).has_value());
    EXPECT_TRUE(store.keys().empty());
}

TEST(PreferencesStoreTest, PathsAreThisSystemsOwn)
{
    const Preferences preferences;
    EXPECT_TRUE(preferences.currentDirectory().starts_with("/")) << preferences.currentDirectory();
    EXPECT_TRUE(preferences.omDirectory().ends_with("/"));
    // The two paths name the same directory and differ only in the closing slash, so code that
    // appends a file name has to know which one it holds.
    EXPECT_EQ(preferences.omDirectory(), preferences.currentDirectory() + "/");
    EXPECT_EQ(preferences.libraryPath(), (dataDirectory() / "default.ql").string());
    EXPECT_EQ(preferences.dictionaryPath(), (dataDirectory() / "default.qsd").string());
}

TEST(PreferencesStoreTest, ASettingSetBackToItsDefaultLeavesTheStore)
{
    DefaultsStore store;
    // A default value stored by an earlier version goes at the next save.
    store.setInteger("TieType", 0);
    Preferences preferences(store);
    preferences.setDisplayedValueForKey("AutoSaveInterval", 10);
    preferences.setDisplayedValueForKey("TextFont", std::string("Times"));
    preferences.commitDisplayedValues();
    EXPECT_FALSE(preferences.saveDefaults(store).has_value());
    // The 0 put in for TieType equals its default and is removed, although no edit touched that
    // key. Only the two changed settings remain.
    EXPECT_EQ(store.keys(), (std::vector<std::string> {"AutoSaveInterval", "TextFont"}));
    EXPECT_EQ(store.integerForKey("AutoSaveInterval"), 10);

    // 3 is the default. The save has to remove the stored 10 and not merely skip the key, or the
    // 10 would return at the next start.
    preferences.setDisplayedValueForKey("AutoSaveInterval", 3);
    preferences.commitDisplayedValues();
    preferences.saveDefaults(store);
    EXPECT_EQ(store.keys(), (std::vector<std::string> {"TextFont"}));
}

TEST(PreferencesStoreTest, NumbersEqualAcrossKinds)
{
    // The panel reads the compression field as a number of its own kind: 400.0
    // is the default 400 and 0.4 the default 0.4, so neither is stored.
    DefaultsStore store;
    Preferences preferences(store);
    // The float 400.0 equals the integer default 400 by value. If kinds were compared too,
    // confirming the panel would store settings nobody changed.
    preferences.setDisplayedValueForKey("NewCompression", 400.0f);
    preferences.setDisplayedValueForKey("Compression", 0.4f);
    preferences.setDisplayedValueForKey("AutoBeam", 1);
    preferences.commitDisplayedValues();
    preferences.saveDefaults(store);
    EXPECT_TRUE(store.keys().empty());
    EXPECT_TRUE(preferenceValuesEqual(int32_t {1}, true));
    EXPECT_TRUE(preferenceValuesEqual(int32_t {400}, 400.0f));
    // Text never equals a number, even when it spells the same one.
    EXPECT_FALSE(preferenceValuesEqual(std::string("1"), int32_t {1}));
}

TEST(PreferencesStoreTest, KeysOutsideTheTableAnswerNothing)
{
    Preferences preferences;
    EXPECT_FALSE(preferences.objectForKey("NoSuchKey").has_value());
    // Keys are matched by exact case: "textfont" finds nothing where "TextFont" does.
    EXPECT_FALSE(preferences.objectForKey("textfont").has_value());
    // The setter reports an unknown key by returning false, so a misspelt key is not an error
    // unless the caller looks at the result.
    EXPECT_FALSE(preferences.setDisplayedValueForKey("NoSuchKey", 1));
    EXPECT_TRUE(preferences.objectForKey("TextFont").has_value());
}

TEST(PreferencesStoreTest, EditsAreAnsweredAtOnceAndDiscardRestoresTheCommitted)
{
    Preferences preferences;
    preferences.setAutoFormat(false);
    preferences.setDisplayedValueForKey("FullPathName", true);
    EXPECT_FALSE(preferences.autoFormat());
    EXPECT_TRUE(preferences.useFullPathName());
    // The committed set still holds true while autoFormat() already answers the edited false.
    EXPECT_TRUE(preferenceValuesEqual(*preferences.objectForKey("AutoFormat"), true));

    // Both edits go at once, whether they came through a named setter or through a key.
    preferences.discardDisplayedValues();
    EXPECT_TRUE(preferences.autoFormat());
    EXPECT_FALSE(preferences.useFullPathName());

    int reloads = 0;
    preferences.setCommitObserver([&reloads] { ++reloads; });
    preferences.setAutoFormat(false);
    preferences.commitDisplayedValues();
    // The observer runs once for the commit, not once for each edit.
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(preferenceValuesEqual(*preferences.objectForKey("AutoFormat"), false));
    // Later edits leave the committed set alone.
    preferences.setAutoFormat(true);
    EXPECT_TRUE(preferenceValuesEqual(*preferences.objectForKey("AutoFormat"), false));
}

TEST(PreferencesStoreTest, StoredValuesAreReadByTheirKeysKinds)
{
    // Everything is stored as text here, so the kind of each key has to decide how it is read:
    // "true" and "YES" both give true, "10" gives the integer 10 and "14" the float 14.
    DefaultsStore store;
    store.setValue("FullPathName", "true");
    store.setValue("AutoSaveInterval", "10");
    store.setValue("TextFont", "Times");
    store.setValue("TextFontSize", "14");
    store.setValue("Compression", "not a number");
    store.setValue("UsesFicta", "YES");
    store.setValue("TieType", "1");
    store.setValue("MNLocation", "6");
    store.setValue("FollowMethod", "4");
    store.setValue("ActivityMonitor", "1");
    const Preferences preferences(store);
    EXPECT_TRUE(preferences.useFullPathName());
    EXPECT_EQ(preferences.autoSaveInterval(), 10);
    EXPECT_EQ(preferences.textFont(), (Preferences::FontChoice {"Times", 14.0f}));
    // Text that is no number reads as 0 and does not fall back to the default 0.4.
    EXPECT_EQ(preferences.compression(), 0.0f);
    EXPECT_TRUE(preferences.shouldUseFicta());
    EXPECT_EQ(preferences.tieType(), 1);
    // Copied to the program-wide values unchanged.
    EXPECT_EQ(preferences.prefMN()[3], 6);
    EXPECT_EQ(preferences.followMethod(), 4);
    EXPECT_TRUE(preferences.activityMonitor());
    EXPECT_EQ(preferences.mNumCode(), 6);
}

TEST(PreferencesStoreTest, IndexesOutsideTheirTablesAreReplacedOnLoadAndLogged)
{
    struct Case {
        const char* key;
        const char* stored;
        int32_t loaded;
        bool logged;
    };
    // The cases come in pairs around each limit. A value outside is replaced by the key's default
    // and not by the nearest index: font 15 becomes 1, not 14. Font 0 is inside its table and is
    // kept.
    const Case cases[] = {
        {"MeasurementUnit", "3", 3, false}, {"MeasurementUnit", "4", 0, true}, {"MeasurementUnit", "-1", 0, true},
        {"DefaultFont", "14", 14, false}, {"DefaultFont", "15", 1, true}, {"DefaultFont", "0", 0, false},
        {"PaperSize", "24", 24, false}, {"PaperSize", "25", 0, true},
        {"DotPosition", "7", 7, false}, {"DotPosition", "8", 2, true}, {"DotPosition", "-3", 2, true},
        {"CrescLineThickness", "4", 4, false}, {"CrescLineThickness", "5", 2, true},
        // Not an index: kept as stored.
        {"MNLocation", "99", 99, false},
    };
    for (const Case& row : cases) {
        DefaultsStore store;
        store.setValue(row.key, row.stored);
        // The watch has to be in place before the next line, since the indexes are checked while
        // Preferences is being constructed.
        LogWatch log;
        const Preferences preferences(store);
        EXPECT_TRUE(preferenceValuesEqual(*preferences.objectForKey(row.key), row.loaded)) << row.key << " " << row.stored;
        // The line is read by index below, so a missing one has to stop the test here.
        ASSERT_EQ(log.lines.size(), row.logged ? 1U : 0U) << row.key << " " << row.stored;
        if (row.logged) {
            EXPECT_NE(log.lines[0].find(row.key), std::string::npos) << log.lines[0];
        }
    }
    DefaultsStore store;
    store.setValue("MeasurementUnit", "7");
    store.setValue("DefaultFont", "99");
    LogWatch log;
    const Preferences preferences(store);
    // Two bad keys give two log lines; the first replacement does not end the check of the others.
    EXPECT_EQ(log.lines.size(), 2U);
    EXPECT_EQ(preferences.measurementUnit(), 0);
    EXPECT_EQ(preferences.defaultFont(), 1);
}

TEST(PreferencesStoreTest, AFailedSaveIsToldOnce)
{
    FailingStore store;
    Preferences preferences(store);
    // The default is 0, so the save has a value to hand over.
    preferences.setDisplayedValueForKey("TieType", 1);
    preferences.commitDisplayedValues();
    const std::optional<std::string> first = preferences.saveDefaults(store);
    ASSERT_TRUE(first.has_value());
    EXPECT_NE(first->find("could not be saved"), std::string::npos);
    // The store still fails, but the user has been told once and a second message is held back. An
    // empty result therefore does not prove that the values reached the disk.
    EXPECT_FALSE(preferences.saveDefaults(store).has_value());
    // The values were still handed to the store.
    EXPECT_EQ(store.integerForKey("TieType"), 1);
}

TEST(PreferencesStoreTest, SettersOfProgramWideValuesEditAndSomeCommit)
{
    Preferences preferences;
    preferences.setControlPanelViews(7);
    EXPECT_EQ(preferences.controlPanelViews(), 7);
    // This setter only edits: the committed set still holds the default 31 while the displayed one
    // holds 7.
    EXPECT_TRUE(preferenceValuesEqual(*preferences.objectForKey("ControlPanelViews"), 31));
    EXPECT_TRUE(preferenceValuesEqual(*preferences.displayedValueForKey("ControlPanelViews"), 7));
    // This setter commits, and a commit takes the whole displayed set. The 7 waiting from the call
    // above is committed with it, as the second check shows.
    preferences.setOpenWindows(5);
    EXPECT_TRUE(preferenceValuesEqual(*preferences.objectForKey("OpenWindows"), 5));
    EXPECT_TRUE(preferenceValuesEqual(*preferences.objectForKey("ControlPanelViews"), 7));
    preferences.setControlPanels(1, 2, 3, 4);
    // setControlPanels commits too, and its fourth argument belongs to EditPanelVisible.
    EXPECT_TRUE(preferenceValuesEqual(*preferences.objectForKey("EditPanelVisible"), 4));
    preferences.setMusicPresetTo(2, 19);
    EXPECT_EQ(preferences.getMusicPreset(2), 19);
    EXPECT_EQ(preferences.getMusicPreset(5), 0);
    preferences.setReverbMix(80);
    EXPECT_EQ(preferences.getReverbMix(), 50) << "the reverb answers the committed value";
    preferences.commitDisplayedValues();
    // Only after a commit does the getter move from 50 to 80, unlike the queries that follow an
    // edit at once.
    EXPECT_EQ(preferences.getReverbMix(), 80);
}

TEST(PreferencesStoreTest, ControlsNameTheirKeys)
{
    // A control's name need not resemble its key: autoSaveOutlet stands for AutoSaveInterval, so
    // the pairs have to be looked up and cannot be derived from the name.
    EXPECT_EQ(Preferences::keyOfControl("fullPathNameOutlet"), std::optional<std::string_view>("FullPathName"));
    EXPECT_EQ(Preferences::keyOfControl("autoSaveOutlet"), std::optional<std::string_view>("AutoSaveInterval"));
    EXPECT_EQ(Preferences::keyOfControl("usesFicta"), std::optional<std::string_view>("UsesFicta"));
    // A control that shows no setting has no key, and callers have to expect the empty result.
    EXPECT_FALSE(Preferences::keyOfControl("velocityDrawer").has_value());
    Preferences preferences;
    for (const char* control : {"collideLyrics", "PSBThicknessOutlet", "prefMNLocation", "dashLengthSlider",
             "crescLineOutlet", "stemLengthOutlet", "tieTypeOutlet", "dlsPlayerOutlet"}) {
        const std::optional<std::string_view> key = Preferences::keyOfControl(control);
        ASSERT_TRUE(key.has_value()) << control;
        // The name found must also be a key of the table, or the control would be bound to a
        // setting that does not exist.
        EXPECT_TRUE(preferences.objectForKey(*key).has_value()) << control;
    }
}

TEST(PreferencesStoreTest, ChangeFontSetsTheFontBeingEdited)
{
    Preferences preferences;
    const Preferences::FontChoice times {"Times", 14.0f};
    // The first argument picks the font: 1 is the staff font and 4 the measure-number font. The
    // text font is checked to be still at its default.
    preferences.changeFont(1, times);
    EXPECT_EQ(preferences.staffFont(), times);
    EXPECT_EQ(preferences.textFont(), (Preferences::FontChoice {"LucidaGrande", 13.0f}));
    preferences.changeFont(4, times);
    EXPECT_EQ(preferences.measureNumberFont(), times);
    // Numbers outside the fonts, here -1 and 5, are ignored and not moved to the nearest font.
    preferences.changeFont(-1, {"Courier", 9.0f});
    preferences.changeFont(5, {"Courier", 9.0f});
    EXPECT_EQ(preferences.lyricFont(), (Preferences::FontChoice {"Helvetica", 11.0f}));
    EXPECT_EQ(preferences.pageNumberFont(), (Preferences::FontChoice {"Helvetica-Bold", 18.0f}));
}

// ---- Queries ----

TEST(PreferenceQueriesTest, DerivedValues)
{
    Preferences preferences;
    struct StemCase {
        int32_t tag;
        float length;
    };
    // A tag inside the table gives tag + 4: 0 gives 4, 3 gives 7 and 7 gives 11. Tags outside it,
    // negative ones included, give 7, the length of the default tag 3.
    for (const StemCase row : {StemCase {0, 4.0f}, StemCase {3, 7.0f}, StemCase {7, 11.0f}, StemCase {8, 7.0f},
             StemCase {40, 7.0f}, StemCase {-1, 7.0f}}) {
        preferences.setStemLength(row.tag);
        EXPECT_EQ(preferences.defaultStemLength(), row.length) << row.tag;
    }

    struct CrescCase {
        int32_t tag;
        float divisor;
    };
    // The answer is a divisor, so a larger one means a thinner line. Tag 9 answers 48 as the
    // default tag 2 does, although it came through an edit and not through the load.
    for (const CrescCase row : {CrescCase {0, 72.0f}, CrescCase {2, 48.0f}, CrescCase {4, 24.0f}, CrescCase {9, 48.0f}}) {
        preferences.setDisplayedValueForKey("CrescLineThickness", row.tag);
        EXPECT_EQ(preferences.crescLineThickness(), row.divisor) << row.tag;
    }
    preferences.setCrescWidthTag(4);
    EXPECT_EQ(preferences.crescWidth(), 3.0f);

    // The default dot factor is 0.4: 20 points give 8.
    EXPECT_FLOAT_EQ(preferences.dotPosition(20.0f), 8.0f);
    preferences.setDisplayedValueForKey("DotPosition", 0);
    // Tag 0 has the factor 0.3, and 20 × 0.3 = 6.
    EXPECT_FLOAT_EQ(preferences.dotPosition(20.0f), 6.0f);
    preferences.setDisplayedValueForKey("DotPosition", 6);
    EXPECT_EQ(preferences.dotPosition(20.0f), 0.0f);

    struct LocationCase {
        int32_t mask;
        int32_t code;
    };
    // The mask is passed on as it is, except that 0, with no box ticked, answers 1.
    for (const LocationCase row :
        {LocationCase {6, 6}, LocationCase {0, 1}, LocationCase {1, 1}, LocationCase {5, 5}, LocationCase {7, 7}}) {
        preferences.setDisplayedValueForKey("MNLocation", row.mask);
        EXPECT_EQ(preferences.mNumCode(), row.code) << row.mask;
    }
}

TEST(PreferenceQueriesTest, ArticulationCodesReadTheirColumns)
{
    Preferences preferences;
    // Each column holds a value of its own: 200 + column, and 10 x column percent.
    for (int32_t column = 0; column < 14; ++column) {
        preferences.setDisplayedValueForKey("NewArtic" + std::to_string(column) + "Vel", 200 + column);
        preferences.setDisplayedValueForKey("Artic" + std::to_string(column) + "Dur", 10 * column);
    }
    struct Case {
        int32_t code;
        int32_t column;
    };
    // Codes and columns do not run in step: 124 is column 4 but 125 is column 7, because 5 and 6
    // belong to 180 and 181, and 12 and 13 to 182 and 183. Subtracting a base from the code would
    // read the wrong cell.
    const Case cases[] = {{120, 0}, {124, 4}, {125, 7}, {129, 11}, {180, 5}, {181, 6}, {182, 12}, {183, 13}};
    for (const Case& row : cases) {
        // newVelocityForArtic gives the cell as it is, while velocityForArtic stops at 127, the
        // highest MIDI velocity. Values from 200 up make the difference visible.
        EXPECT_EQ(preferences.newVelocityForArtic(row.code), 200 + row.column) << row.code;
        EXPECT_EQ(preferences.velocityForArtic(row.code), 127) << row.code;
        EXPECT_FLOAT_EQ(preferences.relDurForArtic(row.code), 0.1f * static_cast<float>(row.column)) << row.code;
    }
    // These are the codes just outside the two ranges, 120 to 129 and 180 to 183, and 0.
    for (const int32_t code : {119, 130, 179, 184, 0})
        EXPECT_FALSE(Preferences::articulationColumn(code).has_value()) << code;

    // Below the limit the velocity is the cell's own.
    preferences.setDisplayedValueForKey("NewArtic4Vel", 90);
    EXPECT_EQ(preferences.velocityForArtic(124), 90);
    // The defaults: 124 (column 4) adds 35 and plays 75 percent.
    preferences.discardDisplayedValues();
    EXPECT_EQ(preferences.velocityForArtic(124), 35);
    EXPECT_FLOAT_EQ(preferences.relDurForArtic(124), 0.75f);
}

TEST(PreferenceQueriesTest, AutoSaveSliderAndMinutesKeepInStep)
{
    Preferences preferences;
    struct Case {
        int32_t position;
        int32_t minutes;
    };
    // The slider holds a position, not minutes: 3 stands for 5 minutes and 7 for 60. Positions
    // outside 0 to 7 give 5 minutes.
    for (const Case row : {Case {0, 1}, Case {3, 5}, Case {4, 10}, Case {7, 60}, Case {8, 5}, Case {-1, 5}}) {
        preferences.updateAutoSaveTime(row.position);
        EXPECT_EQ(preferences.autoSaveInterval(), row.minutes) << row.position;
    }
    struct Back {
        int32_t minutes;
        int32_t position;
    };
    // The way back must give the position that updateAutoSaveTime turns into the same minutes.
    // Minutes without a position of their own, such as 7 and 0, go to 3, which stands for 5
    // minutes.
    for (const Back row : {Back {1, 0}, Back {2, 1}, Back {3, 2}, Back {5, 3}, Back {7, 3}, Back {10, 4}, Back {15, 5},
             Back {30, 6}, Back {60, 7}, Back {0, 3}})
        EXPECT_EQ(Preferences::fixAutoSaveSlider(row.minutes), row.position) << row.minutes;
}

TEST(PreferenceQueriesTest, ThicknessChoicesIndexTheirTables)
{
    Preferences preferences;
    // The default choices: the middle entries.
    EXPECT_FLOAT_EQ(preferences.beamThickness(), 0.15f);
    EXPECT_FLOAT_EQ(preferences.beamSpacing(), 0.225f);
    EXPECT_FLOAT_EQ(preferences.staffThickness(), 0.0208333f);
    // Index 9 answers 0.175 and not the 0.15 of the default choice, so here a large index does not
    // lead back to the default.
    preferences.setBeamThicknessIndex(9);
    EXPECT_FLOAT_EQ(preferences.beamThickness(), 0.175f);
    EXPECT_EQ(preferences.getSlurCurve(), 0.8f);
    EXPECT_EQ(Preferences::slurMethod(), 1);
}

}  // namespace
}  // namespace tessarel
