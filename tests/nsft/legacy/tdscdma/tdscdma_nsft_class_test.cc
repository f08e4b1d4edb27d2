#include "nsft/legacy/tdscdma/tdscdma_nsft_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nsft/legacy/tdscdma/tdscdma_ft_class.h"
#include "nsft/legacy/tdscdma/tdscdma_nsft_test_support.h"

namespace QUORCalibrationLibrary {
namespace tdscdma_nsft_testing {
namespace {

// Three cases: two on UARFCN 10087 (NV band 1), one on 12000 (NV band 4).
std::string ThreeCaseCfg(const std::string& common = "", const std::string& cases = "") {
    std::string text = TwoBandCfg(common, cases);
    text +=
        "[TDSCDMA NSFT Test Case_3]\r\nChannel = 12000\r\nCable Loss (dB) = 0\r\n"
        "Max Power Average High (dBm) = 25\r\nMax Power Average Low (dBm) = 22\r\n"
        "BER Level (dBm) = -100\r\nRSCP Test1 (dBm) = -60\r\nRSCP Test2 (dBm) = -70\r\n"
        "RSCP Test3 (dBm) = -80\r\nRSCP Accuracy (dB) = 1\r\n" +
        cases;
    // Case 2 moves to band 1 too.
    const std::string from = "Channel = 12000";
    text.replace(text.find(from), from.size(), "Channel = 10087");
    return text;
}

const std::string kPowers = "Min Power Average High (dBm) = -45\r\n";

const Bench kBenches[] = {{"quiet", 1.0, 0.0, 0.0},
                          {"noise_on", 1.0, 0.1, 0.05},
                          {"lossy_compensated_cable", 6.5, 0.0, 0.0}};

class TdscdmaNsftOnTheBench : public TdscdmaNsftTest, public testing::WithParamInterface<Bench> {};

uint32_t RunNsft(QUORCalibrationLibrary_HANDLE* handle, int id) {
    return std::make_unique<CTdscdmaNsftClass>(handle, id)->Run();
}

// The phone's start request field by field (0, 2, 4, 8, 12, 16, 20, 21, 22, 24, 25, 26, 27):
// the constants, byte 20 set while the phone counts the BER, byte 25 set only in BER mode 3
// (the owner's BER flag without the tester's BER) when the tester's loop-back byte is 0, and
// byte 27 the tester's start option, 0 on this bench.
TEST_F(TdscdmaNsftTest, TheStartRequestCarriesItsFieldsInOrder) {
    const struct {
        const char* common;
        int berFlag;
        const char* fields;
    } cases[] = {
        {"", 1, "0,4,3,1,65536,1,0,0,0,1,24,0"},
        {"BER from tester = Y\r\n", 1, "0,4,3,1,65536,0,0,0,0,0,24,0"},
        {"", 0, "0,4,3,1,65536,1,0,0,0,0,24,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.common << " flag " << c.berFlag);
        TearDown();
        SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_NSFT_BER, c.berFlag);
        UseCfg(ThreeCaseCfg(c.common + kPowers));
        quorsim::journal::Clear();
        RunNsft(handle_, Id());
        std::vector<std::string> starts;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "ZEB_NSFT_Start_r") {
                starts.push_back(entry.fields);
            }
        }
        const std::string tail = std::string(" fields=") + c.fields;
        EXPECT_EQ(starts, (std::vector<std::string>{"timeout=5000 uarfcn=10087" + tail,
                                                    "timeout=5000 uarfcn=10087" + tail,
                                                    "timeout=5000 uarfcn=12000" + tail}));
    }
}

// Every figure is the truth's: the receiver reads 0.5 dB high, so each RSCP level the tester
// sets (its P-CCPCH 5 dB below the downlink) comes back 0.5 dB above the test level; at the
// sensitivity the counters add one error per 2,000 bits (0.05 %); the maximum power is the
// phone's true output at the calibrated DAC of its 24 dBm target.
TEST_P(TdscdmaNsftOnTheBench, ThreeCasesOnTwoBandsMeasureTheTruth) {
    const Bench bench = GetParam();
    UseLink(tdscdma_testing::Link{bench.lossDb, bench.lossDb, bench.lossDb, bench.lossDb});
    quorsim::NoiseSigma noise;
    noise.powerDb = bench.powerNoiseDb;
    noise.rxLevelDb = bench.rxNoiseDb;
    quorsim::rf::SetNoise(noise);
    UseCfg(ThreeCaseCfg(kPowers));

    ASSERT_EQ(RunNsft(handle_, Id()), 0u) << Failures();
    EXPECT_TRUE(driver_testing::FailedRows("").empty()) << Failures();
    // Two cases on one band and a third whose band shares the ports: one switch each way.
    EXPECT_EQ(Sent("VANTIX_TDSCDMA_SwitchRfPort_r"), 2u);
    EXPECT_EQ(Sent("ZEB_NSFT_Start_r"), 3u);
    EXPECT_EQ(Sent("ZEB_NSFT_Stop_r"), 3u);

    const double rscpTolerance = 0.125 + 4 * bench.rxNoiseDb + 1e-9;
    for (const char* item : {"RSCP-TEST1-diff", "RSCP-TEST2-diff", "RSCP-TEST3-diff"}) {
        const std::vector<double> diffs = Values(item);
        ASSERT_EQ(diffs.size(), 3u) << item;
        for (double diff : diffs) {
            EXPECT_NEAR(diff, kRxErrorDb, rscpTolerance) << item;
        }
    }
    for (const std::string& rscp : JournalledFields("VANTIX_TDSCDMA_ConfigTesterForNSFTBer")) {
        EXPECT_TRUE(rscp.find("level=-55.00") != std::string::npos ||
                    rscp.find("level=-65.00") != std::string::npos ||
                    rscp.find("level=-75.00") != std::string::npos ||
                    rscp.find("level=-100.00") != std::string::npos)
            << rscp;
    }
    const std::vector<double> ber = Values("BER[-100]");
    ASSERT_EQ(ber.size(), 3u);
    for (double pct : ber) {
        EXPECT_DOUBLE_EQ(pct, 100.0 * 1 / 2000);
    }
    const std::vector<double> maxPower = Values("MaxAvgPower");
    ASSERT_EQ(maxPower.size(), 3u);
    const int bands[] = {1, 1, 4};
    for (int k = 0; k < 3; ++k) {
        const double truth = Output(bands[k], 0, TrueDac(bands[k], 0, kMaxTargetDbm));
        EXPECT_NEAR(maxPower[k], truth, 0.02 + 4 * bench.powerNoiseDb) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Benches, TdscdmaNsftOnTheBench, testing::ValuesIn(kBenches),
                         [](const auto& info) { return std::string(info.param.name); });

// The phone's BER is a floating-point ratio: 0.05 % fails a 0.03 % limit, which an integer
// quotient (0 %) would pass; a phone that never reaches its bit count reads 100 %.
TEST_F(TdscdmaNsftTest, ThePhonesBerIsJudgedFromItsCounters) {
    struct Case {
        const char* name;
        const char* common;
        const char* limit;
        double ber;
        uint32_t code;
    };
    const Case cases[] = {
        {"a 0.03 % limit fails 0.05 %", "", "0.03", 0.05, 4000},
        {"10,000 bits take five queries", "BER Count = 10000\r\n", "0.1", 0.05, 0},
        {"no query after the baseline", "Max BER Iteration = 0\r\n", "0.1", 100.0, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_rows.clear();
        driver_testing::g_statuses.clear();
        UseCfg(TwoBandCfg(kPowers + c.common + "RSCP Test = N\r\n",
                          std::string("BER Limit (%) = ") + c.limit + "\r\n"));
        EXPECT_EQ(RunNsft(handle_, Id()), c.code == 0 ? 0u : 1u);
        EXPECT_EQ(LastErrorCode(), c.code);
        EXPECT_EQ(Values("BER[-100]"), std::vector<double>({c.ber, c.ber}));
        // Only the BER rows fail.
        for (const S_REPORT_ITEM_T& row : driver_testing::FailedRows("")) {
            EXPECT_EQ(std::string(row.item), "BER[-100]");
        }
    }
}

// A run on the two-case CFG whose `section` starts with `key = value` (the fixture's own line
// of the key dropped), and the checks of a refusal: the CFG's code naming section and key, and
// no case started.
class TdscdmaNsftRefusalTest : public TdscdmaNsftTest {
  protected:
    uint32_t RunWith(const std::string& section, const std::string& key, const std::string& value) {
        driver_testing::g_rows.clear();
        driver_testing::g_statuses.clear();
        startsBefore_ = Sent("ZEB_NSFT_Start_r");
        std::string cfg = TwoBandCfg(kPowers + "RSCP Test = N\r\n");
        const std::string line = key + " = ";
        const size_t at = cfg.find(line);
        if (at != std::string::npos) {
            cfg.erase(at, cfg.find("\r\n", at) + 2 - at);
        }
        const std::string head = "[" + section + "]\r\n";
        cfg.insert(cfg.find(head) + head.size(), line + value + "\r\n");
        UseCfg(cfg);
        return RunNsft(handle_, Id());
    }
    void ExpectRefused(const std::string& section, const std::string& key,
                       const std::string& value) {
        EXPECT_EQ(RunWith(section, key, value), 1u);
        EXPECT_EQ(LastErrorCode(), 1002u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().detail,
                  "Section:[" + section + "], Keyword:" + key + ", value:" + value);
        EXPECT_EQ(Sent("ZEB_NSFT_Start_r"), startsBefore_);
    }

  private:
    size_t startsBefore_ = 0;
};

// The BER query count and the RSCP pause fill unsigned fields: a negative value (which would
// wrap to about 4e9 queries or milliseconds) or one past 31 bits is refused with the CFG's
// code naming the key before the phone starts a case; a long count runs.
TEST_F(TdscdmaNsftRefusalTest, ThePacingSettingsAreBoundedByTheirFields) {
    const char* const common = "TDSCDMA NSFT Common Settings";
    const std::pair<const char*, const char*> refused[] = {
        {"Max BER Iteration", "-1"},
        {"Max BER Iteration", "2147483648"},
        {"RSCP Delay (ms)", "-1"},
        {"RSCP Delay (ms)", "2147483648"},
    };
    for (const auto& [key, value] : refused) {
        SCOPED_TRACE(std::string(key) + " = " + value);
        ExpectRefused(common, key, value);
    }
    EXPECT_EQ(RunWith(common, "Max BER Iteration", "20000"), 0u) << Failures();
}

// A case's limits, losses and cell levels must be numbers: a NaN, an infinity or an empty value
// is refused naming the case's section and key before the phone starts, where it would have
// been compared or sent as it was.
TEST_F(TdscdmaNsftRefusalTest, ACasesHostileLimitOrLevelIsRefused) {
    const std::pair<const char*, const char*> refused[] = {
        {"Cable Loss (dB)", "nan"}, {"Max Power Average High (dBm)", "inf"},
        {"BER Level (dBm)", "nan"}, {"RSCP Test2 (dBm)", "-inf"},
        {"ACLR 1.6M (dB)", ""},     {"BER Limit (%)", "x7"},
    };
    for (const auto& [key, value] : refused) {
        SCOPED_TRACE(std::string(key) + " = " + value);
        ExpectRefused("TDSCDMA NSFT Test Case_1", key, value);
    }
}

// A tester that counts the errors itself: its loopback BER (the same truth) is the one judged
// and the phone's counters are never read.
TEST_F(TdscdmaNsftTest, TheTestersBerWhenItCounts) {
    UseCfg(TwoBandCfg(kPowers + "BER from tester = Y\r\nRSCP Test = N\r\n"));
    ASSERT_EQ(RunNsft(handle_, Id()), 0u) << Failures();
    EXPECT_EQ(Sent("ZEB_NSFT_GetBitCount_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_TDSCDMA_MeasureLBerForNSFT"), 2u);
    for (double pct : Values("BER[-100]")) {
        EXPECT_NEAR(pct, 0.05, 1e-9);
    }
}

// The bench makes the test fail: a case on a band the CFG leaves out is never measured and
// fails the check (4000) while the other case passes; a receiver 2 dB off fails the RSCP rows
// of its band only.
TEST_F(TdscdmaNsftTest, TheBenchMakesItFail) {
    std::string cfg = TwoBandCfg(kPowers);
    cfg.replace(cfg.find("0x11"), 4, "0x10");
    UseCfg(cfg);
    EXPECT_EQ(RunNsft(handle_, Id()), 1u);
    EXPECT_EQ(LastErrorCode(), 4000u);
    EXPECT_EQ(Sent("ZEB_NSFT_Start_r"), 1u) << "only the NV band 4 case runs";
    EXPECT_TRUE(driver_testing::FailedRows("").empty()) << Failures();

    driver_testing::g_rows.clear();
    driver_testing::g_statuses.clear();
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx[{quorsim::SimRat::kTdscdma, 4, 0}].lnaGainErrorDb[0] = 2.0;
    quorsim::truth::Set(Id(), truth);
    UseCfg(TwoBandCfg(kPowers));
    EXPECT_EQ(RunNsft(handle_, Id()), 1u);
    EXPECT_EQ(LastErrorCode(), 4000u);
    std::set<std::string> failed;
    for (const S_REPORT_ITEM_T& row : driver_testing::FailedRows("")) {
        failed.insert(row.item);
    }
    EXPECT_EQ(failed,
              (std::set<std::string>{"RSCP-TEST1-diff", "RSCP-TEST2-diff", "RSCP-TEST3-diff"}));
    EXPECT_EQ(driver_testing::FailedRows("RSCP").size(), 3u) << "band 4's case only";
}

TEST_F(TdscdmaNsftTest, EachCallOfAPassingRunFailedOnItsOwnFailsIt) {
    UseCfg(TwoBandCfg(kPowers));
    ExpectEachCallFailsTheRun(
        [this] { return RunNsft(handle_, Id()); },
        {// The API query's refusal skips RSCP; the first settings
         // read's tells the phone to loop back.
         "ZEB_CAL_QueryAPISupported_r", "VANTIX_TDSCDMA_GET_SpecificSettings_r"});
    // The settings read the start request needs has no default.
    UseCfg(TwoBandCfg(kPowers + "RSCP Test = N\r\n"));
    // The phone counts the BER: the first read only chooses its loopback, the second is needed.
    tdscdma_testing::TdscdmaItemTest::Fail("VANTIX_TDSCDMA_GET_SpecificSettings_r", 2);
    driver_testing::g_statuses.clear();
    EXPECT_EQ(RunNsft(handle_, Id()), 1u);
    EXPECT_EQ(LastErrorCode(), 5013u);
}

// The final test: the phone follows the tester's cell without a command, every Tx check is
// judged, and the tester's BER is judged against the case's limit.
uint32_t RunFt(QUORCalibrationLibrary_HANDLE* handle, int id) {
    return std::make_unique<CTdscdmaFtClass>(handle, id)->Run();
}

constexpr double kFtCableDb = 1.0;

class TdscdmaFtTest : public TdscdmaNsftTest {
  protected:
    void SetUp() override {
        TdscdmaNsftTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_NSFT_TPC, 0);
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_NSFT_BER, 0);
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_FINAL_TEST_1, 1);
        handle_->StartConfig().SetFlag(START_FLAG_TDSCDMA_FINAL_TEST_2, 1);
        // The station wired the phone before the final test, which switches no port itself,
        // so only the CFG's cable loss compensates the cable.
        UseLink(tdscdma_testing::Link{kFtCableDb, 0.0, kFtCableDb, 0.0});
        ASSERT_EQ(platform::VANTIX_TDSCDMA_SwitchRfPort_r(Id(), RF_PORT_TYPE_TX,
                                                          tdscdma_testing::kTxPort),
                  0);
        ASSERT_EQ(platform::VANTIX_TDSCDMA_SwitchRfPort_r(Id(), RF_PORT_TYPE_RX,
                                                          tdscdma_testing::kRxPort),
                  0);
    }
};

