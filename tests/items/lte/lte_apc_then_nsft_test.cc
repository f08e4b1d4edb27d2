// A phone calibrated on the bench, then tested on it: the LTE Tx power item sweeps band 1 of a
// phone whose route truth the test sets, through a lossy Tx cable the library compensates, and
// writes the TPC record the phone keeps; the non-signalling Tx step then transmits by that
// record and the instrument reads it. What the test expects comes from the configuration text
// (the test powers, the convergence tolerance LTE_TPC_DELTA) and the bench's truth (the cable,
// the noise): never from the record the calibration wrote.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "items/lte/lte_apc_class.h"
#include "lte_item_test_support.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_truth.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

constexpr uint8_t kBandIndex = 0;
constexpr uint16_t kBand = 1;
constexpr uint16_t kMiddleUl = 19500;
constexpr uint16_t kUlToDl = 1900;  // band 1: the downlink 190 MHz above the uplink
constexpr double kCableDb = 2.5;
constexpr double kToleranceDb = 0.1;  // LTE_TPC_DELTA below
constexpr double kPowerNoiseDb = 0.01;

// The test powers: each level's own power and powers between levels.
constexpr double kTestPowersDbm[] = {23.0, 21.5, 17.0, 12.3, 8.0, 5.0, 2.0};
// Uplinks: the middle, where the levels converge, and two sub-bands the record compensates.
constexpr uint16_t kTestUplinks[] = {kMiddleUl, 19220, 19780};

class LteApcThenNsftTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetBandMap(kLteBandMapSupport, {kBandIndex});
        SetLteItem(3, 1);                       // frequency-based TPC
        SetLteItem(5, 1);                       // temperature information
        Phone().mmrf.items[9] = Capable(0x30);  // tool usage for the LTE RATs
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        quorsim::MmrfTxRouteTruth route;
        route.band = kBand;
        route.lowKhz = 1920000;
        route.highKhz = 1980000;
        const double gains[8] = {23.4, 22.0, 20.9, 18.8, 17.1, 16.6, 15.0, 14.2};
        for (int level = 0; level < 8; ++level) {
            route.paGainDb[level] = gains[level];
        }
        route.gainSlopeDbPerMHz = -0.015;
        route.rippleDb = 0.2;
        route.ripplePeriodMHz = 40.0;
        route.saturationDbm = 31.0;
        route.couplerDb[0] = 1.9;
        route.couplerDb[1] = 1.2;
        route.couplerDb[2] = -0.7;
        truth.mmrf.tx[{0, 101}] = route;
        quorsim::truth::Set(Id(), truth);
        UseCompensatedTxCable(kBandIndex, kCableDb);
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{17000, kCableDb}, {20000, kCableDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBandIndex, 0,
                                    quorsim::ports::kEveryCarkit,
                                    {{17000, kCableDb}, {20000, kCableDb}});
        quorsim::NoiseSigma noise;
        noise.powerDb = kPowerNoiseDb;
        quorsim::rf::SetNoise(noise);
        UseCfg("[LTE Common]\nLTE_BAND=1\n[LTE TPC table]\nLTE_TPC_DELTA=0.1\n");
        // Initial gains about 3 dB off the truth's: the sweep has to find every level.
        UseIni(
            "[LTE BAND1 TPC]\nPa control level=8\nPa control pa mode=H,H,H,M,M,M,L,L\n"
            "Pa control prf=23,20,17,14,11,8,5,2\n"
            "Pa control pa gain=20,19,18,16,14,14,12,11\n"
            "Tx compensation pa gain frequency(100KHz)=19220,19350,19500,19650,19780\n");
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC_OPTION, 1);
    }

    void Calibrate() {
        handle_->ResetTargetInfo();
        CLteApcClass item(Handle(), id_);
        ASSERT_EQ(item.RunCalibration(false), 0u) << item.ErrorStatus().GetStatusText();
        ASSERT_TRUE(quorsim::lte_tx::StoredTpcRecord(Id(), kBand));
    }

    // The test item's set-up of a Tx step: the port and cable loss of the band, the
    // measurement, the phone's step on the downlink the measurement sends, and the fetch.
    // Twelve RBs of 10 MHz in QPSK carry no maximum power reduction.
    std::pair<int, double> MeasureStep(uint16_t ul, double powerDbm, uint8_t rbLength = 12) {
        EXPECT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(Id(), 0, 3), 0);
        EXPECT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(Id(), kBandIndex, 0, 0, 1), 0);
        LteNsftTxMeasureConfig setup{};
        setup.powerMap = 1;
        setup.rbLength = 255;
        setup.ulPowerDbm = static_cast<float>(powerDbm);
        setup.band = kBand;
        setup.ulFrequency = ul;
        setup.dlFrequency = static_cast<uint16_t>(ul + kUlToDl);
        setup.duplexMode = 1;
        setup.dlSyncPowerDbm = -60.0f;
        EXPECT_EQ(platform::VANTIX_LTE_NSFT_ConfigTxMeasure_r(Id(), &setup), 0);
        LteTraditionalTxNsftRequest step{};
        step.band = kBand;
        step.duplexMode = 1;
        step.ulFrequency = ul;
        step.dlFrequency = setup.dlFrequency;
        step.afcDac = 4096;
        step.ulBandwidth = 3;
        step.rbLength = rbLength;
        step.txPower = static_cast<int16_t>(std::lround(powerDbm * 256));
        step.enableCsr = 1;
        unsigned int status = 99;
        const int started = platform::QUOR_ERf_StartTraditionalTxNSFT_r(Id(), &step, 5000, &status);
        if (started != 0 || status != 0) {
            return {started != 0 ? started : static_cast<int>(status), NAN};
        }
        LteNsftTxFetch fetch{};
        const int fetched = platform::VANTIX_LTE_NSFT_FetchTxResult_r(Id(), &setup, &fetch);
        return {fetched, fetch.powerDbm};
    }
};

