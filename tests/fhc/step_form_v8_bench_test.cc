// A composed generation-6 round played on the bench: the phone runs the composed normal-round
// request slot by slot (each Tx block's steps, then each Rx SC block's) while the instrument
// plays the composed step form; the 27 steps of a Tx and an Rx unit of three frequencies take
// 30 ms, and what the instrument measured and the phone reported is the route truth.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "calibration_plan_test_support.h"
#include "fhc/instruction_printout.h"
#include "fhc/phone_request_composer.h"
#include "fhc/step_form_composer.h"
#include "phone_request_test_support.h"
#include "quorsim/mmrf_fhc.h"
#include "sim/mmrf_bench_link.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;
using quorsim_test::kRxCarkit;
using quorsim_test::kRxdCarkit;
using quorsim_test::kRxdPort;
using quorsim_test::kTxCarkit;
namespace mmrf_truth = quorsim::mmrf_truth;

// The phone's LTE band 1 routes: Tx verify index 10 (10 MHz), Rx verify index 20.
constexpr uint16_t kBand = 1;
constexpr uint32_t kBandwidthKhz = 10000;
const std::vector<uint32_t> kTxFrequenciesKhz = {1922500, 1950000, 1977500};
const std::vector<uint32_t> kRxFrequenciesKhz = {2112500, 2140000, 2167500};
const std::vector<int16_t> kPrf = {23 * 32, 15 * 32, 5 * 32, -10 * 32};
constexpr uint8_t kMiddle = 1;
// The PA modes' entries of the TPC blocks; entry e has PA level e.
const uint8_t kModeEntries[3] = {0, 4, 8};
// HPM -50 and -60 dBm at LNA states 0 and 3, LPM -70 dBm at state 5.
const std::vector<int16_t> kCellPowers[2] = {{-50 * 32, -60 * 32}, {-70 * 32}};
const std::vector<uint16_t> kGainStates[2] = {{0, 3}, {5}};
constexpr double kLsb = 1.0 / 32.0;

class V8BenchSources final : public plan_testing::RequestSources {
  public:
    V8BenchSources() {
        paLevelBase = 0;
        std::copy(kModeEntries, kModeEntries + 3, modeEntries);
        for (int mode = 0; mode < 2; ++mode) {
            cellPowers[mode] = kCellPowers[mode];
            calSeq[mode] = kGainStates[mode];
        }
        temperature.clear();
    }
    uint32_t InstrumentPort(uint16_t band, uint8_t carkit, uint8_t portType) override {
        return static_cast<uint32_t>(
            platform::VANTIX_LTE_GetRfPortByCarkit_r(0, band, carkit, portType));
    }
};

class StepFormV8BenchTest : public quorsim_test::BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(quorsim_test::WireMmrfLink());
        quorsim::ports::SetPort(SimRat::kLte, kBand, kRxdCarkit, 1, kRxdPort);
        const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        tx = truth.mmrf.tx.at({0, 10});
        rx = truth.mmrf.rx.at({0, 20});
        auto* txCal = new CTxCalibrationUnit;
        CalUnitRouteKey& txKey = txCal->MutableRouteKey();
        txKey.type = CAL_DATA_TX;
        txKey.band = kBand;
        txKey.calIndex = tx.calIndex;
        txKey.carkits = {kTxCarkit};
        txKey.frequencies = kTxFrequenciesKhz;
        txCal->m_bw = kBandwidthKhz;
        txCal->m_midChannelIdx = kMiddle;
        txCal->m_prfByFreq.assign(kTxFrequenciesKhz.size(), kPrf);
        auto* rxCal = new CRxCalibrationUnit;
        CalUnitRouteKey& rxKey = rxCal->MutableRouteKey();
        rxKey.type = CAL_DATA_RX_TYPE1;
        rxKey.band = kBand;
        rxKey.calIndex = rx.calIndex;
        rxKey.carkits = {kRxCarkit, kRxdCarkit};
        rxKey.frequencies = kRxFrequenciesKhz;
        m_cal.emplace_back(txCal);
        m_cal.emplace_back(rxCal);
        auto txUnit = std::make_unique<CTxArrangementUnit>();
        txUnit->m_pCalUnit = txCal;
        txUnit->arrgmtUnitIdx = 0;
        auto rxUnit = std::make_unique<CRxArrangementUnit>();
        rxUnit->m_pCalUnit = rxCal;
        rxUnit->arrgmtUnitIdx = 1;
        round = {txUnit.get(), rxUnit.get()};
        m_units.push_back(std::move(txUnit));
        m_units.push_back(std::move(rxUnit));
    }

    void Compose() {
        const FhcStepFormSettings steps{0, 1, 2, 1, 1, false, 0, 0};
        form = CFhcStepFormComposer(0, config, sources, steps, &status).ComposeV8(round, false);
        const FhcRequestSettings phone{0, 1, 2, 0, 1, false, 0, 0, 0};
        request = std::make_unique<MmrfFhcV8StartRequest>();
        CFhcPhoneRequestComposer(0, config, sources, phone, &status)
            .ComposeFhcCmdV8(round, request.get());
    }

    int Play() {
        instruction = {
            form.ratIndex, 1, {}, static_cast<int32_t>(form.steps.size()), form.steps.data()};
        EXPECT_EQ(platform::VANTIX_EN_FHC_Config_r(0, &instruction), 0);
        confirm = std::make_unique<MmrfFhcV8StartConfirm>();
        EXPECT_EQ(
            platform::QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r(0, 10000, request.get(), confirm.get()), 0);
        items.assign(form.steps.size(), FhcResultItem{});
        FhcResult result{static_cast<uint32_t>(items.size()), 0, items.data()};
        fetchResult = platform::VANTIX_EN_FHC_FetchResult_r(0, &instruction, &result);
        return confirm->status;
    }

    quorsim::MmrfTxRouteTruth tx;
    quorsim::MmrfRxRouteTruth rx;
    plan_testing::TestConfig config;
    V8BenchSources sources;
    CQuorErrorStatus status;
    ArrangementRound round;
    FhcStepForm form;
    FhcInstruction instruction{};
    std::unique_ptr<MmrfFhcV8StartRequest> request;
    std::unique_ptr<MmrfFhcV8StartConfirm> confirm;
    std::vector<FhcResultItem> items;
    int fetchResult = -1;

  private:
    std::vector<std::unique_ptr<CBasicCalibrationUnit>> m_cal;
    std::vector<std::unique_ptr<CBasicArrangementUnit>> m_units;
};