TEST_F(TdscdmaFtTest, NoPhoneCommandAllSevenChecksAndAJudgedBer) {
    // The CFG switches the checks off; the final test judges them all the same.
    UseCfg(TwoBandCfg(kPowers + "TOBW check = N\r\nTWQ check = N\r\nCLP check = N\r\n", "",
                      kFtCableDb));
    quorsim::journal::Clear();
    ASSERT_EQ(RunFt(handle_, Id()), 0u) << Failures();
    // The phone is only asked what it is, never told to do anything.
    const std::set<std::string> queries = {"ZEB_CAL_get_chipid_r", "ZEB_CAL_get_capability_r",
                                           "ZEB_GetRfCapability_r", "QUOR_MMRf_GetRfCapability_r"};
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function.rfind("ZEB_", 0) == 0 || entry.function.rfind("QUOR_", 0) == 0) {
            EXPECT_TRUE(queries.count(entry.function) == 1 ||
                        entry.function.find("Query") != std::string::npos)
                << entry.function;
        }
    }
    for (const char* item : {"MaxAvgPower", "OBW", "EVM-RMS", "PCDE"}) {
        EXPECT_EQ(Values(item).size(), 2u) << item;
    }
    const std::vector<double> ber = Values("BER[-100]");
    ASSERT_EQ(ber.size(), 2u);
    for (double pct : ber) {
        EXPECT_NEAR(pct, 0.05, 1e-9);
    }

    driver_testing::g_statuses.clear();
    UseCfg(TwoBandCfg(kPowers, "BER Limit (%) = 0.03\r\n", kFtCableDb));
    EXPECT_EQ(RunFt(handle_, Id()), 1u);
    EXPECT_EQ(LastErrorCode(), 4000u);
}

