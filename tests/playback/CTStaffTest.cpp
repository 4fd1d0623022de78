// A staff's playback dynamics: markers from dynamics and hairpins, and the
// volume events and ramps they become.
#include "playback/CTStaff.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tessarel {
namespace {

using CTStaffVolumes = std::vector<std::pair<float, float>>;  // value, time

// Collects what sendDynamics hands to its callback, in the order sent, so the tests can count and
// index the events.
CTStaffVolumes ctStaffVolumes(const CTStaff& staff)
{
    CTStaffVolumes volumes;
    staff.sendDynamics([&volumes](float value, float time) { volumes.emplace_back(value, time); });
    return volumes;
}

TEST(CTStaff, DynamicsTakeTheirStaffsScale)
{
    // The same code can give a different level for the outside player bit than for bit 2, as 96
    // and 95 for code 43. At position 0.5 a marker of 80 is also placed at 0. Code 51 makes two
    // markers, its peak and a return to 80 a quarter beat later.
    const struct {
        int32_t code;
        int32_t bit;
        float position;
        std::vector<CTStaff::DynamicMarker> markers;
    } cases[] = {
        {43, CTStaff::outsidePlayerBit, 3.0f, {{0, 96.0f, 3.0f}}},
        {43, 2, 3.0f, {{0, 95.0f, 3.0f}}},
        {43, 2, 0.5f, {{0, 80.0f, 0.0f}, {0, 95.0f, 0.5f}}},
        {51, CTStaff::outsidePlayerBit, 8.0f, {{0, 112.0f, 8.0f}, {0, 80.0f, 8.25f}}},
        {51, 2, 8.0f, {{0, 125.0f, 8.0f}, {0, 80.0f, 8.25f}}},
        {49, 2, 2.0f, {{0, 20.0f, 2.0f}}},
        {70, 2, 2.0f, {{0, 80.0f, 2.0f}}},
    };
    for (const auto& c : cases) {
        CTStaff staff;
        staff.addDynamicMarker(c.code, c.bit, c.position);
        EXPECT_EQ(staff.dynamicMarkers(), c.markers) << c.code << " " << c.bit;
    }
    // A level function given to the constructor replaces the built-in levels. Code 50 gets its
    // first level by asking for 43, hence 101, and its second by asking for another code, hence 5.
    CTStaff preferring(0, [](int32_t code) { return code == 43 ? 101.0f : 5.0f; });
    preferring.addDynamicMarker(50, 2, 4.0f);
    EXPECT_EQ(preferring.dynamicMarkers(), (std::vector<CTStaff::DynamicMarker> {{0, 101.0f, 4.0f}, {0, 5.0f, 4.25f}}));
}

TEST(CTStaff, AFirstDynamicLaterInTheMeasureIsTheOnlyLevel)
{
    CTStaff staff;
    staff.addDynamicMarker(43, CTStaff::outsidePlayerBit, 3.0f);
    const CTStaffVolumes volumes = ctStaffVolumes(staff);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_FLOAT_EQ(volumes[0].first, 96.0f);
    // Events go out 0.05 beat ahead of their marker: 3.0 - 0.05 = 2.95.
    EXPECT_FLOAT_EQ(volumes[0].second, 2.95f);
}

TEST(CTStaff, HairpinsRampToTheNextDynamicOrBySixteen)
{
    // p, a crescendo from 4 to 8, f close after its end: the ramp runs on to the f.
    CTStaff close;
    close.addDynamicMarker(46, CTStaff::outsidePlayerBit, 1.0f);
    close.addCrescMarker(4.0f, 4.0f);
    close.addDynamicMarker(43, CTStaff::outsidePlayerBit, 8.2f);
    CTStaffVolumes volumes = ctStaffVolumes(close);
    // One event for the first dynamic, one for the last, and ramp steps 0.05 beat apart between
    // them: from 3.95 to 8.15 is 4.2 beats, so 84 steps.
    ASSERT_EQ(volumes.size(), 1u + 84u + 1u);
    EXPECT_FLOAT_EQ(volumes[1].first, 48.0f);
    EXPECT_FLOAT_EQ(volumes[1].second, 3.95f);
    // The ramp climbs 96 - 48 = 48 over the 4.2 beats from 4.0 to 8.2. Its last step comes 83
    // steps after the first, at 4.15 beats, so it stays just below 96 and the f itself completes
    // the rise.
    EXPECT_NEAR(volumes[84].first, 48.0f + (8.15f - 4.0f) * 48.0f / 4.2f, 1e-3f);
    EXPECT_FLOAT_EQ(volumes.back().first, 96.0f);
    EXPECT_FLOAT_EQ(volumes.back().second, 8.15f);

    // The f far after the end: the ramp rises 16 and stops at the end; a
    // diminuendo after the f starts from the f.
    CTStaff far;
    far.addDynamicMarker(46, CTStaff::outsidePlayerBit, 1.0f);
    far.addCrescMarker(4.0f, 4.0f);
    far.addDynamicMarker(43, CTStaff::outsidePlayerBit, 12.0f);
    // A negative length makes a diminuendo that ends at the given position, here running from 14
    // to 16.
    far.addCrescMarker(16.0f, -2.0f);
    volumes = ctStaffVolumes(far);
    // The crescendo lasts 4 beats and the diminuendo 2, which at 0.05 beat a step is 80 and 40
    // events, plus one for each of the two dynamics.
    ASSERT_EQ(volumes.size(), 1u + 80u + 1u + 40u);
    // A rise of 16 over 4 beats is 4 a beat, so the last step, 3.95 beats in, stands at 48 + 15.8
    // = 63.8.
    EXPECT_NEAR(volumes[80].first, 48.0f + 3.95f * 4.0f, 1e-3f);
    EXPECT_FLOAT_EQ(volumes[81].first, 96.0f);
    EXPECT_FLOAT_EQ(volumes[81].second, 11.95f);
    EXPECT_FLOAT_EQ(volumes[82].first, 96.0f);
    EXPECT_FLOAT_EQ(volumes[82].second, 13.95f);
    EXPECT_LT(volumes.back().first, 96.0f);
    // The fall is 16 as well, from 96 towards 80, and its last step stops short of 80.
    EXPECT_GT(volumes.back().first, 80.0f);
}

TEST(CTStaff, HairpinsWithoutTheirPartnersMakeNothing)
{
    // The rows are a start alone, an end alone, a start followed by a dynamic but no end, and a
    // complete crescendo with no dynamic before it and a stray diminuendo end after it.
    const struct {
        std::vector<CTStaff::DynamicMarker> markers;
        std::size_t events;
    } cases[] = {
        {{{CTStaff::CrescStart, 0.0f, 1.0f}}, 0},
        {{{CTStaff::CrescEnd, 0.0f, 1.0f}}, 0},
        {{{CTStaff::CrescStart, 0.0f, 1.0f}, {CTStaff::Dynamic, 90.0f, 2.0f}}, 0},
        {{{CTStaff::CrescStart, 0.0f, 1.0f}, {CTStaff::CrescEnd, 0.0f, 2.0f}, {CTStaff::DimEnd, 0.0f, 3.0f},
             {CTStaff::Dynamic, 90.0f, 4.0f}},
            1},
    };
    for (const auto& c : cases) {
        CTStaff staff;
        // addMarker takes one marker at a time, which lets half of a hairpin stand alone;
        // addCrescMarker works from a position and a length.
        for (const auto& marker : c.markers)
            staff.addMarker(marker);
        EXPECT_EQ(ctStaffVolumes(staff).size(), c.events);
    }
}

}  // namespace
}  // namespace tessarel
