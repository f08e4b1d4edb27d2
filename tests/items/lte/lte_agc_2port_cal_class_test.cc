// The two-port LTE Rx path-loss item: the diversity path through the instrument's RXD port,
// the phone's own main-path tables kept, only the RXD section written, all under the band's
// own number.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_agc_2port_cal_class.h"
#include "lte_agc_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::kBand3Frequencies;

// On this phone band 3 has index 1, so its number is not index + 1.
constexpr uint8_t kIndex = 1;
constexpr int16_t kPhoneMainLoss = 77;

class LteAgc2PortTest : public lte_testing::LteAgcTest {
  protected:
    void SetUp() override {
        LteAgcTest::SetUp();
        SetGeneration(3);
        PutU16(0, 7);
        PutU16(2, 3);
        SetBandMap(kLteBandMapSupport, {kIndex});
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
        // The diversity antenna's 1.5 dB cable on the RXD port, compensated by the library.
        quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, kIndex, RF_PORT_TYPE_RXD, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, kIndex, 1, RF_PORT_TYPE_RXD, 4);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, kIndex, 2, quorsim::ports::kEveryCarkit,
                                    {{18000, 1.5}, {19000, 1.5}});
        quorsim::rf::SetTrueLoss(Id(), 4, 2, {{18000, 1.5}, {19000, 1.5}});
        // The phone's main-path tables, different from the initial values' 0.5 dB.
        LtePathLossBlock phone{};
        for (auto& temperature : phone.mainLoss) {
            for (auto& frequency : temperature) {
                for (int16_t& entry : frequency) {
                    entry = kPhoneMainLoss;
                }
            }
        }
        quorsim::lte_rx::SetStoredPathLoss(Id(), 3, phone);
    }
};

TEST_F(LteAgc2PortTest, TheDiversityPathIsCalibratedAndThePhonesMainTablesKept) {
    CLteAgc2PortCalClass item(Handle(), id_, true);
    ASSERT_EQ(item.RunCalibration(false), 0u) << item.ErrorStatus().GetStatusText();
    const LtePathLossBlock block = PhoneBlock();
    EXPECT_FALSE(quorsim::lte_rx::StoredPathLoss(Id(), kIndex + 1).has_value())
        << "nothing under the index-based number";
    for (size_t f = 0; f < 3; ++f) {
        for (int m = 0; m < 6; ++m) {
            SCOPED_TRACE(testing::Message() << "f " << f << " mode " << m);
            EXPECT_NEAR(block.diversityLoss[3][f][m], TruthLoss(1, m, kBand3Frequencies[f]), 1.0);
            for (int t = 0; t < 8; ++t) {
                EXPECT_EQ(block.mainLoss[t][f][m], kPhoneMainLoss);
            }
        }
    }
    EXPECT_FALSE(CalibrationData().SectionExists("LTE BAND3 RX loss"));
    EXPECT_TRUE(CalibrationData().SectionExists("LTE BAND3 RXD loss"));
    EXPECT_EQ(quorsim::ports::LastSwitch(Id(), quorsim::SimRat::kLte)->portType, RF_PORT_TYPE_RXD);
}

TEST_F(LteAgc2PortTest, ADiversityLossBeyondItsLimitsFails) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.rx.at({0, 7}).lossDb[1] = -3.6;
    quorsim::truth::Set(Id(), truth);
    CLteAgc2PortCalClass item(Handle(), id_, true);
    EXPECT_EQ(item.RunCalibration(false), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "path loss (Diversity) mode = 0, freqIdx = 0");
}

// A corrected diversity entry that no longer fits 16 bits fails 4000 under the two-port
// item's name: a saturated front end reports -1024 dBm against a 1023 dB starting value (the
// most the file takes).
TEST_F(LteAgc2PortTest, ADiversityEntryBeyondSixteenBitsFailsUnderTheTwoPortName) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.rx.at({0, 7}).saturationDbm = -130.0;
    quorsim::truth::Set(Id(), truth);
    std::string ini = InitialValues();
    const std::string diversityMode0 =
        "[LTE BAND3 RXD loss]\nDL Frequency=18100,18425,18750\n"
        "Temperature 3 RX loss mode0=0.25,0.25,0.25\n";
    ASSERT_NE(ini.find(diversityMode0), std::string::npos);
    ini.replace(ini.find(diversityMode0), diversityMode0.size(),
                "[LTE BAND3 RXD loss]\nDL Frequency=18100,18425,18750\n"
                "Temperature 3 RX loss mode0=1023,0.25,0.25\n");
    UseIni(ini);
    handle_->RegisterLogCallback(&mmrf_testing::KeepLine);
    mmrf_testing::g_lines.clear();
    CLteAgc2PortCalClass item(Handle(), id_, true);
    EXPECT_EQ(item.RunCalibration(false), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "AGC gain offset RXD");
    EXPECT_GE(mmrf_testing::LinesWith(
                  "QUORCalibrationLibrary::CLteAgc2PortCalClass::StartLnaCalibration() "),
              1u);
    EXPECT_EQ(mmrf_testing::LinesWith("QUORCalibrationLibrary::CLteAgcClass::StartLnaCalibration"),
              0u);
}

