// The filter-mode and HRM Tx power items run by the test-only CA driver: each calibrates its
// own path's records of its own bands, from and into its own sections, through its own phone
// command, with the limits and powers read for its bands.

#include "items/lte/lte_apc_filter_mode_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_apc_hrm_class.h"
#include "lte_apc_ca_test_support.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

class LteApcPathVariantTest : public LteApcCaTest {
  protected:
    // Band 1 is a normal band only; band 3 has the filter-mode and HRM paths as well, and only
    // those.
    void SetUp() override {
        LteApcCaTest::SetUp();
        Lte().capabilityItems[kLteBandMapSupport] = 0;
        SetBandMap(kLteBandMapSupport, {kCaBand1.index});
        SetBandMap(kLteBandMapCoexistence, {kCaBand3.index});
        SetBandMap(kLteBandMapHrm, {kCaBand3.index});
    }
};

TEST_F(LteApcPathVariantTest, EachPathCalibratesItsOwnBandsSectionsAndRecords) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CLteApcCaClass>()> make;
        const char* section;
        const char* command;
        int path;
        const char* title;
        const char* className;
    };
    const Case cases[] = {
        {"filter mode", [this] { return std::make_unique<CLteApcFilterModeClass>(Handle(), id_); },
         "FILTER MODE TPC", "QUOR_ERf_SetFilterModeTpcSetting_r", quorsim::lte_tx::kFilterModePath,
         "FILTER MODE", "CLteApcFilterModeClass"},
        {"HRM", [this] { return std::make_unique<CLteApcHrmClass>(Handle(), id_); }, "HRM TPC",
         "QUOR_ERf_SetHrmTpcSetting_r", quorsim::lte_tx::kHrmPath, "HRM", "CLteApcHrmClass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The band's own section beside a normal one the item must not read.
        UseIni(TxIni(kCaBand3, c.section) + "[LTE BAND3 TPC]\nPa control level=2\n");
        auto item = c.make();
        quorsim::journal::Clear();
        testing_support::CapturedLog log;
        ASSERT_EQ(RunCaSweep(*item, c.path), 0u) << item->ErrorStatus().GetStatusText();
        // Band 3 has its limits (the defaults, not the zeros of a band the normal list lacks).
        ExpectTxAtTruth(kCaBand3, 1.0, c.path);
        EXPECT_FALSE(quorsim::lte_tx::StoredPathTpcRecord(Id(), c.path, kCaBand1.number));
        EXPECT_FALSE(quorsim::lte_tx::StoredTpcRecord(Id(), kCaBand3.number));
        EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_SetTpcSetting_r", Id()), 0u);
        EXPECT_EQ(quorsim::journal::Count(c.command, Id()), 2u) << "initial and calibrated";
        const std::string section = std::string("LTE BAND3 ") + c.section;
        EXPECT_EQ(CalibrationData().ReadString(section.c_str(), "Pa control level", ""),
                  std::string("8"));
        EXPECT_FALSE(CalibrationData().SectionExists("LTE BAND3 TPC"));
        EXPECT_FALSE(
            CalibrationData().SectionExists((std::string("LTE BAND1 ") + c.section).c_str()));
        // The item's own lines: its configuration, and each NVRAM write of band 3.
        const auto count = [&log](const std::string& text) {
            size_t n = 0;
            for (const auto& line : log.Lines()) {
                n += line.text.find(text) != std::string::npos;
            }
            return n;
        };
        const std::string name = c.className;
        EXPECT_GE(count(name + "::ParseCalibrationConfig()"), 1u);
        EXPECT_EQ(count(name + "::WriteNvramDataByBand() 3"), 2u);
    }
}

TEST_F(LteApcPathVariantTest, TheFilterPathHasItsOwnWantedPowerOffset) {
    struct Case {
        const char* tpc;
        double offsetDb;
    };
    // The band's normal offset does not reach the filter path; its own does.
    const Case cases[] = {
        {"BAND3_TPC_WANTED_P_OFFSET=0.5\n", 0.0},
        {"BAND3_TPC_WANTED_P_OFFSET=0.5\nBAND3_FILTER_PATH_TPC_WANTED_P_OFFSET=-0.5\n", -0.5},
        // An offset of any size its 16-bit field holds is taken (the limits let its gains
        // and losses through).
        {"BAND3_FILTER_PATH_TPC_WANTED_P_OFFSET=-31\nBAND3_LTE_TPC_PA_HIGH_GAIN_MAX=65535\n"
         "BAND3_LTE_TPC_PA_MID_GAIN_MAX=65535\nBAND3_LTE_TPC_PA_LOW_GAIN_MAX=65535\n"
         "BAND3_LTE_TPC_POWER_DETECTOR_GAIN_MIN=-32768\n",
         -31.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tpc);
        TearDown();
        SetUp();
        UseCfg(Cfg(c.tpc));
        UseIni(TxIni(kCaBand3, "FILTER MODE TPC"));
        CLteApcFilterModeClass item(Handle(), id_);
        ASSERT_EQ(RunCaSweep(item, quorsim::lte_tx::kFilterModePath), 0u)
            << item.ErrorStatus().GetStatusText();
        ExpectTxAtTruth(kCaBand3, 1.0, quorsim::lte_tx::kFilterModePath, c.offsetDb);
    }
}

