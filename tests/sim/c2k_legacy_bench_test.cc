// The legacy C2K receiver and power detector of the bench as the legacy Rx gain and Tx power
// items meet them, with no item in between, for both transceiver families: RF chip 3 (Rx gain
// tables in records 7 and 9, PA and detector sub-band records 3 and 6) and the Quassa
// transceiver (path-loss records 18 to 23 by path and power mode, EVDO PA and detector records
// 26 and 27). The report follows the cell level, the link, the path's chain in its mode and the
// record the phone holds; a record calibrated from one report closes the loop; the detector
// takes its record's compensation off on RF chip 3 and adds it on the Quassa transceiver.

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/quor_core_c2k_rx_records.h"
#include "platform/quor_core_c2k_tx_records.h"
#include "sim/c2k_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;
using quorsim::SimRat;

constexpr unsigned int kBandClass = 0;
constexpr int kRxPort = 2;
constexpr int kRxdPort = 3;
constexpr int kTxPort = 1;
constexpr double kTrueRxDb = 4.0;
constexpr double kConfiguredRxDb = 3.0;  // the instrument knows 3 of the 4 dB lost
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double DownlinkMHz(unsigned int channel) {
    return 870.0 + 0.030 * channel;
}

template <typename Record>
int WriteRecord(unsigned int type, const Record& record) {
    return platform::QUOR_C2K_WriteNvram_r(0, 5000, kBandClass, type,
                                           reinterpret_cast<const unsigned char*>(&record),
                                           static_cast<unsigned int>(sizeof record));
}

class C2kLegacyBench : public BenchTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, GetParam()));
        ASSERT_EQ(ConnectInstrument(0), 0);
        quorsim::rf::SetTrueLoss(0, kRxPort, 1, {{8000, kTrueRxDb}});
        quorsim::rf::SetTrueLoss(0, kRxdPort, 2, {{8000, kTrueRxDb}});
        quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, 6.0}});
        quorsim::ports::SetBandLoss(SimRat::kC2k, kBandClass, 1, 1, {{8000, kConfiguredRxDb}});
        quorsim::ports::SetBandLoss(SimRat::kC2k, kBandClass, 2, 1, {{8000, kConfiguredRxDb}});
        quorsim::ports::SetBandLoss(SimRat::kC2k, kBandClass, 0, 1, {{8000, 6.0}});
        const int ports[3] = {kTxPort, kRxPort, kRxdPort};
        for (unsigned int type = 0; type < 3; ++type) {
            ASSERT_EQ(platform::VANTIX_C2K_SwitchRfPort_r(0, type, ports[type]), 0);
            ASSERT_EQ(platform::VANTIX_C2K_ConfigCableLoss_r(0, kBandClass, type), 0);
        }
    }
    static bool Quassa() { return std::string(GetParam()) == "C2kLegacyQuassa"; }

    // The cell at a level on a channel, the receiver on it with the paths of a code, their gain
    // forced (RF chip 3: an LNA mode; Quassa: a gain state, 8 and up the Low power mode).
    static void Listen(unsigned int pathCode, unsigned int channel, double cellDbm,
                       unsigned int gain) {
        const C2kAgcPreSetting cell{0, 0, cellDbm, -7.0, -16.0, -12.0, -15.6};
        ASSERT_EQ(platform::VANTIX_C2K_AGC_PreSetting_r(0, &cell), 0);
        ASSERT_EQ(platform::VANTIX_C2K_AGC_ChangeCellBand_r(0, kBandClass), 0);
        ASSERT_EQ(platform::VANTIX_C2K_AGC_ChangeChannel_r(0, channel), 0);
        ASSERT_EQ(platform::QUOR_C2K_ReceiverCtrl_r(0, 5000, 1, 1, pathCode, kBandClass, channel),
                  0);
        ASSERT_EQ(platform::QUOR_C2K_RxAgcSetGain_r(0, 5000, 1, 1, pathCode, gain, cellDbm), 0);
        ASSERT_EQ(platform::QUOR_C2K_EnableRxTxSpy_r(0, 5000, 1), 0);
    }
    static C2kRssiReading Read() {
        C2kRssiReading reading{};
        EXPECT_EQ(platform::QUOR_C2K_Rssi_r(0, 5000, 1, &reading), 0);
        return reading;
    }
    // The truth's level of a path: the cell through the link (1 dB net) and the path's chain
    // in its LNA mode, the chain's low power offset in the Low power mode.
    static double Raw(int path, int powerMode, int lna, double cellDbm, unsigned int channel) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        const double level =
            ExpectedChainRxDbm(truth, SimRat::kC2k, kBandClass, path, lna,
                               cellDbm - kTrueRxDb + kConfiguredRxDb, DownlinkMHz(channel));
        return level + (powerMode == 1 ? truth.c2kRx.lowPowerOffsetDb[kBandClass][path] : 0.0);
    }

    // The legacy Tx AGC set-up on air: PA mode (Quassa: the top section, 7 - 7 = 0 in the
    // high nibble), wanted power, PA gain and coupler loss sent.
    static void Send(unsigned int channel, int paMode, double wantedDbm, double gainDb,
                     double couplerDb) {
        ASSERT_EQ(platform::QUOR_C2K_TransmitterCtrl_r(0, 5000, 1, 1, kBandClass, channel), 0);
        ASSERT_EQ(platform::QUOR_C2K_TxCdma_r(0, 5000, 1, 1), 0);
        C2kTxAgcConfigRequest request{};
        request.one = 1;
        request.controlMode = 2;
        request.paMode = static_cast<std::uint8_t>(paMode);
        request.wantedDbm = wantedDbm;
        request.paGainDb = gainDb;
        request.couplerLossDb = couplerDb;
        ASSERT_EQ(platform::QUOR_C2K_TxAgcConfig_r(0, 5000, &request), 0);
    }
    static double Detector() {
        double reading = kNaN;
        EXPECT_EQ(platform::QUOR_C2K_ReadCurrentTxPower_r(0, 5000, &reading), 0);
        return reading;
    }
};

