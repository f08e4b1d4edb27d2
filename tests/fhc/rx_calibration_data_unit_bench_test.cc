// An Rx type-1 data unit calibrated on the bench: a hand-arranged fast-hopping round plays the
// generator through the compensated lossy link at the calibrated frequencies, the unit turns
// the phone's RSSI into path losses (deriving the LPM row HPM alone measures), interpolates
// the skipped frequencies, and the result goes to the phone's store and back into a fresh
// unit. Every figure is compared with the route's truth, and the phone that holds the result
// then reports the generator's level.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "caldata/multi_trx_block_codec.h"
#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "foundation/ports/captured_log.h"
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
    bool IsLpmDerivationOff() override { return derivationOff; }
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
    bool derivationOff = false;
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
// that holds them still reads raw in its next exchange (the route's truth, not a flat level),
// so a rework run finds the losses again at every frequency.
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
                        EXPECT_NEAR(
                            CellPowerDbm(mode, n) - answer.rssi[path][mode][n] * kLsb,
                            mmrf_truth::RxLossDb(Truth(), path, mode, n, kFrequenciesKhz[e]),
                            kLsb + 8.0 * noise)
                            << "frequency " << e << " path " << path << " mode " << mode << " nv "
                            << n;
                    }
                }
            }
        }
    }
}

TEST_F(RxDataUnitBenchTest, PathLossesAreTheRoutesTruthAndTheNextExchangeReadsItAgain) {
    CalibrateAndCheck(0.0);
}

TEST_F(RxDataUnitBenchTest, WithMeasurementNoiseThePathLossesStayWithinItsSpread) {
    CalibrateAndCheck(0.004);
}