// The sweep leaves each level within the tolerance of its power at the middle; the sub-band
// rows are whole 1/32 dB, and each reading carries the power noise (4 sigma allowed).
constexpr double kAllowedDb = kToleranceDb + 1.0 / 32 + 4 * kPowerNoiseDb;

TEST_F(LteApcThenNsftTest, ACalibratedPhoneTransmitsEachTestPowerWithinTheCalibrationTolerance) {
    Calibrate();
    for (uint16_t ul : kTestUplinks) {
        for (double power : kTestPowersDbm) {
            SCOPED_TRACE("uplink " + std::to_string(ul) + " power " + std::to_string(power));
            const auto [result, measured] = MeasureStep(ul, power);
            ASSERT_EQ(result, 0);
            EXPECT_NEAR(measured, power, kAllowedDb);
        }
    }
    // All 50 RBs: the class 3 phone backs off 1 dB from 23 dBm, and only at the top.
    EXPECT_NEAR(MeasureStep(kMiddleUl, 23.0, 50).second, 22.0, kAllowedDb);
    EXPECT_NEAR(MeasureStep(kMiddleUl, 21.5, 50).second, 21.5, kAllowedDb);
}

TEST_F(LteApcThenNsftTest, ATableShiftedAfterCalibrationTransmitsTheShift) {
    Calibrate();
    // 2 dB more PA gain code for the same power: every level sends 2 dB less.
    LteTpcRecord shifted = quorsim::lte_tx::StoredTpcRecord(Id(), kBand)->record;
    for (uint16_t& gain : shifted.paGain) {
        gain = static_cast<uint16_t>(gain + 64);
    }
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(Id(), kBand, &shifted, 5000), 0);
    for (uint16_t ul : kTestUplinks) {
        for (double power : kTestPowersDbm) {
            SCOPED_TRACE("uplink " + std::to_string(ul) + " power " + std::to_string(power));
            const auto [result, measured] = MeasureStep(ul, power);
            ASSERT_EQ(result, 0);
            EXPECT_NEAR(measured, power - 2.0, kAllowedDb);
        }
    }
}

TEST_F(LteApcThenNsftTest, ACableThatLosesMoreAfterCalibrationShowsInTheTestNotInThePhone) {
    Calibrate();
    // The cable now loses 1.5 dB more than the library compensates: the phone still sends each
    // power, the instrument reads 1.5 dB less.
    quorsim::rf::SetTrueLoss(Id(), 3, 0, {{17000, kCableDb + 1.5}, {20000, kCableDb + 1.5}});
    for (double power : kTestPowersDbm) {
        SCOPED_TRACE(power);
        const auto [result, measured] = MeasureStep(kMiddleUl, power);
        ASSERT_EQ(result, 0);
        EXPECT_NEAR(measured, power - 1.5, kAllowedDb);
    }
}

TEST_F(LteApcThenNsftTest, APhoneThatWasNeverCalibratedMissesTheTestPowersByItsTruth) {
    // Without the sweep the phone holds no record: it sends by its nominal PA gain, so each
    // test power is off by what the route's true gain differs from the nominal one.
    const auto route = quorsim::truth::Of(Id()).mmrf.tx.at({0, 101});
    const double offDb =
        quorsim::mmrf_truth::TxGainDb(route, 0, 0, kMiddleUl * 100u) - route.nominalPaGainDb;
    ASSERT_GT(std::fabs(offDb), 1.0);
    for (double power : kTestPowersDbm) {
        SCOPED_TRACE(power);
        const auto [result, measured] = MeasureStep(kMiddleUl, power);
        ASSERT_EQ(result, 0);
        EXPECT_NEAR(measured, power + offDb, 4 * kPowerNoiseDb);
    }
}

}  // namespace
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
