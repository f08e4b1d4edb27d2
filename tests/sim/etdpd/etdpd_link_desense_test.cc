// The ET/DPD readings across the link, and the de-sense receiver through its receive calls: a
// reference-sensitivity search over the downlink level finds each phone's true sensitivity at
// the antenna (behind a lossy, compensated cable), moved by its true de-sense when its own
// uplink runs, and moved again when that truth moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

using quorsim::SimRat;

constexpr int kBandIndex = 2;  // band 3, the phones' second ET route
constexpr std::uint16_t kDl = 18425;
constexpr double kMainTrueDb = 2.5;
constexpr double kMainConfiguredDb = 2.0;
constexpr double kDiversityTrueDb = 1.5;  // never compensated
constexpr double kTxTrueDb = 2.0;
constexpr double kTxConfiguredDb = 1.5;
constexpr double kBerCriterion = 0.01;

class EtDpdLinkDesenseTest : public EtDpdBenchTest {
  protected:
    void SetUp() override {
        EtDpdBenchTest::SetUp();
        quorsim::ports::SetBandCarkit(SimRat::kLte, kBandIndex, 0, 1);
        quorsim::ports::SetBandCarkit(SimRat::kLte, kBandIndex, 1, 1);
        quorsim::ports::SetPort(SimRat::kLte, kBandIndex, 1, 0, 3);
        quorsim::ports::SetPort(SimRat::kLte, kBandIndex, 1, 1, 2);
        quorsim::ports::SetBandLoss(SimRat::kLte, kBandIndex, 0, quorsim::ports::kEveryCarkit,
                                    {{17000, kTxConfiguredDb}});
        quorsim::ports::SetBandLoss(SimRat::kLte, kBandIndex, 1, quorsim::ports::kEveryCarkit,
                                    {{18000, kMainConfiguredDb}});
        for (int handle : {0, 1}) {
            quorsim::rf::SetTrueLoss(handle, 3, 0, {{17000, kTxTrueDb}});
            quorsim::rf::SetTrueLoss(handle, 2, 1, {{18000, kMainTrueDb}});
            quorsim::rf::SetTrueLoss(handle, 4, 2, {{18000, kDiversityTrueDb}});
            ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(handle, 0, 3), 0);
            ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(handle, kBandIndex, 0, 0, 1), 0);
            ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(handle, 1, 2), 0);
            ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(handle, kBandIndex, 1, 0, 1), 0);
            ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(handle, 2, 4), 0);
        }
    }

    static void Downlink(int handle, double powerDbm) {
        const LteNsftInitiateBerRequest ber{3, 1, 3, 0, kDl, {}};
        ASSERT_EQ(platform::VANTIX_LTE_NSFT_InitiateBER_r(handle, &ber), 0);
        ASSERT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(handle, powerDbm), 0);
    }

    static LteMixRxCaV5Request Request(const RouteTruth& route, double ulDbm) {
        LteMixRxCaV5Request request{};
        request.enable = 1;
        request.rxPathEnable = 1;
        request.measCount = 10;
        request.dlFrequency = kDl;
        request.band = static_cast<std::uint8_t>(route.band);
        request.fdd = 1;
        request.bandwidthIndex = 3;
        request.ulFrequency = static_cast<std::uint16_t>(route.subBandKhz[1] / 100);
        request.ulPowerX256 = static_cast<std::int16_t>(ulDbm * 256);
        request.rbLength = 50;
        request.compRoute = route.compRoute;
        return request;
    }

    static QUOR_RESULT Start(int handle, const LteMixRxCaV5Request& request) {
        return platform::QUOR_ERf_StartMixRx_CaMode_V5_r(handle, 10000, &request);
    }

    static LteMixRxCaV5Report Report(int handle) {
        LteMixRxCaV5Report report{};
        EXPECT_EQ(platform::QUOR_ERf_GetMixRxReport_CaMode_V5_r(handle, 10000, &report), 0);
        return report;
    }

    // The search of a de-sense item: from a strong cell down in 0.1 dB steps, a counter reset
    // and one report per level; the last level whose BER stays within the criterion.
    static double ReferenceLevelDbm(int handle, const RouteTruth& route, double ulDbm) {
        Downlink(handle, -60.0);
        EXPECT_EQ(Start(handle, Request(route, ulDbm)), 0);
        double last = 0.0;
        for (int k = 0; k <= 300; ++k) {
            const double level = -80.0 - 0.1 * k;
            EXPECT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(handle, level), 0);
            EXPECT_EQ(platform::QUOR_ERf_ResetCounter_r(handle, 10000), 0);
            const LteMixRxCaV5Report report = Report(handle);
            const double blocks = report.crcOkCount + report.crcNgCount;
            if (blocks == 0 || report.crcNgCount / blocks > kBerCriterion) {
                break;
            }
            last = level;
        }
        return last;
    }

    // The generator level at which the BER curve crosses the criterion, from the truth: the
    // antenna sees the generator minus the main cable's uncompensated part.
    static double ExpectedLevelDbm(const etdpd::DesenseTruth& t, double ulDbm) {
        const double share = std::clamp((ulDbm - t.ulQuietDbm) / (t.ulTestDbm - t.ulQuietDbm),
                                        0.0, 1.0);
        const double sensitivity = t.refSensDbm + t.desenseDb * share;
        const double atAntenna =
            sensitivity +
            t.waterfallDb * std::log10((0.5 - t.berFloor) / (kBerCriterion - t.berFloor) - 1.0);
        return atAntenna + (kMainTrueDb - kMainConfiguredDb);
    }
};

