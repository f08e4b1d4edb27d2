// The two-uplink CA test's rules: the secondary carrier's uplink of each bandwidth pair, the
// downlink of an uplink by the 3GPP duplex distances, which measurements a step runs, and what
// the PUSCH request carries with and without Tx power mode 0.

#include <gtest/gtest.h>

#include <utility>

#include "nsft/lte/lte_2ulcca_rules.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(Lte2UlCcaRulesTest, TheSecondaryUplinkLiesAtTheNominalSpacingOfItsPair) {
    const struct {
        uint8_t pcc, scc;
        std::optional<uint16_t> expected;
    } cases[] = {
        {5, 5, 19498},        {5, 4, 19471},        {5, 2, 19417},        {4, 4, 19450},
        {3, 3, std::nullopt}, {4, 5, std::nullopt}, {2, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lte2UlCcaSccFrequency(c.pcc, c.scc, 19300), c.expected)
            << +c.pcc << "+" << +c.scc;
    }
    // Past the 16-bit field: no wrapped uplink.
    EXPECT_EQ(Lte2UlCcaSccFrequency(5, 5, 65400), std::nullopt);
}

TEST(Lte2UlCcaRulesTest, TheDownlinkFollowsTheBandsDuplexDistance) {
    // Band 1: 1920 -> 2110 MHz; band 22: 3410 -> 3510 MHz; band 20 lies below its uplink.
    EXPECT_EQ(Lte2UlCcaDownlink(1, false, 19300), 21200);
    EXPECT_EQ(Lte2UlCcaDownlink(22, false, 34100), 35100);
    EXPECT_EQ(Lte2UlCcaDownlink(20, false, 8470), 8060);
    // A TDD band listens on its uplink, whatever its number.
    EXPECT_EQ(Lte2UlCcaDownlink(41, true, 25930), 25930);
    EXPECT_EQ(Lte2UlCcaDownlink(52, true, 33500), 33500);
    // The downlink field's ends: 1 to 65535 (x 100 kHz); nothing wraps into it.
    EXPECT_EQ(Lte2UlCcaDownlink(20, false, 411), 1);
    EXPECT_EQ(Lte2UlCcaDownlink(20, false, 410), std::nullopt);
    EXPECT_EQ(Lte2UlCcaDownlink(1, false, 63635), 65535);
    EXPECT_EQ(Lte2UlCcaDownlink(1, false, 63636), std::nullopt);
}

TEST(Lte2UlCcaRulesTest, EachMeasurementHasItsMask) {
    const std::pair<uint8_t, uint16_t> cases[] = {{kLte2UlCcaTxPower, 1},
                                                  {kLte2UlCcaAclr, 256},
                                                  {kLte2UlCcaSem, 512},
                                                  {kLte2UlCcaModulation, 2048},
                                                  {4, 0}};
    for (const auto& [measurement, mask] : cases) {
        EXPECT_EQ(Lte2UlCcaMeasureMask(measurement), mask) << +measurement;
    }
}

