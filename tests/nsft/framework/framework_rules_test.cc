// The framework's rules without the bench: the vocabulary's names, the JSON texts of the
// records, the action line, the retry verdict, which action delivers results, the list-mode
// timing defaults and the shared criteria readers. Expected texts and values are the ones the
// log readers and the CFG files rely on.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "framework_doubles.h"
#include "handle/handle_test_support.h"
#include "nsft/framework/framework_records.h"
#include "nsft/framework/list_mode_timing.h"
#include "nsft/framework/nr_slot_formats.h"
#include "nsft/framework/retry_rule.h"
#include "nsft/framework/setting_loader.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

// Probes the ends of the tables and values beyond them. kTestType holds four names, numbered 0 to
// 3, so 4 is its first value that must read "UNKNOWN"; 0xFFFFFFFF does the same for a value far
// outside.
TEST(ActionVocabulary, NamesDetailsAndValuesOutsideTheTables) {
    struct Case {
        Vocabulary vocabulary;
        uint32_t value;
        const char* name;
    };
    const Case cases[] = {
        {Vocabulary::kTestType, 0, "TEST_TYPE_INVALID"},
        {Vocabulary::kTestType, 3, "TEST_TYPE_SENS_RX"},
        {Vocabulary::kTestType, 4, "UNKNOWN"},
        {Vocabulary::kActionTarget, 0, "ACTION_TARGET_INVALID"},
        {Vocabulary::kActionTarget, 3, "ACTION_TARGET_SWITCH"},
        {Vocabulary::kDutAction, 0, "DUT_ACTION_TYPE_INVALID"},
        {Vocabulary::kDutAction, 13, "DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD"},
        {Vocabulary::kDutAction, 14, "UNKNOWN"},
        {Vocabulary::kDutListModeAction, 0, "DUT_LIST_MODE_ACTION_TYPE_DUMMY"},
        {Vocabulary::kDutListModeAction, 17, "DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY"},
        {Vocabulary::kDutListModeAction, 23, "DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM"},
        {Vocabulary::kDutListModeAction, 24, "UNKNOWN"},
        {Vocabulary::kInstAction, 0, "INST_ACTION_TYPE_INVALID"},
        {Vocabulary::kInstAction, 15, "INST_ACTION_TYPE_LIST_MODE_FETCH"},
        {Vocabulary::kInstAction, 0xFFFFFFFFu, "UNKNOWN"},
        {Vocabulary::kSwitchAction, 0, "SWITCH_ACTION_TYPE_INVALID"},
        {Vocabulary::kSwitchAction, 1, "SWITCH_ACTION_TYPE_SWITCH_PORT"},
        {Vocabulary::kSwitchAction, 2, "UNKNOWN"},
    };
    // The comparison is by text, not by pointer, so the names may live anywhere. The value is
    // streamed because one table row is otherwise hard to tell from another in a failure.
    for (const Case& c : cases) {
        EXPECT_STREQ(NameOf(c.vocabulary, c.value), c.name) << c.value;
    }
    EXPECT_STREQ(DetailTextOf(Vocabulary::kDutAction), "E_DUT_ACTION");
    EXPECT_STREQ(DetailTextOf(Vocabulary::kInstAction), "E_INST_ACTION");
    EXPECT_STREQ(DetailTextOf(Vocabulary::kDutListModeAction), "E_DUT_LIST_MODE_ACTION");
    EXPECT_STREQ(DetailTextOf(Vocabulary::kTestType), "E_TEST_TYPE");
    // The short name is the full name without "DUT_LIST_MODE_ACTION_TYPE_": value 1 gives
    // "SYNC_TX". For 99 the lookup yields "UNKNOWN", which has no such prefix to lose and comes
    // back whole.
    EXPECT_EQ(ListModeShortName(1), "SYNC_TX");
    EXPECT_EQ(ListModeShortName(17), "OEPN_RX_WINDOW_DUMMY");
    EXPECT_EQ(ListModeShortName(99), "UNKNOWN");
}

// Log readers look the names up by their full text: every member of every table, in value
// order, spelled as the logs have always shown them.
TEST(ActionVocabulary, EveryMemberHasItsNameAtItsValue) {
    // A name's position in the list is its value, so the fourth name of kTestType belongs to 3. A
    // name inserted in the middle shifts the values of all that follow it; a new member goes where
    // its value puts it.
    struct Table {
        Vocabulary vocabulary;
        std::vector<const char*> names;
    };
    const Table tables[] = {
        {Vocabulary::kTestType,
         {"TEST_TYPE_INVALID", "TEST_TYPE_PUSCH_TX", "TEST_TYPE_MIX_RX", "TEST_TYPE_SENS_RX"}},
        {Vocabulary::kActionTarget,
         {"ACTION_TARGET_INVALID", "ACTION_TARGET_DUT", "ACTION_TARGET_INST",
          "ACTION_TARGET_SWITCH"}},
        {Vocabulary::kDutAction,
         {"DUT_ACTION_TYPE_INVALID", "DUT_ACTION_TYPE_STOP", "DUT_ACTION_TYPE_SWITCH_STATE",
          "DUT_ACTION_TYPE_PUSCH_TX_START", "DUT_ACTION_TYPE_MIX_RX_START",
          "DUT_ACTION_TYPE_RX_SYNC", "DUT_ACTION_TYPE_RX_FETCH", "DUT_ACTION_TYPE_RESET_COUNTER",
          "DUT_ACTION_TYPE_AWV_TRAINING", "DUT_ACTION_TYPE_CONVERT_TX_BEAM_IDX",
          "DUT_ACTION_TYPE_LIST_MODE_CMD", "DUT_ACTION_TYPE_SET_AIF_ONLY_FLAG",
          "DUT_ACTION_TYPE_SET_TIMING", "DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD"}},
        {Vocabulary::kDutListModeAction,
         {"DUT_LIST_MODE_ACTION_TYPE_DUMMY",
          "DUT_LIST_MODE_ACTION_TYPE_SYNC_TX",
          "DUT_LIST_MODE_ACTION_TYPE_SYNC_RX",
          "DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX",
          "DUT_LIST_MODE_ACTION_TYPE_RSSI_RX",
          "DUT_LIST_MODE_ACTION_TYPE_SEN_RX",
          "DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ",
          "DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE",
          "DUT_LIST_MODE_ACTION_TYPE_TX_START",
          "DUT_LIST_MODE_ACTION_TYPE_TX_STOP",
          "DUT_LIST_MODE_ACTION_TYPE_TEST_STOP",
          "DUT_LIST_MODE_ACTION_TYPE_END",
          "DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER",
          "DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT",
          "DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY",
          "DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE",
          "DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX",
          "DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY",
          "DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY",
          "DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX",
          "DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE",
          "DUT_LIST_MODE_ACTION_TYPE_SWITCH_TAS_STATE_DEFAULT",
          "DUT_LIST_MODE_ACTION_TYPE_TX_FETCH",
          "DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM"}},
        {Vocabulary::kInstAction,
         {"INST_ACTION_TYPE_INVALID", "INST_ACTION_TYPE_TX_PRESETTING", "INST_ACTION_TYPE_TX_INIT",
          "INST_ACTION_TYPE_TX_FETCH", "INST_ACTION_TYPE_RX_PRESETTING", "INST_ACTION_TYPE_RX_INIT",
          "INST_ACTION_TYPE_RX_CHANGE_TO_TEST_POWER", "INST_ACTION_TYPE_SET_PORT",
          "INST_ACTION_TYPE_CLOSE_PORT", "INST_ACTION_TYPE_CONFIG_LOSS",
          "INST_ACTION_TYPE_SET_PORT_AND_CONFIG_LOSS", "INST_ACTION_TYPE_RX_CHANGE_TO_SYNC_POWER",
          "INST_ACTION_TYPE_LIST_MODE_PRESETTING", "INST_ACTION_TYPE_LIST_MODE_CONFIG",
          "INST_ACTION_TYPE_LIST_MODE_START", "INST_ACTION_TYPE_LIST_MODE_FETCH"}},
        {Vocabulary::kSwitchAction,
         {"SWITCH_ACTION_TYPE_INVALID", "SWITCH_ACTION_TYPE_SWITCH_PORT"}},
    };
    for (const Table& t : tables) {
        // The walk ends with the names listed here, so a member added behind the last one does not
        // show up in this loop. The past-the-end rows of the previous test catch that case, such
        // as kDutAction at 14.
        for (size_t v = 0; v < t.names.size(); ++v) {
            EXPECT_STREQ(NameOf(t.vocabulary, static_cast<uint32_t>(v)), t.names[v]) << v;
        }
    }
    EXPECT_STREQ(DetailTextOf(Vocabulary::kActionTarget), "E_ACTION_TARGET");
    EXPECT_STREQ(DetailTextOf(Vocabulary::kSwitchAction), "E_SWITCH_ACTION");
}

