// The multi-port V7 list-mode LTE test on its bench (lte_nsft_mp_v7_bench_fixture.h): how many
// routes a case still has to place when it has routes of a direction but no power step of it.
// Such a case counts its routes, then gives them up in its step for a placeholder: nothing is
// measured or judged that the case did not ask for. And when the phone's partial bands, which
// those counts are checked against, are asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "nsft/lte/lte_nsft_mp_v7_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v5_bench {
namespace {

class LteNsftMpV7Remainders : public LteNsftMpV7BenchTest {
  protected:
    // The bench's configuration with the keys of test case n replaced.
    static std::string CaseCfg(int n, const std::string& from, const std::string& to) {
        std::string cfg = Cfg();
        const std::string header = "[LTE NSFT Test Case_" + std::to_string(n) + "]\n";
        const size_t at = cfg.find(from, cfg.find(header));
        cfg.replace(at, from.size(), to);
        return cfg;
    }
    // The steps of band `band` in every plan sent: {Tx route count, Tx route 0, the word at 6
    // (Tx route 1, or 0xFFFF for a placeholder), Rx route count, Rx route 0, the word at 38
    // (Rx route 1, or 0xFFFF for a placeholder)}.
    static std::vector<std::vector<uint16_t>> StepsOfBand(const RecordingMpV7& test, uint8_t band) {
        std::vector<std::vector<uint16_t>> steps;
        for (size_t c = 0; c < test.commands.size(); ++c) {
            for (const size_t s : test.SlotsOf(c, band)) {
                for (size_t k = 0; k < test.StepsOf(c, s); ++k) {
                    steps.push_back({test.StepWord(c, s, k, 0), test.StepWord(c, s, k, 2),
                                     test.StepWord(c, s, k, 6), test.StepWord(c, s, k, 34),
                                     test.StepWord(c, s, k, 36), test.StepWord(c, s, k, 38)});
                }
            }
        }
        return steps;
    }
    // Whether any segment of the case has an Rx route report: an Rx reading was filed for it.
    static bool HasRxReports(const CLteNsftV7MultiPortClass& test, uint16_t testCase) {
        const std::vector<const LteNsftTestCase*> records = RecordsOf(test, testCase);
        return std::any_of(records.begin(), records.end(),
                           [](const LteNsftTestCase* c) { return !c->rxRouteReports.empty(); });
    }
};

constexpr const char* kTxSteps = "Uplink Power (dBm)=26,10\n";
constexpr const char* kNoTxSteps = "Uplink Power (dBm)=,\n";
constexpr const char* kRxSteps = "Downlink Power (dBm)=-60,-75\n";
constexpr const char* kNoRxSteps = "Downlink Power (dBm)=\n";

// Band 1 on car kit 0: twelve Tx routes (101-103, 121-129); its twelve Rx routes (201-212) have
// their main path on car kit 2, so with broadcast all of them are the band's mixed routes and
// without it none rides with the Tx phase of car kit 0.
TEST_F(LteNsftMpV7Remainders, ACaseCountsTheRoutesOfADirectionItHasNoPowerStepOf) {
    const struct {
        const char* what;
        const char* from;
        const char* to;
        bool broadcast;          // the instrument offers Rx port broadcast
        const char* remainders;  // the first count logged for case 1
        std::vector<uint16_t> firstStep;
        bool txJudged, rxJudged;
    } cases[] = {
        // The twelve Tx routes counted, then given up: a placeholder Tx on the car kit's first
        // Tx route; the first eight mixed Rx routes heard.
        {"no Tx steps, broadcast",
         kTxSteps,
         kNoTxSteps,
         true,
         "m_txRouteRemainder = 12, m_rxRouteRemainder = 12",
         {1, 101, 0xFFFF, 8, 201, 202},
         false,
         true},
        // The twelve mixed Rx routes counted, then given up: a placeholder Rx on the band's first
        // mixed route; the first eight Tx routes sent (103 passed over, outside its band).
        {"no Rx steps, broadcast",
         kRxSteps,
         kNoRxSteps,
         true,
         "m_txRouteRemainder = 12, m_rxRouteRemainder = 12",
         {8, 101, 102, 1, 201, 0xFFFF},
         true,
         false},
        // Without broadcast car kit 0 carries no Rx main path of band 1: the Rx count is 0.
        {"no Tx steps, without broadcast",
         kTxSteps,
         kNoTxSteps,
         false,
         "m_txRouteRemainder = 12, m_rxRouteRemainder = 0",
         {1, 101, 0xFFFF, 1, 201, 0xFFFF},
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseCfg(CaseCfg(1, c.from, c.to));
        if (!c.broadcast) {
            InstrumentWithoutBroadcast();
        }
        RecordingMpV7 test(handle_, id_, true);
        std::string text;
        EXPECT_EQ(RunV7(test, true, &text), 0) << text;
        EXPECT_GE(LinesWith(c.remainders), 1u);
        const std::vector<std::vector<uint16_t>> steps = StepsOfBand(test, 1);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), c.firstStep);
        // Only the direction the case has power steps of is measured and judged.
        EXPECT_EQ(!TxRoutesOf(test, 1).empty(), c.txJudged);
        EXPECT_EQ(HasRxReports(test, 1), c.rxJudged);
    }
}

