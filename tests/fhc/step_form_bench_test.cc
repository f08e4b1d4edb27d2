// A composed generation-7 step form played on the bench: the phone runs a V9 request packed
// from the same units while the instrument plays the composed steps; the phone must find an
// instrument step of its own kind and carrier for every step it runs, and what the instrument
// measured at each step the map names must be the phone's route truth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "calibration_plan_test_support.h"
#include "fhc/step_form_composer.h"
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

// Ports from the instrument's own carkit look-up; Rx cell powers as the unit's steps.
class BenchSources final : public IFhcStepSources {
  public:
    uint32_t InstrumentPort(uint16_t band, uint8_t carkit, uint8_t portType) override {
        return static_cast<uint32_t>(
            platform::VANTIX_LTE_GetRfPortByCarkit_r(0, band, carkit, portType));
    }
    std::vector<int16_t> RxScCellPowers(const CBasicCalibrationUnit&, bool, uint8_t mode) override {
        std::vector<int16_t> powers;
        for (int n = 0; n < 9; ++n) {
            powers.push_back(CellPower(mode, n));
        }
        return powers;
    }
    uint32_t RxScCalibrationStepCount(const CBasicCalibrationUnit&, bool, uint8_t) override {
        return 9;
    }
    std::vector<int16_t> RxGbgCellPowers(const CBasicCalibrationUnit&, bool, uint8_t) override {
        return {};
    }
    uint32_t RxGbgCalibrationStepCount(const CBasicCalibrationUnit&, bool, uint8_t) override {
        return 0;
    }
    std::vector<FhcTasRxStep> TasRxSteps(const CBasicCalibrationUnit&) override { return {}; }
    std::optional<uint32_t> Table1SectionCount(const CBasicCalibrationUnit&) override {
        return 0;  // the phone's tables hold no table 1
    }
};

template <typename Record>
void AppendBytes(std::vector<uint8_t>* bytes, const Record& record) {
    const auto* begin = reinterpret_cast<const uint8_t*>(&record);
    bytes->insert(bytes->end(), begin, begin + sizeof record);
}

