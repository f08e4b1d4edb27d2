#include "lab/dpd_smart/dpd_pa_bias_result.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace dpd_smart {
namespace {

DpdOptResult Decision(uint32_t groupIdx, uint32_t candidate, uint8_t lut, uint8_t vpa) {
    DpdOptResult o;
    o.groupIdx = groupIdx;
    o.candidate = candidate;
    o.routeKey[2] = lut;
    o.vpa = vpa;
    return o;
}

// The phone's answer to one entry: block 10, data 3, address 0x10 + 5 LUT + k, words 0x100 x
// LUT + k.
DpdPaBiasAnswerEntry Answer() {
    DpdPaBiasAnswerEntry a;
    a.paBlockIdx = 10;
    a.paDataIdx = 3;
    for (uint16_t l = 0; l < kPaBiasResultLuts; ++l) {
        for (uint16_t k = 0; k < kPaBiasResultWords; ++k) {
            a.address[l][k] = static_cast<uint16_t>(0x10 + 5 * l + k);
            a.codeWord[l][k] = static_cast<uint16_t>(0x100 * l + k);
        }
    }
    return a;
}

TEST(DpdPaBiasResult, OneEntryPerSubGroupWithItsChosenGroups) {
    DpdOptMap opt;
    opt[1] = {Decision(0x0A030001, kNoCandidate, 1, 0), Decision(0x0A030101, 2, 1, 11),
              Decision(0x0A030201, 4, 3, 12)};
    DpdPaBiasRequest request;
    ASSERT_FALSE(PlanPaBiasRequest(opt, &request));
    ASSERT_EQ(request.entries.size(), 1u);
    EXPECT_EQ(request.entries[0].validCnt, 2);
    EXPECT_EQ(request.entries[0].candidate[0], 2);
    EXPECT_EQ(request.entries[0].groupIdx[1], 0x0A030201u);
    EXPECT_EQ(request.logs[0],
              "pa_update_input[0]: SubGroupIdx=0x1, GroupIdx=0xA030101, Candidate=2");
    EXPECT_EQ(request.logs.back(), "setReqLocal.pa_data_num = 1");

    DpdPaBiasOutcome out;
    ASSERT_FALSE(ReadPaBiasAnswer(opt, request, {Answer()}, 1, false, &out));
    EXPECT_FALSE(out.result);
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_EQ(out.lines[0], "FAIL, 0x1, 0xA030001, -, -, 1, -, -, -, -, -, -, -, -, -, -, -, -");
    EXPECT_EQ(out.lines[1],
              "PASS, 0x1, 0xA030101, 2, 1.1V, 1, 10, 3, 0x15, 0x16, 0x17, 0x18, 0x19, 0x100, "
              "0x101, 0x102, 0x103, 0x104");
    EXPECT_EQ(out.lines[2],
              "PASS, 0x1, 0xA030201, 4, 1.2V, 3, 10, 3, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x300, "
              "0x301, 0x302, 0x303, 0x304");
    ASSERT_EQ(out.vpas.size(), 2u);
    EXPECT_EQ(out.vpas[1].groupIdx, 0x0A030201u);
    EXPECT_EQ(out.vpas[1].lut, 3);
    EXPECT_EQ(out.vpas[1].vpa, 12);

    // With the joint VPA search bypassed the levels stay and the column reads "NA".
    ASSERT_FALSE(ReadPaBiasAnswer(opt, request, {Answer()}, 1, true, &out));
    EXPECT_TRUE(out.vpas.empty());
    EXPECT_EQ(out.lines[1].substr(0, 27), "PASS, 0x1, 0xA030101, 2, NA");
}

TEST(DpdPaBiasResult, NothingChosenSendsNothing) {
    DpdOptMap opt;
    opt[0] = {Decision(0x00, kNoCandidate, 0, 0)};
    opt[1] = {Decision(0x01, kNoCandidate, 1, 0)};
    DpdPaBiasRequest request;
    ASSERT_FALSE(PlanPaBiasRequest(opt, &request));
    EXPECT_TRUE(request.entries.empty());
    DpdPaBiasOutcome out;
    ASSERT_FALSE(ReadPaBiasAnswer(opt, request, {}, 0, false, &out));
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.lines.size(), 2u);
}

TEST(DpdPaBiasResult, TooManyGroupsEntriesOrTooFewAnswers) {
    DpdOptMap seven;
    for (uint32_t g = 0; g < 7; ++g) {
        seven[1].push_back(Decision(g, 1, 1, 10));
    }
    DpdPaBiasRequest request;
    auto failure = PlanPaBiasRequest(seven, &request);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 3000);
    EXPECT_EQ(failure->text, "valid_cnt exceeds max size(6)");
    seven[1].pop_back();
    EXPECT_FALSE(PlanPaBiasRequest(seven, &request));

    DpdOptMap many;
    for (uint32_t s = 0; s < 451; ++s) {
        many[s] = {Decision(s, 1, 1, 10)};
    }
    failure = PlanPaBiasRequest(many, &request);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, "pa_update_input[] exceeds max size(450)");
    many.erase(450);
    EXPECT_FALSE(PlanPaBiasRequest(many, &request));

    DpdOptMap two;
    two[1] = {Decision(0x01, 1, 1, 10)};
    two[2] = {Decision(0x02, 1, 2, 10)};
    ASSERT_FALSE(PlanPaBiasRequest(two, &request));
    DpdPaBiasOutcome out;
    // The phone returned one entry for two: the second is never read.
    failure = ReadPaBiasAnswer(two, request, {Answer(), Answer()}, 1, false, &out);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 3000);
    EXPECT_EQ(failure->text, "pa_update_output[] exceeds setCnfLocal.pa_data_num(1)");
    EXPECT_EQ(out.lines.size(), 1u);
    // A LUT past the answer's six.
    DpdOptMap lut6;
    lut6[1] = {Decision(0x01, 1, 6, 10)};
    ASSERT_FALSE(PlanPaBiasRequest(lut6, &request));
    failure = ReadPaBiasAnswer(lut6, request, {Answer()}, 1, false, &out);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 3000);
    // The phone said it returned none: its table is not read.
    ASSERT_FALSE(PlanPaBiasRequest(two, &request));
    failure = ReadPaBiasAnswer(two, request, {Answer()}, 0, false, &out);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(out.lines.empty());
    // A sub-group with more chosen groups than its entry carries is not read past the entry.
    DpdOptMap one;
    one[1] = {Decision(0x01, 1, 1, 10)};
    ASSERT_FALSE(PlanPaBiasRequest(one, &request));
    DpdOptMap grown = one;
    grown[1].push_back(Decision(0x02, 1, 1, 10));
    failure = ReadPaBiasAnswer(grown, request, {Answer()}, 1, false, &out);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 3000);
    EXPECT_FALSE(ReadPaBiasAnswer(one, request, {Answer()}, 1, false, &out));
    // Neither a count above the entries the answer holds nor a request of fewer entries than
    // the chosen sub-groups is read past.
    ASSERT_FALSE(PlanPaBiasRequest(two, &request));
    failure = ReadPaBiasAnswer(two, request, {Answer()}, 2, false, &out);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 3000);
    ASSERT_FALSE(PlanPaBiasRequest(one, &request));
    failure = ReadPaBiasAnswer(two, request, {Answer(), Answer()}, 2, false, &out);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 3000);
}

}  // namespace
}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
