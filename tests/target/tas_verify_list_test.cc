#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dynamic_test_support.h"
#include "quorsim/control.h"
#include "target/mmrf_test_phone.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::DynamicPhoneTest;

constexpr const char* kAtcCount = "QUOR_MMRf_QueryAtcInfo_DQ_cnt_r";
constexpr const char* kAtcData = "QUOR_MMRf_QueryAtcInfo_DQ_data_r";
constexpr const char* kV7Count = "QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_cnt_r";
constexpr const char* kV7Data = "QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_data_r";

class TasVerifyList : public DynamicPhoneTest {};

TEST_F(TasVerifyList, ElvaBuildsTheAskedBandsFromAtcOnEveryCall) {
    quorsim::dynamic::UseElvaPhone(Id());
    const std::vector<uint16_t> bands{1, 3};
    const MMTST_TAS_VERIFY_LIST_T list = handle_->GetTasVerifyList(0, &bands);
    const std::vector<MMTST_TAS_VERIFY_INFO_T>& lte = list.lists[4];
    // Tx entries first; the CID-0 entries of band 1 Tx and band 3 Rx are dropped by default.
    ASSERT_EQ(lte.size(), 3u);
    EXPECT_EQ(lte[0].band, 1);
    EXPECT_EQ(lte[0].txVerifyIndex, 10);
    EXPECT_EQ(lte[0].txGroup[0], 0xff);
    EXPECT_EQ(lte[0].txGroup[1], 0);  // antenna
    EXPECT_EQ(lte[0].txGroup[2], 2);  // carkit
    EXPECT_EQ(lte[0].rxGroup1[2], 0xff);
    EXPECT_EQ(lte[1].band, 3);
    EXPECT_EQ(lte[1].txVerifyIndex, 11);
    EXPECT_EQ(lte[2].band, 1);
    EXPECT_EQ(lte[2].rxVerifyIndex, 20);
    EXPECT_EQ(lte[2].txGroup[2], 0xff);
    EXPECT_EQ(lte[2].rxGroup1[2], 4);
    EXPECT_EQ(lte[2].rxGroup2[1], 2);
    EXPECT_EQ(lte[2].rxGroup2[2], 5);
    EXPECT_EQ(lte[2].tasState[0], 4);
    EXPECT_EQ(lte[2].tasState[1], 5);
    EXPECT_EQ(Sent(kAtcCount), 4u);  // two bands, two directions

    // Without a filter: band 7 Tx joins, the Rx-only band 29 gets only its Rx pass; the list
    // is rebuilt, not appended to.
    const MMTST_TAS_VERIFY_LIST_T all = handle_->GetTasVerifyList(0, nullptr);
    EXPECT_EQ(all.lists[4].size(), 5u);
    EXPECT_EQ(Sent(kAtcCount), 4u + 7u);
    EXPECT_EQ(Sent(kV7Count), 0u);
    const std::vector<uint16_t> none;
    EXPECT_TRUE(handle_->GetTasVerifyList(0, &none).lists[4].empty());
}

