// The phone's own group-delay search of the staged ET tuning: the table it answers is the PA
// model's delay optimum per sub-band, LUT and RB case, the route then holds it, the report lists
// the delays tried around it with their raw ACLR, spread over the packs asked, and a start it
// cannot take (or the knob) leaves nothing to fetch. The capability answer carries the route
// pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "quorsim/et_delay_tuning.h"
#include "quorsim/et_v7.h"
#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

// Request and block buffers live in the fixture, so a test can change one field and call Start()
// again with everything else as SetUp left it.
class EtDpdDelayTuningTest : public EtDpdBenchTest {
  protected:
    // The base SetUp has to run first, because route_ is a copy of the truth it draws. The single
    // bandwidth entry asks for two blocks on that route.
    void SetUp() override {
        EtDpdBenchTest::SetUp();
        route_ = etdpd::Truth(0).routes[0];  // LTE band 1 route 1
        request_ = std::make_unique<EtDelayTuningStartReq>();
        blocks_ = std::make_unique<EtDelayTuningBlockBuffer>();
        std::memset(request_.get(), 0, sizeof *request_);
        std::memset(blocks_.get(), 0, sizeof *blocks_);
        request_->ratSel = 0;
        request_->bwNum = 1;
        request_->bwInfo[0] = {route_.compRoute, route_.band, 20000, 2, 0, 0};
    }
    // The expected delay is linear in sub-band s, LUT u and RB case k. Here k is the RB case
    // number, not a position in delayCaseIds.
    int Gd(int s, int u, int k) const {
        return route_.delayBase + route_.delayPerLut * u + route_.delayPerSubBand * s +
               route_.delayPerCase * k;
    }
    // Returns the phone's calStatus and keeps its text in text_. The call itself must return 0
    // even for a start the phone turns down, so a refusal shows only in these two.
    std::uint8_t Start() {
        EtTuningStartCnf confirm{};
        EXPECT_EQ(platform::QUOR_MMRf_StartEtDelayTuning_r(0, 5000, request_.get(), blocks_.get(),
                                                           &confirm),
                  0);
        // The length is bounded at 16, so a status text that fills its field without a terminator
        // is still read correctly.
        text_ = std::string(confirm.status.statusText, strnlen(confirm.status.statusText, 16));
        return confirm.calStatus;
    }

    RouteTruth route_;
    std::unique_ptr<EtDelayTuningStartReq> request_;
    std::unique_ptr<EtDelayTuningBlockBuffer> blocks_;
    std::string text_;
};

TEST_F(EtDpdDelayTuningTest, TheTableIsTheModelsOptimumAndTheRouteHoldsIt) {
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(text_, "SUCCESS");
    EtDelayTuningResultReq request{};
    auto confirm = std::make_unique<EtDelayTuningResultCnf>();
    auto table = std::make_unique<EtDelayTuningResultTable>();
    ASSERT_EQ(
        platform::QUOR_MMRf_GetEtDelayTuningResult_r(0, 5000, &request, confirm.get(), table.get()),
        0);
    ASSERT_EQ(confirm->bwNum, 1);
    EXPECT_EQ(confirm->bwInfo[0].blockNum, 2);
    for (int j = 0; j < 2; ++j) {
        // The subscripts run block, sub-band, LUT, RB case. Both blocks belong to the same route,
        // so they must carry the same delays.
        EXPECT_EQ(table->delay[j][5][1][33], Gd(5, 1, 33));
        EXPECT_EQ(table->delay[j][0][0][0], Gd(0, 0, 0));
    }
    EXPECT_EQ(table->delay[2][0][0][0], 0);  // no third block
    // HeldDelay takes the position of an RB case while Gd takes its number, so position 1 is
    // translated through delayCaseIds.
    EXPECT_EQ(etdpd::HeldDelay(0, etdpd::EtRat::kLte, route_.compRoute, 2, 1, 1),
              Gd(2, 1, route_.delayCaseIds[1]));
}

