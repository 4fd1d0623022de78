/*
 * Checks the arithmetic that turns decibels into the length and colours of a meter bar, and the
 * table that lists a sampler's instruments. The table test hands a stub sampler to a
 * DLSAudioSystem, which the data source reads, so no sound bank is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "devices/Decibels.h"
#include "devices/InstrumentsDataSource.h"
#include "devices/DLSAudioSystem.h"
#include "devices/MeteringModel.h"
#include "platform/audio/SamplerDevice.h"

namespace tessarel {
namespace {
namespace metering_test {

TEST(Decibels, ConvertBothWays)
{
    EXPECT_NEAR(dbamp(-6.0206), 0.5, 1e-5);
    EXPECT_NEAR(ampdb(0.5), -6.0206, 1e-4);
    EXPECT_EQ(ampdb(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(dbamp(0.0), 1.0);
}

TEST(MeteringModel, LevelsLieLinearlyInAmplitude)
{
    MeteringModel meter(200.0, 40.0);
    meter.setNumChannels(2);
    EXPECT_EQ(meter.firstTrackOffset(), 7.0);
    EXPECT_EQ(meter.minDB(), -std::numeric_limits<double>::infinity());
    // A bar's length is its amplitude times the width of 200, held to 198: -6.0206 dB gives 0.5 *
    // 200 = 100, while 0 dB (200) and 12 dB (about 796) both stop at the limit.
    const float levels[4] = {0.0f, -6.0206f, -200.0f, 12.0f};
    meter.updateMeters(levels);
    EXPECT_DOUBLE_EQ(meter.meterValue(0), 198.0);  // the limit, W - 2
    EXPECT_NEAR(meter.meterValue(1), 100.0, 1e-3);
    EXPECT_NEAR(meter.meterValue(2), 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(meter.meterValue(3), 198.0);
    EXPECT_FALSE(meter.clipFlag(3));

    // Levels above full scale are flagged only once the indicator is on; 0 dB is exactly full
    // scale and does not count.
    meter.setHasClipIndicator(true);
    meter.updateMeters(levels);
    EXPECT_TRUE(meter.clipFlag(3));
    EXPECT_FALSE(meter.clipFlag(0));
    meter.setMaxDB(-6.0206);
    EXPECT_NEAR(meter.maxValue(), 0.5, 1e-5);
}

TEST(MeteringModel, ColourRampEndsInTheLevelsOwnColour)
{
    MeteringModel meter(202.0, 40.0);
    EXPECT_EQ(meter.div2(), 200.0);
    EXPECT_EQ(meter.div1(), 130.0);
    // The bar runs from 1 to 165, so it is split at div1: 129 wide up to 130, then a part that
    // ends halfway between 130 and 200.
    const auto long_ = meter.colorTheRect(1.0, 0.0, 164.0, 9.0);
    ASSERT_EQ(long_.size(), 2u);
    EXPECT_EQ(long_[0].width, 129.0);
    EXPECT_EQ(long_[0].to.green, 1.0);
    EXPECT_EQ(long_[1].x, 130.0);
    EXPECT_DOUBLE_EQ(long_[1].to.green, 0.625);
    EXPECT_EQ(long_[1].to.red, 1.0);
    const auto short_ = meter.colorTheRect(1.0, 0.0, 64.0, 9.0);
    ASSERT_EQ(short_.size(), 1u);
    EXPECT_DOUBLE_EQ(short_[0].to.red, 65.0 / 130.0);
}

class ListedSampler : public SamplerDevice {
public:
    void sendChannelMessage(uint8_t, uint8_t, uint8_t) override {}
    void startNote(int32_t, int32_t, int32_t, float, int32_t) override {}
    void stopNote(int32_t, int32_t, int32_t) override {}
    bool loadBank(const std::string&) override { return true; }
    std::vector<SamplerInstrument> instruments() const override { return list; }
    void setUsesInternalReverb(bool) override {}
    std::vector<SamplerInstrument> list;
};

TEST(InstrumentsDataSource, ColumnsAndPatchSearch)
{
    ListedSampler sampler;
    // The low bits hold the program counted from 0 and the next byte the MSB. The number column
    // and the patch search count from 1, so program 40 shows as 41 and patch 43 finds program 42.
    sampler.list = {{0u, "Piano"}, {(3u << 8) | 40u, "Violin"}, {(1u << 16) | 42u, "Cello"}};
    DLSAudioSystem module;
    module.passSampler(&sampler);
    InstrumentsDataSource source(&module);
    EXPECT_EQ(source.numberOfRows(), 3);
    EXPECT_EQ(source.objectValue("number", 1), "41");
    EXPECT_EQ(source.objectValue("MSB", 1), "3");
    EXPECT_EQ(source.objectValue("Name", 2), "Cello");
    EXPECT_EQ(source.objectValue("Program", 2), "");
    EXPECT_EQ(source.findPatchNumber(43), 2);
    // A failed search gives row 0, the same answer as a match on the first row.
    EXPECT_EQ(source.findPatchNumber(100), 0);
    DLSAudioSystem empty;
    source.replaceAudioSystem(&empty);
    EXPECT_EQ(source.findPatchNumber(1), 0);
}

}  // namespace metering_test
}  // namespace
}  // namespace tessarel