// "TAS_NSFT_non-CA_CID_test_only" is read from the asked RAT's TAS section: only there does
// a 0 keep the CID-0 entries; absent, or set in the other RAT's section, they are dropped.
TEST_F(TasVerifyList, TheNonCaCidSwitchIsReadFromTheAskedRatsSection) {
    using Entries = std::vector<std::pair<uint16_t, uint16_t>>;  // band, Tx or Rx verify index
    const Entries lteDropped{{1, 10}, {3, 11}, {1, 20}};
    const Entries lteKept{{1, 10}, {1, 14}, {3, 11}, {1, 20}, {3, 21}};
    const Entries nrDropped{{78, 30}, {80, 32}, {78, 31}};
    const Entries nrKept{{78, 30}, {78, 33}, {80, 32}, {78, 31}};
    const struct {
        uint32_t rat;
        const char* cfg;
        Entries expected;
    } cases[] = {
        {0, "", lteDropped},
        {0, "[LTE TAS Common Settings]\nTAS_NSFT_non-CA_CID_test_only=0\n", lteKept},
        {0, "[LTE TAS Common Settings]\nTAS_NSFT_non-CA_CID_test_only=1\n", lteDropped},
        {0, "[NR TAS Common Settings]\nTAS_NSFT_non-CA_CID_test_only=0\n", lteDropped},
        {1, "[NR TAS Common Settings]\nTAS_NSFT_non-CA_CID_test_only=0\n", nrKept},
        {1, "[LTE TAS Common Settings]\nTAS_NSFT_non-CA_CID_test_only=0\n", nrDropped},
    };
    testing_support::TemporaryFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cfg);
        TearDown();
        SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
        Edit([](quorsim::dynamic::DynamicProfile& profile) {
            MMTST_ATC_INFO_T cidZero{};
            cidZero.verifyIndex = 33;
            cidZero.carkit = 8;
            quorsim::dynamic::Append(&profile.atc[{1, 78, 0}], cidZero);
        });
        mmrf_testing::UseCfgText(handle_, folder, c.cfg);
        const std::vector<uint16_t> bands{1, 3, 78, 80};
        const MMTST_TAS_VERIFY_LIST_T list = handle_->GetTasVerifyList(c.rat, &bands);
        Entries got;
        for (const MMTST_TAS_VERIFY_INFO_T& e : list.lists[c.rat == 0 ? 4 : 5]) {
            got.emplace_back(e.band, e.txGroup[2] != 0xff ? e.txVerifyIndex : e.rxVerifyIndex);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(TasVerifyList, ElvaNrSkipsSulBandsForRxAndAFailedCommandThrows4001) {
    quorsim::dynamic::UseElvaPhone(Id());
    target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
    const MMTST_TAS_VERIFY_LIST_T list = handle_->GetTasVerifyList(1, nullptr);
    ASSERT_EQ(list.lists[5].size(), 3u);  // n78 Tx, n80 Tx, n78 Rx
    EXPECT_EQ(list.lists[5][1].band, 80);
    EXPECT_EQ(list.lists[5][2].rxVerifyIndex, 31);
    EXPECT_TRUE(list.lists[4].empty());

    quorsim::failures::Inject({kAtcData, 1, 1, Id(), 5, "no answer"});
    try {
        handle_->GetTasVerifyList(1, nullptr);
        FAIL() << "no status thrown";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4001);
        EXPECT_STREQ(status.GetDetail(), "QUOR_MMRf_QueryAtcInfo_DQ_data_r failed!");
    }
}

TEST_F(TasVerifyList, OlderPhonesReadTheV7ListOnceForEitherRat) {
    quorsim::dynamic::UseDornPhone(Id());
    MMTST_TAS_VERIFY_INFO_T entry{};
    entry.band = 41;
    entry.txVerifyIndex = 3;
    entry.txGroup[2] = 6;
    Edit([&](quorsim::dynamic::DynamicProfile& p) {
        p.tasVerifyHeader = 0x5A;
        quorsim::dynamic::Append(&p.tasVerifyLists[4], entry);
        quorsim::dynamic::Append(&p.tasVerifyLists[4], entry);
        quorsim::dynamic::Append(&p.tasVerifyLists[0], entry);
    });
    const MMTST_TAS_VERIFY_LIST_T first = handle_->GetTasVerifyList(0, nullptr);
    const MMTST_TAS_VERIFY_LIST_T second = handle_->GetTasVerifyList(1, nullptr);
    EXPECT_EQ(first.header, 0x5A);
    EXPECT_EQ(first.counts[4], 2);
    EXPECT_EQ(first.counts[0], 1);
    ASSERT_EQ(second.lists[4].size(), 2u);
    EXPECT_EQ(second.lists[4][1].band, 41);
    EXPECT_EQ(second.lists[4][1].txGroup[2], 6);
    EXPECT_EQ(Sent(kV7Count), 1u);
    EXPECT_EQ(Sent(kV7Data), 1u);
    EXPECT_EQ(Sent(kAtcCount), 0u);
}

TEST_F(TasVerifyList, WithoutEitherCapabilityTheRecordIsEmptyAndNothingIsSent) {
    quorsim::dynamic::UseElvaPhone(Id());
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportAtcV2, 0);
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemSupportQueryTasVerifyList, 0);
    const MMTST_TAS_VERIFY_LIST_T list = handle_->GetTasVerifyList(0, nullptr);
    for (const auto& entries : list.lists) {
        EXPECT_TRUE(entries.empty());
    }
    EXPECT_EQ(Sent(kAtcCount) + Sent(kV7Count) + Sent(kV7Data), 0u);
}

// A V7 data failure is logged, never thrown, and not asked again.
TEST_F(TasVerifyList, V7FailureLeavesTheRecordEmptyAndIsNotRetried) {
    quorsim::dynamic::UseDornPhone(Id());
    quorsim::failures::Inject({kV7Data, 1, 1, Id(), 6, "busy"});
    EXPECT_NO_THROW(handle_->GetTasVerifyList(0, nullptr));
    EXPECT_TRUE(handle_->GetTasVerifyList(0, nullptr).lists[4].empty());
    EXPECT_EQ(Sent(kV7Data), 1u);
    EXPECT_EQ(target_testing::LinesWith("QUOR_MMRf_EN_QueryTasVerifyListV7_DQ_data_r(6)"), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