TEST_F(LteAgc2PortTest, AFailedReadOfThePhonesTablesFailsTheRun) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_ERf_GetPathLossSetting_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    CLteAgc2PortCalClass item(Handle(), id_, true);
    EXPECT_EQ(item.RunCalibration(false), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
    EXPECT_EQ(Sent("QUOR_ERf_SetPathLossSetting_r"), 0u);
}

// A phone write that fails with no error status of its own ends the populate with 3000 under the
// two-port item's name, logged as "failed." as the single-port item logs it.
TEST_F(LteAgc2PortTest, APopulateFailureThatIsNoStatusIsLoggedAsFailed) {
    class ForeignFailureItem : public CLteAgc2PortCalClass {
      public:
        using CLteAgc2PortCalClass::CLteAgc2PortCalClass;

      protected:
        void WriteNvramDataByBand(uint8_t) override { throw std::runtime_error("no write"); }
    };
    ForeignFailureItem item(Handle(), id_, true);
    item.ParseCalibrationConfig();
    const std::string qualified =
        "QUORCalibrationLibrary::CLteAgc2PortCalClass::PopulateInitialValues";
    testing_support::CapturedLog log;
    try {
        item.PopulateInitialValues();
        FAIL() << "the populate passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_EQ(status.GetDetail(), qualified);
    }
    const std::vector<std::string> lines = log.TextsOf(Id());
    EXPECT_NE(std::find(lines.begin(), lines.end(), qualified + "() failed."), lines.end());
}

// The instrument steps of a two-port run are the two-port item's own: logged under its name
// (the DL frequency step keeps the base's line) and failing under its qualified name.
TEST_F(LteAgc2PortTest, TheInstrumentStepsAreTheTwoPortItemsOwn) {
    handle_->RegisterLogCallback(&mmrf_testing::KeepLine);
    mmrf_testing::g_lines.clear();
    {
        CLteAgc2PortCalClass item(Handle(), id_, true);
        ASSERT_EQ(item.RunCalibration(false), 0u) << item.ErrorStatus().GetStatusText();
    }
    EXPECT_EQ(mmrf_testing::LinesWith("CLteAgc2PortCalClass::TesterPreSetting()"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("CLteAgc2PortCalClass::TesterChangeBand(): Band: 3"), 1u);
    EXPECT_GE(mmrf_testing::LinesWith("CLteAgc2PortCalClass::TesterChangePower() "), 1u);
    EXPECT_GE(mmrf_testing::LinesWith("CLteAgcClass::TesterChangeDlFrequency() "), 1u);
    for (const char* base : {"CLteAgcClass::TesterPreSetting()", "CLteAgcClass::TesterChangeBand",
                             "CLteAgcClass::TesterChangePower"}) {
        EXPECT_EQ(mmrf_testing::LinesWith(base), 0u) << base;
    }

    struct Case {
        const char* function;
        const char* failedIn;
    };
    const Case cases[] = {
        {"VANTIX_LTE_AGC_PreSetting_r",
         "QUORCalibrationLibrary::CLteAgc2PortCalClass::TesterPreSetting() "},
        {"VANTIX_LTE_AGC_ChangeCellBand_r",
         "QUORCalibrationLibrary::CLteAgc2PortCalClass::TesterChangeBand() "},
        {"VANTIX_LTE_AGC_ChangeCellPower_r",
         "QUORCalibrationLibrary::CLteAgc2PortCalClass::TesterChangePower() "},
        {"VANTIX_LTE_AGC_ChangeDlFrequency_r",
         "QUORCalibrationLibrary::CLteAgc2PortCalClass::TesterChangeDlFrequency() "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        mmrf_testing::g_lines.clear();
        quorsim::FailureSpec spec;
        spec.function = c.function;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        CLteAgc2PortCalClass item(Handle(), id_, true);
        EXPECT_EQ(item.RunCalibration(false), 1u);
        EXPECT_NE(item.ErrorStatus().GetCode(), 0);
        EXPECT_EQ(mmrf_testing::LinesWith(c.failedIn), 1u);
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
