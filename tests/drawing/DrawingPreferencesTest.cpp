// The drawing settings come from the preferences, and a value built without them holds
// the same defaults, so code and tests that draw without preferences draw as a fresh
// program run does.
#include "drawing/DrawingPreferences.h"

#include <gtest/gtest.h>

#include "platform/DefaultsStore.h"
#include "settings/Preferences.h"

namespace tessarel {
namespace {

TEST(DrawingPreferencesTest, BuiltInDefaultsAreTheSettingsTableDefaults)
{
    const DrawingPreferences fromTable = DrawingPreferences::from(Preferences());
    const DrawingPreferences builtIn;
    EXPECT_EQ(builtIn.dotPosition, 0.4F);
    EXPECT_EQ(fromTable.dotPosition, builtIn.dotPosition);
    EXPECT_EQ(fromTable.staffThickness, builtIn.staffThickness);
    EXPECT_EQ(fromTable.beamThickness, builtIn.beamThickness);
    EXPECT_EQ(fromTable.beamSpacing, builtIn.beamSpacing);
    EXPECT_EQ(fromTable.slurThickness, builtIn.slurThickness);
    EXPECT_EQ(fromTable.breveType, builtIn.breveType);
    EXPECT_EQ(fromTable.durationThickness, builtIn.durationThickness);
    EXPECT_EQ(fromTable, builtIn) << "every other field too";
}

// Stored choices reach the drawing through their tables.
TEST(DrawingPreferencesTest, StoredChoicesReachTheDrawing)
{
    DefaultsStore defaults;
    defaults.setInteger("DotPosition", 4);
    defaults.setInteger("BeamSpacing", 0);
    defaults.setInteger("StaffThickness", 5);
    defaults.setInteger("CrescLineThickness", 9); // outside its table: the default
    defaults.setInteger("DefaultFont", 14);
    const DrawingPreferences drawing = DrawingPreferences::from(Preferences(defaults));
    EXPECT_EQ(drawing.dotPosition, 0.5F);
    EXPECT_EQ(drawing.beamSpacing, 0.25F);
    EXPECT_EQ(drawing.staffThickness, 0.041667F);
    EXPECT_EQ(drawing.crescLineThickness, 48.0F);
    EXPECT_EQ(drawing.defaultFont, 14);
}

} // namespace
} // namespace tessarel
