// The LTE transmit calls on the bench: the phone's single tone follows the band's Tx route truth
// and the TPC record and run-time gains it holds, its detector reads the tone through the true
// coupler less the stored corrections, and the instrument measures the tone through the DUT's
// link; the RF temperature and the TADC table.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quorsim/lte_tx.h"
#include "sim_test_support.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::LteApcPreSetting;
using QUORCalibrationLibrary::LteApcSingleToneRequest;
using QUORCalibrationLibrary::LteApcUlFrequency;
using QUORCalibrationLibrary::LtePowerDetectorConfirm;
using QUORCalibrationLibrary::LteRfTemperatureConfirm;
using QUORCalibrationLibrary::LteRunTimePaGains;
using QUORCalibrationLibrary::LteTadcSetting;
using QUORCalibrationLibrary::LteTemperatureInfo;
using QUORCalibrationLibrary::LteTpcRecord;

constexpr int kBandIndex = 2;  // band 3
constexpr std::uint16_t kMid = 17475;
constexpr std::uint16_t kEdge = 17830;

class LteTxBenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.thermal.selfHeatingC = 0.0;
        route_.band = 3;
        route_.lowKhz = 1710000;
        route_.highKhz = 1785000;
        route_.paGainDb[0] = 21.0;
        route_.paGainDb[1] = 18.5;
        route_.gainSlopeDbPerMHz = 0.02;
        route_.couplerDb[0] = 2.0;
        route_.couplerSlopeDbPerMHz = 0.01;
        route_.saturationDbm = 26.0;
        route_.gainDbPerC = -0.02;
        truth.mmrf.tx[{0, 9}] = route_;
        quorsim::truth::Set(0, truth);
        // A 3 dB Tx cable on port 3, of which the library compensates 2 dB.
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kBandIndex, 0, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kBandIndex, 1, 0, 3);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kBandIndex, 0,
                                    quorsim::ports::kEveryCarkit, {{17000, 2.0}});
        quorsim::rf::SetTrueLoss(0, 3, 0, {{17000, 3.0}});
        ASSERT_EQ(platform::VANTIX_LTE_SwitchRfPort_r(0, 0, 3), 0);
        ASSERT_EQ(platform::VANTIX_LTE_ConfigCableLoss_V2_r(0, kBandIndex, 0, 0, 1), 0);
        const LteApcPreSetting setting{5, 0, {}, 0};
        ASSERT_EQ(platform::VANTIX_LTE_APC_PreSetting_r(0, &setting), 0);
        ASSERT_EQ(platform::VANTIX_LTE_APC_ChangeBand_r(0, kBandIndex), 0);
    }
    static LteTpcRecord Record() {
        LteTpcRecord record{};
        record.levelCount = 2;
        record.paMode[0] = record.paMode[1] = 0;
        record.prf[0] = 230;
        record.prf[1] = 200;
        record.paGain[0] = 640;  // 20 dB
        record.paGain[1] = 640;
        record.subbandFrequency[0] = kMid;
        record.subbandFrequency[1] = kEdge;
        record.couplerLoss[0] = 48;                // 1.5 dB
        record.paCompensation[0][3][1] = 16;       // 0.5 dB at the edge, temperature 3
        record.detectorCompensation[0][3][1] = 8;  // 0.25 dB
        return record;
    }
    // A tone and its measurement at the frequency; the measured power and the detector report.
    std::pair<double, int> Tone(std::uint16_t frequency, double powerDbm) {
        const LteApcUlFrequency at{frequency, 90};
        EXPECT_EQ(platform::VANTIX_LTE_APC_ChangeUlFrequency_r(0, &at), 0);
        EXPECT_EQ(platform::VANTIX_LTE_APC_Initiate(0), 0);
        LteApcSingleToneRequest tone{};
        tone.duplexMode = 1;
        tone.band = 3;
        tone.ulFrequency = frequency;
        tone.toneType = 2;
        tone.powerQ8 = static_cast<std::int16_t>(powerDbm * 256);
        tone.enable = 1;
        EXPECT_EQ(platform::QUOR_ERf_ApcSingleToneTx_r(0, &tone, 5000), 0);
        double measured = 0.0;
        EXPECT_EQ(platform::VANTIX_LTE_APC_FetchResult(0, &measured), 0);
        LtePowerDetectorConfirm detector{};
        EXPECT_EQ(platform::QUOR_ERf_GetPowerDectorValue_r(0, 5000, &detector), 0);
        return {measured, detector.report};
    }
    double Gain(int level, std::uint16_t frequency) const {
        return quorsim::mmrf_truth::TxGainDb(route_, level, 0, frequency * 100u);
    }
    double Coupler(std::uint16_t frequency) const {
        return quorsim::mmrf_truth::CouplerDb(route_, 0, frequency * 100u);
    }
    // What the PA sends of a tone that would leave at `linearDbm` uncompressed.
    double Out(double linearDbm) const {
        return quorsim::mmrf_truth::CompressedTxDbm(route_, linearDbm);
    }

    static void SetChamber(double celsius) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.thermal.chamberC = celsius;
        quorsim::truth::Set(0, truth);
    }
    // A TADC table as a temperature calibration writes it, from the phone's own sensor at each
    // row's reference temperature; `errorC` off when the calibration misread its temperature.
    static LteTadcSetting SampledTable(double errorC) {
        LteTadcSetting table{};
        for (int row = 0; row < 8; ++row) {
            SetChamber(kRowC[row] + errorC);
            table.adc[row] = quorsim::phone::ThermistorAdc(0);
        }
        return table;
    }
    static int ReportedRow() {
        LteTemperatureInfo info{};
        EXPECT_EQ(platform::QUOR_ERf_GetTemperatureInfo_r(0, 5000, &info), 0);
        return info.temperatureIndex;
    }

    static constexpr double kRowC[8] = {-20.0, -5.0, 10.0, 25.0, 40.0, 55.0, 70.0, 85.0};
    quorsim::MmrfTxRouteTruth route_;
};