TEST_F(LteApcPathVariantTest, AFilterPathOffsetPastItsSixteenBitFieldIsRefusedWith1002) {
    // 1024 dB x 32 = 32768: one past what a signed 16-bit field holds.
    UseCfg(Cfg("BAND3_FILTER_PATH_TPC_WANTED_P_OFFSET=1024\n"));
    UseIni(TxIni(kCaBand3, "FILTER MODE TPC"));
    CLteApcFilterModeClass item(Handle(), id_);
    quorsim::journal::Clear();
    testing_support::CapturedLog log;
    EXPECT_EQ(RunCaSweep(item, quorsim::lte_tx::kFilterModePath), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 1002);
    EXPECT_NE(std::string(item.ErrorStatus().GetDetail())
                  .find("Keyword:BAND3_FILTER_PATH_TPC_WANTED_P_OFFSET, value:1024"),
              std::string::npos)
        << item.ErrorStatus().GetDetail();
    // Logged under the filter-mode item's own name.
    bool named = false;
    for (const auto& line : log.Lines()) {
        named |= line.text.find(
                     "QUORCalibrationLibrary::CLteApcFilterModeClass::"
                     "ParseCalibrationConfig() ") != std::string::npos;
    }
    EXPECT_TRUE(named);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_SetFilterModeTpcSetting_r", Id()), 0u);
}

TEST_F(LteApcPathVariantTest, ABandWithoutItsPathSectionStartsFromAZeroRecord) {
    UseIni(TxIni(kCaBand3));
    CLteApcHrmClass item(Handle(), id_);
    quorsim::journal::Clear();
    // Nothing to plan: a record without levels has no PA mode in use and no sub-bands.
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    const auto stored =
        quorsim::lte_tx::StoredPathTpcRecord(Id(), quorsim::lte_tx::kHrmPath, kCaBand3.number);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->record.levelCount, 0);
    EXPECT_EQ(stored->record.paGain[0], 0);
    EXPECT_EQ(stored->record.subbandFrequency[0], 0);
}

TEST_F(LteApcPathVariantTest, AFailingPathCommandFailsWith4001) {
    for (const char* command :
         {"QUOR_ERf_SetFilterModeTpcSetting_r", "QUOR_ERf_SetHrmTpcSetting_r"}) {
        SCOPED_TRACE(command);
        TearDown();
        SetUp();
        std::unique_ptr<CLteApcCaClass> item;
        if (std::string(command).find("Hrm") != std::string::npos) {
            UseIni(TxIni(kCaBand3, "HRM TPC"));
            item = std::make_unique<CLteApcHrmClass>(Handle(), id_);
        } else {
            UseIni(TxIni(kCaBand3, "FILTER MODE TPC"));
            item = std::make_unique<CLteApcFilterModeClass>(Handle(), id_);
        }
        quorsim::FailureSpec spec;
        spec.function = command;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        EXPECT_EQ(RunCaSweep(*item), 1u);
        EXPECT_EQ(item->ErrorStatus().GetCode(), 4001);
        EXPECT_NE(std::string(item->ErrorStatus().GetDetail()).find(command), std::string::npos);
    }
}

TEST_F(LteApcPathVariantTest, EveryCallOfTheFilterModeRunFailingOnItsOwnFailsTheRun) {
    ExpectEachCallFailingFailsTheRun(
        [this] { return std::make_unique<CLteApcFilterModeClass>(Handle(), id_); },
        quorsim::lte_tx::kFilterModePath, [this] { UseIni(TxIni(kCaBand3, "FILTER MODE TPC")); });
}

TEST_F(LteApcPathVariantTest, TheHrmPathFailsWhenItsCouplerIsPastTheLimit) {
    UseIni(TxIni(kCaBand3, "HRM TPC"));
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx[{0, 103}].couplerDb[0] = 40.0;
    quorsim::truth::Set(Id(), truth);
    CLteApcHrmClass item(Handle(), id_);
    EXPECT_EQ(RunCaSweep(item, quorsim::lte_tx::kHrmPath), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4000);
    EXPECT_STREQ(item.ErrorStatus().GetDetail(), "PD Coupler Loss");
}

}  // namespace
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