// Per slot 4 Tx steps, the Tx/Rx switch (2 ms), 3 Rx steps and a switch (1 ms): 27 steps of
// 12 ms Tx, 9 ms Rx and 9 ms switch time. The middle channel plays its powers reversed on the
// PA table's entries 3 to 0; the others on the PA modes' entries 0, 4, 8 and, for the fourth
// power the PA modes do not cover, entry 0.
TEST_F(StepFormV8BenchTest, TheTwentySevenStepRoundRunsOnTheRouteTruth) {
    Compose();
    ASSERT_EQ(form.steps.size(), 27u);
    ASSERT_EQ(Play(), 1) << confirm->text;
    ASSERT_EQ(fetchResult, 0);
    const FhcStepDurations played = PrintInstFhcCmd(0, instruction, form.map, &status);
    EXPECT_EQ(played.txMs, 12u);
    EXPECT_EQ(played.rxMs, 9u);
    EXPECT_EQ(played.switchMs, 9u);
    size_t txSteps = 0;
    for (size_t i = 0; i < form.steps.size(); ++i) {
        if (form.steps[i].type != kFhcStepTx) {
            continue;
        }
        SCOPED_TRACE(i);
        ++txSteps;
        const FhcStepMapEntry& map = form.map[i];
        const uint32_t d = map.freqDataIdx;
        const size_t s = map.pwrStepIdx;
        const bool middle = d == kMiddle;
        const size_t from = middle ? kPrf.size() - 1 - s : s;
        const int entry =
            middle ? static_cast<int>(kPrf.size() - 1 - s) : (s < 3 ? kModeEntries[s] : 0);
        const double truthDbm =
            std::min(kPrf[from] / 32.0 +
                         mmrf_truth::TxGainDb(tx, entry, kBandwidthKhz, kTxFrequenciesKhz[d]) -
                         tx.nominalPaGainDb,
                     tx.saturationDbm);
        EXPECT_NEAR(items[i].measuredDbm, truthDbm, kLsb);
    }
    EXPECT_EQ(txSteps, 12u);
    // The confirm answers the request block for block, one report per frequency.
    EXPECT_EQ(confirm->tx.unitCount, 1);
    EXPECT_EQ(confirm->tx.blockCount[0], 1);
    EXPECT_EQ(confirm->tx.frequencyCount[0], 3);
    EXPECT_EQ(confirm->rxSc.unitCount, 1);
    EXPECT_EQ(confirm->rxSc.frequencyCount[0], 3);
    for (size_t f = 0; f < kRxFrequenciesKhz.size(); ++f) {
        const MmrfFhcV8RxScRoute& report = confirm->rxScRoute[f];
        const uint32_t frequency = report.frequencyKhz;  // a copy: the record is packed
        ASSERT_EQ(frequency, kRxFrequenciesKhz[f]);
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                for (size_t k = 0; k < kCellPowers[mode].size(); ++k) {
                    const double loss =
                        kCellPowers[mode][k] / 32.0 - report.rssi[path][mode][k] / 32.0;
                    EXPECT_NEAR(loss,
                                mmrf_truth::RxLossDb(rx, path, mode, kGainStates[mode][k],
                                                     kRxFrequenciesKhz[f]),
                                kLsb)
                        << f << path << mode << k;
                }
            }
        }
    }
}

// A block whose calibration index the phone has no route for fails the round on both sides.
TEST_F(StepFormV8BenchTest, ABlockOfAnUnknownRouteFailsTheRound) {
    const_cast<CBasicCalibrationUnit*>(round[1]->m_pCalUnit)->MutableRouteKey().calIndex = 999;
    Compose();
    EXPECT_EQ(Play(), 0);
    EXPECT_NE(fetchResult, 0);
    EXPECT_NE(std::string(confirm->text).find("calibration index 999"), std::string::npos);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
