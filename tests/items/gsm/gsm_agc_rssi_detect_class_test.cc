// The RSSI detection items on the bench: what they measure against the phone's true losses,
// the channel and sequence step they measure at, and a driver that informs without failing
// the run yet never leaves the instrument locked or swallows a user stop.

#include <cstring>

#include "gsm_agc_test_support.h"
#include "items/gsm/gsm_agc_rssi_detect_class.h"
#include "items/gsm/gsm_agc_rssi_detect_v5_class.h"
#include "quorsim/gsm_rx_data.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

namespace rxd = quorsim::gsm_rx_data;

// Runs the two RSSI detection items against a simulated phone and instrument, and compares what
// they read with a level computed from the phone's true losses. RssiDetectTest works out that
// level after a run, from the port the run left switched, and counts lock and unlock commands so
// that each test can balance them. ThrowingRssiItem replaces the measurement by a throw, which
// leaves just the driver's retry and stop handling under test. RssiDetectV5Test adds diversity
// ports and a calibration sequence on top of the same setup. The first item reports success
// despite a failed measurement, while the V5 item returns 1.
class RssiDetectTest : public AgcItemTest {
  protected:
    // The level the phone reports on the main path in an LNA state: the generator's level
    // through the link the run switched, less the receive chain's loss.
    double ExpectedMainRssi(uint32_t band, uint16_t arfcn, int state, double cellDbm) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const quorsim::RxChainTruth rx =
            truth.rx.at({quorsim::SimRat::kGsm, static_cast<int>(band), 0});
        // The carrier comes back in MHz and the loss lookups take units of 100 kHz, so it is
        // scaled and rounded. DCS channel 700 is 1842.8 MHz and becomes 18428.
        double f = 0.0;
        EXPECT_EQ(BenchGsmCarrierMHz(band, arfcn, true, &f), 0);
        const auto f100k = static_cast<uint32_t>(std::lround(f * 10.0));
        // This reads the port that is switched at this moment, so call the helper only after the
        // run whose reading is to be checked.
        const int port = quorsim::rf::CurrentPort(Id(), quorsim::SimRat::kGsm, 1);
        // The instrument raises its output by the configured loss and the cable takes away the
        // true one. With the 2 dB set for both in AgcItemTest::SetUp the link term is 0.
        const double link = quorsim::rf::ConfiguredLossDb(Id(), quorsim::SimRat::kGsm, 1, f100k) -
                            quorsim::rf::TrueLossDb(Id(), port, 1, f100k);
        // The slope is per 100 MHz away from the chain's centre frequency. The LNA gain error is
        // added, because more gain than nominal makes the phone report a higher level.
        return cellDbm + link - rx.lossDb - rx.lossSlopeDbPer100MHz * (f - rx.centreMHz) / 100.0 +
               rx.lnaGainErrorDb[state];
    }
    size_t Locks() { return Sent("VANTIX_Instrument_LOCK_r"); }
    size_t Unlocks() { return Sent("VANTIX_Instrument_UNLOCK_r"); }
};

TEST_F(RssiDetectTest, MeasuresTheConfiguredChannelInHighModeAndOnlyLogsIt) {
    UseCfg("[AFC Calibration]\nAFC_BAND=DCS\nAFC_ARFCN=700\n");
    CGsmAgcRssiDetectClass item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 0u);
    EXPECT_EQ(item.AfcBand(), "DCS");
    // LNA state 0 is High, measured at -60 dBm. The tolerance is one step of 1/8 dB.
    EXPECT_NEAR(item.LastRssi(), ExpectedMainRssi(kGsmBandDcs1800, 700, 0, -60.0), 0.125);
    const std::vector<std::string> pm = FieldsOf("QUOR_Rf_PmEx_r");
    ASSERT_EQ(pm.size(), 1u);
    EXPECT_NE(pm[0].find("arfcn=700"), std::string::npos) << pm[0];
    EXPECT_NE(FieldsOf("QUOR_Rf_SelectFrequencyBand1900_Ex_r").at(0).find("select1900=0"),
              std::string::npos);
    EXPECT_EQ(Sent("QUOR_Rf_SetRxPathLossV3_r"), 0u) << "nothing is written";
    EXPECT_TRUE(Logged("=========== LNA High Mode GGE RSSI Detect Start ==========="));
    EXPECT_EQ(Locks(), Unlocks());
}