TEST_F(EtDpdDelayTuningTest, TheReportListsTheDelaysTriedInThePacksAsked) {
    etdpd::EtDelayTuningKnobs knobs;
    // The pack count is set before the start, and the loop below fetches packs 0 to 2 to match it.
    knobs.totalPacks = 3;
    etdpd::SetEtDelayTuningKnobs(0, knobs);
    ASSERT_EQ(Start(), 1);
    auto report = std::make_unique<EtDelayTuningRptBuffer>();
    int infos = 0;
    for (std::uint16_t pack = 0; pack < 3; ++pack) {
        EtDelayTuningRptReq request{0, pack, {}};
        EtDelayTuningRptCnf confirm{};
        ASSERT_EQ(
            platform::QUOR_MMRf_GetEtDelayTuningRpt_r(0, 5000, &request, &confirm, report.get()),
            0);
        EXPECT_EQ(confirm.totalNumOfPack, 3);
        infos += confirm.infoNum;
        const EtDelayTuningRptInfo& info = report->info[0];
        // The remainder folds the index into one block's eight sub-bands: index 13, for example,
        // gives sub-band 5.
        const int s = info.subbandIdx % 8;
        const int optimum = Gd(s, 1, info.rbCase);
        // The tblOffset values act as entry counts here, so adding both counts of LUT 0 to
        // tblStart skips to LUT 1's first entry. With counts of 7 and 0, that is tblStart + 7.
        const std::size_t first = info.tblStart + info.tblOffset[0][0] + info.tblOffset[0][1];
        ASSERT_EQ(info.tblOffset[1][0], 7);
        for (int e = 0; e < 7; ++e) {
            const EtDelayTuningRptEntry& entry = report->entries[first + e];
            const int delta = entry.delay - optimum;
            // The raw ACLR is a linear ratio that grows as the signal gets cleaner: 10000 reads as
            // -40 dBc. The expected value rises with the square of the distance from the optimum,
            // so a delay 2 steps off on either side costs 4 * dbPerDelay2.
            EXPECT_NEAR(-10 * std::log10(entry.aclr),
                        route_.aclrFloorDbc + route_.dbPerDelay2 * delta * delta, 1e-3);
        }
    }
    // The sum over the packs is 24 however the infos are divided between them.
    EXPECT_EQ(infos, 2 * 4 * 3);  // blocks x sub-bands x RB cases
    // Pack numbers start at 0, so 3 is the first one past the end and the fetch must fail.
    EtDelayTuningRptReq beyond{0, 3, {}};
    EtDelayTuningRptCnf confirm{};
    EXPECT_NE(platform::QUOR_MMRf_GetEtDelayTuningRpt_r(0, 5000, &beyond, &confirm, report.get()),
              0);
}

TEST_F(EtDpdDelayTuningTest, AStartThePhoneCannotTakeLeavesNothingToFetch) {
    request_->bwInfo[0].compRoute = 77;
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(text_, "ROUTE_MISSING");
    EtDelayTuningResultReq request{};
    auto confirm = std::make_unique<EtDelayTuningResultCnf>();
    auto table = std::make_unique<EtDelayTuningResultTable>();
    EXPECT_NE(
        platform::QUOR_MMRf_GetEtDelayTuningResult_r(0, 5000, &request, confirm.get(), table.get()),
        0);
    // The good route goes back in first, so the start offset alone causes the next refusal.
    request_->bwInfo[0].compRoute = route_.compRoute;
    request_->bwInfo[0].startOffset = 47;
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(text_, "INPUT_ERROR");
    request_->bwInfo[0].startOffset = 0;
    etdpd::EtDelayTuningKnobs knobs;
    // The request is valid again by now, so this failure comes from the knob and carries its own
    // text.
    knobs.calStatus = 0;
    etdpd::SetEtDelayTuningKnobs(0, knobs);
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(text_, "FAIL");
    // Refused starts are recorded too: one for the route, one for the offset and one for the knob.
    EXPECT_EQ(etdpd::EtDelayTuningStarts(0).size(), 3u);
}

TEST_F(EtDpdDelayTuningTest, TheCapabilityAnswerCarriesTheRoutePairs) {
    etdpd::EtV7Truth truth;
    truth.routes = {{etdpd::EtRat::kLte, 1, 1, {{1, 20000, true}}}};
    etdpd::SetEtV7Truth(0, truth);
    etdpd::SetEtRoutePairs(0, {{1, 101}, {4, 104}});
    auto answer = std::make_unique<MmrfEtV7_2Capability>();
    ASSERT_EQ(platform::QUOR_MMRf_GetEtRfCapability_V7_2_r(0, 5000, 0, answer.get()), 0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(answer.get());
    std::uint16_t count = 0;
    // The count is copied out of the raw answer at its byte offset, which checks the layout and
    // needs no alignment.
    std::memcpy(&count, bytes + kEtCapabilityPairCountOffset, sizeof count);
    ASSERT_EQ(count, 2);
    EtCapabilityRoutePair second;
    // Each pair record takes 6 bytes, so the second begins 6 past the first.
    std::memcpy(&second, bytes + kEtCapabilityPairOffset + 6, sizeof second);
    EXPECT_EQ(second.route, 4);
    EXPECT_EQ(second.pairedRoute, 104);
    // This counts the one bandwidth entry of the ET truth, and the two route pairs do not add to
    // it.
    EXPECT_EQ(answer->entryCount, 1);
}

}  // namespace
}  // namespace quorsim_test