// Each derived LPM row names both paths in one line: step, the eight gain fields, the
// frequency fields of its table (the evaluation's frequency and three "*", the interpolation's
// target and reference frequencies), both derived values (11 wide in the evaluation, 18 in the
// interpolation) and each path's formula H - (H2 - L2) from HPM step 7 and the step-6 HPM and
// LPM losses at the same frequency; the stored LPM value is that difference. Flags 1,0,1,0,1:
// frequencies 0, 2, 4 evaluated, then 1 and 3 interpolated.
TEST_F(RxDataUnitBenchTest, EachDerivedRowNamesBothPathsAndItsFormula) {
    sources.flags = {1, 0, 1, 0, 1};
    CRxT1CalibrationDataUnit unit = MakeUnit();
    testing_support::CapturedLog log;
    unit.EvaluateCalibrationResultV9(Measure());
    unit.CalcInterpolation();
    std::vector<std::string> rows;
    for (const auto& line : log.Lines()) {
        if (line.text.rfind("         7,", 0) == 0 &&
            line.text.find("PathLoss_M = H_M") != std::string::npos) {
            rows.push_back(line.text);
        }
    }
    const auto loss = [&](uint8_t path, uint8_t mode, uint8_t f, uint8_t nv) {
        const auto entry = unit.GetScPathLossDataPtrV9(unit.m_pathLoss[path], mode, f, nv, -1);
        EXPECT_TRUE(entry) << int(path) << int(mode) << int(f) << int(nv);
        return entry ? entry->pathLoss : 0;
    };
    std::vector<std::string> expected;
    for (const uint8_t f : {0, 2, 4, 1, 3}) {
        const bool interpolated = f % 2 == 1;
        double value[2][4];  // derived, H, H2, L2
        for (uint8_t path = 0; path < 2; ++path) {
            const int h = loss(path, 0, f, 7);
            const int h2 = loss(path, 0, f, 6);
            const int l2 = loss(path, 1, f, 6);
            EXPECT_EQ(loss(path, 1, f, 7), h - (h2 - l2)) << "path " << int(path) << " at " << f;
            value[path][0] = (h - (h2 - l2)) * kLsb;
            value[path][1] = h * kLsb;
            value[path][2] = h2 * kLsb;
            value[path][3] = l2 * kLsb;
        }
        char row[400];
        const char* formula =
            ", PathLoss_M = H_M - (H2_M - L2_M) = %.3f - (%.3f - %.3f), PathLoss_D = H_D - (H2_D "
            "- L2_D) = %.3f - (%.3f - %.3f)";
        if (interpolated) {
            std::snprintf(row, sizeof row,
                          (std::string("%10d,%8d,%7d,%7d,%8d,%8d,%7d,%7d,%8d,%10d,%9d,%9d,%18.3f,"
                                       "%18.3f") +
                           formula)
                              .c_str(),
                          7, 7, 7, 0, 0, 7, 7, 1, 0, kFrequenciesKhz[f], kFrequenciesKhz[f - 1],
                          kFrequenciesKhz[f + 1], value[0][0], value[1][0], value[0][1],
                          value[0][2], value[0][3], value[1][1], value[1][2], value[1][3]);
        } else {
            std::snprintf(
                row, sizeof row,
                (std::string("%10d,%8d,%7d,%7d,%8d,%8d,%7d,%7d,%8d,%10d,%9s,%8s,%8s,%11.3f,"
                             "%11.3f") +
                 formula)
                    .c_str(),
                7, 7, 7, 0, 0, 7, 7, 1, 0, kFrequenciesKhz[f], "*", "*", "*", value[0][0],
                value[1][0], value[0][1], value[0][2], value[0][3], value[1][1], value[1][2],
                value[1][3]);
        }
        expected.push_back(row);
    }
    EXPECT_EQ(rows, expected);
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

// A sound run asks its tables only for positions they span: evaluating the route, filling
// the skipped frequencies, storing the blocks and composing them again from the read-back
// tables (which hold the blocks' empty slots past the list) warns of no position past a table.
TEST_F(RxDataUnitBenchTest, ASoundRunAsksNoPositionPastItsTables) {
    sources.flags = {1, 0, 1, 0, 1};
    testing_support::CapturedLog log;
    CRxT1CalibrationDataUnit unit = MakeUnit();
    unit.EvaluateCalibrationResultV9(Measure());
    unit.CalcInterpolation();
    ASSERT_EQ(Store(unit), 0);
    const CRxT1CalibrationDataUnit fresh = ReadBack(unit.m_calIdx);
    ASSERT_EQ(fresh.m_freqKhzList, kFrequenciesKhz);
    EXPECT_EQ(fresh.ComposeBaseCalDataListV9().size(), 1u);
    // The run looked every position up: the composes list each frequency's slots.
    size_t slotLines = 0;
    for (const auto& line : log.Lines()) {
        slotLines += line.text.find("currentIdx[4], lnaNvIdx[7]") != std::string::npos ? 1 : 0;
        EXPECT_EQ(line.text.find(">= pathLoss.size()"), std::string::npos) << line.text;
        EXPECT_NE(line.level, LOG_LEVEL_WARNING) << line.text;
    }
    EXPECT_EQ(slotLines, 2u);
}

// A generator level above what the route's front end takes saturates the phone's readings
// (-32768, which less a cell power of -95 dBm would read as a loss of 929 dB): the evaluation
// fails 4000 on the main path rather than keeping a saturated reading as a path loss; a
// bypassed path is not judged, and with both bypassed nothing is stored. (The derived LPM rows
// read their references whatever is bypassed, so they are off.)
TEST_F(RxDataUnitBenchTest, ASaturatingFrontEndFailsTheEvaluationOnThePathItStores) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.rx.at({0, kRxRoute}).saturationDbm = -100.0;
    quorsim::truth::Set(0, truth);
    sources.flags = {1, 1, 1, 1, 1};
    sources.derivationOff = true;
    const RxScReport report = Measure();
    struct Case {
        bool bypassMain;
        bool bypassDiv;
        const char* detail;  // null: the evaluation passes
    };
    for (const Case& c : {Case{false, false, "pathlossMain"}, Case{true, true, nullptr}}) {
        SCOPED_TRACE(c.bypassMain + 2 * c.bypassDiv);
        CRxT1CalibrationDataUnit unit = MakeUnit();
        unit.m_bypassRxmCal = c.bypassMain;
        unit.m_bypassRxdCal = c.bypassDiv;
        if (c.detail == nullptr) {
            EXPECT_EQ(fhc_testing::CodeOf([&] { unit.EvaluateCalibrationResultV9(report); }), 0);
            EXPECT_TRUE(unit.m_pathLoss[0].v9.empty());
            EXPECT_TRUE(unit.m_pathLoss[1].v9.empty());
            continue;
        }
        try {
            unit.EvaluateCalibrationResultV9(report);
            ADD_FAILURE() << "a saturated route passed";
        } catch (const CQuorErrorStatus& failure) {
            EXPECT_EQ(failure.GetCode(), 4000);
            EXPECT_STREQ(failure.GetDetail(), c.detail);
        }
    }
}