// Symbols count from 0. In "DDDDDFUDDDDDFU", format 46, a U stands at 6 and again at 13, and the
// first one is the answer.
TEST(NrSlotFormats, FirstUplinkSymbolOfTheFormatsThatHaveOne) {
    struct Case {
        uint8_t format;
        bool found;
        uint8_t symbol;
    };
    // The return flag is needed because 0 is also a real symbol: format 1 is found at symbol 0,
    // while format 0 is not found. Not found covers both a listed format without an uplink symbol,
    // such as 54, and numbers past the table, 56 and 255.
    const Case cases[] = {{15, true, 6},  {8, true, 13},  {1, true, 0},
                          {46, true, 6},  {55, true, 5},  {0, false, 0},
                          {54, false, 0}, {56, false, 0}, {255, false, 0}};
    for (const Case& c : cases) {
        // 99 can be no symbol of a fourteen-symbol slot, so a call that reports success without
        // writing its output fails the check below. After "not found" the output is not looked at,
        // and callers have to go by the flag.
        uint8_t symbol = 99;
        // The cast to int makes the message show a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(GetNrSlotFormatFirstUplinkSymbol(c.format, &symbol), c.found) << int(c.format);
        if (c.found) {
            EXPECT_EQ(symbol, c.symbol) << int(c.format);
        }
    }
    // Every format of the table has its fourteen symbols, of the three kinds only.
    for (int format = 0; format <= 55; ++format) {
        const char* pattern = NrSlotFormatPattern(static_cast<uint8_t>(format));
        // This has to be an ASSERT: the next checks build a std::string from the pointer, which is
        // undefined for null.
        ASSERT_NE(pattern, nullptr) << format;
        EXPECT_EQ(std::string(pattern).size(), 14u) << format;
        // npos means that no character outside D, U and F was found.
        EXPECT_EQ(std::string(pattern).find_first_not_of("DUF"), std::string::npos) << format;
    }
    // These two patterns back the symbols expected above: six F come before the first U of format
    // 15, which puts it at symbol 6.
    EXPECT_STREQ(NrSlotFormatPattern(15), "FFFFFFUUUUUUUU");
    EXPECT_STREQ(NrSlotFormatPattern(46), "DDDDDFUDDDDDFU");
}

// Sets the target and the type only; every other field keeps its default. The JSON and
// result-check tests count on that, since they expect ports, mode and step index to be 0 unless
// they set them.
TestAction MakeAction(uint32_t target, uint32_t type) {
    TestAction action;
    action.actionTarget = target;
    action.actionType = type;
    return action;
}

// The type number has a meaning only together with the target. 13 is
// INST_ACTION_TYPE_LIST_MODE_CONFIG for target 2, but would be
// DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD for target 1.
TEST(ActionLine, NamesTheTargetAndTheTargetsActionType) {
    EXPECT_EQ(ActionLine(MakeAction(1, 10)), "[DUT] 10:DUT_ACTION_TYPE_LIST_MODE_CMD");
    EXPECT_EQ(ActionLine(MakeAction(2, 13)), "[INST] 13:INST_ACTION_TYPE_LIST_MODE_CONFIG");
    EXPECT_EQ(ActionLine(MakeAction(3, 1)), "[SWITCH] 1:SWITCH_ACTION_TYPE_SWITCH_PORT");
    // An unknown type under a known target keeps its number in the line, so the log still tells
    // what was asked for.
    EXPECT_EQ(ActionLine(MakeAction(2, 40)), "[INST] 40:UNKNOWN");
    // Without a known target there is no table to look the type up in. The line then shows the
    // target's number in the brackets and an X in place of the type.
    EXPECT_EQ(ActionLine(MakeAction(0, 1)), "[UNKNOWN(0)] X : UNKNOWN");
    EXPECT_EQ(ActionLine(MakeAction(7, 1)), "[UNKNOWN(7)] X : UNKNOWN");
}

// One step is printed three times with a changing rat. Both parameter blocks are filled from the
// start, so the block that appears is chosen by rat and not by which one holds data.
TEST(RecordJson, StepsCarryTheParametersOfTheirRat) {
    TxTestcase testcase;
    testcase.testCaseNo = 12;
    TestStep step;
    step.testType = TEST_TYPE_PUSCH_TX;
    // The step only points to its test case, and TestcaseNo is read through that pointer: the 12
    // in the text comes from here.
    step.testcase = &testcase;
    step.bandwidth = 3;
    step.powerStepIndex = 2;
    // The values go in the order the JSON shows: uplink and downlink frequency, route, antenna
    // mask, then the tx, rxm and rxd carkits.
    step.fr1Param = {17475, 18425, 7, 1, 4, 5, 6};
    step.fr2Param.polar = -1;
    step.instPortNo = 9;
    step.switchPortNo = 10;
    // The rat has not been touched yet, so this also fixes that a default step prints fr1Param.
    // The polar value of -1 must not appear.
    EXPECT_EQ(JsonText(step),
              "{\"_strcutSize\":44,\"testType\":\"TEST_TYPE_PUSCH_TX\",\"TestcaseNo\":12,"
              "\"bandwidth\":3,\"powerStepIndex\":2,\"fr1Param\":{\"ulFrequency\":17475,"
              "\"dlFrequency\":18425,\"route\":7,\"antennaMask\":1,\"txCarkit\":4,"
              "\"rxmCarkit\":5,\"rxdCarkit\":6},\"instPortNo\":9,\"switchPortNo\":10}");
    // Only the block changes. _strcutSize stays 44, so it does not follow the fields that happen
    // to be printed.
    step.rat = kStepRatNrFr2;
    EXPECT_EQ(JsonText(step),
              "{\"_strcutSize\":44,\"testType\":\"TEST_TYPE_PUSCH_TX\",\"TestcaseNo\":12,"
              "\"bandwidth\":3,\"powerStepIndex\":2,\"fr2Param\":{\"_strcutSize\":4,"
              "\"polar\":-1},\"instPortNo\":9,\"switchPortNo\":10}");
    // With a rat that is neither FR1 nor FR2 both blocks are left out. A null test case prints as
    // number 0 instead of being followed, and a test type outside the table prints as "UNKNOWN".
    step.rat = 5;
    step.testcase = nullptr;
    step.testType = 9;
    EXPECT_EQ(JsonText(step),
              "{\"_strcutSize\":44,\"testType\":\"UNKNOWN\",\"TestcaseNo\":0,\"bandwidth\":3,"
              "\"powerStepIndex\":2,\"instPortNo\":9,\"switchPortNo\":10}");
}

