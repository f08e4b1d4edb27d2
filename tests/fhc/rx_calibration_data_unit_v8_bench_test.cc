// An Rx type-1 data unit of a generation-6 phone calibrated on the bench: a one-round plan
// plays the generator through the compensated lossy link, the unit turns the route's RSSI
// report into path losses keyed by (eLNA, iLNA) and derives the LPM rows the phone measures in
// HPM only, and its V8 base blocks go to the phone's store. Every figure is compared with the
// route's truth: the tables the unit holds and the losses the phone holds. Written per command
// through the V8 handler, the tables correct the phone's next exchange: every step, measured
// or derived, then reads flat.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "caldata/cal_data_handler_v8.h"
#include "data_unit_test_support.h"
#include "plan_execution_bench_support.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_caldata_v8.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "quorsim/mmrf_truth.h"

namespace QUORCalibrationLibrary {
namespace {

using execution_testing::BenchDut;
using execution_testing::Frequencies;
namespace mmrf_truth = quorsim::mmrf_truth;

constexpr double kLsb = 1.0 / 32.0;
constexpr uint16_t kRfRoute = 11;
// The plan's Rx steps: HPM at LNA states 0, 3 and 7, LPM at state 7 alone; the phone's state
// n is the combination (n / 3, n % 3), so state 7 is the reference (2, 1) and states 0 and 3
// are derived in LPM.
const std::vector<uint16_t> kStates[2] = {{0, 3, 7}, {7}};
const std::vector<int16_t> kCellPowers[2] = {{-50 * 32, -56 * 32, -62 * 32}, {-66 * 32}};
const std::vector<uint16_t> kDerivedStates = {0, 3};

ScGainStep GainOf(uint16_t state) {
    return ScGainStep{static_cast<uint8_t>(state / 3), static_cast<uint8_t>(state % 3), 0, 0};
}

// What the calibration unit of the plan answers the data unit.
class PlanSources final : public fhc_testing::Generation6Type1RxSources {
  public:
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return {};
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override { return 0; }
    uint32_t GetScGainStepCount(bool, uint16_t mode, uint16_t) override {
        return static_cast<uint32_t>(kStates[mode].size());
    }
    int16_t GetScDlPowerByStep(bool, uint16_t mode, uint8_t step, uint16_t, uint16_t) override {
        return kCellPowers[mode].at(step);
    }
    ScGainStep GetScGainByStep(bool, uint16_t mode, uint8_t step, uint16_t, bool) override {
        return GainOf(kStates[mode].at(step));
    }
    bool IsLpmDerivationOff() override { return false; }
    bool IsScGainCalibrated(bool, uint16_t, uint8_t eLna, uint8_t iLna, uint16_t) override {
        for (const uint16_t state : kStates[0]) {
            if (GainOf(state).b0 == eLna && GainOf(state).b1 == iLna) {
                return true;
            }
        }
        return false;
    }
    // Naming bytes that tell the combination: (10 + eLNA, 20 + iLNA), LPM 100 more.
    std::pair<uint8_t, uint8_t> GetScGainNaming(uint16_t mode, uint8_t eLna,
                                                uint8_t iLna) override {
        return {static_cast<uint8_t>(10 + eLna + 100 * mode),
                static_cast<uint8_t>(20 + iLna + 100 * mode)};
    }
    uint32_t GetScLpmCalcStepCount(uint16_t) override {
        return static_cast<uint32_t>(kDerivedStates.size());
    }
    ScGainStep GetScLpmCalcGainByStep(uint8_t step, uint16_t) override {
        return GainOf(kDerivedStates.at(step));
    }
    // The handler's type-2 anchor header counts the phone's GBG steps even without a type-2
    // unit: it has none.
    uint32_t GetGbgGainStepCount(bool, uint16_t) override { return 0; }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>&) override {
        return true;
    }
    uint32_t GetRxCentralFreq(uint16_t, uint16_t) override { return 0; }
    bool GetRxCbChannelFreq(uint16_t, uint32_t*, uint32_t*) override { return false; }
    void SetOffsetPathlossCriteria(uint16_t, const std::vector<uint8_t>&) override {}
};

class RxDataUnitV8BenchTest : public execution_testing::TwoDutBench {
  protected:
    RxDataUnitV8BenchTest() { dutCount = 1; }