TEST_F(LteTxBenchTest, ThePaCompressesSmoothlyTowardsItsSaturation) {
    // Without a record the tone leaves at P + 1 dB uncompressed; the ramp runs from 3 dB below
    // the 26 dBm saturation to 1.5 dB above it.
    constexpr double kStepDb = 12.0 / 256.0;
    std::vector<double> measured;
    for (int k = 0; k <= 96; ++k) {
        measured.push_back(Tone(kMid, 22.0 + k * kStepDb).first + 1.0);  // the cable's 1 dB back
    }
    double previousSlope = (measured[1] - measured[0]) / kStepDb;
    EXPECT_GT(previousSlope, 0.95);
    for (std::size_t k = 1; k < measured.size(); ++k) {
        SCOPED_TRACE(22.0 + k * kStepDb);
        EXPECT_LT(measured[k], route_.saturationDbm);
        const double slope = (measured[k] - measured[k - 1]) / kStepDb;
        EXPECT_GE(slope, 0.0);
        EXPECT_LE(slope, previousSlope + 1e-9);
        EXPECT_LT(previousSlope - slope, 0.2) << "the gain falls off in a step";
        previousSlope = slope;
    }
    EXPECT_LT(previousSlope, 0.05);
}

TEST_F(LteTxBenchTest, ThePaDriftsWithTemperatureAndThePhoneCompensatesByTheRowItsTableGives) {
    // 20 dBm on level 1 (PRF 20.0, stored gain 20 dB) at the middle sub-band.
    const double linear = 20.0 + Gain(1, kMid) - 20.0;
    LteTpcRecord record = Record();
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, 3, &record, 5000), 0);
    // No compensation held: a reading at 55 degrees loses 30 * 0.02 dB against one at 25.
    SetChamber(25.0);
    const double at25 = Tone(kMid, 20.0).first;
    EXPECT_NEAR(at25, Out(linear) - 1.0, 1e-9);
    SetChamber(55.0);
    EXPECT_NEAR(Tone(kMid, 20.0).first, at25 - 0.6, 1e-6);

    // Each row compensates the drift at its reference temperature.
    for (int row = 0; row < 8; ++row) {
        for (int k = 0; k < 2; ++k) {
            record.paCompensation[0][row][k] =
                static_cast<std::int16_t>(std::lround(32 * -0.02 * (kRowC[row] - 25.0)));
        }
    }
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, 3, &record, 5000), 0);
    const LteTadcSetting calibrated = SampledTable(0.0);
    const LteTadcSetting misread = SampledTable(30.0);  // calibrated 30 degrees warmer than it was
    struct Case {
        const char* name;
        const LteTadcSetting* table;
        double chamberC;
        int row;
    };
    const Case cases[] = {
        {"no table: the row of its temperature band", nullptr, 55.0, 5},
        {"calibrated table, warm", &calibrated, 55.0, 5},
        {"calibrated table, cold", &calibrated, 10.0, 2},
        {"calibrated table, between rows", &calibrated, 30.0, 3},
        {"misread table, warm", &misread, 55.0, 3},
        {"misread table, cold", &misread, 10.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.table != nullptr) {
            ASSERT_EQ(platform::QUOR_ERf_SetTadcSetting_r(0, 2000, c.table), 0);
        } else {
            ASSERT_FALSE(quorsim::lte_tx::StoredTadc(0));
        }
        SetChamber(c.chamberC);
        EXPECT_EQ(ReportedRow(), c.row);
        const double expected =
            Out(linear - 0.02 * (c.chamberC - 25.0) - record.paCompensation[0][c.row][0] / 32.0);
        const double measured = Tone(kMid, 20.0).first;
        EXPECT_NEAR(measured, expected - 1.0, 1e-9);
        // The right row cancels the drift to the rounding of its compensation (and of the
        // 5 degrees between rows); the misread table leaves the drift of two rows.
        const double error = std::fabs(measured - (Out(linear) - 1.0));
        if (c.table == &misread) {
            EXPECT_GT(error, 0.5);
        } else {
            EXPECT_LT(error, 0.02 * 7.5 + 1.0 / 64);
        }
    }
}

