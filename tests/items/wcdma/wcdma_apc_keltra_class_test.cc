// The WCDMA Tx power item of phones with one PA gain per PA mode, on the bench: the middle
// mode meets its target at its TPC index, the high and low modes give the middle mode's power
// at their switching points, the middle mode's detector gives the coupler loss, and a mode
// that cannot meet its target fails the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/wcdma/wcdma_apc_keltra_class.h"
#include "items/wcdma/wcdma_apc_test_support.h"

namespace QUORCalibrationLibrary {
namespace wcdma_apc_testing {
namespace {

constexpr int kMiddleTpc = 18;

class WcdmaApcKeltraTest : public WcdmaApcTest {
  protected:
    void SetUp() override {
        WcdmaApcTest::SetUp();
        auto phone = FiveBandPhone();
        phone.capability &= ~1u;  // no PA control levels: one gain per PA mode
        DescribePhone(phone);
    }
    // The band's section with each mode's gain `offsetDb` weaker than the one that gives
    // `dbm` (1/16 dB codes).
    std::string KeltraSection(double dbm, double offsetDb) {
        const double mid = UplinkMHz(1, 9750);
        std::string text = "[WCDMA BAND1 TPC]\nStart1=4\nEnd1=8\nStart2=20\nEnd2=24\n";
        const char* const names[] = {"PA high mode", "PA middle mode", "PA low mode"};
        for (int mode = 0; mode < 3; ++mode) {
            const int gain = TrueCode(1, mode, dbm, mid) / 2 + static_cast<int>(16 * offsetDb);
            text += std::string("VGA DAC, ") + names[mode] + "=" + std::to_string(gain) + ", 0\n";
            text += std::string("Subband max uarfcn, ") + names[mode] + "=" + kBand1Subbands + "\n";
        }
        return text + "Power detector subband max uarfcn=" + kBand1Subbands + "\n";
    }
    std::unique_ptr<CWcdmaApcKeltraClass> MakeKeltra() {
        return std::make_unique<CWcdmaApcKeltraClass>(handle_, id_, true);
    }
    double ModePower(const CWcdmaApcKeltraClass& item, int mode) {
        return TrueOutput(1, mode, 2 * item.TxDac(0).modes[mode].vga[0], UplinkMHz(1, 9750));
    }
};

TEST_F(WcdmaApcKeltraTest, TheModesMeetTheMiddleModesPowerWhereThePhoneSwitches) {
    UseSetup(ApcCfg{});
    const double target = Target(1, 1, 24 - kMiddleTpc);
    UseIni(KeltraSection(target, 3.0));
    auto item = MakeKeltra();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    const double delta = CfgReal("WCDMA_TPC_DELTA", 0.5);
    EXPECT_NEAR(ModePower(*item, 1), target, delta + 1.0 / 16.0);
    for (const int mode : {0, 2}) {
        EXPECT_NEAR(ModePower(*item, mode), ModePower(*item, 1), 2.0 * delta) << mode;
    }
    // The one coupler loss, from the middle mode's detector, kept as mode 0's.
    const double ripple = DetectorRipple(1, UplinkMHz(1, 9750));
    EXPECT_NEAR(
        item->TxDac(0).modes[0].vga[1],
        8.0 * (BandTruth(1).couplerLossDb[1] - ripple - CfgReal("BAND1_TPC_WANTED_P_OFFSET", 0.0)),
        1.0);
    const auto dac = NvramRecord<WcdmaTxDacRecord>("NVRAM_EF_UL1_TXDAC_BAND1_LID");
    EXPECT_EQ(std::memcmp(&dac, &item->TxDac(0), sizeof dac), 0);
    EXPECT_EQ(Sent("QUOR_3Grf_SetTxPaOctLevData_r"), 0u) << "no PA control levels";
}

TEST_F(WcdmaApcKeltraTest, AModeThatCannotMeetItsTargetFailsTheRun) {
    UseSetup(ApcCfg{});
    const double target = Target(1, 1, 24 - kMiddleTpc);
    UseIni(KeltraSection(target, 0.0));
    // A PA 40 dB short: no gain reaches the target.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.tx[{quorsim::SimRat::kWcdma, 1}].p0Dbm -= 40.0;
    quorsim::truth::Set(Id(), truth);
    auto item = MakeKeltra();
    testing_support::CapturedLog log;
    EXPECT_EQ(item->RunCalibration(), 1u);
    EXPECT_EQ(item->ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item->ErrorStatus().GetDetail(),
                 "PA Gain calibraion unable to converge after (10) attempts");
    // Each gain of the ten rounds reaches the phone with the band's Tx DAC record, and the
    // failure is logged by the mode's calibration and by the middle channel's, in that order.
    const std::vector<std::string> lines = log.TextsOf(Id());
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "CWcdmaApcKeltraClass::SetPaControlRuntimeToTarget(): Band: 0"),
              10);
    const std::string status = item->ErrorStatus().GetStatusText();
    std::vector<std::string> failures;
    for (const std::string& line : lines) {
        if (line.find(status) != std::string::npos &&
            line.rfind("QUORCalibrationLibrary::CWcdmaApcKeltraClass::", 0) == 0) {
            failures.push_back(line);
        }
    }
    const std::vector<std::string> expected = {
        "QUORCalibrationLibrary::CWcdmaApcKeltraClass::StartCalibrationPaMode() " + status,
        "QUORCalibrationLibrary::CWcdmaApcKeltraClass::StartMidChannelCalibration() " + status};
    EXPECT_EQ(failures, expected);
}

}  // namespace
}  // namespace wcdma_apc_testing
}  // namespace QUORCalibrationLibrary
