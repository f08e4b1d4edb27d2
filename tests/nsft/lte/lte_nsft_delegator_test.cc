/*
 * Checks how CLteNsftDelegator turns CFG text and a simulated phone's answers into LTE test cases,
 * check limits and expected Tx powers. The fixture seeds the phone's bands, test paths and route
 * maxima, then loads a CFG; a test that needs other text replaces it with UseCfg. An Owner wires
 * the delegator to its collaborators through raw pointers, so those must be set before parsing.
 * Expected powers also depend on order: the common switches are parsed and the route maxima
 * queried before a power is asked for. Refusals arrive as thrown CQuorErrorStatus objects, and
 * many checks count captured log lines in the shared target_testing::g_lines.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "nsft/lte/lte_nsft_delegator.h"
#include "quorsim/capability.h"
#include "quorsim/dynamic.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::LinesWith;

// Offset from kMmrfFirstItem of the capability word that announces per-route maxima. SetUp makes
// it capable; the expected-power test sets it to 0 to get a phone without them, which changes both
// the power cap and whether "max" may be written in the CFG.
constexpr size_t kPerRouteMaxPrfItem = 45;
constexpr size_t kRatMapItem = kMmrfItemRatmapSupportWm;  // the phone has LTE

// The bench's truth of the Dorn phone: bands 1, 41 and 3 in this order, eleven Tx test paths
// of band 1 whose maximum power is 23 dBm up to 20 MHz, except the last (test path 10): 25.0
// dBm up to 10 MHz and 24.0 dBm up to 20 MHz.
constexpr uint16_t kBands[] = {1, 41, 3};
// Serves both as the inclusive bound of the seeding loops and as the index of the one path with a
// higher maximum. Its verify index is 100 + 10 = 110, and path 11 is the first the phone lacks,
// which the expected-power test relies on.
constexpr uint16_t kMaxPowerPath = 10;
constexpr double kPathMaxDbm10Mhz = 25.0;
constexpr double kPathMaxDbm20Mhz = 24.0;

// Many expected values below are tied to this text. Case 1 gives twenty uplink powers and no
// downlink ones, case 2 gives only downlink powers, case 3 uses the older layout with bit maps,
// and case 5 exists only to be filtered out. The filter also names case 4, which has no section
// and so adds nothing.
constexpr char kCfg[] =
    "[LTE NSFT Common Settings]\n"
    "Test Case Filter=1,2,3,4\n"
    "LTE NSFT bypass TX route list=5,3,5,1\n"
    "[LTE NSFT Test Case_1]\n"
    "BAND Indicator=BAND1\n"
    "MCS Mode=16\n"
    "Uplink Frequency(100Khz)=19500\n"
    "Downlink Frequency(1Khz)=2140099\n"
    "Uplink Power(dBm)=max,20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2\n"
    "[LTE NSFT Test Case_2]\n"
    "BAND Indicator=BAND3\n"
    "Downlink RSSI Power (dBm)=-60,-70,-80\n"
    "Downlink BER Power (dBm)=-90,-91,-92,-93\n"
    "[LTE NSFT Test Case_3]\n"
    "BAND Indicator=BAND41\n"
    "Uplink Power (dBm)=10,20,23\n"
    "EVM Test Bit Map=1,0\n"
    "TX Power Delta High Range (dBm)=1,2\n"
    "Downlink Power (dBm)=-60,-70,-80\n"
    "BER Test Bit Map=1,0,0\n"
    "RSRP Test Bit Map=0,0,0\n"
    "RSRQ Test Bit Map=0,0,1\n"
    "RSSI Test Bit Map=0,0,0\n"
    "SNR Test Bit Map=0,1\n"
    "[LTE NSFT Test Case_5]\n"
    "BAND Indicator=BAND1\n";

// Fixture for tests that parse against the seeded phone. SetUp and TearDown can also be called
// from inside a test, as the failing-call sweep does, so both must leave the fixture ready for
// another round.
class LteNsftDelegatorTest : public target_testing::DynamicPhoneTest {
  protected:
    LteNsftDelegatorTest() : DynamicPhoneTest(26) {}

    // The order counts: the base prepares the bench, the Dorn profile is installed, and only then
    // are its lists replaced. The capability words come after that, and each of those writes also
    // resets the handle's target info, so the seeded lists need no reset of their own here.
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseDornPhone(Id());
        Edit([](quorsim::dynamic::DynamicProfile& profile) {
            // The position of a band in this list becomes the test case's bandIndex, so the order
            // 1, 41, 3 yields indexes 0, 1 and 2. Reordering kBands breaks the bandIndex
            // expectations.
            quorsim::dynamic::Rows& bands = profile.lists[0][0];
            bands.clear();
            for (const uint16_t band : kBands) {
                quorsim::dynamic::Append(&bands, MMTST_TRX_BAND_INFO_T{band, 0, 0});
            }
            quorsim::dynamic::Rows& paths = profile.lists[0][1];
            paths.clear();
            // The bound is inclusive: p runs from 0 to 10 and gives eleven paths with verify
            // indexes 100 to 110. GetExpectedTxPower is later asked by path position (0 to 10),
            // not by verify index.
            for (uint16_t p = 0; p <= kMaxPowerPath; ++p) {
                MMTST_VERIFY_IDX_SX_INFO_V8_T row{};
                row.verifyIndex = static_cast<uint16_t>(100 + p);
                row.band = 1;
                row.startFrequency = 1920000;
                row.endFrequency = 1980000;
                row.defaultPath = 1;
                quorsim::dynamic::Append(&paths, row);
            }
            // These rows belong to the paths above through verifyIndex, so both loops must use the
            // same 100 + p. A path without a row here would have no maximum to report.
            quorsim::dynamic::Rows& maxima = profile.lists[0][13];
            maxima.clear();
            for (uint16_t p = 0; p <= kMaxPowerPath; ++p) {
                const bool high = p == kMaxPowerPath;
                MMTST_TX_INFO_EXT_V8_T power{};
                power.band = 1;
                power.verifyIndex = static_cast<uint16_t>(100 + p);
                power.count = 2;
                power.bandwidthKhz[0] = 10000;
                power.bandwidthKhz[1] = 20000;
                // Powers are stored in steps of 1/32 dB: 25.0 dBm becomes 800, 24.0 becomes 768
                // and 23.0 becomes 736. All three are whole numbers, so the cast to uint16_t drops
                // nothing.
                power.maxPower[0] = static_cast<uint16_t>((high ? kPathMaxDbm10Mhz : 23.0) * 32);
                power.maxPower[1] = static_cast<uint16_t>((high ? kPathMaxDbm20Mhz : 23.0) * 32);
                quorsim::dynamic::Append(&maxima, power);
            }
        });
        SetMmrfItem(kRatMapItem, quorsim::capability::Capable(0x30));
        SetMmrfItem(kPerRouteMaxPrfItem, quorsim::capability::Capable(0));
        UseCfg(kCfg);
    }
    // Changes one capability word and keeps the others by reading the profile, editing it and
    // writing it back. The reset comes last so that the handle does not go on with target info
    // gathered under the former word. A delegator or agent built earlier is not touched, so tests
    // build a new Owner after a change.
    void SetMmrfItem(size_t item, uint32_t word) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.mmrf[quorsim::capability::kMmrfFirstItem + item] = word;
        quorsim::capability::SetProfile(Id(), profile);
        handle_->ResetTargetInfo();
    }
    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }
    // On a failed test this prints captured log lines to help find the cause: first the last
    // twelve, then the error lines from the whole run. The base TearDown runs last, after the
    // lines have been printed. Once a check has failed, each later call within the same test
    // prints again, because HasFailure stays true.
    void TearDown() override {
        if (HasFailure()) {
            const auto& all = target_testing::g_lines;
            // The size is compared with 12 before subtracting because size_t would wrap below
            // zero. With 30 lines the loop starts at 18; with 12 or fewer it starts at 0.
            for (size_t i = all.size() > 12 ? all.size() - 12 : 0; i < all.size(); ++i) {
                std::printf("| %s\n", all[i].c_str());
            }
            for (const std::string& line : target_testing::g_lines) {
                // "rror" matches both "Error" and "error". Lines that also hold "Check" are left
                // out, and that match is case-sensitive, so "Please check the convergence" would
                // not be dropped by it.
                if (line.find("rror") != std::string::npos &&
                    line.find("Check") == std::string::npos) {
                    std::printf("%s\n", line.c_str());
                }
            }
        }
        DynamicPhoneTest::TearDown();
    }

    // The delegator with the collaborators its owner hands it.
    struct Owner {
        // The collaborators are passed as addresses of this object's own members, so an Owner must
        // outlive every use of its delegator, and a copy would still point into the original.
        explicit Owner(LteNsftDelegatorTest& test)
            : agent(test.handle_, test.id_, 0, &status),
              compatibility(test.handle_, test.id_, &status),
              delegator(test.handle_, test.id_) {
            delegator.SetErrorStatus(&status);
            delegator.SetCfgCompatibilityAgent(&compatibility);
            delegator.SetAdjustedTxPowerAgent(&agent);
        }
        // Declared first so that it is constructed before the agents that receive its address and
        // destroyed after them. The delegator stands last for the same reason: it is destroyed
        // before everything it points to.
        CQuorErrorStatus status;
        CMmrfAdjustedTxPowerAgent agent;
        CLteNsftCfgCompatibilityAgent compatibility;
        CLteNsftDelegator delegator;
    };

    // Runs what an owner runs before its steps: switches, test cases, the route maxima and
    // the expected power of the first step.
    float Run(std::vector<LteNsftTestCase>* cases = nullptr) {
        // Each run builds its own Owner, so neither parsed switches nor queried maxima carry over
        // from an earlier run. That lets the failing-call sweep repeat the whole sequence from the
        // start.
        Owner owner(*this);
        LteNsftDelegatorCommonConfig common;
        owner.delegator.ParseCommonConfig(common);
        std::vector<LteNsftTestCase> list;
        owner.delegator.ParseTestCaseConfig(list, 300);
        owner.agent.QueryPerRouteMaxPrfInfo();
        // With kCfg the first power is 999, the value "max" is read as. The other arguments mean
        // 10 MHz, test path 10, 16QAM and 50 RB, so the result is 25 - 2 = 23 dBm. An empty list
        // would throw std::out_of_range from at(), which is not a CQuorErrorStatus and so would
        // fail the sweep's EXPECT_THROW.
        const float expected = owner.delegator.GetExpectedTxPower(list.at(0).tx.step.power.at(0), 3,
                                                                  kMaxPowerPath, 1, 50);
        // The list is moved out only after its first power has been used; moving earlier would
        // leave at(0) nothing to read.
        if (cases != nullptr) {
            *cases = std::move(list);
        }
        return expected;
    }

    testing_support::TemporaryFolder folder_;
};

// Traces the three kept cases of kCfg to six segments. A Tx list is cut every 8 steps and an Rx
// list every 5, and a case yields as many segments as the longer of its two cuts needs: case 1 has
// 20 Tx steps and gives three, case 2 has 8 Tx and 7 Rx steps and gives two.
TEST_F(LteNsftDelegatorTest, TestCasesAreReadFilteredAndCutIntoSegments) {
    std::vector<LteNsftTestCase> list;
    // 999 at 10 MHz on test path 10: the bench's 25 dBm less the 16QAM 50 RB reduction of 2 dB.
    EXPECT_FLOAT_EQ(Run(&list), static_cast<float>(kPathMaxDbm10Mhz - 2.0));

    std::vector<std::pair<int, int>> order;
    for (const LteNsftTestCase& c : list) {
        order.emplace_back(c.testCaseIndex, c.segment);
    }
    EXPECT_EQ(order,
              (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}}))
        << "case 5 lies outside the filter";

    // Case 1: twenty powers, "max" as 999, in segments of 8, 8 and 4.
    const std::vector<float> powers = {999, 20, 19, 18, 17, 16, 15, 14, 13, 12,
                                       11,  10, 9,  8,  7,  6,  5,  4,  3,  2};
    // Segment k starts at power 8 * k, so the three slices are 0 to 7, 8 to 15 and 16 to 19. The
    // per-step lists checked here are cut the same way, except obwCheck.
    for (int k = 0; k < 3; ++k) {
        const LteNsftTxStepCommand& tx = list[static_cast<size_t>(k)].tx.step;
        const size_t first = static_cast<size_t>(k) * 8;
        const size_t length = k < 2 ? 8 : 4;
        EXPECT_EQ(tx.stepCount, length);
        EXPECT_EQ(tx.power, std::vector<float>(powers.begin() + static_cast<long>(first),
                                               powers.begin() + static_cast<long>(first + length)));
        EXPECT_EQ(tx.mcsMode, std::vector<uint8_t>(length, 1)) << "MCS Mode 16 is 16QAM";
        EXPECT_EQ(tx.rbLength, std::vector<uint8_t>(length, 255)) << "the full bandwidth";
        EXPECT_EQ(tx.powerDeltaHigh, std::vector<float>(length, 1.0f));
        // Unlike the power list, obwCheck is expected at the full 20 entries of the case in each
        // segment, not at the segment's own 8 or 4.
        EXPECT_EQ(tx.obwCheck, std::vector<bool>(20, false));
        EXPECT_EQ(list[static_cast<size_t>(k)].rx.step.stepCount, 0);
    }
    const LteNsftTestCase& first = list[0];
    EXPECT_EQ(first.band, 1);
    EXPECT_EQ(first.bandIndex, 0);
    EXPECT_EQ(first.duplexMode, 1);
    EXPECT_EQ(first.tx.ulFrequency, 19500);
    // 2140099 kHz divided by 100 is 21400.99, so truncation gives 21400 where rounding would give
    // 21401.
    EXPECT_EQ(first.rx.dlFrequency, 21400) << "the 1 kHz form, truncated";
    EXPECT_EQ(first.tx.txBandwidthList, std::vector<uint8_t>{2}) << "5 MHz by default";
    EXPECT_EQ(first.measurementBandwidth[5], 5);
    EXPECT_TRUE(first.rx.snrCheck);

    // Case 2: BER/RSSI separated, RSSI 3 + BER 2, then BER 2, beside the 8 default powers.
    const LteNsftTestCase& head = list[3];
    // Case 2 writes no uplink powers, so the eight default ones stand and fill the first segment.
    // The Rx side has 3 RSSI and 4 BER steps; five fit beside them (3 + 2), and the remaining two
    // BER steps form a second segment without any Tx step.
    EXPECT_EQ(head.band, 3);
    EXPECT_EQ(head.bandIndex, 2) << "band 3 is the third of the phone's bands";
    EXPECT_EQ(head.tx.step.power, (std::vector<float>{1, 2, 8, 12, 16, 18, 20, 23}));
    EXPECT_EQ(head.rx.step.rssiBothPower, (std::vector<float>{-60, -70, -80}));
    EXPECT_EQ(head.rx.step.berBothPower, (std::vector<float>{-90, -91}));
    const LteNsftTestCase& body = list[4];
    EXPECT_EQ(body.tx.step.stepCount, 0);
    EXPECT_EQ(body.rx.step.rssiBothCount, 0);
    EXPECT_EQ(body.rx.step.berBothPower, (std::vector<float>{-92, -93}));
    EXPECT_FALSE(body.rx.snrCheck);

    // Case 3: the EVM map ends the steps at 2; the old layout drops the step checking nothing.
    const LteNsftTestCase& old = list[5];
    EXPECT_EQ(old.bandIndex, 1);
    EXPECT_EQ(old.duplexMode, 0) << "band 41 is TDD";
    // Three powers are written but the EVM map has two entries, so the shorter list sets the count
    // and the 23 dBm step is lost.
    EXPECT_EQ(old.tx.step.stepCount, 2);
    EXPECT_EQ(old.tx.step.power, (std::vector<float>{10, 20})) << "a segment holds its steps";
    EXPECT_EQ(old.tx.step.txPowerCheck, (std::vector<bool>{true, true}));
    EXPECT_EQ(old.tx.step.evmCheck, (std::vector<bool>{true, false}));
    EXPECT_EQ(old.tx.step.aclrCheck, (std::vector<bool>{true, true}));
    EXPECT_EQ(old.tx.step.powerDeltaHigh, (std::vector<float>{1, 2}));
    EXPECT_EQ(old.tx.step.powerDeltaLow, (std::vector<float>{1, 1}));
    // The middle level, -70, has a 0 in the BER, RSRP, RSRQ and RSSI maps and is removed. The maps
    // shrink together with the powers: BER 1,0,0 becomes 1,0 and RSRQ 0,0,1 becomes 0,1, so each
    // flag still belongs to its power.
    EXPECT_EQ(old.rx.step.bothBothPower, (std::vector<float>{-60, -80}));
    EXPECT_EQ(old.rx.step.berCheck, (std::vector<bool>{true, false}));
    EXPECT_EQ(old.rx.step.rsrqCheck, (std::vector<bool>{false, true}));
    EXPECT_FALSE(old.rx.snrCheck) << "SNR map 0,1";

    // Only the first segment of case 2 has both 8 Tx steps and 5 Rx steps from 0, hence exactly
    // one line. The next check picks out case 1's last segment, which starts at Tx step 16.
    EXPECT_EQ(LinesWith("=== 1: Split TX Start:(0), TX Length:(8), RX Start:(0), RX Length:(5)"),
              1u);
    EXPECT_EQ(LinesWith("=== 2: Split TX Start:(16), TX Length:(4)"), 1u);
    EXPECT_EQ(LinesWith("[Uplink Power with Max Power (dBm)]: 999,20,19"), 1u);
    EXPECT_EQ(LinesWith("Only use test case 1,2,3,4"), 1u);
    EXPECT_EQ(LinesWith("=== 3: Push Back Testcase:(1), Segment Count:(3) ==="), 1u);
    EXPECT_EQ(LinesWith("========== LTE TestCase 2, Segment 1 =========="), 1u);
    EXPECT_EQ(LinesWith("TX Test Power: 999 20 19 18 17 16 15 14"), 1u);
    EXPECT_EQ(LinesWith("RSSI + Both: -60 -70 -80"), 1u);
    EXPECT_EQ(LinesWith("Both + Both: -60 -80"), 1u);
    EXPECT_EQ(LinesWith("Both + Both Step Num:(0)"), 5u) << "every segment but case 3's";
}

// Follows the rule that the result is the lower of the requested power and a cap reduced by the
// MPR. For 999 the cap is the route's own maximum at that bandwidth; for a plain number it comes
// from the power class.
TEST_F(LteNsftDelegatorTest, ExpectedPowerFollowsTheRouteMaximumOrThePowerClass) {
    Owner owner(*this);
    LteNsftDelegatorCommonConfig common;
    owner.delegator.ParseCommonConfig(common);
    ASSERT_TRUE(common.mprMode);
    owner.agent.QueryPerRouteMaxPrfInfo();
    struct Case {
        float power;
        uint8_t bandwidth, modulation, rb;
        double expected;
    };
    // Worked rows: 25 dBm with 16QAM and 50 RB is held to 26 - 2 = 24, while 20 dBm already lies
    // under its cap and comes back unchanged. The two 999 rows at 10 and 20 MHz show that the
    // maximum is chosen by bandwidth, 25 against 24 dBm.
    const Case cases[] = {
        {999, 3, 1, 50, kPathMaxDbm10Mhz - 2},   // 16QAM above 12 RB at 10 MHz
        {999, 5, 0, 100, kPathMaxDbm20Mhz - 1},  // QPSK above 18 RB at 20 MHz
        {999, 3, 0, 12, kPathMaxDbm10Mhz},       // QPSK at the threshold
        {25, 3, 1, 50, 24},                      // above the class: the cap is 26, less 2
        {20, 3, 0, 12, 20},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(owner.delegator.GetExpectedTxPower(c.power, c.bandwidth, kMaxPowerPath,
                                                           c.modulation, c.rb),
                        static_cast<float>(c.expected))
            << c.power << " dBm, bandwidth " << +c.bandwidth;
    }
    // Path 3 was seeded with 23 dBm, so this shows the maximum is looked up for the path asked for
    // and not taken from the highest path.
    EXPECT_FLOAT_EQ(owner.delegator.GetExpectedTxPower(999, 3, 3, 0, 12), 23.0f) << "path 3";
    // A path the phone does not have.
    try {
        // Path 11 has no seeded row. The call must throw and not fall back on a class limit, since
        // a guessed maximum would look like a real one to the caller.
        owner.delegator.GetExpectedTxPower(999, 3, kMaxPowerPath + 1, 1, 50);
        ADD_FAILURE() << "a maximum the phone does not tell must fail";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4005);
    }

    // A phone without per-route maxima: a non-HPUE route is held to power class 3.
    SetMmrfItem(kPerRouteMaxPrfItem, 0);
    // A new Owner is needed because the first one has already queried the maxima. Here the class 3
    // cap of 23 dBm less the 2 dB reduction gives 21.
    Owner plain(*this);
    plain.delegator.ParseCommonConfig(common);
    EXPECT_FLOAT_EQ(plain.delegator.GetExpectedTxPower(25, 3, kMaxPowerPath, 1, 50), 21.0f);
    UseCfg("[LTE NSFT Common Settings]\nLTE_NSFT_TEST_MPR_MODE=0\n");
    plain.delegator.ParseCommonConfig(common);
    EXPECT_FALSE(common.mprMode);
    // With MPR switched off nothing is subtracted, so the bare cap of 23 dBm remains for 25 as
    // well as for 999. The delegator keeps the switch from its last ParseCommonConfig, so the
    // parse must follow UseCfg.
    EXPECT_FLOAT_EQ(plain.delegator.GetExpectedTxPower(25, 3, kMaxPowerPath, 1, 50), 23.0f);
    EXPECT_FLOAT_EQ(plain.delegator.GetExpectedTxPower(999, 3, kMaxPowerPath, 1, 50), 23.0f);
    // And "max" cannot be asked of it.
    UseCfg(kCfg);
    std::vector<LteNsftTestCase> list;
    try {
        // The refusal belongs to parsing: the direct call with 999 above returned 23, but case 1
        // of kCfg writes "max" and must fail here because the phone cannot tell a route maximum.
        plain.delegator.ParseTestCaseConfig(list, 300);
        ADD_FAILURE() << "max without per-route maxima must fail";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4004);
        EXPECT_STREQ(status.GetDetail(), "support_per_route_max_prf_query");
    }
}

// Each row puts an unusable value into an otherwise valid case and expects code 1002 with a detail
// that names the section, the key and the value as written. The list must stay empty, so a caller
// never receives part of a refused configuration.
TEST_F(LteNsftDelegatorTest, ValuesNoSegmentedTestCanRunAreRefused) {
    struct Case {
        const char* name;
        std::string caseLines;
        const char* detail;  // the beginning of the refusal's detail
        int code;
    };
    const std::string power = "Uplink Power (dBm)=10,20\n";
    // Builds one CFG line with the given number of levels. The trailing comma adds no step, as the
    // accepted case at the end shows: 200 + 55 levels are counted as 255.
    const auto levels = [](const char* key, int count) {
        std::string line = std::string(key) + "=";
        for (int i = 0; i < count; ++i) {
            line += "-90,";
        }
        return line + "\n";
    };
    const std::string manyRx = levels("Downlink BER Power (dBm)", 256);
    // Neither list passes 255 alone, but 200 + 56 = 256 does: the limit applies to the Rx steps of
    // the case taken together.
    const std::string manyTogether =
        levels("Downlink BER Power (dBm)", 200) + levels("Downlink RSSI Power (dBm)", 56);
    // The second row sweeps the default 23 to -40 dBm in steps of 0.2, which is 63 / 0.2 + 1 = 316
    // points. That is too many for the one-byte count, so the step key is blamed before the
    // operation key. The plain sweep has only 64 points and is refused for the operation itself.
    const Case cases[] = {
        {"sweep", "TRX Power Measurement Operation=1\n",
         "Section:[LTE NSFT Test Case_1], Keyword:TRX Power Measurement Operation, value:1", 1002},
        {"sweep of 316 points", "TRX Power Measurement Operation=1\nStep Uplink Power (dBm)=-0.2\n",
         "Section:[LTE NSFT Test Case_1], Keyword:Step Uplink Power (dBm), value:-0.2", 1002},
        {"measurement form 2", "TRX Power Measurement Operation=2\n",
         "Section:[LTE NSFT Test Case_1], Keyword:TRX Power Measurement Operation, value:2", 1002},
        {"256 Rx steps", power + manyRx,
         "Section:[LTE NSFT Test Case_1], Keyword:Downlink BER Power (dBm), value:-90,", 1002},
        {"256 Rx steps in two lists", power + manyTogether,
         "Section:[LTE NSFT Test Case_1], Keyword:Downlink BER Power (dBm), value:-90,", 1002},
        {"MCS 4", power + "Uplink MCS=0,4\n",
         "Section:[LTE NSFT Test Case_1], Keyword:Uplink MCS, value:0,4", 1002},
        {"200 dBm", "Uplink Power (dBm)=10,200\n",
         "Section:[LTE NSFT Test Case_1], Keyword:Uplink Power (dBm), value:10,200", 1002},
        {"frequency past 16 bits", power + "Uplink Frequency(100Khz)=70000\n",
         "Section:[LTE NSFT Test Case_1], Keyword:Uplink Frequency(100Khz), value:70000", 1002},
        {"main and diversity without their report", power + "Main Path Downlink Power (dBm)=-60\n",
         "Section:[LTE NSFT Common Settings], Keyword:Separate Rxm Rxd Report, value:false", 1002},
    };
    for (const Case& c : cases) {
        UseCfg("[LTE NSFT Test Case_1]\nBAND Indicator=BAND1\n" + c.caseLines);
        Owner owner(*this);
        std::vector<LteNsftTestCase> list;
        try {
            owner.delegator.ParseTestCaseConfig(list, 300);
            ADD_FAILURE() << c.name << " must be refused";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), c.code) << c.name;
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // level lists need it because their full value is hundreds of entries long.
            EXPECT_EQ(std::string(status.GetDetail()).rfind(c.detail, 0), 0u)
                << c.name << ": " << status.GetDetail();
        }
        EXPECT_TRUE(list.empty()) << c.name;
    }
    // 255 steps fit.
    UseCfg("[LTE NSFT Test Case_1]\nBAND Indicator=BAND1\n" + power +
           levels("Downlink BER Power (dBm)", 200) + levels("Downlink RSSI Power (dBm)", 55));
    Owner owner(*this);
    std::vector<LteNsftTestCase> list;
    owner.delegator.ParseTestCaseConfig(list, 300);
    // 255 Rx steps divide evenly by 5 into 51 segments; the two Tx steps fit into the first and
    // add none.
    EXPECT_EQ(list.size(), 51u) << "255 Rx steps in segments of 5";
}

// A step's RB offset keeps the low byte of the integer written, read back as a signed value,
// and its RB length the low byte as it stands: 255 and -1 both give an offset of -1 and a
// length of 255, the full bandwidth.
TEST_F(LteNsftDelegatorTest, RbOffsetsAndLengthsKeepTheLowByteOfTheirIntegers) {
    // Five Tx steps fit into a single segment, so the per-step lists can be compared whole.
    UseCfg(
        "[LTE NSFT Test Case_1]\nBAND Indicator=BAND1\nUplink Power (dBm)=10,20,23,23,23\n"
        "RB offset=0,200,255,-1,300\nRB Length=12,300,-1,255,1\n");
    Owner owner(*this);
    std::vector<LteNsftTestCase> list;
    owner.delegator.ParseTestCaseConfig(list, 300);
    ASSERT_EQ(list.size(), 1u);
    const LteNsftTxStepCommand& step = list[0].tx.step;
    EXPECT_EQ(step.stepCount, 5);
    // 200 read as a signed byte is 200 - 256 = -56, and 300 keeps 300 - 256 = 44. The same 300
    // gives 44 as a length too, because 44 is the same signed or unsigned.
    EXPECT_EQ(step.rbOffset, (std::vector<int8_t>{0, -56, -1, -1, 44}));
    EXPECT_EQ(step.rbLength, (std::vector<uint8_t>{12, 44, 255, 255, 1}));
}

// The count is the span divided by the size of the step, rounded down, plus the starting point. A
// step in the wrong direction or of zero is reported in the log and not thrown, so the record is
// still filled in.
TEST_F(LteNsftDelegatorTest, SweepPointsAreCountedFromStartToEnd) {
    struct Case {
        const char* lines;
        int points;
        bool convergenceError;
    };
    // From 0 to -10 in steps of -3 the points are 0, -3, -6 and -9: four, with the end not
    // reached. A step of +1 leads away from -40 but still counts 64 points by its size, and a step
    // of 0 gives none.
    const Case cases[] = {
        {"", 64, false},  // 23 to -40 dBm in steps of -1 dB
        {"Start Uplink Power (dBm)=0\nEnd Uplink Power (dBm)=-10\nStep Uplink Power (dBm)=-3\n", 4,
         false},
        {"Step Uplink Power (dBm)=1\n", 64, true},
        {"Step Uplink Power (dBm)=0\n", 0, true},
    };
    for (const Case& c : cases) {
        UseCfg(std::string("[T]\n") + c.lines);
        Owner owner(*this);
        // Cleared before each parse so that the convergence line counted below can come only from
        // this case.
        target_testing::g_lines.clear();
        LteNsftTestCase record;
        owner.delegator.ParseTxTestCaseConfigSweepCommand("T", record);
        EXPECT_EQ(record.tx.sweep.stepCount, c.points) << c.lines;
        EXPECT_EQ(LinesWith("Please check the convergence") == 1, c.convergenceError) << c.lines;
        EXPECT_TRUE(record.tx.sweep.txPowerCheck);
        EXPECT_EQ(record.tx.sweep.rbLength1, 25);
    }
    UseCfg("[T]\nBER Test Bit Map=1\nRSRP Test Bit Map=0\n");
    Owner owner(*this);
    LteNsftTestCase record;
    owner.delegator.ParseRxTestCaseConfigSweepCommand("T", record);
    // The span is -10 - (-100) = 90, so 90 steps plus the starting point make 91 points.
    EXPECT_EQ(record.rx.sweep.stepCount, 91) << "-100 to -10 dBm in steps of 1 dB";
    EXPECT_TRUE(record.rx.sweep.berCheck);
    EXPECT_FALSE(record.rx.sweep.rsrpCheck);
}

// A step so small that the sweep would make more points than any count (or than a float
// holds) is refused on the step's key like any sweep past its one-byte count.
TEST_F(LteNsftDelegatorTest, ASweepStepTooSmallForItsCountIsRefusedNamingTheStep) {
    // The rows fail at different scales: 0.2 gives 316 points, 1e-30 gives about 6e31, which a
    // float holds but an integer count cannot, and 1e-44 overflows even the float. A limit checked
    // only after converting to an integer would come too late for the last two.
    const struct {
        bool tx;
        const char* key;
        const char* value;
    } cases[] = {
        {true, "Step Uplink Power (dBm)", "-0.2"},
        {true, "Step Uplink Power (dBm)", "-1e-30"},
        {true, "Step Uplink Power (dBm)", "1e-44"},
        {false, "Step Downlink Power (dBm)", "1e-30"},
        {false, "Step Downlink Power (dBm)", "1e-44"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        UseCfg(std::string("[T]\n") + c.key + "=" + c.value + "\n");
        Owner owner(*this);
        LteNsftTestCase record;
        try {
            if (c.tx) {
                owner.delegator.ParseTxTestCaseConfigSweepCommand("T", record);
            } else {
                owner.delegator.ParseRxTestCaseConfigSweepCommand("T", record);
            }
            ADD_FAILURE() << "not refused";
        } catch (const CQuorErrorStatus& refusal) {
            EXPECT_EQ(refusal.GetCode(), 1002);
            // The whole detail is compared here, so the value must be echoed exactly as the CFG
            // spells it, for example "-1e-30", and not reformatted from the parsed number.
            EXPECT_EQ(std::string(refusal.GetDetail()),
                      std::string("Section:[T], Keyword:") + c.key + ", value:" + c.value);
        }
    }
    // 255 points fill the count, 256 do not: -100 dBm up to 154 or 155 dBm in steps of 1 dB.
    for (const auto& [end, refused] : {std::pair<const char*, bool>{"154", false}, {"155", true}}) {
        SCOPED_TRACE(end);
        UseCfg(std::string("[T]\nStart Downlink Power (dBm)=-100\nEnd Downlink Power (dBm)=") +
               end + "\nStep Downlink Power (dBm)=1\n");
        Owner owner(*this);
        LteNsftTestCase record;
        bool threw = false;
        try {
            owner.delegator.ParseRxTestCaseConfigSweepCommand("T", record);
        } catch (const CQuorErrorStatus&) {
            threw = true;
        }
        EXPECT_EQ(threw, refused);
        if (!refused) {
            EXPECT_EQ(record.rx.sweep.stepCount, 255);
        }
    }
}

// The filter only selects: "3,1" still yields case 1 before case 3, because the cases come in the
// order of their section numbers.
TEST_F(LteNsftDelegatorTest, TheFilterKeepsSectionOrderAndACountBelowOneReadsNothing) {
    UseCfg(
        "[LTE NSFT Common Settings]\nTest Case Filter=3,1\n[LTE NSFT Test Case_1]\n"
        "BAND Indicator=BAND1\n[LTE NSFT Test Case_2]\nBAND Indicator=BAND1\n"
        "[LTE NSFT Test Case_3]\nBAND Indicator=BAND3\n");
    Owner owner(*this);
    // The list starts with one default entry so that the size of 2 proves parsing replaces the
    // contents and does not append to them.
    std::vector<LteNsftTestCase> list{LteNsftTestCase{}};
    owner.delegator.ParseTestCaseConfig(list, 300);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].testCaseIndex, 1);
    EXPECT_EQ(list[1].testCaseIndex, 3);
    EXPECT_EQ(list[1].band, 3);
    // The list still holds two cases from the call above, so it must be emptied even when no
    // section is read.
    owner.delegator.ParseTestCaseConfig(list, 0);
    EXPECT_TRUE(list.empty());
    // A filter of numbers no section bears (0, 301, -1) keeps nothing of the sections there.
    UseCfg(
        "[LTE NSFT Common Settings]\nTest Case Filter=0,301,-1\n[LTE NSFT Test Case_1]\n"
        "BAND Indicator=BAND1\n");
    // Refilled for the same reason: an empty list at the end then comes from the parse and not
    // from the previous step.
    list.assign(1, LteNsftTestCase{});
    owner.delegator.ParseTestCaseConfig(list, 300);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(LinesWith("Only use test case 0,301,-1"), 1u);
}

// Both cases mix keys of different Rx layouts, and only one layout may fill the record. The common
// switch for separate Rxm and Rxd reports must be on, since main or diversity path powers are
// refused without it.
TEST_F(LteNsftDelegatorTest, TheFirstRxLayoutPresentWins) {
    UseCfg(
        "[LTE NSFT Common Settings]\nSeparate Rxm Rxd Report=1\n"
        "[LTE NSFT Test Case_1]\nBAND Indicator=BAND1\nUplink Power (dBm)=10\n"
        "Main Path Downlink Power (dBm)=-60,-70\nDownlink BER Power (dBm)=-90\n"
        "[LTE NSFT Test Case_2]\nBAND Indicator=BAND1\nUplink Power (dBm)=10\n"
        "Div Path Downlink RSSI Power (dBm)=-61\nMain Path Downlink Power (dBm)=-60\n"
        "Main Path Downlink BER Power (dBm)=-95,-96\n");
    Owner owner(*this);
    std::vector<LteNsftTestCase> list;
    owner.delegator.ParseTestCaseConfig(list, 300);
    ASSERT_EQ(list.size(), 2u);
    const LteNsftRxStepCommand& paths = list[0].rx.step;
    EXPECT_EQ(paths.bothRxmPower, (std::vector<float>{-60, -70}));
    EXPECT_EQ(paths.bothRxmCount, 2);
    EXPECT_EQ(paths.berBothCount, 0) << "the BER key of a later layout is ignored";
    // Here the separate BER and RSSI lists per path win, and the combined main path power of -60
    // is left out, so bothRxmCount stays 0. The two lists may differ in length and path: two main
    // BER steps and one diversity RSSI step.
    const LteNsftRxStepCommand& both = list[1].rx.step;
    EXPECT_EQ(both.berRxmPower, (std::vector<float>{-95, -96}));
    EXPECT_EQ(both.rssiRxdPower, std::vector<float>{-61});
    EXPECT_EQ(both.bothRxmCount, 0);
}

// Shows the order of precedence for the upper and lower power margins, which are settled
// independently of each other. A case key comes first, then the band's key in the common section,
// then the common margin, and last the default of 1 dB.
TEST_F(LteNsftDelegatorTest, MarginsComeFromTheCaseTheBandOrTheCommonSection) {
    struct Case {
        const char* caseLines;
        const char* commonLines;
        std::vector<float> high, low;
    };
    // Four powers are used so that a shorter margin list shows its last value being repeated: 1,2
    // becomes 1,2,2,2.
    const std::string three = "Uplink Power (dBm)=10,20,23,24\n";
    const Case cases[] = {
        {"TX Power Delta High Range (dBm)=1.5\n", "", {1.5, 1.5, 1.5, 1.5}, {1, 1, 1, 1}},
        {"Uplink Power Upper Margin(dB)=1,2\nTX Power Delta High Range (dBm)=9\n",
         "",
         {1, 2, 2, 2},
         {1, 1, 1, 1}},
        {"",
         "BAND3 TX Power Delta High Range (dBm)=3\nBAND3 TX Power Delta Low Range (dBm)=4\n",
         {3, 3, 3, 3},
         {4, 4, 4, 4}},
        {"",
         "Uplink Power Margin(dB)=0.5\nTX Power Delta Range (dBm)=7\n",
         {0.5, 0.5, 0.5, 0.5},
         {0.5, 0.5, 0.5, 0.5}},
        // A case key without a number leaves no last value to repeat: the band's stands.
        {"TX Power Delta Low Range (dBm)=x\n",
         "BAND3 TX Power Delta Low Range (dBm)=4\n",
         {1, 1, 1, 1},
         {4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        UseCfg(std::string("[LTE NSFT Common Settings]\n") + c.commonLines +
               "[LTE NSFT Test Case_1]\nBAND Indicator=BAND3\n" + three + c.caseLines);
        Owner owner(*this);
        std::vector<LteNsftTestCase> list;
        owner.delegator.ParseTestCaseConfig(list, 300);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].tx.step.powerDeltaHigh, c.high) << c.caseLines << c.commonLines;
        EXPECT_EQ(list[0].tx.step.powerDeltaLow, c.low) << c.caseLines << c.commonLines;
    }
}

// Past its band table's 64 slots a band has no per-band margin: the common symmetric margin
// stands even where the common section holds a per-band key for its number.
TEST_F(LteNsftDelegatorTest, APastTheSixtyFourBandSlotsTakesTheCommonMargin) {
    // The 63 filler bands are numbered 100 to 162 so that none of them matches band 3 or 7 and the
    // indexes of those two are exactly 63 and 64.
    Edit([](quorsim::dynamic::DynamicProfile& profile) {
        quorsim::dynamic::Rows& bands = profile.lists[0][0];
        bands.clear();
        // Band 3 at index 63 (the last slot) and band 7 at index 64 (past it).
        for (uint16_t i = 0; i < 63; ++i) {
            quorsim::dynamic::Append(&bands,
                                     MMTST_TRX_BAND_INFO_T{static_cast<uint16_t>(100 + i), 0, 0});
        }
        quorsim::dynamic::Append(&bands, MMTST_TRX_BAND_INFO_T{3, 0, 0});
        quorsim::dynamic::Append(&bands, MMTST_TRX_BAND_INFO_T{7, 0, 0});
    });
    // Must follow the edit, because SetUp has already worked with the three-band list through this
    // handle.
    handle_->ResetTargetInfo();
    // Bands 3 and 7 have identical margin keys, so the difference in the results, 3 and 4 against
    // 0.5, can come only from the band's index. Band 3 also shows that a per-band key outranks the
    // common symmetric margin.
    UseCfg(
        "[LTE NSFT Common Settings]\nUplink Power Margin(dB)=0.5\n"
        "BAND3 TX Power Delta High Range (dBm)=3\nBAND3 TX Power Delta Low Range (dBm)=4\n"
        "BAND7 TX Power Delta High Range (dBm)=3\nBAND7 TX Power Delta Low Range (dBm)=4\n"
        "[LTE NSFT Test Case_1]\nBAND Indicator=BAND3\nUplink Power (dBm)=10,20\n"
        "[LTE NSFT Test Case_2]\nBAND Indicator=BAND7\nUplink Power (dBm)=10,20\n");
    Owner owner(*this);
    std::vector<LteNsftTestCase> list;
    owner.delegator.ParseTestCaseConfig(list, 300);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].bandIndex, 63);
    EXPECT_EQ(list[0].tx.step.powerDeltaHigh, (std::vector<float>{3, 3}));
    EXPECT_EQ(list[0].tx.step.powerDeltaLow, (std::vector<float>{4, 4}));
    EXPECT_EQ(list[1].bandIndex, 64);
    EXPECT_EQ(list[1].tx.step.powerDeltaHigh, (std::vector<float>{0.5, 0.5}));
    EXPECT_EQ(list[1].tx.step.powerDeltaLow, (std::vector<float>{0.5, 0.5}));
}

// A signal path of 3 or more is set back to 0 (its low byte judged), and the last modulation
// a step names, 3 (256QAM), is a step's own.
TEST_F(LteNsftDelegatorTest, ASignalPathPastTwoIsZeroAndUplinkMcsReachesThree) {
    const struct {
        const char* path;
        int expected;
        // 259 has a low byte of 3 and is reset, while 258 has a low byte of 2 and is kept. The
        // expected log line names 3 for the input 259 too, because the message reports the value
        // after it was cut to a byte.
        bool remedy;
    } cases[] = {{"2", 2, false}, {"3", 0, true}, {"259", 0, true}, {"258", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        UseCfg(std::string("[LTE NSFT Test Case_1]\nBAND Indicator=BAND1\n"
                           "Uplink Power (dBm)=10,20,23,24\nUplink MCS=3,2,1,0\nSignal Path=") +
               c.path + "\n");
        target_testing::g_lines.clear();
        Owner owner(*this);
        std::vector<LteNsftTestCase> list;
        owner.delegator.ParseTestCaseConfig(list, 300);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].signalPath, c.expected);
        EXPECT_EQ(
            LinesWith("[Remedy] Set signal path to 0, since parse testcase signal path 3 >= 3"),
            c.remedy ? 1u : 0u);
        EXPECT_EQ(list[0].tx.step.mcsMode, (std::vector<uint8_t>{3, 2, 1, 0}));
    }
}

// Adds the collaborators one at a time to pin the order in which ParseTestCaseConfig checks them:
// error status, compatibility agent, then adjusted power agent. Changing that order changes which
// name a caller sees first.
TEST_F(LteNsftDelegatorTest, AMissingCollaboratorFailsWith3000) {
    std::vector<LteNsftTestCase> list;
    // Turns the outcome into one "detail/code" string so that each check is a single comparison.
    // The flag selects GetExpectedTxPower instead of the case parser.
    const auto code = [&](CLteNsftDelegator& delegator, bool expected) {
        try {
            if (expected) {
                delegator.GetExpectedTxPower(20, 3, 0, 0, 10);
            } else {
                delegator.ParseTestCaseConfig(list, 300);
            }
        } catch (const CQuorErrorStatus& status) {
            return std::string(status.GetDetail()) + "/" + std::to_string(status.GetCode());
        }
        return std::string("no failure");
    };
    CQuorErrorStatus status;
    CLteNsftDelegator bare(handle_, id_);
    EXPECT_EQ(code(bare, false), "NULL pointer:m_errorStatus/3000");
    bare.SetErrorStatus(&status);
    EXPECT_EQ(code(bare, false), "NULL pointer:m_cfgCompatibilityAgent/3000");
    // The compatibility agent is missing at this point as well, yet the power agent is named:
    // GetExpectedTxPower does not ask for the compatibility agent first.
    EXPECT_EQ(code(bare, true), "NULL pointer:m_adjustedTxPowerAgent/3000");
    CLteNsftCfgCompatibilityAgent compatibility(handle_, id_, &status);
    bare.SetCfgCompatibilityAgent(&compatibility);
    EXPECT_EQ(code(bare, false), "NULL pointer:m_adjustedTxPowerAgent/3000");
}

// Runs the sequence once on a healthy phone, notes the phone calls it made, then repeats it with
// one of them refused each time. A call whose failure went unnoticed would let a run finish with
// wrong data.
TEST_F(LteNsftDelegatorTest, AFailingPhoneCallEndsTheReadingWithAFailure) {
    ASSERT_NO_THROW(Run());
    // Every call the reading made, by its place among the calls of its name.
    std::vector<std::pair<std::string, unsigned>> calls;
    std::map<std::string, unsigned> seen;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        // The increment comes before the value is used, so ordinals start at 1: the second call of
        // one function is stored with 2. The names are copied because the loop below tears the
        // bench down and sets it up again.
        calls.emplace_back(entry.function, ++seen[entry.function]);
    }
    // Without this check an empty journal would skip the loop and the test would pass having
    // proved nothing.
    ASSERT_FALSE(calls.empty());
    for (const auto& call : calls) {
        TearDown();
        SetUp();  // a fresh handle over a fresh bench, so nothing the first run read is kept
        quorsim::failures::Inject({call.first, call.second, 1, Id(), 6, "refused"});
        EXPECT_THROW(Run(), CQuorErrorStatus) << call.first << " #" << call.second;
        // Cleared before the next round, whose TearDown and SetUp would otherwise run with the old
        // failure still in place.
        quorsim::failures::Clear();
    }
}

// Covers limits left at their defaults, then the overlap of general and specific keys, then a
// refused retry count followed by a good parse on the same delegator.
TEST_F(LteNsftDelegatorTest, LimitsAndSwitchesTakeTheirDefaults) {
    UseCfg(
        "[LTE NSFT Common Settings]\nRSSI Delta Range (dBm)=2\nRSSI Delta High Range (dBm)=7\n"
        "Main Path BER Limit (%)=3\n");
    Owner owner(*this);
    LteNsftTxCheckCriteria tx;
    owner.delegator.ParseTxCheckCriteria(tx);
    EXPECT_EQ(tx.modulation.maxEvm, (std::array<double, 4>{17.5, 12.5, 8.0, 3.5}));
    EXPECT_DOUBLE_EQ(tx.modulation.maxIqOffset, -20.0);
    EXPECT_DOUBLE_EQ(tx.modulation.minFrequencyError, -0.1);
    EXPECT_DOUBLE_EQ(tx.aclr.Max(0, 0), -30.0);
    EXPECT_DOUBLE_EQ(tx.aclr.Max(1, 2), -33.0) << "power class 2, lower UTRA1";
    EXPECT_DOUBLE_EQ(tx.aclr.Max(1, 5), -36.0);
    EXPECT_DOUBLE_EQ(tx.aclr.Min(1, 5), -500.0);
    EXPECT_DOUBLE_EQ(tx.semMax[0][3], -16.5) << "area 1 at 10 MHz";
    EXPECT_DOUBLE_EQ(tx.semMax[3][0], 999.0);
    EXPECT_DOUBLE_EQ(tx.obwMax[0], 1.4);
    EXPECT_DOUBLE_EQ(tx.flatness[7], -8.4);
    LteNsftRxCheckCriteria rx;
    EXPECT_FALSE(owner.delegator.ParseRxCheckCriteria(rx));
    // The symmetric RSSI range of 2 outranks the separate high range of 7 and sets both sides. In
    // the same text only the main path BER limit is written, so the general and diversity limits
    // stay at 5.
    EXPECT_DOUBLE_EQ(rx.rssiDeltaHigh, 2.0);
    EXPECT_DOUBLE_EQ(rx.rssiDeltaLow, 2.0);
    EXPECT_DOUBLE_EQ(rx.berLimit, 5.0);
    EXPECT_DOUBLE_EQ(rx.mainPathBerLimit, 3.0);
    EXPECT_DOUBLE_EQ(rx.divPathBerLimit, 5.0);
    EXPECT_DOUBLE_EQ(rx.rsrqMax, -3.0);
    EXPECT_DOUBLE_EQ(rx.minSensitivity, -9999.9);
    EXPECT_TRUE(rx.berCheckEnable && rx.rsrpCheckEnable && !rx.sensitivityCheckEnable);
    LteNsftDelegatorCommonConfig common;
    owner.delegator.ParseCommonConfig(common);
    EXPECT_TRUE(common.mprMode);
    EXPECT_EQ(common.bypassRouteType, 0u);
    EXPECT_FALSE(common.checkAclrByPowerClass || common.errorTolerantMode);

    UseCfg(
        "[LTE NSFT Common Settings]\nMAX EVM (%rms)=6\nMAX EVM (%rms) 64QAM=4\n"
        "LTE NSFT bypass TX route list=5,3,5,1\nNSFT Retry Count By Step=2147483647\n");
    owner.delegator.ParseTxCheckCriteria(tx);
    // The general EVM key sets all four modulations to 6, and the 64QAM key then replaces only
    // index 2 with 4.
    EXPECT_EQ(tx.modulation.maxEvm, (std::array<double, 4>{6, 6, 4, 6}));
    try {
        owner.delegator.ParseCommonConfig(common);
        ADD_FAILURE() << "the passes of 2147483647 retries no longer fit an int";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 1002);
        EXPECT_STREQ(
            status.GetDetail(),
            "Section:[LTE NSFT Common Settings], Keyword:NSFT Retry Count By Step, "
            "value:2147483647");
    }
    UseCfg("[LTE NSFT Common Settings]\nLTE NSFT bypass TX route list=5,3,5,1\n");
    owner.delegator.ParseCommonConfig(common);
    // The written list 5,3,5,1 comes back sorted and without the duplicate. The log line is
    // counted over the whole test, so finding it once also shows that the refused parse, whose CFG
    // held the same list, stopped before printing it.
    EXPECT_EQ(owner.delegator.BypassTxRoutes(), (std::vector<uint16_t>{1, 3, 5}));
    EXPECT_EQ(LinesWith("Bypass TX Route List: {1, 3, 5}"), 1u);
}

// The delegator's BER limits are only compared, as the test base's are: any number is taken;
// what is no number is refused naming the key.
TEST_F(LteNsftDelegatorTest, EachBerLimitIsAnyNumber) {
    // Pairs a CFG key with a pointer to the field it sets, so one loop can check the three limits
    // and read the result through rx.*field.
    struct Key {
        const char* key;
        double LteNsftRxCheckCriteria::*field;
    };
    const Key keys[] = {{"BER Limit (%)", &LteNsftRxCheckCriteria::berLimit},
                        {"Main Path BER Limit (%)", &LteNsftRxCheckCriteria::mainPathBerLimit},
                        {"Div Path BER Limit (%)", &LteNsftRxCheckCriteria::divPathBerLimit}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        // "nan" needs its own row because number parsers such as std::stod accept it; here it must
        // be refused like plain text, since every comparison with NaN is false.
        for (const char* value : {"nan", "abc"}) {
            SCOPED_TRACE(value);
            UseCfg(std::string("[LTE NSFT Common Settings]\n") + k.key + "=" + value + "\n");
            Owner owner(*this);
            LteNsftRxCheckCriteria rx;
            try {
                owner.delegator.ParseRxCheckCriteria(rx);
                ADD_FAILURE() << "taken";
            } catch (const CQuorErrorStatus& status) {
                EXPECT_EQ(status.GetCode(), 1002);
                EXPECT_EQ(std::string(status.GetDetail()),
                          std::string("Section:[LTE NSFT Common Settings], Keyword:") + k.key +
                              ", value:" + value);
            }
        }
        // These values show that no range is applied: negative, above 100 percent and very large
        // limits are all stored as written.
        for (const char* value : {"-1", "0", "100.5", "1e300"}) {
            SCOPED_TRACE(value);
            UseCfg(std::string("[LTE NSFT Common Settings]\n") + k.key + "=" + value + "\n");
            Owner owner(*this);
            LteNsftRxCheckCriteria rx;
            owner.delegator.ParseRxCheckCriteria(rx);
            EXPECT_DOUBLE_EQ(rx.*k.field, std::stod(value));
        }
    }
}

// Every common switch and limit set away from its default reaches what it sets, each read from
// "LTE NSFT Common Settings" (the same keys in a section of another name set nothing).
TEST_F(LteNsftDelegatorTest, EveryCommonKeyAwayFromItsDefaultReachesWhatItSets) {
    // Each value differs from its key's default, so a key that was not read would show up below as
    // the default.
    const std::string keys =
        "LTE_NSFT_TEST_MPR_MODE=0\nLTE_NSFT_BYPASS_ROUTE_TYPE=2\nNSFT Retry Count By Step=3\n"
        "EVM_measurement_type=1\nEnable Check ACLR By Power Class=1\nError Tolerant Mode=1\n"
        "Separate Rxm Rxd Report=1\nSKIP_RXD_PATH_CHECK=1\nBER Limit (%)=4\n"
        "Div Path BER Limit (%)=6\nRSRQ Max (dBm)=-4\nRSRQ Min (dBm)=-30\n"
        "RSRP Delta Range (dBm)=2.5\nRSSI Delta High Range (dBm)=4.5\n"
        "RSSI Delta Low Range (dBm)=3.5\nMAX Sensitivity Level (dBm)=-95\n"
        "MIN Sensitivity Level (dBm)=-120\nDRX MAX Sensitivity Level (dBm)=-93\nMAX EVM (%rms) "
        "QPSK=16\nMAX Magnitude Error (%)=9\n"
        "MAX IQ Offset (dB)=-25\nMAX Frequency Error(ppm)=0.05\nMAX Phase Error (Deg)=2.5\n"
        "MAX 10MHz OBW (MHz)=9.5\nMAX Flatness RP1=5\nUplink Power Margin(dB)=2.5\n";
    // The second entry opens an empty common section and then another one, so the same keys land
    // under a different name. The same checks then expect the defaults, which proves that the
    // section name matters and not only the key.
    const struct {
        const char* where;
        bool reaches;
    } sections[] = {{"[LTE NSFT Common Settings]\n", true},
                    {"[LTE NSFT Common Settings]\n[LTE NSFT Settings]\n", false}};
    for (const auto& s : sections) {
        SCOPED_TRACE(s.where);
        UseCfg(std::string(s.where) + keys +
               "[LTE NSFT Test Case_1]\nBAND Indicator=BAND3\nUplink Power (dBm)=10,20\n");
        Owner owner(*this);
        LteNsftDelegatorCommonConfig common;
        owner.delegator.ParseCommonConfig(common);
        // Inverted because this switch is on by default and the CFG turns it off; the other
        // switches go the opposite way.
        EXPECT_EQ(common.mprMode, !s.reaches);
        EXPECT_EQ(common.bypassRouteType, s.reaches ? 2u : 0u);
        EXPECT_EQ(common.retryCountByStep, s.reaches ? 3u : 0u);
        EXPECT_EQ(common.evmMeasurementType, s.reaches ? 1 : 0);
        EXPECT_EQ(common.checkAclrByPowerClass, s.reaches);
        EXPECT_EQ(common.errorTolerantMode, s.reaches);
        LteNsftRxCheckCriteria rx;
        // The return value carries the separate report switch, the same setting that is stored in
        // rx.separateRxmRxdReport.
        EXPECT_EQ(owner.delegator.ParseRxCheckCriteria(rx), s.reaches);
        EXPECT_EQ(rx.separateRxmRxdReport, s.reaches);
        EXPECT_DOUBLE_EQ(rx.berLimit, s.reaches ? 4.0 : 5.0);
        // No main path limit is written, so it follows the general BER limit of 4, while the
        // diversity path keeps its own 6.
        EXPECT_DOUBLE_EQ(rx.mainPathBerLimit, s.reaches ? 4.0 : 5.0);
        EXPECT_DOUBLE_EQ(rx.divPathBerLimit, s.reaches ? 6.0 : 5.0);
        EXPECT_DOUBLE_EQ(rx.rsrqMax, s.reaches ? -4.0 : -3.0);
        EXPECT_DOUBLE_EQ(rx.rsrqMin, s.reaches ? -30.0 : -500.0);
        EXPECT_DOUBLE_EQ(rx.rsrpDeltaRange, s.reaches ? 2.5 : 3.0);
        EXPECT_DOUBLE_EQ(rx.rssiDeltaHigh, s.reaches ? 4.5 : 5.0);
        EXPECT_DOUBLE_EQ(rx.rssiDeltaLow, s.reaches ? 3.5 : 5.0);
        EXPECT_DOUBLE_EQ(rx.maxSensitivity, s.reaches ? -95.0 : 1000.0);
        EXPECT_DOUBLE_EQ(rx.drxMaxSensitivity, s.reaches ? -93.0 : 1000.0);
        EXPECT_DOUBLE_EQ(rx.minSensitivity, s.reaches ? -120.0 : -9999.9);
        LteNsftTxCheckCriteria tx;
        owner.delegator.ParseTxCheckCriteria(tx);
        EXPECT_DOUBLE_EQ(tx.modulation.maxEvm[0], s.reaches ? 16.0 : 17.5);
        EXPECT_DOUBLE_EQ(tx.modulation.maxMagnitudeError, s.reaches ? 9.0 : 10.0);
        EXPECT_DOUBLE_EQ(tx.modulation.maxIqOffset, s.reaches ? -25.0 : -20.0);
        EXPECT_DOUBLE_EQ(tx.modulation.maxFrequencyError, s.reaches ? 0.05 : 0.1);
        EXPECT_DOUBLE_EQ(tx.modulation.maxPhaseError, s.reaches ? 2.5 : 3.0);
        // Index 3 is the 10 MHz entry, the same bandwidth number the power tests pass for 10 MHz.
        EXPECT_DOUBLE_EQ(tx.obwMax[3], s.reaches ? 9.5 : 10.0);
        EXPECT_DOUBLE_EQ(tx.flatness[0], s.reaches ? 5.0 : 5.4);
        // A case without margins of its own is judged in the common window.
        std::vector<LteNsftTestCase> list;
        owner.delegator.ParseTestCaseConfig(list, 300);
        ASSERT_EQ(list.size(), 1u);
        // The common symmetric margin of 2.5 dB must reach both sides of both steps; when its key
        // lies in the other section, the default of 1 dB applies.
        const float margin = s.reaches ? 2.5f : 1.0f;
        EXPECT_EQ(list[0].tx.step.powerDeltaHigh, std::vector<float>(2, margin));
        EXPECT_EQ(list[0].tx.step.powerDeltaLow, std::vector<float>(2, margin));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