TEST_F(LteTxBenchTest, TheToneFollowsTheRecordTheRunTimeGainsAndTheLink) {
    // Without a record: the nominal gain, nothing stored to correct by.
    auto [bare, bareReport] = Tone(kMid, 10.0);
    const double bareOut = Out(10.0 + Gain(0, kMid) - route_.nominalPaGainDb);
    EXPECT_NEAR(bare, bareOut - 1.0, 1e-9);
    EXPECT_EQ(bareReport, std::lround(32 * (bareOut + Coupler(kMid))));

    const LteTpcRecord record = Record();
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, 3, &record, 5000), 0);
    // 20 dBm takes level 1 (PRF 20.0); at the edge the stored compensation applies too.
    auto [mid, midReport] = Tone(kMid, 20.0);
    const double midOut = Out(20.0 + Gain(1, kMid) - 20.0);
    EXPECT_NEAR(mid, midOut - 1.0, 1e-9);
    EXPECT_EQ(midReport, std::lround(32 * (midOut + Coupler(kMid))) - 48);
    auto [edge, edgeReport] = Tone(kEdge, 22.5);  // nearest PRF 23.0: level 0
    const double edgeOut = Out(22.5 + Gain(0, kEdge) - 20.0 - 0.5);
    EXPECT_NEAR(edge, edgeOut - 1.0, 1e-9);
    EXPECT_EQ(edgeReport, std::lround(32 * (edgeOut + Coupler(kEdge))) - 48 - 8);

    // Run-time gains replace the record's until the next record write.
    LteRunTimePaGains gains{};
    gains.band = 3;
    gains.paGain[1] = 576;  // 18 dB
    ASSERT_EQ(platform::QUOR_ERf_UpdateRunTimePaGains_r(0, &gains, 5000), 0);
    EXPECT_NEAR(Tone(kMid, 20.0).first, Out(20.0 + Gain(1, kMid) - 18.0) - 1.0, 1e-9);
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, 3, &record, 5000), 0);
    EXPECT_NEAR(Tone(kMid, 20.0).first, midOut - 1.0, 1e-9);

    // Saturation, and the detector holding its reading after the stop.
    const double saturated = Out(30.0 + Gain(0, kMid) - 20.0);
    EXPECT_LT(saturated, route_.saturationDbm);
    EXPECT_GT(saturated, route_.saturationDbm - 0.1);
    EXPECT_NEAR(Tone(kMid, 30.0).first, saturated - 1.0, 1e-9);
    ASSERT_EQ(platform::QUOR_ERf_StopTestMode_r(0, 1000), 0);
    LtePowerDetectorConfirm held{};
    EXPECT_EQ(platform::QUOR_ERf_GetPowerDectorValue_r(0, 5000, &held), 0);
    EXPECT_EQ(held.report, std::lround(32 * (saturated + Coupler(kMid))) - 48);
    // Nothing on air: the instrument measures nothing.
    EXPECT_EQ(platform::VANTIX_LTE_APC_Initiate(0), 0);
    double none = 0.0;
    EXPECT_NE(platform::VANTIX_LTE_APC_FetchResult(0, &none), 0);
}