// Each path reports the cell through the link and its chain in its mode; the second value of
// a reading is the second path of the code (RF chip 3: diversity; Quassa code 4: SHDR).
TEST_P(C2kLegacyBench, EachPathReportsTheCellThroughItsChainInItsMode) {
    const unsigned int code = Quassa() ? 4 : 3;
    const int second = Quassa() ? 2 : 1;
    const unsigned int gain = Quassa() ? 8 + 3 : 3;  // Quassa: the Low mode's LNA mode 3
    const int powerMode = Quassa() ? 1 : 0;
    Listen(code, 384, -65.0, gain);
    const C2kRssiReading reading = Read();
    EXPECT_NEAR(reading.mainDbm, Raw(0, powerMode, 3, -65.0, 384), 1e-9);
    EXPECT_NEAR(reading.diversityDbm, Raw(second, powerMode, 3, -65.0, 384), 1e-9);
    // The cell 10 dB up moves both with it.
    ASSERT_EQ(platform::VANTIX_C2K_AGC_ChangeCellPower_r(0, -55.0), 0);
    const C2kRssiReading louder = Read();
    EXPECT_NEAR(louder.mainDbm - reading.mainDbm, 10.0, 0.01);
    EXPECT_NEAR(louder.diversityDbm - reading.diversityDbm, 10.0, 0.01);
    // A path the code does not listen on reads nothing.
    Listen(1, 384, -65.0, gain);
    EXPECT_EQ(Read().diversityDbm, 0.0);
}