class StepFormBenchTest : public quorsim_test::BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(quorsim_test::WireMmrfLink());
        // The step form asks the Rx port of every Rx carkit, the diversity one too.
        quorsim::ports::SetPort(SimRat::kLte, kBand, kRxdCarkit, 1, kRxdPort);

        auto* tx = new CTxCalibrationUnit;
        CalUnitRouteKey& txKey = tx->MutableRouteKey();
        txKey = {};
        txKey.type = CAL_DATA_TX;
        txKey.band = kBand;
        txKey.calIndex = 100;
        txKey.carkits = {kTxCarkit};
        txKey.frequencies = kTxFrequenciesKhz;
        txKey.verifyIndex = kTxRoute;
        tx->m_bw = kBandwidthKhz;
        tx->m_midChannelIdx = kMiddle;
        tx->m_prfByFreq.assign(kTxFrequenciesKhz.size(), kPrf);
        m_cal.emplace_back(tx);
        auto* rx = new CRxCalibrationUnit;
        CalUnitRouteKey& rxKey = rx->MutableRouteKey();
        rxKey.type = CAL_DATA_RX_TYPE1;
        rxKey.band = kBand;
        rxKey.calIndex = 200;
        rxKey.carkits = {kRxCarkit, kRxdCarkit};
        rxKey.frequencies = kRxFrequenciesKhz;
        rxKey.verifyIndex = kRxRoute;
        m_cal.emplace_back(rx);
        auto txUnit = std::make_unique<CTxArrangementUnit>();
        txUnit->m_pCalUnit = tx;
        txUnit->arrgmtUnitIdx = 0;
        auto rxUnit = std::make_unique<CRxArrangementUnit>();
        rxUnit->m_pCalUnit = rx;
        rxUnit->arrgmtUnitIdx = 1;
        m_round = {txUnit.get(), rxUnit.get()};
        m_units.push_back(std::move(txUnit));
        m_units.push_back(std::move(rxUnit));
    }

    FhcStepForm Compose() {
        const FhcStepFormSettings settings{0, 2, 5, 1, 1, false, 0, 0};
        CFhcStepFormComposer composer(0, config, sources, settings, &status);
        return composer.ComposeV9(m_round, false);
    }

    // The phone's request of the round, packed: per slot the Tx element, then the Rx element.
    void Pack() {
        AppendBytes(&m_verify,
                    MmrfFhcV9VerifyEntry{kFhcTxBase, 0, 1, kTxRoute, kBand, 0, kBandwidthKhz});
        AppendBytes(&m_verify, MmrfFhcV9VerifyEntry{kFhcRxBase, 0, 1, kRxRoute, kBand, 0, 0});
        m_blockBytes = sizeof(MmtstTxTpcV9Block) + 72;
        for (uint32_t d = 0; d < kTxFrequenciesKhz.size(); ++d) {
            MmrfFhcV9TxElement tx{};
            tx.trxType = kFhcTxBase;
            tx.paStepCount = static_cast<uint8_t>(kPrf.size());
            tx.verifyIndex = kTxRoute;
            tx.frequencyKhz = kTxFrequenciesKhz[d];
            tx.bandwidthKhz = kBandwidthKhz;
            for (size_t s = 0; s < kPrf.size(); ++s) {
                const size_t from = d == kMiddle ? kPrf.size() - 1 - s : s;
                tx.paLevel[s] = kPaEntries[from];
                tx.prf[s] = kPrf[from];
            }
            AppendBytes(&m_elements, tx);
            MmrfFhcV9RxElement rx{};
            rx.trxType = kFhcRxBase;
            rx.verifyIndex = kRxRoute;
            rx.frequencyKhz = kRxFrequenciesKhz[d];
            AppendBytes(&m_elements, rx);
        }
    }

    // Plays the instruction and the request; the phone's confirm status.
    int Play(FhcStepForm* form) {
        FhcInstruction instruction{
            form->ratIndex, 1, {}, static_cast<int32_t>(form->steps.size()), form->steps.data()};
        EXPECT_EQ(platform::VANTIX_EN_FHC_Config_r(0, &instruction), 0);
        MmrfFhcV9RequestHeader header{};
        header.verifyCount = 2;
        header.verifyBytes = static_cast<uint16_t>(m_verify.size());
        header.verifyAndBlockBytes = static_cast<uint16_t>(m_verify.size() + m_blockBytes);
        header.elementCount = static_cast<uint32_t>(2 * kTxFrequenciesKhz.size());
        std::vector<uint8_t> data = m_verify;
        data.resize(data.size() + m_blockBytes, 0);
        data.insert(data.end(), m_elements.begin(), m_elements.end());
        confirmData.assign(kMmrfPeerBufferBytes, 0);
        EXPECT_EQ(platform::QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r(
                      0, 10000, &header, data.data(), static_cast<unsigned int>(data.size()),
                      &confirm, confirmData.data(), static_cast<unsigned int>(confirmData.size())),
                  0);
        items.assign(form->steps.size(), FhcResultItem{});
        FhcResult result{static_cast<uint32_t>(items.size()), 0, items.data()};
        fetchResult = platform::VANTIX_EN_FHC_FetchResult_r(0, &instruction, &result);
        return confirm.status;
    }

    plan_testing::TestConfig config;
    BenchSources sources;
    CQuorErrorStatus status;
    MmrfFhcV9ConfirmHeader confirm{};
    std::vector<uint8_t> confirmData;
    std::vector<FhcResultItem> items;
    int fetchResult = -1;

  private:
    std::vector<std::unique_ptr<CBasicCalibrationUnit>> m_cal;
    std::vector<std::unique_ptr<CBasicArrangementUnit>> m_units;
    ArrangementRound m_round;
    std::vector<uint8_t> m_verify;
    size_t m_blockBytes = 0;
    std::vector<uint8_t> m_elements;
};