TEST_F(LteTxBenchTest, TheStoreKeepsEitherFormAndRefusesWhenFaulty) {
    LteTpcRecord record = Record();
    record.subbandFrequency[0] = 19575;  // EARFCN 19575 of band 3 is 1747.5 MHz
    record.subbandFrequency[1] = 19930;  // 1783.0 MHz
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_Bc_r(0, 3, &record, 5000), 0);
    const auto stored = quorsim::lte_tx::StoredTpcRecord(0, 3);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->earfcnForm);
    EXPECT_EQ(quorsim::lte_tx::UplinkFrequencyOfEarfcn(3, 19575), kMid);
    EXPECT_EQ(quorsim::lte_tx::UplinkFrequencyOfEarfcn(3, 19930), kEdge);
    // The edge's compensation applies by the EARFCN's frequency.
    auto [edge, report] = Tone(kEdge, 23.0);
    EXPECT_NEAR(edge, Out(23.0 + Gain(0, kEdge) - 20.0 - 0.5) - 1.0, 1e-9);

    record.levelCount = 9;
    EXPECT_NE(platform::QUOR_ERf_SetTpcSetting_r(0, 3, &record, 5000), 0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.faults.storeRefusesWrites = true;
    quorsim::truth::Set(0, truth);
    record.levelCount = 2;
    EXPECT_NE(platform::QUOR_ERf_SetTpcSetting_r(0, 3, &record, 5000), 0);
    const LteTadcSetting table{};
    EXPECT_NE(platform::QUOR_ERf_SetTadcSetting_r(0, 2000, &table), 0);
    EXPECT_FALSE(quorsim::lte_tx::StoredTadc(0));
}

TEST_F(LteTxBenchTest, TheRfTemperatureSumsTheThermistorAndTheTableIsKept) {
    LteRfTemperatureConfirm confirm{};
    ASSERT_EQ(platform::QUOR_ERf_GetRfTemperature_r(0, 2000, 10, &confirm), 0);
    EXPECT_EQ(confirm.status, 1);
    EXPECT_NEAR(confirm.sum / 10.0, quorsim::phone::ThermistorAdc(0), 0.5);
    const LteTadcSetting table{{1, 2, 3, 4, 5, 6, 7, 8}};
    ASSERT_EQ(platform::QUOR_ERf_SetTadcSetting_r(0, 2000, &table), 0);
    const auto stored = quorsim::lte_tx::StoredTadc(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->adc[7], 8);
}

}  // namespace
}  // namespace quorsim_test
