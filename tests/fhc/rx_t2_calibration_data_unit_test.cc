// The Rx type-2 data unit of a generation-6 phone: RSSI reports of both SC paths and both GBG
// paths as the bench's route truth gives them (a level at the antenna less the route's loss,
// in whole 1/32 dB), evaluated into the unit's tables with the derived LPM rows, compared with
// that truth, and the unit's V8 base blocks stored in the phone and compared pair by pair.
// Written per command through the V8 handler, the tables correct the phone's next exchange:
// every SC and GBG step then reads flat, and the phone's blocks read back equal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "caldata/cal_data_handler_v8.h"
#include "calibration_plan_test_support.h"
#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "fhc/calibration_plan.h"
#include "foundation/ports/captured_log.h"
#include "handle/handle_array.h"
#include "handle/library_handle.h"
#include "platform/instrument_fhc_records.h"
#include "platform/quor_core_mmrf_fhc_v8_records.h"
#include "platform/quor_core_mmrf_trx_setting_v7_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_caldata_v8.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "quorsim/mmrf_truth.h"
#include "sim/mmrf_bench_link.h"
#include "sim/mmrf_exchange_tables.h"
#include "sim/sim_test_support.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::CodeOf;
namespace mmrf_truth = quorsim::mmrf_truth;

constexpr double kLsb = 1.0 / 32.0;
constexpr uint16_t kRoute = 13;
const std::vector<uint32_t> kFrequenciesKhz = {2112500, 2130000, 2147500, 2165000, 2167500};
// SC steps: the phone's LNA state n is the combination (n / 3, n % 3). HPM measures states 0,
// 4 and 7 (the reference (2, 1)); LPM the reference alone, deriving 0 and 4.
const std::vector<uint16_t> kScStates[2] = {{0, 4, 7}, {7}};
const std::vector<uint16_t> kScDerived = {0, 4};
// GBG steps: HPM on (4,0,0), (4,1,2), (6,1,2) and (6,0,0); LPM on the eLNA-4 references.
const std::vector<GbgGainStep> kGbgSteps[2] = {{{4, 0, 0}, {4, 1, 2}, {6, 1, 2}, {6, 0, 0}},
                                               {{4, 0, 0}, {4, 1, 2}}};
const std::vector<GbgGainStep> kGbgDerived = {{6, 1, 2}, {6, 0, 0}};
constexpr double kLevelDbm = -60.0;

ScGainStep GainOf(uint16_t state) {
    return ScGainStep{static_cast<uint8_t>(state / 3), static_cast<uint8_t>(state % 3), 0, 0};
}

class T2Sources final : public IRxDataUnitSources {
  public:
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return {};
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override { return 0; }
    uint32_t GetScGainStepCount(bool, uint16_t mode, uint16_t attrIdx) override {
        if (scCount != 0) {
            return attrIdx == 0 ? scCount : scCount + 1;  // another attribute measures more
        }
        return static_cast<uint32_t>(kScStates[mode].size());
    }
    int16_t GetScDlPowerByStep(bool, uint16_t, uint8_t, uint16_t, uint16_t) override {
        return static_cast<int16_t>(32 * kLevelDbm);
    }
    ScGainStep GetScGainByStep(bool, uint16_t mode, uint8_t step, uint16_t, bool) override {
        return GainOf(kScStates[mode].at(step));
    }
    bool IsLpmDerivationOff() override { return derivationOff; }
    bool IsScGainCalibrated(bool, uint16_t, uint8_t eLna, uint8_t iLna, uint16_t) override {
        if (dropReference && eLna == 2 && iLna == 1) {
            return false;
        }
        for (const uint16_t state : kScStates[0]) {
            if (GainOf(state).b0 == eLna && GainOf(state).b1 == iLna) {
                return true;
            }
        }
        return extraCalibrated && eLna == 8;
    }
    // Naming bytes that tell the combination: (10 + eLNA, 20 + iLNA), LPM 100 more.
    std::pair<uint8_t, uint8_t> GetScGainNaming(uint16_t mode, uint8_t eLna,
                                                uint8_t iLna) override {
        return {static_cast<uint8_t>(10 + eLna + 100 * mode),
                static_cast<uint8_t>(20 + iLna + 100 * mode)};
    }
    uint32_t GetScLpmCalcStepCount(uint16_t) override {
        return static_cast<uint32_t>(kScDerived.size());
    }
    ScGainStep GetScLpmCalcGainByStep(uint8_t step, uint16_t) override {
        return GainOf(kScDerived.at(step));
    }
    uint32_t GetGbgGainStepCount(bool, uint16_t mode) override {
        if (gbgCount != 0) {
            return gbgCount;
        }
        return static_cast<uint32_t>(kGbgSteps[mode].size());
    }
    int16_t GetGbgDlPowerByStep(bool, uint16_t, uint8_t) override {
        return static_cast<int16_t>(32 * kLevelDbm);
    }
    GbgGainStep GetGbgGainByStep(bool, uint16_t mode, uint8_t step) override {
        return kGbgSteps[mode].at(step);
    }
    bool IsGbgGainCalibrated(bool, uint16_t, uint8_t eLna, uint8_t i0, uint8_t i1) override {
        if (calibratedGbg.empty()) {
            return true;
        }
        return std::any_of(calibratedGbg.begin(), calibratedGbg.end(), [&](const GbgGainStep& g) {
            return g.eLna == eLna && g.i0Lna == i0 && g.i1Lna == i1;
        });
    }
    uint32_t GetGbgLpmCalcStepCount() override { return static_cast<uint32_t>(gbgDerived.size()); }
    GbgGainStep GetGbgLpmCalcGainByStep(uint8_t step) override { return gbgDerived.at(step); }
    std::optional<uint16_t> GetCrossShareCalIdx(uint32_t, uint16_t) override {
        return std::nullopt;
    }
    std::optional<std::vector<std::vector<uint32_t>>> GetRxCalFrequencyGroups(bool,
                                                                              uint16_t) override {
        return std::nullopt;
    }
    bool IsV9rCapable() override { return false; }
    uint8_t GetModemGeneration() override { return 6; }
    std::optional<uint8_t> GetDefaultCarkit(bool, uint16_t) override { return std::nullopt; }
    std::vector<TasRxStep> GetTasRxStepList(uint16_t) override { return {}; }
    // Naming bytes that tell the combination: (eLNA, iLNA0, iLNA1) as they are.
    std::array<uint8_t, 3> GetGbgGainNaming(uint16_t, uint8_t eLna, uint8_t iLna0,
                                            uint8_t iLna1) override {
        return {eLna, iLna0, iLna1};
    }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>&) override {
        return true;
    }
    bool SetRxFreqIndexMap(uint32_t, uint16_t, uint16_t,
                           const std::map<uint32_t, uint8_t>&) override {
        return true;
    }
    void CheckIfUserTerminate() override {}
    uint32_t GetRxCentralFreq(uint16_t, uint16_t) override { return 0; }
    bool GetRxCbChannelFreq(uint16_t, uint32_t*, uint32_t*) override { return false; }
    void SetOffsetPathlossCriteria(uint16_t, const std::vector<uint8_t>&) override {}

    bool derivationOff = false;
    bool extraCalibrated = false;
    bool dropReference = false;
    std::vector<GbgGainStep> gbgDerived = kGbgDerived;
    // The GBG combinations the phone calibrates; none listed: every one.
    std::vector<GbgGainStep> calibratedGbg;
    uint32_t scCount = 0;   // a step count every power mode claims, when not 0
    uint32_t gbgCount = 0;  // the same for the GBG steps
};

quorsim::MmrfGbgStepTruth TruthStep(const GbgGainStep& gain) {
    return quorsim::MmrfGbgStepTruth{gain.eLna, {gain.i0Lna, gain.i1Lna}};
}

