// An Rx type-1 data unit calibrated on the bench: a hand-arranged fast-hopping round plays the
// generator through the compensated lossy link at the calibrated frequencies, the unit turns
// the phone's RSSI into path losses (deriving the LPM row HPM alone measures), interpolates
// the skipped frequencies, and the result goes to the phone's store and back into a fresh
// unit. Every figure is compared with the route's truth, and the phone that holds the result
// then reports the generator's level.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_truth.h"
#include "sim/mmrf_bench_link.h"
#include "sim/mmrf_v9_round.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

namespace mmrf_truth = quorsim::mmrf_truth;
using quorsim_test::CellPowerDbm;
using quorsim_test::V9Round;

// The V9 phone's LTE band 1 Rx route (verify index 20).
constexpr uint16_t kRxRoute = 20;
const std::vector<uint32_t> kFrequenciesKhz = {2112500, 2126250, 2140000, 2153750, 2167500};
constexpr double kLsb = 1.0 / 32.0;
// The route's Rx attribute: HPM steps 0 to 7 and LPM steps 0 to 6, step n on LNA NV index n
// at the generator level of the round's Rx steps; LPM NV index 7 is derived.
constexpr uint32_t kHpmSteps = 8;
constexpr uint32_t kLpmSteps = 7;

class Sources final : public fhc_testing::Generation7RxSources {
  public:
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return flags;
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override { return 0; }
    uint32_t GetScGainStepCount(bool, uint16_t mode, uint16_t) override {
        return mode == 0 ? kHpmSteps : kLpmSteps;
    }
    int16_t GetScDlPowerByStep(bool, uint16_t mode, uint8_t step, uint16_t, uint16_t) override {
        return static_cast<int16_t>(32 * CellPowerDbm(mode, step));
    }
    ScGainStep GetScGainByStep(bool, uint16_t, uint8_t step, uint16_t, bool main) override {
        return ScGainStep{step, static_cast<uint8_t>(main ? 0 : 1), 0, step};
    }
    bool IsLpmDerivationOff() override { return false; }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>& list) override {
        routeFrequencies = list;
        return true;
    }
    uint32_t GetRxCentralFreq(uint16_t, uint16_t) override { return rxCentralKhz; }
    bool GetRxCbChannelFreq(uint16_t, uint32_t* first, uint32_t* second) override {
        *first = cbKhz[0];
        *second = cbKhz[1];
        return cbKhz[0] != 0;
    }
    void SetOffsetPathlossCriteria(uint16_t, const std::vector<uint8_t>& subBands) override {
        criteriaSubBands = subBands;
    }
    uint32_t rxCentralKhz = 0;
    uint32_t cbKhz[2] = {0, 0};
    std::vector<uint8_t> criteriaSubBands;
    std::vector<uint32_t> routeFrequencies;

    std::vector<int8_t> flags;
};

class RxDataUnitBenchTest : public quorsim_test::BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(quorsim_test::WireMmrfLink());
        // A front end whose loss changes linearly across the band.
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        quorsim::MmrfRxRouteTruth& rx = truth.mmrf.rx.at({0, kRxRoute});
        rx.rippleDb = 0.0;
        rx.lossSlopeDbPerMHz = 0.017;
        quorsim::truth::Set(0, truth);
    }

    quorsim::MmrfRxRouteTruth Truth() const {
        return quorsim::truth::Of(0).mmrf.rx.at({0, kRxRoute});
    }

    CRxT1CalibrationDataUnit MakeUnit() {
        CRxT1CalibrationDataUnit unit(0, &sources);
        unit.m_band = quorsim_test::kMmrfBand;
        unit.m_calIdx = Truth().calIndex;
        unit.m_verifyIdx = kRxRoute;
        unit.m_carkitList = {quorsim_test::kRxCarkit, quorsim_test::kRxdCarkit};
        unit.m_freqKhzList = kFrequenciesKhz;
        unit.m_temperatureOffsets = {1, -2, 3, -4, 5, -6, 7, -8};
        // The golden tables: a flat reference at 0 dB for every step of both paths.
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t f = 0; f < kFrequenciesKhz.size(); ++f) {
                    for (uint8_t n = 0; n < kHpmSteps; ++n) {
                        CRxT1CalibrationDataUnit::SetScPathLossV9(
                            &unit.m_goldenPathLoss[path], mode, f,
                            sources.GetScGainByStep(false, mode, n, 0, path == 0), 0);
                    }
                }
            }
        }
        return unit;
    }

    // One round over the calibrated frequencies; the RSSI report of the route.
    RxScReport Measure() {
        V9Round round;
        size_t elements = 0;
        for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            if (f >= sources.flags.size() || sources.flags[f] == 1) {
                round.AddRx(kRxRoute, kFrequenciesKhz[f]);
                ++elements;
            }
        }
        EXPECT_EQ(round.Run(0), 0);
        EXPECT_EQ(round.confirm.status, 1) << round.confirm.text;
        RxScReport report;
        for (size_t e = 0; e < elements; ++e) {
            const auto answer = round.Answer<MmrfFhcV9RxReport>(e);
            report.rssiGroups.emplace_back();
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < 2; ++mode) {
                    report.rssiGroups.back()[path][mode].assign(
                        answer.rssi[path][mode], answer.rssi[path][mode] + kFhcRxGainSteps);
                }
            }
        }
        return report;
    }

    int Store(const CRxT1CalibrationDataUnit& unit) {
        const std::vector<MmtstRxPlBsV9Block> blocks = unit.ComposeBaseCalDataListV9();
        return quorsim_test::StoreUnit(
            MultiTrxRxUnitHeader{100, static_cast<uint16_t>(blocks.size()), unit.m_calIdx, {}},
            blocks);
    }

    CRxT1CalibrationDataUnit ReadBack(uint16_t calIndex) {
        const auto blocks =
            quorsim_test::ReadUnit<MmtstRxPlBsV9Block>(MultiTrxRxUnitHeader{100, 1, calIndex, {}});
        CRxT1CalibrationDataUnit fresh(0, &sources);
        fresh.m_calIdx = calIndex;
        if (!blocks.empty()) {
            fresh.DecomposeBaseCalDataV9(blocks.data(), static_cast<uint32_t>(blocks.size()));
        }
        return fresh;
    }

    void CalibrateAndCheck(double noise);

    Sources sources;
};