TEST_F(RssiDetectTest, AFailedMeasurementIsLoggedButDoesNotFailTheRun) {
    struct Case {
        const char* cfg;
        const char* fail;  // a command that fails, or nullptr
        const char* logged;
    };
    const Case cases[] = {
        {"[AFC Calibration]\nAFC_BAND=GSM1900\n", nullptr,
         "CGsmAgcRssiDetectClass::RunCalibration"},
        {"", "QUOR_Rf_PmEx_r", "QUOR_Rf_PmEx_r"},
        {"", "VANTIX_Instrument_LOCK_r", "VANTIX_Instrument_LOCK_r Fail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg);
        // Both logs are emptied for each case, or a line or status left by an earlier case could
        // satisfy or break the checks below.
        driver_testing::g_lines.clear();
        g_statuses.clear();
        UseCfg(c.cfg);
        if (c.fail != nullptr) {
            FailNext(c.fail);
        }
        CGsmAgcRssiDetectClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 0u);
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_TRUE(g_statuses.empty()) << "nothing reaches the caller as a failure";
        // kAnyHandle as the holder means that no handle has the instrument locked.
        EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
    }
    // The counts run over all three cases. The lock command that was made to fail is counted as
    // sent but took no lock, so it has no matching unlock and accounts for the difference of one.
    EXPECT_EQ(Locks(), Unlocks() + 1) << "every lock taken is released";
}

// A try that throws what the test says.
class ThrowingRssiItem : public CGsmAgcRssiDetectClass {
  public:
    using CGsmAgcRssiDetectClass::CGsmAgcRssiDetectClass;
    // Two kinds of exception leave this method: a bare status code, which the driver retries, and
    // a status object carrying 6002, which ends the run.
    void StartCalibration() override {
        // Counted before the throw, so failed tries are included.
        ++tries;
        if (stop) {
            ErrorStatus().SetError(6002, "stop");
            throw ErrorStatus();
        }
        throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2823);
    }
    int tries = 0;
    bool stop = false;
};

TEST_F(RssiDetectTest, StatusCodesAreRetriedAndAUserStopStopsTheRun) {
    UseCfg("[ShareLibrary Settings]\nCalibration Retry Count=2\n");
    ThrowingRssiItem item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 0u);
    // A retry count of 2 means the first try plus two retries, which is also why the log gives a
    // total of 3 with indexes 0 to 2.
    EXPECT_EQ(item.tries, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Logged("Got error code:[2823], Total retry count[3], Retry index[" +
                           std::to_string(i) + "]"));
    }
    // The overridden StartCalibration sends no commands, so these locks come from the driver
    // around it, one pair per try. They are checked before the second item runs because the counts
    // accumulate.
    EXPECT_EQ(Locks(), 3u);
    EXPECT_EQ(Unlocks(), 3u);

    ThrowingRssiItem stopped(handle_, id_, true);
    stopped.stop = true;
    EXPECT_EQ(stopped.RunCalibration(), 1u);
    // The stop must not use up the two retries that are still configured.
    EXPECT_EQ(stopped.tries, 1);
    ASSERT_FALSE(g_statuses.empty());
    EXPECT_EQ(LastStatus().code, 6002u);
    EXPECT_EQ(quorsim::instrument::LockHolder(), quorsim::kAnyHandle);
}