    void SetUp() override {
        TwoDutBench::SetUp();
        BenchDut& d = dut();
        for (int mode = 0; mode < 2; ++mode) {
            d.sources.cellPowers[mode] = kCellPowers[mode];
            d.sources.calSeq[mode] = kStates[mode];
        }
        // A Tx trigger of as many frequencies as the Rx route measures.
        CTxCalibrationUnit* trigger = d.TxUnit(0, Frequencies(1922500, 10000, 5), 2);
        rxUnit = d.RxUnit(1, Frequencies(2112500, 12500, 5));
        d.plan->rounds = {
            {d.Trigger(trigger, Frequencies(1922500, 10000, 5), 0), d.Arranged(rxUnit, 1)}};
    }

    BenchDut& dut() { return *duts[0]; }

    CRxT1CalibrationDataUnit MakeUnit() {
        CRxT1CalibrationDataUnit unit(0, &sources);
        unit.m_band = execution_testing::kBand;
        unit.m_calIdx = dut().rx.calIndex;
        unit.m_unitIdx = 1;
        unit.m_carkitList = {execution_testing::kRxCarkit, execution_testing::kRxdCarkit};
        unit.m_freqKhzList = rxUnit->RouteKey().frequencies;
        unit.m_rfRouteList = {kRfRoute};
        unit.m_temperatureOffsets = {4, -4, 0, 0, 0, 0, 0, 1};
        return unit;
    }

    // The plan's round, then the route's report into the unit.
    void Calibrate(CRxT1CalibrationDataUnit* unit) {
        dut().plan->StartCalibrationPlan();
        dut().plan->CheckReportCompleteness();
        for (const RouteReport& report : dut().plan->routeReports) {
            if (report.unitIndex == 1) {
                unit->EvaluateCalibrationResult(report.rxRpt.rxT1Rpt);
                return;
            }
        }
        FAIL() << "no report of the Rx route";
    }

    // The unit's blocks in one V8 Tx/Rx setting write; the phone's answer.
    int Store(const CRxT1CalibrationDataUnit& unit, uint8_t* status) {
        const std::vector<MmrfRxType1BlockV8> blocks = unit.ComposeBaseCalDataListV8();
        auto request = std::make_unique<MmrfTrxSettingV8Request>();
        std::memset(request.get(), 0, sizeof *request);
        request->opMode = 1;
        request->rxType1Count = 1;
        const MmrfRxType1TableEntry entry{static_cast<uint16_t>(blocks.size()), kRfRoute};
        std::memcpy(request->rxType1Table, &entry, sizeof entry);
        std::memcpy(request->rxType1Blocks, blocks.data(), blocks.size() * sizeof blocks[0]);
        MmrfTrxSettingV8Confirm confirm{};
        const int result =
            platform::QUOR_MMRf_EN_SetTRxSetting_V8_r(dut().id, 10000, request.get(), &confirm);
        *status = confirm.status;
        return result;
    }