// The TAS Rx unit on the same route: the phone's TAS gain list names HPM gain steps 2 and 5 by
// their positions 0 and 1, each played at its step's cell level. Its carkits are not the
// verify index's defaults.
const std::vector<TasRxStep> kTasSteps = {{0, 2}, {0, 5}};

CTasRxCalibrationDataUnit MakeTasUnit(Sources* sources) {
    sources->tasSteps = kTasSteps;
    sources->defaultCarkits[0] = 200;
    sources->defaultCarkits[1] = 201;
    CTasRxCalibrationDataUnit unit(0, sources);
    unit.m_band = quorsim_test::kMmrfBand;
    unit.m_calIdx = quorsim::truth::Of(0).mmrf.rx.at({0, kRxRoute}).calIndex;
    unit.m_verifyIdx = kRxRoute;
    unit.m_carkitList = {quorsim_test::kRxCarkit, quorsim_test::kRxdCarkit};
    unit.m_freqKhzList = kFrequenciesKhz;
    // A flat golden table at 0 dB.
    for (uint8_t path = 0; path < 2; ++path) {
        for (uint8_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            for (const TasRxStep& step : kTasSteps) {
                CRxT1CalibrationDataUnit::SetScPathLossV9(
                    &unit.m_goldenPathLoss[path], 0, f,
                    sources->GetScGainByStep(false, step.rxPowerMode, step.step, 0, path == 0), 0,
                    unit.m_carkitList[path]);
            }
        }
    }
    return unit;
}

// One round of TAS elements over the calibrated frequencies; the unit's report.
RxScReport MeasureTas(const std::vector<int8_t>& flags) {
    V9Round round;
    size_t elements = 0;
    for (size_t f = 0; f < kFrequenciesKhz.size(); ++f) {
        if (flags[f] == 1) {
            round.AddRxTas(
                kRxRoute, kFrequenciesKhz[f], {0, 1},
                {CellPowerDbm(0, kTasSteps[0].step), CellPowerDbm(0, kTasSteps[1].step)});
            ++elements;
        }
    }
    EXPECT_EQ(round.Run(0), 0);
    EXPECT_EQ(round.confirm.status, 1) << round.confirm.text;
    RxScReport report;
    for (size_t e = 0; e < elements; ++e) {
        const auto answer = round.Answer<V9Round::RxTasAnswer>(e);
        report.rssiGroups.emplace_back();
        for (int path = 0; path < 2; ++path) {
            report.rssiGroups.back()[path][0].assign(answer.rssi[path][0],
                                                     answer.rssi[path][0] + kFhcRxTasSteps);
        }
    }
    return report;
}

