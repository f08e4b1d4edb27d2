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
#include "sim/nsft/c2k_mm_nsft_fixture.h"

namespace quorsim_test {
namespace {

using namespace mm_c2k_bench;

using namespace QUORCalibrationLibrary;
using quorsim::SimRat;

class MmC2kNsftBenchTest : public MmC2kNsftBench {};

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