    // Every measured and derived path loss of the unit, and (once stored) every one the phone
    // holds in the slot of its combination, against the route's truth.
    void ExpectTruth(const CRxT1CalibrationDataUnit& unit, double toleranceDb, bool stored) {
        const quorsim::MmrfRxRouteTruth& rx = dut().rx;
        const std::vector<uint32_t>& frequencies = unit.m_freqKhzList;
        for (uint8_t f = 0; f < frequencies.size(); ++f) {
            for (uint8_t path = 0; path < 2; ++path) {
                for (uint8_t mode = 0; mode < 2; ++mode) {
                    // HPM's states take slots 0, 1, 2 in gain order in both power modes.
                    for (size_t slot = 0; slot < kStates[0].size(); ++slot) {
                        const uint16_t state = kStates[0][slot];
                        SCOPED_TRACE(testing::Message()
                                     << "f" << int(f) << " path" << int(path) << " mode"
                                     << int(mode) << " state " << state);
                        const ScGainStep gain = GainOf(state);
                        const double truth =
                            mmrf_truth::RxLossDb(rx, path, mode, state, frequencies[f]);
                        // A reading is whole 1/32 dB of a level the instrument compensated
                        // to within a step; a derived row's errors of its three readings
                        // largely cancel, as they share the frequency's cable.
                        const double tolerance = toleranceDb + 2 * kLsb;
                        const int16_t held =
                            unit.GetScPathLoss(unit.m_pathLoss[path], mode, f, gain.b0, gain.b1);
                        EXPECT_NEAR(held * kLsb, truth, tolerance);
                        if (stored) {
                            const std::optional<int> phone = quorsim::mmrf_fhc_v7::HeldRxLoss(
                                dut().id, 0, 1, kRfRoute, frequencies[f], path, mode, slot);
                            ASSERT_TRUE(phone);
                            EXPECT_EQ(*phone, held);
                        }
                    }
                }
            }
        }
    }

    PlanSources sources;
    CRxCalibrationUnit* rxUnit = nullptr;
};

// Through the compensated lossy link, with and without the generator's level noise, every
// measured and derived path loss is the truth within half an RSSI step per reading (and the
// noise's spread); the phone holds exactly what the unit composed, in each combination's slot,
// with the header and temperature offsets of the unit.
TEST_F(RxDataUnitV8BenchTest, EvaluatedAndStoredPathLossesAreTheRoutesTruth) {
    for (const double noise : {0.0, 0.1}) {
        SCOPED_TRACE(testing::Message() << "noise " << noise);
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = noise;
        quorsim::rf::SetNoise(sigma);
        dut().plan->routeReports.clear();
        CRxT1CalibrationDataUnit unit = MakeUnit();
        ASSERT_NO_FATAL_FAILURE(Calibrate(&unit));
        ExpectTruth(unit, 3 * 5 * noise, false);
        uint8_t status = 0;
        ASSERT_EQ(Store(unit, &status), 0);
        ASSERT_EQ(status, 1);
        ExpectTruth(unit, 3 * 5 * noise, true);
    }
}

// The unit evaluated and written per command through the V8 handler of the DUT's handle, on a
// phone whose calibrated gain states are the plan's HPM ones (slots 0, 1, 2 in gain order).
class RxStoreV8BenchTest : public RxDataUnitV8BenchTest {
  protected:
    void SetUp() override {
        RxDataUnitV8BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(dut().id);
        quorsim::MmrfRxRouteTruth& route = truth.mmrf.rx.at({0, 20});
        for (int mode = 0; mode < 2; ++mode) {
            route.calibratedNvIndexes[mode].assign(kStates[0].begin(), kStates[0].end());
        }
        quorsim::truth::Set(dut().id, truth);
        dut().rx = route;
    }

    std::unique_ptr<CCalDataHandlerV8> Handler() {
        auto handler = std::make_unique<CCalDataHandlerV8>(*dut().handle, dut().id, 0);
        handler->SetErrorStatus(&handlerStatus);
        handler->SetDataUnitSources(&txSources, &sources);
        EXPECT_TRUE(handler->InitialRouteList({rxUnit}));
        return handler;
    }
    CRxT1CalibrationDataUnit& UnitOf(CCalDataHandlerV8& handler) {
        return static_cast<CRxT1CalibrationDataUnit&>(*handler.Units().at(0));
    }