// Covers what the records leave out as well as what they print: a parameter block without a
// matching target, an empty step list, and the FR2 block of a step with another rat.
TEST(RecordJson, ActionsAndCommands) {
    TestAction action = MakeAction(2, 15);
    action.actionMode = -2;
    action.listModeStepInfoIndex = 4;
    EXPECT_EQ(JsonText(action),
              "{\"_strcutSize\":20,\"actionTarget\":\"ACTION_TARGET_INST\",\"actionMode\":-2,"
              "\"instPortNo\":0,\"switchPortNo\":0,\"listModeStepInfoIndex\":4,\"instParam\":"
              "{\"_strcutSize\":4,\"actionType\":\"INST_ACTION_TYPE_LIST_MODE_FETCH\"}}");
    // A target outside the table gets no parameter block, so the action type, 1 here, does not
    // appear in the text at all.
    EXPECT_EQ(JsonText(MakeAction(4, 1)),
              "{\"_strcutSize\":20,\"actionTarget\":\"UNKNOWN\",\"actionMode\":0,"
              "\"instPortNo\":0,\"switchPortNo\":0,\"listModeStepInfoIndex\":0}");

    ListModeCommand command;
    // An empty step list drops its key altogether; it is not written as an empty array.
    EXPECT_EQ(JsonText(command), "{\"_strcutSize\":24}");
    ListModeStepInfo tx;
    tx.bandwidth = 3;
    tx.testCaseNo = 1;
    tx.actionType = DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX;
    ListModeStepInfo fr2;
    // The rat is printed as a bare number, and 2 is what brings in fr2stepInfo. The other entry
    // keeps rat 0 and ends after its action type.
    fr2.rat = 2;
    fr2.testCaseIndex = 1;
    fr2.powerStepIndex = 2;
    fr2.actionType = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX;
    fr2.fr2stepInfo.polar = 1;
    // The entries are printed in list order. The blank after the opening bracket is part of the
    // expected text, as is the one after the comma between entries.
    command.listModeStepInfoVec = {tx, fr2};
    EXPECT_EQ(JsonText(command),
              "{\"_strcutSize\":24,\"listModeStepInfoVec\":[ {\"_strcutSize\":44,\"rat\":0,"
              "\"bandwidth\":3,\"testCaseNo\":1,\"testCaseIndex\":0,\"powerStepIndex\":0,"
              "\"actionType\":\"DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX\"}, {\"_strcutSize\":44,"
              "\"rat\":2,\"bandwidth\":0,\"testCaseNo\":0,\"testCaseIndex\":1,"
              "\"powerStepIndex\":2,\"actionType\":\"DUT_LIST_MODE_ACTION_TYPE_SYNC_TX\","
              "\"fr2stepInfo\":{\"_strcutSize\":4,\"polar\":1}}]}");
}

// The verdict takes two steps: while pass is below retries the answer is kRetry, and only then
// does the mask decide between kTolerated and kFailed.
TEST(RetryRule, RetriesWhilePassesAreLeftThenFailsUnlessTheRatIsTolerated) {
    struct Case {
        // Passes count from 0. With 3 retries, passes 0 to 2 may be repeated and pass 3 is the
        // last one, which makes four passes in all.
        int32_t pass, retries;
        uint32_t rat, mask;
        RetryVerdict verdict;
    };
    // LTE is tolerated with 0x10 and not with 0x20. NR FR1 is refused with 0x10 alone and
    // tolerated once 0x20 is added. NR FR2 fails even with every bit set. A retry count of 0 or -1
    // leaves no retry, so pass 0 is judged at once.
    const Case cases[] = {
        {0, 3, kStepRatLte, 0, RetryVerdict::kRetry},
        {2, 3, kStepRatLte, 0, RetryVerdict::kRetry},
        {3, 3, kStepRatLte, 0, RetryVerdict::kFailed},
        {3, 3, kStepRatLte, 0x10, RetryVerdict::kTolerated},
        {3, 3, kStepRatLte, 0x20, RetryVerdict::kFailed},
        {3, 3, kStepRatNrFr1, 0x10, RetryVerdict::kFailed},
        {3, 3, kStepRatNrFr1, 0x30, RetryVerdict::kTolerated},
        {3, 3, kStepRatNrFr2, 0xFFFFFFFFu, RetryVerdict::kFailed},
        {0, 0, kStepRatLte, 0, RetryVerdict::kFailed},
        {0, -1, kStepRatLte, 0x10, RetryVerdict::kTolerated},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeRetryPass(c.pass, c.retries, c.rat, c.mask), c.verdict)
            << c.pass << "/" << c.retries << " rat " << c.rat << " mask " << c.mask;
    }
}

// Normally the instrument's list-mode fetch delivers. With enableBift set it is the DUT's
// list-mode command, unless enableBiftTestWithInstrument gives the role back to the instrument.
// With enableTriggerByRx it is the DUT's report command.
TEST(ResultDelivery, TheActionThatBringsResultsDependsOnWhoMeasuresAndWhatTriggers) {
    struct Case {
        uint8_t bift, biftWithInstrument, triggerByRx;
        uint32_t target, type;
        bool delivers;
    };
    const Case cases[] = {
        {0, 0, 0, ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH, true},
        {0, 0, 0, ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD, false},
        {1, 0, 0, ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH, false},
        {1, 0, 0, ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_CMD, true},
        {1, 1, 0, ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH, true},
        {0, 0, 1, ACTION_TARGET_DUT, DUT_ACTION_TYPE_LIST_MODE_GET_RPT_CMD, true},
        {0, 0, 1, ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH, false},
        // A DUT action whose type number is the instrument fetch's is not a fetch.
        {0, 0, 0, ACTION_TARGET_DUT, INST_ACTION_TYPE_LIST_MODE_FETCH, false},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps the flags of one row from leaking into the next.
        CommonTestInfo info;
        info.enableBift = c.bift;
        info.enableBiftTestWithInstrument = c.biftWithInstrument;
        info.enableTriggerByRx = c.triggerByRx;
        EXPECT_EQ(DeliversResults(info, MakeAction(c.target, c.type)), c.delivers)
            << ActionLine(MakeAction(c.target, c.type));
    }
}

