#include <gtest/gtest.h>

#include "items/base/lte/lte_test_support.h"
#include "nsft/lte/lte_nsft_delegator.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::Capable;
using mmrf_testing::LinesWith;

constexpr size_t kAdjustedQueryItem = 87;
constexpr size_t kLteItemSyncFree = 52;
constexpr uint16_t kHpueRoute = 41;

// An older phone without per-route maxima that reports route 41 as a high-power route.
class LteNsftDelegatorPowerClassTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        UseCormPhone();
        SetItem(kLteItemHpueRouteInfo, Capable(1));
        Phone().mmrf.items[kAdjustedQueryItem] = Capable(1);
        EditModes([](quorsim::lte_nr_modes::ModeProfile& p) {
            p.hpueRecordCount = 1;
            p.hpueRoutes.push_back({1, kHpueRoute});
        });
    }
};

TEST_F(LteNsftDelegatorPowerClassTest, AHighPowerRouteIsCappedAt26AndOthersAt23) {
    UseCfg("[LTE NSFT Common Settings]\nEnable Query Adjusted Tx Power Info From Target=0\n");
    CQuorErrorStatus status;
    CMmrfAdjustedTxPowerAgent agent(Handle(), id_, 0, &status);
    agent.SetAdjustedTxPowerQueryEnable(true);
    CLteNsftDelegator delegator(Handle(), id_);
    delegator.SetErrorStatus(&status);
    delegator.SetAdjustedTxPowerAgent(&agent);
    EXPECT_FALSE(agent.IsAdjustedTxPowerQueryEnabled()) << "the user switched the query off";
    LteNsftDelegatorCommonConfig common;
    delegator.ParseCommonConfig(common);
    ASSERT_TRUE(delegator.HpueRoutes().GetHpueRouteInfo(id_));
    struct Case {
        float power;
        uint16_t route;
        uint8_t modulation, rb;
        float expected;
    };
    const Case cases[] = {
        {25, kHpueRoute, 0, 12, 25},  // below the high-power cap, no reduction at 12 RB
        {28, kHpueRoute, 0, 12, 26},
        {28, kHpueRoute, 2, 50, 23},  // 64QAM above the threshold: 26 - 3
        {25, 40, 0, 12, 23},
        {25, 40, 1, 50, 21},
        {999, 40, 0, 12, 23},  // without per-route maxima 999 is only a large request
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(delegator.GetExpectedTxPower(c.power, 3, c.route, c.modulation, c.rb),
                        c.expected)
            << c.power << " dBm on route " << c.route;
    }
}

TEST_F(LteNsftDelegatorPowerClassTest, ReportOutputsFollowTheLogType) {
    UseCfg("[LTE NSFT Common Settings]\n");
    CQuorErrorStatus status;
    CMmrfAdjustedTxPowerAgent agent(Handle(), id_, 0, &status);
    CLteNsftDelegator delegator(Handle(), id_);
    delegator.SetErrorStatus(&status);
    delegator.SetAdjustedTxPowerAgent(&agent);
    EXPECT_TRUE(agent.IsAdjustedTxPowerQueryEnabled()) << "the query is on by default";
    EXPECT_STREQ(delegator.GetReportSection(), "[LTE NSFT]");
    const ReportManager& report = delegator.Report();
    const auto outputs = [&] {
        return std::vector<bool>{report.IsReportTypeEnabled(REPORT_TYPE_QYX_LOG),
                                 report.IsReportTypeEnabled(REPORT_TYPE_REPORT),
                                 report.IsReportTypeEnabled(REPORT_TYPE_EXT_CB)};
    };
    EXPECT_EQ(outputs(), (std::vector<bool>{false, true, true})) << "as constructed";
    const std::vector<std::vector<bool>> byType = {
        {true, false, false}, {false, true, false}, {false, false, true}, {false, true, true}};
    for (int type = 0; type < 4; ++type) {
        delegator.SetLogType(type);
        EXPECT_EQ(outputs(), byType[static_cast<size_t>(type)]) << type;
    }
    delegator.SetLogType(4);
    EXPECT_EQ(outputs(), byType[3]) << "another type changes nothing";
    EXPECT_EQ(LinesWith("SetLogType() logType(4)"), 1u);

    EXPECT_DOUBLE_EQ(delegator.GetBandwidthMhz(0), 1.4);
    EXPECT_DOUBLE_EQ(delegator.GetBandwidthMhz(2), 5.0);
    EXPECT_DOUBLE_EQ(delegator.GetBandwidthMhz(9), 5.0);
    EXPECT_STREQ(CLteNsftDelegator::GetRxTestItemName(2), "RSSI/BLER");
    EXPECT_STREQ(CLteNsftDelegator::GetRxTestItemName(3), "SNR");
    EXPECT_STREQ(CLteNsftDelegator::GetRxTestItemName(-1), "MAX");
    EXPECT_FLOAT_EQ(GetLteMaxPowerWithMpr(id_, 23, 6, 1, 50), 0.0f);
    EXPECT_FLOAT_EQ(GetLteMaxPowerWithMpr(id_, 23, 3, 3, 50), 22.0f) << "256QAM as QPSK";
}

