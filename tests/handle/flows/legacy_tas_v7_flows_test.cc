// The V7 TAS tests of TD-SCDMA and WCDMA on a handle of the simulated bench: announced and
// reported through the TAS driver with their RAT and the "TAS NSFT" item, passing without any
// command; the TD-SCDMA one only on a phone that answers the V7 UTAS query.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "handle/flows/tdscdma_calibration_flows.h"
#include "handle/flows/wcdma_tas_flow.h"
#include "items/tdscdma/tdscdma_item_test_support.h"
#include "quorsim/capability.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_lines;
using driver_testing::g_statuses;

// The V7 UTAS query word of the multi-mode capability block (its byte 148).
constexpr size_t kUtasQueryV7Item = 34;

class LegacyTasV7Test : public tdscdma_testing::TdscdmaItemTest {
  protected:
    void SetUp() override {
        TdscdmaItemTest::SetUp();
        handle_->StartConfig().Assign(S_START_CONFIG{});
    }
    void Set(E_START_CONFIG_FLAG flag) { handle_->StartConfig().SetFlag(flag, 1); }
    void UtasQueryV7(bool capable) {
        quorsim::capability::SetMmrfItem(Id(), kUtasQueryV7Item, capable ? 1u : 0u);
        handle_->ResetTargetInfo();
    }
    // The status codes raised, each with its item text.
    static std::vector<std::pair<uint32_t, std::string>> Statuses() {
        std::vector<std::pair<uint32_t, std::string>> statuses;
        for (const auto& status : g_statuses) {
            statuses.emplace_back(status.code, status.item);
        }
        return statuses;
    }
    // The calls to the phone or the instrument that are not questions about what it is.
    std::vector<std::string> Commands() const {
        std::vector<std::string> commands;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function.find("apability") == std::string::npos &&
                entry.function.find("Query") == std::string::npos &&
                entry.function.find("chipid") == std::string::npos) {
                commands.push_back(entry.function);
            }
        }
        return commands;
    }
};

TEST_F(LegacyTasV7Test, EachRatsTestIsAnnouncedAndPassesWithoutACommand) {
    const struct {
        const char* name;
        E_START_CONFIG_FLAG flag;
        int32_t (*flow)(QUORCalibrationLibrary_HANDLE&);
        const char* banner;
        const char* phase;
    } cases[] = {
        {"WCDMA RX only", START_FLAG_WCDMA_TAS_TEST_RX, &RunWcdmaTasTest,
         "-------------- WCDMA TAS V7 Test start --------------", "CWcdmaTasV7Class::"},
        {"TD-SCDMA TX", START_FLAG_TDSCDMA_TAS_TEST_TX, &RunTdscdmaTasTest,
         "-------------- TDSCDMA TAS V7 Test start --------------", "CTdscdmaTasV7Class::"},
    };
    UtasQueryV7(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        handle_->StartConfig().Assign(S_START_CONFIG{});
        Set(c.flag);
        g_statuses.clear();
        g_lines.clear();
        quorsim::journal::Clear();
        EXPECT_EQ(c.flow(*handle_), 0);
        EXPECT_EQ(Statuses().size(), 2u);
        ASSERT_GE(g_statuses.size(), 2u);
        EXPECT_EQ(g_statuses[0].code, 1u);
        EXPECT_EQ(g_statuses[1].code, 2u);
        EXPECT_EQ(g_statuses[0].item, g_statuses[1].item);
        EXPECT_NE(g_statuses[0].item.find("TAS NSFT"), std::string::npos) << g_statuses[0].item;
        EXPECT_EQ(driver_testing::LinesWith(c.banner).size(), 1u);
        std::vector<std::string> phases;
        for (const std::string& line : driver_testing::LinesWith(c.phase)) {
            phases.push_back(line.substr(line.find(c.phase) + std::string(c.phase).size()));
        }
        EXPECT_EQ(phases,
                  (std::vector<std::string>{"ParseTasConfig()", "StartTest()", "StartCheck()"}));
        EXPECT_TRUE(Commands().empty()) << Commands().front();
    }
}

// Without the V7 UTAS query, or without a TD-SCDMA TAS flag, nothing is built or logged.
TEST_F(LegacyTasV7Test, TheTdscdmaTestNeedsTheV7UtasQuery) {
    const struct {
        const char* name;
        bool capable;
        bool flag;
    } cases[] = {{"no V7 UTAS query", false, true}, {"no flag", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UtasQueryV7(c.capable);
        handle_->StartConfig().Assign(S_START_CONFIG{});
        if (c.flag) {
            Set(START_FLAG_TDSCDMA_TAS_TEST_RX);
        }
        g_statuses.clear();
        g_lines.clear();
        EXPECT_EQ(RunTdscdmaTasTest(*handle_), 0);
        EXPECT_TRUE(g_statuses.empty());
        EXPECT_TRUE(driver_testing::LinesWith("TDSCDMA TAS").empty());
    }
    handle_->StartConfig().Assign(S_START_CONFIG{});
    g_lines.clear();
    EXPECT_EQ(RunWcdmaTasTest(*handle_), 0);
    EXPECT_TRUE(driver_testing::LinesWith("WCDMA TAS").empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