// One agent is used throughout, so each setter is called on top of another column's values and the
// zeros expected here also prove that the old values are gone.
TEST(ListModeTiming, DefaultsByRatGenerationAndTrigger) {
    CDefaultListModeTimingInfoAgent agent;
    ListModeTimingInfo t;
    // The 7 is there to be overwritten: GetTimingInfo replaces the caller's values, and an agent
    // with no defaults chosen hands out zeros.
    t.stopTime = 7;
    agent.GetTimingInfo(t);
    EXPECT_EQ(t.stopTime, 0.0f);
    EXPECT_EQ(t.rxSensTime, 0.0f);

    struct Case {
        bool nr;
        E_MODEM_GEN_TYPE generation;
        bool txTrigger;
        float rxSens, rxSensWithoutFoe, rxRssiStart, pseudoTRx, txFetch;
    };
    // The Tx trigger changes only rxSensTime in the Elva rows: 145 becomes 115 for LTE and 120
    // becomes 110 for NR. The other times listed depend on the rat and the generation alone.
    const Case cases[] = {
        {false, MODEM_GEN_TYPE_ELVA, false, 145, 90, 55, 0, 200},
        {false, MODEM_GEN_TYPE_ELVA, true, 115, 90, 55, 0, 200},
        {false, MODEM_GEN_TYPE_DORN, false, 84, 0, 48, 0, 0},
        {true, MODEM_GEN_TYPE_ELVA, false, 120, 65, 45, 67, 200},
        {true, MODEM_GEN_TYPE_ELVA, true, 110, 65, 45, 67, 200},
        {true, MODEM_GEN_TYPE_DORN, true, 71, 0, 12, 50, 0},
    };
    for (const Case& c : cases) {
        // The setter's result tells whether the generation has defaults. The ASSERT stops the test
        // there, since the timings read afterwards would mean nothing.
        const bool known = c.nr ? agent.SetNrFr1Defaults(c.generation, c.txTrigger)
                                : agent.SetLteSfftDefaults(c.generation, c.txTrigger);
        ASSERT_TRUE(known);
        agent.GetTimingInfo(t);
        EXPECT_EQ(t.rxSensTime, c.rxSens);
        EXPECT_EQ(t.rxSensWithoutFoeTime, c.rxSensWithoutFoe);
        EXPECT_EQ(t.rxRssiStartTime, c.rxRssiStart);
        EXPECT_EQ(t.rxRssiWithPseudoTRxTime, c.pseudoTRx);
        EXPECT_EQ(t.txFetchTime, c.txFetch);
        // These two follow the rat only and are the same for both generations, which is why they
        // are not columns of the table.
        EXPECT_EQ(t.freqSwitchTime, c.nr ? 20.0f : 5.0f);
        EXPECT_EQ(t.otfcTxStepTimeOffset, c.nr ? 30 : 20);
        EXPECT_EQ(t.tasSwitchTime, 0.0f);
    }
    // Another generation has no defaults and leaves nothing of the previous ones.
    EXPECT_FALSE(agent.SetLteSfftDefaults(
        MODEM_GEN_TYPE_DORN == 98 ? E_MODEM_GEN_TYPE(97) : E_MODEM_GEN_TYPE(0), true));
    // The last row of the loop left rxSensTime at 71 and freqSwitchTime at 20. Both must now read
    // 0, so a caller that ignores the false result gets zeros, not the timings of another
    // generation.
    agent.GetTimingInfo(t);
    EXPECT_EQ(t.rxSensTime, 0.0f);
    EXPECT_EQ(t.freqSwitchTime, 0.0f);

    agent.SetLteTasDefaults();
    agent.GetTimingInfo(t);
    EXPECT_EQ(t.tasSwitchTime, 5.0f);
    EXPECT_EQ(t.stopTime, 15.0f);
    EXPECT_EQ(t.rxRssiStartTime, 48.0f);
    // Moving from the LTE to the NR TAS defaults takes rxRssiStartTime from 48 down to 15, so the
    // setter has to overwrite it and not merely fill what is still empty.
    agent.SetNrTasDefaults();
    agent.GetTimingInfo(t);
    EXPECT_EQ(t.routeSwitchTime, 15.0f);
    EXPECT_EQ(t.rxRssiStartTime, 15.0f);
    agent.SetNrFr2Defaults();
    agent.GetTimingInfo(t);
    EXPECT_EQ(t.freqSwitchTime, 30.0f);
    EXPECT_EQ(t.downlinkSyncTime, 30.0f);
    EXPECT_EQ(t.uplinkSyncTime, 18.0f);
    EXPECT_EQ(t.nsftTxStopTime, 5.0f);
    EXPECT_EQ(t.nsftTxStartTime, 15.0f);
    EXPECT_EQ(t.txStepWidth, 10.0f);
    EXPECT_EQ(t.rxStepWidth, 30.0f);
    // The NR TAS defaults had set stopTime to 15. FR2 has no value for it, so the setter must
    // bring it back to 0.
    EXPECT_EQ(t.stopTime, 0.0f);
}

