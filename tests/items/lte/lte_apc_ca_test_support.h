#pragma once
// The carrier-aggregation Tx power items on the simulated bench, run by a test-only CA driver:
// the calls a CA fast-hopping driver makes on its Tx power item, in its order, with the CA
// sweep of each band's record done on the bench (every step's 11 points sent on the band's Tx
// route by the path's record, read by the detector and measured through the DUT's Tx cable,
// which the library's table compensates). Bands 1 and 3 have Tx routes of known truth; every
// expected figure comes from the configuration text and that truth.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "items/base/lte/lte_fhc_ca_tx_records.h"
#include "items/lte/lte_apc_ca_class.h"
#include "lte_item_test_support.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_truth.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {

struct CaTxBand {
    uint8_t index;
    uint16_t number;
    uint32_t ulLowKhz;
    uint32_t ulHighKhz;
    uint16_t middle;  // the band's uplink centre, 100 kHz
    std::vector<uint16_t> subbands;
};
inline const CaTxBand kCaBand1{0, 1, 1920000, 1980000, 19500, {19220, 19350, 19500, 19650, 19780}};
inline const CaTxBand kCaBand3{2, 3, 1710000, 1785000, 17475, {17120, 17300, 17475, 17650, 17830}};
inline const CaTxBand* const kCaBands[] = {&kCaBand1, &kCaBand3};

class LteApcCaTest : public LteItemTest {
  protected:
    static constexpr size_t kItemFrequencyBasedTpc = 3;
    static constexpr size_t kItemTemperatureInfo = 5;
    static constexpr int kTxPort = 3;
    static constexpr double kTxCableDb = 2.5;
    static constexpr int8_t kQueryCarkit = 14;