class RxT2DataUnitTest : public quorsim_test::BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(quorsim_test::WireMmrfLink());
        route.lowKhz = 2110000;
        route.highKhz = 2170000;
        route.lossDb[0] = 3.2;
        route.lossDb[1] = 4.1;
        route.lossSlopeDbPerMHz = 0.021;
        route.lpmDeltaDb[0] = 5.5;
        route.lpmDeltaDb[1] = 6.25;
        route.nccaCouplingDb = 0.375;
        for (int n = 0; n < quorsim::kMmrfGainSteps; ++n) {
            route.gainStepDb[n] = 2.5 * n;
        }
    }

    // What the route reports at the cell level: every reading is whole 1/32 dB.
    int16_t Rssi(double lossDb) const {
        return static_cast<int16_t>(std::lround(32.0 * (kLevelDbm - lossDb)));
    }
    RxType2Report Report() const {
        RxType2Report report;
        for (int p = 0; p < 2; ++p) {
            RxScReport& sc = p == 0 ? report.scPath0Rssi : report.scPath1Rssi;
            sc.rssiGroups.resize(kFrequenciesKhz.size());
            for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
                for (int path = 0; path < 2; ++path) {
                    for (int mode = 0; mode < 2; ++mode) {
                        for (const uint16_t state : kScStates[mode]) {
                            sc.rssiGroups[f][path][mode].push_back(
                                Rssi(ScTruth(p, path, mode, state, f)));
                        }
                    }
                }
            }
        }
        report.gbgRssi.rssiGroups.resize(kFrequenciesKhz.size());
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            for (int path = 0; path < 2; ++path) {
                for (int g = 0; g < 2; ++g) {
                    for (int mode = 0; mode < 2; ++mode) {
                        auto& steps = report.gbgRssi.rssiGroups[f][path][g][mode];
                        steps.fill(-3840);
                        for (size_t s = 0; s < kGbgSteps[mode].size(); ++s) {
                            steps[s] = Rssi(GbgTruth(path, mode, kGbgSteps[mode][s], g, f));
                        }
                    }
                }
            }
        }
        return report;
    }
    // Either SC path of a type-2 route measures its state on one carrier alone.
    double ScTruth(int, int path, int mode, uint16_t state, size_t f) const {
        return mmrf_truth::RxLossDb(route, path, mode, state, kFrequenciesKhz[f]);
    }
    double GbgTruth(int path, int mode, const GbgGainStep& gain, int g, size_t f) const {
        return mmrf_truth::RxGbgLossDb(route, path, mode, TruthStep(gain), g, kFrequenciesKhz[f]);
    }

    // Every measured SC and GBG path loss of the unit is the route's truth within
    // `perReading` dB, every derived one (H - (H_ref - L_ref): three readings) within three
    // times that; with level noise of `noiseDb` (sigma) a reading may stray 4 sigma more, a
    // derived row, whose three noises add, 4 sigma times the root of three.
    void ExpectTruth(const CRxT2CalibrationDataUnit& unit, double perReading,
                     double noiseDb = 0.0) const {
        const double measured = perReading + 4 * noiseDb;
        const double derivedTolerance = 3 * perReading + 4 * noiseDb * std::sqrt(3.0);
        for (uint8_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            for (uint8_t path = 0; path < 2; ++path) {
                for (uint8_t mode = 0; mode < 2; ++mode) {
                    SCOPED_TRACE(testing::Message()
                                 << "f" << int(f) << " path" << int(path) << " mode" << int(mode));
                    for (uint8_t p = 0; p < 2; ++p) {
                        for (const uint16_t state : kScStates[0]) {
                            const bool derived = mode == 1 && state != 7;
                            const ScGainStep gain = GainOf(state);
                            EXPECT_NEAR(unit.GetScPathLoss(unit.m_pathLoss[path], mode, f, p,
                                                           gain.b0, gain.b1) *
                                            kLsb,
                                        ScTruth(p, path, mode, state, f),
                                        derived ? derivedTolerance : measured)
                                << "SC path " << int(p) << " state " << state;
                        }
                    }
                    for (uint8_t g = 0; g < 2; ++g) {
                        for (const GbgGainStep& gain : kGbgSteps[0]) {
                            const bool derived = mode == 1 && gain.eLna != 4;
                            EXPECT_NEAR(unit.GetGbgPathLoss(unit.m_pathLoss[path], mode, f, g,
                                                            gain.eLna, gain.i0Lna, gain.i1Lna) *
                                            kLsb,
                                        GbgTruth(path, mode, gain, g, f),
                                        derived ? derivedTolerance : measured)
                                << "GBG path " << int(g) << " eLNA " << int(gain.eLna);
                        }
                    }
                }
            }
        }
    }

    CRxT2CalibrationDataUnit Unit() {
        CRxT2CalibrationDataUnit unit(0, &sources);
        unit.m_band = 1;
        unit.m_calIdx = 4;
        unit.m_freqKhzList = kFrequenciesKhz;
        unit.m_rfRouteList = {kRoute, 14};
        unit.m_temperatureOffsets = {3, -3};
        return unit;
    }

    quorsim::MmrfRxRouteTruth route;
    T2Sources sources;
};

// Every measured and derived SC and GBG path loss is the route's truth within half an RSSI
// step per reading it stands on; the blocks the phone holds carry each of them in its pair.
TEST_F(RxT2DataUnitTest, EvaluatedTablesAreTheTruthAndThePhoneHoldsThemPairByPair) {
    CRxT2CalibrationDataUnit unit = Unit();
    unit.EvaluateCalibrationResult(Report());
    ExpectTruth(unit, 0.5 * kLsb);

    const std::vector<MmrfRxType2BlockV8> blocks = unit.ComposeBaseCalDataListV8();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].rfRoute[0], kRoute);
    EXPECT_EQ(blocks[0].rfRoute[1], 14);
    EXPECT_EQ(blocks[0].temperatureOffset[1], -3);
    auto request = std::make_unique<MmrfTrxSettingV8Request>();
    std::memset(request.get(), 0, sizeof *request);
    request->opMode = 1;
    request->rxType2Count = 1;
    MmrfRxType2TableEntry entry{};
    entry.blockCount = 1;
    entry.blocksPresent = 1;
    entry.route = kRoute;
    std::memcpy(request->rxType2Table, &entry, sizeof entry);
    std::memcpy(request->rxType2Blocks, &blocks[0], sizeof blocks[0]);
    MmrfTrxSettingV8Confirm confirm{};
    ASSERT_EQ(platform::QUOR_MMRf_EN_SetTRxSetting_V8_r(0, 10000, request.get(), &confirm), 0);
    ASSERT_EQ(confirm.status, 1);
    const auto held = [&](uint8_t f, uint8_t path, uint8_t mode, size_t pair) {
        const std::optional<int> loss =
            quorsim::mmrf_fhc_v7::HeldRxLoss(0, 0, 2, kRoute, kFrequenciesKhz[f], path, mode, pair);
        return loss ? *loss : -1;
    };
    for (uint8_t f = 0; f < kFrequenciesKhz.size(); ++f) {
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t p = 0; p < 2; ++p) {
                    // The calibrated combinations (0,0), (1,1), (2,1) in gain order.
                    for (size_t slot = 0; slot < kScStates[0].size(); ++slot) {
                        const ScGainStep gain = GainOf(kScStates[0][slot]);
                        EXPECT_EQ(held(f, path, mode, PartialOnPair(p, slot)),
                                  unit.GetScPathLoss(unit.m_pathLoss[path], mode, f, p, gain.b0,
                                                     gain.b1));
                    }
                    EXPECT_EQ(held(f, path, mode, PartialOnPair(p, 3)), 0);
                }
                for (uint8_t g = 0; g < 2; ++g) {
                    for (const GbgGainStep& gain : kGbgSteps[0]) {
                        EXPECT_EQ(
                            held(f, path, mode, GbgPair(gain.eLna, g, gain.i0Lna, gain.i1Lna)),
                            unit.GetGbgPathLoss(unit.m_pathLoss[path], mode, f, g, gain.eLna,
                                                gain.i0Lna, gain.i1Lna));
                    }
                    // A combination never measured is written as 0.
                    EXPECT_EQ(held(f, path, mode, GbgPair(0, g, 0, 0)), 0);
                }
            }
        }
    }
}

