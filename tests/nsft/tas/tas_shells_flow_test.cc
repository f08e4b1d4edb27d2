// The C2K and GSM/EDGE V7 TAS tests through their run-chain steps on the bench phone: with
// either TAS flag of the RAT and the V7 UTAS query capability they are announced, logged and
// reported as a TAS test of their RAT, and pass without one command to the phone or the
// instrument; without the flags the capability is not even read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handle/flows/c2k_calibration_flows.h"
#include "handle/flows/gge_tas_flow.h"
#include "nsft/tas/tas_bench_phone.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {
namespace tas_testing {
namespace {

using driver_testing::g_statuses;
using mmrf_testing::g_lines;

struct ShellCase {
    const char* name;
    E_START_CONFIG_FLAG flag;
    int32_t (*step)(QUORCalibrationLibrary_HANDLE&);
    const char* className;
    const char* startBanner;
    const char* endBanner;
    const char* ratText;  // the RAT the status item text names
};

const ShellCase kShells[] = {
    {"C2K TX", START_FLAG_C2K_TAS_TEST_TX, &RunC2kTasTest, "CMMC2kTasV7Class",
     "-------------- MMC2K TAS Test V7 start --------------",
     "--------------- MMC2K TAS Test V7 end ---------------", "C2K"},
    {"C2K RX", START_FLAG_C2K_TAS_TEST_RX, &RunC2kTasTest, "CMMC2kTasV7Class",
     "-------------- MMC2K TAS Test V7 start --------------",
     "--------------- MMC2K TAS Test V7 end ---------------", "C2K"},
    {"GGE TX", START_FLAG_GGE_TAS_TEST_TX, &RunGgeTasTest, "CGgeTasV7Class",
     "-------------- GGE TAS V7 Test start --------------",
     "--------------- GGE TAS V7 Test end ---------------", "GSM"},
    {"GGE RX", START_FLAG_GGE_TAS_TEST_RX, &RunGgeTasTest, "CGgeTasV7Class",
     "-------------- GGE TAS V7 Test start --------------",
     "--------------- GGE TAS V7 Test end ---------------", "GSM"},
};

class TasShellsFlowTest : public TasBenchTest {
  protected:
    void SetUp() override {
        TasBenchTest::SetUp();
        handle_->RegisterErrorStatusCallback(0, &driver_testing::KeepStatus);
    }
    void Start(E_START_CONFIG_FLAG flag) {
        handle_->StartConfig().Assign(S_START_CONFIG{});
        handle_->StartConfig().SetFlag(flag, 1);
    }
    void UtasQueryV7(bool capable) {
        Phone().mmrf.items[kMmrfItemSupportMmUtasQueryCfgV7] =
            capable ? mmrf_testing::Capable(1) : 0u;
        handle_->ResetTargetInfo();
    }
    void Clear() {
        g_statuses.clear();
        g_lines.clear();
        quorsim::journal::Clear();
    }
    // The lines from the start banner on, each cut to what follows the class name.
    static std::vector<std::string> PhaseLines(const ShellCase& c) {
        std::vector<std::string> phases;
        const std::string tag = std::string(c.className) + "::";
        for (const std::string& line : g_lines) {
            if (const size_t at = line.find(tag); at != std::string::npos) {
                phases.push_back(line.substr(at + tag.size()));
            }
        }
        return phases;
    }
    static size_t IndexOf(const std::string& text) {
        for (size_t i = 0; i < g_lines.size(); ++i) {
            if (g_lines[i].find(text) != std::string::npos) {
                return i;
            }
        }
        return g_lines.size();
    }
};

TEST_F(TasShellsFlowTest, EitherFlagRunsTheShellOnceWithoutACommand) {
    UtasQueryV7(true);
    for (const ShellCase& c : kShells) {
        SCOPED_TRACE(c.name);
        Start(c.flag);
        Clear();
        EXPECT_EQ(c.step(*handle_), 0);
        EXPECT_EQ(PhaseLines(c),
                  (std::vector<std::string>{"ParseTasConfig()", "StartTest()", "StartCheck()"}));
        EXPECT_EQ(mmrf_testing::LinesWith(c.startBanner), 1u);
        EXPECT_EQ(mmrf_testing::LinesWith(c.endBanner), 1u);
        // Banner, the three phases, banner: in that order.
        EXPECT_LT(IndexOf(c.startBanner), IndexOf("::ParseTasConfig()"));
        EXPECT_LT(IndexOf("::StartCheck()"), IndexOf(c.endBanner));
        EXPECT_LT(IndexOf(c.endBanner), g_lines.size());
        // "Start." and "Success." of a TAS test of the RAT.
        ASSERT_EQ(g_statuses.size(), 2u);
        EXPECT_EQ(g_statuses[0].code, 1u);
        EXPECT_EQ(g_statuses[1].code, 2u);
        for (const auto& status : g_statuses) {
            EXPECT_NE(status.item.find("TAS NSFT"), std::string::npos) << status.item;
            EXPECT_NE(status.item.find(c.ratText), std::string::npos) << status.item;
        }
        // Only the capability question reaches the phone; nothing reaches the instrument.
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            EXPECT_NE(entry.function.find("apability"), std::string::npos) << entry.function;
        }
    }
}

TEST_F(TasShellsFlowTest, WithoutTheFlagsOrTheCapabilityNothingIsBuilt) {
    for (const ShellCase& c : kShells) {
        SCOPED_TRACE(c.name);
        // No flag of the RAT: not even the capability is read.
        UtasQueryV7(true);
        handle_->StartConfig().Assign(S_START_CONFIG{});
        Clear();
        EXPECT_EQ(c.step(*handle_), 0);
        EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
        // The flag without the V7 UTAS query: no test, no line of it, no status.
        UtasQueryV7(false);
        Start(c.flag);
        Clear();
        EXPECT_EQ(c.step(*handle_), 0);
        EXPECT_TRUE(PhaseLines(c).empty());
        EXPECT_EQ(mmrf_testing::LinesWith(c.startBanner), 0u);
        EXPECT_TRUE(g_statuses.empty());
    }
}

}  // namespace
}  // namespace tas_testing
}  // namespace QUORCalibrationLibrary