TEST_F(TdscdmaFtTest, ALossyCompensatedCableAndNoise) {
    UseLink(tdscdma_testing::Link{6.5, 0.0, 6.5, 0.0});
    quorsim::NoiseSigma noise;
    noise.powerDb = 0.1;
    quorsim::rf::SetNoise(noise);
    UseCfg(TwoBandCfg(kPowers, "", 6.5));
    ASSERT_EQ(RunFt(handle_, Id()), 0u) << Failures();
    const std::vector<double> maxPower = Values("MaxAvgPower");
    ASSERT_EQ(maxPower.size(), 2u);
    const int bands[] = {1, 4};
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(maxPower[k], Output(bands[k], 0, TrueDac(bands[k], 0, kMaxTargetDbm)), 0.42);
    }
}

// The bench makes the final test fail: band 1's receiver 3 dB less sensitive fails its case's
// BER, band 4's PA 4 dB weaker than its record fails its case's maximum power; 4000.
TEST_F(TdscdmaFtTest, TheBenchMakesItFail) {
    quorsim::nsft::SetSensitivityDbm(Id(), quorsim::SimRat::kTdscdma, 1, 0, kBerLevelDbm + 3.0);
    // The DAC band 4's record holds for the 24 dBm target, calibrated on the stronger PA.
    const int recordDac = TrueDac(4, 0, kMaxTargetDbm);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.tx[{quorsim::SimRat::kTdscdma, 4}].p0Dbm -= 4.0;
    quorsim::truth::Set(Id(), truth);
    UseCfg(TwoBandCfg(kPowers, "", kFtCableDb));
    EXPECT_EQ(RunFt(handle_, Id()), 1u);
    EXPECT_EQ(LastErrorCode(), 4000u);
    const std::vector<double> ber = Values("BER[-100]");
    ASSERT_EQ(ber.size(), 2u);
    // The report keeps three decimals.
    EXPECT_NEAR(ber[0], 0.05 * std::pow(10.0, 1.5), 5e-4) << "3 dB below the sensitivity";
    EXPECT_NEAR(ber[1], 0.05, 5e-4);
    const std::vector<double> maxPower = Values("MaxAvgPower");
    ASSERT_EQ(maxPower.size(), 2u);
    EXPECT_NEAR(maxPower[1], Output(4, 0, recordDac), 0.02);
    std::vector<std::string> failed;
    for (const S_REPORT_ITEM_T& row : driver_testing::FailedRows("")) {
        failed.push_back(row.item);
    }
    EXPECT_EQ(failed, (std::vector<std::string>{"BER[-100]", "MaxAvgPower"}));
}

TEST_F(TdscdmaFtTest, EachCallOfAPassingRunFailedOnItsOwnFailsIt) {
    UseCfg(TwoBandCfg(kPowers, "", kFtCableDb));
    ExpectEachCallFailsTheRun([this] { return RunFt(handle_, Id()); }, {});
}

}  // namespace
}  // namespace tdscdma_nsft_testing
}  // namespace QUORCalibrationLibrary