// A bypassed path is computed but neither tested nor stored; a saturated reading of a path
// that is calibrated fails 4000 naming it; an anchor unit and a phone that derives its own
// rows get no derived rows.
TEST_F(RxT2DataUnitTest, BypassSaturationAndTheDerivationSwitch) {
    RxType2Report saturated = Report();
    saturated.gbgRssi.rssiGroups[2][0][1][0][1] = -32768;
    {
        CRxT2CalibrationDataUnit unit = Unit();
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(saturated); }), 4000);
        EXPECT_STREQ(unit.m_status.GetDetail(), "pathlossMain");
    }
    {
        CRxT2CalibrationDataUnit unit = Unit();
        unit.m_bypassRxmCal = true;
        unit.EvaluateCalibrationResult(saturated);
        EXPECT_TRUE(unit.m_pathLoss[0].sc.empty());
        EXPECT_TRUE(unit.m_pathLoss[0].gbg.empty());
        EXPECT_FALSE(unit.m_pathLoss[1].gbg.empty());
    }
    for (const bool anchor : {false, true}) {
        for (const bool off : {false, true}) {
            SCOPED_TRACE(testing::Message() << "anchor " << anchor << " off " << off);
            sources.derivationOff = off;
            CRxT2CalibrationDataUnit unit = Unit();
            unit.m_calDataType = anchor ? CAL_DATA_RX_TYPE2_ANCHOR : CAL_DATA_RX_TYPE2;
            unit.EvaluateCalibrationResult(Report());
            const bool derived = !anchor && !off;
            EXPECT_EQ(unit.m_pathLoss[0].sc.count({1, 0, 1, 0, 0}) != 0, derived);
            EXPECT_EQ(unit.m_pathLoss[1].gbg.count({1, 0, 0, 6, 1, 2}) != 0, derived);
        }
    }
}

// Each SC path's rows name it ("P0", "P1"): a measured row holds the downlink power, both
// RSSIs and downlink power less each RSSI; a derived row holds H - (H2 - L2) with its three
// inputs, the reference being eLNA 2, iLNA 1 (state 7). Figures from the report and the
// sources' downlink power, in dB.
TEST_F(RxT2DataUnitTest, EachScRowNamesItsPathAndHoldsItsFigures) {
    const RxType2Report report = Report();
    CRxT2CalibrationDataUnit unit = Unit();
    testing_support::CapturedLog log;
    unit.EvaluateCalibrationResult(report);
    const std::vector<std::string> lines = log.TextsOf(0);
    const int dl = static_cast<int>(32 * kLevelDbm);
    const auto format = [](const char* form, auto... values) {
        char text[512];
        std::snprintf(text, sizeof text, form, values...);
        return std::string(text);
    };
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const auto& rssi = (p == 0 ? report.scPath0Rssi : report.scPath1Rssi).rssiGroups[0];
        // HPM step 1 is state 4 (eLNA 1, iLNA 1).
        const int rM = rssi[0][0][1];
        const int rD = rssi[1][0][1];
        const std::string measured =
            format("%10d,%5d,%5d,%10d,   P%d,%9.3f,%8.3f,%8.3f,%11.3f,%11.3f", 1, 1, 1,
                   static_cast<int>(kFrequenciesKhz[0]), p, dl * kLsb, rM * kLsb, rD * kLsb,
                   (dl - rM) * kLsb, (dl - rD) * kLsb);
        EXPECT_NE(std::find(lines.begin(), lines.end(), measured), lines.end()) << measured;
        // Derived step 0 is state 0 (HPM step 0); the reference is HPM step 2 and LPM step 0.
        double h[2];
        double h2[2];
        double l2[2];
        double value[2];
        for (int path = 0; path < 2; ++path) {
            h[path] = (dl - rssi[path][0][0]) * kLsb;
            h2[path] = (dl - rssi[path][0][2]) * kLsb;
            l2[path] = (dl - rssi[path][1][0]) * kLsb;
            value[path] = h[path] - (h2[path] - l2[path]);
        }
        const std::string derived = format(
            "%10d,%5d,%5d,%10d,   P%d,%9s,%8s,%8s,%11.3f,%11.3f, PathLoss_M = H_M - (H2_M - L2_M) "
            "= %.3f - (%.3f - %.3f), PathLoss_D = H_D - (H2_D - L2_D) = %.3f - (%.3f - %.3f)",
            0, 0, 0, static_cast<int>(kFrequenciesKhz[0]), p, "*", "*", "*", value[0], value[1],
            h[0], h2[0], l2[0], h[1], h2[1], l2[1]);
        EXPECT_NE(std::find(lines.begin(), lines.end(), derived), lines.end()) << derived;
    }
}

// Gain indexes outside the GBG range, a report without a step, a derived combination whose
// reference is missing, and an SC count that does not end at the measured and derived steps
// fail 3000; the whole block list fails, never a shorter one.
TEST_F(RxT2DataUnitTest, BadIndexesShortReportsAndMiscountedSlotsFail) {
    {
        sources.gbgDerived = {{8, 0, 0}};
        CRxT2CalibrationDataUnit unit = Unit();
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(Report()); }), 3000);
        EXPECT_STREQ(unit.m_status.GetDetail(),
                     "Index out of range:iLnaRx0Idx or iLnaRx1Idx or eLnaIdx");
        sources.gbgDerived = {{5, 2, 2}};
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(Report()); }), 3000);
        sources.gbgDerived = kGbgDerived;
    }
    {
        RxType2Report report = Report();
        report.scPath1Rssi.rssiGroups.resize(2);
        CRxT2CalibrationDataUnit unit = Unit();
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(report); }), 3000);
        EXPECT_STREQ(unit.m_status.GetDetail(), "Index out of range:freqIdx");
    }
    {
        CRxT2CalibrationDataUnit unit = Unit();
        unit.EvaluateCalibrationResult(Report());
        sources.extraCalibrated = true;  // combinations eLNA 8 calibrated but never measured
        EXPECT_EQ(CodeOf([&] { unit.ComposeBaseCalDataListV8(); }), 3000);
        EXPECT_STREQ(unit.m_status.GetDetail(), "Index out of range:lanModeIdx");
        sources.extraCalibrated = false;
        sources.dropReference = true;  // two slots where three steps were measured
        EXPECT_EQ(CodeOf([&] { unit.ComposeBaseCalDataListV8(); }), 3000);
        EXPECT_STREQ(unit.m_status.GetDetail(),
                     "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::FillBaseScPathLoss");
    }
}

