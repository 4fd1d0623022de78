/*
 * Checks what the Guido options let into an export, given a level from 0 to 2 and a box for each
 * export row. The export tests walk a table pairing include queries with rows, so a query that
 * reads the wrong row fails as well as one that ignores the level. Beam import, level clamping and
 * the separation from the saved settings have tests of their own.
 */
#include <gtest/gtest.h>

#include "settings/GmnOptions.h"
#include "settings/Preferences.h"

namespace tessarel {
namespace {

using Row = GmnOptions::ExportRow;

// With the boxes all on, a false answer can come only from the level. The cast needs the row
// values to run from 0 to exportRowCount - 1 without gaps.
GmnOptions everyBoxOn(int32_t level)
{
    GmnOptions options;
    options.setGuidoLevel(level);
    for (int32_t row = 0; row < GmnOptions::exportRowCount; ++row)
        options.setExportRow(static_cast<Row>(row), true);
    options.setIncludeGraphicsBox(true);
    options.setImportBeamNotes(true);
    return options;
}

// Each include query with the row it reads.
struct IncludeQuery {
    const char* name;
    Row row;
    bool (GmnOptions::*query)() const;
};
// The table drives both export tests, so a new query is covered by them once it is listed here.
constexpr IncludeQuery includeQueries[] {
    {"page layout", Row::pageLayout, &GmnOptions::includeGuidoPageLayout},
    {"system layout", Row::systemLayout, &GmnOptions::includeGuidoSystemLayout},
    {"staff layout", Row::staffLayout, &GmnOptions::includeGuidoStaffLayout},
    {"spacing", Row::spacing, &GmnOptions::isGuidoSpacingOn},
    {"beam data", Row::beamData, &GmnOptions::includeGuidoBeamData},
    {"slur data", Row::slurData, &GmnOptions::includeGuidoSlurData},
    {"font data", Row::fontData, &GmnOptions::includeGuidoFontData},
};

// Below the advanced level no layout, spacing, beam, slur or font data is
// written whatever the boxes say; the graphics voice needs level 1.
TEST(GmnOptions, TheLevelGatesEveryExportBox)
{
    for (const int32_t level : {0, 1}) {
        const GmnOptions options = everyBoxOn(level);
        for (const IncludeQuery& query : includeQueries)
            EXPECT_FALSE((options.*query.query)()) << query.name << " at level " << level;
    }
    EXPECT_FALSE(everyBoxOn(0).shouldIncludeGraphics());
    EXPECT_TRUE(everyBoxOn(1).shouldIncludeGraphics());
    // Level 1 is enough for graphics only together with the box, so the box is turned off alone.
    GmnOptions graphicsOff = everyBoxOn(1);
    graphicsOff.setIncludeGraphicsBox(false);
    EXPECT_FALSE(graphicsOff.shouldIncludeGraphics());
}

// At the advanced level each query follows its own row and no other.
TEST(GmnOptions, AtTheAdvancedLevelEachQueryFollowsItsRow)
{
    for (const IncludeQuery& query : includeQueries) {
        SCOPED_TRACE(query.name);
        // A fresh object leaves a single row on, which also relies on rows starting out off. Each
        // round thus expects one true answer and six false ones.
        GmnOptions options;
        options.setGuidoLevel(2);
        options.setExportRow(query.row, true);
        for (const IncludeQuery& other : includeQueries)
            EXPECT_EQ((options.*other.query)(), other.row == query.row) << other.name;
    }
}

TEST(GmnOptions, ImportBeamingFollowsItsBoxAtEveryLevel)
{
    for (const int32_t level : {0, 1, 2}) {
        GmnOptions options;
        options.setGuidoLevel(level);
        options.setImportBeamNotes(true);
        EXPECT_TRUE(options.gdImportBeamNotes()) << level;
        options.setImportBeamNotes(false);
        EXPECT_FALSE(options.gdImportBeamNotes()) << level;
    }
}

TEST(GmnOptions, LevelsOutsideTheMatrixAreClampedAndNameTheirComment)
{
    GmnOptions options;
    options.setGuidoLevel(7);
    EXPECT_EQ(options.guidoLevel(), 2);
    options.setGuidoLevel(-1);
    EXPECT_EQ(options.guidoLevel(), 0);
    EXPECT_STREQ(GmnOptions::levelComment(0), "%% Basic Guido - Notes and Rests Only");
    EXPECT_STREQ(GmnOptions::levelComment(1), "%% Basic Guido");
    EXPECT_STREQ(GmnOptions::levelComment(2), "%% Advanced Guido");
}

// The options are the run's own: nothing of them reaches the saved settings.
TEST(GmnOptions, ThePreferencesHoldThemOutsideTheStore)
{
    Preferences preferences;
    preferences.gmnOptions().setGuidoLevel(2);
    preferences.gmnOptions().setExportRow(Row::slurData, true);
    DefaultsStore store;
    EXPECT_FALSE(preferences.saveDefaults(store).has_value());
    // Built from the store just saved to, so level 2 or the slur box would show up here if
    // saveDefaults had written them.
    Preferences reloaded(store);
    EXPECT_EQ(reloaded.gmnOptions().guidoLevel(), 0);
    EXPECT_FALSE(reloaded.gmnOptions().includeGuidoSlurData());
}

}  // namespace
}  // namespace tessarel