// Readings asked for together are readings of their own: each with its own noise, each
// taking the phone its time.
TEST_P(C2kLegacyBench, EveryReadingOfARequestIsMeasuredAndTimedOnItsOwn) {
    Listen(1, 384, -65.0, 3);
    quorsim::rf::SetNoise({0.0, 0.0, 0.2, 0.0});
    C2kRssiReading readings[8] = {};
    ASSERT_EQ(platform::QUOR_C2K_Rssi_r(0, 5000, 8, readings), 0);
    double spread = 0.0;
    for (const C2kRssiReading& reading : readings) {
        const double deviation = reading.mainDbm - Raw(0, 0, 3, -65.0, 384);
        EXPECT_LT(std::fabs(deviation), 1.0);
        spread += std::fabs(reading.mainDbm - readings[0].mainDbm);
    }
    EXPECT_GT(spread, 0.05) << "the readings repeat one sample";
    quorsim::latency::Enable(true);
    quorsim::latency::SetSampleMs(4);
    const auto timeOf = [&](unsigned int count) {
        const std::uint64_t before = quorsim::latency::ElapsedMs(0);
        EXPECT_EQ(platform::QUOR_C2K_Rssi_r(0, 5000, count, readings), 0);
        return quorsim::latency::ElapsedMs(0) - before;
    };
    EXPECT_EQ(timeOf(8) - timeOf(1), 7u * 4u);
}

// The phone's NVRAM record of a path adds its value of the channel's sub-band to what the
// path reports; a value calibrated as the cell less a first report makes the next report the
// cell itself.
TEST_P(C2kLegacyBench, TheRecordOfThePathAddsItsSubbandValueAndACalibratedOneClosesTheLoop) {
    const unsigned int code = Quassa() ? 4 : 3;
    const int second = Quassa() ? 2 : 1;
    const int powerMode = Quassa() ? 1 : 0;
    const unsigned int lna = 2;
    const unsigned int gain = 8 * static_cast<unsigned int>(powerMode) + lna;
    const double cell = -70.0;
    Listen(code, 450, cell, gain);
    const C2kRssiReading first = Read();
    const double raw[2] = {first.mainDbm, first.diversityDbm};
    const unsigned int channels[] = {300, 500, 700};
    const int paths[2] = {0, second};
    for (int i = 0; i < 2; ++i) {
        const double calibrated = cell - raw[i];
        if (Quassa()) {
            auto record = std::make_unique<C2kQuassaRxLossRecord>();
            std::memset(record.get(), 0, sizeof *record);
            for (unsigned int k = 0; k < kC2kRxSubbandCount; ++k) {
                record->channel[k] =
                    k < 3 ? static_cast<std::uint16_t>(channels[k]) : kC2kQuassaNoChannel;
            }
            record->lossDb[4][lna][1] = calibrated;  // sub-band 1 (301 .. 500)
            record->lossDb[3][lna][1] = 9.0;         // another temperature index: not applied
            record->lossDb[4][lna][2] = 5.0;         // another sub-band
            ASSERT_EQ(WriteRecord(kC2kQuassaRxRecordType[paths[i]][powerMode], *record), 0);
        } else {
            C2kRxGainTable table{};
            for (int k = 0; k < 3; ++k) {
                table.subbands[k].maxChannel = static_cast<std::uint16_t>(channels[k]);
            }
            table.subbands[1].compensationDb[lna] = calibrated;
            table.subbands[1].compensationDb[lna + 1] = 9.0;  // another LNA mode
            table.subbands[2].compensationDb[lna] = 5.0;      // another sub-band
            ASSERT_EQ(WriteRecord(paths[i] == 0 ? kC2kRxMainRecordType : kC2kRxDiversityRecordType,
                                  table),
                      0);
        }
    }
    const C2kRssiReading corrected = Read();
    EXPECT_NEAR(corrected.mainDbm, cell, 1e-9);
    EXPECT_NEAR(corrected.diversityDbm, cell, 1e-9);
    // Another sub-band takes its own value: the raw level there plus 5 dB.
    Listen(code, 650, cell, gain);
    EXPECT_NEAR(Read().mainDbm, Raw(0, powerMode, lna, cell, 650) + 5.0, 1e-9);
    // Past the listed sub-bands the phone adds nothing.
    Listen(code, 720, cell, gain);
    EXPECT_NEAR(Read().mainDbm, Raw(0, powerMode, lna, cell, 720), 1e-9);
}