    void SetUp() override {
        LteItemTest::SetUp();
        SetBandMap(kLteBandMapSupport, {kCaBand1.index, kCaBand3.index});
        SetLteItem(kItemFrequencyBasedTpc, 1);
        SetLteItem(kItemTemperatureInfo, 1);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        double shift = 0.0;
        for (const CaTxBand* band : kCaBands) {
            truth.mmrf.tx[{0, TxRouteId(*band)}] = TxRoute(*band, shift);
            shift += 0.7;
        }
        quorsim::truth::Set(Id(), truth);
        UseCable();
        UseCfg(Cfg());
        UseIni(TxIni(kCaBand1) + TxIni(kCaBand3));
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC_OPTION, 1);
    }
    static int TxRouteId(const CaTxBand& band) { return 100 + band.number; }
    static quorsim::MmrfTxRouteTruth TxRoute(const CaTxBand& band, double shift) {
        quorsim::MmrfTxRouteTruth route;
        route.band = band.number;
        route.lowKhz = band.ulLowKhz;
        route.highKhz = band.ulHighKhz;
        const double gains[8] = {22.1, 21.4, 20.6, 18.3, 17.7, 16.2, 15.5, 14.9};
        for (int level = 0; level < 8; ++level) {
            route.paGainDb[level] = gains[level] + shift;
        }
        route.gainSlopeDbPerMHz = 0.012;
        route.rippleDb = 0.15;
        route.ripplePeriodMHz = 50.0;
        route.saturationDbm = 30.0;
        route.couplerDb[0] = 2.3 - shift;
        route.couplerDb[1] = 1.7;
        route.couplerDb[2] = -1.2;
        route.couplerSlopeDbPerMHz = 0.006;
        return route;
    }
    void UseCable() {
        const std::vector<quorsim::LossPoint> tx{{17000, kTxCableDb}, {20000, kTxCableDb}};
        for (const CaTxBand* band : kCaBands) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, band->index, RF_PORT_TYPE_TX, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band->index, 1, RF_PORT_TYPE_TX,
                                    kTxPort);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band->index, 0,
                                        quorsim::ports::kEveryCarkit, tx);
        }
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, tx);
    }
    static std::string Cfg(const std::string& tpc = "", const std::string& bands = "1,3") {
        return "[LTE Common]\nLTE_BAND=" + bands + "\n[LTE TPC table]\n" + tpc;
    }
    // The initial TPC record: 8 levels (11 points a step), gains below the truth's codes, no
    // coupler loss.
    static std::string TxIni(const CaTxBand& band, const std::string& section = "TPC") {
        std::string text = "[LTE BAND" + std::to_string(band.number) + " " + section + "]\n";
        text += "Pa control level=8\nPa control pa mode=H,H,H,M,M,M,L,L\n";
        text += "Pa control prf=23,20,17,14,11,8,5,2\n";
        text += "Pa control pa gain=18,18,18,15,15,13,12,12\n";
        text += "Tx compensation pa gain frequency(100KHz)=";
        for (size_t k = 0; k < band.subbands.size(); ++k) {
            text += (k == 0 ? "" : ",") + std::to_string(band.subbands[k]);
        }
        return text + "\n";
    }

    // The test-only CA driver: configuration and initial values, each band's record arranged,
    // swept on the bench on `path` and evaluated, then the check and the output; 0, or 1 with
    // the item's status holding the failure.
    uint32_t RunCaSweep(CLteApcCaClass& item, int path = quorsim::lte_tx::kNormalPath,
                        const std::function<void(LteFhcBandPlan&)>& beforeArrange = nullptr) {
        try {
            item.ParseCalibrationConfig();
            item.PopulateInitialValues();
            std::vector<std::unique_ptr<LteFhcBandPlan>> plans;
            for (const uint8_t band : item.CalibrationBands()) {
                auto plan = std::make_unique<LteFhcBandPlan>();
                *plan = LteFhcBandPlan{};
                plan->bandIndex = band;
                plan->duplexMode = 1;
                plan->stepCount = item.GetFrequencyStep(band);
                if (beforeArrange) {
                    beforeArrange(*plan);
                }
                plans.push_back(std::move(plan));
            }
            item.PreArrangeCalibrationPlan();
            for (auto& plan : plans) {
                item.ArrangeCalibrationPlan(*plan);
            }
            arranged_.clear();
            for (auto& plan : plans) {
                // The instrument listens on the band its plan names (a downlink-only band's
                // partner).
                item.RfPortHandle().SwitchTxPortAndConfigCableLoss(
                    static_cast<uint8_t>(plan->instrumentBandIndex), kQueryCarkit, 0, 1);
                auto ca = std::make_unique<LteFhcCaTxFields>();
                ReadCaTxFields(*plan, *ca);
                arranged_.push_back(*ca);
                Sweep(*ca, path);
                WriteCaTxFields(*plan, *ca);
            }
            item.PreEvaluateCalibrationResult();
            for (auto& plan : plans) {
                item.EvaluateCalibrationResult(*plan);
            }
            item.StartCheck();
            item.WriteCalibrationData();
            return 0;
        } catch (const CQuorErrorStatus&) {
            return 1;
        }
    }
    // Every step of the band sent with the record's 11 points; the instrument measures the
    // steps its plan names.
    void Sweep(LteFhcCaTxFields& ca, int path) {
        ca.confirmBand = ca.band;
        ca.confirmStepCount = ca.stepCount;
        for (size_t i = 0; i < ca.stepCount && i < kLteFhcCaTxSteps; ++i) {
            ca.result[i].ulFrequency = ca.ulFrequency[i];
            const LteFhcInstrumentTxEntry& instrument = ca.instrumentTx[i];
            for (size_t j = 0; j < kLteFhcCaTxPoints; ++j) {
                const auto reading = quorsim::lte_tx::MeasureCaTxPoint(
                    Id(), ca.band, path, ca.ulFrequency[i], ca.paMode[j], ca.paGain[j],
                    ca.requestedPower[j] / 256.0);
                ca.result[i].report[j] = reading ? reading->report : 0;
                const bool measured = reading && i < ca.instrumentStepCount &&
                                      instrument.ulFrequency == ca.ulFrequency[i] &&
                                      j < instrument.pointCount;
                ca.measuredTxPowerDbm[i][j] = measured ? reading->measuredDbm : -200.0;
            }
        }
    }

    static quorsim::MmrfTxRouteTruth TruthTx(const CaTxBand& band) {
        return quorsim::truth::Of(9).mmrf.tx.at({0, TxRouteId(band)});
    }
    static double TrueCode(const CaTxBand& band, int level) {
        return 32.0 * quorsim::mmrf_truth::TxGainDb(TruthTx(band), level, 0, band.middle * 100u);
    }
    static double TrueCoupler(const CaTxBand& band, int mode) {
        return TrueCoupler(band, mode, band.middle);
    }
    static double TrueCoupler(const CaTxBand& band, int mode, uint16_t frequency) {
        return 32.0 * quorsim::mmrf_truth::CouplerDb(TruthTx(band), mode, frequency * 100u);
    }
    static double TruePaCompensation(const CaTxBand& band, size_t k) {
        const auto route = TruthTx(band);
        return 32.0 * (quorsim::mmrf_truth::TxGainDb(route, 0, 0, band.subbands[k] * 100u) -
                       quorsim::mmrf_truth::TxGainDb(route, 0, 0, band.middle * 100u));
    }
    // What the coupler changes across the band.
    static double TrueDetectorCompensation(const CaTxBand& band, int mode, size_t k) {
        return TrueCoupler(band, mode, band.subbands[k]) - TrueCoupler(band, mode);
    }
    LteTpcRecord PhoneTpc(const CaTxBand& band, int path = quorsim::lte_tx::kNormalPath) {
        const auto stored = quorsim::lte_tx::StoredPathTpcRecord(Id(), path, band.number);
        EXPECT_TRUE(stored.has_value());
        return stored ? stored->record : LteTpcRecord{};
    }
    // The phone's record of the band's path against the truth, within `tolerance` codes; the
    // gains 32 x the offset below the truth (the target is the offset above the nominal power).
    void ExpectTxAtTruth(const CaTxBand& band, double tolerance,
                         int path = quorsim::lte_tx::kNormalPath, double offsetDb = 0.0) {
        const LteTpcRecord record = PhoneTpc(band, path);
        for (int level = 0; level < 8; ++level) {
            EXPECT_NEAR(record.paGain[level], TrueCode(band, level) - 32.0 * offsetDb, tolerance)
                << "band " << band.number << " level " << level;
        }
        for (int mode = 0; mode < 3; ++mode) {
            // A coupler loss is the truncated code of what the detector's rounded report gives.
            EXPECT_NEAR(record.couplerLoss[mode],
                        std::trunc(TrueCoupler(band, mode) + 32.0 * offsetDb), tolerance)
                << "band " << band.number << " PA mode " << mode;
            for (size_t k = 0; k < band.subbands.size(); ++k) {
                EXPECT_NEAR(record.paCompensation[mode][3][k], TruePaCompensation(band, k),
                            tolerance)
                    << "band " << band.number << " mode " << mode << " sub-band " << k;
                EXPECT_NEAR(record.detectorCompensation[mode][3][k],
                            TrueDetectorCompensation(band, mode, k), tolerance + 0.5)
                    << "band " << band.number << " mode " << mode << " sub-band " << k;
            }
        }
    }
    // Each call the good run made, failed on its own at its own occurrence, fails the run;
    // `prepare` sets the bench up again after every reset.
    void ExpectEachCallFailingFailsTheRun(
        const std::function<std::unique_ptr<CLteApcCaClass>()>& make, int path,
        const std::function<void()>& prepare = [] {}) {
        prepare();
        {
            auto item = make();
            quorsim::journal::Clear();
            ASSERT_EQ(RunCaSweep(*item, path), 0u) << item->ErrorStatus().GetStatusText();
        }
        const auto calls = testing_support::JournalCalls(
            Id(), {"VANTIX_Common_IsCarkitMode_r", "VANTIX_LTE_GetRfCarkit_r"});
        ASSERT_GE(calls.size(), 5u);
        std::unique_ptr<CLteApcCaClass> item;
        testing_support::EachCallFails sweep;
        sweep.handle = Id();
        sweep.reset = [&] {
            // The item of the last run goes before the bench it ran on.
            item.reset();
            TearDown();
            SetUp();
            prepare();
            item = make();
        };
        sweep.expectFailed = [&](const testing_support::JournalCall&) {
            EXPECT_EQ(RunCaSweep(*item, path), 1u);
            EXPECT_NE(item->ErrorStatus().GetCode(), 0);
        };
        testing_support::ExpectEachCallFails(calls, sweep);
    }

    std::vector<LteFhcCaTxFields> arranged_;
};

}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
