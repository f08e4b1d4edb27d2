// The ET base's PA gain adjustment on the simulated phone with a sweep of the test's own: the
// request carries the CFG's supply and target power cut toward zero, the phone enters the
// adjustment, reports its ET routes, the sweep runs and the phone leaves the adjustment, and
// the offsets reach every route entry of the same route and path; switched off, nothing is
// sent and nothing changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../lte/lte_item_test_support.h"
#include "items/mmrf/mmrf_et_class.h"
#include "quorsim/lte_et.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::LteItemTest;

constexpr uint32_t kLteRatIndex = 4;
const char* const kStart = "QUOR_MMRf_StartEtPaGainAdjust_r";
const char* const kFetch = "QUOR_MMRf_GetEtPathDelayCheckResult_V2_r";

// The offset the test's sweep finds for a position and sub-band.
int16_t SweptOffset(int position, int subband) {
    return static_cast<int16_t>(-(100 * (position + 1) + subband));
}

// A derived item whose sweep gives every position of the phone's report the offsets above and
// notes where in the phone's journal it ran.
class SweepingEtItem : public CMmrfEtClass {
  public:
    SweepingEtItem(IItemHandle* owner, uint32_t handleId, int phone)
        : CMmrfEtClass(owner, handleId, kLteRatIndex), phone_(phone) {}
    const char* GetClassName() const override { return "SweepingEtItem"; }

    void StartPaGainAdjustSweep() override {
        sweptAfter = quorsim::journal::EntriesOf(phone_).size();
        for (int p = 0; p < kMmrfEtRoutes; ++p) {
            if (m_pathDelayCheckResult.band[p] == 0) {
                continue;
            }
            for (int s = 0; s < kLteEtSubbands; ++s) {
                SetPaGainAdjustOffset(p, s, SweptOffset(p, s));
            }
        }
    }
    void AddRouteEntry(uint16_t route, uint16_t path) {
        LteEtV2RouteEntry entry{};
        entry.route = route;
        entry.path = path;
        m_etRouteTable.push_back(entry);
    }
    size_t sweptAfter = 0;

  private:
    int phone_;
};

class MmrfEtPaGainAdjustTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        // The phone's ET routes: position 0 route 10 path 0, position 1 route 11 path 0,
        // position 2 route 60 path 1.
        table_ = MmrfEtPathDelayCheckResultV2{};
        const uint16_t routes[3][3] = {{1, 10, 0}, {1, 11, 0}, {3, 60, 1}};
        for (int p = 0; p < 3; ++p) {
            table_.band[p] = routes[p][0];
            table_.route[p] = routes[p][1];
            table_.path[p] = routes[p][2];
            table_.mode[p] = 1;
        }
        quorsim::lte_et::SetEtRouteTable(Id(), table_);
    }
    void UseAdjustment(const char* flag) {
        UseCfg(std::string("[LTE ETM]\nPAGain Adjustment = ") + flag +
               "\nPa Gain Adjust Pa Supply Voltage = 3.45\n"
               "Pa Gain Adjust Target Power Level = 23.9\n");
    }
    std::vector<std::string> EtCalls() {
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == kStart || entry.function == kFetch) {
                calls.push_back(entry.function + " " + entry.fields);
            }
        }
        return calls;
    }
    std::unique_ptr<SweepingEtItem> Item() {
        auto item = std::make_unique<SweepingEtItem>(Handle(), id_, Id());
        item->ParseCalibrationConfig();
        // Two entries of route 10 path 0, route 10 on another path, route 60 path 1.
        item->AddRouteEntry(10, 0);
        item->AddRouteEntry(10, 1);
        item->AddRouteEntry(60, 1);
        item->AddRouteEntry(10, 0);
        return item;
    }

    MmrfEtPathDelayCheckResultV2 table_{};
};

TEST_F(MmrfEtPaGainAdjustTest, TheSweepRunsInsideTheAdjustmentAndItsOffsetsReachTheirRoutes) {
    UseAdjustment("Y");
    auto item = Item();
    item->StartPaGainAdjustCalibration();

    const std::string start = std::string(kStart) + " timeout=5000 rat=0x10 voltage=34 power=23";
    EXPECT_EQ(EtCalls(), (std::vector<std::string>{start + " on=1",
                                                   std::string(kFetch) + " timeout=5000 rat=0x10",
                                                   start + " on=0"}));
    EXPECT_EQ(quorsim::lte_et::PaGainAdjustments(Id()), (std::vector<uint32_t>{1, 0}));
    // The sweep ran after the fetch and before the stop.
    const auto journal = quorsim::journal::EntriesOf(Id());
    ASSERT_GE(item->sweptAfter, 1u);
    ASSERT_LT(item->sweptAfter, journal.size());
    EXPECT_EQ(journal[item->sweptAfter - 1].function, kFetch);
    EXPECT_EQ(journal[item->sweptAfter].function, kStart);

    item->RetrievePaGainAdjustOffset();
    const std::vector<LteEtV2RouteEntry>& entries = item->RouteEntries();
    ASSERT_EQ(entries.size(), 4u);
    for (int s = 0; s < kLteEtSubbands; ++s) {
        EXPECT_EQ(entries[0].paGainAdjustment[s], SweptOffset(0, s)) << s;
        EXPECT_EQ(entries[3].paGainAdjustment[s], SweptOffset(0, s)) << s;
        EXPECT_EQ(entries[1].paGainAdjustment[s], 0) << "route 10 is reported on path 0 only";
        EXPECT_EQ(entries[2].paGainAdjustment[s], SweptOffset(2, s)) << s;
    }
}

TEST_F(MmrfEtPaGainAdjustTest, SwitchedOffNothingIsSentAndTheEntriesStay) {
    UseAdjustment("N");
    auto item = Item();
    item->StartPaGainAdjustCalibration();
    item->RetrievePaGainAdjustOffset();
    EXPECT_TRUE(EtCalls().empty());
    EXPECT_EQ(item->sweptAfter, 0u);
    for (const LteEtV2RouteEntry& entry : item->RouteEntries()) {
        for (int s = 0; s < kLteEtSubbands; ++s) {
            EXPECT_EQ(entry.paGainAdjustment[s], 0);
        }
    }
}

TEST_F(MmrfEtPaGainAdjustTest, EachFailedCommandEndsTheAdjustmentWith4001NamingIt) {
    UseAdjustment("Y");
    struct Case {
        const char* command;
        int nth;  // which call of it fails, from 1
        bool swept;
        std::vector<uint32_t> taken;  // the starts and stops the phone took
    };
    // A failed fetch still stops the adjustment: the phone is not left in it.
    const Case cases[] = {
        {kStart, 1, false, {}}, {kFetch, 1, false, {1, 0}}, {kStart, 2, true, {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " #" + std::to_string(c.nth));
        quorsim::failures::Clear();
        quorsim::FailureSpec spec;
        spec.function = c.command;
        spec.handle = Id();
        spec.nthCall = static_cast<unsigned int>(c.nth);
        quorsim::failures::Inject(spec);
        auto item = Item();
        const size_t before = quorsim::lte_et::PaGainAdjustments(Id()).size();
        bool thrown = false;
        try {
            item->StartPaGainAdjustCalibration();
        } catch (const CQuorErrorStatus& status) {
            thrown = true;
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_NE(std::string(status.GetDetail()).find(c.command), std::string::npos)
                << status.GetDetail();
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(item->sweptAfter != 0, c.swept);
        const std::vector<uint32_t> taken = quorsim::lte_et::PaGainAdjustments(Id());
        EXPECT_EQ(std::vector<uint32_t>(taken.begin() + before, taken.end()), c.taken);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