// Every default of every column, Tx trigger (ms): LTE sync-free Dorn and Elva, NR FR1 Dorn
// and Elva, LTE TAS, NR TAS, NR FR2.
TEST(ListModeTiming, EveryColumnHoldsItsDefaults) {
    using Field = double (*)(const ListModeTimingInfo&);
    struct Row {
        const char* name;
        // The reader returns double so that one table can hold fields of different number types.
        // The expected values are whole numbers, so the conversion loses nothing and the
        // comparison can be exact.
        Field field;
        // Indexed like the list of setters further down: in the rxSensTime row, 84 at index 0 is
        // LTE Dorn and 110 at index 3 is NR FR1 Elva.
        std::array<double, 7> byColumn;
    };
    // A timing field without a row here is not checked by this test, so a new field needs a row
    // with a value for each column, zeros included.
    const Row rows[] = {
        {"freqSwitchTime",
         [](const ListModeTimingInfo& t) { return double{t.freqSwitchTime}; },
         {5, 5, 20, 20, 5, 5, 30}},
        {"routeSwitchTime",
         [](const ListModeTimingInfo& t) { return double{t.routeSwitchTime}; },
         {10, 10, 15, 15, 10, 15, 10}},
        {"waveformSwitchTime",
         [](const ListModeTimingInfo& t) { return double{t.waveformSwitchTime}; },
         {2, 2, 2, 2, 0, 0, 0}},
        {"otfcTxStepTimeOffset",
         [](const ListModeTimingInfo& t) { return static_cast<double>(t.otfcTxStepTimeOffset); },
         {20, 20, 30, 30, 20, 30, 0}},
        {"stopTime",
         [](const ListModeTimingInfo& t) { return double{t.stopTime}; },
         {21, 21, 10, 10, 15, 15, 0}},
        {"txStartTime",
         [](const ListModeTimingInfo& t) { return double{t.txStartTime}; },
         {20, 20, 25, 25, 20, 20, 0}},
        {"txUpdateTime",
         [](const ListModeTimingInfo& t) { return double{t.txUpdateTime}; },
         {20, 20, 25, 25, 20, 20, 0}},
        {"txFetchTime",
         [](const ListModeTimingInfo& t) { return double{t.txFetchTime}; },
         {0, 200, 0, 200, 0, 0, 0}},
        {"rxRssiStartTime",
         [](const ListModeTimingInfo& t) { return double{t.rxRssiStartTime}; },
         {48, 55, 12, 45, 48, 15, 0}},
        {"rxRssiUpdateTime",
         [](const ListModeTimingInfo& t) { return double{t.rxRssiUpdateTime}; },
         {10, 10, 0, 0, 15, 15, 0}},
        {"rxRssiResetCounterTime",
         [](const ListModeTimingInfo& t) { return double{t.rxRssiResetCounterTime}; },
         {15, 15, 0, 0, 15, 15, 0}},
        {"rxRssiGetReportTime",
         [](const ListModeTimingInfo& t) { return double{t.rxRssiGetReportTime}; },
         {2, 2, 0, 0, 2, 2, 0}},
        {"rxSensTime",
         [](const ListModeTimingInfo& t) { return double{t.rxSensTime}; },
         {84, 115, 71, 110, 0, 0, 0}},
        {"rxSensWithoutFoeTime",
         [](const ListModeTimingInfo& t) { return double{t.rxSensWithoutFoeTime}; },
         {0, 90, 0, 65, 0, 0, 0}},
        {"rxRssiWithPseudoTRxTime",
         [](const ListModeTimingInfo& t) { return double{t.rxRssiWithPseudoTRxTime}; },
         {0, 0, 50, 67, 0, 0, 0}},
        {"triggerByRxTimeout",
         [](const ListModeTimingInfo& t) { return double{t.triggerByRxTimeout}; },
         {0, 10000, 0, 10000, 0, 0, 0}},
        {"triggerByRxOpenRxWindowTime",
         [](const ListModeTimingInfo& t) { return double{t.triggerByRxOpenRxWindowTime}; },
         {0, 15, 0, 15, 0, 0, 0}},
        {"triggerByRxRestartSequencerTime",
         [](const ListModeTimingInfo& t) { return double{t.triggerByRxRestartSequencerTime}; },
         {0, 5, 0, 5, 0, 0, 0}},
        {"queryDutDelayTime",
         [](const ListModeTimingInfo& t) { return double{t.queryDutDelayTime}; },
         {0, 50, 0, 50, 0, 0, 0}},
        {"tasSwitchTime",
         [](const ListModeTimingInfo& t) { return double{t.tasSwitchTime}; },
         {0, 0, 0, 0, 5, 5, 0}},
        {"downlinkSyncTime",
         [](const ListModeTimingInfo& t) { return double{t.downlinkSyncTime}; },
         {0, 0, 0, 0, 0, 0, 30}},
        {"uplinkSyncTime",
         [](const ListModeTimingInfo& t) { return double{t.uplinkSyncTime}; },
         {0, 0, 0, 0, 0, 0, 18}},
        {"nsftTxStopTime",
         [](const ListModeTimingInfo& t) { return double{t.nsftTxStopTime}; },
         {0, 0, 0, 0, 0, 0, 5}},
        {"nsftTxStartTime",
         [](const ListModeTimingInfo& t) { return double{t.nsftTxStartTime}; },
         {0, 0, 0, 0, 0, 0, 15}},
        {"txStepWidth",
         [](const ListModeTimingInfo& t) { return double{t.txStepWidth}; },
         {0, 0, 0, 0, 0, 0, 10}},
        {"rxStepWidth",
         [](const ListModeTimingInfo& t) { return double{t.rxStepWidth}; },
         {0, 0, 0, 0, 0, 0, 30}},
    };
    // The order must match byColumn, because the same index picks the setter and the expected
    // value. The bool results are dropped here: a generation without defaults would leave zeros
    // and fail the rows.
    const std::function<void(CDefaultListModeTimingInfoAgent&)> columns[7] = {
        [](CDefaultListModeTimingInfoAgent& a) { a.SetLteSfftDefaults(MODEM_GEN_TYPE_DORN, true); },
        [](CDefaultListModeTimingInfoAgent& a) { a.SetLteSfftDefaults(MODEM_GEN_TYPE_ELVA, true); },
        [](CDefaultListModeTimingInfoAgent& a) { a.SetNrFr1Defaults(MODEM_GEN_TYPE_DORN, true); },
        [](CDefaultListModeTimingInfoAgent& a) { a.SetNrFr1Defaults(MODEM_GEN_TYPE_ELVA, true); },
        [](CDefaultListModeTimingInfoAgent& a) { a.SetLteTasDefaults(); },
        [](CDefaultListModeTimingInfoAgent& a) { a.SetNrTasDefaults(); },
        [](CDefaultListModeTimingInfoAgent& a) { a.SetNrFr2Defaults(); },
    };
    for (size_t column = 0; column < 7; ++column) {
        SCOPED_TRACE(column);
        CDefaultListModeTimingInfoAgent agent;
        // For example, this leaves downlinkSyncTime at 30, and the first six columns must show 0
        // there.
        agent.SetNrFr2Defaults();  // each setter clears what an earlier one left
        columns[column](agent);
        ListModeTimingInfo t;
        agent.GetTimingInfo(t);
        for (const Row& row : rows) {
            EXPECT_EQ(row.field(t), row.byColumn[column]) << row.name;
        }
    }
}

// The fraction is cut, not rounded, so 30.9 gives 30. Outside the range the nearest end is taken:
// 65537 would wrap to 1 in 16 bits but gives 65535, and -4 gives 0.
TEST(ListModeTiming, WholeMillisecondsAreHeldWithin16BitsNotWrapped) {
    EXPECT_EQ(WholeMillisecondsWithin16Bits(30.9), 30.0f);
    EXPECT_EQ(WholeMillisecondsWithin16Bits(65535.0), 65535.0f);
    EXPECT_EQ(WholeMillisecondsWithin16Bits(65537.0), 65535.0f);
    EXPECT_EQ(WholeMillisecondsWithin16Bits(-4.0), 0.0f);
}

// Gives the tests an object on which to call the shared Parse methods. LoadSetting is only a stub
// that reads nothing and returns 0; no test here calls it.
class Loader : public SettingLoader {
  public:
    using SettingLoader::SettingLoader;
    int LoadSetting(const uint8_t*, TestSettings&, TIniFile*, CommonTestInfo&, TxTestcases&,
                    RxTestcases&) override {
        return 0;
    }
};

// Each test writes a small CFG text, lets the loader parse it and compares the criteria. Members
// are destroyed in reverse order, so folder_ outlives the reader of its file, and logger_ stands
// before loader_, which is given its address.
class CriteriaReaders : public ::testing::Test {
  protected:
    // Puts the body under a [C] header, so keys belong to section C until the body opens a section
    // of its own. The returned reference is good only until the next call, which replaces the
    // reader; cfg_ gives access to the latest file without writing it again.
    TIniFile& Cfg(const std::string& body) {
        const std::string path = folder_.File("criteria.cfg");
        std::FILE* file = std::fopen(path.c_str(), "w");
        // The body is passed as an argument and not as the format, because keys such as "MAX EVM
        // (%rms)" contain percent signs.
        std::fprintf(file, "[C]\n%s\n", body.c_str());
        // Closing flushes the text to disk, which has to happen before the reader below opens the
        // same path.
        std::fclose(file);
        cfg_ = std::make_unique<TIniFile>(path.c_str());
        return *cfg_;
    }
    testing_support::TemporaryFolder folder_;
    std::unique_ptr<TIniFile> cfg_;
    TestFrameworkLogger logger_{0, nullptr};
    Loader loader_{0, &logger_};
};

TEST_F(CriteriaReaders, TheCommonEvmKeySetsEveryModulationElseEachHasItsOwn) {
    ModulationCriteria m;
    loader_.ParseModulationCriteria(&Cfg("MAX EVM (%rms)=10\n"), "C", m);
    for (double evm : m.maxEvm) {
        EXPECT_EQ(evm, 10.0);
    }
    // The same record is parsed again without the common key. The 10.0 from the first file must
    // not survive in any modulation.
    loader_.ParseModulationCriteria(&Cfg("MAX EVM (%rms) CP-64QAM=6.5\n"), "C", m);
    // Only index 5, CP-64QAM, comes from the file with 6.5. The other entries are the defaults of
    // their modulations.
    const double expected[] = {30.0, 17.5, 17.5, 12.5, 12.5, 6.5, 8.0, 3.5, 3.5};
    for (int k = 0; k < kModulationCount; ++k) {
        EXPECT_EQ(m.maxEvm[k], expected[k]) << k;
    }
    EXPECT_EQ(m.maxIqOffset, -38.0);
    EXPECT_EQ(m.maxMagnitudeError, 17.5);
    EXPECT_EQ(m.minPhaseError, -3.0);
    EXPECT_EQ(m.maxLoLeakage, -38.0);
}

