// The saturation sweep's rules without a bench: the channel ranges of each band at their edges,
// and the judgement of readings: saturation and noise floor at exactly the threshold, the first
// saturating point kept, a later noise-floor point replacing an earlier one, and the readings
// that leave the record as it was.

#include <gtest/gtest.h>

#include "lab/sweeps/gsm_saturation_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace gsm_saturation;

TEST(GsmSaturationRulesTest, ChannelRangesOfEachBand) {
    const struct {
        uint32_t band;
        int32_t arfcn;
        bool valid;
    } cases[] = {
        {1, 127, false}, {1, 128, true},   {1, 251, true},  {1, 252, false}, {2, -1, false},
        {2, 0, true},    {2, 124, true},   {2, 125, false}, {2, 974, false}, {2, 975, true},
        {2, 1023, true}, {2, 1024, false}, {3, 511, false}, {3, 512, true},  {3, 885, true},
        {3, 886, false}, {4, 511, false},  {4, 512, true},  {4, 810, true},  {4, 811, false},
        {0, 60, false},  {5, 512, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSweepArfcn(c.band, c.arfcn), c.valid) << c.band << " " << c.arfcn;
    }
}

TEST(GsmSaturationRulesTest, ReadingsAreJudgedAgainstTheAppliedPowerAtTheThreshold) {
    // Antenna power -52 dBm (raw -416), used gain 10 dB (raw 80), threshold 2 dB.
    FindingRecord record;
    // -54 = -52 - 2: exactly the noise floor.
    ASSERT_TRUE(Evaluate(record, true, -416, 80, -54.0f, 2.0f));
    EXPECT_TRUE(record.noiseFloorFound);
    EXPECT_FALSE(record.saturateFound);
    EXPECT_FLOAT_EQ(record.noiseFloor.equPower, -54.0f);
    EXPECT_FLOAT_EQ(record.noiseFloor.antennaPower, -52.0f);
    EXPECT_FLOAT_EQ(record.noiseFloor.usedGain, 10.0f);
    EXPECT_FLOAT_EQ(record.noiseFloor.dspPower, -42.0f);
    // A later noise-floor point replaces it; a point between changes nothing.
    ASSERT_TRUE(Evaluate(record, true, -400, 88, -60.0f, 2.0f));
    EXPECT_FLOAT_EQ(record.noiseFloor.equPower, -60.0f);
    ASSERT_TRUE(Evaluate(record, true, -400, 88, -50.0f, 2.0f));
    EXPECT_FLOAT_EQ(record.noiseFloor.equPower, -60.0f);
    EXPECT_FALSE(record.saturateFound);
    // -48 = -50 + 2: exactly saturated.
    ASSERT_TRUE(Evaluate(record, true, -400, 96, -48.0f, 2.0f));
    EXPECT_TRUE(record.saturateFound);
    EXPECT_FLOAT_EQ(record.saturate.equPower, -48.0f);
    EXPECT_FLOAT_EQ(record.saturate.usedGain, 12.0f);
    // Once saturated, nothing changes the record.
    EXPECT_FALSE(Evaluate(record, true, -800, 40, -10.0f, 2.0f));
    EXPECT_FALSE(Evaluate(record, true, -300, 40, -120.0f, 2.0f));
    EXPECT_FLOAT_EQ(record.saturate.equPower, -48.0f);
    EXPECT_FLOAT_EQ(record.noiseFloor.equPower, -60.0f);
}

TEST(GsmSaturationRulesTest, ReadingsNotOkOrNotMeasuredLeaveTheRecord) {
    FindingRecord record;
    EXPECT_FALSE(Evaluate(record, false, -400, 80, -10.0f, 2.0f));
    EXPECT_FALSE(Evaluate(record, true, 1, 80, -10.0f, 2.0f));
    EXPECT_FALSE(record.saturateFound);
    EXPECT_FALSE(record.noiseFloorFound);
    // Just inside the threshold on either side: neither.
    ASSERT_TRUE(Evaluate(record, true, -400, 80, -48.5f, 2.0f));
    ASSERT_TRUE(Evaluate(record, true, -400, 80, -51.5f, 2.0f));
    EXPECT_FALSE(record.saturateFound);
    EXPECT_FALSE(record.noiseFloorFound);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
