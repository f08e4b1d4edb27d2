#pragma once
// The multi-mode C2K non-signalling bench of DUT 0 for the step and list tests: a phone of
// plain truth on a 3 dB Tx, 2 dB main and 2.5 dB diversity cable, a -104 dBm C2K sensitivity on
// both paths, its Tx calibration record as a calibration that measured the truth writes it
// (plus a shift), and the step test's calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "quorsim/nsft.h"
#include "sim/c2k_test_support.h"
#include "sim/nsft/nsft_truth_support.h"

namespace quorsim_test {
namespace mm_c2k_bench {

using namespace QUORCalibrationLibrary;

inline constexpr unsigned kBandClass = 0;
inline constexpr unsigned kChannel = 384;
inline constexpr int kTxPort = 1;
inline constexpr int kRxPort = 2;
inline constexpr int kRxdPort = 3;
inline constexpr double kTxCableDb = 3.0;
inline constexpr double kMainCableDb = 2.0;
inline constexpr double kDiversityCableDb = 2.5;
inline constexpr double kThermalDb = 0.01;  // the phone heats a little as it sends
inline constexpr double kSensitivityDbm = -104.0;

struct HeldLevel {
    double prfDbm;
    int paMode;
};
inline constexpr HeldLevel kLevels[] = {{20.0, 0}, {0.0, 1}, {-30.0, 2}};

class MmC2kNsftBench : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_EQ(ConnectInstrument(0), 0);
        quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, kTxCableDb}});
        quorsim::rf::SetTrueLoss(0, kRxPort, 1, {{8000, kMainCableDb}});
        quorsim::rf::SetTrueLoss(0, kRxdPort, 2, {{8000, kDiversityCableDb}});
        const int ports[3] = {kTxPort, kRxPort, kRxdPort};
        for (unsigned type = 0; type < 3; ++type) {
            ASSERT_EQ(platform::VANTIX_C2K_SwitchRfPort_r(0, type, ports[type]), 0);
        }
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        SetPlainTruth(truth);
        for (int path : {0, 1}) {
            truth.rx[{quorsim::SimRat::kC2k, 0, path}].noiseFloorDbm = -170.0;
        }
        quorsim::truth::Set(0, truth);
        for (int path : {0, 1}) {
            quorsim::nsft::SetSensitivityDbm(0, quorsim::SimRat::kC2k, 0, path, kSensitivityDbm);
        }
    }

    static double Gain(int paMode) {
        return C2kOutputDbm(kBandClass, paMode, -40.0, kChannel) + 40.0;
    }
    // The truth's output for a power sent through a held level whose gain is off by `shiftDb`.
    static double Expected(double powerDbm, int paMode, double shiftDb = 0.0) {
        return C2kOutputDbm(kBandClass, paMode, powerDbm - Gain(paMode) - shiftDb, kChannel);
    }
    // The Tx calibration record a calibration that measured the truth's gains writes, plus a
    // shift.
    static void CalibrateTx(double shiftDb = 0.0) {
        static MmC2kTxCalibrationData record;
        record = MmC2kTxCalibrationData{};
        record.sectionCount = static_cast<std::uint8_t>(std::size(kLevels));
        for (std::size_t i = 0; i < std::size(kLevels); ++i) {
            record.level[i].paMode = static_cast<std::uint8_t>(kLevels[i].paMode);
            record.level[i].prfDbm = static_cast<std::int16_t>(kLevels[i].prfDbm);
            record.level[i].paGainDb = Gain(kLevels[i].paMode) + shiftDb;
        }
        std::fill(std::begin(record.channel), std::end(record.channel), kMmC2kNoChannel);
        record.channel[0] = 799;
        ASSERT_EQ(platform::QUOR_MMC2K_SetTxData_r(0, 5000, 1, kBandClass, 0, &record), 0);
    }

    static void SetCase(double cellDbm = -70.0, double outLossDb = kTxCableDb,
                        unsigned channel = kChannel) {
        const C2kNsftPreSetting pre{5000.0, cellDbm, 100, {}, -7.0, -16.0, -12.0, -15.6};
        ASSERT_EQ(platform::VANTIX_C2K_NSFT_PreSetting_r(0, &pre), 0);
        const C2kNsftTestCase testCase{kBandClass, channel, outLossDb, kMainCableDb, cellDbm};
        ASSERT_EQ(platform::VANTIX_C2K_NSFT_InitiateTestCase_r(0, &testCase), 0);
    }
    static std::int32_t Enter() {
        const MmC2kNsftControlRequest request{0};
        MmC2kNsftStatusConfirm confirm{-1};
        EXPECT_EQ(platform::QUOR_MMC2K_NsftEnterTestMode_r(0, 5000, &request, &confirm), 0);
        return confirm.status;
    }
    // The power-up's confirm status; its result fails with every status but success.
    static std::int32_t PowerUp() {
        const MmC2kNsftPowerUpRequest request{kBandClass, kChannel, 10, 3};
        MmC2kNsftStatusConfirm confirm{-1};
        const int answer = platform::QUOR_MMC2K_NsftPowerUp_r(0, 5000, &request, &confirm);
        EXPECT_EQ(answer == 0, confirm.status == 0);
        return confirm.status;
    }
    static double MaxPower(double powerDbm) {
        MmC2kNsftTxPowerRequest request{kBandClass, kChannel, {}, powerDbm};
        MmC2kNsftStatusConfirm confirm{-1};
        EXPECT_EQ(platform::QUOR_MMC2K_NsftSetTxPower_r(0, 5000, &request, &confirm), 0);
        EXPECT_EQ(confirm.status, 0);
        const C2kNsftPowerSetting setting{0, 1, 1, {}, powerDbm};
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_TxPower_Initiate_r(0, &setting), 0);
        C2kNsftMaxPowerResult result{};
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_MaxPower_FetchResult_r(0, &result), 0);
        return result.maxPowerDbm;
    }
    static MmC2kNsftFerConfirm Fer(double cellDbm, unsigned frames = 120) {
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_ChangeCellPower_r(0, cellDbm), 0);
        const MmC2kNsftFerRequest request{kBandClass, kChannel, static_cast<std::uint16_t>(frames),
                                          1};
        MmC2kNsftFerConfirm confirm{};
        EXPECT_EQ(platform::QUOR_MMC2K_NsftGetFer_r(0, 8000, &request, &confirm), 0);
        return confirm;
    }
    static MmC2kNsftRssiConfirm Rssi(double cellDbm) {
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_ChangeCellPower_r(0, cellDbm), 0);
        const MmC2kNsftRssiRequest request{kBandClass, kChannel};
        MmC2kNsftRssiConfirm confirm{};
        EXPECT_EQ(platform::QUOR_MMC2K_NsftGetRssi_r(0, 5000, &request, &confirm), 0);
        return confirm;
    }
    static void Begin(double cellDbm = -70.0, double outLossDb = kTxCableDb) {
        SetCase(cellDbm, outLossDb);
        ASSERT_EQ(Enter(), 0);
        ASSERT_EQ(PowerUp(), 0);
    }
    // The C2K block curve: all frames bad 3 dB below sensitivity, none 3 dB above.
    static unsigned BadFrames(unsigned frames, double marginDb) {
        const double f = std::clamp((3.0 - marginDb) / 6.0, 0.0, 1.0);
        return static_cast<unsigned>(std::lround(frames * f));
    }
};

}  // namespace mm_c2k_bench
}  // namespace quorsim_test
