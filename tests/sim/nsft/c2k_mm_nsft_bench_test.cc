// The multi-mode C2K non-signalling bench: the phone powers up only on a forward link it hears
// (and says why it did not), sends a power through the PA oct level its Tx calibration record
// holds nearest, counts frame errors on the path it listens on from its sensitivity truth and
// reports RSSI through the Rx calibration records it holds; the legacy instrument calls measure
// it. Expected values come from the truth set here, the case's cable losses, the records written
// and the formulas of quorsim/c2k_mm_nsft.h.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "quorsim/c2k_mm_nsft.h"
#include "quorsim/nsft.h"
#include "sim/c2k_test_support.h"
#include "sim/nsft/nsft_truth_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;
using quorsim::SimRat;

constexpr unsigned kBandClass = 0;
constexpr unsigned kChannel = 384;
constexpr int kTxPort = 1;
constexpr int kRxPort = 2;
constexpr int kRxdPort = 3;
constexpr double kTxCableDb = 3.0;
constexpr double kMainCableDb = 2.0;
constexpr double kDiversityCableDb = 2.5;
constexpr double kThermalDb = 0.01;  // the phone heats a little as it sends
constexpr double kSensitivityDbm = -104.0;

struct HeldLevel {
    double prfDbm;
    int paMode;
};
constexpr HeldLevel kLevels[] = {{20.0, 0}, {0.0, 1}, {-30.0, 2}};