// The TAS unit calibrated with flags 1,0,1,0,1 through the compensated lossy link: every value,
// measured or interpolated, is the route's truth for its gain step, under HPM and the path's
// carkit; with measurement noise within its spread.
TEST_F(RxDataUnitBenchTest, TasPathLossesAreTheRoutesTruthUnderTheirCarkits) {
    for (const double noise : {0.0, 0.004}) {
        SCOPED_TRACE(noise);
        quorsim::rf::SetNoise(quorsim::NoiseSigma{0.0, 0.0, noise, 0.0});
        sources.flags = {1, 0, 1, 0, 1};
        CTasRxCalibrationDataUnit unit = MakeTasUnit(&sources);
        unit.EvaluateCalibrationResultV9(MeasureTas(sources.flags));
        unit.CalcInterpolation();
        const quorsim::MmrfRxRouteTruth rx = Truth();
        for (uint8_t path = 0; path < 2; ++path) {
            EXPECT_EQ(unit.m_pathLoss[path].v9.size(), kFrequenciesKhz.size() * kTasSteps.size());
            for (uint8_t f = 0; f < kFrequenciesKhz.size(); ++f) {
                for (const TasRxStep& step : kTasSteps) {
                    const ScGainStep gain =
                        sources.GetScGainByStep(false, 0, step.step, 0, path == 0);
                    const auto entry = unit.GetScPathLossDataPtrV9(
                        unit.m_pathLoss[path], 0, f, gain.nvIdx, unit.m_carkitList[path]);
                    ASSERT_TRUE(entry) << int(path) << int(f) << int(step.step);
                    const double steps = sources.flags[f] == 1 ? 0.5 : 1.5;
                    EXPECT_NEAR(entry->pathLoss * kLsb,
                                mmrf_truth::RxLossDb(rx, path, 0, step.step, kFrequenciesKhz[f]),
                                steps * kLsb + 8.0 * noise)
                        << "path " << int(path) << " frequency " << int(f) << " step "
                        << int(step.step);
                }
            }
        }
    }
}

// A front end the bench saturates fails the TAS evaluation (4000) instead of storing the
// saturated reading; a golden table without the unit's carkits fails the interpolation as
// having no TAS golden data (2002), and a verify index without default carkits fails 3000.
TEST_F(RxDataUnitBenchTest, TasCalibrationFailsOnASaturatedRouteOrMissingGoldenData) {
    sources.flags = {1, 0, 1, 0, 1};
    {
        CTasRxCalibrationDataUnit unit = MakeTasUnit(&sources);
        unit.EvaluateCalibrationResultV9(MeasureTas(sources.flags));
        unit.m_goldenPathLoss[1] = {};
        EXPECT_EQ(fhc_testing::CodeOf([&] { unit.CalcInterpolation(); }), 2002);
        EXPECT_STREQ(unit.m_status.GetDetail(), "No TAS golden data in INI file.");
    }
    {
        CTasRxCalibrationDataUnit unit = MakeTasUnit(&sources);
        unit.EvaluateCalibrationResultV9(MeasureTas(sources.flags));
        sources.defaultCarkits[0] = std::nullopt;
        EXPECT_EQ(fhc_testing::CodeOf([&] { unit.CalcInterpolation(); }), 3000);
    }
    // A path on the dummy carkit or on its default one is left out, its line naming the
    // default carkit.
    for (const uint8_t main : {uint8_t{254}, uint8_t{200}}) {
        SCOPED_TRACE(int(main));
        sources.defaultCarkits[0] = 200;
        sources.defaultCarkits[1] = 201;
        CTasRxCalibrationDataUnit unit = MakeTasUnit(&sources);
        unit.EvaluateCalibrationResultV9(MeasureTas(sources.flags));
        unit.m_carkitList[0] = main;
        testing_support::CapturedLog log;
        EXPECT_EQ(fhc_testing::CodeOf([&] { unit.CalcInterpolation(); }), 0);
        size_t avoided = 0;
        for (const auto& line : log.Lines()) {
            avoided += line.text.find("Avoid to cal") != std::string::npos ? 1 : 0;
            if (line.text.find("Avoid to cal") != std::string::npos) {
                EXPECT_EQ(line.text,
                          "QUORCalibrationLibrary::CTasRxCalibrationDataUnit::"
                          "CalcInterpolation() Avoid to cal Rxm default or dummy "
                          "carkit 200");
            }
        }
        EXPECT_EQ(avoided, 1u);
    }
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.rx.at({0, kRxRoute}).saturationDbm = -100.0;
    quorsim::truth::Set(0, truth);
    CTasRxCalibrationDataUnit unit = MakeTasUnit(&sources);
    const RxScReport report = MeasureTas(sources.flags);
    EXPECT_EQ(fhc_testing::CodeOf([&] { unit.EvaluateCalibrationResultV9(report); }), 4000);
    EXPECT_STREQ(unit.m_status.GetDetail(), "pathlossMain");
}