// The type-2 tables span the unit's five frequencies, two power modes and two paths of each
// kind: a getter or setter past them logs which level it left; a getter fails for want of
// data, a setter naming the index; a gain index outside the SC or GBG ranges is an index
// failure before anything is looked up.
TEST_F(RxT2DataUnitTest, SlotsBeyondTheTablesAreLoggedAndFailForWantOfData) {
    CRxT2CalibrationDataUnit unit = Unit();
    RxT2PathLossTable& table = unit.m_pathLoss[0];
    unit.SetScPathLoss(&table, 1, 4, 1, 8, 2, 11);
    unit.SetGbgPathLoss(&table, 1, 4, 1, 7, 2, 2, 22);
    const std::string cls = "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::";
    const std::string noSc = "3000 NULL pointer:dataPtr|GetScPathLossDataPtr() failed";
    const std::string noGbg = "3000 NULL pointer:dataPtr|GetGbgPathLossDataPtr() failed";
    const std::string badSc = "3000 Index out of range:elnaIdx or ilnaIdx|";
    // A setter names the index its slot lies beyond.
    const auto refusedSc = [](const char* index) {
        return std::string("3000 Index out of range:") + index + "|GetScPathLossDataPtr() failed";
    };
    const auto refusedGbg = [](const char* index) {
        return std::string("3000 Index out of range:") + index + "|GetGbgPathLossDataPtr() failed";
    };
    const std::string badGbg = "3000 Index out of range:elnaIdx or ilnaP0Idx or ilnaP1Idx|";
    struct Case {
        const char* method;
        std::function<int16_t()> call;
        std::string outcome;  // "code detail|last error line's text after the method name"
        std::string condition;
    };
    const auto sc = [&](uint8_t mode, uint8_t f, uint8_t p, uint8_t e, uint8_t i) {
        return [&, mode, f, p, e, i] { return unit.GetScPathLoss(table, mode, f, p, e, i); };
    };
    const auto gbg = [&](uint8_t mode, uint8_t f, uint8_t p, uint8_t e, uint8_t i0, uint8_t i1) {
        return [&, mode, f, p, e, i0, i1] {
            return unit.GetGbgPathLoss(table, mode, f, p, e, i0, i1);
        };
    };
    const auto setSc = [&](uint8_t mode, uint8_t f, uint8_t p, uint8_t e, uint8_t i) {
        return [&, mode, f, p, e, i] {
            unit.SetScPathLoss(&table, mode, f, p, e, i, 1);
            return int16_t{0};
        };
    };
    const auto setGbg = [&](uint8_t mode, uint8_t f, uint8_t p, uint8_t e, uint8_t i0, uint8_t i1) {
        return [&, mode, f, p, e, i0, i1] {
            unit.SetGbgPathLoss(&table, mode, f, p, e, i0, i1, 1);
            return int16_t{0};
        };
    };
    const std::vector<Case> cases = {
        {"GetScPathLoss", sc(1, 4, 1, 8, 2), "11", ""},
        {"GetScPathLoss", sc(1, 4, 1, 9, 2),
         badSc + "elnaIdx = 9, ilnaIdx = 2 is not allowed, failed", ""},
        {"GetScPathLoss", sc(1, 5, 1, 8, 2), noSc,
         "freqArrIdx = 5 >= pathLoss.size() = 5, unexpected condition"},
        {"GetScPathLoss", sc(2, 4, 1, 8, 2), noSc,
         "pwrModeIdx = 2 >= pathLoss[freqArrIdx:4].size() = 2, unexpected condition"},
        {"GetScPathLoss", sc(1, 4, 2, 8, 2), noSc,
         "partialOnPath = 2 >= pathLoss[freqArrIdx:4][pwrModeIdx:1].size() = 2, unexpected "
         "condition"},
        {"GetGbgPathLoss", gbg(1, 4, 1, 7, 2, 2), "22", ""},
        {"GetGbgPathLoss", gbg(1, 4, 1, 7, 2, 3),
         badGbg + "elnaIdx = 7, ilnaP0Idx = 2, ilnaP1Idx = 3 is not allowed, failed", ""},
        {"GetGbgPathLoss", gbg(1, 4, 1, 7, 3, 2),
         badGbg + "elnaIdx = 7, ilnaP0Idx = 3, ilnaP1Idx = 2 is not allowed, failed", ""},
        {"GetGbgPathLoss", gbg(1, 4, 2, 7, 2, 2), noGbg,
         "gbgPath = 2 >= pathLoss[freqArrIdx:4][pwrModeIdx:1].size() = 2, unexpected condition"},
        {"GetGbgPathLoss", gbg(1, 5, 0, 7, 2, 2), noGbg,
         "freqArrIdx = 5 >= pathLoss.size() = 5, unexpected condition"},
        {"SetScPathLoss", setSc(0, 0, 2, 0, 0), refusedSc("partialOnPath"),
         "partialOnPath = 2 >= pathLoss[freqArrIdx:0][pwrModeIdx:0].size() = 2, unexpected "
         "condition"},
        {"SetScPathLoss", setSc(0, 0, 0, 0, 3),
         badSc + "elnaIdx = 0, ilnaIdx = 3 is not allowed, failed", ""},
        {"SetScPathLoss", setSc(0, 5, 0, 0, 0), refusedSc("freqArrIdx"),
         "freqArrIdx = 5 >= pathLoss.size() = 5, unexpected condition"},
        {"SetGbgPathLoss", setGbg(2, 0, 0, 0, 0, 0), refusedGbg("pwrModeIdx"),
         "pwrModeIdx = 2 >= pathLoss[freqArrIdx:0].size() = 2, unexpected condition"},
        {"SetGbgPathLoss", setGbg(0, 0, 0, 8, 0, 0),
         badGbg + "elnaIdx = 8, ilnaP0Idx = 0, ilnaP1Idx = 0 is not allowed, failed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.outcome);
        const size_t before = table.sc.size() + table.gbg.size();
        testing_support::CapturedLog log;
        std::string outcome;
        try {
            outcome = std::to_string(c.call());
        } catch (const CQuorErrorStatus& status) {
            std::string last;
            for (const auto& line : log.Lines()) {
                if (line.level == LOG_LEVEL_ERROR) {
                    last = line.text;
                }
            }
            const std::string prefix = cls + c.method + "() ";
            outcome = std::to_string(status.GetCode()) + " " + status.GetDetail() + "|" +
                      (last.rfind(prefix, 0) == 0 ? last.substr(prefix.size()) : last);
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, "unexpected condition"),
                  c.condition.empty() ? 0u : 1u);
        if (!c.condition.empty()) {
            EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, cls + c.method + "() " + c.condition), 1u);
        }
        EXPECT_EQ(table.sc.size() + table.gbg.size(), before) << "a failed call stores nothing";
    }
}

// Path 1 selects the diversity tables; path 0 and any other the main ones.
TEST_F(RxT2DataUnitTest, OnlyPathOneSelectsTheDiversityTables) {
    CRxT2CalibrationDataUnit unit = Unit();
    unit.SetScPathLoss(&unit.m_pathLoss[0], 0, 1, 0, 2, 1, 100);
    unit.SetScPathLoss(&unit.m_pathLoss[1], 0, 1, 0, 2, 1, 200);
    unit.SetGbgPathLoss(&unit.m_pathLoss[0], 0, 1, 1, 4, 0, 0, 300);
    unit.SetGbgPathLoss(&unit.m_pathLoss[1], 0, 1, 1, 4, 0, 0, 400);
    for (const auto& [path, diversity] :
         std::vector<std::pair<uint8_t, bool>>{{0, false}, {1, true}, {2, false}, {7, false}}) {
        SCOPED_TRACE(int(path));
        EXPECT_EQ(unit.GetScPathLoss(unit.GetScPathLossTableCopy(path), 0, 1, 0, 2, 1),
                  diversity ? 200 : 100);
        EXPECT_EQ(unit.GetGbgPathLoss(unit.GetGbgPathLossTableCopy(path), 0, 1, 1, 4, 0, 0),
                  diversity ? 400 : 300);
    }
}