// LTE and NR areas are read from overlapping key families, and which family counts depends on the
// keys present in the section. The file mixes them so that each value shows which key won.
TEST_F(CriteriaReaders, SemAreasPreferPerBandwidthKeysAndLegacyNrGroupKeys) {
    SemCriteria sem;
    loader_.ParseSemCriteria(
        &Cfg("MAX SEM Area1=-7\nMAX 10MHz SEM Area1=-15\nMAX SEM Area2=-6\n"
             "MAX 5MHz to 40MHz SEM Area2=-9\nMAX 5MHz SEM Area1=-1\nMAX 100MHz SEM Area3=-2\n"),
        "C", sem);
    // A per-bandwidth key exists: area 1 and area 2 read per bandwidth, with defaults. The NR
    // key "MAX 5MHz SEM Area1" is also the LTE 5 MHz key of area 1.
    const double area1[] = {-8.5, -11.5, -1, -15, -18.5, -19.5};
    // Indexes 2 and 3 are 5 MHz and 10 MHz and take -1 and -15 from the file; the rest are
    // defaults. The common keys lose: neither -7 for area 1 nor -6 for area 2 shows up.
    for (int b = 0; b < kLteBandwidthCount; ++b) {
        EXPECT_EQ(sem.lteArea[0][b], area1[b]) << b;
        EXPECT_EQ(sem.lteArea[1][b], -8.5) << b;
    }
    EXPECT_EQ(sem.lteArea[3][0], 999.0);
    // A legacy group key exists: every NR area reads the group keys.
    EXPECT_EQ(sem.nrArea[0][0], -11.5);
    // The first index is the bandwidth group and the second the area. -9 comes from the "5MHz to
    // 40MHz" key of area 2, whereas the 100MHz key of area 3 is passed over and nrArea[1][2] keeps
    // its default of -11.5.
    EXPECT_EQ(sem.nrArea[0][1], -9.0);
    EXPECT_EQ(sem.nrArea[1][2], -11.5);
    EXPECT_EQ(sem.lowerPeakPowerOffset1, -5.0);
    EXPECT_EQ(sem.lowerPeakPowerOffset2, -13.0);

    // Now neither switching key is present. 100 MHz is no LTE bandwidth, so the LTE areas stay
    // with the common key, and without a legacy group key NR reads its own 100MHz key.
    loader_.ParseSemCriteria(&Cfg("MAX SEM Area3=-4\nMAX 100MHz SEM Area3=-2\n"), "C", sem);
    for (int b = 0; b < kLteBandwidthCount; ++b) {
        EXPECT_EQ(sem.lteArea[2][b], -4.0);
    }
    EXPECT_EQ(sem.nrArea[1][2], -2.0);
    EXPECT_EQ(sem.nrArea[1][0], -22.5);
    double out = 0;
    // Group and area are counted from 0, so group 2 is already one too many here, and so is area 4
    // in the LTE call below.
    EXPECT_FALSE(loader_.ParseNrSemAreaCriteria(cfg_.get(), "C", 2, 0, &out));
    double lte[kLteBandwidthCount];
    EXPECT_FALSE(loader_.ParseLteSemAreaCriteria(cfg_.get(), "C", 4, lte));
}

// The edges of the SEM key families: a per-bandwidth key of the first bandwidth alone, or of
// the last area alone, turns every bandwidth to its own keys; a legacy NR group key of the last
// area alone turns the NR groups to the legacy keys; one key for every bandwidth fills the six
// bandwidths and nothing past them; an area past the fourth is refused.
TEST_F(CriteriaReaders, SemKeyFamiliesAtTheirEdges) {
    // One element more than the reader may fill. The 123.0 in it must still be there at the end,
    // which would show a write past the last bandwidth.
    double lte[kLteBandwidthCount + 1];
    lte[kLteBandwidthCount] = 123.0;
    ASSERT_TRUE(loader_.ParseLteSemAreaCriteria(&Cfg("MAX SEM Area1=-7\nMAX 1.4MHz SEM Area2=-3\n"),
                                                "C", 0, lte));
    // Area 1 ignores its common -7 although the per-bandwidth key belongs to area 2: one such key
    // in any area switches all of them, and area 1 then falls back to its defaults.
    EXPECT_EQ(lte[0], -8.5);
    EXPECT_EQ(lte[1], -11.5);
    ASSERT_TRUE(loader_.ParseLteSemAreaCriteria(cfg_.get(), "C", 1, lte));
    EXPECT_EQ(lte[0], -3.0);
    ASSERT_TRUE(loader_.ParseLteSemAreaCriteria(&Cfg("MAX SEM Area1=-7\nMAX 20MHz SEM Area4=-3\n"),
                                                "C", 0, lte));
    EXPECT_EQ(lte[1], -11.5);
    // With the common key alone, the same call gives -7 to every bandwidth.
    ASSERT_TRUE(loader_.ParseLteSemAreaCriteria(&Cfg("MAX SEM Area1=-7\n"), "C", 0, lte));
    for (int b = 0; b < kLteBandwidthCount; ++b) {
        EXPECT_EQ(lte[b], -7.0) << b;
    }
    EXPECT_EQ(lte[kLteBandwidthCount], 123.0);

    double out = 0;
    ASSERT_TRUE(loader_.ParseNrSemAreaCriteria(
        &Cfg("MAX 5MHz to 40MHz SEM Area4=-30\nMAX 5MHz SEM Area1=-1\n"), "C", 0, 0, &out));
    // The only legacy key belongs to area 4, yet area 1 already reads the legacy family. It finds
    // no key there and takes the default -11.5 instead of the -1 in the file.
    EXPECT_EQ(out, -11.5);
    ASSERT_TRUE(loader_.ParseNrSemAreaCriteria(
        &Cfg("MAX 5MHz to 40MHz SEM Area1=-30\nMAX 5MHz SEM Area2=-1\n"), "C", 0, 1, &out));
    // The same with the legacy key in area 1 and the question about area 2: the default is -8.5,
    // and the -1 of the 5MHz key is not used.
    EXPECT_EQ(out, -8.5);
    ASSERT_TRUE(loader_.ParseNrSemAreaCriteria(&Cfg("MAX 5MHz SEM Area1=-1\n"), "C", 0, 0, &out));
    // Once no legacy key is left in the section, the 5MHz key counts and its -1 is read.
    EXPECT_EQ(out, -1.0);
    EXPECT_FALSE(loader_.ParseNrSemAreaCriteria(cfg_.get(), "C", 0, 4, &out));
}

