// The LTE transceiver power test on the bench's V8-interface ("Dorn") phone: the path is
// configured by its calibration index 3, which the phone maps to its Tx verify index 1 (band
// 1, front end 2, SX 0, a 23 dBm maximum at 10 MHz); the phone reports its own transceiver
// power of each PUSCH, and the largest in-range one gives the limits written under the
// calibration index. Dorn takes 1 dB off every limit when the phone reports operating mode 2.
// Each PUSCH is followed by 200 ms for the phone's power to settle. Expected figures come from
// the CFG text and the phone's truth (its route, its default 2.5 dB front end), never from the
// item.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../../target/dynamic_test_support.h"
#include "../../target/mmrf_test_phone.h"
#include "items/multirat/lte_transceiver_power_test_v7.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "transceiver_power_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace transceiver_power_testing;

constexpr uint16_t kVerifyIndex = 1;
constexpr uint16_t kCalIndex = 3;

class DornTransceiverPowerTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseDornPhone(Id());
        Edit([](quorsim::dynamic::DynamicProfile& profile) {
            auto& rows = profile.lists[0][1];
            for (size_t at = 0; at + sizeof(MMTST_VERIFY_IDX_SX_INFO_V8_T) <= rows.size();
                 at += sizeof(MMTST_VERIFY_IDX_SX_INFO_V8_T)) {
                MMTST_VERIFY_IDX_SX_INFO_V8_T row;
                std::memcpy(&row, rows.data() + at, sizeof row);
                if (row.verifyIndex == kVerifyIndex) {
                    row.cidKind = 0;
                    row.cid = kCalIndex;
                    std::memcpy(rows.data() + at, &row, sizeof row);
                }
            }
        });
        const uint32_t word = quorsim::capability::Profile(Id()).mmrf[3 + 67];
        quorsim::capability::SetMmrfItem(Id(), 67, word | 1u | (1u << 24));
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        // What the phone sends on the verify index the PUSCH names.
        truth.mmrf.tx[{0, kVerifyIndex}] = route_;
        quorsim::truth::Set(Id(), truth);
        handle_->ResetTargetInfo();
        const std::string result = folder_.File("result.cal");
        std::ofstream(result).close();
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(result.c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        mmrf_testing::UseCfgText(handle_, folder_, OneLteCaseCfg(kCalIndex));
    }

    const quorsim::MmrfTxRouteTruth route_ = Band1TxRoute();
    testing_support::TemporaryFolder folder_;
};

TEST_F(DornTransceiverPowerTest, WritesTheLimitsUnderTheCalibrationIndexAndLowersThemInModeTwo) {
    ExpectModeTwoLowersEveryLimit(
        Id(),
        [this] {
            TearDown();
            SetUp();
        },
        [this] {
            quorsim::latency::Enable(true);
            quorsim::latency::SetDefaultMs(0);
            const uint64_t before = quorsim::latency::ElapsedMs(Id());
            CLteTransceiverPowerTestV7Class item(handle_, id_);
            ASSERT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
            const uint64_t elapsed = quorsim::latency::ElapsedMs(Id()) - before;
            quorsim::latency::Enable(false);
            EXPECT_EQ(elapsed, 3u * 200u) << "the item's only waits: 200 ms after each PUSCH";
            EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 3u);
        },
        route_, kCalIndex);
}

// The phone's band list is asked afresh by the test: an earlier item's answer, kept by the
// handle while the phone listed only band 3, does not skip the band 1 case it lists now.
TEST_F(DornTransceiverPowerTest, TheBandListIsAskedAgainNotTakenFromAnEarlierItem) {
    std::vector<uint8_t> listed;
    Edit([&listed](quorsim::dynamic::DynamicProfile& profile) {
        listed = profile.lists[0][0];
        profile.lists[0][0].clear();
        quorsim::dynamic::Append(&profile.lists[0][0], MMTST_TRX_BAND_INFO_T{3, 0, 0});
    });
    std::vector<MmrfBandRecord> earlier;
    ASSERT_TRUE(QueryLteDynamicMdConfig(*handle_, 0, &earlier));
    ASSERT_EQ(earlier.size(), 1u);
    ASSERT_EQ(earlier[0].band, 3);
    Edit([&listed](quorsim::dynamic::DynamicProfile& profile) { profile.lists[0][0] = listed; });
    CLteTransceiverPowerTestV7Class item(handle_, id_);
    ASSERT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
    EXPECT_EQ(target_testing::LinesWith("is not supported, skip this case"), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 3u) << "one per step";
}

// A step above the route's 23 dBm maximum at 10 MHz is sent at the maximum (23 x 256 in the
// request); a step below it as configured, truncated to 1/256 dB.
TEST_F(DornTransceiverPowerTest, AStepAboveTheMaximumIsSentAtTheMaximum) {
    std::string text = OneLteCaseCfg(kCalIndex);
    text.replace(text.find("Uplink Power (dBm)=10,20,23"), 27, "Uplink Power (dBm)=10.3,25");
    text.replace(text.find("Uplink Bandwidth(MHz)=5"), 23, "Uplink Bandwidth(MHz)=10");
    mmrf_testing::UseCfgText(handle_, folder_, text);
    CLteTransceiverPowerTestV7Class item(handle_, id_);
    item.Run();
    std::vector<std::string> sent;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_ERf_TxPusch_V5_r") {
            sent.push_back(entry.fields);
        }
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].find(" power=2636 "), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find(" power=5888 "), std::string::npos) << sent[1];
}

}  // namespace
}  // namespace QUORCalibrationLibrary
