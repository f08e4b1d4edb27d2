// The WCDMA Tx power item of phones with PGA fix-gain paths, on the bench: each path's gain
// makes level 0 meet its target through that path, level 0's own gain follows their
// difference, the back-off of level 0 holds only while it calibrates (also when it fails),
// and each band's record reaches the phone with the path gains.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "items/wcdma/wcdma_apc_test_support.h"
#include "items/wcdma/wcdma_apc_v2_class.h"
#include "platform/sibling_calls.h"
#include "quorsim/wcdma_tx.h"

namespace QUORCalibrationLibrary {
namespace wcdma_apc_testing {
namespace {

// Coupler-loss TPC indexes 6, 12 and 18 (hysteresis 4/8 and 16/20) fall on levels 4, 2 and
// 1, so level 0 may move by a back-off without taking the low mode's coupler step with it.
const std::vector<LevelText> kV2Levels = {{"H", 24, "3.4V"}, {"H", 22, "3.4V"}, {"H", 20, "3.4V"},
                                          {"H", 18, "3.4V"}, {"M", 14, "1.2V"}, {"M", 12, "1.2V"},
                                          {"L", 6, "0.9V"},  {"L", 2, "0.9V"}};
constexpr const char kV2Hysteresis[] = "Start1=4\nEnd1=8\nStart2=16\nEnd2=20\n";

class WcdmaApcV2Test : public WcdmaApcTest {
  protected:
    void SetUp() override {
        WcdmaApcTest::SetUp();
        auto phone = FiveBandPhone();
        phone.calibrationItems[8] = 1u | (1u << 4);  // Tx access level 1
        DescribePhone(phone);
    }
    void UseV2(int backOff, double initialOffsetDb) {
        ApcCfg setup;
        setup.extra = "8TH_PA_CALIBRATION_BACK_OFF=" + std::to_string(backOff) + "\n";
        UseSetup(setup);
        UseIni(BandSection(1, kV2Levels, initialOffsetDb, "", kV2Hysteresis));
    }
    std::unique_ptr<CWcdmaApcV2Class> MakeV2() {
        return std::make_unique<CWcdmaApcV2Class>(handle_, id_, true);
    }
    // The power of level 0 (low mode, PRF 2) through a fix-gain path, as the phone now holds
    // its data.
    double LevelZeroThroughPath(uint8_t index) {
        const WcdmaTxFixGainRequest fixGain{index};
        EXPECT_EQ(platform::QUOR_3Grf_TxDpchFixGain_r(Id(), 5000, &fixGain), 0);
        WcdmaTxDpchRequest request{};
        request.uarfcn = 9750;
        request.one = 1;
        request.paMode = 2;
        request.tpcIndex = 22;
        request.eight = 8;
        request.fifteen = 15;
        request.band = 1;
        WcdmaTxDpchConfirm confirm{};
        EXPECT_EQ(platform::QUOR_3Grf_TxDpch_r(Id(), 5000, &request, &confirm), 0);
        double power = NAN;
        EXPECT_EQ(platform::VANTIX_WCDMA_APC_Initiate(Id()), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_APC_FetchResult(Id(), &power), 0);
        return power;
    }
};

TEST_F(WcdmaApcV2Test, EachPgaPathsGainMeetsLevelZerosTargetAndTheLevelFollowsTheirDifference) {
    UseV2(0, 2.0);
    auto item = MakeV2();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    const double target = Target(1, 2, 2);
    const double mid = UplinkMHz(1, 9750);
    // Level 0 met its target before it was moved by the paths' difference.
    const int moved = item->Levels(0).levels[0].paGain;
    const int before =
        moved - (item->PgaGain(0, kWcdmaFixGainPga12A) - item->PgaGain(0, kWcdmaFixGainPga12B));
    EXPECT_NEAR(TrueOutput(1, 2, before, mid), target, 0.25);
    // Each path's gain, held by the phone, gives the target through the path.
    const quorsim::WcdmaBandTruth& own = BandTruth(1);
    for (const uint8_t index : {kWcdmaFixGainPga12A, kWcdmaFixGainPga12B}) {
        EXPECT_NEAR(item->PgaGain(0, index), before + 32.0 * own.fixGainPathDb[index], 8.0 + 1.0)
            << "about the level's gain moved by the path's own gain";
        EXPECT_NEAR(LevelZeroThroughPath(index), target, 1.5 / 32.0) << int(index);
    }
    const auto held = quorsim::wcdma_tx::HeldTxRecord(Id(), 1);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->pga12aGain, item->PgaGain(0, kWcdmaFixGainPga12A));
    EXPECT_EQ(held->pga12bGain, item->PgaGain(0, kWcdmaFixGainPga12B));
    EXPECT_EQ(held->levels.levels[0].paGain, moved);
}

TEST_F(WcdmaApcV2Test, TheBackOffLowersLevelZeroOnlyWhileItCalibratesAlsoWhenItFails) {
    UseV2(3, 2.0);
    auto item = MakeV2();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    // Calibrated 3 dB below its PRF, at the TPC index that follows.
    EXPECT_NEAR(
        TrueOutput(1, 2,
                   item->Levels(0).levels[0].paGain - (item->PgaGain(0, kWcdmaFixGainPga12A) -
                                                       item->PgaGain(0, kWcdmaFixGainPga12B)),
                   UplinkMHz(1, 9750)),
        Target(1, 2, 2 - 3), 0.25);
    EXPECT_EQ(item->Levels(0).levels[0].prf, 2) << "restored";
    EXPECT_EQ(quorsim::wcdma_tx::HeldTxRecord(Id(), 1)->levels.levels[0].prf, 2)
        << "the record written at the end carries the level's own PRF";

    // A measurement that fails in the middle leaves the PRF restored for what follows.
    UseV2(3, 2.0);
    auto failing = MakeV2();
    failing->ParseCalibrationConfig();
    failing->PopulateInitialValues();
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_WCDMA_APC_FetchResult";
    spec.nthCall = 12;
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    EXPECT_THROW(failing->StartCalibration(), CQuorErrorStatus);
    EXPECT_EQ(failing->Levels(0).levels[0].prf, 2);
}

TEST_F(WcdmaApcV2Test, TheDumpCarriesThePathGainsAndAFailingPathCommandFailsTheRun) {
    UseV2(0, 1.0);
    auto item = MakeV2();
    ASSERT_EQ(item->RunCalibration(), 0u) << item->ErrorStatus().GetStatusText();
    TIniFile* result = handle_->GetCalibrationResult();
    EXPECT_DOUBLE_EQ(result->ReadFloat("WCDMA BAND1 TPC", "Pa control pga-g12a pa gain", -1),
                     item->PgaGain(0, kWcdmaFixGainPga12A) / 32.0);
    EXPECT_DOUBLE_EQ(result->ReadFloat("WCDMA BAND1 TPC", "Pa control pga-g12b pa gain", -1),
                     item->PgaGain(0, kWcdmaFixGainPga12B) / 32.0);

    for (const char* call : {"QUOR_3Grf_TxDpchFixGain_r", "QUOR_3Grf_Set_TX_CalibrationData_r"}) {
        SCOPED_TRACE(call);
        UseV2(0, 1.0);
        FailEveryCall(call);
        auto failing = MakeV2();
        EXPECT_EQ(failing->RunCalibration(), 1u);
        EXPECT_EQ(failing->ErrorStatus().GetCode(), 4001);
        EXPECT_NE(
            std::string(failing->ErrorStatus().GetDetail()).find(std::string("Command:") + call),
            std::string::npos)
            << failing->ErrorStatus().GetDetail();
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace wcdma_apc_testing
}  // namespace QUORCalibrationLibrary
