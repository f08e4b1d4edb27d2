// The WCDMA HSPA test on the bench: the HSUPA sub-tests' gains and tester codes in the records
// the phone and the tester get, the maximum power each sub-test's back-off leaves, an ACLR the
// bench's compression makes fail, the HSDPA sub-test the tester lacks, a CFG without cases,
// and every call of a good run failing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "nsft/legacy/wcdma/wcdma_hspa_nsft_class.h"
#include "nsft/legacy/wcdma/wcdma_nsft_bench_fixture.h"
#include "quorsim/wcdma_hspa.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace wcdma_nsft_testing;

class WcdmaHspaNsftClassTest : public ItemRunTest<CWcdmaHspaNsftClass> {
  protected:
    uint32_t Run(uint8_t mode, const std::string& cfg) { return RunItem(cfg, mode); }
    // The report's lines that begin with `prefix`, in order.
    std::vector<std::string> LinesStarting(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& line : ReportLines()) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }
};

// Each sub-test of a kind: its gains in the phone's start record (bytes 29, 30, 32) and in
// the tester's record with the tester code; the phone's maximum less the sub-test's back-off
// of the bench's truth, within the CFG's default limits.
TEST_F(WcdmaHspaNsftClassTest, EachSubTestSendsItsGainsAndTheTesterCodeAndPasses) {
    struct Kind {
        const char* name;
        uint8_t mode;
        const char* start;
        std::vector<uint8_t> betaC, betaD;
        std::vector<uint32_t> codes;
    };
    const quorsim::WcdmaHspaTruth truth = quorsim::wcdma_hspa::Truth(Id());
    const Kind kinds[] = {
        {"HSUPA",
         CWcdmaHspaNsftClass::kHsupa,
         "QUOR_3Grf_HsupaNsftStart_r",
         {11, 6, 15, 2, 15},
         {15, 15, 9, 15, 15},
         {7, 15, 8, 19, 13}},
        {"HSDPA",
         CWcdmaHspaNsftClass::kHsdpa,
         "QUOR_3Grf_HsdpaNsftStart_r",
         {2, 12, 15, 15},
         {15, 15, 8, 4},
         {5, 5, 5, 5}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Fresh();
        const size_t count = kind.codes.size();
        const std::string cfg =
            count == 5 ? HspaCfg(kind.name, {1, 2, 3, 4, 5}) : HspaCfg(kind.name, {1, 2, 3, 4});
        ASSERT_EQ(Run(kind.mode, cfg), 0u) << Log();
        const std::vector<std::string> starts = JournalledFields(kind.start);
        ASSERT_EQ(starts.size(), count);
        const std::vector<std::string> power = LinesStarting("Max Power (dBm), ");
        ASSERT_GE(power.size(), count);
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(i + 1);
            unsigned char record[36];
            std::memcpy(record, &item_->HspaStartRecord(i), sizeof record);
            EXPECT_EQ(record[29], kind.betaC[i]);
            EXPECT_EQ(record[30], kind.betaD[i]);
            EXPECT_EQ(record[32], i + 1);
            EXPECT_EQ(record[16], 20) << "the HSPA downlink OVSF";
            EXPECT_EQ(item_->TesterRecord(i).testerCode, kind.codes[i]);
            EXPECT_EQ(item_->TesterRecord(i).betaC, kind.betaC[i]);
            EXPECT_EQ(item_->TesterRecord(i).twentyFour, 24u);
            char gains[64];
            std::snprintf(gains, sizeof gains, "betaC=%u betaD=%u subtest=%zu", kind.betaC[i],
                          kind.betaD[i], i + 1);
            EXPECT_NE(starts[i].find(gains), std::string::npos) << starts[i];
            // This run's lines are the last of the folder's report.
            const std::string& line = power[power.size() - count + i];
            double value = 0.0;
            ASSERT_EQ(std::sscanf(line.c_str(), "Max Power (dBm), %lf", &value), 1);
            const double backOff = kind.mode == CWcdmaHspaNsftClass::kHsupa
                                       ? truth.hsupaBackOffDb[i]
                                       : truth.hsdpaBackOffDb[i];
            EXPECT_NEAR(value, Output(kBand1, 0, TrueCode(kBand1, 0, 24.0), backOff), kThermalDb);
            EXPECT_NE(line.find("Lower Limit (dBm), 19.000000, Upper Limit (dBm), 25.000000, PASS"),
                      std::string::npos)
                << line;
        }
        EXPECT_FALSE(
            LinesStarting(std::string("UMTS FDD ") + kind.name + " Test Case 3 Result").empty());
        // Each case's measurement and check are framed in the log by the mode's own lines.
        const std::string log = Log();
        for (const char* tail : {" Start ---\n", " End ---\n", " Result ---\n"}) {
            const std::string line =
                std::string("---- UMTS FDD ") + kind.name + " Test Case 3" + tail;
            EXPECT_NE(log.find(line), std::string::npos) << line;
        }
    }
}

