#pragma once
// The LTE non-signalling bench fixture: one phone with a band 3 Tx and Rx route truth, a
// compensated 3 dB Tx cable, a compensated 2.5 dB main Rx cable and a diversity cable the
// library never compensates; what a calibration that measured the truth would store; and the
// step-mode calls of the Tx and Rx tests.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"
#include "quorsim/lte_v5_carkits.h"
#include "quorsim/mmrf_power.h"
#include "quorsim/nsft.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {

using QUORCalibrationLibrary::LteMixRxReport;
using QUORCalibrationLibrary::LteMixRxRequest;
using QUORCalibrationLibrary::LteNsftInitiateBerRequest;
using QUORCalibrationLibrary::LteNsftTxFetch;
using QUORCalibrationLibrary::LteNsftTxMeasureConfig;
using QUORCalibrationLibrary::LtePathLossBlock;
using QUORCalibrationLibrary::LteTpcRecord;
using QUORCalibrationLibrary::LteTraditionalTxNsftRequest;
using quorsim::SimRat;

constexpr int kBand = 3;
constexpr int kBandIndex = 2;
constexpr std::uint16_t kUl = 17475;
constexpr std::uint16_t kDl = 18425;
constexpr double kSaturationDbm = 26.0;
constexpr double kTxCableDb = 3.0;
constexpr double kMainCableDb = 2.5;
constexpr double kDiversityCableDb = 1.5;  // wired but never compensated
constexpr int kTemperatureIndex = 3;       // 25 degrees
// The test powers and the PRF (0.1 dBm) of the calibrated level each takes.
constexpr double kTestPowersDbm[] = {23.0, 15.0, 5.0, -5.0};

class LteNsftBenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        tx_.band = kBand;
        tx_.lowKhz = 1710000;
        tx_.highKhz = 1785000;
        const double gains[] = {21.0, 18.5, 16.0, 14.0};
        for (int e = 0; e < 4; ++e) {
            tx_.paGainDb[e] = gains[e];
        }
        tx_.gainSlopeDbPerMHz = 0.02;
        tx_.couplerDb[0] = 2.0;
        tx_.couplerSlopeDbPerMHz = 0.01;
        tx_.saturationDbm = kSaturationDbm;
        tx_.rippleDb = 0.4;
        tx_.ripplePeriodMHz = 20.0;
        truth.mmrf.tx[{0, 9}] = tx_;
        rx_.band = kBand;
        rx_.lowKhz = 1805000;
        rx_.highKhz = 1880000;
        rx_.lossDb[0] = 1.1;
        rx_.lossDb[1] = 2.3;
        for (int n = 0; n < 6; ++n) {
            rx_.gainStepDb[n] = 0.3 * n;
        }
        truth.mmrf.rx[{0, 4}] = rx_;
        // Crystal: 300 ppb at the centre DAC plus 2.5 ppb a step, nothing else.
        truth.crystal.offsetPpb = 300.0;
        truth.crystal.ppbPerDacStep = 2.5;
        truth.crystal.cubicPpb = 0.0;
        truth.crystal.tempC3PpbPerC3 = 0.0;
        // Carrier leakage of 10.24 / 1024: -40 dBc.
        truth.iq.iDc = 10.24;
        truth.iq.qDc = 0.0;
        quorsim::truth::Set(0, truth);
        // Rated 27 dBm on the band: the test powers, even near compression and less the MPR of
        // a full allocation, stay below the phone's limit, whose own tests are elsewhere.
        quorsim::mmrf_power::PowerProfile power;
        power.maxPrfRoutes.push_back({kBand, 9, 1, {20000}, {27 * 32}});
        quorsim::mmrf_power::SetProfile(0, power);

        quorsim::ports::SetBandCarkit(SimRat::kLte, kBandIndex, 0, 1);
        quorsim::ports::SetBandCarkit(SimRat::kLte, kBandIndex, 1, 1);
        quorsim::ports::SetPort(SimRat::kLte, kBandIndex, 1, 0, 3);
        quorsim::ports::SetPort(SimRat::kLte, kBandIndex, 1, 1, 2);
        quorsim::ports::SetBandLoss(SimRat::kLte, kBandIndex, 0, quorsim::ports::kEveryCarkit,
                                    {{17000, kTxCableDb}});
        quorsim::ports::SetBandLoss(SimRat::kLte, kBandIndex, 1, quorsim::ports::kEveryCarkit,
                                    {{18000, kMainCableDb}});
        quorsim::rf::SetTrueLoss(0, 3, 0, {{17000, kTxCableDb}});
        quorsim::rf::SetTrueLoss(0, 2, 1, {{18000, kMainCableDb}});
        quorsim::rf::SetTrueLoss(0, 4, 2, {{18000, kDiversityCableDb}});
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 0, 3), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(0, kBandIndex, 0, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 1, 2), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(0, kBandIndex, 1, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 2, 4), 0);
    }

    // What a calibration that measured the route's true gains writes: one PA-mode-0 level per
    // test power, its gain the true gain at the sub-band's frequency.
    LteTpcRecord CalibratedRecord(double shiftDb = 0.0) const {
        LteTpcRecord record{};
        record.levelCount = 4;
        record.temperatureIndex = kTemperatureIndex;
        for (int level = 0; level < 4; ++level) {
            record.paMode[level] = 0;
            record.prf[level] = static_cast<std::int16_t>(std::lround(10 * kTestPowersDbm[level]));
            record.paGain[level] =
                static_cast<std::uint16_t>(std::lround(32 * (TrueGain(level) + shiftDb)));
        }
        record.subbandFrequency[0] = kUl;
        record.couplerLoss[0] = static_cast<std::int16_t>(
            std::lround(32 * quorsim::mmrf_truth::CouplerDb(tx_, 0, kUl * 100u)));
        return record;
    }
    double TrueGain(int level) const {
        return quorsim::mmrf_truth::TxGainDb(tx_, level, 0, kUl * 100u);
    }

    static LteNsftTxMeasureConfig Setup(double powerDbm, int band = kBand, std::uint16_t dl = kDl,
                                        double syncDbm = -60.0) {
        LteNsftTxMeasureConfig setup{};
        setup.powerMap = setup.evmMap = setup.aclrMap = setup.semMap = 1;
        setup.flatnessMap = setup.gainErrorMap = setup.phaseErrorMap = 1;
        setup.rbLength = 255;
        setup.ulPowerDbm = static_cast<float>(powerDbm);
        setup.band = static_cast<std::uint16_t>(band);
        setup.ulFrequency = kUl;
        setup.dlFrequency = dl;
        setup.duplexMode = 1;
        setup.dlSyncPowerDbm = static_cast<float>(syncDbm);
        return setup;
    }
    // The phone's step at the power after the tester's set-up; its result and status.
    static std::pair<int, unsigned int> Step(double powerDbm, int mcs = 0,
                                             std::int16_t afcDac = 4136) {
        LteTraditionalTxNsftRequest request{};
        request.band = kBand;
        request.duplexMode = 1;
        request.ulFrequency = kUl;
        request.afcDac = afcDac;
        request.ulBandwidth = 3;
        request.rbLength = 50;
        request.mcs = static_cast<std::uint8_t>(mcs);
        request.txPower = static_cast<std::int16_t>(powerDbm * 256);
        request.enableCsr = 1;
        request.dlFrequency = kDl;
        unsigned int status = 99;
        const int result = platform::QUOR_ERf_StartTraditionalTxNSFT_r(0, &request, 5000, &status);
        return {result, status};
    }
    static LteNsftTxFetch MeasureStep(double powerDbm, int mcs = 0) {
        const LteNsftTxMeasureConfig setup = Setup(powerDbm);
        EXPECT_EQ(platform::VANTIX_LTE_NSFT_ConfigTxMeasure_r(0, &setup), 0);
        EXPECT_EQ(Step(powerDbm, mcs), std::make_pair(0, 0u));
        LteNsftTxFetch fetch{};
        EXPECT_EQ(platform::VANTIX_LTE_NSFT_FetchTxResult_r(0, &setup, &fetch), 0);
        return fetch;
    }

    static void Downlink(double powerDbm, int band = kBand, std::uint16_t dl = kDl,
                         int bandwidth = 3) {
        const LteNsftInitiateBerRequest ber{
            static_cast<std::uint8_t>(bandwidth), 1, static_cast<std::uint8_t>(band), 0, dl, 0, 0};
        ASSERT_EQ(platform::VANTIX_LTE_NSFT_InitiateBER_r(0, &ber), 0);
        ASSERT_EQ(platform::VANTIX_LTE_NSFT_ChangeCellPower_r(0, powerDbm), 0);
    }
    static int StartRx(bool main, bool diversity, int bandwidth = 3, int count = 10) {
        LteMixRxRequest request{};
        request.measurementCount = static_cast<std::uint8_t>(count);
        request.measurementBandwidth = request.bandwidth = static_cast<std::uint8_t>(bandwidth);
        request.afcDac = 4096;
        request.dlFrequency = kDl;
        request.band = kBand;
        request.duplexMode = 1;
        request.rxPath0Enable = main ? 1 : 0;
        request.rxPath1Enable = diversity ? 1 : 0;
        return platform::QUOR_ERf_StartMixRx_r(0, &request, 5000);
    }
    static LteMixRxReport Report() {
        LteMixRxReport report{};
        EXPECT_EQ(platform::QUOR_ERf_GetMixRxReport_r(0, 5000, &report), 0);
        return report;
    }
    // Path losses of a phone whose Rx calibration measured the route's true losses in every
    // LNA mode at the downlink, plus a shift.
    // The phone holds the band's calibrated TPC record and path losses.
    void StoreCalibration() const {
        const LteTpcRecord record = CalibratedRecord();
        ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, kBand, &record, 5000), 0);
        const LtePathLossBlock loss = CalibratedPathLoss();
        ASSERT_EQ(platform::QUOR_ERf_SetPathLossSetting_r(0, kBand, &loss, 5000), 0);
    }
    LtePathLossBlock CalibratedPathLoss(double shiftDb = 0.0) const {
        LtePathLossBlock block{};
        block.mainFrequency[0] = kDl;
        block.diversityFrequency[0] = kDl;
        for (int mode = 0; mode < 6; ++mode) {
            block.mainLoss[kTemperatureIndex][0][mode] =
                static_cast<std::int16_t>(std::lround(32 * (RxLoss(0, mode) + shiftDb)));
            block.diversityLoss[kTemperatureIndex][0][mode] =
                static_cast<std::int16_t>(std::lround(32 * (RxLoss(1, mode) + shiftDb)));
        }
        return block;
    }
    double RxLoss(int path, int mode) const {
        return quorsim::mmrf_truth::RxLossDb(rx_, path, 0, mode, kDl * 100u);
    }
    static double Mean(const std::int16_t* values, int count) {
        double sum = 0.0;
        for (int v = 0; v < count; ++v) {
            sum += values[v] / 128.0;
        }
        return sum / count;
    }

    quorsim::MmrfTxRouteTruth tx_;
    quorsim::MmrfRxRouteTruth rx_;
};

}  // namespace quorsim_test
