/*
 * Drives CMmrfAdjustedTxPowerAgent against a simulated phone and checks both what the agent
 * returns and which commands and log lines it produces. Each test sets capability bits, a power
 * profile or CFG text, builds an agent with a handle and a CQuorErrorStatus, and only then
 * queries, looks up or parses. Three paths are covered: adjusted-power answers cached per Tx step,
 * per-route maximum powers that replace the 999 dBm marker, and wanted-power offsets read from CFG
 * keys whose form depends on the modem generation. Failures are injected at the command level to
 * separate the errors that throw from those that only return false or leave a table empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dynamic_test_support.h"
#include "mmrf_test_phone.h"
#include "quorsim/mmrf_power.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;
using mmrf_testing::LinesWith;

// Indexes into the phone's MMRF capability items. Support() sets the item at such an index to 1,
// and the dynamic tests add kMmrfFirstItem to it when they write the capability profile directly.
constexpr size_t kPerRouteMaxPrf = 45;
constexpr size_t kRouteSizeExtend = 50;
constexpr size_t kDynamicQuery = 52;
constexpr size_t kBwExtend = 64;
constexpr size_t kAdjustedQuery = 87;

// Builds one Tx step to ask about. txPower is in 1/256 dBm, so 5120 means 20 dBm. The frequency,
// bandwidth and RB values are the same for each step, which leaves verifyIndex and txPower to tell
// the steps of a test apart; band can vary too but does not take part in the lookup.
AdjustedTxPowerRequest Step(uint16_t verifyIndex, int16_t txPower, uint16_t band = 1) {
    AdjustedTxPowerRequest request{};
    request.verifyIndex = verifyIndex;
    request.band = band;
    request.frequency = 19500;
    request.bandwidth = 10;
    request.rbStart = 0;
    request.rbLength = 50;
    request.txPower = txPower;
    return request;
}

// Fixture for the tests on the static phone. Its one status_ is handed to the agents the tests
// build, so after a failed command a test can read the error there as well as in the thrown
// object.
class AdjustedTxPowerAgentTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    // Only sets bits and clears none, so calls add up within a test. A loop that needs a different
    // set of capabilities per case has to reset Phone().mmrf first.
    void Support(std::initializer_list<size_t> items) {
        for (const size_t item : items) {
            Phone().mmrf.items[item] = 1;
        }
    }
    void UsePower(const quorsim::mmrf_power::PowerProfile& profile) {
        quorsim::mmrf_power::SetProfile(Id(), profile);
    }
    CQuorErrorStatus status_;
};

// The sizes sit on the edges of the split: exactly one full command, one request over (1707 = 1706
// + 1), and exactly two full commands (3412 = 2 * 1706), which must not be followed by an empty
// third one.
TEST_F(AdjustedTxPowerAgentTest, RequestsGoInCommandsOf1706) {
    UseCormPhone();
    Support({kAdjustedQuery});
    struct Case {
        size_t requests;
        std::vector<unsigned int> commands;
    };
    for (const Case& c : {Case{1706, {1706}}, Case{1707, {1706, 1}}, Case{3412, {1706, 1706}}}) {
        // The command counts and journal entries compared below must belong to this case alone, so
        // the bench is reset on each pass.
        quorsim::ResetBench();
        CMmrfAdjustedTxPowerAgent agent(Handle(), id_, 0, &status_);
        agent.SetAdjustedTxPowerQueryEnable(true);
        std::vector<AdjustedTxPowerRequest> requests;
        for (size_t i = 0; i < c.requests; ++i) {
            // Distinct verify indexes keep the steps from sharing a cache key. The largest is
            // 3411, well within 16 bits.
            requests.push_back(Step(static_cast<uint16_t>(i), 0));
        }
        EXPECT_TRUE(agent.QueryAdjustedTxPowerInfo(requests));
        EXPECT_EQ(quorsim::mmrf_power::AdjustedPowerRequestCounts(Id()), c.commands) << c.requests;
        // Each command gives the phone 5000 ms.
        size_t queries = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == "QUOR_MMRf_QueryAdjustedTxPowerInfo_r") {
                ++queries;
                // The timeout is the first field of the journal entry, so the text up to the first
                // space is compared and the rest of the entry may vary.
                EXPECT_EQ(entry.fields.substr(0, entry.fields.find(' ')), "timeout=5000")
                    << entry.fields;
            }
        }
        EXPECT_EQ(queries, c.commands.size());
        // Starts at a value the lookup cannot yield here, so 0.0 proves that the agent wrote it.
        // The last request travels in the last command, which shows that later commands are stored
        // too. Outputs that are not wanted may be null.
        float power = -1.0f;
        EXPECT_TRUE(agent.GetAdjustedTxPower(requests.back(), &power, nullptr, nullptr, nullptr));
        EXPECT_FLOAT_EQ(power, 0.0f);
    }
}

// Covers the scale of each returned value and the key of the cache. A lookup has to repeat the
// verify index and the exact signed txPower of the request, while a different band still matches.
TEST_F(AdjustedTxPowerAgentTest, AnswersAreScaledAndKeyedWithoutTheBand) {
    UseCormPhone();
    Support({kAdjustedQuery});
    quorsim::mmrf_power::PowerProfile profile;
    // Each offset has its own scale: 512/256 = 2 dB for the adjustment, 256/256 = 1 for the MPR,
    // 32/32 = 1 for the wanted offset and 8/8 = 1 for pcmax. The adjusted power is then 5120/256 +
    // 2 = 22.
    profile.offsetsByVerifyIndex[7] = {512, 256, 32, 8};
    UsePower(profile);
    CMmrfAdjustedTxPowerAgent agent(Handle(), id_, 0, &status_);
    agent.SetAdjustedTxPowerQueryEnable(true);
    ASSERT_TRUE(agent.QueryAdjustedTxPowerInfo({Step(7, 5120, 1), Step(7, -1, 1)}));

    float adjusted = 0, mpr = 0, wanted = 0, pcmax = 0;
    // Band 3 finds the band-1 answer.
    ASSERT_TRUE(agent.GetAdjustedTxPower(Step(7, 5120, 3), &adjusted, &mpr, &wanted, &pcmax));
    EXPECT_FLOAT_EQ(adjusted, 22.0f);
    EXPECT_FLOAT_EQ(mpr, 1.0f);
    EXPECT_FLOAT_EQ(wanted, 1.0f);
    EXPECT_FLOAT_EQ(pcmax, 1.0f);
    EXPECT_EQ(LinesWith("AdjustedTxPower = 20.00 + 2.00 = 22.00"), 1u);
    // txPower -1 and +1 (1/256 dB) are different steps.
    EXPECT_TRUE(agent.GetAdjustedTxPower(Step(7, -1), &adjusted, &mpr, &wanted, &pcmax));
    // A marker value, to show that a failed lookup leaves the caller's output as it was.
    adjusted = 123.0f;
    EXPECT_FALSE(agent.GetAdjustedTxPower(Step(7, 1), &adjusted, &mpr, &wanted, &pcmax));
    EXPECT_FLOAT_EQ(adjusted, 123.0f);
    EXPECT_EQ(LinesWith("[GetAdjustedTxPower] Request info not found"), 1u);
}

// Answers are checked against their requests in order, and the first mismatch ends the saving.
// What was stored before it stays usable, but the overall result is false, so a caller may not
// take false to mean that the cache is empty.
TEST_F(AdjustedTxPowerAgentTest, AMismatchedAnswerFailsAndKeepsTheEarlierOnes) {
    UseCormPhone();
    Support({kAdjustedQuery});
    quorsim::mmrf_power::PowerProfile profile;
    // Counted from zero: the answer to Step(2, 0) comes back with another verify index. The log
    // line therefore names index 1 and verify index 3, although 2 was asked for.
    profile.misechoedAnswer = 1;
    UsePower(profile);
    CMmrfAdjustedTxPowerAgent agent(Handle(), id_, 0, &status_);
    agent.SetAdjustedTxPowerQueryEnable(true);
    EXPECT_FALSE(agent.QueryAdjustedTxPowerInfo({Step(1, 0), Step(2, 0), Step(3, 0)}));
    EXPECT_EQ(LinesWith("Save Dut Result -- Failed -- Index:(1), Verify Index:(3)"), 1u);
    float power = 0;
    EXPECT_TRUE(agent.GetAdjustedTxPower(Step(1, 0), &power, nullptr, nullptr, nullptr));
    // The step with verify index 3 was asked for, but its place comes after the mismatch, so
    // nothing is found for it. The wrongly echoed 3 is not stored under that key either.
    EXPECT_FALSE(agent.GetAdjustedTxPower(Step(3, 0), &power, nullptr, nullptr, nullptr));

    // Now the command itself is refused, rather than answered wrongly. The log must carry the
    // function name and the phone's result code.
    quorsim::failures::Inject({"QUOR_MMRf_QueryAdjustedTxPowerInfo_r", 1, 1, Id(), 9, "busy"});
    EXPECT_FALSE(agent.QueryAdjustedTxPowerInfo({Step(4, 0)}));
    EXPECT_EQ(LinesWith("[QueryAdjustedTxPowerInfo] Execute Dut Command -- Failed -- "
                        "FunctionCall:(QUOR_MMRf_QueryAdjustedTxPowerInfo_r), QuorResult:(9)"),
              1u);
    // Two commands were sent, the first answered, the second refused.
    EXPECT_EQ(LinesWith("[QueryAdjustedTxPowerInfo] Execute Dut Command -- "
                        "FunctionCall:(QUOR_MMRf_QueryAdjustedTxPowerInfo_r)"),
              2u);
    EXPECT_EQ(LinesWith("[QueryAdjustedTxPowerInfo] Execute Dut Command -- Done -- "
                        "FunctionCall:(QUOR_MMRf_QueryAdjustedTxPowerInfo_r)"),
              1u);
}

// Enabling takes both the capability bit and the switch. Setting the switch on a phone without the
// bit leaves the query disabled, and having the bit without the switch does the same.
TEST_F(AdjustedTxPowerAgentTest, TheQueryNeedsSupportAndTheSwitch) {
    UseCormPhone();
    CMmrfAdjustedTxPowerAgent unsupported(Handle(), id_, 0, &status_);
    unsupported.SetAdjustedTxPowerQueryEnable(true);
    EXPECT_FALSE(unsupported.IsAdjustedTxPowerQueryEnabled());
    EXPECT_FALSE(unsupported.QueryAdjustedTxPowerInfo({Step(1, 0)}));
    Support({kAdjustedQuery});
    CMmrfAdjustedTxPowerAgent off(Handle(), id_, 0, &status_);
    EXPECT_FALSE(off.QueryAdjustedTxPowerInfo({Step(1, 0)}));
    // The enabled check comes before the empty check: an empty list fails while the switch is off
    // and succeeds once it is on. That makes three "does not support" lines (one from the first
    // agent, two from this one) and one "requestVec is empty" line, with no command sent.
    EXPECT_FALSE(off.QueryAdjustedTxPowerInfo({}));
    off.SetAdjustedTxPowerQueryEnable(true);
    EXPECT_TRUE(off.QueryAdjustedTxPowerInfo({}));
    EXPECT_EQ(Sent("QUOR_MMRf_QueryAdjustedTxPowerInfo_r"), 0u);
    EXPECT_EQ(LinesWith("[QueryAdjustedTxPowerInfo] Target does not support query adjusted Tx "
                        "power info"),
              3u);
    EXPECT_EQ(LinesWith("[QueryAdjustedTxPowerInfo] requestVec is empty (no Tx step requested), "
                        "no need to query info from target"),
              1u);
}

// The word max in a power list becomes the marker 999.0, which only makes sense if the phone can
// later supply a real maximum. Without that capability the parse throws 4004 and the detail names
// the missing support.
TEST_F(AdjustedTxPowerAgentTest, UplinkPowersReadMaxOnlyWithThePerRouteQuery) {
    UseCormPhone();
    UseCfg("[S]\nup=max,20\nnine=1,2,3,4,5,6,7,8,9\n");
    TIniFile* cfg = Handle()->GetCfg();
    CMmrfAdjustedTxPowerAgent without(Handle(), id_, 0, &status_);
    // In and out: the caller passes how many values it has room for and gets back how many were
    // read.
    int count = 8;
    float values[8] = {};
    try {
        without.ParseUplinkPower(cfg, "S", "up", &count, values);
        // Reached only if nothing was thrown. ADD_FAILURE records the failure at this point, so a
        // missing exception cannot pass unnoticed; the other try blocks here work the same way.
        ADD_FAILURE() << "max needs the per-route query";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4004);
        EXPECT_STREQ(status.GetDetail(), "support_per_route_max_prf_query");
    }
    // A missing key is an ordinary false, not an error, and leaves count at its old value.
    EXPECT_FALSE(without.ParseUplinkPower(cfg, "S", "absent", &count, values));
    EXPECT_EQ(count, 8);

    Support({kPerRouteMaxPrf});
    CMmrfAdjustedTxPowerAgent with(Handle(), id_, 0, &status_);
    ASSERT_TRUE(with.ParseUplinkPower(cfg, "S", "up", &count, values));
    EXPECT_EQ(count, 2);
    EXPECT_FLOAT_EQ(values[0], 999.0f);
    EXPECT_FLOAT_EQ(values[1], 20.0f);
    // The CFG line has nine values and the caller claims room for nine, yet only eight come back.
    // That upper limit keeps the parse inside the eight-element array. A smaller count, such as 3
    // below, is the tighter limit and wins.
    count = 9;
    ASSERT_TRUE(with.ParseUplinkPower(cfg, "S", "nine", &count, values));
    EXPECT_EQ(count, 8);
    EXPECT_FLOAT_EQ(values[7], 8.0f);
    count = 3;
    ASSERT_TRUE(with.ParseUplinkPower(cfg, "S", "nine", &count, values));
    EXPECT_EQ(count, 3);
}

// A request carries its step's power in 1/256 dBm in 16 bits, cut toward zero. Without the
// per-route query the maximum's marker stays 999 dBm: a large request, the field's top, never a
// wrapped level.
TEST(AdjustedTxPowerRequestField, AStepPowerTakesItsFieldAndTheMarkerItsTop) {
    // Worked values: 127.99 * 256 = 32765.44 is cut to 32765 and 0.003 * 256 = 0.768 to 0. 128.0
    // gives 32768, one above the field's top, and is held at 32767, while -128.0 gives -32768 and
    // still fits. 999.0 would be 255744 and is held at the top as well.
    const struct {
        float dbm;
        int16_t field;
    } cases[] = {{23.0f, 23 * 256}, {-50.5f, -12928}, {0.003f, 0},     {127.99f, 32765},
                 {-128.0f, -32768}, {999.0f, 32767},  {128.0f, 32767}, {-999.0f, -32768}};
    for (const auto& c : cases) {
        EXPECT_EQ(CMmrfAdjustedTxPowerAgent::RequestTxPower(c.dbm), c.field) << c.dbm;
    }
}

// A route with five rising bandwidth limits and falling maxima. The maxima are in 1/32 dB: 736/32
// = 23.0, 720/32 = 22.5, 704/32 = 22.0, 688/32 = 21.5. bwNum is only what the record claims and
// may be zero or larger than what it holds, which the tests use on purpose.
quorsim::mmrf_power::MaxPrfRoute Route(uint16_t compRoute, uint16_t bwNum) {
    quorsim::mmrf_power::MaxPrfRoute route;
    route.band = 1;
    route.compRoute = compRoute;
    route.bwNum = bwNum;
    route.boundariesKhz = {5000, 10000, 20000, 40000, 50000};
    route.maxPrf = {736, 720, 704, 688, 672};
    return route;
}

TEST_F(AdjustedTxPowerAgentTest, MaxPowerTranslatesByTheSmallestBoundaryThatHoldsTheBandwidth) {
    UseCormPhone();
    Support({kPerRouteMaxPrf});
    quorsim::mmrf_power::PowerProfile profile;
    // The place in this list is the Tx test path. Path 0 has three bandwidths, up to 20000 kHz;
    // path 1 has none, so each lookup on it fails; path 2 claims seven.
    profile.maxPrfRoutes = {Route(40, 3), Route(7, 0), Route(9, 7)};
    UsePower(profile);
    CMmrfAdjustedTxPowerAgent agent(Handle(), id_, 0, &status_);
    agent.QueryPerRouteMaxPrfInfo();
    EXPECT_EQ(Sent("QUOR_MMRf_GetMaxPrfPerRoute_V7_r"), 1u);
    struct Case {
        double mhz;
        float expected;
    };
    for (const Case& c : {Case{5.0, 23.0f}, Case{7.5, 22.5f}, Case{20.0, 22.0f}, Case{1.4, 23.0f},
                          Case{0.9999, 23.0f}}) {
        EXPECT_FLOAT_EQ(agent.TranslateTxPower(0, c.mhz, 999.0f), c.expected) << c.mhz;
    }
    // Only the marker 999.0 itself is replaced. Values on either side pass through unchanged, even
    // those above it.
    EXPECT_FLOAT_EQ(agent.TranslateTxPower(0, 5.0, 998.9f), 998.9f);
    EXPECT_FLOAT_EQ(agent.TranslateTxPower(0, 5.0, 1000.0f), 1000.0f);
    EXPECT_FLOAT_EQ(agent.GetMaxTxPower(0, 10.0), 22.5f);
    // Each lookup names its own operation and the kHz it was asked for.
    EXPECT_EQ(
        LinesWith("CMmrfAdjustedTxPowerAgent::TranslateTxPower(): Replace to new max txPower: "
                  "22.500000 compRoute: 0, bwBoundaryKhz: 7500 "),
        1u);
    EXPECT_EQ(LinesWith("CMmrfAdjustedTxPowerAgent::GetMaxTxPower(): Replace to new max txPower: "
                        "22.500000 compRoute: 0, bwBoundaryKhz: 10000 "),
              1u);
    // Runs a translation that must throw 4005. The marker is passed because another power would be
    // returned without a table lookup.
    const auto fails = [&](uint16_t path, double mhz, const char* detail) {
        try {
            agent.TranslateTxPower(path, mhz, 999.0f);
            ADD_FAILURE() << "path " << path << " at " << mhz << " MHz must fail";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4005);
            EXPECT_STREQ(status.GetDetail(), detail);
        }
    };
    // Two kinds of miss with different details. On a known path with no boundary large enough the
    // message ends with the bandwidth in kHz; for path 3, which is not in the table of three, only
    // the path is named.
    fails(0, 25.0, "Info not found in max power table, Tx test path: 0, bandwidth: 25000");
    fails(1, 5.0, "Info not found in max power table, Tx test path: 1, bandwidth: 5000");
    fails(3, 5.0, "Info not found in max power table, Tx test path: 3");
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::TranslateTxPower() "),
              3u);
    // A short record claiming seven bandwidths keeps its four.
    EXPECT_EQ(agent.GetMaxPrfTable().at(2).size(), 4u);
    EXPECT_FLOAT_EQ(agent.GetMaxTxPower(2, 40.0), 21.5f);
    // The table's header and a route's row, whole: five boundaries and five maxima, the short
    // record's fifth place zero.
    const auto linesEndingWith = [](const std::string& text) {
        size_t count = 0;
        for (const std::string& line : mmrf_testing::g_lines) {
            count += line.size() >= text.size() &&
                     line.compare(line.size() - text.size(), text.size(), text) == 0;
        }
        return count;
    };
    EXPECT_EQ(linesEndingWith("Band, Comp route,      BW0      BW1      BW2      BW3      BW4"
                              "  MaxPrf_BW0  MaxPrf_BW1  MaxPrf_BW2  MaxPrf_BW3  MaxPrf_BW4"),
              1u);
    EXPECT_EQ(linesEndingWith("   1,          9,    5000,   10000,   20000,   40000,       0,"
                              "      23.00,      22.50,      22.00,      21.50,       0.00,"),
              1u);
    // A route's Tx test path is its place in the list the table was built from.
    uint16_t path = 99;
    EXPECT_TRUE(agent.FindMaxPrfTestPath(9, &path));
    EXPECT_EQ(path, 2u);
    EXPECT_TRUE(agent.FindMaxPrfTestPath(7, &path));
    EXPECT_EQ(path, 1u);
    // The lookup is by compRoute, not by place: 9 and 7 are found at places 2 and 1, while no
    // route has 41.
    EXPECT_FALSE(agent.FindMaxPrfTestPath(41, &path));
}

// Without the capability the query sends nothing and does not fail. The marker then stays 999.0 in
// TranslateTxPower, while GetMaxTxPower falls back to 23.0, so the two methods differ when there
// is no table.
TEST_F(AdjustedTxPowerAgentTest, WithoutThePerRouteQueryNothingIsLoaded) {
    UseCormPhone();
    CMmrfAdjustedTxPowerAgent agent(Handle(), id_, 0, &status_);
    agent.QueryPerRouteMaxPrfInfo();
    EXPECT_EQ(Sent("QUOR_MMRf_GetMaxPrfPerRoute_V7_r"), 0u);
    EXPECT_FLOAT_EQ(agent.TranslateTxPower(0, 5.0, 999.0f), 999.0f);
    EXPECT_FLOAT_EQ(agent.GetMaxTxPower(0, 5.0), 23.0f);
}

// The capability bits choose the command, and the command limits how many bandwidths arrive. Route
// 40 has five, but only the extended dynamic command delivers them all; the other two stop at
// four.
TEST_F(AdjustedTxPowerAgentTest, MaxPowerCommandsFollowTheCapabilityBits) {
    UseCormPhone();
    quorsim::mmrf_power::PowerProfile profile;
    profile.maxPrfRoutes = {Route(40, 5), Route(41, 2)};
    UsePower(profile);
    struct Case {
        std::vector<size_t> bits;
        const char* command;
        size_t bandwidths;
    };
    for (const Case& c :
         {Case{{kRouteSizeExtend}, "QUOR_MMRf_GetMaxPrfPerRoute_V7_2_r", 4},
          Case{{kDynamicQuery}, "QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_data_r", 4},
          Case{{kDynamicQuery, kBwExtend}, "QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_data_Ext_r", 5}}) {
        // Drops the bits of the previous case. They would otherwise add up and select a different
        // command.
        Phone().mmrf = {};
        Support({kPerRouteMaxPrf});
        for (const size_t bit : c.bits) {
            Support({bit});
        }
        CMmrfAdjustedTxPowerAgent agent(Handle(), id_, 0, &status_);
        // The phone's journal runs on through the loop, so the check is for one more command than
        // before, not for a total of one.
        const size_t before = Sent(c.command);
        agent.QueryPerRouteMaxPrfInfo();
        EXPECT_EQ(Sent(c.command), before + 1) << c.command;
        ASSERT_EQ(agent.GetMaxPrfTable().size(), 2u) << c.command;
        EXPECT_EQ(agent.GetMaxPrfTable().at(0).size(), c.bandwidths) << c.command;
    }
}

// The extended dynamic command is the exception: when it fails, the agent logs the result code and
// carries on with an empty table. The other commands throw 4001, so callers have to expect both
// outcomes.
TEST_F(AdjustedTxPowerAgentTest, FailedMaxPowerQueriesThrowOrLeaveTheTableEmpty) {
    UseCormPhone();
    quorsim::mmrf_power::PowerProfile profile;
    profile.maxPrfRoutes = {Route(40, 2)};
    UsePower(profile);
    Support({kPerRouteMaxPrf, kDynamicQuery, kBwExtend});
    CMmrfAdjustedTxPowerAgent extended(Handle(), id_, 0, &status_);
    // Fills the table first. Without this successful query, the empty table after the failure
    // would not show that old rows are dropped.
    extended.QueryPerRouteMaxPrfInfo();
    ASSERT_EQ(extended.GetMaxPrfTable().size(), 1u);
    quorsim::failures::Inject(
        {"QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_data_Ext_r", 1, 1, Id(), 6, "no data"});
    EXPECT_NO_THROW(extended.QueryPerRouteMaxPrfInfo());
    // No zero maxima stand in for the phone's answer.
    EXPECT_TRUE(extended.GetMaxPrfTable().empty());
    EXPECT_EQ(LinesWith("DynamicQueryMaxPowerPerRoute(6)"), 1u);

    struct Case {
        std::vector<size_t> bits;
        const char* command;
    };
    // Dynamic query uses two commands, DQ_cnt and DQ_data, and a failure of either one must throw.
    for (const Case& c : {Case{{}, "QUOR_MMRf_GetMaxPrfPerRoute_V7_r"},
                          Case{{kDynamicQuery}, "QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_cnt_r"},
                          Case{{kDynamicQuery}, "QUOR_MMRf_GetMaxPrfPerRoute_V7_DQ_data_r"}}) {
        Phone().mmrf = {};
        Support({kPerRouteMaxPrf});
        for (const size_t bit : c.bits) {
            Support({bit});
        }
        CMmrfAdjustedTxPowerAgent agent(Handle(), id_, 0, &status_);
        quorsim::failures::Inject({c.command, 1, 1, Id(), 6, "refused"});
        try {
            agent.QueryPerRouteMaxPrfInfo();
            ADD_FAILURE() << c.command << " failing must throw";
        } catch (const CQuorErrorStatus& status) {
            // The error reaches the caller twice, as the thrown object and in the status given to
            // the constructor, and its detail contains the name of the failed command.
            EXPECT_EQ(status.GetCode(), 4001) << c.command;
            EXPECT_NE(std::string(status.GetDetail()).find(c.command), std::string::npos);
            EXPECT_EQ(status_.GetCode(), 4001);
        }
    }
}

// A fixed list of Tx test paths to use in place of the phone's own. The entry's index is the path
// number, and at() throws for a path beyond the list.
class FixedTxTestPaths : public IMaxPrfTxTestPaths {
  public:
    explicit FixedTxTestPaths(std::vector<MaxPrfRouteEntry> paths) : m_paths(std::move(paths)) {}
    uint16_t GetTxTestPathCount() override { return static_cast<uint16_t>(m_paths.size()); }
    MaxPrfRouteEntry GetTxTestPathEntry(uint16_t path) override { return m_paths.at(path); }

  private:
    std::vector<MaxPrfRouteEntry> m_paths;
};

// For this modem generation the maxima come from the IMaxPrfTxTestPaths object rather than from a
// per-route command, as the zero count of V7 commands confirms.
TEST_F(AdjustedTxPowerAgentTest, DornAndElvaTakeTheTestUnitPathsInOrder) {
    Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(6);
    Support({kPerRouteMaxPrf});
    CMmrfAdjustedTxPowerAgent agent(Handle(), id_, 0, &status_);
    MaxPrfRouteEntry path;
    path.band = 3;
    path.comp_route = 77;
    path.bw_num = 1;
    path.bw_boundary_khz[0] = 20000;
    path.max_prf[0] = 736;
    MaxPrfRouteEntry empty = path;
    // A path without bandwidths must keep its place. If it were left out of the table, the entry
    // after it would move from path 1 to path 0 and each later lookup would read the wrong route.
    empty.bw_num = 0;
    // Ownership of the path source passes to the agent. It has to be set before the query, which
    // builds the table from it.
    agent.UseTxTestPaths(
        std::make_unique<FixedTxTestPaths>(std::vector<MaxPrfRouteEntry>{empty, path}));
    agent.QueryPerRouteMaxPrfInfo();
    EXPECT_EQ(LinesWith("QueryPerRouteMaxPrfInfo(), Gen98"), 1u);
    EXPECT_EQ(Sent("QUOR_MMRf_GetMaxPrfPerRoute_V7_r"), 0u);
    EXPECT_FLOAT_EQ(agent.GetMaxTxPower(1, 20.0), 23.0f);
    EXPECT_THROW(agent.GetMaxTxPower(0, 1.4), CQuorErrorStatus);
}

// The first argument maps a band to its verify indexes, the second lists the bandwidths. Positions
// form the key, not the values: index 10 is first and uses the plain band key, 11 is second and
// uses Route_CA0, while bandwidths 3 and 5 become BW0 and BW1.
TEST_F(AdjustedTxPowerAgentTest, WantedPowerOffsetsUpToGenerationFiveUseCaRouteKeys) {
    UseCormPhone();
    UseCfg(
        "[LTE TPC table]\n"
        "BAND1_BW0_TPC_WANTED_P_OFFSET=0.5\n"
        "BAND1_Route_CA0_BW0_TPC_WANTED_P_OFFSET=1.5\n"
        "BAND1_Route_CA0_BW1_TPC_WANTED_P_OFFSET=2.5\n");
    CMmrfAdjustedTxPowerAgent agent(Handle(), id_, 0, &status_);
    WantedPowerOffsetMap offsets;
    // Results are stored by bandwidth and then by verify index. Band 0 is skipped, so 12 gets no
    // entry at all, whereas a missing key, as for bandwidth 5 and index 10, is stored as 0.0.
    agent.ParseWantedPowerOffset({{1, {10, 11}}, {0, {12}}}, {3, 5}, offsets);
    EXPECT_DOUBLE_EQ(offsets.at(3).at(10), 0.5);
    EXPECT_DOUBLE_EQ(offsets.at(3).at(11), 1.5);
    EXPECT_DOUBLE_EQ(offsets.at(5).at(11), 2.5);
    EXPECT_DOUBLE_EQ(offsets.at(5).at(10), 0.0);
    EXPECT_EQ(offsets.at(3).count(12), 0u);

    // With the phone's own answers nothing is read.
    Support({kAdjustedQuery});
    CMmrfAdjustedTxPowerAgent querying(Handle(), id_, 0, &status_);
    // Once the phone can answer queries about adjusted power, the CFG offsets are not needed, and
    // the map stays empty even though a matching key exists.
    querying.SetAdjustedTxPowerQueryEnable(true);
    WantedPowerOffsetMap untouched;
    querying.ParseWantedPowerOffset({{1, {10}}}, {3}, untouched);
    EXPECT_TRUE(untouched.empty());
}

// A handle whose modem is of a generation the CFG keys do not cover (the library's own
// handle reports 0 to 7 only).
class GenerationHandle : public QUORCalibrationLibrary_HANDLE {
  public:
    explicit GenerationHandle(uint8_t generation) : m_generation(generation) {}
    uint8_t GetModemGenerationByCapability() override { return m_generation; }

  private:
    uint8_t m_generation;
};

// Every generation up to 5, no modem (0) among them, names the offsets by band, CA route and
// bandwidth position.
TEST_F(AdjustedTxPowerAgentTest, GenerationsUpToFiveReadTheCaRouteKeys) {
    for (const uint8_t generation : {uint8_t{0}, uint8_t{1}, uint8_t{4}, uint8_t{5}}) {
        SCOPED_TRACE(static_cast<int>(generation));
        GenerationHandle handle(generation);
        mmrf_testing::UseCfgText(&handle, folder_,
                                 "[LTE TPC table]\n"
                                 "BAND7_BW1_TPC_WANTED_P_OFFSET=0.75\n"
                                 "BAND7_Route_CA1_BW1_TPC_WANTED_P_OFFSET=-1.25\n"
                                 "BAND7_TPC_WANTED_P_OFFSET=3.0\n");
        CQuorErrorStatus status;
        CMmrfAdjustedTxPowerAgent agent(&handle, id_, 0, &status);
        WantedPowerOffsetMap offsets;
        // Bandwidth 20 is at position 1, so its keys contain BW1. Index 40 reads the plain key, 41
        // would need Route_CA0, which is absent, and 42 reads Route_CA1, giving -1.25.
        agent.ParseWantedPowerOffset({{7, {40, 41, 42}}}, {10, 20}, offsets);
        EXPECT_DOUBLE_EQ(offsets.at(20).at(40), 0.75);
        EXPECT_DOUBLE_EQ(offsets.at(20).at(42), -1.25);
        // No key: 0.0, never the band-wide value of the later generations.
        EXPECT_DOUBLE_EQ(offsets.at(20).at(41), 0.0);
        EXPECT_DOUBLE_EQ(offsets.at(10).at(40), 0.0);
    }
}

TEST_F(AdjustedTxPowerAgentTest, GenerationsBeyondSevenAreRefusedWith4004) {
    static const std::string kWarning =
        "[Warning] QUORCalibrationLibrary::CMmrfAdjustedTxPowerAgent::ParseWantedPowerOffset() "
        "Target may not support parse wanted power offset from cfg file.";
    // 8 is the first generation past the supported range and 255 the largest the type can hold.
    for (const uint8_t generation : {uint8_t{8}, uint8_t{90}, uint8_t{255}}) {
        SCOPED_TRACE(static_cast<int>(generation));
        mmrf_testing::g_lines.clear();
        GenerationHandle handle(generation);
        CQuorErrorStatus status;
        CMmrfAdjustedTxPowerAgent agent(&handle, id_, 0, &status);
        WantedPowerOffsetMap offsets;
        // An entry from an earlier parse, to show that a refused call does not clear the caller's
        // map.
        offsets[7][99] = 4.0;

        // Nothing to read is no error, whatever the generation.
        EXPECT_NO_THROW(agent.ParseWantedPowerOffset({{1, {10}}}, {}, offsets));
        EXPECT_NO_THROW(agent.ParseWantedPowerOffset({{0, {10, 11}}, {2, {}}}, {0, 1}, offsets));
        EXPECT_EQ(LinesWith("Target may not support"), 0u);

        try {
            // Band 0 is passed over and band 3 is the first with something to read, so the error
            // comes from there. Two indexes are waiting, yet there must be only one warning.
            agent.ParseWantedPowerOffset({{0, {5}}, {3, {20, 21}}}, {2}, offsets);
            ADD_FAILURE() << "an unsupported generation must throw";
        } catch (const CQuorErrorStatus& caught) {
            EXPECT_EQ(caught.GetCode(), 4004);
            EXPECT_STREQ(caught.GetDetail(), "Modem gen does not support wanted power offset");
        }
        // One warning, and no line of its own for the error: the caller reports it.
        ASSERT_EQ(LinesWith("Target may not support"), 1u);
        EXPECT_EQ(LinesWith(kWarning), 1u);
        EXPECT_EQ(LinesWith("Modem gen does not support"), 0u);
        // What the caller had stored stays; nothing was stored for the refused route.
        EXPECT_DOUBLE_EQ(offsets.at(7).at(99), 4.0);
        EXPECT_EQ(offsets[2].count(20), 0u);
    }
}

// The handle keeps a known modem generation for the library's life, so each generation gets
// a handle id of its own.
class DynamicPowerAgentTest : public target_testing::DynamicPhoneTest {
  protected:
    explicit DynamicPowerAgentTest(uint32_t id) : DynamicPhoneTest(id) {}
    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }
    // The phone says it has LTE, so the handle's generation is the LTE one.
    void UseLteWorldMode() {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        // The profile's items start at an offset, so kMmrfFirstItem is added to the item's own
        // index.
        profile.mmrf[quorsim::capability::kMmrfFirstItem + kMmrfItemRatmapSupportWm] =
            quorsim::capability::Capable(0x30);
        quorsim::capability::SetProfile(Id(), profile);
    }
    testing_support::TemporaryFolder folder_;
};
class DornPowerAgentTest : public DynamicPowerAgentTest {
  protected:
    DornPowerAgentTest() : DynamicPowerAgentTest(26) {}
};
class ElvaPowerAgentTest : public DynamicPowerAgentTest {
  protected:
    ElvaPowerAgentTest() : DynamicPowerAgentTest(27) {}
};

constexpr char kCidCfg[] =
    "[LTE TPC table]\n"
    "BAND3_TPC_WANTED_P_OFFSET=1.5\n"
    "BAND3_CID4_BW0_TPC_WANTED_P_OFFSET=2.25\n"
    "BAND3_CID0_BW0_TPC_WANTED_P_OFFSET=-0.5\n";

// From generation 6 on, keys use a calibration CID taken from the phone's verify-index records
// instead of a CA route position. An index with no usable record falls back to CID 0, and a
// missing CID key falls back to the value for the whole band.
TEST_F(DornPowerAgentTest, GenerationSixMapsVerifyIndexesToCalibrationCids) {
    quorsim::dynamic::UseDornPhone(Id());
    UseLteWorldMode();
    Edit([](quorsim::dynamic::DynamicProfile& profile) {
        // The outer index selects the RAT, 0 for LTE and 1 for NR; the inner one selects the
        // verify-index records.
        quorsim::dynamic::Rows& rows = profile.lists[0][1];
        rows.clear();
        MMTST_VERIFY_IDX_SX_INFO_V8_T row{};
        row.verifyIndex = 20;
        row.band = 3;
        row.cid = 4;  // calibration CID 4
        quorsim::dynamic::Append(&rows, row);
        // The same row is changed and appended again, so the band stays 3. It also keeps CID 4,
        // which shows that cidKind alone rules the record out.
        row.verifyIndex = 21;
        row.cidKind = 1;  // not a calibration CID
        row.cid = 4;
        quorsim::dynamic::Append(&rows, row);
    });
    UseCfg(kCidCfg);
    CQuorErrorStatus status;
    CMmrfAdjustedTxPowerAgent agent(&Handle(), id_, 0, &status);
    WantedPowerOffsetMap offsets;
    // Bandwidth 0 is at position 0, where both CID keys exist: index 20 has CID 4 and reads 2.25,
    // while 21 and 22 read CID 0 and get -0.5. Position 1 has no CID key, so 1.5 is used.
    agent.ParseWantedPowerOffset({{3, {20, 21, 22}}}, {0, 1}, offsets);
    EXPECT_DOUBLE_EQ(offsets.at(0).at(20), 2.25);
    EXPECT_DOUBLE_EQ(offsets.at(0).at(21), -0.5);  // CID 0
    EXPECT_DOUBLE_EQ(offsets.at(0).at(22), -0.5);  // no record: CID 0
    EXPECT_DOUBLE_EQ(offsets.at(1).at(20), 1.5);   // the band-wide value
}

TEST_F(ElvaPowerAgentTest, GenerationSevenReadsTheCidKindAndTheCid) {
    quorsim::dynamic::UseElvaPhone(Id());
    UseLteWorldMode();
    Edit([](quorsim::dynamic::DynamicProfile& profile) {
        quorsim::dynamic::Rows& rows = profile.lists[0][1];
        rows.clear();
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        row.verifyIndex = 30;
        row.band = 3;
        row.cidKind = 0;
        row.cid = 4;
        quorsim::dynamic::Append(&rows, row);
        // Still carries CID 4 from the row before. If the kind were ignored, index 31 would read
        // 2.25 instead of the -0.5 of CID 0.
        row.verifyIndex = 31;
        row.cidKind = 1;  // an RSE CID does not count
        quorsim::dynamic::Append(&rows, row);
    });
    UseCfg(kCidCfg);
    CQuorErrorStatus status;
    CMmrfAdjustedTxPowerAgent agent(&Handle(), id_, 0, &status);
    WantedPowerOffsetMap offsets;
    agent.ParseWantedPowerOffset({{3, {30, 31}}}, {0}, offsets);
    EXPECT_DOUBLE_EQ(offsets.at(0).at(30), 2.25);
    EXPECT_DOUBLE_EQ(offsets.at(0).at(31), -0.5);
}

// The offsets are LTE keys: an agent of the NR RAT maps the verify indexes through the phone's
// LTE Tx records too, not its NR ones.
TEST_F(ElvaPowerAgentTest, TheCidsComeFromTheLteRecordsWhateverTheAgentsRat) {
    quorsim::dynamic::UseElvaPhone(Id());
    UseLteWorldMode();
    Edit([](quorsim::dynamic::DynamicProfile& profile) {
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        row.verifyIndex = 30;
        row.band = 3;
        row.cid = 4;
        profile.lists[0][1].clear();
        quorsim::dynamic::Append(&profile.lists[0][1], row);
        // The NR list holds the same verify index with CID 9, whose key is worth 7.0. A lookup in
        // the wrong list would therefore show up as 7.0 instead of 2.25.
        row.cid = 9;
        profile.lists[1][1].clear();
        quorsim::dynamic::Append(&profile.lists[1][1], row);
    });
    UseCfg(std::string(kCidCfg) + "BAND3_CID9_BW0_TPC_WANTED_P_OFFSET=7.0\n");
    CQuorErrorStatus status;
    // The third argument is the RAT, here NR; the other tests pass 0.
    CMmrfAdjustedTxPowerAgent agent(&Handle(), id_, 1, &status);
    WantedPowerOffsetMap offsets;
    agent.ParseWantedPowerOffset({{3, {30}}}, {0}, offsets);
    EXPECT_DOUBLE_EQ(offsets.at(0).at(30), 2.25);
}

// The records are needed to form the keys, so a failed query must not fall back quietly to CID 0.
// The code is 4004, as for an unsupported generation, but the detail is empty, which tells the two
// apart.
TEST_F(ElvaPowerAgentTest, AFailedVerifyIndexQueryThrows4004) {
    quorsim::dynamic::UseElvaPhone(Id());
    UseLteWorldMode();
    quorsim::failures::Inject({"QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r", 1, 0, Id(), 6, "x"});
    CQuorErrorStatus status;
    CMmrfAdjustedTxPowerAgent agent(&Handle(), id_, 0, &status);
    WantedPowerOffsetMap offsets;
    try {
        agent.ParseWantedPowerOffset({{3, {30}}}, {0}, offsets);
        ADD_FAILURE() << "a failed verify-index query must throw";
    } catch (const CQuorErrorStatus& caught) {
        EXPECT_EQ(caught.GetCode(), 4004);
        EXPECT_STREQ(caught.GetDetail(), "");
    }
}

// No path source is set with UseTxTestPaths here, so the agent builds the paths itself from the
// phone's verify-index records. Three records give three table entries, in the same order.
TEST_F(ElvaPowerAgentTest, ElvaMaxPowerComesFromTheTestUnitTxPaths) {
    quorsim::dynamic::UseElvaPhone(Id());
    UseLteWorldMode();
    quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
    capability.mmrf[quorsim::capability::kMmrfFirstItem + kPerRouteMaxPrf] =
        quorsim::capability::Capable(0);
    quorsim::capability::SetProfile(Id(), capability);
    // Keep the three Tx paths that have a maximum-power row (verify indexes 10, 11, 12).
    Edit([](quorsim::dynamic::DynamicProfile& profile) {
        quorsim::dynamic::Rows& rows = profile.lists[0][1];
        // The rows are kept as raw bytes, so the new length is three records times the record
        // size.
        rows.resize(3 * sizeof(MMTST_VERIFY_IDX_INFO_V9_T));
    });
    CQuorErrorStatus status;
    CMmrfAdjustedTxPowerAgent agent(&Handle(), id_, 0, &status);
    agent.QueryPerRouteMaxPrfInfo();
    ASSERT_EQ(agent.GetMaxPrfTable().size(), 3u);
    EXPECT_FLOAT_EQ(agent.GetMaxTxPower(0, 15.0), 22.0f);  // 20000 kHz, 704
    EXPECT_FLOAT_EQ(agent.GetMaxTxPower(2, 20.0), 23.0f);
    // The largest boundary on path 2 is below 25000 kHz, and a bandwidth that does not fit is an
    // error rather than a use of the last row.
    EXPECT_THROW(agent.GetMaxTxPower(2, 25.0), CQuorErrorStatus);
    EXPECT_EQ(Sent("QUOR_MMRf_GetMaxPrfPerRoute_V7_r"), 0u);
}

TEST_F(DornPowerAgentTest, AFailedVerifyIndexQueryThrows4004ButEmptyListsReadNothing) {
    quorsim::dynamic::UseDornPhone(Id());
    UseLteWorldMode();
    Edit([](quorsim::dynamic::DynamicProfile& profile) { profile.lists[0].erase(1); });
    quorsim::failures::Inject({"QUOR_MMRf_EN_Dynamic_Query_V8_DQ_data_r", 1, 0, Id(), 6, "x"});
    CQuorErrorStatus status;
    CMmrfAdjustedTxPowerAgent agent(&Handle(), id_, 0, &status);
    WantedPowerOffsetMap offsets;
    // The failure is already injected, so passing without an exception shows that the phone is not
    // asked when nothing needs a CID: band 0 is skipped and band 3 has no indexes. The call below
    // has one index to map and must throw.
    EXPECT_NO_THROW(agent.ParseWantedPowerOffset({{0, {20}}, {3, {}}}, {0}, offsets));
    try {
        agent.ParseWantedPowerOffset({{3, {20}}}, {0}, offsets);
        ADD_FAILURE() << "a failed verify-index query must throw";
    } catch (const CQuorErrorStatus& caught) {
        EXPECT_EQ(caught.GetCode(), 4004);
        EXPECT_STREQ(caught.GetDetail(), "");
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