TEST_F(CriteriaReaders, AclrObwFlatnessLeakageAndRxDefaults) {
    TxCheckCriteria tx;
    // Each of the three keys feeds one limit, and its neighbours must keep their defaults. The
    // keys are matched as written in the file, including the run of three blanks before "0dBm".
    loader_.ParseTxCheckCriteria(
        &Cfg("MIN Upper Offset Utra2 - relative power - power class2=-44\n"
             "MAX 100MHz OBW (MHz)=98.5\nMax carrier leakage   0dBm (dBc)=-27\n"),
        "C", tx);
    EXPECT_EQ(tx.aclr.kinds[0].maxUpper, -35.0);
    EXPECT_EQ(tx.aclr.kinds[1].maxUpper, -35.0);
    EXPECT_EQ(tx.aclr.kinds[2].maxUpper, -30.0);
    // The power class2 key lands in kind 7 only; kind 6 beside it stays at -500.
    EXPECT_EQ(tx.aclr.kinds[7].minUpper, -44.0);
    EXPECT_EQ(tx.aclr.kinds[6].minUpper, -500.0);
    EXPECT_EQ(tx.obw.nrMaxObw[0], 5.0);
    EXPECT_EQ(tx.obw.nrMaxObw[14], 98.5);
    EXPECT_EQ(tx.flatness.minRp21, -8.4);
    EXPECT_EQ(tx.carrierLeakage.maxAt0Dbm, -27.0);
    EXPECT_EQ(tx.carrierLeakage.maxAt10Dbm, -28.0);

    RxCheckCriteria rx;
    loader_.ParseRxCheckCriteria(&Cfg("RSSI Delta High Range (dBm)=2\n"), "C", rx);
    EXPECT_EQ(rx.ber.berLimit, 5.0);
    EXPECT_EQ(rx.ber.berTestBlocks, 100);
    EXPECT_EQ(rx.rssi.measurementCount, 10);
    // The high range key sets both entries of rssiHighRange, while the low range keeps its default
    // of 3.
    EXPECT_EQ(rx.rssi.rssiHighRange[0], 2.0);
    EXPECT_EQ(rx.rssi.rssiHighRange[1], 2.0);
    EXPECT_EQ(rx.rssi.rssiLowRange[1], 3.0);
    EXPECT_EQ(rx.sensitivity.minSensitivity, -9999.0);
    // The common range key wins over the one for a single side: the low range becomes 4 although
    // the file also gives 1 for it.
    loader_.ParseRssiCriteria(&Cfg("RSSI Delta Range (dBm)=4\nRSSI Delta Low Range (dBm)=1\n"), "C",
                              rx.rssi);
    EXPECT_EQ(rx.rssi.rssiLowRange[0], 4.0);
    EXPECT_EQ(rx.rssi.rssiHighRange[1], 4.0);
}

// The BER limit is only compared with the measured rate: any number is taken; what is no
// number is refused naming the key.
TEST_F(CriteriaReaders, TheBerLimitIsAnyNumber) {
    // "nan" needs its own row because the usual text-to-double conversions accept it, and a limit
    // of NaN would make every comparison with it false.
    for (const char* value : {"nan", "abc"}) {
        SCOPED_TRACE(value);
        BerCriteria ber;
        try {
            loader_.ParseBerCriteria(&Cfg(std::string("BER Limit (%)=") + value), "C", ber);
            // Reached only when the call did not throw; without it, an accepted value would pass
            // unnoticed.
            ADD_FAILURE() << "taken";
        } catch (const CQuorErrorStatus& refusal) {
            EXPECT_EQ(refusal.GetCode(), 1002);
            EXPECT_EQ(std::string(refusal.GetDetail()),
                      std::string("Section:[C], Keyword:BER Limit (%), value:") + value);
        }
    }
    // A negative limit and one above 100 percent are taken as they are; no range is applied.
    for (const char* value : {"-1", "0", "100.5", "2.5"}) {
        SCOPED_TRACE(value);
        BerCriteria ber;
        loader_.ParseBerCriteria(&Cfg(std::string("BER Limit (%)=") + value), "C", ber);
        EXPECT_DOUBLE_EQ(ber.berLimit, std::stod(value));
    }
}

TEST_F(CriteriaReaders, FilterIsCutAtItsMaximumCount) {
    std::vector<uint16_t> filter = {1};
    loader_.ParseTestCaseFilter(&Cfg("Filter=3,5,7\n"), "C", "Filter", filter, 2);
    // The entries are appended to what the vector already holds, and the maximum applies to those
    // read from the file: 3 and 5 fit, 7 is dropped, and the earlier 1 stays, giving three entries
    // with a maximum of 2.
    EXPECT_EQ(filter, (std::vector<uint16_t>{1, 3, 5}));
    loader_.ParseTestCaseFilter(&Cfg("Other=4\n"), "C", "Filter", filter, 2);
    // A missing key neither adds to the filter nor clears it.
    EXPECT_EQ(filter.size(), 3u);
}

// Both filter lines are information (level 2): a logger from level 3 on writes neither, from
// level 2 both, with the key, the text and the counts.
std::vector<std::string> g_filterLines;
// The callback receives the text and nothing else, so the lines are gathered in a variable outside
// the test. Each is copied into a string, so the logger may reuse its buffer afterwards.
void KeepFilterLine(char* text) {
    g_filterLines.emplace_back(text);
}

TEST_F(CriteriaReaders, TheFilterLinesAreInformationLines) {
    TestFrameworkLogger logger(0, nullptr);
    logger.SetOutputMode(TestFrameworkLogger::kCallback);
    logger.SetCallback(&KeepFilterLine);
    // This test needs a loader of its own, as the fixture's loader_ writes to the fixture's
    // logger.
    Loader loader(0, &logger);
    for (const int level : {2, 3}) {
        SCOPED_TRACE(level);
        logger.SetMinimumLevel(level);
        // The list outlives the pass and the test, so it has to be emptied before each parse.
        g_filterLines.clear();
        std::vector<uint16_t> filter;
        loader.ParseTestCaseFilter(&Cfg("Filter=3,5,7\n"), "C", "Filter", filter, 2);
        // The level affects the messages only; the filter is cut to the same two entries either
        // way.
        EXPECT_EQ(filter, (std::vector<uint16_t>{3, 5}));
        // The first line repeats the whole text, 7 included, and the second gives the count before
        // the cut, 3, against the maximum of 2.
        const std::vector<std::string> want =
            level == 2 ? std::vector<std::string>{"Filter = 3,5,7, Only testcase in the filter "
                                                  "will be tested.",
                                                  "[ParseTestCaseFilter] Filter count exceeds max "
                                                  "count, set filter count to max count - "
                                                  "FilterCount:(3), MaxCount:(2)"}
                       : std::vector<std::string>{};
        EXPECT_EQ(g_filterLines, want);
    }
}

// Each of the fifteen NR OBW limits has its own key, "MAX <w>MHz OBW (MHz)", and the bandwidth
// w as its default.
TEST_F(CriteriaReaders, EachNrObwLimitHasItsBandwidthsKeyAndDefault) {
    // Position i here is index i of nrMaxObw, so the order matters as much as the widths: 5 MHz is
    // index 0 and 100 MHz is index 14.
    const int widths[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100};
    ObwCriteria defaults;
    loader_.ParseObwCriteria(&Cfg(""), "C", defaults);
    std::string body;
    for (const int w : widths) {
        // The added quarter sets the value apart from the default, so a key that is not read shows
        // up. A quarter is exact in binary, which allows the plain comparison below: 5 MHz must
        // read exactly 5.25.
        body += "MAX " + std::to_string(w) + "MHz OBW (MHz)=" + std::to_string(w) + ".25\n";
    }
    ObwCriteria set;
    loader_.ParseObwCriteria(&Cfg(body), "C", set);
    for (size_t i = 0; i < std::size(widths); ++i) {
        SCOPED_TRACE(widths[i]);
        EXPECT_EQ(defaults.nrMaxObw[i], widths[i]);
        EXPECT_EQ(set.nrMaxObw[i], widths[i] + 0.25);
    }
}

