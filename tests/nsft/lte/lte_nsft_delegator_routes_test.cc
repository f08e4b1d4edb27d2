#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lte_nsft_elva_bench_phone.h"
#include "foundation/status/error_detail.h"
#include "nsft/lte/lte_nsft_delegator.h"
#include "nsft/lte/lte_nsft_route_rules.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/lte_nr_modes.h"
#include "support/each_call_fails.h"
#include "target/dynamic_test_support.h"
#include "target/lte_band_records.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_nsft_testing;
using target_testing::LinesWith;
using U16s = std::vector<uint16_t>;

// The Elva bench phone of lte_nsft_elva_bench_phone.h.
class LteNsftRoutesTest : public target_testing::DynamicPhoneTest {
  protected:
    LteNsftRoutesTest() : DynamicPhoneTest(27) {}

    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        Edit(lte_nsft_testing::SeedTxPaths);
        handle_->ResetTargetInfo();
    }
    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }

    struct Owner {
        explicit Owner(LteNsftRoutesTest& test)
            : agent(test.handle_, kLteRat), delegator(test.handle_, test.id_) {
            delegator.SetErrorStatus(&status);
            delegator.SetNsftRouteAgent(&agent);
        }
        CQuorErrorStatus status;
        CMmrfNsftRouteAgent agent;
        CLteNsftDelegator delegator;
    };

    // The TX route table as a V7 test builds it: the agent's list, less what the CFG bypasses.
    std::map<uint16_t, U16s> TxRoutes() {
        Owner owner(*this);
        NsftBandRouteList list;
        if (!owner.delegator.GetNsftTxRouteList(list, false)) {
            throw std::runtime_error("route list query failed");
        }
        owner.delegator.RemoveBypassListRoute(list, false);
        std::map<uint16_t, U16s> table;
        for (const auto& entry : list) {
            if (!entry.routes.empty() || entry.band == 3 || entry.band == 41) {
                table[entry.band] = entry.routes;
            }
        }
        return table;
    }

    testing_support::TemporaryFolder folder_;
};

TEST_F(LteNsftRoutesTest, FrontEndAndLayoutGroupTakeOutTheMatchingRoutesOfTheBand) {
    struct Case {
        const char* cfg;
        U16s band3;
        U16s band41;
    };
    const Case cases[] = {
        {"LTE_TX_BYPASS_FE_BAND3=4.2\n", {11}, {20}},      // FE 4 in group 2: route 12 only
        {"LTE_TX_BYPASS_FE_BAND3=4\n", {11}, {20}},        // FE 4 in any group
        {"LTE_TX_BYPASS_FE_BAND3=4.1\n", {11, 12}, {20}},  // no FE 4 in group 1
        {"LTE_TX_BYPASS_FE_BAND3=1, 4-2\n", {}, {20}},
        {"LTE_TX_BYPASS_FE_BAND41=4.2\n", {11, 12}, {}},
        {"LTE_RX_BYPASS_FE_BAND3=4\n", {11, 12}, {20}},  // the RX key leaves TX alone
        {"x=1\n", {11, 12}, {20}},
    };
    for (const Case& c : cases) {
        UseCfg(std::string("[LTE NSFT Common Settings]\n") + c.cfg);
        const std::map<uint16_t, U16s> table = TxRoutes();
        ASSERT_EQ(table.count(3), 1u) << c.cfg;
        ASSERT_EQ(table.count(41), 1u) << c.cfg << ": an emptied band keeps its entry";
        EXPECT_EQ(table.at(3), c.band3) << c.cfg;
        EXPECT_EQ(table.at(41), c.band41) << c.cfg;
    }
    EXPECT_GE(LinesWith("[Bypass]TX Verify idx:( 12), Band:( 3), FE:(4) FE layout group:(2) "
                        "RF route:(780) "),
              1u);
    EXPECT_GE(LinesWith("[TX] [Band 41] Route: "), 1u);
}