    // A round that measures every calibrated state in both power modes (LPM too, where the
    // calibration derived two of them); per frequency, path, power mode and state, the level
    // less the reading (1/32 dB) of the route's report.
    std::vector<int> Residuals() {
        BenchDut& d = dut();
        const std::vector<int16_t> calibrationLpm = d.sources.cellPowers[1];
        const std::optional<std::vector<uint16_t>> calibrationSeq = d.sources.calSeq[1];
        d.sources.cellPowers[1] = {-60 * 32, -63 * 32, -66 * 32};
        d.sources.calSeq[1] = kStates[0];
        d.plan->routeReports.clear();
        d.plan->StartCalibrationPlan();
        d.sources.cellPowers[1] = calibrationLpm;
        d.sources.calSeq[1] = calibrationSeq;
        std::vector<int> residuals;
        for (const RouteReport& report : d.plan->routeReports) {
            if (report.unitIndex != 1) {
                continue;
            }
            for (const auto& group : report.rxRpt.rxT1Rpt.rssiGroups) {
                for (int path = 0; path < 2; ++path) {
                    for (int mode = 0; mode < 2; ++mode) {
                        const std::vector<int16_t>& levels =
                            mode == 0 ? kCellPowers[0]
                                      : std::vector<int16_t>{-60 * 32, -63 * 32, -66 * 32};
                        EXPECT_GE(group[path][mode].size(), kStates[0].size());
                        for (size_t s = 0; s < kStates[0].size(); ++s) {
                            residuals.push_back(levels.at(s) - group[path][mode][s]);
                        }
                    }
                }
            }
        }
        EXPECT_EQ(residuals.size(), 5u * 2 * 2 * kStates[0].size());
        return residuals;
    }
    // How many residuals lie beyond 1/32 dB of zero, those of the derived LPM states (0 and 3)
    // beyond `derivedToleranceLsb`.
    static size_t OffTheTruth(const std::vector<int>& residuals, double derivedToleranceLsb) {
        size_t off = 0;
        for (size_t i = 0; i < residuals.size(); ++i) {
            const bool lpm = (i / kStates[0].size()) % 2 == 1;
            const bool derived = lpm && kStates[0][i % kStates[0].size()] != 7;
            off += std::abs(residuals[i]) > (derived ? derivedToleranceLsb : 1.0) ? 1 : 0;
        }
        return off;
    }

    void ExpectFlatAfterTheWrite(double noise) {
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = noise;
        quorsim::rf::SetNoise(sigma);
        const std::vector<int> before = Residuals();
        EXPECT_EQ(OffTheTruth(before, 1.0), before.size()) << "a phone that holds no table";

        auto handler = Handler();
        dut().plan->routeReports.clear();
        dut().plan->StartCalibrationPlan();
        dut().plan->CheckReportCompleteness();
        ASSERT_TRUE(handler->EvaluateCalibrationResult(*dut().plan));
        ExpectTruth(UnitOf(*handler), 3 * 5 * noise, false);
        ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase)) << handlerStatus.GetStatusText();
        // The next exchange reads raw again: every state off flat by its route's loss, as before
        // the write, so a rework run finds the same losses.
        const std::vector<int> after = Residuals();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_NEAR(after[i], before[i], 2.0 + 32.0 * 8.0 * noise) << i;
        }

        // A fresh unit of the route reads back the five frequencies written, no row for the
        // block's eleven empty slots, and the tables as written.
        auto fresh = Handler();
        ASSERT_TRUE(fresh->ReadNvramData(kNvramRxBase));
        const CRxT1CalibrationDataUnit& read = UnitOf(*fresh);
        const CRxT1CalibrationDataUnit& written = UnitOf(*handler);
        EXPECT_TRUE(read.m_isLoaded);
        EXPECT_EQ(read.m_freqKhzList, rxUnit->RouteKey().frequencies);
        for (uint8_t path = 0; path < 2; ++path) {
            EXPECT_FALSE(written.m_pathLoss[path].sc.empty());
            EXPECT_EQ(read.m_pathLoss[path].sc, written.m_pathLoss[path].sc) << int{path};
        }
    }

    fhc_testing::TxTestSources txSources;
    CQuorErrorStatus handlerStatus;
};