// On both phones, quiet and at the test power, the search lands within its 0.1 dB grid above
// the truth's level; moving the de-sense truth by 2 dB moves the loaded search by 2 dB.
TEST_F(EtDpdLinkDesenseTest, SensitivitySearchFindsTheTrueDesense) {
    const etdpd::DesenseTruth a = etdpd::DesenseTruthOf(0);
    const etdpd::DesenseTruth b = etdpd::DesenseTruthOf(1);
    ASSERT_GT(std::fabs(a.desenseDb - b.desenseDb) + std::fabs(a.refSensDbm - b.refSensDbm), 0.2)
        << "two phones, two truths";
    for (int handle : {0, 1}) {
        const RouteTruth route = etdpd::Truth(handle).routes[1];
        for (double moved : {0.0, 2.0}) {
            etdpd::DesenseTruth truth = etdpd::DesenseTruthOf(handle);
            truth.desenseDb += moved;
            etdpd::SetDesenseTruth(handle, truth);
            for (double ul : {0.0, 23.0}) {
                SCOPED_TRACE(testing::Message() << "phone " << handle << " moved " << moved
                                                << " ul " << ul);
                const double found = ReferenceLevelDbm(handle, route, ul);
                EXPECT_NEAR(found, ExpectedLevelDbm(truth, ul) + 0.05, 0.06);
            }
            truth.desenseDb -= moved;
            etdpd::SetDesenseTruth(handle, truth);
        }
        const double quiet = ReferenceLevelDbm(handle, route, 0.0);
        const double loaded = ReferenceLevelDbm(handle, route, 23.0);
        EXPECT_NEAR(loaded - quiet, etdpd::DesenseTruthOf(handle).desenseDb, 0.1 + 1e-9);
    }
}