std::string Repeated(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// With a third band-3 path, 13 on FE 0 (layout group 1): a text naming no front end takes none
// out, FE 0 neither. Only the first 2048 bytes of token text are read, the text shifted one
// byte on: a token whose first character is the text's 2047th is read only up to there, one
// starting at the 2048th is not read at all.
TEST_F(LteNsftRoutesTest, TheLayoutWalkReadsOnlyTheTokensOfItsTextsFirst2048Bytes) {
    Edit([](quorsim::dynamic::DynamicProfile& p) {
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        row.verifyIndex = 13;
        row.band = 3;
        row.fe = 0;
        row.feLayoutGroup = 1;
        row.rfRoute = 0x30D;
        row.startFrequency = 1710000;
        row.endFrequency = 1785000;
        row.defaultPath = 1;
        quorsim::dynamic::Append(&p.lists[0][1], row);
    });
    handle_->ResetTargetInfo();
    struct Case {
        const char* name;
        std::string value;
        U16s band3;
    };
    const Case cases[] = {
        {"no number", ",", {11, 12, 13}},
        {"FE 0", "0", {11, 12}},
        {"FE 4 at the text's 2047th byte", std::string(2046, ',') + "4", {11, 13}},
        {"FE 42 cut after its 4", std::string(2046, ',') + "42", {11, 13}},
        {"FE 1 at the 2048th byte", std::string(2047, ',') + "1", {11, 12, 13}},
        // The bytes hold 1,024 tokens: 1,023 times FE 0, FE 4 at the 2047th byte; the FE 1
        // tokens after them lie outside.
        {"1,024 tokens inside", Repeated("0,", 1023) + "4," + Repeated("1,", 100), {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCfg("[LTE NSFT Common Settings]\nLTE_TX_BYPASS_FE_BAND3=" + c.value + "\n");
        const std::map<uint16_t, U16s> table = TxRoutes();
        ASSERT_EQ(table.count(3), 1u);
        EXPECT_EQ(table.at(3), c.band3);
    }
    EXPECT_GE(LinesWith("[Bypass]TX Verify idx:( 13), Band:( 3), FE:(0) FE layout group:(1) "
                        "RF route:(781) "),
              1u);
}

// On a Dorn phone (seeded TX verify indexes 1: band 1, FE 2 and 2: band 3, FE 2, both default
// paths) with three more band-1 paths that are not default: 3 (FE 4), 4 (FE 2) and 5 (FE 0). A
// key whose text names no front end takes none out, FE 0 neither.
TEST_F(LteNsftRoutesTest, DornRemovesListedFrontEndsOrEveryPathButTheDefault) {
    quorsim::dynamic::UseDornPhone(Id());
    Edit([](quorsim::dynamic::DynamicProfile& p) {
        for (const auto& [vi, fe] : {std::pair<uint16_t, uint16_t>{3, 4}, {4, 2}, {5, 0}}) {
            MMTST_VERIFY_IDX_SX_INFO_V8_T row{};
            row.verifyIndex = vi;
            row.band = 1;
            row.fe = fe;
            row.sx = 1;
            row.startFrequency = 1920000;
            row.endFrequency = 1980000;
            row.defaultPath = 0;
            quorsim::dynamic::Append(&p.lists[0][1], row);
        }
    });
    handle_->ResetTargetInfo();
    struct Case {
        const char* cfg;
        U16s band1;
    };
    const Case cases[] = {
        {"LTE_TX_BYPASS_FE_BAND1=4\n", {1, 4, 5}},
        {"LTE_TX_BYPASS_FE_BAND1=2,4\n", {5}},
        {"LTE_TX_BYPASS_FE_BAND1=0\n", {1, 3, 4}},
        {"LTE_TX_BYPASS_FE_BAND1=,\n", {1, 3, 4, 5}},
        {"LTE_TX_TEST_DEFAULT_SX_ONLY=1\n", {1}},
        {"LTE_RX_TEST_DEFAULT_SX_ONLY=1\nLTE_TX_BYPASS_FE_BAND3=4\n", {1, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        UseCfg(std::string("[LTE NSFT Common Settings]\n") + c.cfg);
        const std::map<uint16_t, U16s> table = TxRoutes();
        const auto band1 = table.find(1);
        EXPECT_EQ(band1 == table.end() ? U16s{} : band1->second, c.band1) << c.cfg;
        EXPECT_EQ(table.at(3), U16s{2}) << c.cfg;  // its one path is a default path on FE 2
    }
    EXPECT_GE(LinesWith("[Bypass][TX] Band:( 1), Verify Index:(  3), FE:(4) SX:(1) is default "
                        "path:(0) "),
              1u);
    // Each band's bypass reading says whether only default paths are tested, and its text.
    EXPECT_EQ(LinesWith("=== Parse Bypass Config, Test Default SX Only:(0), Band:(1), Bypass "
                        "FE:(2,4) ==="),
              1u);
    EXPECT_EQ(LinesWith("=== Parse Bypass Config, Test Default SX Only:(1), Band:(1), Bypass "
                        "FE:() ==="),
              1u);
}

TEST_F(LteNsftRoutesTest, RouteQuestionsAnswerFromTheTestPaths) {
    UseCfg("[LTE NSFT Common Settings]\nx=1\n");
    Owner owner(*this);
    CLteNsftDelegator& d = owner.delegator;
    struct Partial {
        uint16_t frequency;  // 100 kHz
        uint16_t route;
        bool outside;
    };
    const Partial partial[] = {
        {17100, 11, false}, {17850, 11, false}, {17099, 11, true},
        {17851, 11, true},  {25000, 20, false}, {27000, 20, true},
        {24959, 20, true},  {17500, 99, false},  // a route the phone lacks: tested, not bypassed
    };
    for (const Partial& p : partial) {
        EXPECT_EQ(d.CheckRoutePartialFrequency(p.frequency, p.route, false), p.outside)
            << p.route << " at " << p.frequency;
    }

    // The phone pairs TX 11 with RX 21 (band 3); RX 20 is band 1.
    uint16_t rx = 0;
    ASSERT_TRUE(d.GetTxToRxSyncRoute(11, rx));
    EXPECT_EQ(rx, 21);
    uint16_t band = 77;
    ASSERT_TRUE(d.GetTxTestSyncRxBand(21, band));
    EXPECT_EQ(band, 3);
    ASSERT_TRUE(d.GetTxTestSyncRxBand(20, band));
    EXPECT_EQ(band, 1);
    // An RX route the phone lacks has no band: a failure, not band 0 as an answer.
    EXPECT_FALSE(d.GetTxTestSyncRxBand(99, band));
    EXPECT_EQ(band, 0);
    std::map<uint16_t, uint16_t> pseudo;
    ASSERT_TRUE(d.GetRxToTxPseudoTRxRoute(pseudo));
    EXPECT_EQ(pseudo.at(21), 11);
    EXPECT_EQ(pseudo.at(20), 10);
}

TEST_F(LteNsftRoutesTest, AnUnknownRouteOrAMissingAgentFailsTheBypass) {
    UseCfg("[LTE NSFT Common Settings]\nLTE_TX_BYPASS_FE_BAND3=4\n");
    Owner owner(*this);
    NsftBandRouteList list = {{3, {11, 99, 12}}};
    try {
        owner.delegator.RemoveBypassListRoute(list, false);
        FAIL() << "route 99 has no attributes";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4005);
        EXPECT_STREQ(e.GetDetail(), "Get Tx test path attribute failed");
    }
    EXPECT_EQ(owner.status.GetCode(), 4005);

    CLteNsftDelegator alone(handle_, id_);
    CQuorErrorStatus status;
    alone.SetErrorStatus(&status);
    NsftBandRouteList none;
    EXPECT_THROW(alone.GetNsftTxRouteList(none, true), CQuorErrorStatus);
    EXPECT_STREQ(status.GetDetail(), "NULL pointer:m_nsftRouteAgent");
}

TEST_F(LteNsftRoutesTest, AFailingPhoneCallFailsTheRouteTable) {
    const std::string cfg = "[LTE NSFT Common Settings]\nLTE_TX_BYPASS_FE_BAND3=4.2\n";
    UseCfg(cfg);
    ASSERT_EQ(TxRoutes().at(3), U16s{11});
    const std::vector<testing_support::JournalCall> calls = testing_support::JournalCalls(Id());
    ASSERT_FALSE(calls.empty());
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        TearDown();
        SetUp();
        UseCfg(cfg);
    };
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        bool failed = false;
        try {
            const std::map<uint16_t, U16s> table = TxRoutes();
            // A table built without the failed answer must not look like the phone's.
            failed = table.count(3) == 0 || table.at(3) != U16s{11};
        } catch (const std::exception&) {
            failed = true;
        } catch (const CQuorErrorStatus&) {
            failed = true;
        }
        EXPECT_TRUE(failed);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// An older bench phone (LTE RF generation 5, Corm, or 4 before it) that reports the partial
// bands of its routes in 100 kHz when its LTE capability announces them.
class LteNsftOlderPartialBandTest : public target_testing::DynamicPhoneTest {
  protected:
    LteNsftOlderPartialBandTest() : DynamicPhoneTest(26) {}

    void UsePhone(uint32_t generation, bool announcesPartialBands) {
        quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
        capability.lte[quorsim::capability::kLteFirstCalibrationItem + kLteItemGenerationVersion] =
            quorsim::capability::Capable(generation);
        capability.lte[quorsim::capability::kLteFirstCalibrationItem + kLteItemNsftPartialBand] =
            announcesPartialBands ? quorsim::capability::Capable(0) : 0u;
        quorsim::capability::SetProfile(Id(), capability);
        quorsim::lte_nr_modes::ModeProfile modes = quorsim::lte_nr_modes::Profile(Id());
        // Tx route 5 covers 1720-1750 MHz of band 3 (a later entry of the same route is not
        // the phone's answer); Rx route 7 covers 1810-1830 MHz.
        modes.partialTx = {{3, 5, 17200, 17500}, {3, 5, 17000, 17850}};
        modes.partialRx = {{3, 7, 18100, 18300}};
        modes.partialTxCount = 2;
        modes.partialRxCount = 1;
        quorsim::lte_nr_modes::SetProfile(Id(), modes);
        handle_->ResetTargetInfo();
    }
};

TEST_F(LteNsftOlderPartialBandTest, AFrequencyOutsideTheReportedPartialBandIsBypassed) {
    struct Question {
        uint16_t frequency, route;
        bool isRx, outside;
    };
    const Question questions[] = {
        {17200, 5, false, false}, {17500, 5, false, false},  // the ends belong to it
        {17199, 5, false, true},  {17501, 5, false, true},
        {17600, 5, false, true},   // the route's first entry decides
        {17000, 7, false, false},  // route 7 reports an Rx band only: its Tx is tested
        {18000, 7, true, true},   {18200, 7, true, false},
        {18200, 9, true, false},  // no entry: tested
    };
    for (const uint32_t generation : {5u, 4u}) {
        SCOPED_TRACE(generation);
        TearDown();
        SetUp();
        UsePhone(generation, true);
        CQuorErrorStatus status;
        CLteNsftDelegator d(handle_, id_);
        d.SetErrorStatus(&status);
        ASSERT_EQ(d.ModemGeneration(), generation == 5 ? MODEM_GEN_TYPE_CORM : MODEM_GEN_TYPE_BEXO);
        target_testing::g_lines.clear();
        for (const Question& q : questions) {
            EXPECT_EQ(d.CheckRoutePartialFrequency(q.frequency, q.route, q.isRx), q.outside)
                << q.route << (q.isRx ? " RX at " : " TX at ") << q.frequency;
        }
        EXPECT_EQ(Sent("QUOR_ERf_GetPartialBandInfo_r"), 1u);  // asked once
        EXPECT_EQ(LinesWith("Support:("), 7u);  // one line per question with an entry
        EXPECT_EQ(LinesWith("TX Band:( 3), Route:(  5), StartFreq:(17200), EndFreq:(17500), "
                            "UL Freq:(17199), Support:(0)"),
                  1u);
    }
}

// A Corm phone bypasses the routes its CFG lists, route by route in each band entry: the
// route that moves into a removed route's place is examined next.
TEST_F(LteNsftOlderPartialBandTest, CormBypassesTheListedRoutesOfEveryBandEntry) {
    UsePhone(5, false);
    testing_support::TemporaryFolder folder;
    mmrf_testing::UseCfgText(handle_, folder,
                             "[LTE NSFT Common Settings]\n"
                             "LTE NSFT bypass TX route list=3,7\n"
                             "LTE NSFT bypass RX route list=12\n");
    CQuorErrorStatus status;
    CLteNsftDelegator d(handle_, id_);
    d.SetErrorStatus(&status);
    ASSERT_EQ(d.ModemGeneration(), MODEM_GEN_TYPE_CORM);
    d.ParseNsftBypassTxRouteList("LTE NSFT Common Settings");
    d.ParseNsftBypassRxRouteList("LTE NSFT Common Settings");
    const auto routesOf = [](const NsftBandRouteList& list) {
        std::vector<U16s> routes;
        for (const MmrfCompensationRouteEntry& entry : list) {
            routes.push_back(entry.routes);
        }
        return routes;
    };
    NsftBandRouteList tx = {{1, {3, 5, 7}}, {3, {7, 3, 9}}, {7, {3}}};
    target_testing::g_lines.clear();
    d.RemoveBypassListRoute(tx, false);
    EXPECT_EQ(routesOf(tx), (std::vector<U16s>{{5}, {9}, {}}));
    for (const char* line : {"Bypass - [TX] Band  1, route  3", "Bypass - [TX] Band  1, route  7",
                             "Bypass - [TX] Band  3, route  7", "Bypass - [TX] Band  3, route  3",
                             "Bypass - [TX] Band  7, route  3"}) {
        EXPECT_EQ(LinesWith(line), 1u) << line;
    }
    EXPECT_EQ(LinesWith("Bypass - ["), 5u);
    // The Rx table takes the Rx list only.
    NsftBandRouteList rx = {{1, {3, 12, 7, 12}}};
    target_testing::g_lines.clear();
    d.RemoveBypassListRoute(rx, true);
    EXPECT_EQ(routesOf(rx), (std::vector<U16s>{{3, 7}}));
    EXPECT_EQ(LinesWith("Bypass - [RX] Band  1, route 12"), 2u);
    EXPECT_EQ(LinesWith("Bypass - ["), 2u);
}

TEST_F(LteNsftOlderPartialBandTest, WithoutTheAnnouncementOrWithARefusedQueryNothingPasses) {
    UsePhone(5, false);
    {
        CQuorErrorStatus status;
        CLteNsftDelegator d(handle_, id_);
        d.SetErrorStatus(&status);
        target_testing::g_lines.clear();
        EXPECT_FALSE(d.CheckRoutePartialFrequency(17199, 5, false));
        EXPECT_FALSE(d.CheckRoutePartialFrequency(18000, 7, true));
        EXPECT_EQ(Sent("QUOR_ERf_GetPartialBandInfo_r"), 0u);
        EXPECT_EQ(LinesWith("Support:("), 0u);
    }
    UsePhone(5, true);
    quorsim::FailureSpec refused;
    refused.function = "QUOR_ERf_GetPartialBandInfo_r";
    refused.handle = Id();
    quorsim::failures::Inject(refused);
    CQuorErrorStatus status;
    CLteNsftDelegator d(handle_, id_);
    d.SetErrorStatus(&status);
    try {
        d.CheckRoutePartialFrequency(17199, 5, false);
        FAIL() << "a refused partial-band query answered";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 4001);
    }
}

// Corm has no test paths to take a sync band from: no answer, and the band is not written. A
// generation before Corm has no bypass rule at all: the table is refused as a flow error and
// left as it was.
TEST_F(LteNsftOlderPartialBandTest, OlderGenerationsHaveNoSyncBandAndBexoNoBypassRule) {
    UsePhone(5, false);
    {
        CQuorErrorStatus status;
        CLteNsftDelegator d(handle_, id_);
        d.SetErrorStatus(&status);
        ASSERT_EQ(d.ModemGeneration(), MODEM_GEN_TYPE_CORM);
        uint16_t band = 77;
        target_testing::g_lines.clear();
        EXPECT_FALSE(d.GetTxTestSyncRxBand(7, band));
        EXPECT_EQ(band, 77);
        EXPECT_EQ(LinesWith("GetTxTestSyncRxBand() Gen"), 1u);
    }
    TearDown();
    SetUp();
    UsePhone(4, false);
    CQuorErrorStatus status;
    CLteNsftDelegator d(handle_, id_);
    d.SetErrorStatus(&status);
    ASSERT_EQ(d.ModemGeneration(), MODEM_GEN_TYPE_BEXO);
    NsftBandRouteList tx = {{1, {3, 5}}};
    target_testing::g_lines.clear();
    try {
        d.RemoveBypassListRoute(tx, false);
        ADD_FAILURE() << "a generation without a bypass rule passed";
    } catch (const CQuorErrorStatus& e) {
        EXPECT_EQ(e.GetCode(), 3000);
        EXPECT_STREQ(e.GetDetail(), ErrorDetailInvalidEnum("m_mdGen").c_str());
    }
    EXPECT_EQ(tx.front().routes, (U16s{3, 5}));
    EXPECT_EQ(LinesWith("cause TX bypass fail"), 1u);
    EXPECT_EQ(LinesWith("===== TX Route Table ====="), 0u) << "no table after the refusal";
}

TEST(LteNsftRouteRules, AttributeTextListsTheKnownKindsInOrder) {
    uint16_t fe = 1, sx = 0, isDefault = 1, band = 3, group = 2;
    EXPECT_EQ(FormatTestPathAttributes(std::map<int32_t, uint16_t*>{
                  {kLtePathIsDefault, &isDefault}, {kLtePathFe, &fe}, {kLtePathSx, &sx}}),
              "FE:(1) SX:(0) is default path:(1) ");
    EXPECT_EQ(FormatTestPathAttributes(std::map<int32_t, uint16_t*>{{kLtePathBand, &band},
                                                                    {kLtePathLayoutGroup, &group}}),
              "FE layout group:(2) ");
    uint32_t rfRoute = 70000;
    EXPECT_EQ(FormatTestPathAttributes(std::map<int32_t, uint32_t*>{{kLtePathRfRoute, &rfRoute}}),
              "RF route:(70000) ");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
