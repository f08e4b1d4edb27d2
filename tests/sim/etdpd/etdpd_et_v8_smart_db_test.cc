// The ET smart characterisation's database on the eighth-generation ET phone: which blanks its
// ET routes carry, the groups it answers in both forms, and its candidate sets and registers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quorsim/et_v8.h"
#include "quorsim/et_v8_smart.h"
#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

// Tests queue blanks with Add, set added_ to their number and then call Query, which leaves its
// answers in confirm_ and result_.
class EtDpdEtV8SmartDbTest : public EtDpdBenchTest {
  protected:
    void SetUp() override {
        EtDpdBenchTest::SetUp();
        etdpd::EtV8Truth truth;
        // LTE band 1 route 0: 5 and 20 MHz with ET, 40 MHz without.
        truth.routes = {{etdpd::EtRat::kLte,
                         1,
                         0,
                         {{1, 5000, true}, {2, 20000, true}, {1, 40000, false}},
                         {0.0}}};
        // This has to follow the base SetUp, since it puts the ET truth on the phone that the
        // bench has just set up.
        etdpd::UseEtV8Phone(0, truth);
    }
    void Add(std::uint16_t band, std::uint16_t route, std::uint32_t bwKhz, double dbm) {
        EtV8ScBlankV2 blank{};
        blank.band = band;
        blank.compRoute = route;
        blank.bwKhz = bwKhz;
        blank.freqKhz = 1950000;
        blank.rbLength = 12;
        // Power is sent in steps of 1/32 dB, so 23.0 dBm becomes 736 and 9.5 dBm becomes 304, both
        // without rounding.
        blank.prf = static_cast<std::int16_t>(dbm * 32);
        blanks_.push_back(blank);
    }
    QUOR_RESULT Query(std::uint8_t etm, std::uint8_t pa) {
        // The call reads a fixed-length array, so the list is padded with zero blanks. From here
        // on its size no longer tells how many were added, and a later Add would land behind the
        // padding.
        blanks_.resize(kEtV8ScBlanks);
        // The 1 after the two switches asks for GC in every query, so only ETM and PA vary between
        // callers.
        const EtSmartCharQueryReq request{0, static_cast<std::uint16_t>(added_), etm, pa, 1, {}};
        return platform::QUOR_MMRf_EnQueryEtSmartCharDb_V8_2_r(0, 10000, &request, blanks_.data(),
                                                               &confirm_, result_.get());
    }
    std::vector<EtV8ScBlankV2> blanks_;
    std::size_t added_ = 0;
    EtSmartCharQueryCnf confirm_{};
    std::unique_ptr<EtV8ScQueryResultV2> result_ = std::make_unique<EtV8ScQueryResultV2>();
};

// A segment's bandwidth is its upper bound, so a blank belongs to the first segment that is at
// least as wide. 30 MHz therefore falls in the 40 MHz segment, where ET is off.
TEST_F(EtDpdEtV8SmartDbTest, ABlankIsCarriedOnASwitchedOnSegmentOfItsRoute) {
    struct Row {
        std::uint16_t band, route;
        std::uint32_t bwKhz;
        double dbm;
        bool carried;
        std::uint8_t lut;
    };
    const std::vector<Row> rows = {
        {1, 0, 10000, 23.0, true, 2},   // 5 < 10 <= 20 MHz, ET on
        {1, 0, 5000, 20.0, true, 1},    // the 5 MHz segment's own boundary
        {1, 0, 30000, 9.5, false, 0},   // the 40 MHz segment has no ET
        {3, 0, 10000, 10.0, false, 1},  // another band
        {1, 4, 10000, 10.0, false, 1},  // a route the phone lacks
    };
    for (const Row& row : rows) {
        Add(row.band, row.route, row.bwKhz, row.dbm);
    }
    added_ = rows.size();
    ASSERT_EQ(Query(1, 0), 0);
    // Blanks that are not carried do not count as errors. They show only in the valid flags of
    // their groups.
    EXPECT_EQ(confirm_.etmErrCnt + confirm_.paErrCnt + confirm_.gcErrCnt, 0);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const EtV8ScGroup& g = result_->groups[n];
        // Groups come back in the order of the blanks, so group n answers row n.
        EXPECT_EQ(g.etmValid, rows[n].carried ? 1 : 0) << n;
        EXPECT_EQ(g.gcValid, rows[n].carried ? 1 : 0) << n;
        EXPECT_EQ(g.paValid, 0) << n;  // not asked
        // The LUT follows from the power alone and is filled in for blanks that are not carried:
        // 10.0 and 20.0 dBm both give LUT 1.
        EXPECT_EQ(g.lutIdx, rows[n].lut) << n;
        // The sub-band index comes from the blank's position and not its frequency, which is the
        // same in all rows.
        EXPECT_EQ(g.gcSubbandIdx, static_cast<std::uint8_t>(n % 8)) << n;
        EXPECT_EQ(g.checkPower, static_cast<std::int16_t>(rows[n].dbm * 32)) << n;
        // Candidate counts are given for every group, including those not carried, and for PA
        // although it was not asked for.
        EXPECT_EQ(g.etmCandidateNum, etdpd::kEtmCandidates) << n;
        EXPECT_EQ(g.paCandidateNum, etdpd::kBiasCandidates) << n;
        EXPECT_EQ(g.etmGroupIdx, etdpd::EtV8Group(rows[n].route, rows[n].lut)) << n;
    }
}