// With broadcast, band 3's case (Tx route 111 on car kit 2, Rx route 221 its mixed route) asks
// only for Tx steps, and 111's partial band ends at 1730 MHz, below the case's 1747.5 MHz uplink.
// The mixed route still counts and supports the downlink, so the case is not passed over: its
// step sends on no Tx route and hears the cell on the placeholder 221, and no Rx result is
// judged. (The check's verdict on the Tx the case asked for and no route could send is its own.)
TEST_F(LteNsftMpV7Remainders, AnRxRouteCountedWithoutRxStepsKeepsTheStepOfATxRouteOutOfItsBand) {
    EditModes([](quorsim::lte_nr_modes::ModeProfile& p) {
        p.partialTx.push_back({3, 111, 17100, 17300});
        p.partialTxCount = static_cast<uint16_t>(p.partialTx.size());
    });
    UseCfg(CaseCfg(2, kRxSteps, kNoRxSteps));
    RecordingMpV7 test(handle_, id_, true);
    std::string text;
    RunV7(test, true, &text);
    EXPECT_GE(LinesWith("m_txRouteRemainder = 1, m_rxRouteRemainder = 1"), 1u);
    EXPECT_EQ(LinesWith("Bypass testCase(2) segment("), 0u);
    EXPECT_GE(LinesWith("does not support the UL Freq:(17475)"), 1u);
    EXPECT_EQ(StepsOfBand(test, 3),
              (std::vector<std::vector<uint16_t>>{{0, 0, 0, 1, 221, 0xFFFF}}));
    EXPECT_TRUE(TxRoutesOf(test, 2).empty());
    EXPECT_FALSE(HasRxReports(test, 2));
}

// The phone is asked for its partial bands while the routes are read, before its HPUE routes
// and before any plan is sent, and only once: every route check of the run uses that answer.
TEST_F(LteNsftMpV7Remainders, ThePartialBandsAreAskedWithTheRoutesBeforeTheHpueRoutes) {
    RecordingMpV7 test(handle_, id_, true);
    std::string text;
    EXPECT_EQ(RunV7(test, true, &text), 0) << text;
    // The calls of the three names in journal order, up to the last list plan (the owned
    // step-mode test that follows reads the phone on its own).
    std::vector<std::string> calls;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        for (const char* name : {"QUOR_ERf_GetPartialBandInfo_r", "QUOR_ERf_GetHpueRouteInfo_r",
                                 "VANTIX_LTE_NSFT_ListMode_Initiate_r"}) {
            if (e.function == name) {
                calls.push_back(name);
            }
        }
    }
    const auto lastPlan =
        std::find(calls.rbegin(), calls.rend(), "VANTIX_LTE_NSFT_ListMode_Initiate_r");
    ASSERT_NE(lastPlan, calls.rend());
    calls.erase(lastPlan.base(), calls.end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "QUOR_ERf_GetPartialBandInfo_r"), 1);
    // Each run of calls of one name as one.
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(
        std::vector<std::string>(calls.begin(), calls.begin() + 3),
        (std::vector<std::string>{"QUOR_ERf_GetPartialBandInfo_r", "QUOR_ERf_GetHpueRouteInfo_r",
                                  "VANTIX_LTE_NSFT_ListMode_Initiate_r"}));
    // The answer is the one the checks use: route 103 is passed over outside its band.
    EXPECT_GE(LinesWith("does not support the UL Freq:(19500)"), 1u);
}

}  // namespace
}  // namespace lte_nsft_v5_bench
}  // namespace QUORCalibrationLibrary