TEST_F(WcdmaHspaNsftClassTest, ACompressedChainFailsItsAclrAndTheRunFails4000) {
    const double sat = 24.5;
    // The code the phone holds was calibrated on the uncompressed chain.
    const int held = TrueCode(kBand1, 0, 24.0);
    for (const BandInfo& b : {kBand1, kBand8}) {
        truth_.tx[{SimRat::kWcdma, b.number}].saturationDbm = sat;
    }
    quorsim::truth::Set(Id(), truth_);
    const std::string cfg = HspaCfg("HSUPA", {1}, "ACLR 10M (dB) = -40\r\n");
    EXPECT_EQ(Run(CWcdmaHspaNsftClass::kHsupa, cfg), 1u);
    EXPECT_EQ(LastCode(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail,
              "QUORCalibrationLibrary::CWcdmaHspaNsftClass::StartCheck");
    const double p = Output(kBand1, 0, held);
    const double limits[] = {-40.0, -33.0, -33.0, -40.0};
    const bool ten[] = {true, false, false, true};
    std::string expected = "[ACLR] Check Result";
    for (int k = 0; k < 4; ++k) {
        expected += AclrDb(p, sat, ten[k]) <= limits[k] ? ", PASS" : ", FAIL";
    }
    const std::vector<std::string> verdicts = LinesStarting("[ACLR] Check Result, ");
    ASSERT_EQ(verdicts.size(), 2u) << "the overall verdict, then one per value";
    EXPECT_EQ(verdicts[1], expected);
    EXPECT_EQ(verdicts[0], "[ACLR] Check Result, FAIL");
    EXPECT_EQ(LinesStarting("[ACLR] Limit, ").at(0),
              "[ACLR] Limit, -40.000, -33.000, -33.000, -40.000");
}

// The maximum power as the tester reads it through the link: a 6 dB cable compensated by the
// port, the same cable stated by the case, and one nobody states; and under power noise.
TEST_F(WcdmaHspaNsftClassTest, TheMaximumPowerReadsThroughTheLinkAndItsNoise) {
    struct Case {
        const char* what;
        Link link;
        const char* outputLoss;
        double readsLowDb;
        uint32_t result;
    };
    for (const Case& c : {Case{"compensated by the port", {7.5, 7.5, 2.0, 2.0}, "0", 0.0, 0u},
                          Case{"stated by the case", {7.5, 1.5, 2.0, 2.0}, "6", 0.0, 0u},
                          Case{"nobody states it", {7.5, 1.5, 2.0, 2.0}, "0", 6.0, 1u}}) {
        SCOPED_TRACE(c.what);
        Fresh();
        UseLink(c.link);
        std::string cfg = HspaCfg("HSDPA", {1});
        const std::string stated = "Cable Loss Output (dB) = 0";
        cfg.replace(cfg.find(stated), stated.size(),
                    std::string("Cable Loss Output (dB) = ") + c.outputLoss);
        EXPECT_EQ(Run(CWcdmaHspaNsftClass::kHsdpa, cfg), c.result);
        // The report file of the test's folder holds the earlier rows' runs too: this run's
        // line is the last.
        const std::vector<std::string> power = LinesStarting("Max Power (dBm), ");
        ASSERT_FALSE(power.empty());
        double value = 0.0;
        ASSERT_EQ(std::sscanf(power.back().c_str(), "Max Power (dBm), %lf", &value), 1);
        EXPECT_NEAR(value, TrueMaxDbm(kBand1) - c.readsLowDb, kThermalDb);
    }
    Fresh();
    quorsim::rf::SetNoise({0.2, 0.0, 0.0, 0.0});
    ASSERT_EQ(Run(CWcdmaHspaNsftClass::kHsdpa, HspaCfg("HSDPA", {1, 2})), 0u) << Log();
    const std::vector<std::string> power = LinesStarting("Max Power (dBm), ");
    ASSERT_GE(power.size(), 2u);
    for (auto line = power.end() - 2; line != power.end(); ++line) {
        double value = 0.0;
        ASSERT_EQ(std::sscanf(line->c_str(), "Max Power (dBm), %lf", &value), 1);
        EXPECT_NEAR(value, TrueMaxDbm(kBand1), 5 * 0.2) << *line;
    }
}

TEST_F(WcdmaHspaNsftClassTest, ConfigurationRefusals) {
    struct Case {
        const char* what;
        uint8_t mode;
        std::string cfg;
        uint32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"HSDPA sub-test 5", CWcdmaHspaNsftClass::kHsdpa, HspaCfg("HSDPA", {5}), 1002,
         "Section:[UMTS FDD HSDPA NSFT Test Case 1], Keyword:Sub Test, value:5"},
        {"no HSDPA section", CWcdmaHspaNsftClass::kHsdpa, HspaCfg("HSUPA", {1}), 1000,
         "UMTS FDD HSDPA NSFT Test Case 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        EXPECT_EQ(Run(c.mode, c.cfg), 1u);
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_NE(driver_testing::g_statuses.back().detail.find(c.detail), std::string::npos)
            << driver_testing::g_statuses.back().detail;
        EXPECT_EQ(Sent("QUOR_3Grf_HsdpaNsftStart_r"), 0u);
    }
    // HSUPA takes sub-test 5; a sub-test without a row keeps the R99 gains.
    Fresh();
    Run(CWcdmaHspaNsftClass::kHsupa, HspaCfg("HSUPA", {0}));
    ASSERT_TRUE(item_ != nullptr);
    ASSERT_TRUE(item_->HspaCase(0).present);
    EXPECT_EQ(item_->HspaStartRecord(0).r99.dpcchPower, 8);
    EXPECT_EQ(item_->HspaStartRecord(0).r99.dpdchPower, 15);
}

// A phone that refuses the HSPA start fails the run with 4001 and the detail naming the
// command alone, logged under the start's own name.
TEST_F(WcdmaHspaNsftClassTest, ARefusedStartIs4001NamingItsCommand) {
    for (const bool hsupa : {true, false}) {
        const char* command = hsupa ? "QUOR_3Grf_HsupaNsftStart_r" : "QUOR_3Grf_HsdpaNsftStart_r";
        SCOPED_TRACE(command);
        Fresh();
        quorsim::FailureSpec spec;
        spec.function = command;
        spec.handle = Id();
        spec.result = 9;
        quorsim::failures::Inject(spec);
        EXPECT_EQ(Run(hsupa ? CWcdmaHspaNsftClass::kHsupa : CWcdmaHspaNsftClass::kHsdpa,
                      HspaCfg(hsupa ? "HSUPA" : "HSDPA", {1})),
                  1u);
        EXPECT_EQ(LastCode(), 4001u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().detail, std::string("Command: ") + command);
        EXPECT_EQ(driver_testing::LinesWith(
                      "QUORCalibrationLibrary::CWcdmaHspaNsftClass::DutStartTestCase() ")
                      .size(),
                  1u);
        quorsim::failures::Clear();
    }
}

TEST_F(WcdmaHspaNsftClassTest, EachCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    const std::string cfg = HspaCfg("HSDPA", {1, 3});
    ASSERT_EQ(Run(CWcdmaHspaNsftClass::kHsdpa, cfg), 0u) << Log();
    const std::set<std::string> unfailed = UnfailedCalls();
    const auto calls = testing_support::DistinctJournalCalls(Id(), unfailed);
    ASSERT_GT(calls.size(), 5u);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [this] { Fresh(); };
    sweep.failureMet = false;
    sweep.expectFailed = [this, &cfg](const testing_support::JournalCall&) {
        EXPECT_EQ(Run(CWcdmaHspaNsftClass::kHsdpa, cfg), 1u);
        EXPECT_NE(Failure(), 0u);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