// The GBG RSSI look-up tests each index against the list it selects in, outermost first, and
// names the first one outside with its own line.
TEST_F(RxT2DataUnitTest, EachGbgRssiIndexOutsideItsListFailsWithItsOwnLine) {
    CRxT2CalibrationDataUnit unit = Unit();
    RxType2Report report;
    // One frequency of two antenna paths, two GBG paths, two power modes and 48 steps each.
    report.gbgRssi.rssiGroups.resize(1);
    report.gbgRssi.rssiGroups[0][1][1][1][47] = -1234;
    EXPECT_EQ(unit.GetGbgRssiValFromRpt(report, 0, 1, 1, 1, 47), -1234);
    const std::string name =
        "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::GetGbgRssiValFromRpt() ";
    struct Case {
        size_t f, ant, gbg, mode, step;
        const char* detail;
        std::string line;
    };
    const std::vector<Case> cases = {
        {1, 0, 0, 0, 0, "freqIdx", "freqIdx = 1 >= 1, failed"},
        {0, 2, 0, 0, 0, "antPath", "freqIdx = 0, antPath = 2 >= 2, failed"},
        {0, 1, 2, 0, 0, "gbgPath", "freqIdx = 0, antPath = 1, gbgPath = 2 >= 2, failed"},
        {0, 1, 1, 2, 0, "powerModeIdx",
         "freqIdx = 0, antPath = 1, gbgPath = 1, powerModeIdx = 2 >= 2, failed"},
        {0, 1, 1, 1, 48, "stepIdx",
         "freqIdx = 0, antPath = 1, gbgPath = 1, powerModeIdx = 1, stepIdx 48 >= 48, failed"},
        {5, 9, 9, 9, 9, "freqIdx", "freqIdx = 5 >= 1, failed"},  // outermost first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        testing_support::CapturedLog log;
        EXPECT_EQ(
            CodeOf([&] { unit.GetGbgRssiValFromRpt(report, c.f, c.ant, c.gbg, c.mode, c.step); }),
            3000);
        EXPECT_EQ(std::string(unit.m_status.GetDetail()),
                  std::string("Index out of range:") + c.detail);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, name + c.line), 1u);
    }
}

// The SC RSSI look-up does the same over its frequency, antenna path, power mode and step.
TEST_F(RxT2DataUnitTest, EachScRssiIndexOutsideItsListFailsWithItsOwnLine) {
    CRxT2CalibrationDataUnit unit = Unit();
    RxScReport report;
    // One frequency of two antenna paths and two power modes; eight steps on path 1, mode 1.
    report.rssiGroups.resize(1);
    report.rssiGroups[0][1][1].assign(8, 0);
    report.rssiGroups[0][1][1][7] = -4321;
    EXPECT_EQ(unit.GetScRssiValFromRpt(report, 0, 1, 1, 7), -4321);
    const std::string name =
        "QUORCalibrationLibrary::CRxCalibrationDataUnit::GetScRssiValFromRpt() ";
    struct Case {
        size_t f, ant, mode, step;
        const char* detail;
        std::string line;
    };
    const std::vector<Case> cases = {
        {1, 0, 0, 0, "freqIdx", "freqIdx = 1 >= 1, failed"},
        {0, 2, 0, 0, "antPath", "freqIdx = 0, antPath = 2 >= 2, failed"},
        {0, 1, 2, 0, "powerModeIdx", "freqIdx = 0, antPath = 1, powerModeIdx = 2 >= 2, failed"},
        {0, 1, 1, 8, "stepIdx",
         "freqIdx = 0, antPath = 1, powerModeIdx = 1, stepIdx 8 >= 8, failed"},
        {0, 1, 0, 0, "stepIdx",
         "freqIdx = 0, antPath = 1, powerModeIdx = 0, stepIdx 0 >= 0, failed"},
        {5, 9, 9, 9, "freqIdx", "freqIdx = 5 >= 1, failed"},  // outermost first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unit.GetScRssiValFromRpt(report, c.f, c.ant, c.mode, c.step); }),
                  3000);
        EXPECT_EQ(std::string(unit.m_status.GetDetail()),
                  std::string("Index out of range:") + c.detail);
        EXPECT_EQ(log.Count(LOG_LEVEL_ERROR, name + c.line), 1u);
    }
}

// The block header holds two RF routes (at 2 and 4) and a reserved word (at 6) that a third
// route of the list does not reach; a unit of more than 64 frequencies fails the fill 3000
// with the size logged against the limit.
TEST_F(RxT2DataUnitTest, TheHeaderTakesTwoRoutesAndMoreThanSixtyFourFrequenciesFail) {
    CRxT2CalibrationDataUnit unit = Unit();
    unit.EvaluateCalibrationResult(Report());
    unit.m_rfRouteList = {kRoute, 14, 99};
    const std::vector<MmrfRxType2BlockV8> blocks = unit.ComposeBaseCalDataListV8();
    ASSERT_EQ(blocks.size(), 1u);
    uint8_t header[8];
    std::memcpy(header, &blocks[0], sizeof header);
    EXPECT_EQ(header[2] | header[3] << 8, kRoute);
    EXPECT_EQ(header[4] | header[5] << 8, 14);
    EXPECT_EQ(header[6] | header[7] << 8, 0) << "the reserved word";
    unit.m_rfRouteList = {kRoute};
    const std::vector<MmrfRxType2BlockV8> one = unit.ComposeBaseCalDataListV8();
    ASSERT_EQ(one.size(), 1u);
    std::memcpy(header, &one[0], sizeof header);
    EXPECT_EQ(header[4] | header[5] << 8, 0) << "a unit of one RF route";

    CRxT2CalibrationDataUnit wide = Unit();
    wide.EvaluateCalibrationResult(Report());
    wide.m_freqKhzList.resize(65, 2150000);
    testing_support::CapturedLog log;
    EXPECT_EQ(CodeOf([&] { wide.ComposeBaseCalDataListV8(); }), 3000);
    EXPECT_STREQ(wide.m_status.GetDetail(),
                 "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::FillBaseScPathLoss");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                        "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::FillBaseScPathLoss() "
                        "scPathLoss.size() = 65 > MMTST_MAX_FHC_FREQ_NUM_V8 = 64, unexpected "
                        "condition"),
              1u);
}

