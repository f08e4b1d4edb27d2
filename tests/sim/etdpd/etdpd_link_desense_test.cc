// The ET/DPD readings across the link, and the de-sense receiver through its receive calls: a
// reference-sensitivity search over the downlink level finds each phone's true sensitivity at
// the antenna (behind a lossy, compensated cable), moved by its true de-sense when its own
// uplink runs, and moved again when that truth moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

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
// The NR receiver's link on band 78, main path only, behind its own lossy cable.
constexpr int kNrBand = 78;
constexpr int kNrMainPort = 6;
constexpr double kNrMainTrueDb = 3.0;
constexpr double kNrMainConfiguredDb = 1.75;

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
        quorsim::ports::SetBandCarkit(SimRat::kNr, kNrBand, 1, 1);
        quorsim::ports::SetPort(SimRat::kNr, kNrBand, 1, 1, kNrMainPort);
        quorsim::ports::SetBandLoss(SimRat::kNr, kNrBand, 1, quorsim::ports::kEveryCarkit,
                                    {{34000, kNrMainConfiguredDb}});
    }

    // The NR main path through its cable; the LTE ports stay as they are.
    static void ConnectNrReceiver(int handle) {
        quorsim::rf::SetTrueLoss(handle, kNrMainPort, 1, {{34000, kNrMainTrueDb}});
        ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(handle, 1, kNrMainPort), 0);
        ASSERT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(handle, kNrBand, 1, 0, 1), 0);
    }
    static void NrDownlink(int handle, std::uint32_t dlKhz, double powerDbm) {
        const NrNsftRxInitialize init{kNrBand, 0, 1, 0, 20, dlKhz, 0, 0, {}};
        ASSERT_EQ(platform::VANTIX_NR_NSFT_RxInitialize_r(handle, &init), 0);
        ASSERT_EQ(platform::VANTIX_NR_NSFT_ChangeCellPower_r(handle, powerDbm), 0);
    }
    // The de-sense item's NR request: downlink on the route's second sub-band, the phone's NR
    // route transmitting 50 RBs at the uplink power.
    static NrMixRxV7Request NrRequest(const RouteTruth& route, double ulDbm) {
        NrMixRxV7Request request{};
        request.mode = 1;
        request.reportCount = 10;
        request.dlFrequencyKhz = route.subBandKhz[1];
        request.spacing = 1;
        request.band = route.band;
        request.desenseFilled = 1;
        request.bandwidthRbs = 20000;
        request.desenseOn = 1;
        request.desenseTxPowerX256 = static_cast<std::int16_t>(ulDbm * 256);
        request.desenseRbLength = 50;
        request.rxRoute = route.compRoute;
        request.desenseTxRoute = route.compRoute;
        return request;
    }
    static QUOR_RESULT StartNr(int handle, const NrMixRxV7Request& request) {
        unsigned int status = 99;
        return platform::QUOR_NRf_StartMixRx_V7_r(handle, 10000, &request, &status);
    }
    static std::pair<std::uint32_t, std::uint32_t> NrCounts(int handle) {
        NrMixRxV7Report report{};
        EXPECT_EQ(platform::QUOR_NRf_GetMixRxReport_V7_r(handle, 10000, &report), 0);
        return {report.goodBlocks, report.errorBlocks};
    }

    static void Downlink(int handle, double powerDbm) {
        const LteNsftInitiateBerRequest ber{3, 1, 3, 0, kDl, 0, 0};
        ASSERT_EQ(platform::VANTIX_LTE_NSFT_InitiateBER_r(handle, &ber), 0);
        ASSERT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(handle, powerDbm), 0);
    }

    static LteMixRxCaV5Request Request(const RouteTruth& route, double ulDbm) {
        LteMixRxCaV5Request request{};
        request.enable = 1;
        request.mode = 1;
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

    // The search of a de-sense item once its test runs: from a strong cell down in 0.1 dB
    // steps, a counter reset and one report per level; the last level whose BER stays within
    // the criterion. `level` sets the cell, `counts` resets and reads {good, failed}.
    static double Search(const std::function<void(double)>& level,
                         const std::function<std::pair<std::uint32_t, std::uint32_t>()>& counts) {
        double last = 0.0;
        for (int k = 0; k <= 300; ++k) {
            const double dbm = -80.0 - 0.1 * k;
            level(dbm);
            const auto [good, failed] = counts();
            const double blocks = static_cast<double>(good) + failed;
            if (blocks == 0 || failed / blocks > kBerCriterion) {
                break;
            }
            last = dbm;
        }
        return last;
    }

    static double ReferenceLevelDbm(int handle, const RouteTruth& route, double ulDbm) {
        Downlink(handle, -60.0);
        EXPECT_EQ(Start(handle, Request(route, ulDbm)), 0);
        return Search(
            [&](double dbm) {
                EXPECT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(handle, dbm), 0);
            },
            [&] {
                EXPECT_EQ(platform::QUOR_ERf_ResetCounter_r(handle, 10000), 0);
                const LteMixRxCaV5Report report = Report(handle);
                return std::make_pair(report.crcOkCount, report.crcNgCount);
            });
    }

    static double NrReferenceLevelDbm(int handle, const RouteTruth& route, double ulDbm) {
        NrDownlink(handle, route.subBandKhz[1], -60.0);
        EXPECT_EQ(StartNr(handle, NrRequest(route, ulDbm)), 0);
        return Search(
            [&](double dbm) {
                EXPECT_EQ(platform::VANTIX_NR_NSFT_ChangeCellPower_r(handle, dbm), 0);
            },
            [&] {
                EXPECT_EQ(platform::QUOR_NRf_ResetCounter_r(handle, 10000), 0);
                return NrCounts(handle);
            });
    }

    // The generator level at which the BER curve crosses the criterion, from the truth: the
    // antenna sees the generator minus the main cable's uncompensated part.
    static double ExpectedLevelDbm(const etdpd::DesenseTruth& t, double ulDbm,
                                   double uncompensatedDb = kMainTrueDb - kMainConfiguredDb) {
        const double share =
            std::clamp((ulDbm - t.ulQuietDbm) / (t.ulTestDbm - t.ulQuietDbm), 0.0, 1.0);
        const double sensitivity = t.refSensDbm + t.desenseDb * share;
        const double atAntenna =
            sensitivity +
            t.waterfallDb * std::log10((0.5 - t.berFloor) / (kBerCriterion - t.berFloor) - 1.0);
        return atAntenna + uncompensatedDb;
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
                SCOPED_TRACE(testing::Message()
                             << "phone " << handle << " moved " << moved << " ul " << ul);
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

// The NR receiver on its own truth: both phones, quiet and loaded, with the truth moved by
// 2 dB, behind the NR cable's own uncompensated loss; the LTE receiver's truth plays no part.
TEST_F(EtDpdLinkDesenseTest, NrSensitivitySearchFindsTheNrReceiversDesense) {
    const etdpd::DesenseTruth a = etdpd::DesenseTruthOf(0, etdpd::EtRat::kNr);
    const etdpd::DesenseTruth b = etdpd::DesenseTruthOf(1, etdpd::EtRat::kNr);
    ASSERT_GT(std::fabs(a.desenseDb - b.desenseDb) + std::fabs(a.refSensDbm - b.refSensDbm), 0.2)
        << "two phones, two truths";
    for (int handle : {0, 1}) {
        ConnectNrReceiver(handle);
        const RouteTruth route = etdpd::Truth(handle).routes[2];
        ASSERT_EQ(route.rat, etdpd::EtRat::kNr);
        etdpd::DesenseTruth lte = etdpd::DesenseTruthOf(handle);
        lte.refSensDbm = -120.0;  // far from the NR one: a mix-up shows
        etdpd::SetDesenseTruth(handle, lte);
        const etdpd::DesenseTruth drawn = etdpd::DesenseTruthOf(handle, etdpd::EtRat::kNr);
        double atTest[2] = {};
        for (int moved : {0, 1}) {
            etdpd::DesenseTruth truth = drawn;
            truth.desenseDb += 2.0 * moved;
            etdpd::SetDesenseTruth(handle, truth, etdpd::EtRat::kNr);
            for (double ul : {0.0, 23.0}) {
                SCOPED_TRACE(testing::Message()
                             << "phone " << handle << " moved " << moved << " ul " << ul);
                const double found = NrReferenceLevelDbm(handle, route, ul);
                EXPECT_NEAR(found,
                            ExpectedLevelDbm(truth, ul, kNrMainTrueDb - kNrMainConfiguredDb) + 0.05,
                            0.06);
                atTest[moved] = ul > 0 ? found : atTest[moved];
            }
        }
        EXPECT_NEAR(atTest[1] - atTest[0], 2.0, 0.1 + 1e-9) << "phone " << handle;
    }
}

// The NR test's refusals, its uplink, the counts from the NR reset, and the knob; without
// de-sense the phone does not transmit for it.
TEST_F(EtDpdLinkDesenseTest, NrDesenseTransmitsCountsFromTheResetAndFailsOnItsKnob) {
    ConnectNrReceiver(0);
    const RouteTruth route = etdpd::Truth(0).routes[2];
    NrDownlink(0, route.subBandKhz[1], -60.0);
    NrMixRxV7Request quiet = NrRequest(route, 23.0);
    quiet.desenseOn = 0;
    ASSERT_EQ(StartNr(0, quiet), 0);
    EXPECT_FALSE(etdpd::CurrentTransmission(0).on) << "a plain receive test sends nothing";

    NrMixRxV7Request elsewhere = NrRequest(route, 23.0);
    elsewhere.desenseTxRoute = 9;
    EXPECT_NE(StartNr(0, elsewhere), 0);
    EXPECT_FALSE(etdpd::CurrentTransmission(0).on);

    ASSERT_EQ(StartNr(0, NrRequest(route, 21.5)), 0);
    const etdpd::Transmission tx = etdpd::CurrentTransmission(0);
    EXPECT_TRUE(tx.on);
    EXPECT_EQ(tx.rat, etdpd::EtRat::kNr);
    EXPECT_EQ(tx.route, route.compRoute);
    EXPECT_EQ(tx.ulKhz, route.subBandKhz[1]) << "band 78 sends on the downlink's frequency";
    EXPECT_EQ(tx.rbs, 50);
    EXPECT_DOUBLE_EQ(tx.powerDbm, 21.5);

    ASSERT_EQ(platform::QUOR_NRf_ResetCounter_r(0, 10000), 0);
    auto counts = NrCounts(0);
    EXPECT_EQ(counts.first + counts.second, etdpd::kDesenseBlocksPerReport);
    const double floor = etdpd::DesenseTruthOf(0, etdpd::EtRat::kNr).berFloor;
    EXPECT_EQ(counts.second, std::lround(floor * etdpd::kDesenseBlocksPerReport))
        << "a strong cell fails only the floor's share";
    counts = NrCounts(0);
    EXPECT_EQ(counts.first + counts.second, 2 * etdpd::kDesenseBlocksPerReport);
    ASSERT_EQ(platform::VANTIX_NR_NSFT_ChangeCellPower_r(0, -130.0), 0);
    ASSERT_EQ(platform::QUOR_NRf_ResetCounter_r(0, 10000), 0);
    EXPECT_NEAR(NrCounts(0).second, 500.0, 1.0) << "far below the sensitivity";

    etdpd::Knobs knobs;
    knobs.desenseCrcZero = true;
    etdpd::SetKnobs(0, knobs);
    ASSERT_EQ(platform::QUOR_NRf_ResetCounter_r(0, 10000), 0);
    counts = NrCounts(0);
    EXPECT_EQ(counts.first + counts.second, 0u);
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
    EXPECT_NEAR(report.rssi[0][0] / 128.0, -70.0 - (kMainTrueDb - kMainConfiguredDb), 1.0 / 128);
    EXPECT_NEAR(report.rssi[1][0] / 128.0, -70.0 - kDiversityTrueDb, 1.0 / 128);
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
    EXPECT_EQ(report.rssi[1][0], 0);
    EXPECT_NE(report.rssi[0][0], 0);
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

// The LTE presetting tunes the instrument to one band: the phone's band-3 PUSCH reads across
// its lossy, compensated cable after a band-3 presetting, and is not found after a band-1 one
// until band 3 is preset again; a record the instrument cannot take is refused and changes
// nothing.
TEST_F(EtDpdLinkDesenseTest, TheLtePresettingTunesTheInstrumentToItsBand) {
    const RouteTruth route = etdpd::Truth(1).routes[1];
    ASSERT_EQ(route.band, 3);
    Transmit(1, route, 2, 0, 0);  // 23 dBm
    // u16 band; two bytes; u32 bandwidth index; u8 two-carrier flag; u8 1; two bytes.
    const auto preset = [](std::vector<std::uint8_t> bytes) {
        return platform::VANTIX_LTE_ET_TUNING_V7_PreSetting_r(
            1, reinterpret_cast<const S_LTE_ET_TUNING_PRESETTING*>(bytes.data()));
    };
    const double link = kTxConfiguredDb - kTxTrueDb;
    S_LTE_ET_TUNING_RESULT result{};
    ASSERT_EQ(preset({3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}), 0);
    ASSERT_EQ(Fetch(1, route, &result), 0);
    EXPECT_NEAR(result.txPowerDbm, 23.0 + link, 1e-9);

    ASSERT_EQ(preset({1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}), 0);
    EXPECT_EQ(Fetch(1, route, &result), -1) << "the instrument listens on band 1";

    const struct {
        const char* why;
        std::vector<std::uint8_t> bytes;
    } refused[] = {
        {"no band", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"bandwidth index 6", {3, 0, 0, 0, 6, 0, 0, 0, 0, 1, 0, 0}},
        {"two-carrier flag 2", {3, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0}},
        {"not enabled", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(preset(c.bytes), -1);
        S_INSTRUMENT_ERROR_STATUS_RECORD error{};
        ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(1, &error), 0);
        EXPECT_EQ(error.code, 5011);
        EXPECT_EQ(Fetch(1, route, &result), -1) << "still on band 1";
    }
    EXPECT_NE(platform::VANTIX_LTE_ET_TUNING_V7_PreSetting_r(1, nullptr), 0);

    // A two-carrier case at 20 MHz on band 3 measures two carriers: a single-carrier set-up
    // finds nothing, nor does a two-carrier one while one carrier is on air; two carriers read
    // across the same cable (carrier 0's power).
    ASSERT_EQ(preset({3, 0, 0, 0, 5, 0, 0, 0, 1, 1, 0, 0}), 0);
    EXPECT_EQ(Fetch(1, route, &result, 1, 1), -1);
    EXPECT_EQ(Fetch(1, route, &result, 1, 2), -1);
    ASSERT_EQ(TransmitTwoCarriers(1, route, 2, 20.0, 20000, 20.0), 0);
    ASSERT_EQ(Fetch(1, route, &result, 1, 2), 0);
    EXPECT_NEAR(result.txPowerDbm, 20.0 + link, 1e-9);

    quorsim::FailureSpec failure;
    failure.function = "VANTIX_LTE_ET_TUNING_V7_PreSetting_r";
    failure.result = 5;
    quorsim::failures::Inject(failure);
    EXPECT_EQ(preset({3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}), 5);
}

}  // namespace
}  // namespace quorsim_test
