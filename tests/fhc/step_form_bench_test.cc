// A composed generation-7 round played on the bench: the phone runs the composed request
// (packed as it takes it) while the instrument plays the composed steps. Request and steps
// must line up element for sub-group, the phone must find an instrument step of its own kind
// and carrier for every step it runs, and what the instrument measured at each step the map
// names, and what the phone reported, must be the phone's route truth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "calibration_plan_test_support.h"
#include "fhc/phone_request_composer.h"
#include "fhc/step_form_composer.h"
#include "phone_request_test_support.h"
#include "quorsim/dynamic.h"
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

// The V9 phone's LTE band 1 routes: Tx verify index 10 (10 MHz), Rx verify index 20.
constexpr uint16_t kBand = 1;
constexpr uint16_t kTxRoute = 10;
constexpr uint16_t kRxRoute = 20;
constexpr uint32_t kBandwidthKhz = 10000;
const std::vector<uint32_t> kTxFrequenciesKhz = {1922500, 1950000, 1977500};
const std::vector<uint32_t> kRxFrequenciesKhz = {2112500, 2140000, 2167500};
// PA control entries and powers (1/32 dBm) of every Tx frequency; the middle channel
// (frequency 1) plays them in reverse.
const std::vector<uint8_t> kPaEntries = {0, 4, 8};
const std::vector<int16_t> kPrf = {23 * 32, 10 * 32, -10 * 32};
constexpr uint32_t kMiddle = 1;
constexpr double kLsb = 1.0 / 32.0;

int16_t CellPower(int mode, int n) {
    return static_cast<int16_t>(32 * (-95 + 6 * n + 3 * mode));
}

// Ports from the instrument's own carkit look-up; Rx cell powers as the unit's steps; the TPC
// blocks give PA-table entry e the PA level e and the three PA modes the entries 0, 4 and 8.
class BenchSources final : public plan_testing::RequestSources {
  public:
    BenchSources() {
        paLevelBase = 0;
        for (size_t m = 0; m < 3; ++m) {
            modeEntries[m] = kPaEntries[m];
        }
        for (int mode = 0; mode < 2; ++mode) {
            cellPowers[mode].clear();
            for (int n = 0; n < 9; ++n) {
                cellPowers[mode].push_back(CellPower(mode, n));
            }
        }
        temperature.clear();
    }
    uint32_t InstrumentPort(uint16_t band, uint8_t carkit, uint8_t portType) override {
        return static_cast<uint32_t>(
            platform::VANTIX_LTE_GetRfPortByCarkit_r(0, band, carkit, portType));
    }
};

// The round: Tx units 0 and 1 (route 10; unit 1 5 MHz above unit 0), Rx units 2 and 3
// (route 20, likewise), three frequencies each.
constexpr uint32_t kSecondUnitShiftKhz = 5000;
constexpr uint8_t kSwitchMs = 2;
constexpr uint8_t kTxRxMs = 5;