// An anchor record holds twelve GBG steps a power mode: a calibrated step beyond the
// attribute's count, or a thirteenth even when the attribute claims thirteen, fails 3000 at
// that step rather than being written.
TEST_F(RxT2DataUnitTest, AThirteenthAnchorGbgStepFails) {
    sources.scCount = 3;  // attribute 0: the three SC combinations in both power modes
    for (uint8_t e = 0; e < 2; ++e) {
        for (uint8_t i0 = 0; i0 < 3; ++i0) {
            for (uint8_t i1 = 0; i1 < 3; ++i1) {
                if (sources.calibratedGbg.size() < 13) {
                    sources.calibratedGbg.push_back({e, i0, i1});
                }
            }
        }
    }
    CRxT2CalibrationDataUnit unit = Unit();
    unit.m_calDataType = CAL_DATA_RX_TYPE2_ANCHOR;
    for (uint8_t ant = 0; ant < 2; ++ant) {
        for (uint8_t mode = 0; mode < 2; ++mode) {
            for (uint8_t p = 0; p < 2; ++p) {
                for (const uint16_t state : kScStates[0]) {
                    unit.SetScPathLoss(&unit.m_pathLoss[ant], mode, 0, p, GainOf(state).b0,
                                       GainOf(state).b1, 100);
                }
                for (const GbgGainStep& g : sources.calibratedGbg) {
                    unit.SetGbgPathLoss(&unit.m_pathLoss[ant], mode, 0, p, g.eLna, g.i0Lna, g.i1Lna,
                                        200);
                }
            }
        }
    }
    auto record = std::make_unique<MmrfRxType2AnchorRecordV8>();
    const std::vector<uint32_t> one = {kFrequenciesKhz[0]};
    sources.gbgCount = 12;
    sources.calibratedGbg.pop_back();  // twelve: the record takes them
    EXPECT_EQ(CodeOf([&] { unit.ComposeAnchorCalData(record.get(), one); }), 0)
        << unit.m_status.GetDetail();
    EXPECT_EQ(record->frequencyCount, 1);
    // One calibrated step more than the attribute claims fails at that step.
    sources.gbgCount = 11;
    testing_support::CapturedLog log;
    EXPECT_EQ(CodeOf([&] { unit.ComposeAnchorCalData(record.get(), one); }), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(), "Index out of range:stepIdx");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                        "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::FillAnchorGbgPathLoss() "
                        "pwrModeIdx = 0, stepIdx = 11 >= expectedStepCount = 11, unexpected "
                        "condition"),
              1u);
    // The frequency's line comes before its fill, so a failing fill still names it.
    size_t named = 0;
    for (const auto& line : log.Lines()) {
        named += line.text ==
                         "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::"
                         "ComposeAnchorCalData() freqArrIdx = 0, freqIdx = 0, freq_khz = " +
                             std::to_string(kFrequenciesKhz[0])
                     ? 1
                     : 0;
    }
    EXPECT_EQ(named, 1u);
    sources.calibratedGbg.push_back({1, 1, 0});
    sources.gbgCount = 13;
    log.Clear();
    EXPECT_EQ(CodeOf([&] { unit.ComposeAnchorCalData(record.get(), one); }), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(), "Index out of range:stepIdx");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                        "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::FillAnchorGbgPathLoss() "
                        "pwrModeIdx = 0, stepIdx = 12 >= "
                        "MMTST_MAX_RX_ANCHOR_PWR_STEP_PER_MODE_ACCESS_NUM_V8 = 12, unexpected "
                        "condition"),
              1u);
    // The SC steps: four claimed where three are calibrated.
    sources.gbgCount = 12;
    sources.calibratedGbg.pop_back();
    sources.scCount = 4;
    log.Clear();
    EXPECT_EQ(CodeOf([&] { unit.ComposeAnchorCalData(record.get(), one); }), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(),
                 "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::FillAnchorScPathLoss");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                        "QUORCalibrationLibrary::CRxT2CalibrationDataUnit::FillAnchorScPathLoss() "
                        "pwrModeIdx = 0, final stepIdx = 3 != expectedStepCount = 4, unexpected "
                        "condition"),
              1u);
}

// A generation-6 round of the route on the V8 phone: an SC block per path and a GBG block at
// every frequency, played by the instrument through the compensated lossy link, as the unit's
// sources name the steps (GBG sequence k: the k-th entry of the phone's GBG gain table).
class RxT2V8RoundTest : public RxT2DataUnitTest {
  protected:
    static constexpr uint16_t kCalIndex = 77;

    void SetUp() override {
        RxT2DataUnitTest::SetUp();
        quorsim::dynamic::UseDornPhone(0);
        route.band = 1;
        route.calIndex = kCalIndex;
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        for (const auto& [key, other] : truth.mmrf.rx) {
            ASSERT_FALSE(other.band == route.band && other.calIndex == kCalIndex);
        }
        truth.mmrf.rx[{0, 977}] = route;
        for (int mode = 0; mode < 2; ++mode) {
            truth.mmrf.gbgSteps[0][mode].clear();
            for (const GbgGainStep& gain : kGbgSteps[mode]) {
                truth.mmrf.gbgSteps[0][mode].push_back(TruthStep(gain));
            }
        }
        quorsim::truth::Set(0, truth);
    }

    template <typename Block>
    static void FillBlock(const std::vector<uint16_t> (&sequence)[2], Block* block) {
        block->band = 1;
        block->calIndex = kCalIndex;
        block->isBaseCal = 1;
        block->frequencyCount = static_cast<uint16_t>(kFrequenciesKhz.size());
        std::copy(kFrequenciesKhz.begin(), kFrequenciesKhz.end(), block->frequencyKhz);
        for (int mode = 0; mode < 2; ++mode) {
            block->stepCount[mode] = static_cast<uint8_t>(sequence[mode].size());
            for (size_t i = 0; i < sequence[mode].size(); ++i) {
                block->calSequence[mode][i] = sequence[mode][i];
                block->dlPower[mode][i] = static_cast<int16_t>(32 * kLevelDbm);
            }
        }
    }

    // Runs the round; its confirm, the instrument's configure and fetch answers.
    struct Round {
        int dut = -1;
        int config = -1;
        int fetch = -1;
        std::unique_ptr<MmrfFhcV8StartConfirm> confirm = std::make_unique<MmrfFhcV8StartConfirm>();
    };
    // `everyStateInLpm`: LPM measures the HPM steps too, the ones the calibration derives.
    Round Run(bool everyStateInLpm = false) {
        const std::vector<uint16_t> sc[2] = {kScStates[0],
                                             everyStateInLpm ? kScStates[0] : kScStates[1]};
        const size_t gbgCounts[2] = {kGbgSteps[0].size(),
                                     (everyStateInLpm ? kGbgSteps[0] : kGbgSteps[1]).size()};
        auto request = std::make_unique<MmrfFhcV8StartRequest>();
        request->rat = 0;
        request->rxSc.unitCount = 2;
        request->rxSc.blockCount[0] = 1;
        request->rxSc.blockCount[1] = 1;
        request->rxGbg.unitCount = 1;
        request->rxGbg.blockCount[0] = 1;
        for (uint32_t p = 0; p < 2; ++p) {
            FillBlock(sc, &request->rxScBlock[p]);
            request->rxScBlock[p].partialOnPath = p;
        }
        std::vector<uint16_t> gbgSequence[2];
        for (int mode = 0; mode < 2; ++mode) {
            for (uint16_t k = 0; k < gbgCounts[mode]; ++k) {
                gbgSequence[mode].push_back(k);
            }
        }
        FillBlock(gbgSequence, &request->rxGbgBlock[0]);
        std::vector<FhcInstrumentStep> steps;
        for (const uint32_t khz : kFrequenciesKhz) {
            const size_t perPosition[3] = {sc[0].size() + sc[1].size(), sc[0].size() + sc[1].size(),
                                           gbgCounts[0] + gbgCounts[1]};
            for (const size_t count : perPosition) {
                for (size_t i = 0; i < count; ++i) {
                    steps.push_back(quorsim_test::RxStepAt(khz, kLevelDbm));
                }
                steps.push_back(quorsim_test::SwitchStep());
            }
        }
        Round round;
        FhcInstruction instruction{0, 1, {}, static_cast<int32_t>(steps.size()), steps.data()};
        round.config = platform::VANTIX_EN_FHC_Config_r(0, &instruction);
        round.dut = platform::QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r(0, 10000, request.get(),
                                                               round.confirm.get());
        std::vector<FhcResultItem> items;
        round.fetch = quorsim_test::FetchStepResults(0, &instruction, &items);
        return round;
    }

    // The unit's report of the round's confirm: SC blocks 0 and 1 are paths 0 and 1, each
    // frequency one SC and one GBG entry in block order.
    static RxType2Report ReportOf(const MmrfFhcV8StartConfirm& confirm) {
        RxType2Report report;
        const size_t n = kFrequenciesKhz.size();
        for (int p = 0; p < 2; ++p) {
            RxScReport& sc = p == 0 ? report.scPath0Rssi : report.scPath1Rssi;
            sc.rssiGroups.resize(n);
            for (size_t f = 0; f < n; ++f) {
                for (int path = 0; path < 2; ++path) {
                    for (int mode = 0; mode < 2; ++mode) {
                        const int16_t* rssi = confirm.rxScRoute[p * n + f].rssi[path][mode];
                        sc.rssiGroups[f][path][mode].assign(rssi, rssi + kScStates[mode].size());
                    }
                }
            }
        }
        report.gbgRssi.rssiGroups.resize(n);
        for (size_t f = 0; f < n; ++f) {
            for (int path = 0; path < 2; ++path) {
                for (int g = 0; g < 2; ++g) {
                    for (int mode = 0; mode < 2; ++mode) {
                        std::memcpy(report.gbgRssi.rssiGroups[f][path][g][mode].data(),
                                    confirm.rxGbgRoute[f].rssi[path][mode][g],
                                    sizeof confirm.rxGbgRoute[f].rssi[path][mode][g]);
                    }
                }
            }
        }
        return report;
    }
};