// The phone's record versions of the two SX-offset groups.
constexpr uint32_t kLmhbRecordVersion = 101;
constexpr uint32_t kCbRecordVersion = 102;

// A unit's records written to the phone's store and read back: the phone answers the bytes it
// was given.
template <typename Record>
std::vector<Record> ThroughTheStore(uint32_t version, uint16_t calIndex,
                                    const std::vector<Record>& records) {
    EXPECT_EQ(
        quorsim_test::StoreUnit(
            MultiTrxRxUnitHeader{version, static_cast<uint16_t>(records.size()), calIndex, {}},
            records),
        0);
    std::vector<Record> read =
        quorsim_test::ReadUnit<Record>(MultiTrxRxUnitHeader{version, 1, calIndex, {}});
    EXPECT_EQ(read.size(), records.size());
    for (size_t r = 0; r < read.size() && r < records.size(); ++r) {
        EXPECT_EQ(std::memcmp(&read[r], &records[r], sizeof(Record)), 0) << "record " << r;
    }
    return read;
}

// Every value a table holds at the positions below `positions` is in the other under the same
// key with the same gains, and the other holds no more there.
void ExpectSameEntries(const RxPathLossTable& got, const RxPathLossTable& sent, size_t positions) {
    size_t held = 0;
    for (const auto& [key, entry] : got.v9) {
        held += key[1] < positions ? 1 : 0;
    }
    EXPECT_EQ(held, sent.v9.size());
    for (const auto& [key, entry] : sent.v9) {
        const auto it = got.v9.find(key);
        ASSERT_NE(it, got.v9.end()) << int(key[0]) << " " << int(key[1]) << " " << int(key[2]);
        EXPECT_EQ(it->second.pathLoss, entry.pathLoss);
        EXPECT_EQ(it->second.eLna, entry.eLna);
        EXPECT_EQ(it->second.iLna, entry.iLna);
        EXPECT_EQ(it->second.aeLna, entry.aeLna);
    }
}

