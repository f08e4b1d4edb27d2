// The bench's baseband Tx I/Q part as the Tx I/Q item meets it: each BB TX configuration
// generation carries its own bytes into the phone, and the instrument's image and leakage
// follow the configuration in force around the truth's optimum.

#include <cmath>

#include "sim/gsm_test_support.h"

namespace quorsim_test {
namespace {

using GsmTxIqBenchTest = BenchTest;
using QUORCalibrationLibrary::BbTxConfigRecord;
using QUORCalibrationLibrary::S_GGE_TXIQ_RESULT;
using QUORCalibrationLibrary::S_GGE_TXIQ_SETTING;

constexpr int kHandle = 3;

BbTxConfigRecord Filled(std::int8_t value) {
    BbTxConfigRecord record{};
    std::memset(&record, static_cast<unsigned char>(value), sizeof record);
    return record;
}

TEST_F(GsmTxIqBenchTest, EachGenerationCarriesItsBytesAndOnlyWhenThePhoneHasIt) {
    quorsim::PhoneProfile profile;
    profile.supportedFunctions = {"QUOR_Rf_SetBBTxCfg2"};
    quorsim::phone::SetProfile(kHandle, profile);
    const BbTxConfigRecord factory = quorsim::phone::BbTxConfig(kHandle);

    const BbTxConfigRecord sent = Filled(9);
    EXPECT_EQ(platform::QUOR_Rf_SetBBTxCfg3_r(kHandle, 5000, &sent), 31);
    const BbTxConfigRecord refused = quorsim::phone::BbTxConfig(kHandle);
    EXPECT_EQ(std::memcmp(&factory, &refused, sizeof factory), 0);

    ASSERT_EQ(platform::QUOR_Rf_SetBBTxCfg2_r(kHandle, 5000, &sent), 0);
    const BbTxConfigRecord kept = quorsim::phone::BbTxConfig(kHandle);
    EXPECT_EQ(kept.calrcsel, 9);                       // byte 8: the last of the nine
    EXPECT_EQ(kept.phaseSelect, factory.phaseSelect);  // byte 9 is not carried
    EXPECT_EQ(kept.passThrough1[1], factory.passThrough1[1]);

    const BbTxConfigRecord first = Filled(-4);
    ASSERT_EQ(platform::QUOR_Rf_SetBBTxCfg_r(kHandle, 5000, &first), 0);
    BbTxConfigRecord read = Filled(1);
    ASSERT_EQ(platform::QUOR_Rf_GetBBTxCfg2_r(kHandle, 5000, &read), 0);
    EXPECT_EQ(read.offsetQ, -4);  // the first generation's four bytes
    EXPECT_EQ(read.commonModeVoltage, 9);
    EXPECT_EQ(read.phaseSelect, 0);  // beyond the nine bytes of the answer
}

TEST_F(GsmTxIqBenchTest, ImageAndLeakageFollowTheConfigurationAroundTheOptimum) {
    quorsim::PhoneProfile profile;
    profile.supportedFunctions = {"QUOR_Rf_SetBBTxCfg6"};
    quorsim::phone::SetProfile(kHandle, profile);
    ASSERT_EQ(ConnectInstrument(kHandle), 0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(kHandle);
    truth.iq = {12.0, -7.0, 0.3, -2.0};  // optimum: offsets -12, 7; trim I - trim Q = -3; phase 2
    quorsim::truth::Set(kHandle, truth);

    S_GGE_TXIQ_SETTING setting{};
    setting.band = kGsm900;
    setting.arfcn = static_cast<std::int32_t>(kC0);
    setting.pcl = 10;
    setting.measurementCount = 20;
    ASSERT_EQ(platform::VANTIX_GGE_TXIQ_PreSettings_r(kHandle, &setting), 0);
    ASSERT_EQ(platform::VANTIX_GGE_TXIQ_Iteration_r(kHandle, &setting), 0);

    S_GGE_TXIQ_RESULT result{};
    ASSERT_EQ(platform::VANTIX_GGE_TXIQ_FetchResult_r(kHandle, &setting, &result), 0);
    EXPECT_EQ(result.oosDb, QUORCalibrationLibrary::kGgeTxIqNoResult);  // nothing on air

    auto measure = [&](const BbTxConfigRecord& config) {
        EXPECT_EQ(platform::QUOR_Rf_SetBBTxCfg6_r(kHandle, 5000, &config), 0);
        QUORCalibrationLibrary::RfNbTxExReq burst{};
        burst.arfcn = static_cast<std::uint16_t>(kC0);
        burst.pcl = 10;
        EXPECT_EQ(platform::QUOR_Rf_NB_TX_Ex_r(kHandle, 5000, &burst), 0);
        S_GGE_TXIQ_RESULT measured{};
        EXPECT_EQ(platform::VANTIX_GGE_TXIQ_FetchResult_r(kHandle, &setting, &measured), 0);
        return measured;
    };
    BbTxConfigRecord best = quorsim::phone::BbTxConfig(kHandle);
    best.offsetI = -12;
    best.offsetQ = 7;
    best.trimI = -1;
    best.trimQ = 2;
    best.phaseSelect = 2;
    const S_GGE_TXIQ_RESULT atBest = measure(best);
    EXPECT_LE(atBest.oosDb, -79.9);  // the leakage floor
    EXPECT_LE(atBest.sbsDb, -79.9);

    BbTxConfigRecord off = best;
    off.offsetI = -12 + 10;  // 10 codes off: 20 log10(10 / 1024)
    off.trimI = best.trimI + 1;
    const S_GGE_TXIQ_RESULT offBest = measure(off);
    EXPECT_NEAR(offBest.oosDb, 20.0 * std::log10(10.0 / 1024.0), 1e-6);
    EXPECT_GT(offBest.sbsDb, -60.0);
}

}  // namespace
}  // namespace quorsim_test
