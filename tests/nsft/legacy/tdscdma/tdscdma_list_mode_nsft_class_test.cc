// The TD-SCDMA list-mode test on the bench: the present cases paired into plans that the phone
// and the instrument run on their own, then judged by the step test's evaluations. The
// fixture's truth: a receiver reading 1 dB high here (whole dBm in the confirm), one error in
// the 2,000 bits a frequency counts at the BER level, and the phone's true output at its
// calibrated DAC. Expected figures come from that truth and the CFG text.

#include "nsft/legacy/tdscdma/tdscdma_list_mode_nsft_class.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "nsft/legacy/tdscdma/tdscdma_nsft_test_support.h"
#include "quorsim/tdscdma_nsft.h"

namespace QUORCalibrationLibrary {
namespace tdscdma_nsft_testing {
namespace {

constexpr double kListRxErrorDb = 1.0;
// Cases 1, 2, 4, 7 and 9, on NV bands 1 and 4 in turn (9 on band 4).
constexpr uint32_t kPresent[] = {1, 2, 4, 7, 9};
constexpr int kBandOf[] = {1, 4, 1, 4, 4};

std::string ListCfg(const std::string& common = "", const std::string& cases = "",
                    double cableLossDb = 0.0) {
    std::string text =
        "[TDSCDMA Common]\r\nTDSCDMA_BAND_CONFIG = 0x11\r\n"
        "[TDSCDMA NSFT Common Settings]\r\nRSCP Test = Y\r\nBER Test = Y\r\n" +
        common;
    for (size_t i = 0; i < std::size(kPresent); ++i) {
        text += "[TDSCDMA NSFT Test Case_" + std::to_string(kPresent[i]) +
                "]\r\nChannel = " + (kBandOf[i] == 1 ? "10087" : "12000") +
                "\r\nCable Loss (dB) = " + std::to_string(cableLossDb) +
                "\r\nMax Power Average High (dBm) = 25\r\nMax Power Average Low (dBm) = 22\r\n"
                "Min Power Average High (dBm) = -45\r\nBER Level (dBm) = -100\r\nRSCP Test1 (dBm) "
                "= -60\r\nRSCP Test2 (dBm) = -70\r\n"
                "RSCP Test3 (dBm) = -80\r\nRSCP Accuracy (dB) = 1.5\r\n" +
                cases;
    }
    return text;
}

double At392(const TdscdmaNsftResult& record) {
    double value = 0.0;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + 392, sizeof value);
    return value;
}

class TdscdmaListModeTest : public TdscdmaNsftTest {
  protected:
    void SetUp() override {
        TdscdmaNsftTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (int band = 0; band < 5; ++band) {
            truth.rx[{quorsim::SimRat::kTdscdma, band, 0}].lnaGainErrorDb[0] = kListRxErrorDb;
        }
        quorsim::truth::Set(Id(), truth);
    }
    uint32_t Run() {
        test_ = std::make_unique<CTdscdmaListModeNsftClass>(handle_, Id());
        return test_->Run();
    }
    static std::set<std::string> FailedItems() {
        std::set<std::string> items;
        for (const S_REPORT_ITEM_T& row : driver_testing::FailedRows("")) {
            items.insert(row.item);
        }
        return items;
    }
    std::unique_ptr<CTdscdmaListModeNsftClass> test_;
};

class TdscdmaListOnTheBench : public TdscdmaListModeTest,
                              public testing::WithParamInterface<Bench> {};

// Three plans (1, 2), (4, 7), (9): the phone and the instrument each get one request per plan,
// every case's Tx rows carry its band's true output, its RSCP differences the receiver's
// error and its BER the phone's own count in percent.
TEST_P(TdscdmaListOnTheBench, FiveCasesInThreePlansMeasureTheTruth) {
    const Bench bench = GetParam();
    UseLink(tdscdma_testing::Link{bench.lossDb, bench.lossDb, bench.lossDb, bench.lossDb});
    quorsim::NoiseSigma noise;
    noise.powerDb = bench.powerNoiseDb;
    noise.rxLevelDb = bench.rxNoiseDb;
    quorsim::rf::SetNoise(noise);
    UseCfg(ListCfg());
    quorsim::journal::Clear();

    ASSERT_EQ(Run(), 0u) << Failures();
    EXPECT_TRUE(driver_testing::FailedRows("").empty()) << Failures();
    EXPECT_EQ(
        JournalledFields("ZEB_LIST_MODE_start_r"),
        (std::vector<std::string>{"timeout=120000 frequencies=2", "timeout=120000 frequencies=2",
                                  "timeout=120000 frequencies=1"}));
    EXPECT_EQ(JournalledFields("VANTIX_TDSCDMA_LIST_MODE_NSFT_InitiateTestPlan_r"),
              (std::vector<std::string>{"length=0 frequencies=2", "length=0 frequencies=2",
                                        "length=0 frequencies=1"}));
    EXPECT_EQ(JournalledFields("VANTIX_TDSCDMA_LIST_MODE_NSFT_PreSetting_r"),
              std::vector<std::string>{"size=8"});
    EXPECT_EQ(Sent("VANTIX_TDSCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r"), 3u);
    EXPECT_EQ(Sent("ZEB_NSFT_Start_r"), 0u) << "no step of the step test";
    EXPECT_EQ(Sent("VANTIX_TDSCDMA_SwitchRfPort_r"), 2u) << "one switch each way for all";
    // The third plan holds case 9 alone.
    ASSERT_EQ(test_->DutPlans().size(), 3u);
    uint16_t second = 1;
    std::memcpy(&second, reinterpret_cast<const uint8_t*>(&test_->DutPlans()[2]) + 18, 2);
    EXPECT_EQ(second, 0u);

    // Each case judged once, in case order.
    const std::vector<double> maxPower = Values("MaxAvgPower");
    ASSERT_EQ(maxPower.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const int band = kBandOf[i];
        EXPECT_NEAR(maxPower[i], Output(band, 0, TrueDac(band, 0, kMaxTargetDbm)),
                    0.02 + 4 * bench.powerNoiseDb)
            << "case " << kPresent[i];
    }
    for (const char* item : {"RSCP-TEST1-diff", "RSCP-TEST2-diff", "RSCP-TEST3-diff"}) {
        const std::vector<double> diffs = Values(item);
        ASSERT_EQ(diffs.size(), 5u) << item;
        for (double diff : diffs) {
            // Whole dBm: noise may round the reading to a neighbour.
            EXPECT_NEAR(diff, kListRxErrorDb, bench.rxNoiseDb > 0 ? 1.0 : 1e-9) << item;
        }
    }
    const std::vector<double> ber = Values("BER[-100]");
    ASSERT_EQ(ber.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(ber[i], 100.0 * 1 / 2000);
        EXPECT_DOUBLE_EQ(At392(test_->CaseResult(kPresent[i] - 1)), 100.0 * 1 / 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Benches, TdscdmaListOnTheBench,
                         testing::Values(Bench{"quiet", 1.0, 0.0, 0.0},
                                         Bench{"noise_on", 1.0, 0.1, 0.05},
                                         Bench{"lossy_compensated_cable", 6.5, 0.0, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The phone's BER is judged in percent: 0.05 % fails a 0.03 % limit (as a ratio, 0.0005,
// it would pass any limit); a phone that counted nothing fails at 100 %. "BER Test" = "Y"
// runs no step-test BER stage, and the instrument's own count is judged when it counts.
TEST_F(TdscdmaListModeTest, TheBerJudged) {
    struct Case {
        const char* name;
        std::string common;
        std::string cases;
        bool bitCountZero;
        double ber;
        uint32_t code;
    };
    const Case cases[] = {
        {"0.05 % fails a 0.03 % limit", "", "BER Limit (%) = 0.03\r\n", false, 0.05, 4000},
        {"no bits counted", "", "", true, 100.0, 4000},
        {"the tester counts", "BER from tester = Y\r\n", "", true, 0.05, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_rows.clear();
        driver_testing::g_statuses.clear();
        quorsim::tdscdma_nsft::SetFaults(Id(), {c.bitCountZero, false});
        UseCfg(ListCfg(c.common, c.cases));
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), c.code == 0 ? 0u : 1u);
        EXPECT_EQ(LastErrorCode(), c.code);
        EXPECT_EQ(Values("BER[-100]"), std::vector<double>(5, c.ber));
        EXPECT_EQ(Sent("ZEB_NSFT_GetBitCount_r"), 0u);
        EXPECT_FALSE(test_->NsftConfig().berTest);
        if (c.code != 0) {
            EXPECT_EQ(FailedItems(), std::set<std::string>{"BER[-100]"});
        }
    }
}

// The bench makes the test fail: band 4's receiver 3 dB high fails the RSCP rows of its three
// cases alone (4000); with both item flags clear the same bench passes, rows still written.
// Band 4's PA 4 dB weaker than its record fails the maximum power of those cases alone: each
// case is judged by its own frequency's block.
TEST_F(TdscdmaListModeTest, TheBenchMakesItFail) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx[{quorsim::SimRat::kTdscdma, 4, 0}].lnaGainErrorDb[0] = 3.0;
    quorsim::truth::Set(Id(), truth);
    UseCfg(ListCfg());
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastErrorCode(), 4000u);
    EXPECT_EQ(FailedItems(),
              (std::set<std::string>{"RSCP-TEST1-diff", "RSCP-TEST2-diff", "RSCP-TEST3-diff"}));
    EXPECT_EQ(driver_testing::FailedRows("RSCP").size(), 9u) << "cases 2, 7 and 9";
    EXPECT_EQ(Values("RSCP-TEST2-diff"), (std::vector<double>{1, 3, 1, 3, 3}));

    driver_testing::g_rows.clear();
    driver_testing::g_statuses.clear();
    handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_NSFT_TPC, 0);
    handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_NSFT_BER, 0);
    EXPECT_EQ(Run(), 0u);
    EXPECT_EQ(driver_testing::FailedRows("RSCP").size(), 9u);

    driver_testing::g_rows.clear();
    driver_testing::g_statuses.clear();
    handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_NSFT_TPC, 1);
    truth.rx[{quorsim::SimRat::kTdscdma, 4, 0}].lnaGainErrorDb[0] = kListRxErrorDb;
    const int recordDac = TrueDac(4, 0, kMaxTargetDbm);
    truth.tx[{quorsim::SimRat::kTdscdma, 4}].p0Dbm -= 4.0;
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(LastErrorCode(), 4000u);
    EXPECT_EQ(FailedItems(), std::set<std::string>{"MaxAvgPower"});
    const std::vector<double> maxPower = Values("MaxAvgPower");
    ASSERT_EQ(maxPower.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const int band = kBandOf[i];
        const int dac = band == 4 ? recordDac : TrueDac(band, 0, kMaxTargetDbm);
        EXPECT_NEAR(maxPower[i], Output(band, 0, dac), 0.02) << "case " << kPresent[i];
    }
    EXPECT_EQ(driver_testing::FailedRows("MaxAvgPower").size(), 3u) << "cases 2, 7 and 9";
}

// No present case: the pre-setting and the ports still run, nothing reaches the phone, and
// the check passes.
TEST_F(TdscdmaListModeTest, NoPresentCaseSendsNoPlan) {
    UseCfg("[TDSCDMA Common]\r\nTDSCDMA_BAND_CONFIG = 0x11\r\n");
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 0u) << Failures();
    EXPECT_EQ(Sent("VANTIX_TDSCDMA_LIST_MODE_NSFT_PreSetting_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_TDSCDMA_SwitchRfPort_r"), 2u);
    EXPECT_EQ(Sent("ZEB_LIST_MODE_start_r"), 0u);
    EXPECT_TRUE(driver_testing::g_rows.empty());
}

