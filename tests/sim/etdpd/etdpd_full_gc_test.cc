// The phone's full GC optimum: per update entry it answers the bandwidth entry of its last GC
// tuning start, with the codes sent for each group's block and sub-band and, elsewhere, the GC
// the route holds and the GC start's de-trough rule; the route then holds the codes sent.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

class EtDpdFullGcTest : public EtDpdBenchTest {
  protected:
    void SetUp() override {
        EtDpdBenchTest::SetUp();
        route_ = etdpd::Truth(0).routes[0];  // LTE band 1 route 1
        blocks_.assign(kEtTuningBlockSlots, EtTuningBlockInfo{});
        for (EtTuningBlockInfo& block : blocks_) {
            block.data.vpaMax[0] = block.data.vpaMax[1] = 45;
        }
        updates_.assign(kEtGcUpdateEntries, EtGcUpdateEntry{});
        results_.assign(kEtGcUpdateEntries, EtGcUpdateResult{});
    }
    // A GC trial on the route's 20,000 kHz entry of two blocks, with one code per LUT.
    void StartGc(int lut0, int lut1) {
        EtGcTuningStartReq request{};
        request.bwNum = 1;
        request.bwInfo[0] = {route_.compRoute, route_.band, 20000, 2, 0, 0};
        request.gcLut[0][0] = static_cast<std::int8_t>(lut0);
        request.gcLut[0][1] = static_cast<std::int8_t>(lut1);
        EtTuningStartCnf confirm{};
        EtGcTuningCnf answer{};
        ASSERT_EQ(platform::QUOR_MMRf_StartEtGcTuning_r(0, 60000, &request, blocks_.data(),
                                                        &confirm, &answer),
                  0);
        ASSERT_EQ(confirm.calStatus, 1);
    }
    EtGcFullOptCnf Answer(std::uint16_t entries, std::uint32_t ratSel = 0) {
        EtGcFullOptReq request{ratSel, entries, 0};
        EtGcFullOptCnf confirm{};
        EXPECT_EQ(platform::QUOR_MMRf_GetEtFullGcOptResult_r(0, 10000, &request, updates_.data(),
                                                             &confirm, results_.data()),
                  0);
        return confirm;
    }

    RouteTruth route_;
    std::vector<EtTuningBlockInfo> blocks_;
    std::vector<EtGcUpdateEntry> updates_;
    std::vector<EtGcUpdateResult> results_;
};

TEST_F(EtDpdFullGcTest, TheSentCodesFillTheirBlockAndSubBandAndTheRestIsWhatTheRouteHolds) {
    StartGc(-4, -2);
    // Sub-group of LUT 1: the groups of block 0, sub-band 2 and block 1, sub-band 0.
    updates_[0].gcNum = 2;
    updates_[0].gc[0] = -16;
    updates_[0].detrough[0] = 264;
    updates_[0].groupIdx[0] = (0u << 24) | (2u << 16) | 1u;
    updates_[0].gc[1] = 5;
    updates_[0].detrough[1] = 300;
    updates_[0].groupIdx[1] = (1u << 24) | (0u << 16) | 1u;
    const EtGcFullOptCnf confirm = Answer(1);
    EXPECT_EQ(confirm.setStatus, 1);
    EXPECT_EQ(confirm.gcDataNum, 1);
    const EtGcUpdateResult& r = results_[0];
    EXPECT_EQ(r.compRoute, route_.compRoute);
    EXPECT_EQ(r.band, route_.band);
    EXPECT_EQ(r.aggBwKhz, 20000u);
    EXPECT_EQ(r.blkNum, 2);
    EXPECT_EQ(r.lutIdx, 1);
    EXPECT_EQ(r.gc[0][2], -16);
    EXPECT_EQ(r.detrough[0][2], 264);
    EXPECT_EQ(r.gc[1][0], 5);
    EXPECT_EQ(r.detrough[1][0], 300);
    // Elsewhere the trial's code the route held, and the start's de-trough rule with it.
    EXPECT_EQ(r.gc[0][1], -2);
    EXPECT_EQ(r.detrough[1][3], 288 + 32 + 12 + 2 + 2 * -2);
    // The route now holds what was sent on its sub-bands, for that LUT only.
    EXPECT_EQ(etdpd::HeldGc(0, route_.rat, route_.compRoute, 2, 1), -16);
    EXPECT_EQ(etdpd::HeldGc(0, route_.rat, route_.compRoute, 2, 0), -4);
}

TEST_F(EtDpdFullGcTest, WithoutAGcStartOrOfAnotherRatNothingIsAccepted) {
    updates_[0].gcNum = 1;
    EXPECT_EQ(Answer(1).setStatus, 0);
    StartGc(0, 0);
    EXPECT_EQ(Answer(1, 1).setStatus, 0);
    EXPECT_EQ(Answer(251).setStatus, 0);
    EXPECT_EQ(Answer(1).setStatus, 1);
}

TEST_F(EtDpdFullGcTest, TheShortTableKnobCountsOneEntryFewer) {
    StartGc(0, 0);
    etdpd::Knobs knobs = etdpd::KnobsOf(0);
    knobs.resultTableShort = true;
    etdpd::SetKnobs(0, knobs);
    updates_[0].gcNum = updates_[1].gcNum = 1;
    EXPECT_EQ(Answer(2).gcDataNum, 1);
}

}  // namespace
}  // namespace quorsim_test