// The detector reads the output plus the coupler loss sent less the true one, with the
// ripple; its sub-band record's compensation comes off on RF chip 3 and is added on the
// Quassa transceiver, whose EVDO PA record (like record 3 on RF chip 3) lowers the output.
TEST_P(C2kLegacyBench, TheDetectorAndThePaRecordsFollowTheFamilysSigns) {
    const int paMode = 1;
    const unsigned int channel = 450;
    const double trueCoupler = quorsim::truth::Of(0).c2kTx.couplerLossDb[kBandClass][paMode];
    Send(channel, paMode, 20.0, 12.0, trueCoupler + 1.5);
    const double output = C2kOutputDbm(kBandClass, paMode, 20.0 - 12.0, channel);
    EXPECT_NEAR(Detector(), output + 1.5 + C2kDetectorRippleDb(kBandClass, channel), 1e-9);

    const double paCompensation = 0.75;
    const double detectorCompensation = -0.5;
    const std::uint16_t channels[] = {300, 500, 700};
    if (Quassa()) {
        auto pa = std::make_unique<C2kTempSubbandTable>();
        std::memset(pa.get(), 0, sizeof *pa);
        for (unsigned int k = 0; k < kC2kTxSubbandCount; ++k) {
            pa->maxChannel[k] = k < 3 ? channels[k] : kC2kQuassaTxNoChannel;
        }
        auto pd = std::make_unique<C2kTempSubbandTable>(*pa);
        pa->compensationDb[paMode][4][1] = paCompensation;
        pd->compensationDb[paMode][4][1] = detectorCompensation;
        pd->compensationDb[paMode][2][1] = 7.0;  // another temperature point: not applied
        ASSERT_EQ(WriteRecord(kC2kQuassaEvdoPaSubbandRecordType, *pa), 0);
        ASSERT_EQ(WriteRecord(kC2kQuassaEvdoDetectorSubbandRecordType, *pd), 0);
    } else {
        C2kPaSubbandTable pa{};
        C2kCouplerSubbandTable pd{};
        for (int k = 0; k < 3; ++k) {
            pa.subbands[k].maxChannel = channels[k];
            pd.subbands[k].maxChannel = channels[k];
        }
        pa.subbands[1].compensationDb[paMode] = paCompensation;
        pa.subbands[1].compensationDb[0] = 7.0;  // another PA mode
        pd.subbands[1].compensationDb = detectorCompensation;
        ASSERT_EQ(WriteRecord(kC2kPaSubbandRecordType, pa), 0);
        ASSERT_EQ(WriteRecord(kC2kCouplerSubbandRecordType, pd), 0);
    }
    Send(channel, paMode, 20.0, 12.0, trueCoupler + 1.5);
    const double compensated =
        C2kOutputDbm(kBandClass, paMode, 20.0 - 12.0 - paCompensation, channel);
    double measured = kNaN;
    const C2kApcPreSetting apc{{3000.0, 616.7, 0.0}, 0};
    ASSERT_EQ(platform::VANTIX_C2K_APC_PreSetting_r(0, &apc), 0);
    ASSERT_EQ(platform::VANTIX_C2K_APC_ChangeBand_r(0, kBandClass), 0);
    ASSERT_EQ(platform::VANTIX_C2K_APC_ChangeChannel_r(0, channel), 0);
    ASSERT_EQ(platform::VANTIX_C2K_APC_Initiate_r(0), 0);
    ASSERT_EQ(platform::VANTIX_C2K_APC_FetchResult_r(0, &measured), 0);
    EXPECT_NEAR(measured, compensated, 1e-9) << "through the compensated 6 dB cable";
    const double sign = Quassa() ? 1.0 : -1.0;
    EXPECT_NEAR(
        Detector(),
        compensated + 1.5 + C2kDetectorRippleDb(kBandClass, channel) + sign * detectorCompensation,
        1e-9);
    // Off air the detector reads nothing.
    ASSERT_EQ(platform::QUOR_C2K_TxCdma_r(0, 5000, 0, 1), 0);
    EXPECT_EQ(Detector(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Families, C2kLegacyBench,
                         ::testing::Values("C2kLegacyChip3", "C2kLegacyQuassa"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(9);
                         });

}  // namespace
}  // namespace quorsim_test