// The other record forms of a generation-7 phone, filled with what the bench calibrated: the
// reduced base blocks, the SX-offset groups of LMHB (one channel) and CB (two channels) and
// the TAS carkit records in their three forms. Each goes to the phone's store, comes back as
// the bytes it was, and decomposes into a fresh unit as the same tables.
TEST_F(RxDataUnitBenchTest, EveryOtherRecordFormThroughThePhonesStoreDecomposesIntoEqualTables) {
    sources.flags = {1, 1, 1, 1, 1};
    CRxT1CalibrationDataUnit unit = MakeUnit();
    unit.EvaluateCalibrationResultV9(Measure());
    const uint16_t cid = unit.m_calIdx;
    const auto measured = [&](uint8_t path, uint8_t mode, uint8_t f, uint8_t nv) {
        const auto entry = unit.GetScPathLossDataPtrV9(unit.m_pathLoss[path], mode, f, nv, -1);
        EXPECT_TRUE(entry) << int(path) << int(mode) << int(f) << int(nv);
        return entry ? entry->pathLoss : int16_t{0};
    };

    {
        SCOPED_TRACE("reduced base blocks");
        const auto read = ThroughTheStore(kCalDataVerWexa1, cid, unit.ComposeBaseCalDataListWexa());
        CRxT1CalibrationDataUnit fresh(0, &sources);
        fresh.m_calIdx = cid;
        fresh.m_freqKhzList = kFrequenciesKhz;
        fresh.DecomposeBaseCalDataWexa(read.data(), static_cast<uint32_t>(read.size()));
        EXPECT_EQ(fresh.m_freqKhzList, kFrequenciesKhz) << "the reduced block has no frequencies";
        for (uint8_t path = 0; path < 2; ++path) {
            ExpectSameEntries(fresh.m_pathLoss[path], unit.m_pathLoss[path],
                              kFrequenciesKhz.size());
        }
    }

    // An SX-offset unit on the route's channels, its values those of NV indexes 0 to 2 there.
    const auto offsetUnit = [&](uint32_t type, uint32_t sx, std::vector<uint8_t> subBands) {
        CRxT1CalibrationDataUnit offset(0, &sources);
        offset.m_calDataType = type;
        offset.m_band = quorsim_test::kMmrfBand;
        offset.m_calIdx = cid;
        offset.m_sxIdxList = {sx};
        offset.m_subBandIdxList = subBands;
        for (uint8_t f = 0; f < subBands.size(); ++f) {
            offset.m_freqKhzList.push_back(kFrequenciesKhz[subBands[f]]);
            for (uint8_t path = 0; path < 2; ++path) {
                for (uint8_t mode = 0; mode < 2; ++mode) {
                    for (uint8_t nv = 0; nv < 3; ++nv) {
                        CRxT1CalibrationDataUnit::SetScPathLossV9(
                            &offset.m_pathLoss[path], mode, f,
                            sources.GetScGainByStep(true, mode, nv, 0, path == 0),
                            measured(path, mode, subBands[f], nv));
                    }
                }
            }
        }
        return offset;
    };
    {
        SCOPED_TRACE("LMHB group");
        const CRxT1CalibrationDataUnit lmhb = offsetUnit(CAL_DATA_RX_LMHB, 31, {2});
        MmtstRxPlSxOffsetLmhbGroupV9 group{};
        group.band = quorsim_test::kMmrfBand;
        for (auto& slot : group.slot) {
            slot.rfRoute = kSxOffsetFreeSlot;
        }
        // Another route of the index holds the first slot.
        group.slot[0].rfRoute = 30;
        group.slot[0].pathLoss[0][0][0] = -999;
        lmhb.ComposeLmhbCalDataV9(&group.slot[1]);
        const auto read = ThroughTheStore(kLmhbRecordVersion, cid, std::vector{group});
        ASSERT_EQ(read.size(), 1u);
        CRxT1CalibrationDataUnit fresh = offsetUnit(CAL_DATA_RX_LMHB, 31, {});
        ASSERT_TRUE(fresh.DecomposeLmhbCalDataV9(read[0]));
        EXPECT_EQ(fresh.m_subBandIdxList, std::vector<uint8_t>{2});
        for (uint8_t path = 0; path < 2; ++path) {
            ExpectSameEntries(fresh.m_pathLoss[path], lmhb.m_pathLoss[path], 1);
        }
    }
    {
        SCOPED_TRACE("CB group");
        const CRxT1CalibrationDataUnit cb = offsetUnit(CAL_DATA_RX_CB, 32, {1, 3});
        MmtstRxPlSxOffsetCbGroupV9 group{};
        group.band = quorsim_test::kMmrfBand;
        for (auto& slot : group.slot) {
            slot.rfRoute = kSxOffsetFreeSlot;
        }
        cb.ComposeCbCalDataV9(&group.slot[2]);
        const auto read = ThroughTheStore(kCbRecordVersion, cid, std::vector{group});
        ASSERT_EQ(read.size(), 1u);
        // Entry e at byte 4 + 56 e: route at 4, value (path, mode, nv, channel) at
        // 8 + 2 channel + 4 (nv + 3 (mode + 2 path)).
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&read[0]) + 4 + 56 * 2;
        uint32_t route = 0;
        std::memcpy(&route, bytes + 4, 4);
        EXPECT_EQ(route, 32u);
        EXPECT_EQ(bytes[0], 1);
        EXPECT_EQ(bytes[1], 3);
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (uint8_t nv = 0; nv < 3; ++nv) {
                    for (uint8_t f = 0; f < 2; ++f) {
                        int16_t value = 0;
                        std::memcpy(&value, bytes + 8 + 2 * f + 4 * (nv + 3 * (mode + 2 * path)),
                                    2);
                        EXPECT_EQ(value, measured(path, mode, f == 0 ? 1 : 3, nv))
                            << int(path) << int(mode) << int(nv) << int(f);
                    }
                }
            }
        }
        CRxT1CalibrationDataUnit fresh = offsetUnit(CAL_DATA_RX_CB, 32, {});
        ASSERT_TRUE(fresh.DecomposeCbCalDataV9(read[0]));
        EXPECT_EQ(fresh.m_subBandIdxList, (std::vector<uint8_t>{1, 3}));
        for (uint8_t path = 0; path < 2; ++path) {
            ExpectSameEntries(fresh.m_pathLoss[path], cb.m_pathLoss[path], 2);
        }
        // A group without the unit's route leaves a unit as it was.
        CRxT1CalibrationDataUnit other = offsetUnit(CAL_DATA_RX_CB, 33, {0, 4});
        const RxPathLossTable before = other.m_pathLoss[0];
        EXPECT_FALSE(other.DecomposeCbCalDataV9(read[0]));
        EXPECT_EQ(other.m_subBandIdxList, (std::vector<uint8_t>{0, 4}));
        ExpectSameEntries(other.m_pathLoss[0], before, 2);
    }

    // The TAS unit on HPM step 3 of both paths, its carkits not the verify index's defaults.
    sources.defaultCarkits[0] = 200;
    sources.defaultCarkits[1] = 201;
    sources.tasSteps = {{0, 3}};
    CTasRxCalibrationDataUnit tas(0, &sources);
    tas.m_band = quorsim_test::kMmrfBand;
    tas.m_calIdx = cid;
    tas.m_verifyIdx = kRxRoute;
    tas.m_carkitList = {quorsim_test::kRxCarkit, quorsim_test::kRxdCarkit};
    tas.m_freqKhzList = kFrequenciesKhz;
    for (uint8_t path = 0; path < 2; ++path) {
        for (uint8_t f = 0; f < kFrequenciesKhz.size(); ++f) {
            CRxT1CalibrationDataUnit::SetScPathLossV9(
                &tas.m_pathLoss[path], 0, f, sources.GetScGainByStep(false, 0, 3, 0, path == 0),
                measured(path, 0, f, 3), tas.m_carkitList[path]);
        }
    }
    const auto tasForm = [&](auto record, uint32_t version, bool carriesFrequencies) {
        SCOPED_TRACE(version);
        using Record = decltype(record);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ComposeRxBlocks(tas, version, &bytes));
        ASSERT_EQ(bytes.size(), sizeof(Record));
        std::memcpy(&record, bytes.data(), sizeof record);
        const auto read = ThroughTheStore(version, cid, std::vector<Record>{record});
        ASSERT_EQ(read.size(), 1u);
        CTasRxCalibrationDataUnit fresh(0, &sources);
        fresh.m_band = tas.m_band;
        fresh.m_calIdx = cid;
        fresh.m_verifyIdx = kRxRoute;
        fresh.m_carkitList = tas.m_carkitList;
        fresh.m_freqKhzList = {1};
        ASSERT_TRUE(
            ParseRxBlocks(fresh, version, reinterpret_cast<const uint8_t*>(read.data()), 1));
        EXPECT_EQ(fresh.m_freqKhzList,
                  carriesFrequencies ? kFrequenciesKhz : std::vector<uint32_t>{1});
        for (uint8_t path = 0; path < 2; ++path) {
            ExpectSameEntries(fresh.m_pathLoss[path], tas.m_pathLoss[path], kFrequenciesKhz.size());
        }
    };
    tasForm(MmtstQuorRxCarkitCalData{}, kCalDataVerRxTas, true);
    tasForm(MmtstQuorRxCarkitCalDataV9r{}, kCalDataVerRxTasV9r, true);
    tasForm(MmtstQuorRxCarkitCalDataWexa1{}, kCalDataVerRxTasWexa1, false);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
