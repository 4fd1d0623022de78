// Which staves play and how loud the dynamics are: the controller's
// performance options.
#include <gtest/gtest.h>

#include "interaction/panels/PerformanceOptions.h"
#include "settings/Preferences.h"

namespace tessarel::test {
namespace {

// Voices come in threes, so staff index 1 owns voices 3 to 5 and index 2 owns 6 to 8. The second
// argument of shouldPlayVoice is the current staff's index.
TEST(PerformanceOptions, TheSoloSwitchPlaysOnlyItsStaffThePlayThisStaffSwitchTheCurrentOne)
{
    Preferences preferences;
    PerformanceOptions options(preferences);
    for (int32_t voice = 0; voice < 12; ++voice)
        EXPECT_TRUE(options.shouldPlayVoice(voice, 1)) << voice;
    options.setPlayThisStaffOutlet(true);
    // Play-this-staff alone already makes shouldPlaySolo true, with the solo switch still off.
    EXPECT_TRUE(options.shouldPlaySolo());
    for (int32_t voice = 0; voice < 12; ++voice)
        EXPECT_EQ(options.shouldPlayVoice(voice, 1), voice >= 3 && voice <= 5) << voice;
    // The solo switch wins over play-this-staff.
    options.setSoloOutlet(true);
    // The solo field counts staves from 1: 3 means index 2, voices 6 to 8, although the current
    // staff is still 1.
    options.setSoloFormOutlet(3);
    for (int32_t voice = 0; voice < 12; ++voice)
        EXPECT_EQ(options.shouldPlayVoice(voice, 1), voice >= 6 && voice <= 8) << voice;
    // One track is switched off first, to show that clearing also turns tracks back on.
    options.setTrack(1, 19, false);
    options.clearPlaybackOptions();
    EXPECT_FALSE(options.soloOutlet());
    EXPECT_FALSE(options.playThisStaffOutlet());
    EXPECT_TRUE(options.track(1, 19));
    EXPECT_TRUE(options.shouldPlayVoice(0, 1));
}

// Codes 48 down to 41 select cell 48 - code, so 45 reads cell 3, which is 70. Outside that run, 40
// plays as loud as 41, while 51 gives 80 and 49 gives 20.
TEST(PerformanceOptions, DynamicsPlayTheVolumeMatrixesCells)
{
    Preferences preferences;
    PerformanceOptions options(preferences);
    struct Case {
        int32_t code;
        int32_t velocity;
    };
    // The matrix's defaults: 40, 50, 60, 70, 80, 95, 110, 125.
    for (const Case& c : {Case {48, 40}, Case {47, 50}, Case {46, 60}, Case {45, 70}, Case {44, 80}, Case {43, 95},
             Case {42, 110}, Case {41, 125}, Case {40, 125}, Case {51, 80}, Case {49, 20}})
        EXPECT_EQ(options.dynamicValue(c.code), c.velocity) << c.code;
}

TEST(PerformanceOptions, TracksAndPedalDepths)
{
    Preferences preferences;
    PerformanceOptions options(preferences);
    options.tracksOff();
    EXPECT_FALSE(options.track(0, 0));
    EXPECT_FALSE(options.track(1, 19));
    options.tracksOn();
    EXPECT_TRUE(options.track(0, 7));
    // Even with all tracks on, indexes outside the two groups of 20 read as off.
    EXPECT_FALSE(options.track(2, 0));
    EXPECT_FALSE(options.track(0, 20));
    // A depth outside 0 to 127 becomes 0 instead of the nearest limit; both limits' side is shown
    // by 200 and -1.
    EXPECT_EQ(PerformanceOptions::pedalDepthFrom(200), 0);
    EXPECT_EQ(PerformanceOptions::pedalDepthFrom(-1), 0);
    EXPECT_EQ(PerformanceOptions::pedalDepthFrom(64), 64);
    EXPECT_EQ(PerformanceOptions::pedalDepthFrom(127), 127);
}

}  // namespace
}  // namespace tessarel::test