// A limit that does not read as a number is refused with the CFG code and its key; an
// unset limit keeps its default (the sensitivity block: 1000 and -9999 dBm for both antennas).
TEST_F(CriteriaReaders, LimitsRefuseTextAndKeepTheirDefaults) {
    const struct {
        const char* key;
        // Each entry brings its own call because the two keys are read by different parsers into
        // different records.
        std::function<void(TIniFile*)> read;
    } refused[] = {
        {"MAX Phase Error (Deg)",
         [&](TIniFile* cfg) {
             ModulationCriteria m;
             loader_.ParseModulationCriteria(cfg, "C", m);
         }},
        {"DRX MIN Sensitivity Level (dBm)",
         [&](TIniFile* cfg) {
             SensitivityCriteria sens;
             loader_.ParseSensitivityCriteria(cfg, "C", sens);
         }},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.key);
        try {
            // The key under test is also the text written to the file, so the key found and the
            // key named in the refusal cannot drift apart.
            r.read(&Cfg(std::string(r.key) + "=ten\n"));
            ADD_FAILURE() << "taken";
        } catch (const CQuorErrorStatus& refusal) {
            EXPECT_EQ(refusal.GetCode(), 1002);
            EXPECT_EQ(std::string(refusal.GetDetail()),
                      std::string("Section:[C], Keyword:") + r.key + ", value:ten");
        }
    }
    SensitivityCriteria sens;
    // An empty body still leaves a [C] section in the file, so this covers missing keys and not a
    // missing section.
    loader_.ParseSensitivityCriteria(&Cfg(""), "C", sens);
    EXPECT_EQ(sens.maxSensitivity, 1000.0);
    EXPECT_EQ(sens.minSensitivity, -9999.0);
    EXPECT_EQ(sens.drxMaxSensitivity, 1000.0);
    EXPECT_EQ(sens.drxMinSensitivity, -9999.0);
    // A count of blocks is any integer the file gives, none too.
    BerCriteria ber;
    loader_.ParseBerCriteria(&Cfg("BER Test Blocks=0\n"), "C", ber);
    EXPECT_EQ(ber.berTestBlocks, 0);
}

// Values that do not read as their kind or would make a loop without end are refused with the
// CFG code and the key; the rest keep the meaning the run gives them.
TEST_F(CriteriaReaders, FrameworkKeysAndRefusals) {
    struct Case {
        const char* cfg;
        bool refused;
        int32_t retries;
        uint32_t mask;
        const char* detail;
    };
    // The retry count is read from the section passed in, the bypass mask from [ShareLibrary
    // Settings], which the body opens itself. 2147483647 is the largest int32_t, so no pass number
    // can go beyond it, while one less is accepted. The mask may be written in hexadecimal.
    const Case cases[] = {
        {"", false, 0, 0, ""},
        {"NSFT Retry Count By Step=3\n[ShareLibrary "
         "Settings]\nby_pass_all_NSFT_checking_failed=0x30\n",
         false, 3, 0x30, ""},
        {"NSFT Retry Count By Step=-2\n", false, -2, 0, ""},
        {"NSFT Retry Count By Step=2147483646\n", false, 2147483646, 0, ""},
        {"NSFT Retry Count By Step=2147483647\n", true, 0, 0,
         "Section:[C], Keyword:NSFT Retry Count By Step, value:2147483647"},
        {"NSFT Retry Count By Step=three\n", true, 0, 0,
         "Section:[C], Keyword:NSFT Retry Count By Step, value:three"},
        {"[ShareLibrary Settings]\nby_pass_all_NSFT_checking_failed=0xZ\n", true, 0, 0,
         "Section:[ShareLibrary Settings], Keyword:by_pass_all_NSFT_checking_failed, value:0xZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg);
        CommonTestInfo info;
        CQuorErrorStatus status;
        TIniFile& cfg = Cfg(c.cfg);
        if (c.refused) {
            // A refusal comes as an exception and not through the status argument. For these rows
            // the retry and mask columns are not compared.
            try {
                loader_.ParseRetryAndBypass(&cfg, "C", info, status);
                ADD_FAILURE() << "not refused";
            } catch (const CQuorErrorStatus& refusal) {
                EXPECT_EQ(refusal.GetCode(), 1002);
                EXPECT_STREQ(refusal.GetDetail(), c.detail);
            }
            continue;
        }
        loader_.ParseRetryAndBypass(&cfg, "C", info, status);
        EXPECT_EQ(info.retryCountByStep, c.retries);
        EXPECT_EQ(info.bypassCheckMask, c.mask);
    }
    ModulationCriteria m;
    EXPECT_THROW(loader_.ParseModulationCriteria(&Cfg("MAX Phase Error (Deg)=ten\n"), "C", m),
                 CQuorErrorStatus);
}

// The result check after an action, without the bench: the command must exist and every
// reportable entry must have its report.
TEST(ResultCheck, MissingCommandsAndReportsFailTheCheckAndOtherEntriesAreSkipped) {
    TestFrameworkLogger logger(0, nullptr);
    framework_testing::Board board;
    framework_testing::Reports reports(0, &logger, nullptr, &board, 1.0);
    CommonTestInfo info;
    TestSettings settings;
    // The settings need a status object before the first check, because the failing checks below
    // leave their code and detail in it.
    settings.nsftErrorStatus = std::make_unique<CQuorErrorStatus>();
    TxTestcase testcase;
    testcase.testCaseNo = 1;
    ListModeStepInfo tx;
    tx.testcase = &testcase;
    tx.testCaseNo = 1;
    tx.actionType = DUT_LIST_MODE_ACTION_TYPE_PUSCH_TX;
    ListModeStepInfo sync = tx;
    sync.actionType = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX;
    // Command 0 has only a sync entry, command 1 a sync entry and a PUSCH entry. The fetch action
    // selects between them through listModeStepInfoIndex, which starts at 0.
    ListModeCommands commands = {ListModeCommand{{sync}}, ListModeCommand{{sync, tx}}};
    TestAction fetch = MakeAction(ACTION_TARGET_INST, INST_ACTION_TYPE_LIST_MODE_FETCH);
    FailedStepList failed;

    // No reportable entry: nothing to check.
    EXPECT_EQ(reports.CheckActionResult(info, settings, commands, fetch, failed), 0);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(reports.GetReportMode(), 2u);

    fetch.listModeStepInfoIndex = 1;
    // Command 1 holds the PUSCH entry, for which the board has no report yet. That fails the check
    // itself: the result is 1 and the detail names stepReport.
    EXPECT_EQ(reports.CheckActionResult(info, settings, commands, fetch, failed), 1);
    EXPECT_EQ(settings.nsftErrorStatus->GetCode(), 3000);
    EXPECT_STREQ(settings.nsftErrorStatus->GetDetail(), "NULL pointer:stepReport");
    EXPECT_EQ(reports.GetReportMode(), 2u);

    board.Put(0, 1, 25.0);  // 2 dB over the requested 23 dBm: outside the 1 dB window
    // A power outside the window is a finding and not an error, so the call returns 0 and the step
    // goes into the failed list. Callers have to look at both.
    EXPECT_EQ(reports.CheckActionResult(info, settings, commands, fetch, failed), 0);
    ASSERT_EQ(failed.size(), 1u);
    // The failed step points to the very same test case object, so the test case must live at
    // least as long as the list is used.
    EXPECT_EQ(failed.front().testcase, &testcase);

    // There are two commands, so 2 is the first index past the end. It must be refused before the
    // command is looked up.
    fetch.listModeStepInfoIndex = 2;
    EXPECT_EQ(reports.CheckActionResult(info, settings, commands, fetch, failed), 1);
    EXPECT_STREQ(settings.nsftErrorStatus->GetDetail(), "Index out of range:listModeStepInfoIndex");
    // An action that delivers no results is not checked at all.
    EXPECT_EQ(reports.CheckActionResult(info, settings, commands,
                                        MakeAction(ACTION_TARGET_INST, INST_ACTION_TYPE_TX_FETCH),
                                        failed),
              0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
