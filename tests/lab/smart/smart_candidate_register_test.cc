// The candidate register's requests and code-word text without the phone.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lab/smart/smart_candidate_register.h"

namespace QUORCalibrationLibrary {
namespace smart_char {
namespace {

// The first argument picks the RAT: 1 fills the NR count and list, 0 the LTE ones, and the other
// part stays zero.
TEST(SmartCandidateRegisterTest, TheSetRequestFillsTheRatsPartOnly) {
    // Out of numeric order, so a request that sorted the CIDs would fail the comparison.
    const std::vector<uint16_t> cids = {7, 3, 9};
    const std::optional<DpdEtCandidateSetReq> nr = CandidateSetRequest(1, cids);
    ASSERT_TRUE(nr.has_value());
    EXPECT_EQ(nr->nrRouteNum, 3);
    EXPECT_EQ(std::vector<uint16_t>(nr->nrCid, nr->nrCid + 3), cids);
    EXPECT_EQ(nr->lteRouteNum, 0);
    EXPECT_EQ(nr->lteCid[0], 0);
    const std::optional<DpdEtCandidateSetReq> lte = CandidateSetRequest(0, cids);
    ASSERT_TRUE(lte.has_value());
    EXPECT_EQ(lte->lteRouteNum, 3);
    EXPECT_EQ(lte->lteCid[2], 9);
    EXPECT_EQ(lte->nrRouteNum, 0);
    // 500 CIDs fit, 501 do not.
    EXPECT_TRUE(CandidateSetRequest(0, std::vector<uint16_t>(500, 1)).has_value());
    // Too long a list gives no request at all, not one cut to 500.
    EXPECT_FALSE(CandidateSetRequest(0, std::vector<uint16_t>(501, 1)).has_value());
}

TEST(SmartCandidateRegisterTest, TheRangesAskForEveryCandidateOfAtMost200Sets) {
    std::vector<DpdPaCandidateSet> sets(250);
    for (size_t i = 0; i < sets.size(); ++i) {
        // Set i has block i % 3, data index i and 6 candidates, so its range runs from 0 to 6 - 1
        // = 5.
        sets[i] = {static_cast<uint16_t>(i % 3), static_cast<uint16_t>(i), 6};
    }
    DpdCandidateResultHeader header{};
    auto body = std::make_unique<DpdCandidateResultReqBody>();
    CandidateRanges(sets.data(), 2, &header, body.get());
    EXPECT_EQ(header.rangeNum, 2);
    EXPECT_EQ(header.type, 2u);
    EXPECT_EQ(body->pa[1].blockIdx, 1);
    EXPECT_EQ(body->pa[1].dataIdx, 1);
    EXPECT_EQ(body->pa[1].startIdx, 0);
    EXPECT_EQ(body->pa[1].endIdx, 5);
    // Entry 2 lies past the two sets asked for and stays zero.
    EXPECT_EQ(body->pa[2].endIdx, 0);
    EXPECT_EQ(body->etm[0].endIdx, 0);
    // With 250 sets the count stops at 200, the last entry being set 199.
    CandidateRanges(sets.data(), sets.size(), &header, body.get());
    EXPECT_EQ(header.rangeNum, 200);
    EXPECT_EQ(body->pa[199].dataIdx, 199);
    // The ET form of the PA sets asks the same ranges under its own type.
    CandidateRanges(sets.data(), 1, &header, body.get(), kCandidateResultEtPaType);
    EXPECT_EQ(header.type, 1u);
    EXPECT_EQ(body->pa[0].endIdx, 5);
    // The call before had filled this entry with 5, so the zero shows that each call clears the
    // body before it fills it.
    EXPECT_EQ(body->pa[1].endIdx, 0);
}

TEST(SmartCandidateRegisterTest, TheEtmRangesNameTheGearsOfAtMost420Sets) {
    std::vector<DpdEtmCandidateSet> sets(430);
    for (size_t i = 0; i < sets.size(); ++i) {
        // Here the set has 5 candidates, so the last index asked for is 4.
        sets[i] = {static_cast<uint16_t>(i % 4), static_cast<uint16_t>(i % 3), 5};
    }
    sets[1].etmCandidateNum = 0;  // a set without candidates asks for candidate 0, not 65,535
    DpdCandidateResultHeader header{};
    auto body = std::make_unique<DpdCandidateResultReqBody>();
    CandidateRanges(sets.data(), 3, &header, body.get());
    EXPECT_EQ(header.rangeNum, 3);
    EXPECT_EQ(header.type, 0u);
    EXPECT_EQ(body->etm[2].blockIdx, 2);
    EXPECT_EQ(body->etm[2].dataIdx, 2);
    EXPECT_EQ(body->etm[2].endIdx, 4);
    EXPECT_EQ(body->etm[1].endIdx, 0);
    EXPECT_EQ(body->pa[0].endIdx, 0);
    CandidateRanges(sets.data(), sets.size(), &header, body.get());
    EXPECT_EQ(header.rangeNum, 420);
    // The last entry is set 419, whose block is 419 % 4 = 3.
    EXPECT_EQ(body->etm[419].blockIdx, 419 % 4);
}

// The packed word is matched by its top two bytes: 0x01020003 asks for block 1 and data index 2,
// as set here. The last two arguments are the candidate within the set and the LUT.
TEST(SmartCandidateRegisterTest, TheCodeWordTextNamesTheGroupsSetAndCandidate) {
    auto result = std::make_unique<DpdCandidateResultCnfBody>();
    *result = DpdCandidateResultCnfBody{};
    result->sets[0] = DpdPaCandidateSetResult{};
    result->sets[0].paBlockIdx = 1;
    result->sets[0].paDataIdx = 2;
    result->sets[0].startIdx = 4;
    result->sets[0].endIdx = 5;
    for (int k = 0; k < 5; ++k) {
        // The addresses belong to the set, the code words to a candidate, found by its index in
        // the whole result.
        result->sets[0].paAddr[3][k] = static_cast<uint16_t>(0xA0 + k);
        result->candidates[5].paCw[3][k] = static_cast<uint16_t>(0x1B0 + k);
    }
    // The set starts at 4, so its candidate 1 is entry 4 + 1 = 5. The text gives the five
    // addresses of LUT 3, then the five code words, each followed by a comma.
    EXPECT_EQ(CandidateCodeWordText(*result, 1, 0x01020003, 1, 3),
              "0xA0,0xA1,0xA2,0xA3,0xA4,0x1B0,0x1B1,0x1B2,0x1B3,0x1B4,");
    // Ten entries, as many as a match gives, so the number of columns does not change.
    const std::string na = "NA,NA,NA,NA,NA,NA,NA,NA,NA,NA,";
    EXPECT_EQ(CandidateCodeWordText(*result, 1, 0x02010003, 1, 3), na);  // bytes swapped
    EXPECT_EQ(CandidateCodeWordText(*result, 0, 0x01020003, 1, 3), na);  // no set counted
    // The set covers entries 4 to 5, that is candidates 0 and 1; candidate 2 would be entry 6.
    EXPECT_EQ(CandidateCodeWordText(*result, 1, 0x01020003, 2, 3), na);  // past the set
    EXPECT_EQ(CandidateCodeWordText(*result, 1, 0x01020003, 1, 6), na);  // past the LUTs
}

}  // namespace
}  // namespace smart_char
}  // namespace QUORCalibrationLibrary