class StepFormBenchTest : public quorsim_test::BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(quorsim_test::WireMmrfLink());
        // The step form asks the Rx port of every Rx carkit, the diversity one too.
        quorsim::ports::SetPort(SimRat::kLte, kBand, kRxdCarkit, 1, kRxdPort);
        for (uint32_t u = 0; u < 4; ++u) {
            const bool tx = u < 2;
            std::vector<uint32_t> frequencies = tx ? kTxFrequenciesKhz : kRxFrequenciesKhz;
            for (uint32_t& f : frequencies) {
                f += (u % 2) * kSecondUnitShiftKhz;
            }
            m_frequencies.push_back(frequencies);
            CBasicCalibrationUnit* cal = nullptr;
            if (tx) {
                auto* unit = new CTxCalibrationUnit;
                unit->m_bw = kBandwidthKhz;
                unit->m_midChannelIdx = kMiddle;
                unit->m_prfByFreq.assign(frequencies.size(), kPrf);
                cal = unit;
            } else {
                cal = new CRxCalibrationUnit;
            }
            m_cal.emplace_back(cal);
            CalUnitRouteKey& key = cal->MutableRouteKey();
            key.type = tx ? CAL_DATA_TX : CAL_DATA_RX_TYPE1;
            key.band = kBand;
            key.calIndex = static_cast<uint16_t>(tx ? 100 : 200);
            key.carkits =
                tx ? std::vector<uint8_t>{kTxCarkit} : std::vector<uint8_t>{kRxCarkit, kRxdCarkit};
            key.frequencies = frequencies;
            key.verifyIndex = tx ? kTxRoute : kRxRoute;
            std::unique_ptr<CBasicArrangementUnit> placed;
            if (tx) {
                placed = std::make_unique<CTxArrangementUnit>();
            } else {
                placed = std::make_unique<CRxArrangementUnit>();
            }
            placed->m_pCalUnit = cal;
            placed->m_pStatus = &status;
            placed->arrgmtUnitIdx = u;
            m_round.push_back(placed.get());
            m_units.push_back(std::move(placed));
        }
    }

    void Compose(uint32_t ratio) {
        const FhcStepFormSettings steps{0, kSwitchMs, kTxRxMs, 1, ratio, false, 0, 0};
        CFhcStepFormComposer instruction(0, config, sources, steps, &status);
        form = instruction.ComposeV9(m_round, false);
        const FhcRequestSettings phone{0, kSwitchMs, kTxRxMs, 0, ratio, false, 0, 0, 0};
        CFhcPhoneRequestComposer composer(0, config, sources, phone, &status);
        request = std::make_unique<MmrfFhcV9StartRequest>();
        composer.ComposeFhcCmdV9(m_round, request.get());
    }

    // Every element meets, in order, the instrument's next sub-group: its kind and carrier
    // (+90 kHz Tx, +150 kHz Rx), its steps' powers and map entries, and the switch step that
    // closes it lasts the Tx/Rx switch time where the next element changes direction.
    void ExpectLinedUp() {
        size_t at = 0;
        for (uint32_t n = 0; n < request->elementCount; ++n) {
            SCOPED_TRACE("element " + std::to_string(n));
            const MmrfFhcV9ElementOrder& order = request->order[n];
            const bool rx = order.isRx != 0;
            const uint32_t frequency = rx ? request->rxElement[order.rawIndex].frequencyKhz
                                          : request->txElement[order.rawIndex].frequencyKhz;
            std::vector<std::pair<double, FhcStepMapEntry>> expected;
            uint32_t unit = 0;
            uint32_t position = 0;
            for (uint32_t u = 0; u < 4; ++u) {
                const auto& list = m_frequencies[u];
                const auto found = std::find(list.begin(), list.end(), frequency);
                if ((u >= 2) == rx && found != list.end()) {
                    unit = u;
                    position = static_cast<uint32_t>(found - list.begin());
                }
            }
            if (rx) {
                for (uint8_t mode = 0; mode < 2; ++mode) {
                    for (uint32_t i = 0; i < 9; ++i) {
                        expected.push_back({CellPower(mode, static_cast<int>(i)) / 32.0,
                                            {unit, position, i, mode}});
                    }
                }
            } else {
                const MmrfFhcV9TxElement& tx = request->txElement[order.rawIndex];
                for (uint32_t i = 0; i < tx.paStepCount; ++i) {
                    expected.push_back({tx.prf[i] / 32.0, {unit, position, i, 0}});
                }
            }
            for (const auto& [power, map] : expected) {
                ASSERT_LT(at, form.steps.size());
                const FhcInstrumentStep& step = form.steps[at];
                ASSERT_EQ(step.type, rx ? kFhcStepRx : kFhcStepTx);
                EXPECT_EQ(rx ? step.rx.frequencyKhz : step.tx.frequencyKhz,
                          frequency + (rx ? 150u : 90u));
                EXPECT_DOUBLE_EQ(rx ? step.rx.powerDbm : step.tx.powerDbm, power);
                EXPECT_EQ(form.map[at].arrgmtUnitIdx, map.arrgmtUnitIdx);
                EXPECT_EQ(form.map[at].freqDataIdx, map.freqDataIdx);
                EXPECT_EQ(form.map[at].pwrStepIdx, map.pwrStepIdx);
                EXPECT_EQ(form.map[at].pwrMode, map.pwrMode);
                ++at;
            }
            ASSERT_LT(at, form.steps.size());
            ASSERT_EQ(form.steps[at].type, kFhcStepSwitch);
            const bool turns =
                n + 1 < request->elementCount && (request->order[n + 1].isRx != 0) != rx;
            EXPECT_EQ(form.steps[at].portSwitch.durationMs, turns ? kTxRxMs : kSwitchMs);
            EXPECT_EQ(form.map[at].arrgmtUnitIdx, kStepMapNoUnit);
            ++at;
        }
        EXPECT_EQ(at, form.steps.size());
    }

    // The kinds of the request's elements in order: T for Tx, R for Rx.
    std::string Order() const {
        std::string order;
        for (uint32_t i = 0; i < request->elementCount; ++i) {
            order += request->order[i].isRx ? 'R' : 'T';
        }
        return order;
    }

    // Plays the instruction and the packed request; the phone's confirm status.
    int Play() {
        FhcInstruction instruction{
            form.ratIndex, 1, {}, static_cast<int32_t>(form.steps.size()), form.steps.data()};
        EXPECT_EQ(platform::VANTIX_EN_FHC_Config_r(0, &instruction), 0);
        MmrfFhcV9RequestHeader header{};
        std::vector<uint8_t> data;
        plan_testing::PackV9(*request, &header, &data);
        confirmData.assign(kMmrfPeerBufferBytes, 0);
        EXPECT_EQ(platform::QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r(
                      0, 10000, &header, data.data(), static_cast<unsigned int>(data.size()),
                      &confirm, confirmData.data(), static_cast<unsigned int>(confirmData.size())),
                  0);
        items.assign(form.steps.size(), FhcResultItem{});
        FhcResult result{static_cast<uint32_t>(items.size()), 0, items.data()};
        fetchResult = platform::VANTIX_EN_FHC_FetchResult_r(0, &instruction, &result);
        return confirm.status;
    }

    // What the instrument measured at each Tx step and what the phone reported at each Rx
    // element, against the route truth: the PA-table entry of a step is the PA level the TPC
    // block gives it (entry e at level e), the middle channel playing entries 2, 1, 0 with its
    // powers reversed, the others the PA modes' entries 0, 4, 8.
    void ExpectTruth(double tolerance) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        const quorsim::MmrfTxRouteTruth tx = truth.mmrf.tx.at({0, kTxRoute});
        size_t txSteps = 0;
        for (size_t i = 0; i < form.steps.size(); ++i) {
            if (form.steps[i].type != kFhcStepTx) {
                continue;
            }
            SCOPED_TRACE(i);
            ++txSteps;
            const FhcStepMapEntry& map = form.map[i];
            const uint32_t d = map.freqDataIdx;
            const bool middle = d == kMiddle;
            const size_t from = middle ? kPrf.size() - 1 - map.pwrStepIdx : map.pwrStepIdx;
            const int entry = middle ? static_cast<int>(from) : kPaEntries[from];
            const uint32_t frequency = m_frequencies[map.arrgmtUnitIdx][d];
            const double truthDbm = std::min(
                kPrf[from] / 32.0 + mmrf_truth::TxGainDb(tx, entry, kBandwidthKhz, frequency) -
                    tx.nominalPaGainDb,
                tx.saturationDbm);
            EXPECT_NEAR(items[i].measuredDbm, truthDbm, tolerance);
        }
        EXPECT_EQ(txSteps, 2u * 3u * kPrf.size());
        const quorsim::MmrfRxRouteTruth rx = truth.mmrf.rx.at({0, kRxRoute});
        size_t at = 0;
        size_t reports = 0;
        for (uint32_t n = 0; n < request->elementCount; ++n) {
            if (!request->order[n].isRx) {
                at += sizeof(MmrfFhcV9TxReport);
                continue;
            }
            MmrfFhcV9RxReport report{};
            std::memcpy(&report, confirmData.data() + at, sizeof report);
            at += sizeof report;
            ++reports;
            ASSERT_EQ(report.frequencyKhz,
                      request->rxElement[request->order[n].rawIndex].frequencyKhz);
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < 2; ++mode) {
                    for (int k = 0; k < 9; ++k) {
                        const double loss =
                            CellPower(mode, k) / 32.0 - report.rssi[path][mode][k] / 32.0;
                        EXPECT_NEAR(loss,
                                    mmrf_truth::RxLossDb(rx, path, mode, k, report.frequencyKhz),
                                    tolerance)
                            << n << path << mode << k;
                    }
                }
            }
        }
        EXPECT_EQ(reports, 6u);
    }

    plan_testing::TestConfig config;
    BenchSources sources;
    CQuorErrorStatus status;
    FhcStepForm form;
    std::unique_ptr<MmrfFhcV9StartRequest> request;
    MmrfFhcV9ConfirmHeader confirm{};
    std::vector<uint8_t> confirmData;
    std::vector<FhcResultItem> items;
    int fetchResult = -1;

  private:
    std::vector<std::unique_ptr<CBasicCalibrationUnit>> m_cal;
    std::vector<std::unique_ptr<CBasicArrangementUnit>> m_units;
    std::vector<std::vector<uint32_t>> m_frequencies;  // by arrangement unit index
    ArrangementRound m_round;
};

