// The combined ET/DPD task on the bench: the init and de-init events around the items on a
// phone that takes them, the refused init event that fails the task with 4001 before any item,
// a failing item that still has the phone de-initialised, and the task's "Start." and
// "Success." reports.

#include "handle/flows/et_dpd_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;

// support_en_etdpd_fc_init_deinit: bits 0 and 1 say the phone takes the events.
constexpr size_t kInitEventItem = 117;
constexpr char kEvent[] = "QUOR_MMRf_EtDpdInitDeinit_V1";

class EtDpdFlowTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        g_statuses.clear();
        handle_->RegisterErrorStatusCallback(0, &driver_testing::KeepStatus);
        handle_->StartConfig().Assign(S_START_CONFIG{});
        UseCfg("[LTE DPD]\n");
    }
    void Set(E_START_CONFIG_FLAG flag) { handle_->StartConfig().SetFlag(flag, 1); }
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == kEvent) {
                events.push_back(entry.fields);
            }
        }
        return events;
    }
    // The task's own notices (RAT General, item "ET/DPD"), not those of the items it runs.
    static size_t Infos(uint32_t code) {
        size_t count = 0;
        for (const auto& status : g_statuses) {
            count +=
                status.kind == 1 && status.code == code && status.item == "General ET/DPD" ? 1 : 0;
        }
        return count;
    }
};

TEST_F(EtDpdFlowTest, WithNothingEnabledTheTaskOnlyReportsStartAndSuccess) {
    Phone().mmrf.items[kInitEventItem] = 0x3;
    EXPECT_EQ(RunEtDpdCalibration(*handle_), 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Infos(1), 1u);
    EXPECT_EQ(Infos(2), 1u);
}

TEST_F(EtDpdFlowTest, ARefusedInitEventFailsTheTaskWith4001BeforeAnyItem) {
    Phone().mmrf.items[kInitEventItem] = 0x3;
    Set(START_FLAG_LTE_DPD);
    quorsim::failures::Inject({kEvent, 1, 1, Id(), 7, "not ready"});
    EXPECT_EQ(RunEtDpdCalibration(*handle_), 1);
    EXPECT_EQ(mmrf_testing::LinesWith("Send ET/DPD init event failed."), 1u);
    ASSERT_FALSE(g_statuses.empty());
    const auto& error = g_statuses.back();
    EXPECT_EQ(error.code, 4001u);
    EXPECT_NE(error.detail.find(kEvent), std::string::npos) << error.detail;
    EXPECT_NE(error.detail.find("not ready"), std::string::npos) << error.detail;
    EXPECT_EQ(mmrf_testing::LinesWith("start run Class<"), 0u);
    EXPECT_EQ(Events(), (std::vector<std::string>{"timeout=5000 reserved=0 deinit=0"}))
        << "no de-init after a refused init";
    EXPECT_EQ(Infos(2), 0u);
}

// The first failing item ends the sequence; the phone is still de-initialised, and the task
// is not reported as a success.
TEST_F(EtDpdFlowTest, AFailingItemEndsTheSequenceBetweenTheEvents) {
    Phone().mmrf.items[kInitEventItem] = 0x3;
    Set(START_FLAG_LTE_DPD);
    Set(START_FLAG_NR_ET);
    EXPECT_NE(RunEtDpdCalibration(*handle_), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"timeout=5000 reserved=0 deinit=0",
                                                  "timeout=5000 reserved=0 deinit=1"}));
    EXPECT_EQ(mmrf_testing::LinesWith("start run Class<CMmrfDpdV9Class>"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("start run Class<CMmrfEtCalibrationV9>"), 0u);
    EXPECT_EQ(Infos(1), 1u);
    EXPECT_EQ(Infos(2), 0u);
}

// A phone without the events gets none; only bit 0 is not enough.
TEST_F(EtDpdFlowTest, APhoneWithoutTheEventsGetsNone) {
    for (const uint32_t word : {0x0u, 0x1u, 0x2u}) {
        SCOPED_TRACE(word);
        Phone().mmrf.items[kInitEventItem] = word;
        Set(START_FLAG_NR_ET);
        quorsim::journal::Clear();
        RunEtDpdCalibration(*handle_);
        EXPECT_TRUE(Events().empty());
        EXPECT_EQ(mmrf_testing::LinesWith("start run Class<CMmrfEtCalibrationV9>"), 1u);
        mmrf_testing::g_lines.clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
