// The NR FR2 step-mode test's rules on small hand-made cases: the steps the cases give, the
// action sequence of each step written out as the test's sequence texts say it runs, the
// SP6T switching with its verification, the beam-book index of a PUSCH, and the mixed Rx
// report's averaging and validity.

#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "nsft/nr_fr2/nr_fr2_trad_v8_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace nr_fr2_v8;

// Head 1: V on instrument port 1 and switch port 3, H on 2 and 4; head 0 has both
// polarisations on instrument port 1.
Fr2PortTable Ports() {
    Fr2PortTable t;
    // Rows are heads 0 to 2, columns are V then H. Head 0 is the one whose polarisations share an
    // instrument port, which the mixed Rx test uses to see the port turn left out.
    const uint16_t inst[3][2] = {{1, 1}, {1, 2}, {1, 2}};
    // The six switch ports all differ, port = 2 * head + polarisation + 1, so a text such as SW4
    // names head 1 and H without doubt.
    const uint16_t sw[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    for (int h = 0; h < 3; ++h) {
        for (int p = 0; p < 2; ++p) {
            t.instPort[h][p] = inst[h][p];
            t.switchPort[h][p] = sw[h][p];
        }
    }
    return t;
}

// A TX case on band 257, head 1 and 100 MHz; a test that needs another band, bandwidth or head
// changes it afterwards. `steps` only sizes the list of power steps, whose entries keep their
// default values.
Fr2TxTestCase TxCase(uint16_t number, bool v, bool h, uint8_t search, int steps = 1) {
    Fr2TxTestCase c;
    c.testCase = number;
    c.bandNo = 257;
    c.aim.headIdx = 1;
    c.aim.enablePolarV = v ? 1 : 0;
    c.aim.enablePolarH = h ? 1 : 0;
    c.enableBeamBookSearch = search;
    c.txBandwidthMhz = 100;
    c.stepCfgVec.resize(static_cast<size_t>(steps));
    return c;
}

// The RX counterpart of TxCase. It has two power steps, so a plan may ask for step 0 or step 1,
// and the head can be chosen to reach the shared instrument port of head 0.
Fr2RxTestCase RxCase(uint16_t number, bool v, bool h, uint8_t train, uint16_t head = 1) {
    Fr2RxTestCase c;
    c.testCase = number;
    c.bandNo = 257;
    c.aim.headIdx = head;
    c.aim.enablePolarV = v ? 1 : 0;
    c.aim.enablePolarH = h ? 1 : 0;
    c.enableRxAwvTrain = train;
    c.rxBandwidthMhz = 100;
    c.stepCfgVec.resize(2);
    return c;
}

// One action as a short text: the INST port or fetch, the SP6T port, the DUT polarisation.
std::string Text(const Fr2TradAction& a) {
    char text[48];
    switch (a.actionTarget) {
        case kDut: {
            // Indexed by the value of the action type, so the order must follow the enumeration:
            // TRAIN is 6 and AIF is 8. A new action type needs its name here before a plan that
            // contains it is printed.
            static const char* const kDutNames[] = {"?",     "STOP",  "PUSCH", "MIXRX", "FETCH",
                                                    "RESET", "TRAIN", "CONV",  "AIF"};
            // The flag's value is part of the text, since the same action type both opens (AIF1)
            // and closes (AIF0) the mode.
            if (a.actionType == kDutSetAifOnlyFlag) {
                std::snprintf(text, sizeof text, "AIF%u", a.aifOnlyFlag);
            } else if (a.actionType == kDutConvertTxBeamIdx || a.actionType == kDutRxFetch) {
                // Only conversion and fetch show their polarisation: the conversions of V and H
                // can stand side by side in one pass. The other phone actions drop it, so a test
                // that cares must read switchPolar itself.
                std::snprintf(text, sizeof text, "%s:%s", kDutNames[a.actionType],
                              a.switchPolar == 0 ? "V" : "H");
            } else {
                std::snprintf(text, sizeof text, "%s", kDutNames[a.actionType]);
            }
            break;
        }
        case kInst: {
            // Also indexed by the action type's value, so its order must follow the instrument
            // enumeration.
            static const char* const kInstNames[] = {
                "?", "TXINIT", "TXFETCH", "RXINIT", "TESTPWR", "VSA", "VSG", "OTA", "SYNCPWR"};
            // The fetch id takes the place of the port: 0 is the single fetch of a pass, 1 and 2
            // are the two fetches of a two-combine pass. The port of a fetch has to be checked on
            // the action itself.
            if (a.actionType == kInstTxFetch) {
                std::snprintf(text, sizeof text, "TXFETCH#%u", a.fetchId);
            } else if (a.actionType == kInstConfigOtaLoss) {
                std::snprintf(text, sizeof text, "OTA:%s", a.switchPolar == 0 ? "V" : "H");
            } else {
                std::snprintf(text, sizeof text, "%s@%u", kInstNames[a.actionType], a.instPortNo);
            }
            break;
        }
        case kSp6t:
            std::snprintf(text, sizeof text, "SW%u", a.switchPortNo);
            break;
        default:
            // An unknown target still fills the buffer, so it shows up as a mismatch in the
            // compared sequence instead of as uninitialised characters.
            std::snprintf(text, sizeof text, "?");
    }
    return text;
}

std::vector<std::string> Texts(const Fr2TradActionList& list) {
    std::vector<std::string> texts;
    for (const Fr2TradAction& a : list) {
        texts.push_back(Text(a));
    }
    return texts;
}

// The cases and options one planner works on; a test fills them before calling Run. Run builds a
// new planner every time, so what the planner object remembers from step to step lasts for one
// call only. Steps that should influence each other must go into the same Run.
struct Plan {
    std::list<Fr2TxTestCase> tx;
    std::list<Fr2RxTestCase> rx;
    Fr2TradActionPlanner::Options options;
    std::vector<Fr2TradActionList> Run(const std::vector<Fr2TradStep>& steps) {
        Fr2TradActionPlanner planner(Ports(), options, tx, rx);
        return planner.Generate(steps);
    }
};

using Seq = std::vector<std::string>;

TEST(NrFr2TradV8Steps, OneModeThenTwoCombineThenToneThenRxSkippingUnlistedBandwidths) {
    Fr2NsftCommonConfig common;
    common.txMeasurementBandwidthsMhz = {100};
    common.rxMeasurementBandwidthsMhz = {100, 200};
    // Two-combine and tone are both switched on, so the plan has to show their order, and
    // two-combine has to take the place of the one-mode test.
    common.txTwoCombineMode = 1;
    common.tonePowerUncertaintyTest = 1;
    const Fr2TradTestSettings both = InitTestSetting(true, true, common);
    EXPECT_FALSE(both.doPuschTxTestOneMode);
    // Case 3 brings two power steps. Case 4 is moved to 200 MHz, which is listed for RX but not
    // for TX, so it must drop out: each direction is filtered by its own list.
    std::list<Fr2TxTestCase> tx = {TxCase(3, true, false, 0, 2), TxCase(4, true, false, 0)};
    tx.back().txBandwidthMhz = 200;  // not listed for TX
    const std::list<Fr2RxTestCase> rx = {RxCase(7, true, true, 0)};
    const auto steps = GenerateSteps(both, tx, rx);
    std::vector<std::string> got;
    for (const Fr2TradStep& s : steps) {
        // Written as type:case/step and direction. "3:3/1T" is test type 3 (two-combine) on case
        // 3, power step 1, transmitting.
        got.push_back(std::to_string(s.testType) + ":" + std::to_string(s.testCaseNo) + "/" +
                      std::to_string(s.powerStep) + (s.testTrx == kTx ? "T" : "R"));
    }
    // The test type is the outer order: both power steps of case 3 run as two-combine (3), then
    // both again as tone (4), and the mixed reception (2) of case 7 comes last.
    EXPECT_EQ(got, Seq({"3:3/0T", "3:3/1T", "4:3/0T", "4:3/1T", "2:7/0R", "2:7/1R"}));

    // With both modes off the one-mode test comes back. Two steps remain, those of case 3, because
    // case 4 is still filtered out by its bandwidth.
    common.txTwoCombineMode = common.tonePowerUncertaintyTest = 0;
    const auto oneMode = GenerateSteps(InitTestSetting(true, false, common), tx, rx);
    ASSERT_EQ(oneMode.size(), 2u);
    EXPECT_EQ(oneMode[0].testType, static_cast<uint32_t>(kPuschTx));
    EXPECT_TRUE(GenerateSteps(InitTestSetting(false, false, common), tx, rx).empty());
}

TEST(NrFr2TradV8Actions, OneModeTxPassesPerPolarisationOnTheHeadsPorts) {
    Plan plan;
    plan.tx = {TxCase(1, true, true, 0)};
    // A step is given as case number, power step, direction and test type.
    const auto lists = plan.Run({{1, 0, kTx, kPuschTx}});
    ASSERT_EQ(lists.size(), 1u);
    // Each polarisation gets a complete pass: generator port, loss and switch are set before the
    // PUSCH starts, and the phone is stopped before the next pass turns the ports. Action 12 is
    // the PUSCH of the H pass (eight actions of V, then the fifth of H); its text does not show
    // the polarisation, so that is checked separately.
    EXPECT_EQ(Texts(lists[0]),
              Seq({"VSG@1", "OTA:V", "SW3", "TXINIT@1", "PUSCH", "VSA@1", "TXFETCH#0", "STOP",
                   "VSG@2", "OTA:H", "SW4", "TXINIT@2", "PUSCH", "VSA@2", "TXFETCH#0", "STOP"}));
    // The phone's actions of the H pass are for H.
    EXPECT_EQ(lists[0][12].switchPolar, 1u);
}

TEST(NrFr2TradV8Actions, BeamBookSearchTrainsOnceInTheFirstPassAndConvertsEachPolarisation) {
    struct Case {
        const char* name;
        bool v, h, conversion;
        uint8_t powerStep;
        uint32_t type;
        Seq expected;
    };
    // Training needs a reception, hence RXINIT before TRAIN and a STOP before the transmission.
    // The first pass converts the trained beam for both polarisations, so the H pass goes straight
    // to TXINIT; with H alone, that pass is the first and trains itself. Without the conversion
    // option no CONV is planned.
    const Case cases[] = {
        {"both, conversion", true, true, true, 0, kPuschTx, {"VSG@1",    "OTA:V",     "SW3",
                                                             "RXINIT@1", "TRAIN",     "STOP",
                                                             "CONV:V",   "CONV:H",    "TXINIT@1",
                                                             "PUSCH",    "VSA@1",     "TXFETCH#0",
                                                             "STOP",     "VSG@2",     "OTA:H",
                                                             "SW4",      "TXINIT@2",  "PUSCH",
                                                             "VSA@2",    "TXFETCH#0", "STOP"}},
        {"V, no conversion",
         true,
         false,
         false,
         0,
         kPuschTx,
         {"VSG@1", "OTA:V", "SW3", "RXINIT@1", "TRAIN", "STOP", "TXINIT@1", "PUSCH", "VSA@1",
          "TXFETCH#0", "STOP"}},
        {"H only trains in its pass",
         false,
         true,
         true,
         0,
         kPuschTx,
         {"VSG@2", "OTA:H", "SW4", "RXINIT@2", "TRAIN", "STOP", "CONV:H", "TXINIT@2", "PUSCH",
          "VSA@2", "TXFETCH#0", "STOP"}},
        {"later power step reuses",
         true,
         false,
         true,
         1,
         kPuschTx,
         {"VSG@1", "OTA:V", "SW3", "TXINIT@1", "PUSCH", "VSA@1", "TXFETCH#0", "STOP"}},
        {"tone never trains",
         true,
         false,
         true,
         0,
         kPuschTxTone,
         {"VSG@1", "OTA:V", "SW3", "TXINIT@1", "PUSCH", "VSA@1", "TXFETCH#0", "STOP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan;
        // Two power steps, so that step 1 exists for the row that reuses the training. That row
        // runs step 1 alone on a new planner, which shows that the step number decides against
        // training, not a memory of an earlier step.
        plan.tx = {TxCase(1, c.v, c.h, 1, 2)};
        plan.options.txBeamConversion = c.conversion;
        const auto lists = plan.Run({{1, c.powerStep, kTx, c.type}});
        EXPECT_EQ(Texts(lists[0]), c.expected);
        for (const Fr2TradAction& a : lists[0]) {
            // The tone mark is checked on phone and instrument actions only; the switch actions
            // are left out of this rule.
            if (a.actionTarget != kSp6t) {
                EXPECT_EQ(a.toneMode, c.type == kPuschTxTone ? 1 : 0);
            }
        }
    }
}

TEST(NrFr2TradV8Actions, TwoCombineFetchesBothPolarisationsAndFilesEachOnce) {
    Plan plan;
    plan.tx = {TxCase(1, true, false, 0)};
    // Only V is enabled, yet the plan must also measure H.
    const auto single = plan.Run({{1, 0, kTx, kPuschTxTwoCombine}});
    // One PUSCH serves both fetches. Between them only the measuring side moves to H (switch port
    // 4, analyser port 2, H loss), and the phone is stopped after the second fetch.
    EXPECT_EQ(Texts(single[0]), Seq({"VSG@1", "OTA:V", "SW3", "TXINIT@1", "PUSCH", "VSA@1",
                                     "TXFETCH#1", "SW4", "VSA@2", "OTA:H", "TXFETCH#2", "STOP"}));
    // Actions 6 and 10 are TXFETCH#1 and TXFETCH#2. Their texts show neither polarisation nor
    // port, so both are read from the actions.
    const Fr2TradAction& own = single[0][6];
    const Fr2TradAction& other = single[0][10];
    EXPECT_EQ(own.switchPolar, 0u);
    EXPECT_EQ(other.switchPolar, 1u);
    EXPECT_EQ(other.instPortNo, 2u);
    // Only V has a pass: both fetches are filed, each under its own polarisation.
    EXPECT_TRUE(FilesTxFetch(own, plan.tx.front()));
    EXPECT_TRUE(FilesTxFetch(other, plan.tx.front()));

    // With both polarisations enabled there are two passes of twelve actions and four fetches in
    // all. Filing all four would give each polarisation two results, so FilesTxFetch looks at the
    // case as well as the action.
    Plan both;
    both.tx = {TxCase(1, true, true, 0)};
    const auto lists = both.Run({{1, 0, kTx, kPuschTxTwoCombine}});
    std::vector<uint32_t> filed;
    for (const Fr2TradAction& a : lists[0]) {
        if (a.actionTarget == kInst && a.actionType == kInstTxFetch &&
            FilesTxFetch(a, both.tx.front())) {
            filed.push_back(a.switchPolar);
        }
    }
    // The V pass files V, the H pass files H: never the other pass's polarisation twice.
    EXPECT_EQ(filed, std::vector<uint32_t>({0, 1}));
    // Both passes run the instrument in its two-fetch mode.
    ASSERT_EQ(Texts(lists[0])[15], "TXINIT@2");
    // Action 15 is the fourth action of the second pass (12 + 3). Its text shows only the port, so
    // the two-fetch mark is read from fetchId.
    EXPECT_EQ(lists[0][15].fetchId, 1u);
    // Each pass's second fetch is the other polarisation's, on that polarisation's ports.
    std::vector<std::string> seconds;
    for (const Fr2TradAction& a : lists[0]) {
        if (a.actionTarget == kInst && a.actionType == kInstTxFetch && a.fetchId == 2) {
            seconds.push_back(std::string(a.switchPolar == 0 ? "V" : "H") + "@" +
                              std::to_string(a.instPortNo));
        }
    }
    // The H pass turns back to V on instrument port 1 for its second fetch, the mirror image of
    // the V pass.
    EXPECT_EQ(seconds, (std::vector<std::string>{"H@2", "V@1"}))
        << ::testing::PrintToString(Texts(lists[0]));
}

TEST(NrFr2TradV8Actions, MixRxSecondPassReRoutesOrRestartsByAwvSource) {
    struct Case {
        const char* name;
        bool v, h;
        uint8_t train;
        uint8_t powerStep;
        uint16_t head;
        Seq expected;
    };
    // With fixed AWVs one MIXRX serves both polarisations, and the H pass only moves the route and
    // resets the counters before its fetch. With trained AWVs the reception is stopped and started
    // again for H, and since the V pass left the instrument at test power, SYNCPWR comes before
    // that training or restart. On head 0 both polarisations use instrument port 1, so VSG, RXINIT
    // and TESTPWR fall away in the second pass, but the switch still turns from SW1 to SW2.
    const Case cases[] = {
        {"fixed AWVs: H only re-routed",
         true,
         true,
         0,
         0,
         1,
         {"VSG@1", "OTA:V", "SW3", "RXINIT@1", "MIXRX", "TESTPWR@1", "RESET", "FETCH:V", "VSG@2",
          "SW4", "OTA:H", "RXINIT@2", "TESTPWR@2", "RESET", "FETCH:H", "STOP"}},
        {"trained AWVs: H trained and restarted",
         true,
         true,
         1,
         0,
         1,
         {"VSG@1", "OTA:V",   "SW3",   "RXINIT@1",  "TRAIN", "STOP",    "MIXRX",    "TESTPWR@1",
          "RESET", "FETCH:V", "STOP",  "VSG@2",     "SW4",   "OTA:H",   "RXINIT@2", "SYNCPWR@2",
          "TRAIN", "STOP",    "MIXRX", "TESTPWR@2", "RESET", "FETCH:H", "STOP"}},
        {"trained AWVs, later step: restarted only",
         true,
         true,
         1,
         1,
         1,
         {"VSG@1", "OTA:V", "SW3", "RXINIT@1", "MIXRX", "TESTPWR@1", "RESET", "FETCH:V", "STOP",
          "VSG@2", "SW4", "OTA:H", "RXINIT@2", "SYNCPWR@2", "MIXRX", "TESTPWR@2", "RESET",
          "FETCH:H", "STOP"}},
        {"one instrument port: no port turn, no RX init",
         true,
         true,
         0,
         0,
         0,
         {"VSG@1", "OTA:V", "SW1", "RXINIT@1", "MIXRX", "TESTPWR@1", "RESET", "FETCH:V", "SW2",
          "OTA:H", "RESET", "FETCH:H", "STOP"}},
        {"H only: one pass",
         false,
         true,
         0,
         0,
         1,
         {"VSG@2", "OTA:H", "SW4", "RXINIT@2", "MIXRX", "TESTPWR@2", "RESET", "FETCH:H", "STOP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan plan;
        // Head 0 is used by the shared-port row only; the others run on head 1, whose
        // polarisations have an instrument port each.
        plan.rx = {RxCase(5, c.v, c.h, c.train, c.head)};
        const auto lists = plan.Run({{5, c.powerStep, kRx, kMixRx}});
        EXPECT_EQ(Texts(lists[0]), c.expected);
    }
}

TEST(NrFr2TradV8Actions, FrequencyBasedOtaLossIsConfiguredAgainOnlyWhenItsTargetChanges) {
    Plan plan;
    plan.options.frequencyBasedOtaLoss = true;
    // Case 1 has two steps with the same target, and case 2 differs from it by its band, set to
    // 258 below.
    plan.tx = {TxCase(1, true, false, 0, 2), TxCase(2, true, false, 0)};
    plan.tx.back().bandNo = 258;
    plan.rx = {RxCase(3, true, false, 0)};
    // All five steps go through one Run, because the planner must remember the last configured
    // target from one step to the next.
    const auto lists = plan.Run({{1, 0, kTx, kPuschTx},
                                 {1, 1, kTx, kPuschTx},
                                 {2, 0, kTx, kPuschTx},
                                 {3, 0, kRx, kMixRx},
                                 {3, 1, kRx, kMixRx}});
    std::vector<int> configured;
    for (const auto& list : lists) {
        int n = 0;
        for (const Fr2TradAction& a : list) {
            // The conditional binds more loosely than the comparisons and the &&, so this adds 1
            // when both hold and 0 otherwise.
            n += a.actionTarget == kInst && a.actionType == kInstConfigOtaLoss ? 1 : 0;
        }
        configured.push_back(n);
    }
    // Same band, head and polarisation: once; another band, or the RX direction: again.
    EXPECT_EQ(configured, std::vector<int>({1, 0, 1, 1, 0}));

    plan.options.frequencyBasedOtaLoss = false;
    // Without the option the second step configures the loss again, right after VSG@1, although
    // its target is the same; with the option that step had none.
    const auto plain = plan.Run({{1, 0, kTx, kPuschTx}, {1, 1, kTx, kPuschTx}});
    EXPECT_EQ(Texts(plain[1])[1], "OTA:V");
}

TEST(NrFr2TradV8Actions, AifOnlyFlagOpensTheFirstStepAndClosesTheLast) {
    Plan plan;
    plan.tx = {TxCase(1, true, false, 0, 2)};
    plan.options.aifOnly = true;
    // A single step is both first and last, so it carries both flag actions.
    const auto one = plan.Run({{1, 0, kTx, kPuschTx}});
    EXPECT_EQ(Texts(one[0]).front(), "AIF1");
    EXPECT_EQ(Texts(one[0]).back(), "AIF0");
    // The flag action belongs to no test case, so it carries 0xFFFF in place of a case number.
    EXPECT_EQ(one[0].front().testCaseNo, 0xFFFF);
    // With two steps the first one ends in a plain STOP and the second opens with VSG@1, so the
    // mode stays on across the step boundary.
    const auto two = plan.Run({{1, 0, kTx, kPuschTx}, {1, 1, kTx, kPuschTx}});
    EXPECT_EQ(Texts(two[0]).front(), "AIF1");
    EXPECT_EQ(Texts(two[0]).back(), "STOP");
    EXPECT_EQ(Texts(two[1]).front(), "VSG@1");
    EXPECT_EQ(Texts(two[1]).back(), "AIF0");
    plan.options.aifOnly = false;
    for (const std::string& t : Texts(plan.Run({{1, 0, kTx, kPuschTx}})[0])) {
        EXPECT_EQ(t.find("AIF"), std::string::npos);
    }
    EXPECT_TRUE(plan.Run({}).empty());
}

// The printed names of the enumerations; a value past the last has none.
TEST(NrFr2TradV8Names, EachValueHasItsNameAndOneBeyondHasNone) {
    // The values are written as plain numbers, so a renumbered enumeration shows up here even if
    // each name still fits its enumerator.
    EXPECT_STREQ(TestTypeName(1), "TEST_TYPE_PUSCH_TX");
    EXPECT_STREQ(TestTypeName(4), "TEST_TYPE_PUSCH_TX_TONE_PU_MODE");
    EXPECT_STREQ(TestTypeName(5), "");
    EXPECT_STREQ(DutActionName(8), "DUT_ACTION_TYPE_SET_AIF_ONLY_FLAG");
    EXPECT_STREQ(DutActionName(9), "");
    EXPECT_STREQ(InstActionName(8), "INST_ACTION_TYPE_RX_CHANGE_TO_SYNC_POWER");
    EXPECT_STREQ(InstActionName(9), "");
    EXPECT_STREQ(Sp6tActionName(1), "SP6T_ACTION_TYPE_SWITCH_PORT");
    EXPECT_STREQ(Sp6tActionName(2), "");
    EXPECT_STREQ(TrxName(0), "RX");
    EXPECT_STREQ(TrxName(1), "TX");
    EXPECT_STREQ(TrxName(2), "");
    EXPECT_STREQ(PolarName(1), "H");
    EXPECT_STREQ(PolarName(2), "");
}

TEST(NrFr2TradV8Actions, RefusalsNameTheirCodeAndDetail) {
    struct Case {
        const char* name;
        Fr2TradStep step;
        int32_t code;
        const char* detail;
        // Rows that leave this out have only their code and detail compared.
        const char* line = nullptr;  // the error line logged before the refusal, where pinned
    };
    // Code 3000 covers a plan that does not fit the cases or the enumerations, 1002 a case whose
    // settings enable no polarisation. Types 0 and 5 lie just outside the valid 1 to 4.
    const Case cases[] = {
        {"TX case missing",
         {9, 0, kTx, kPuschTx},
         3000,
         "Logic error, testcase not found",
         "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::GeneratePuschTxActions() Can not find "
         "TX testcase(9)"},
        {"RX case missing",
         {9, 0, kRx, kMixRx},
         3000,
         "Logic error, testcase not found",
         "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::GenerateMixRxActions() Can not find RX "
         "testcase(9)"},
        {"TX head 3",
         {2, 0, kTx, kPuschTx},
         3000,
         "Head index is invalid, should be in range 0 to 2.",
         "QUORCalibrationLibrary::CNrFr2TradNsftV8Class::GeneratePuschTxActions() Head index = 3 "
         "is invalid, should be in range 0 to 2"},
        {"TX without polarisation",
         {3, 0, kTx, kPuschTx},
         1002,
         "Section:[FR2 NSFT TX Test Case_3], Keyword:Ant-V TX Beam Book index, Ant-H TX Beam "
         "Book index, value:NULL"},
        {"RX without polarisation",
         {4, 0, kRx, kMixRx},
         1002,
         "Section:[FR2 NSFT RX Test Case_4], Keyword:Ant-V AWV index, Ant-H AWV index, "
         "value:NULL"},
        {"test type 0", {1, 0, kTx, 0}, 3000, "Invalid ENUM:E_TEST_TYPE"},
        {"test type 5", {1, 0, kTx, 5}, 3000, "Invalid ENUM:E_TEST_TYPE"},
    };
    Plan plan;
    // Case 1 is valid and serves the bad test types, case 2 gets a bad head and case 3 has no
    // polarisation. No case has number 9, which the missing-case rows ask for.
    plan.tx = {TxCase(1, true, false, 0), TxCase(2, true, false, 0), TxCase(3, false, false, 0)};
    plan.tx.begin()->aim.headIdx = 1;
    // The port table has heads 0 to 2, so 3 is the first index that must be refused before the
    // table is read.
    std::next(plan.tx.begin())->aim.headIdx = 3;
    plan.rx = {RxCase(4, false, false, 0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            plan.Run({c.step});
            // Reached only if the plan was accepted, since a refusal leaves through the exception.
            ADD_FAILURE() << "not refused";
        } catch (const Fr2PlanRefusal& refusal) {
            EXPECT_EQ(refusal.code, c.code);
            EXPECT_EQ(refusal.detail, c.detail);
            if (c.line != nullptr) {
                EXPECT_EQ(refusal.line, c.line);
            }
        }
    }
}

TEST(NrFr2TradV8Sp6t, TheSwitchIsSetAtMostThreeTimesAndVerifiedAfterEach) {
    struct Case {
        int onAfter;  // set commands before the port is on; -1 never
        int commands;
        bool selected;
        bool successLine;
    };
    // A port that is already on gets no command and no pause. If it comes on after the third
    // command, it counts as selected but has no success line: the verification passes, yet the
    // tries are used up. A port that never comes on also stops at three commands.
    const Case cases[] = {
        {0, 0, true, true},  {1, 1, true, true},    {2, 2, true, true},
        {3, 3, true, false}, {-1, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onAfter);
        int sets = 0;
        int pauses = 0;
        // The callbacks are, in order, the query whether the port is on, the set command and the
        // pause. The query answers from the number of commands so far, which plays a switch that
        // reacts late.
        const auto outcome = SwitchSp6t(
            4,
            [&](uint16_t port) {
                EXPECT_EQ(port, 4);
                return c.onAfter >= 0 && sets >= c.onAfter;
            },
            [&](uint16_t) { ++sets; }, [&] { ++pauses; });
        EXPECT_EQ(outcome.commands, c.commands);
        EXPECT_EQ(sets, c.commands);
        // Every command is followed by a pause, the last one included, so the verification does
        // not read the switch straight after setting it.
        EXPECT_EQ(pauses, c.commands);
        EXPECT_EQ(outcome.selected, c.selected);
        EXPECT_EQ(outcome.successLine, c.successLine);
    }
}

TEST(NrFr2TradV8Beam, PuschBeamIndexComesFromTrainingOrTheConfiguredIndex) {
    Fr2TxTestCase c = TxCase(1, true, true, 1);
    // 0x105 is 261, whose low byte is 5, the value expected at the end for V without search.
    c.aim.awvV_Idx = 0x105;  // the low byte is sent
    c.aim.awvH_Idx = 7;
    // The configured index must not stand in for a missing training: no value comes back, although
    // V has an index set.
    EXPECT_FALSE(PuschBeamIndex(c, 0, false).has_value());  // searched, never trained
    EXPECT_EQ(PuschBeamIndex(c, 1, true), 7);               // a tone step uses the index
    c.txBeamTrained = 1;
    c.txBeamIdx[0] = 4;
    c.txBeamIdx[1] = 6;
    EXPECT_EQ(PuschBeamIndex(c, 0, false), 4);
    EXPECT_EQ(PuschBeamIndex(c, 1, false), 6);
    // Once the search is off, the trained beams are ignored even though the case is still marked
    // as trained.
    c.enableBeamBookSearch = 0;
    EXPECT_EQ(PuschBeamIndex(c, 0, false), 5);
}

TEST(NrFr2TradV8Rx, ReportAveragingAndValidity) {
    NrMixRxV7Report report{};
    // The count is larger than the ten samples filled below. The average has to be taken over
    // those ten, while the count itself goes into the result as 12.
    report.count = 12;
    for (int i = 0; i < 10; ++i) {
        // Levels are in 1/128 dB. -70 dB is -8960, and the samples alternate between -8896 and
        // -9024 (-69.5 and -70.5), so ten of them average to exactly -70.0.
        report.rssi[0][i] = static_cast<int16_t>(-70 * 128 + (i % 2 == 0 ? 64 : -64));
        report.rssi[1][i] = static_cast<int16_t>(-80 * 128);
        report.rsrp[0][i] = static_cast<int16_t>(-90 * 128);
        report.rsrp[1][i] = static_cast<int16_t>(-100 * 128);
    }
    report.goodBlocks = 60;
    report.errorBlocks = 40;
    Fr2RxMeasurement m;
    ASSERT_TRUE(CalculateMixRxResult(report, m));
    EXPECT_EQ(m.measRptCnt, 12);
    EXPECT_DOUBLE_EQ(m.rssi[0], -70.0);
    EXPECT_DOUBLE_EQ(m.rssi[1], -80.0);
    EXPECT_DOUBLE_EQ(m.rsrp[1], -100.0);
    // The report has one pair of block counters for both polarisations, so the result carries the
    // same counts under either index.
    EXPECT_EQ(m.crcOk[1], 60u);
    EXPECT_EQ(m.crcNg[0], 40u);
    // Both limits are inclusive: 60 good and 40 bad blocks meet a demand of 100 but not 101, and
    // 12 reports meet 10 but not 13.
    EXPECT_TRUE(CheckRxTestBerValid(m, 100, 10));
    EXPECT_FALSE(CheckRxTestBerValid(m, 101, 10));
    EXPECT_FALSE(CheckRxTestBerValid(m, 100, 13));
    m.crcOk[0] = m.crcNg[0] = 0x80000000u;  // wrapping in 32 bits would give 0
    EXPECT_TRUE(CheckRxTestBerValid(m, 100, 10));

    NrMixRxV7Report empty{};
    // A report with a count of zero must be refused without touching the result, so a copy with
    // known values is passed in and compared afterwards.
    Fr2RxMeasurement kept = m;
    EXPECT_FALSE(CalculateMixRxResult(empty, kept));
    EXPECT_DOUBLE_EQ(kept.rssi[0], m.rssi[0]);
}

// Fetched Tx results go into one report per switch port and polarisation, each in fetch
// order: V and H sharing a port stay apart, and a later V result joins the V report.
TEST(NrFr2TradTxFiling, ResultsAreFiledByPortAndPolarisation) {
    const struct {
        uint16_t port;
        uint32_t polarisation;
    } fetched[] = {{3, 0}, {3, 1}, {3, 0}, {4, 1}};
    std::vector<Fr2TxSwitchReport> reports;
    for (size_t k = 0; k < 4; ++k) {
        Fr2TxMeasurement m;
        // The power step serves as a label for the position in the fetch order, so the filed
        // results can be traced back.
        m.powerStep = static_cast<uint8_t>(k);
        FileTxMeasurement(reports, fetched[k].port, fetched[k].polarisation, m);
    }
    const struct {
        uint16_t port;
        uint32_t polarisation;
        std::vector<uint8_t> steps;
    } expected[] = {{3, 0, {0, 2}}, {3, 1, {1}}, {4, 1, {3}}};
    // Reports stand in the order in which their port and polarisation first appeared. Fetch 2 is V
    // on port 3 again, so it joins the first report as {0, 2} and adds no fourth one. The size is
    // asserted first because the loop indexes by it.
    ASSERT_EQ(reports.size(), 3u);
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(reports[n].switchPortNo, expected[n].port);
        EXPECT_EQ(reports[n].switchPolar, expected[n].polarisation);
        std::vector<uint8_t> steps;
        for (const Fr2TxMeasurement& m : reports[n].results) {
            steps.push_back(m.powerStep);
        }
        EXPECT_EQ(steps, expected[n].steps);
    }
    // Port 4 has a report, but for H only; asking for V there must give null and not the report
    // that merely shares the port.
    EXPECT_EQ(FindTxSwitchReport(reports, 4, 0), nullptr);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