// TRX ratio 1 plays Tx, Rx, Tx, Rx per slot; ratio 2 both Rx elements behind the first Tx.
TEST_F(StepFormBenchTest, RequestAndStepsLineUpAndThePhoneRunsThemOnItsTruth) {
    for (const auto& [ratio, order] : {std::pair<uint32_t, const char*>{1, "TRTR"}, {2, "TRRT"}}) {
        SCOPED_TRACE(ratio);
        Compose(ratio);
        EXPECT_EQ(Order(), std::string(order) + order + order);
        ExpectLinedUp();
        ASSERT_EQ(Play(), 1) << confirm.text;
        ASSERT_EQ(fetchResult, 0);
        ExpectTruth(kLsb);
    }
}

// With measurement noise on, the readings still land on the truth within the noise.
TEST_F(StepFormBenchTest, NoisyReadingsStayOnTheTruth) {
    quorsim::rf::SetNoise({0.05, 0.0, 0.05, 0.0});
    Compose(1);
    ASSERT_EQ(Play(), 1) << confirm.text;
    ASSERT_EQ(fetchResult, 0);
    ExpectTruth(0.3);
}

// The phone drops the third element: the round fails on both sides.
TEST_F(StepFormBenchTest, APhoneThatDropsAnElementFailsTheRound) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.faults.droppedElement = 2;
    quorsim::truth::Set(0, truth);
    Compose(1);
    EXPECT_EQ(Play(), 0);
    EXPECT_NE(fetchResult, 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