TEST_F(EtDpdEtV8SmartDbTest, AnswersTheSetsAndRegistersOfTheRoutesItHas) {
    auto request = std::make_unique<DpdEtCandidateSetReq>();
    *request = DpdEtCandidateSetReq{};
    // An unknown route comes first to show that the phone skips it and still answers for the one
    // behind it.
    request->lteRouteNum = 2;
    request->lteCid[0] = 9;  // not on this phone
    request->lteCid[1] = 0;
    DpdEtCandidateSetCnf sets{};
    auto data = std::make_unique<DpdEtCandidateSetBody>();
    ASSERT_EQ(
        platform::QUOR_MMRf_QueryEtCandidateSet_V8_r(0, 10000, request.get(), &sets, data.get()),
        0);
    // The one known route yields three ETM sets, where set 2 is gear 2, but a single PA set
    // covering its LUTs.
    ASSERT_EQ(sets.etmSetNum, 3);
    ASSERT_EQ(sets.paSetNum, 1);
    EXPECT_EQ(data->etm[2].etmGearIdx, 2);
    EXPECT_EQ(data->pa[0].paCandidateNum, etdpd::kBiasCandidates);

    // Gear 1 asked for candidates 0 to 9: the phone has kEtmCandidates of them.
    auto ranges = std::make_unique<DpdCandidateResultReqBody>();
    *ranges = DpdCandidateResultReqBody{};
    // The four numbers are route, gear, first candidate and last candidate, both ends included.
    ranges->etm[0] = {0, 1, 0, 9};
    DpdCandidateResultHeader header{1, {}, kCandidateResultEtmType};
    DpdCandidateResultCnfHeader confirm{};
    auto result = std::make_unique<CandidateResultCnfBody>();
    ASSERT_EQ(platform::QUOR_MMRf_QueryEtCandidateResult_V8_r(0, 10000, &header, ranges.get(),
                                                              &confirm, result.get()),
              0);
    EXPECT_EQ(header.rangeNum, 1);
    const EtmCandidateSetResult& r = result->etm.sets[0];
    EXPECT_EQ(r.startIdx, 0);
    // The range is cut at the last candidate the phone has instead of being refused.
    EXPECT_EQ(r.endIdx, etdpd::kEtmCandidates - 1);
    EXPECT_EQ(r.addr[4], etdpd::EtV8EtmRegister(0, 4));
    EXPECT_EQ(result->etm.candidates[2].cw[3], etdpd::EtV8EtmWord(1, 2, 3));

    // The PA set on the three ET LUTs, candidates 1 and 2 only.
    *ranges = DpdCandidateResultReqBody{};
    // The request body was cleared just before, so no ETM range is left over from the first query.
    ranges->pa[0] = {0, 0, 1, 2};
    header = {1, {}, kCandidateResultEtPaType};
    ASSERT_EQ(platform::QUOR_MMRf_QueryEtCandidateResult_V8_r(0, 10000, &header, ranges.get(),
                                                              &confirm, result.get()),
              0);
    const EtPaCandidateSetResult& p = result->etPa.sets[0];
    EXPECT_EQ(p.startIdx, 0);
    // Start and end are positions in the returned candidate list, not candidate numbers.
    // Candidates 1 and 2 take positions 0 and 1, so position 1 holds candidate 2.
    EXPECT_EQ(p.endIdx, 1);
    EXPECT_EQ(p.addr[2][0], etdpd::EtV8PaRegister(0, 2, 0));
    EXPECT_EQ(result->etPa.candidates[1].candidateIdx, 2);
    // The words are indexed by LUT and then register, so this is LUT 1, register 4 of candidate 2.
    EXPECT_EQ(result->etPa.candidates[1].cw[1][4], etdpd::EtV8PaWord(0, 2, 1, 4));

    // A type the phone does not know, or more ranges than the type's part, is refused with the
    // header zeroed.
    for (const DpdCandidateResultHeader asked :
         {DpdCandidateResultHeader{1, {}, 7}, DpdCandidateResultHeader{201, {}, 1},
          DpdCandidateResultHeader{421, {}, 0}}) {
        // The phone writes to the header it is given, so each case works on a fresh copy and asked
        // keeps the type for the failure message.
        header = asked;
        EXPECT_NE(platform::QUOR_MMRf_QueryEtCandidateResult_V8_r(0, 10000, &header, ranges.get(),
                                                                  &confirm, result.get()),
                  0)
            << asked.type;
        EXPECT_EQ(header.rangeNum, 0);
    }
}

}  // namespace
}  // namespace quorsim_test