TEST_F(StepFormBenchTest, ThePhoneRunsTheComposedStepsAndTheMapLeadsToItsTruth) {
    FhcStepForm form = Compose();
    Pack();
    ASSERT_EQ(Play(&form), 1) << confirm.text;
    ASSERT_EQ(fetchResult, 0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const quorsim::MmrfTxRouteTruth tx = truth.mmrf.tx.at({0, kTxRoute});
    size_t txSteps = 0;
    size_t rxSteps = 0;
    for (size_t i = 0; i < form.steps.size(); ++i) {
        const FhcStepMapEntry& map = form.map[i];
        SCOPED_TRACE(i);
        if (form.steps[i].type == kFhcStepRx) {
            ++rxSteps;
            ASSERT_EQ(map.arrgmtUnitIdx, 1u);
            EXPECT_EQ(form.steps[i].rx.frequencyKhz, kRxFrequenciesKhz[map.freqDataIdx] + 150);
            EXPECT_DOUBLE_EQ(form.steps[i].rx.powerDbm,
                             CellPower(map.pwrMode, static_cast<int>(map.pwrStepIdx)) / 32.0);
        }
        if (form.steps[i].type != kFhcStepTx) {
            continue;
        }
        ++txSteps;
        ASSERT_EQ(map.arrgmtUnitIdx, 0u);
        const uint32_t d = map.freqDataIdx;
        const size_t from = d == kMiddle ? kPrf.size() - 1 - map.pwrStepIdx : map.pwrStepIdx;
        // The instrument expects what the phone's element sends at that step.
        EXPECT_EQ(form.steps[i].tx.frequencyKhz, kTxFrequenciesKhz[d] + 90);
        EXPECT_DOUBLE_EQ(form.steps[i].tx.powerDbm, kPrf[from] / 32.0);
        const double truthDbm = std::min(
            kPrf[from] / 32.0 +
                mmrf_truth::TxGainDb(tx, kPaEntries[from], kBandwidthKhz, kTxFrequenciesKhz[d]) -
                tx.nominalPaGainDb,
            tx.saturationDbm);
        EXPECT_NEAR(items[i].measuredDbm, truthDbm, kLsb);
    }
    EXPECT_EQ(txSteps, 9u);
    EXPECT_EQ(rxSteps, 3u * 18u);
    // The Rx answers: what the cell powers of the map's steps lost on the way is the truth.
    const quorsim::MmrfRxRouteTruth rx = truth.mmrf.rx.at({0, kRxRoute});
    size_t at = 0;
    for (uint32_t d = 0; d < kRxFrequenciesKhz.size(); ++d) {
        at += sizeof(MmrfFhcV9TxReport);
        MmrfFhcV9RxReport report{};
        std::memcpy(&report, confirmData.data() + at, sizeof report);
        at += sizeof report;
        ASSERT_EQ(report.frequencyKhz, kRxFrequenciesKhz[d]);
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                for (int n = 0; n < 9; ++n) {
                    const double loss =
                        CellPower(mode, n) / 32.0 - report.rssi[path][mode][n] / 32.0;
                    EXPECT_NEAR(loss, mmrf_truth::RxLossDb(rx, path, mode, n, kRxFrequenciesKhz[d]),
                                kLsb)
                        << d << path << mode << n;
                }
            }
        }
    }
}

// The phone drops the second frequency's Tx element: the round fails on both sides.
TEST_F(StepFormBenchTest, APhoneThatDropsAnElementFailsTheRound) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.faults.droppedElement = 2;
    quorsim::truth::Set(0, truth);
    FhcStepForm form = Compose();
    Pack();
    EXPECT_EQ(Play(&form), 0);
    EXPECT_NE(fetchResult, 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