// Calibrates a phone that holds no Rx data yet, with flags 1,0,1,0,1 (the second and fourth
// frequencies interpolated), and checks every path loss against the truth; then the phone
// that holds them must report the generator's level at every frequency, the interpolated
// ones too.
void RxDataUnitBenchTest::CalibrateAndCheck(double noise) {
    sources.flags = {1, 0, 1, 0, 1};
    {
        quorsim::rf::SetNoise(quorsim::NoiseSigma{0.0, 0.0, noise, 0.0});
        CRxT1CalibrationDataUnit unit = MakeUnit();
        unit.EvaluateCalibrationResultV9(Measure());
        unit.CalcInterpolation();
        const quorsim::MmrfRxRouteTruth rx = Truth();
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t f = 0; f < kFrequenciesKhz.size(); ++f) {
                    for (uint8_t n = 0; n < kHpmSteps; ++n) {
                        // An RSSI is whole 1/32 dB (half a step off at most); a derived value
                        // stands on three of them, an interpolated one on two and a truncation.
                        const bool derived = mode == 1 && n >= kLpmSteps;
                        const double steps =
                            (derived ? 3.0 : 1.0) * (sources.flags[f] == 1 ? 0.5 : 1.5);
                        const auto entry =
                            unit.GetScPathLossDataPtrV9(unit.m_pathLoss[path], mode, f, n, -1);
                        ASSERT_TRUE(entry) << int(path) << int(mode) << int(f) << int(n);
                        EXPECT_NEAR(entry->pathLoss * kLsb,
                                    mmrf_truth::RxLossDb(rx, path, mode, n, kFrequenciesKhz[f]),
                                    steps * kLsb + 8.0 * noise)
                            << "path " << int(path) << " mode " << int(mode) << " frequency "
                            << int(f) << " nv " << int(n);
                    }
                }
            }
        }

        ASSERT_EQ(Store(unit), 0);
        V9Round round;
        for (const uint32_t f : kFrequenciesKhz) {
            round.AddRx(kRxRoute, f);
        }
        ASSERT_EQ(round.Run(0), 0);
        ASSERT_EQ(round.confirm.status, 1) << round.confirm.text;
        for (size_t e = 0; e < kFrequenciesKhz.size(); ++e) {
            const auto answer = round.Answer<MmrfFhcV9RxReport>(e);
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < 2; ++mode) {
                    for (int n = 0; n < static_cast<int>(kHpmSteps); ++n) {
                        EXPECT_NEAR(answer.rssi[path][mode][n] * kLsb, CellPowerDbm(mode, n),
                                    4.0 * kLsb + 8.0 * noise)
                            << "frequency " << e << " path " << path << " mode " << mode << " nv "
                            << n;
                    }
                }
            }
        }
    }
}

TEST_F(RxDataUnitBenchTest, PathLossesAreTheRoutesTruthAndThePhoneThenReportsTheCellLevel) {
    CalibrateAndCheck(0.0);
}

TEST_F(RxDataUnitBenchTest, WithMeasurementNoiseThePathLossesStayWithinItsSpread) {
    CalibrateAndCheck(0.004);
}

TEST_F(RxDataUnitBenchTest, PathLossesThroughThePhonesStoreDecomposeIntoEqualTables) {
    sources.flags = {1, 1, 1, 1, 1};
    CRxT1CalibrationDataUnit unit = MakeUnit();
    unit.EvaluateCalibrationResultV9(Measure());
    ASSERT_EQ(Store(unit), 0);
    const CRxT1CalibrationDataUnit fresh = ReadBack(unit.m_calIdx);
    EXPECT_EQ(fresh.m_freqKhzList, kFrequenciesKhz);
    EXPECT_EQ(fresh.m_temperatureOffsets, unit.m_temperatureOffsets);
    for (uint8_t path = 0; path < 2; ++path) {
        // The block holds NV indexes 0 to 7, all the unit measured or derived; its empty
        // frequency slots read back as positions of their own.
        size_t atFrequencies = 0;
        for (const auto& [key, entry] : fresh.m_pathLoss[path].v9) {
            atFrequencies += key[1] < kFrequenciesKhz.size() ? 1 : 0;
        }
        EXPECT_EQ(atFrequencies, unit.m_pathLoss[path].v9.size());
        for (const auto& [key, entry] : unit.m_pathLoss[path].v9) {
            const auto it = fresh.m_pathLoss[path].v9.find(key);
            ASSERT_NE(it, fresh.m_pathLoss[path].v9.end());
            EXPECT_EQ(it->second.pathLoss, entry.pathLoss);
            EXPECT_EQ(it->second.eLna, entry.eLna);
            EXPECT_EQ(it->second.iLna, entry.iLna);
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