// With noise on the readings and the cable's loss compensated, every measured path loss is
// the truth within half an RSSI step and the noise's spread (under 1/32 dB), every derived one
// within half a step per reading it stands on (1.5/32 dB) and the spread of their noises.
TEST_F(RxT2V8RoundTest, TheUnitsEvaluationOfTheBenchRoundIsTheTruth) {
    quorsim::rf::SetNoise({0.0, 0.0, 0.003, 0.0});
    const Round round = Run();
    ASSERT_EQ(round.config, 0);
    ASSERT_EQ(round.dut, 0);
    ASSERT_EQ(round.confirm->status, 1) << round.confirm->text;
    EXPECT_EQ(round.fetch, 0);
    const size_t gbgFrequencies = round.confirm->rxGbg.frequencyCount[0];
    const uint32_t gbgKhz = round.confirm->rxGbgRoute[3].frequencyKhz;
    EXPECT_EQ(gbgFrequencies, kFrequenciesKhz.size());
    EXPECT_EQ(gbgKhz, kFrequenciesKhz[3]);
    CRxT2CalibrationDataUnit unit = Unit();
    unit.EvaluateCalibrationResult(ReportOf(*round.confirm));
    ExpectTruth(unit, 0.5 * kLsb, 0.003);
}

// A phone that drops a GBG position fails the round and the fetch; a saturating front end
// reports -32768, which the evaluation refuses with 4000 naming the path.
TEST_F(RxT2V8RoundTest, ADroppedGbgStepOrASaturatingFrontEndFails) {
    {
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.mmrf.faults.droppedElement = 5;  // frequency 1: SC 3, SC 4, GBG 5
        quorsim::truth::Set(0, truth);
        const Round round = Run();
        ASSERT_EQ(round.dut, 0);
        EXPECT_EQ(round.confirm->status, 0);
        EXPECT_NE(std::string(round.confirm->text).find("Rx GBG block 0 position 1 dropped"),
                  std::string::npos)
            << round.confirm->text;
        EXPECT_NE(round.fetch, 0);
        const int16_t unmeasured = round.confirm->rxGbgRoute[1].rssi[0][0][0][0];
        EXPECT_EQ(unmeasured, 0);
        truth.mmrf.faults.droppedElement.reset();
        quorsim::truth::Set(0, truth);
    }
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.rx[{0, 977}].saturationDbm = kLevelDbm - 1.0;
    quorsim::truth::Set(0, truth);
    const Round round = Run();
    ASSERT_EQ(round.dut, 0);
    ASSERT_EQ(round.confirm->status, 1) << round.confirm->text;
    const int16_t saturated = round.confirm->rxGbgRoute[0].rssi[0][0][1][0];
    EXPECT_EQ(saturated, -32768);
    CRxT2CalibrationDataUnit unit = Unit();
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(ReportOf(*round.confirm)); }), 4000);
    EXPECT_STREQ(unit.m_status.GetDetail(), "pathlossMain");
}

// The route calibrated on the bench and written per command through the V8 handler of a
// library handle, on a phone that calibrates the HPM states in both power modes and whose LPM
// GBG gain table holds the HPM steps after the eLNA-4 references the calibration plays.
class RxT2V8StoreTest : public RxT2V8RoundTest {
  protected:
    void SetUp() override {
        RxT2V8RoundTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        quorsim::MmrfRxRouteTruth& held = truth.mmrf.rx.at({0, 977});
        for (int mode = 0; mode < 2; ++mode) {
            held.calibratedNvIndexes[mode].assign(kScStates[0].begin(), kScStates[0].end());
        }
        truth.mmrf.gbgSteps[0][1].clear();
        for (const GbgGainStep& gain : kGbgSteps[0]) {
            truth.mmrf.gbgSteps[0][1].push_back(TruthStep(gain));
        }
        quorsim::truth::Set(0, truth);
        plan_testing::SetLteGeneration(0, 6);
        sources.calibratedGbg = kGbgSteps[0];
        m_factory.emplace(&target_testing::BuildProfileTargetInformation);
        ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
        m_handle = QUORCalibrationLibrary_Handle_Array::Instance().Get(0);
        ASSERT_NE(m_handle, nullptr);
        CalUnitRouteKey& key = m_route.MutableRouteKey();
        key.type = CAL_DATA_RX_TYPE2;
        key.band = 1;
        key.calIndex = kCalIndex;
        key.frequencies = kFrequenciesKhz;
        key.sxOrRfRouteList = {kRoute, 14};
    }
    void TearDown() override {
        EXPECT_EQ(QUORCalibrationLibrary_DeInit(0), 0);
        m_factory.reset();
        RxT2V8RoundTest::TearDown();
    }

    std::unique_ptr<CCalDataHandlerV8> Handler() {
        auto handler = std::make_unique<CCalDataHandlerV8>(*m_handle, 0, 0);
        handler->SetErrorStatus(&handlerStatus);
        handler->SetDataUnitSources(&txSources, &sources);
        EXPECT_TRUE(handler->InitialRouteList({&m_route}));
        return handler;
    }
    static CRxT2CalibrationDataUnit& UnitOf(CCalDataHandlerV8& handler) {
        return static_cast<CRxT2CalibrationDataUnit&>(*handler.Units().at(0));
    }
    // The round evaluated by the handler into its unit.
    void Calibrate(CCalDataHandlerV8* handler) {
        const Round round = Run();
        ASSERT_EQ(round.dut, 0);
        ASSERT_EQ(round.confirm->status, 1) << round.confirm->text;
        CCalibrationPlan plan(*m_handle, 0, 0);
        RouteReport report;
        report.type = CAL_DATA_RX_TYPE2;
        report.calIndex = kCalIndex;
        report.unitIndex = 0;
        report.rxRpt.rxT2Rpt = ReportOf(*round.confirm);
        plan.routeReports.push_back(report);
        ASSERT_TRUE(handler->EvaluateCalibrationResult(plan));
    }

