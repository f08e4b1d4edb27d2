// The LTE Tx path test on the simulated bench: bands 1 and 3 of a phone that also supports band
// 7, whose Tx routes send a tone at the power asked (their PA gain is the nominal one) and
// whose second path loses a known amount after the PA. The instrument reads the tone through a
// Tx cable the library compensates. Expected figures come from the configuration text (the
// eighth PA control level's power, back-off and window) and the route truth (the second path's
// loss).

#include "nsft/lte_path/lte_path_test_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "items/lte/lte_item_test_support.h"
#include "quorsim/mmrf_truth.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

struct Band {
    uint8_t index;
    uint16_t number;
    uint16_t route;
    uint32_t lowKhz;
    uint32_t highKhz;
};
const Band kBand1{0, 1, 101, 1920000, 1980000};
const Band kBand3{2, 3, 103, 1710000, 1785000};
const Band kBand7{6, 7, 107, 2500000, 2570000};

// The eighth PA control level's power in the initial values.
constexpr double kLevelPowerDbm = 23.0;

class LtePathTestBenchTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        SetBandMap(kLteBandMapSupport, {kBand1.index, kBand3.index, kBand7.index});
        UseSecondPathLoss(2.0, 2.0);
        UseCable(0.0);
        UseCfg(Cfg());
        UseIni(Ini(kBand1) + Ini(kBand3) + Ini(kBand7));
    }
    void UseSecondPathLoss(double band1Db, double band3Db) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.mmrf.tx[{0, kBand1.route}] = Route(kBand1, band1Db);
        truth.mmrf.tx[{0, kBand3.route}] = Route(kBand3, band3Db);
        truth.mmrf.tx[{0, kBand7.route}] = Route(kBand7, 0.0);
        quorsim::truth::Set(Id(), truth);
    }
    // A route that sends what it is asked on its first path and loses `sawDb` on its second.
    static quorsim::MmrfTxRouteTruth Route(const Band& band, double sawDb) {
        quorsim::MmrfTxRouteTruth route;
        route.band = band.number;
        route.lowKhz = band.lowKhz;
        route.highKhz = band.highKhz;
        for (double& gain : route.paGainDb) {
            gain = route.nominalPaGainDb;
        }
        route.saturationDbm = 40.0;
        route.gainDbPerC = 0.0;
        route.sawPathLossDb = sawDb;
        return route;
    }
    // Every band's Tx reaches instrument port 3 through a cable of `lossDb`, compensated.
    void UseCable(double lossDb) {
        for (const Band* band : {&kBand1, &kBand3, &kBand7}) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, band->index, RF_PORT_TYPE_TX, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band->index, 1, RF_PORT_TYPE_TX, 3);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band->index, 0,
                                        quorsim::ports::kEveryCarkit,
                                        {{17000, lossDb}, {26000, lossDb}});
        }
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{17000, lossDb}, {26000, lossDb}});
    }
    static std::string Cfg(const std::string& pathTest = "") {
        return "[LTE Common]\nLTE_BAND=1,3\n[LTE TPC table]\n[LTE Path Test]\n" + pathTest;
    }
    static std::string Ini(const Band& band, int levels = 8) {
        static const char* const kModes[8] = {"L", "L", "M", "M", "M", "H", "H", "H"};
        static const int kPrf[8] = {2, 5, 8, 11, 14, 17, 20, 23};
        std::string modes;
        std::string prf;
        std::string gains;
        for (int level = 0; level < levels; ++level) {
            modes += std::string(level ? "," : "") + kModes[level];
            prf += (level ? "," : "") + std::to_string(kPrf[level]);
            gains += std::string(level ? "," : "") + "18";
        }
        return "[LTE BAND" + std::to_string(band.number) +
               " TPC]\nPa control level=" + std::to_string(levels) +
               "\nPa control pa mode=" + modes + "\nPa control prf=" + prf +
               "\nPa control pa gain=" + gains + "\n";
    }
    uint32_t Run() {
        handle_->ResetTargetInfo();
        item_ = std::make_unique<CLtePathTestClass>(Handle(), id_);
        const uint32_t result = item_->RunCalibration(false);
        code_ = item_->GetResultCode() != 0 ? static_cast<int32_t>(item_->GetResultCode())
                                            : item_->ErrorStatus().GetCode();
        return result;
    }
    // The fields of every call of `function` on this phone, in order.
    std::vector<std::string> FieldsOf(const std::string& function) {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
    // The LTE measurement calls of the instrument (the driver's own mode query is not one).
    size_t InstrumentCallCount() {
        size_t n = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            n += entry.function.rfind("VANTIX_LTE_", 0) == 0 ? 1 : 0;
        }
        return n;
    }
    size_t LinesWith(const std::string& text) {
        size_t n = 0;
        for (const std::string& line : mmrf_testing::g_lines) {
            n += line.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<CLtePathTestClass> item_;
    int32_t code_ = 0;
};

TEST_F(LtePathTestBenchTest, ASecondPathWithinTheWindowPassesOnANoisyAndALossyBench) {
    for (const bool noisy : {true, false}) {
        SCOPED_TRACE(noisy ? "noise on" : "lossy compensated cable");
        TearDown();
        SetUp();
        if (noisy) {
            quorsim::NoiseSigma noise;
            noise.powerDb = 0.3;
            quorsim::rf::SetNoise(noise);
        } else {
            UseCable(11.0);
        }
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_;
        for (const Band* band : {&kBand1, &kBand3}) {
            EXPECT_DOUBLE_EQ(item_->WantedDbm(band->index), kLevelPowerDbm - 2.0);
            // The tone at the level's power less the second path's true loss.
            EXPECT_NEAR(item_->MeasuredDbm(band->index), kLevelPowerDbm - 2.0, noisy ? 1.2 : 0.05)
                << band->number;
        }
        EXPECT_EQ(Sent("QUOR_ERf_SetPathFlag_r"), 2u);
        EXPECT_EQ(Sent("QUOR_ERf_ApcSingleToneTx_r"), 2u);
        EXPECT_EQ(Sent("QUOR_ERf_StopTestMode_r"), 2u) << "each tone ends its test mode";
        EXPECT_EQ(Sent("VANTIX_LTE_APC_PreSetting_r"), 1u);
        EXPECT_EQ(Sent("QUOR_ERf_SetTpcSetting_r") + Sent("QUOR_ERf_SetTpcSetting_Bc_r"), 0u)
            << "nothing is written to the phone";
    }
}

TEST_F(LtePathTestBenchTest, ALossySecondPathFailsAfterEveryBandIsJudged) {
    UseSecondPathLoss(4.5, 2.0);
    ASSERT_NE(Run(), 0u);
    EXPECT_EQ(code_, 3143);
    EXPECT_NEAR(item_->MeasuredDbm(kBand1.index), kLevelPowerDbm - 4.5, 0.05);
    EXPECT_NEAR(item_->MeasuredDbm(kBand3.index), kLevelPowerDbm - 2.0, 0.05);
    EXPECT_EQ(LinesWith("CheckTxPath() [FAIL]"), 1u);
    EXPECT_EQ(LinesWith("CheckTxPath() [PASS]"), 1u) << "band 3 is judged after band 1 failed";
}

TEST_F(LtePathTestBenchTest, OnlyConfiguredBandsThePhoneSupportsAreMeasuredInAscendingOrder) {
    // Band 7 is supported but not configured; band 5 is configured but not supported; band 48
    // is both, but past the path test's band tables.
    SetBandMap(kLteBandMapSupport, {kBand1.index, kBand3.index, kBand7.index, 47});
    UseCfg("[LTE Common]\nLTE_BAND=3,5,1,3,48\n[LTE TPC table]\n");
    ASSERT_EQ(Run(), 0u) << code_;
    EXPECT_EQ(item_->NeedCheckBands(), (std::vector<uint8_t>{kBand1.index, kBand3.index}));
    EXPECT_EQ(LinesWith("band 48 not checked"), 1u);
    EXPECT_EQ(FieldsOf("VANTIX_LTE_APC_ChangeBand_r"),
              (std::vector<std::string>{"bandIndex=0", "bandIndex=2"}));
}

TEST_F(LtePathTestBenchTest, ABypassedTestSendsNothingAndPasses) {
    struct Case {
        const char* name;
        std::string cfg;
        size_t warnings;
    };
    const Case cases[] = {
        {"skip switch", Cfg("SKIP_LTE_PATH_CHECK=1\n"), 1},
        {"no configured band the phone supports", "[LTE Common]\nLTE_BAND=5\n[LTE TPC table]\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCfg(c.cfg);
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        ASSERT_EQ(Run(), 0u) << code_;
        EXPECT_EQ(InstrumentCallCount(), 0u);
        EXPECT_EQ(Sent("QUOR_ERf_ApcSingleToneTx_r"), 0u);
        EXPECT_EQ(LinesWith("User skip check") > 0, c.warnings > 0);
    }
}

TEST_F(LtePathTestBenchTest, TheWindowAndBackOffComeFromTheConfiguration) {
    // Back-off 1 dB, delta 0.5 dB: wanted 22 dBm, the tone reads 21 dBm.
    UseCfg(Cfg("LTE_PATH_BACK_OFF (dB)=1.0\nLTE_PATH_CHECK_DELTA (dB)=0.5\n"));
    ASSERT_NE(Run(), 0u);
    EXPECT_EQ(code_, 3143);
    EXPECT_DOUBLE_EQ(item_->WantedDbm(kBand1.index), kLevelPowerDbm - 1.0);
    // The window's edge passes: delta 1 dB around 22 dBm holds 21 dBm.
    UseCfg(Cfg("LTE_PATH_BACK_OFF (dB)=1.0\nLTE_PATH_CHECK_DELTA (dB)=1.0\n"));
    EXPECT_EQ(Run(), 0u) << code_;
}

TEST_F(LtePathTestBenchTest, ABandWithoutAnEighthLevelRefusesTheInitialValues) {
    UseIni(Ini(kBand1, 7) + Ini(kBand3));
    ASSERT_NE(Run(), 0u);
    EXPECT_EQ(code_, 2002);
    EXPECT_NE(std::string(item_->ErrorStatus().GetDetail()).find("Pa control level"),
              std::string::npos)
        << item_->ErrorStatus().GetDetail();
    EXPECT_EQ(Sent("QUOR_ERf_ApcSingleToneTx_r"), 0u);
}

TEST_F(LtePathTestBenchTest, AFailureOfAnyOneCallEndsTheRunWithItsCode) {
    ASSERT_EQ(Run(), 0u) << code_;
    const std::set<std::string> unfailed = {"QUOR_ERf_StopTestMode_r"};
    const std::vector<testing_support::JournalCall> calls =
        testing_support::DistinctJournalCalls(Id(), unfailed);
    ASSERT_GE(calls.size(), 6u);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.shard = {0, 1};
    sweep.reset = [this] { quorsim::journal::Clear(); };
    sweep.expectFailed =
        testing_support::ExpectCodes({{"VANTIX_LTE_APC_PreSetting_r", 3138},
                                      {"VANTIX_LTE_APC_ChangeBand_r", 3139},
                                      {"VANTIX_LTE_APC_ChangeUlFrequency_r", 3139},
                                      {"VANTIX_LTE_APC_ChangeExpectedPower_r", 3139},
                                      {"VANTIX_LTE_APC_Initiate", 3142},
                                      {"QUOR_ERf_SetPathFlag_r", 3141},
                                      {"QUOR_ERf_ApcSingleToneTx_r", 4001},
                                      {"VANTIX_LTE_APC_FetchResult", 3142}},
                                     [this] {
                                         Run();
                                         return code_;
                                     });
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