// Both carriers carry TDD configuration 3 and special subframe 7 on a TDD band (0 and 0 on
// FDD); the second cluster's allocation goes in carrier 0 only, and only when enabled.
TEST(Lte2UlCcaRulesTest, TddConfigurationAndTheSecondClusterAsTheCaseSets) {
    Lte2UlCcaDutPart dut;
    dut.band = 41;
    dut.pccUlFrequency = 25930;
    dut.sccUlFrequency = 26128;
    dut.pccBandwidth = dut.sccBandwidth = 5;
    dut.multiClusterVrbStart = 10;
    dut.multiClusterVrbLength = 25;
    Lte2UlCcaMeasurePart part;
    part.pccRbLength[0] = part.sccRbLength[0] = 12;
    for (const uint8_t duplex : {0, 1}) {
        for (const uint8_t multiCluster : {0, 1}) {
            SCOPED_TRACE(testing::Message()
                         << "duplex " << +duplex << ", multi-cluster " << +multiCluster);
            dut.duplexMode = duplex;
            dut.multiClusterEnable = multiCluster;
            const ErfTxPusch2UlRequest r = MakeLte2UlCcaPusch(dut, part, 0, kLte2UlCcaTxPower, 3,
                                                              Lte2UlCcaDownlinkFill::kAlways);
            for (const ErfTxPuschCarrierEntry& e : r.carriers) {
                EXPECT_EQ(e.tddConfig, duplex == 0 ? 3 : 0);
                EXPECT_EQ(e.tddSfConfig, duplex == 0 ? 7 : 0);
            }
            EXPECT_EQ(r.carriers[0].multiClusterEnable, multiCluster);
            EXPECT_EQ(r.carriers[0].multiClusterVrbStart, multiCluster != 0 ? 10 : 0);
            EXPECT_EQ(r.carriers[0].multiClusterVrbLength, multiCluster != 0 ? 25 : 0);
            EXPECT_EQ(r.carriers[1].multiClusterEnable, 0);
            EXPECT_EQ(r.carriers[1].multiClusterVrbLength, 0);
        }
    }
}

TEST(Lte2UlCcaRulesTest, TheModulationRunsWhenAnyOfItsFiguresIsJudged) {
    Lte2UlCcaMeasurePart part;
    EXPECT_TRUE(Lte2UlCcaMeasurementBypassed(part, kLte2UlCcaModulation, 0));
    part.gainErrorMap[0] = 1;
    EXPECT_FALSE(Lte2UlCcaMeasurementBypassed(part, kLte2UlCcaModulation, 0));
    part.gainErrorMap[0] = 0;
    part.phaseErrorMap[0] = 1;
    EXPECT_FALSE(Lte2UlCcaMeasurementBypassed(part, kLte2UlCcaModulation, 0));
    EXPECT_TRUE(Lte2UlCcaMeasurementBypassed(part, kLte2UlCcaTxPower, 0));
    part.txPowerMap[0] = 1;
    EXPECT_FALSE(Lte2UlCcaMeasurementBypassed(part, kLte2UlCcaTxPower, 0));
    EXPECT_TRUE(Lte2UlCcaMeasurementBypassed(part, 4, 0));
}

TEST(Lte2UlCcaRulesTest, APowerModeOtherThanZeroSendsNoPowerNoSettingsAndNoDownlink) {
    Lte2UlCcaDutPart dut;
    dut.band = 1;
    dut.pccUlFrequency = 19300;
    dut.sccUlFrequency = 19498;
    dut.pccBandwidth = dut.sccBandwidth = 5;
    dut.networkSelection = 3;
    dut.carrierSearchEnable = 0;
    dut.paMode = 2;
    dut.txRoute = 101;
    Lte2UlCcaMeasurePart part;
    part.pccPowerDbm[0] = 23.5f;
    part.sccPowerDbm[0] = -10.25f;
    part.pccRbLength[0] = part.sccRbLength[0] = 12;
    for (const uint8_t mode : {0, 1}) {
        SCOPED_TRACE(+mode);
        dut.txPowerMode = mode;
        const ErfTxPusch2UlRequest r =
            MakeLte2UlCcaPusch(dut, part, 0, kLte2UlCcaTxPower, 3, Lte2UlCcaDownlinkFill::kAlways);
        EXPECT_EQ(r.carriers[0].txPowerValue, mode == 0 ? 6016 : 0);
        EXPECT_EQ(r.carriers[1].txPowerValue, mode == 0 ? -2624 : 0);
        EXPECT_EQ(r.carriers[0].networkSelection, mode == 0 ? 3 : 0);
        EXPECT_EQ(r.carriers[1].paMode, mode == 0 ? 2 : 0);
        EXPECT_EQ(r.carriers[1].dlFrequency, mode == 0 ? 21398 : 0);
        EXPECT_EQ(r.carriers[0].txRoute, 101);
        EXPECT_EQ(r.carriers[1].txPathSelBitmap, 3);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