    // A round that measures every state of the HPM sequences in both power modes; per
    // frequency, antenna path and power mode the level less each reading (1/32 dB): both SC
    // paths' states, then both GBG carrier paths' steps.
    std::vector<int> Residuals() {
        const Round round = Run(true);
        EXPECT_EQ(round.dut, 0);
        EXPECT_EQ(round.confirm->status, 1) << round.confirm->text;
        const int level = static_cast<int>(32 * kLevelDbm);
        const size_t n = kFrequenciesKhz.size();
        std::vector<int> residuals;
        for (size_t f = 0; f < n; ++f) {
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < 2; ++mode) {
                    for (size_t p = 0; p < 2; ++p) {
                        for (size_t s = 0; s < kScStates[0].size(); ++s) {
                            residuals.push_back(
                                level - round.confirm->rxScRoute[p * n + f].rssi[path][mode][s]);
                        }
                    }
                    for (int g = 0; g < 2; ++g) {
                        for (size_t k = 0; k < kGbgSteps[0].size(); ++k) {
                            residuals.push_back(
                                level - round.confirm->rxGbgRoute[f].rssi[path][mode][g][k]);
                        }
                    }
                }
            }
        }
        return residuals;
    }
    // The route's truth (1/32 dB) in the order of the residuals.
    std::vector<double> TruthLsb() const {
        std::vector<double> truth;
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < 2; ++mode) {
                    for (int p = 0; p < 2; ++p) {
                        for (const uint16_t state : kScStates[0]) {
                            truth.push_back(32 * ScTruth(p, path, mode, state, f));
                        }
                    }
                    for (int g = 0; g < 2; ++g) {
                        for (const GbgGainStep& gain : kGbgSteps[0]) {
                            truth.push_back(32 * GbgTruth(path, mode, gain, g, f));
                        }
                    }
                }
            }
        }
        return truth;
    }
    // How many residuals are not the truth within 1/32 dB: a phone that corrects nothing.
    size_t Uncorrected(const std::vector<int>& residuals) const {
        const std::vector<double> truth = TruthLsb();
        EXPECT_EQ(residuals.size(), truth.size());
        size_t off = 0;
        for (size_t i = 0; i < std::min(residuals.size(), truth.size()); ++i) {
            off += std::abs(residuals[i] - truth[i]) > 1.0 ? 1 : 0;
        }
        return off;
    }
    // How many residuals lie beyond 1/32 dB of zero, a derived LPM row's beyond
    // `derivedToleranceLsb`.
    static size_t OffTheTruth(const std::vector<int>& residuals, double derivedToleranceLsb) {
        size_t off = 0;
        for (size_t i = 0; i < residuals.size(); ++i) {
            off += std::abs(residuals[i]) > (Derived(i) ? derivedToleranceLsb : 1.0) ? 1 : 0;
        }
        return off;
    }
    // Whether residual i is of a row the calibration derived: an LPM SC state other than the
    // reference, an LPM GBG step off eLNA 4.
    static bool Derived(size_t i) {
        const size_t within = i % kPerMode;
        if ((i / kPerMode) % 2 == 0) {
            return false;
        }
        const size_t sc = 2 * kScStates[0].size();
        return within < sc ? kScStates[0][within % kScStates[0].size()] != 7
                           : kGbgSteps[0][(within - sc) % kGbgSteps[0].size()].eLna != 4;
    }
    // Place of a residual: frequency f, antenna path, power mode, then SC path p's state s or
    // GBG carrier path g's step k.
    static size_t ScAt(size_t f, int path, int mode, size_t p, size_t s) {
        return ((f * 2 + path) * 2 + mode) * kPerMode + p * kScStates[0].size() + s;
    }
    static size_t GbgAt(size_t f, int path, int mode, size_t g, size_t k) {
        return ((f * 2 + path) * 2 + mode) * kPerMode + 2 * kScStates[0].size() +
               g * kGbgSteps[0].size() + k;
    }
    static constexpr size_t kPerMode = 2 * 3 + 2 * 4;

    void ExpectFlatAfterTheWrite(double noise) {
        quorsim::rf::SetNoise({0.0, 0.0, noise, 0.0});
        EXPECT_EQ(Uncorrected(Residuals()), 0u) << "a phone that holds no table reads the truth";
        auto handler = Handler();
        ASSERT_NO_FATAL_FAILURE(Calibrate(handler.get()));
        ExpectTruth(UnitOf(*handler), 0.5 * kLsb, noise);
        ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase)) << handlerStatus.GetStatusText();
        // The next exchange reads raw again, the route's truth as before the write, so a
        // rework run finds the same losses.
        EXPECT_EQ(Uncorrected(Residuals()), 0u) << "the phone holding tables reads the truth";

        // A fresh unit of the route reads back the five frequencies written, no row for the
        // block's eleven empty slots, and the tables as written.
        auto fresh = Handler();
        ASSERT_TRUE(fresh->ReadNvramData(kNvramRxBase));
        const CRxT2CalibrationDataUnit& read = UnitOf(*fresh);
        const CRxT2CalibrationDataUnit& written = UnitOf(*handler);
        EXPECT_TRUE(read.m_isLoaded);
        EXPECT_EQ(read.m_freqKhzList, kFrequenciesKhz);
        for (uint8_t path = 0; path < 2; ++path) {
            EXPECT_FALSE(written.m_pathLoss[path].sc.empty());
            EXPECT_FALSE(written.m_pathLoss[path].gbg.empty());
            EXPECT_EQ(read.m_pathLoss[path].sc, written.m_pathLoss[path].sc) << int{path};
            EXPECT_EQ(read.m_pathLoss[path].gbg, written.m_pathLoss[path].gbg) << int{path};
        }
    }

    fhc_testing::TxTestSources txSources;
    CQuorErrorStatus handlerStatus;
    QUORCalibrationLibrary_HANDLE* m_handle = nullptr;
    CRxCalibrationUnit m_route;

  private:
    std::optional<ScopedTargetInformationFactory> m_factory;
};

// Through the compensated lossy link, noise off and on: the route calibrated and written per
// command leaves the next exchange reading raw at every SC state and GBG step (a rework run
// finds the same losses); the phone's blocks read back into a fresh unit equal the written
// tables.
TEST_F(RxT2V8StoreTest, TablesWrittenPerCommandLeaveTheNextExchangeRaw) {
    ExpectFlatAfterTheWrite(0.0);
}
TEST_F(RxT2V8StoreTest, TablesWrittenPerCommandLeaveTheNextNoisyExchangeRaw) {
    ExpectFlatAfterTheWrite(0.003);
}

// A write the phone refuses fails 3000 and the phone holds no row; after a good write a pair
// its store loses is off there alone: an SC state of partial-on path 1, then a derived GBG LPM
// step of carrier path 0.
TEST_F(RxT2V8StoreTest, ARefusedWriteOrACorruptedPairLeavesTheHeldRowsOffTheTruth) {
    auto handler = Handler();
    ASSERT_NO_FATAL_FAILURE(Calibrate(handler.get()));
    quorsim::mmrf_fhc_v7::SetTrxSettingV8Refused(0, true);
    EXPECT_EQ(CodeOf([&] { handler->WriteNvramData(kNvramRxBase); }), 3000);
    EXPECT_FALSE(quorsim::mmrf_fhc_v7::HeldRxLoss(0, 0, 2, kCalIndex, kFrequenciesKhz[0], 0, 0, 0)
                     .has_value());

    quorsim::mmrf_fhc_v7::SetTrxSettingV8Refused(0, false);
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase)) << handlerStatus.GetStatusText();
    struct Corruption {
        size_t f;
        int antenna;
        int mode;
        size_t pair;
    };
    const Corruption cases[] = {{2, 0, 0, PartialOnPair(1, 1)}, {4, 1, 1, GbgPair(6, 0, 1, 2)}};
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.pair);
        const auto held = [&](size_t pair) {
            return quorsim::mmrf_fhc_v7::HeldRxLoss(0, 0, 2, kCalIndex, kFrequenciesKhz[c.f],
                                                    c.antenna, c.mode, pair);
        };
        const std::optional<int> good = held(c.pair);
        ASSERT_TRUE(good.has_value());
        const std::optional<int> neighbour = held(c.pair + 1);
        ASSERT_TRUE(quorsim::mmrf_caldata_v8::CorruptHeldRxLoss(
            0, 0, 2, kCalIndex, kFrequenciesKhz[c.f], c.antenna, c.mode, c.pair, 16));
        EXPECT_EQ(held(c.pair), *good + 16);
        EXPECT_EQ(held(c.pair + 1), neighbour);
        ASSERT_TRUE(quorsim::mmrf_caldata_v8::CorruptHeldRxLoss(
            0, 0, 2, kCalIndex, kFrequenciesKhz[c.f], c.antenna, c.mode, c.pair, -16));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