// What a report holds: levels at the antenna per path in 1/128 dBm, counts that add up from
// the last reset, the phone transmitting the request's uplink; and each refusal and knob.
TEST_F(EtDpdLinkDesenseTest, ReportsCountFromTheResetAndKnobsFailThem) {
    const RouteTruth route = etdpd::Truth(0).routes[1];
    LteMixRxCaV5Report report{};
    EXPECT_NE(platform::QUOR_ERf_GetMixRxReport_CaMode_V5_r(0, 10000, &report), 0)
        << "no test runs";
    EXPECT_NE(Start(0, Request(route, 23.0)), 0) << "no downlink yet";
    Downlink(0, -70.0);
    RouteTruth elsewhere = route;
    elsewhere.compRoute = 9;
    EXPECT_NE(Start(0, Request(elsewhere, 23.0)), 0);
    const RouteTruth otherBand = etdpd::Truth(0).routes[0];
    LteMixRxCaV5Request wrongBand = Request(otherBand, 23.0);
    wrongBand.band = 3;
    EXPECT_NE(Start(0, wrongBand), 0) << "route 1 is no band 3 route";

    ASSERT_EQ(Start(0, Request(route, 21.5)), 0);
    const etdpd::Transmission tx = etdpd::CurrentTransmission(0);
    EXPECT_TRUE(tx.on);
    EXPECT_EQ(tx.route, route.compRoute);
    EXPECT_DOUBLE_EQ(tx.powerDbm, 21.5);

    report = Report(0);
    EXPECT_EQ(report.measRptCnt, 10);
    EXPECT_NEAR(report.rssiPath0 / 128.0, -70.0 - (kMainTrueDb - kMainConfiguredDb), 1.0 / 128);
    EXPECT_NEAR(report.rssiPath1 / 128.0, -70.0 - kDiversityTrueDb, 1.0 / 128);
    EXPECT_EQ(report.crcOkCount + report.crcNgCount, etdpd::kDesenseBlocksPerReport);
    report = Report(0);
    EXPECT_EQ(report.crcOkCount + report.crcNgCount, 2 * etdpd::kDesenseBlocksPerReport);
    ASSERT_EQ(platform::QUOR_ERf_ResetCounter_r(0, 10000), 0);
    report = Report(0);
    EXPECT_EQ(report.crcOkCount + report.crcNgCount, etdpd::kDesenseBlocksPerReport);

    // A cell far below the sensitivity: half the blocks fail.
    ASSERT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(0, -130.0), 0);
    ASSERT_EQ(platform::QUOR_ERf_ResetCounter_r(0, 10000), 0);
    EXPECT_NEAR(Report(0).crcNgCount, 500.0, 1.0);

    etdpd::Knobs knobs;
    knobs.desenseCrcZero = true;
    etdpd::SetKnobs(0, knobs);
    ASSERT_EQ(platform::QUOR_ERf_ResetCounter_r(0, 10000), 0);
    report = Report(0);
    EXPECT_EQ(report.crcOkCount + report.crcNgCount, 0u);
    knobs = {};
    knobs.desenseNoPath1 = true;
    etdpd::SetKnobs(0, knobs);
    report = Report(0);
    EXPECT_EQ(report.rssiPath1, 0);
    EXPECT_NE(report.rssiPath0, 0);
    EXPECT_GT(report.crcOkCount + report.crcNgCount, 0u);
}

// The ET-tuning fetch's power and SEM levels cross the lossy, compensated Tx cable; the ACLRs,
// ratios of one signal, read the same as on a lossless link.
TEST_F(EtDpdLinkDesenseTest, TuningFetchSeesTheLinksLoss) {
    const RouteTruth route = etdpd::Truth(1).routes[1];
    Transmit(1, route, 1, 0, 0);
    S_LTE_ET_TUNING_RESULT result{};
    ASSERT_EQ(Fetch(1, route, &result), 0);
    const double link = kTxConfiguredDb - kTxTrueDb;
    EXPECT_NEAR(result.txPowerDbm, 23.0 + link, 1e-9);
    EXPECT_NEAR(result.sem[1] - result.sem[9], 23.0 + link - 53.0, 1e-9);

    // Compensating the whole true loss measures the phone's own output.
    quorsim::ports::SetBandLoss(SimRat::kLte, kBandIndex, 0, quorsim::ports::kEveryCarkit,
                                {{17000, kTxTrueDb}});
    ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(1, kBandIndex, 0, 0, 1), 0);
    S_LTE_ET_TUNING_RESULT compensated{};
    ASSERT_EQ(Fetch(1, route, &compensated), 0);
    EXPECT_NEAR(compensated.txPowerDbm, 23.0, 1e-9);
    for (int k = 0; k < kEtTuningAclrValues; ++k) {
        EXPECT_DOUBLE_EQ(compensated.aclrDbc[k], result.aclrDbc[k]) << k;
    }
}

}  // namespace
}  // namespace quorsim_test