// Through the compensated lossy link, with the generator's level noise off and on: the route
// calibrated and written per command leaves the next exchange reading raw (a rework run finds
// the same losses); the phone's blocks read back into a fresh unit equal the written tables.
TEST_F(RxStoreV8BenchTest, TablesWrittenPerCommandLeaveTheNextExchangeRaw) {
    ExpectFlatAfterTheWrite(0.0);
}
TEST_F(RxStoreV8BenchTest, TablesWrittenPerCommandLeaveTheNextNoisyExchangeRaw) {
    ExpectFlatAfterTheWrite(0.003);
}

// A write the phone refuses fails 3000 and the phone holds no row of the route; a good write
// then holds the evaluated losses, and a pair its store loses after it (half a dB on one state
// of one path) is off there alone.
TEST_F(RxStoreV8BenchTest, ARefusedWriteOrACorruptedPairLeavesTheHeldRowsOffTheTruth) {
    auto handler = Handler();
    dut().plan->StartCalibrationPlan();
    ASSERT_TRUE(handler->EvaluateCalibrationResult(*dut().plan));
    const uint32_t khz = rxUnit->RouteKey().frequencies[3];
    const auto held = [&](int path, int mode, size_t pair) {
        return quorsim::mmrf_fhc_v7::HeldRxLoss(dut().id, 0, 1, dut().rx.calIndex, khz, path, mode,
                                                pair);
    };
    quorsim::mmrf_fhc_v7::SetTrxSettingV8Refused(dut().id, true);
    try {
        handler->WriteNvramData(kNvramRxBase);
        ADD_FAILURE() << "a refused store passed";
    } catch (const CQuorErrorStatus& failure) {
        EXPECT_EQ(failure.GetCode(), 3000);
    }
    EXPECT_FALSE(held(0, 0, 0).has_value());

    quorsim::mmrf_fhc_v7::SetTrxSettingV8Refused(dut().id, false);
    handler->ResetReadWriteNvramDoneFlag();
    ASSERT_TRUE(handler->WriteNvramData(kNvramRxBase)) << handlerStatus.GetStatusText();
    const std::optional<int> good = held(1, 0, 1);
    ASSERT_TRUE(good.has_value());
    const std::optional<int> neighbour = held(1, 0, 2);
    ASSERT_TRUE(quorsim::mmrf_caldata_v8::CorruptHeldRxLoss(dut().id, 0, 1, dut().rx.calIndex, khz,
                                                            1, 0, 1, 16));
    EXPECT_EQ(held(1, 0, 1), *good + 16);
    EXPECT_EQ(held(1, 0, 2), neighbour);
}

// A generator level above what the route's front end takes saturates its readings: the unit
// fails 4000 rather than storing a saturated reading as a path loss.
TEST_F(RxDataUnitV8BenchTest, ASaturatingFrontEndFailsTheEvaluation) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(dut().id);
    truth.mmrf.rx.at({0, 20}).saturationDbm = -70.0;
    quorsim::truth::Set(dut().id, truth);
    CRxT1CalibrationDataUnit unit = MakeUnit();
    try {
        Calibrate(&unit);
        FAIL() << "a saturated route passed";
    } catch (const CQuorErrorStatus& failure) {
        EXPECT_EQ(failure.GetCode(), 4000);
        EXPECT_STREQ(failure.GetDetail(), "pathlossMain");
    }
}

// Every phone and instrument call of the calibration, failed on its own, leaves the unit
// without an evaluation and the run with a status of its own.
TEST_F(RxDataUnitV8BenchTest, EachCallOfTheCalibrationFailedOnItsOwnEndsIt) {
    std::vector<int> evaluated;
    BenchDut& d = dut();
    const auto run = [&] {
        d.plan->routeReports.clear();
        CRxT1CalibrationDataUnit unit = MakeUnit();
        try {
            Calibrate(&unit);
        } catch (const CQuorErrorStatus& failure) {
            d.failure = failure;
            return false;
        }
        evaluated.push_back(1);
        return true;
    };
    execution_testing::ExpectEachCallFailedEndsTheRun(d, run, 4, evaluated, 1);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