class RssiDetectV5Test : public RssiDetectTest {
  protected:
    // The base setup must run first, since it fills the main ports and set points that this one
    // extends. The target info is then reset again after the two capability items change.
    void SetUp() override {
        RssiDetectTest::SetUp();
        gsm_testing::g_gge.calibrationItems[kGgeItemEnhanceRxCmdSupport] = 0x1;
        gsm_testing::g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = 0x1 | 1u << 3;
        RefreshCapability();
        // Each band's diversity port with a 3 dB cable the instrument compensates by 1 dB.
        for (int band = 1; band <= 4; ++band) {
            // Diversity ports are 11 to 14, apart from the main ports 5 to 8, so a switch to the
            // wrong path shows up as a different port.
            const int port = 10 + band;
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band - 1, RF_PORT_TYPE_RXD, 3);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, 3, RF_PORT_TYPE_RXD, port);
            // The two-port switch asks by the default carkit.
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, 14, RF_PORT_TYPE_RX, 4 + band);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, 14, RF_PORT_TYPE_RXD, port);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, band - 1, 2, 3, {{8000, 1.0}});
            quorsim::rf::SetTrueLoss(Id(), port, 2, {{8000, 3.0}});
        }
        // GSM900's last step measures Middle on the main path only at -45.5 dBm.
        const std::vector<rxd::SequenceStep> steps = {
            {-60.0, rxd::kModeHigh, rxd::kModeHigh, 400, 410, true, true},
            {-45.5, rxd::kModeMiddle, rxd::kModeLow, 200, 30, true, false}};
        // The list is ordered GSM850, GSM900, DCS1800, PCS1900, and the empty third entry leaves
        // DCS1800 without a step to measure.
        UseSequence({steps, steps, {}, steps});
    }
    void UseSequence(const std::array<std::vector<rxd::SequenceStep>, 4>& bands) {
        const std::vector<uint8_t> bytes = rxd::ComposeSequence(bands);
        // The bytes are copied into the phone's global buffer, which has to be at least as large
        // as the composed sequence.
        std::memcpy(gsm_testing::g_calSeq.bytes, bytes.data(), bytes.size());
    }
};

TEST_F(RssiDetectV5Test, MeasuresTheLastSequenceStepAtTheConfiguredChannel) {
    UseCfg("");
    CGsmAgcRssiDetectV5Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << item.ErrorStatus().GetStatusText();
    EXPECT_EQ(item.Band(), static_cast<int32_t>(kGsmBand900));
    EXPECT_EQ(item.Arfcn(), 65);
    const std::vector<std::string> pm = FieldsOf("QUOR_Rf_Pm_V5_r");
    // The sequence has two steps for this band, so a single measurement shows that the first one
    // is skipped.
    ASSERT_EQ(pm.size(), 1u);
    EXPECT_NE(pm[0].find("band=2 arfcn=65 main=200 div=30"), std::string::npos) << pm[0];
    // LNA state 1 is Middle, the main mode of the last step, and the half dB in -45.5 must survive
    // into the reading.
    EXPECT_NEAR(item.LastRssi(0), ExpectedMainRssi(kGsmBand900, 65, 1, -45.5), 0.125);
    EXPECT_EQ(LinesWith("PRX Middle mode gain: 200, DLPower: -45.50, RSSI: ").size(), 1u);
    EXPECT_TRUE(LinesWith("DRX ").empty()) << "the diversity path is not measured in that step";
    EXPECT_EQ(Sent("QUOR_Rf_SetRxData_V5_r"), 0u) << "nothing is written";
}

TEST_F(RssiDetectV5Test, ABandOrStepOutsideTheSequenceFails) {
    struct Case {
        const char* band;
        const char* detail;
    };
    // DCS1800 has no sequence steps; "GSM1900" is no band name.
    const Case cases[] = {{"DCS", "calSeqIdx"}, {"GSM1900", "band"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        UseCfg(std::string("[AFC Calibration]\nAFC_BAND=") + c.band + "\n");
        CGsmAgcRssiDetectV5Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
        EXPECT_NE(std::string(item.ErrorStatus().GetStatusText()).find(c.detail), std::string::npos)
            << item.ErrorStatus().GetStatusText();
        // Both cases must be refused before any measurement command goes out.
        EXPECT_EQ(Sent("QUOR_Rf_Pm_V5_r"), 0u);
    }
    UseCfg("");
    FailNext("QUOR_Rf_Pm_V5_r");
    CGsmAgcRssiDetectV5Class item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
