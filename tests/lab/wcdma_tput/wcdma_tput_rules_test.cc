// The throughput tuning's rules without a bench: where channels are captured, the sub-band
// limits, the cell power and Rx calibration sequence tables, the entry fields of each
// generation's layout, and how the results fill requests of at most 150 entries.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lab/wcdma_tput/wcdma_tput_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace wcdma_tput;

TEST(WcdmaTPutRulesTest, ChannelsNearTheTopAreCapturedLowerAndLimitsStopAtTheTop) {
    const struct {
        uint16_t u, top, t, first, second;
    } cases[] = {
        {10700, 10838, 10700, 10712, 10737},  // far from the top
        {10813, 10838, 10813, 10825, 10838},  // exactly 25 below: kept, second limit cut
        {10814, 10838, 10789, 10801, 10826},  // 24 below: 25 lower
        {10838, 10838, 10813, 10825, 10838},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_EQ(TestUarfcn(c.u, c.top), c.t);
        EXPECT_EQ(SubbandMaxUarfcn(c.t, c.top, 0), c.first);
        EXPECT_EQ(SubbandMaxUarfcn(c.t, c.top, 1), c.second);
    }
    EXPECT_EQ(SubbandMaxUarfcn(10830, 10838, 0), 10838);
}

TEST(WcdmaTPutRulesTest, CellPowerAndSequenceTables) {
    const struct {
        int32_t configured;
        uint16_t index;
        double power;
    } cells[] = {{0, 0, -2176}, {1, 1, -1792}, {2, 2, -1600},
                 {3, 0, -2176}, {5, 0, -2176}, {-1, 0, -2176}};
    for (const auto& c : cells) {
        EXPECT_EQ(CellPowerIndexOf(c.configured), c.index) << c.configured;
        EXPECT_EQ(CellPowerOf(CellPowerIndexOf(c.configured)), c.power) << c.configured;
    }
    // The capability word's low two bits do not count.
    EXPECT_EQ(RxCalSequence(kCalInfoV3, 5, 2), 4);
    EXPECT_EQ(RxCalSequence(kCalInfoV3, 5, 1), 5);
    EXPECT_EQ(RxCalSequence(kCalInfoV3, 9, 2), 5);
    EXPECT_EQ(RxCalSequence(kCalInfoV5, 9, 2), 4);
    EXPECT_EQ(RxCalSequence(kCalInfoV5, 10, 0), 6);
    EXPECT_EQ(RxCalSequence(kCalInfoV5, 5, 2), 6);
}

TEST(WcdmaTPutRulesTest, EntryFieldsComeFromEachLayoutsBytes) {
    uint8_t entry[190] = {};
    for (int i = 0; i < 190; ++i) {
        entry[i] = static_cast<uint8_t>(i);
    }
    const CalInfoFields v3 = FieldsOf(kCalInfoV3, entry, 5);
    EXPECT_EQ(v3.rxElnaMode, 1);
    EXPECT_EQ(v3.rxdElnaMode, 2);
    EXPECT_EQ(v3.rxElnaBypass, 21);
    EXPECT_EQ(v3.rxdElnaBypass, 32);
    EXPECT_EQ(v3.rxDownlinkPower, 92 | 93 << 8);
    EXPECT_EQ(v3.rxGainTable, 0);
    const CalInfoFields v5 = FieldsOf(kCalInfoV5, entry, 6);
    EXPECT_EQ(v5.rxElnaBypass, 25);
    EXPECT_EQ(v5.rxdElnaBypass, 39);
    EXPECT_EQ(v5.rxDownlinkPower, 116 | 117 << 8);
    EXPECT_EQ(v5.rxGainTable, 188);
    EXPECT_EQ(v5.rxdGainTable, 189);
}

TEST(WcdmaTPutRulesTest, ResultsFillRequestsOf150InOrderWithRowZero) {
    for (const size_t pairs : {size_t{0}, size_t{1}, size_t{75}, size_t{76}, size_t{150}}) {
        SCOPED_TRACE(pairs);
        std::vector<WcdmaRfEqResultPair> results(pairs);
        for (size_t p = 0; p < pairs; ++p) {
            for (int half = 0; half < 2; ++half) {
                WcdmaRfEqSubbandResult& r = results[p].result[half];
                r.band = static_cast<uint8_t>(1 + p % 19);
                r.subbandIndex = static_cast<uint16_t>(2 * p + half);
                r.maxUarfcn = static_cast<uint16_t>(1000 + p);
                r.antennaPath = static_cast<uint8_t>(p % 2);
                r.rows[0].real[3] = static_cast<int16_t>(p);
                r.rows[0].imaginary[6] = static_cast<int16_t>(-half);
                r.rows[1].real[3] = 999;  // never sent
            }
        }
        const std::vector<WcdmaRfEqSubbandRequest> requests = RfEqRequests(results);
        const size_t entries = 2 * pairs;
        ASSERT_EQ(requests.size(), (entries + 149) / 150);
        for (size_t e = 0; e < entries; ++e) {
            const WcdmaRfEqSubbandEntry& got = requests[e / 150].entries[e % 150];
            EXPECT_EQ(got.subbandIndex, e);
            EXPECT_EQ(got.band, 1 + (e / 2) % 19);
            EXPECT_EQ(got.maxUarfcn, 1000 + e / 2);
            EXPECT_EQ(got.enabled, 1);
            EXPECT_EQ(got.real[3], static_cast<int16_t>(e / 2));
            EXPECT_EQ(got.imaginary[6], -static_cast<int>(e % 2));
        }
        for (size_t r = 0; r < requests.size(); ++r) {
            EXPECT_EQ(requests[r].count, std::min<size_t>(150, entries - 150 * r));
        }
    }
}

TEST(WcdmaTPutRulesTest, ResultFileNamesAndSections) {
    WcdmaRfEqSubbandResult r;
    r.band = 8;
    r.subbandIndex = 9;
    r.antennaPath = 1;
    EXPECT_EQ(RfEqFileName("/data/out", r, 3), "/data/out/RFEQ_Band8_Subband10_AntPath1_03.cal");
    EXPECT_EQ(RfEqSection(r), "RFEQ Band8 Subband10 AntPath1");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