TEST_F(LteNsftDelegatorPowerClassTest, SyncFreeRxJudgesSensitivityOnlyWhereThePhoneHasIt) {
    UseCfg("[LTE NSFT Common Settings]\nEnable SyncFree Rx=1\nSKIP_RXD_PATH_CHECK=1\n");
    CQuorErrorStatus status;
    CLteNsftDelegator delegator(Handle(), id_);
    delegator.SetErrorStatus(&status);
    LteNsftRxCheckCriteria rx;
    EXPECT_TRUE(delegator.ParseRxCheckCriteria(rx));
    EXPECT_TRUE(rx.berCheckEnable && rx.rsrpCheckEnable && rx.rsrqCheckEnable);
    EXPECT_FALSE(rx.sensitivityCheckEnable) << "the phone has no sync-free Rx";
    SetItem(kLteItemSyncFree, Capable(1));
    delegator.ParseRxCheckCriteria(rx);
    EXPECT_FALSE(rx.berCheckEnable || rx.rsrpCheckEnable || rx.rsrqCheckEnable);
    EXPECT_TRUE(rx.rssiCheckEnable && rx.sensitivityCheckEnable);
}

// The reduction from 23 dBm: 1 dB more above the bandwidth's RB count (1.4 MHz 5, 3 MHz 4,
// 5 MHz 8, 10 MHz 12, 15 MHz 16, 20 MHz 18; at the count itself none), on top of 1 dB for
// 16QAM and 2 dB for 64QAM; QPSK and 256QAM take the larger reduction alone.
TEST(LteMaxPowerWithMpr, TheReductionFollowsModulationAndTheRbCountOfTheBandwidth) {
    struct Case {
        uint8_t bandwidth, modulation, rbs;
        float expected;
    };
    const Case cases[] = {
        {3, 1, 50, 21}, {3, 1, 12, 22}, {3, 0, 13, 22},  {3, 0, 12, 23}, {3, 3, 50, 22},
        {3, 2, 50, 20}, {3, 2, 12, 21}, {0, 0, 5, 23},   {0, 0, 6, 22},  {1, 0, 4, 23},
        {1, 0, 5, 22},  {2, 0, 8, 23},  {2, 0, 9, 22},   {4, 0, 16, 23}, {4, 0, 17, 22},
        {5, 0, 18, 23}, {5, 0, 19, 22}, {5, 2, 100, 20},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(GetLteMaxPowerWithMpr(99, 23, c.bandwidth, c.modulation, c.rbs), c.expected)
            << "bandwidth " << int(c.bandwidth) << ", modulation " << int(c.modulation) << ", "
            << int(c.rbs) << " RBs";
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