// Each call of a passing run failed on its own fails it, with the code of its stage: the
// presetting and its port switching 5009, an instruction 5014, a fetch 5004, the phone's
// plan 4006.
TEST_F(TdscdmaListModeTest, EachCallOfAPassingRunFailedOnItsOwnFailsIt) {
    UseCfg(ListCfg());
    ExpectEachCallFailsTheRun([this] { return Run(); }, {});
    struct Stage {
        const char* call;
        unsigned int nth;
        uint32_t code;
    };
    const Stage stages[] = {{"VANTIX_TDSCDMA_LIST_MODE_NSFT_PreSetting_r", 1, 5009},
                            {"VANTIX_TDSCDMA_SwitchRfPort_r", 2, 5009},
                            {"VANTIX_TDSCDMA_LIST_MODE_NSFT_InitiateTestPlan_r", 2, 5014},
                            {"ZEB_LIST_MODE_start_r", 2, 4006},
                            {"VANTIX_TDSCDMA_LIST_MODE_NSFT_FetchTestPlanResult_r", 3, 5004}};
    for (const auto& [call, nth, code] : stages) {
        SCOPED_TRACE(call);
        quorsim::journal::Clear();
        tdscdma_testing::TdscdmaItemTest::Fail(call, nth);
        driver_testing::g_statuses.clear();
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(LastErrorCode(), code);
    }
}

}  // namespace
}  // namespace tdscdma_nsft_testing
}  // namespace QUORCalibrationLibrary
