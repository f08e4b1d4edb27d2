// The RVX case rules: each rule rejects its own fixture with its exact texts, the first failing
// rule decides, and the values no rule names pass.

#include "wcn/wifi_rvx_case_checks.h"

#include <gtest/gtest.h>

#include <ostream>

namespace QUORCalibrationLibrary {
namespace {

using wifi::CaseDirection;
using wifi::CheckRvxCase;
using wifi::RvxCaseFacts;
using wifi::RvxItemMode;

// An 802.11be EHT MU single-user case that every rule accepts: MCS14 on 80 MHz with one stream.
RvxCaseFacts GoodEhtCase(int32_t caseIndex) {
    RvxCaseFacts f;
    f.caseIndex = caseIndex;
    f.testCondition = 6;
    f.channels = {36, 40};
    f.rate = 14;
    f.guardInterval = 3;
    f.preamble = 13;
    f.nss = 1;
    f.cbw = 2;
    f.dbw = 2;
    return f;
}

struct RuleCase {
    const char* name;
    CaseDirection direction;
    RvxItemMode mode;
    void (*spoil)(RvxCaseFacts&);
    const char* message;
    const char* detail;
};

const RuleCase kRuleCases[] = {
    {"TxBand3Step", CaseDirection::Tx, RvxItemMode::Step,
     // Band 3 on Tx fails first even with the bandwidths also wrong.
     [](RvxCaseFacts& f) {
         f.dbdcBand = 3;
         f.dbw = 1;
     },
     "WIFI TX Test Case_4: DBDC_band = 3 only support RX Test",
     "Section:[WIFI TX Test Case_4], Keyword:DBDC_band =3 only support RX Test,Parse WIFI Test "
     "config failed, value:3"},
    {"TxBand3List", CaseDirection::Tx, RvxItemMode::List, [](RvxCaseFacts& f) { f.dbdcBand = 3; },
     "WIFI TX Test Case_4: DBDC_band = 3 only support RX Test",
     "Section:[WIFI TX Test Case_4], Keyword:DBDC_band = 3 only support RX Test, value:3"},
    {"TxCbwDbwStep", CaseDirection::Tx, RvxItemMode::Step,
     // Unequal bandwidths fail before the 802.11be rules see the bad preamble.
     [](RvxCaseFacts& f) {
         f.cbw = 1;
         f.dbw = 2;
         f.preamble = 8;
     },
     "WIFI TX Test Case_4: CBW and DBW are not the same",
     "Section:[WIFI TX Test Case_4], Keyword:CBW != DBW,Parse WIFI Test config failed"},
    {"TxCbwDbwList", CaseDirection::Tx, RvxItemMode::List,
     [](RvxCaseFacts& f) {
         f.cbw = 1;
         f.dbw = 2;
     },
     "WIFI TX Test Case_4: CBW and DBW are not the same",
     "Section:[WIFI TX Test Case_4], Keyword:CBW and DBW are not the same"},
    {"RxCbwDbwList", CaseDirection::Rx, RvxItemMode::List,
     [](RvxCaseFacts& f) {
         f.cbw = 1;
         f.dbw = 2;
     },
     "WIFI RX Test Case_4: CBW and DBW are not the same",
     "Section:[WIFI RX Test Case_4], Keyword:CBW and DBW are not the same,Parse WIFI Test config "
     "failed"},
    {"Bw320Channel", CaseDirection::Tx, RvxItemMode::Step,
     [](RvxCaseFacts& f) {
         f.cbw = 12;
         f.dbw = 12;
         f.channels = {31, 47, 50};
     },
     "WIFI TX Test Case_4: incorrect channel(47) for BW320",
     "Section:[WIFI TX Test Case_4], Keyword:incorrect channel for BW320,Parse WIFI Test config "
     "failed, value:47"},
    {"EhtSuRate14Cbw", CaseDirection::Tx, RvxItemMode::Step,
     [](RvxCaseFacts& f) {
         f.cbw = 1;
         f.dbw = 1;
     },
     "WIFI TX Test Case_4: incorrect CBW(1) for rate(14)",
     "Section:[WIFI TX Test Case_4], Keyword:incorrect CBW for rate,Parse WIFI Test config "
     "failed, value:14"},
    {"EhtSuRate14Nss", CaseDirection::Tx, RvxItemMode::Step, [](RvxCaseFacts& f) { f.nss = 2; },
     "WIFI TX Test Case_4: incorrect NSS(2) for rate(14)",
     "Section:[WIFI TX Test Case_4], Keyword:incorrect NSS for rate,Parse WIFI Test config "
     "failed, value:14"},
    {"EhtSuRate15Nss", CaseDirection::Rx, RvxItemMode::List,
     [](RvxCaseFacts& f) {
         f.rate = 15;
         f.nss = 3;
     },
     "WIFI RX Test Case_4: incorrect NSS(3) for rate(15)",
     "Section:[WIFI RX Test Case_4], Keyword:incorrect NSS for rate,Parse WIFI Test config "
     "failed, value:15"},
    {"EhtSuRateAbove15", CaseDirection::Tx, RvxItemMode::Step, [](RvxCaseFacts& f) { f.rate = 32; },
     "WIFI TX Test Case_4: incorrect rate(32) for preamble(13)",
     "Section:[WIFI TX Test Case_4], Keyword:incorrect rate for preamble,Parse WIFI Test config "
     "failed, value:13"},
    {"EhtDlOfdmaRate", CaseDirection::Tx, RvxItemMode::List,
     [](RvxCaseFacts& f) {
         f.preamble = 15;
         f.rate = 2;
     },
     "WIFI TX Test Case_4: incorrect rate(2) for preamble(15)",
     "Section:[WIFI TX Test Case_4], Keyword:incorrect rate for preamble,Parse WIFI Test config "
     "failed, value:15"},
    {"EhtSuGuard", CaseDirection::Tx, RvxItemMode::Step,
     [](RvxCaseFacts& f) { f.guardInterval = 4; },
     "WIFI TX Test Case_4: incorrect guard interval(4) for preamble(13)",
     "Section:[WIFI TX Test Case_4], Keyword:incorrect guard interval for preamble,Parse WIFI "
     "Test config failed, value:13"},
    {"EhtTbGuard3", CaseDirection::Tx, RvxItemMode::Step, [](RvxCaseFacts& f) { f.preamble = 16; },
     "WIFI TX Test Case_4: incorrect guard interval(3) for preamble(16)",
     "Section:[WIFI TX Test Case_4], Keyword:incorrect guard interval for preamble,Parse WIFI "
     "Test config failed, value:16"},
    {"EhtHePreamble", CaseDirection::Rx, RvxItemMode::Step, [](RvxCaseFacts& f) { f.preamble = 8; },
     "WIFI RX Test Case_4: incorrect preamble(8) for 11BE",
     "Section:[WIFI RX Test Case_4], Keyword:incorrect preamble for 11BE,Parse WIFI Test config "
     "failed, value:8"},
    {"RxAnt4Band0", CaseDirection::Rx, RvxItemMode::Step, [](RvxCaseFacts& f) { f.ant = 4; },
     "WIFI RX Test Case_4: incorrect band(0) for ANT4",
     "Section:[WIFI RX Test Case_4], Keyword:incorrect band for ANT4,Parse WIFI Test config "
     "failed, value:0"},
    {"TxBandOutOfRange", CaseDirection::Tx, RvxItemMode::Step,
     [](RvxCaseFacts& f) { f.dbdcBand = 5; }, "", "WIFI TX Test Case_4: incorrect DBDC band(5)"},
    {"RxBandNegative", CaseDirection::Rx, RvxItemMode::List,
     [](RvxCaseFacts& f) { f.dbdcBand = -1; }, "", "WIFI RX Test Case_4: incorrect DBDC band(-1)"},
};

// Named by their row in test listings.
void PrintTo(const RuleCase& row, std::ostream* os) {
    *os << row.name;
}

class RvxCaseRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RvxCaseRule, RejectsItsFixtureWithTheExactTexts) {
    const RuleCase& row = GetParam();
    RvxCaseFacts facts = GoodEhtCase(4);
    row.spoil(facts);
    const wifi::RvxCaseVerdict verdict = CheckRvxCase(facts, row.direction, row.mode);
    EXPECT_FALSE(verdict.passed);
    EXPECT_EQ(verdict.message, row.message);
    EXPECT_EQ(verdict.detail, row.detail);
}

INSTANTIATE_TEST_SUITE_P(EachRule, RvxCaseRule, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PassCase {
    const char* name;
    CaseDirection direction;
    void (*shape)(RvxCaseFacts&);
};

const PassCase kPassCases[] = {
    {"GoodEht", CaseDirection::Tx, [](RvxCaseFacts&) {}},
    {"RxBand3", CaseDirection::Rx, [](RvxCaseFacts& f) { f.dbdcBand = 3; }},
    {"RxAnt4Band3", CaseDirection::Rx,
     [](RvxCaseFacts& f) {
         f.ant = 4;
         f.dbdcBand = 3;
     }},
    {"Bw320OnItsChannels", CaseDirection::Tx,
     [](RvxCaseFacts& f) {
         f.cbw = 12;
         f.dbw = 12;
         f.channels = {31, 63, 191};
     }},
    // The preamble rules are 802.11be's only.
    {"AxWithEhtPreamble", CaseDirection::Tx,
     [](RvxCaseFacts& f) {
         f.testCondition = 5;
         f.preamble = 8;
         f.rate = 32;
         f.guardInterval = 7;
     }},
    {"EhtSuRate13", CaseDirection::Tx,
     [](RvxCaseFacts& f) {
         f.rate = 13;
         f.cbw = 0;
         f.dbw = 0;
         f.nss = 4;
     }},
    {"EhtDlOfdmaRate15", CaseDirection::Tx,
     [](RvxCaseFacts& f) {
         f.preamble = 15;
         f.rate = 15;
     }},
    {"EhtTbGuard2", CaseDirection::Rx,
     [](RvxCaseFacts& f) {
         f.preamble = 16;
         f.guardInterval = 2;
     }},
    {"TxBand2", CaseDirection::Tx, [](RvxCaseFacts& f) { f.dbdcBand = 2; }},
    // Channel 47 is refused only in a 320 MHz case.
    {"ChannelCheckedOnlyAt320", CaseDirection::Tx,
     [](RvxCaseFacts& f) {
         f.cbw = 1;
         f.dbw = 1;
         f.rate = 7;
         f.channels = {47};
     }},
};

void PrintTo(const PassCase& row, std::ostream* os) {
    *os << row.name;
}

class RvxCasePass : public ::testing::TestWithParam<PassCase> {};

TEST_P(RvxCasePass, ValuesNoRuleNamesPassInBothModes) {
    const PassCase& row = GetParam();
    RvxCaseFacts facts = GoodEhtCase(9);
    row.shape(facts);
    for (RvxItemMode mode : {RvxItemMode::Step, RvxItemMode::List}) {
        const wifi::RvxCaseVerdict verdict = CheckRvxCase(facts, row.direction, mode);
        EXPECT_TRUE(verdict.passed) << verdict.message << " | " << verdict.detail;
        EXPECT_EQ(verdict.detail, "");
    }
}

INSTANTIATE_TEST_SUITE_P(EachShape, RvxCasePass, ::testing::ValuesIn(kPassCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A channel listed twice in a Tx or Rx case is refused in step and list mode alike, naming
// the case and the channel; the calibration's cases are not judged by it.
TEST(RvxCaseChecks, AChannelListedTwiceIsRefusedInStepAndListMode) {
    RvxCaseFacts facts = GoodEhtCase(9);
    facts.channels = {36, 40, 36};
    for (CaseDirection direction : {CaseDirection::Tx, CaseDirection::Rx}) {
        for (RvxItemMode mode : {RvxItemMode::Step, RvxItemMode::List}) {
            const wifi::RvxCaseVerdict verdict = CheckRvxCase(facts, direction, mode);
            EXPECT_FALSE(verdict.passed);
            EXPECT_NE(verdict.detail.find("Test Case_9]"), std::string::npos) << verdict.detail;
            EXPECT_NE(verdict.detail.find("value:36"), std::string::npos) << verdict.detail;
        }
    }
    facts.channels = {36, 40};
    EXPECT_TRUE(CheckRvxCase(facts, CaseDirection::Tx, RvxItemMode::Step).passed);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