class MmC2kNsftBenchTest : public BenchTest {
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
            truth.rx[{SimRat::kC2k, 0, path}].noiseFloorDbm = -170.0;
        }
        quorsim::truth::Set(0, truth);
        for (int path : {0, 1}) {
            quorsim::nsft::SetSensitivityDbm(0, SimRat::kC2k, 0, path, kSensitivityDbm);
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
        const C2kNsftTestCase testCase{kBandClass, channel, kMainCableDb, outLossDb, cellDbm};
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

TEST_F(MmC2kNsftBenchTest, EachPowerGoesOutByTheNearestHeldLevelAndAShiftedRecordShowsIt) {
    for (double shift : {0.0, 2.0}) {
        CalibrateTx(shift);
        Begin();
        for (const HeldLevel& level : kLevels) {
            for (double offset : {0.0, 3.0}) {  // a power between levels takes the nearest
                SCOPED_TRACE(testing::Message()
                             << "shift " << shift << " power " << level.prfDbm + offset);
                const double power = level.prfDbm + offset;
                const double read = MaxPower(power);
                EXPECT_NEAR(read, Expected(power, level.paMode, shift), kThermalDb);
                if (power < 15.0) {  // well below compression it lands on the power less the shift
                    EXPECT_NEAR(read, power - shift, 0.05);
                }
            }
        }
    }
    // A phone holding no record sends its wanted power through its PA's own gain: off by it.
    quorsim::ResetBench();
    SetUp();
    Begin();
    EXPECT_NEAR(MaxPower(0.0), C2kOutputDbm(kBandClass, 1, 0.0, kChannel), kThermalDb);
    EXPECT_GT(std::fabs(MaxPower(0.0) - 0.0), 3.0);
}

TEST_F(MmC2kNsftBenchTest, TheCasesCableLossDecidesWhatTheInstrumentReads) {
    CalibrateTx();
    for (const auto& [stated, readsLow] :
         {std::pair{kTxCableDb, 0.0}, {kTxCableDb - 1.0, 1.0}, {0.0, kTxCableDb}}) {
        SCOPED_TRACE(stated);
        Begin(-70.0, stated);
        EXPECT_NEAR(MaxPower(0.0), Expected(0.0, 1) - readsLow, kThermalDb);
    }
}

TEST_F(MmC2kNsftBenchTest, NoiseScattersThePowerAroundTheModel) {
    quorsim::rf::SetNoise({0.1, 0.0, 0.0, 0.0});
    CalibrateTx();
    Begin();
    constexpr int kReads = 30;
    double mean = 0.0, spread = 0.0;
    for (int i = 0; i < kReads; ++i) {
        const double read = MaxPower(0.0);
        mean += read / kReads;
        spread += std::fabs(read - Expected(0.0, 1)) / kReads;
    }
    EXPECT_NEAR(mean, Expected(0.0, 1), 4 * 0.1 / std::sqrt(kReads) + kThermalDb);
    EXPECT_GT(spread, 0.03);
}

TEST_F(MmC2kNsftBenchTest, FramesFollowTheListeningPathsSensitivityTruth) {
    Begin();
    // The case compensates the main cable: the phone hears the cell power.
    for (double margin : {-4.0, -1.5, 0.0, 2.0, 4.0}) {
        SCOPED_TRACE(margin);
        const MmC2kNsftFerConfirm c = Fer(kSensitivityDbm + margin);
        EXPECT_EQ(c.status, 0);
        EXPECT_EQ(c.totalFrames, 120u);
        EXPECT_EQ(c.badFrames, BadFrames(120, margin));
    }
    // 3 dB less sensitive: the same count 3 dB higher.
    const unsigned at = Fer(kSensitivityDbm - 1.0).badFrames;
    quorsim::nsft::SetSensitivityDbm(0, SimRat::kC2k, 0, 0, kSensitivityDbm + 3.0);
    EXPECT_EQ(Fer(kSensitivityDbm + 2.0).badFrames, at);
    // On the diversity receiver the diversity path counts: its cable is 0.5 dB lossier than the
    // compensated main one.
    ASSERT_EQ(platform::QUOR_MMC2K_SetRxAntennaMode_r(0, 5000, 2), 0);
    const double diversityMargin = -1.0 - (kDiversityCableDb - kMainCableDb);
    EXPECT_EQ(Fer(kSensitivityDbm - 1.0).badFrames, BadFrames(120, diversityMargin));
    EXPECT_NE(platform::QUOR_MMC2K_SetRxAntennaMode_r(0, 5000, 1), 0);
}

TEST_F(MmC2kNsftBenchTest, RssiGoesThroughTheHeldRxRecordAndOnlyWiredPathsHear) {
    Begin();
    const MmC2kNsftRssiConfirm plain = Rssi(-60.0);
    ASSERT_EQ(plain.status, 0);
    // A held main-path loss of 1.5 dB in the row the phone applies reads 1.5 dB lower.
    static MmC2kRxCalibrationData record;
    record = MmC2kRxCalibrationData{};
    std::fill(std::begin(record.channel), std::end(record.channel), kMmC2kNoChannel);
    record.channel[0] = 799;
    record.loss[0][0][quorsim::kC2kAppliedTemperatureIndex][0] = 1.5;
    ASSERT_EQ(platform::QUOR_MMC2K_SetRxData_r(0, 5000, 1, kBandClass, 0, &record), 0);
    const MmC2kNsftRssiConfirm held = Rssi(-60.0);
    EXPECT_NEAR(held.mainDbm, plain.mainDbm - 1.5, 1e-6);
    EXPECT_NEAR(held.diversityDbm, plain.diversityDbm, 1e-6);
    // 10 dB more cell: 10 dB more on both.
    const MmC2kNsftRssiConfirm louder = Rssi(-50.0);
    EXPECT_NEAR(louder.mainDbm, held.mainDbm + 10.0, 0.05);
    // An unwired diversity port hears nothing.
    ASSERT_EQ(platform::VANTIX_C2K_SwitchRfPort_r(0, 2, 7), 0);
    EXPECT_EQ(Rssi(-60.0).diversityDbm, -200.0);
}

TEST_F(MmC2kNsftBenchTest, EachFailureSaysWhyAndLeavesNoPlausibleValue) {
    CalibrateTx();
    // Not in test mode: common fail.
    SetCase();
    EXPECT_EQ(PowerUp(), 1);
    ASSERT_EQ(Enter(), 0);
    // A forward link on another channel: cell search fail; one far below sensitivity: sync fail.
    SetCase(-70.0, kTxCableDb, kChannel + 40);
    EXPECT_EQ(PowerUp(), 2);
    SetCase(kSensitivityDbm - 4.0);
    EXPECT_EQ(PowerUp(), 3);
    quorsim::c2k_mm_nsft::SetFaults(0, {true, false});
    SetCase();
    EXPECT_EQ(PowerUp(), 4) << "traffic channel fail";
    quorsim::c2k_mm_nsft::SetFaults(0, {false, true});
    ASSERT_EQ(PowerUp(), 0);
    const MmC2kNsftRssiRequest request{kBandClass, kChannel};
    MmC2kNsftRssiConfirm rssi{};
    EXPECT_NE(platform::QUOR_MMC2K_NsftGetRssi_r(0, 5000, &request, &rssi), 0);
    EXPECT_EQ(rssi.status, 1);
    EXPECT_EQ(rssi.mainDbm, -200.0);
    quorsim::c2k_mm_nsft::SetFaults(0, {});
    // A command on another channel than the power-up's.
    const MmC2kNsftFerRequest fer{kBandClass, kChannel + 1, 100, 1};
    MmC2kNsftFerConfirm counts{};
    EXPECT_NE(platform::QUOR_MMC2K_NsftGetFer_r(0, 8000, &fer, &counts), 0);
    EXPECT_EQ(counts.status, 1);
    EXPECT_EQ(counts.totalFrames, 0u);
    // Out of test mode nothing is on air: the instrument reads NaN.
    const MmC2kNsftControlRequest exit{0};
    MmC2kNsftStatusConfirm confirm{-1};
    ASSERT_EQ(platform::QUOR_MMC2K_NsftExitTestMode_r(0, 5000, &exit, &confirm), 0);
    const C2kNsftPowerSetting setting{0, 1, 1, {}, 0.0};
    ASSERT_EQ(platform::VANTIX_C2K_NSFT_TxPower_Initiate_r(0, &setting), 0);
    C2kNsftMaxPowerResult result{};
    EXPECT_NE(platform::VANTIX_C2K_NSFT_MaxPower_FetchResult_r(0, &result), 0);
    EXPECT_TRUE(std::isnan(result.maxPowerDbm));
}

}  // namespace
}  // namespace quorsim_test
