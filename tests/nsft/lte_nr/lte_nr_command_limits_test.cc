#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nsft/lte_nr/lte_nr_command_limits.h"
#include "platform/instrument_nr_nsft_records.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

TxTestcase Case(uint16_t band, uint16_t scs, uint8_t duplex) {
    TxTestcase testcase;
    testcase.bandNo = band;
    testcase.scs = scs;
    testcase.duplexMode = duplex;
    return testcase;
}

TestStep Step(const TestcaseHead& testcase, uint32_t type, uint8_t bandwidth = 20) {
    TestStep step;
    step.rat = kStepRatNrFr1;
    step.testcase = &testcase;
    step.testType = type;
    step.bandwidth = bandwidth;
    step.fr1Param.ulFrequency = 1950000;
    step.fr1Param.dlFrequency = 2140000;
    step.fr1Param.txCarkit = 4;
    step.fr1Param.rxmCarkit = 6;
    step.fr1Param.rxdCarkit = 7;
    step.fr1Param.antennaMask = 1;
    return step;
}

class LteNrCommandLimitsTest : public ::testing::Test {
  protected:
    LteNrCommandLimitsTest() : logger_(1, nullptr), rules_(logger_) {}

    TestFrameworkLogger logger_;
    LteNrCommandLimitRules rules_;
    const TxTestcase n1_ = Case(1, 15, 1);
    LteNrCommandLimits limits_;
};

TEST_F(LteNrCommandLimitsTest, PortLimitSeparatesCarkitsAndADiversityOnlyStepWithoutBroadcast) {
    struct Row {
        bool check, broadcast;
        uint8_t latestMask, stepMask, stepRxd;
        bool fits;
    };
    const Row rows[] = {
        {false, false, 1, 2, 9, true},  // no port check: anything fits
        {true, false, 1, 1, 7, true},   // same car kits, same path
        {true, false, 1, 2, 7, false},  // diversity alone after the main path
        {true, false, 0, 2, 7, false}, {true, false, 2, 2, 7, true},  // diversity after diversity
        {true, true, 1, 2, 7, true},   // with broadcast one port hears all paths
        {true, true, 1, 1, 9, false},  // another diversity car kit
    };
    for (const Row& r : rows) {
        limits_.portCheck = r.check;
        limits_.rxBroadcast = r.broadcast;
        TestStep latestStep = Step(n1_, TEST_TYPE_MIX_RX);
        latestStep.fr1Param.antennaMask = r.latestMask;
        TestStep step = Step(n1_, TEST_TYPE_MIX_RX);
        step.fr1Param.antennaMask = r.stepMask;
        step.fr1Param.rxdCarkit = r.stepRxd;
        EXPECT_EQ(rules_.IsMeetInstPortLimit(limits_, LteNrLatestStep::Of(latestStep), step),
                  r.fits)
            << r.check << r.broadcast << int{r.latestMask} << int{r.stepMask} << int{r.stepRxd};
    }
}

TEST_F(LteNrCommandLimitsTest, WaveformLimitComparesScsBandwidthAndDuplex) {
    const TxTestcase scs30 = Case(1, 30, 1), tdd = Case(1, 15, 0);
    struct Row {
        const TestcaseHead* testcase;
        uint8_t bandwidth;
        uint32_t latestType, stepType;
        bool check, sensBreak, fits;
    };
    const Row rows[] = {
        {&scs30, 20, TEST_TYPE_PUSCH_TX, TEST_TYPE_PUSCH_TX, false, false, true},
        {&n1_, 20, TEST_TYPE_PUSCH_TX, TEST_TYPE_MIX_RX, true, false, true},
        {&scs30, 20, TEST_TYPE_PUSCH_TX, TEST_TYPE_PUSCH_TX, true, false, false},
        {&n1_, 10, TEST_TYPE_PUSCH_TX, TEST_TYPE_PUSCH_TX, true, false, false},
        {&tdd, 20, TEST_TYPE_PUSCH_TX, TEST_TYPE_PUSCH_TX, true, false, false},
        // The break parts sensitivity from a mixed Rx step of the same waveform only.
        {&n1_, 20, TEST_TYPE_MIX_RX, TEST_TYPE_SENS_RX, true, true, false},
        {&n1_, 20, TEST_TYPE_MIX_RX, TEST_TYPE_SENS_RX, true, false, true},
        {&n1_, 20, TEST_TYPE_SENS_RX, TEST_TYPE_SENS_RX, true, true, true},
    };
    for (const Row& r : rows) {
        limits_.waveformCheck = r.check;
        limits_.rssiToSensBreak = r.sensBreak;
        const LteNrLatestStep latest = LteNrLatestStep::Of(Step(n1_, r.latestType, 20));
        EXPECT_EQ(rules_.IsMeetInstWaveformLimit(limits_, latest,
                                                 Step(*r.testcase, r.stepType, r.bandwidth)),
                  r.fits)
            << r.testcase->scs << " " << int{r.bandwidth} << " " << r.stepType;
    }
}

TEST_F(LteNrCommandLimitsTest, InstrumentStepCountsAllowExactlyTheMaximum) {
    limits_.maxInstSteps = 10;
    limits_.maxInstTxSteps = 8;
    limits_.maxInstRxSteps = 4;
    struct Row {
        uint32_t tx, rx0, rx1, type;
        bool fits;
    };
    const Row rows[] = {
        {7, 0, 0, TEST_TYPE_PUSCH_TX, true},   // the eighth Tx step
        {8, 0, 0, TEST_TYPE_PUSCH_TX, false},  // a ninth
        {8, 0, 0, TEST_TYPE_MIX_RX, true},     // an Rx step still fits beside eight Tx
        {5, 2, 1, TEST_TYPE_SENS_RX, true},    // both Rx counters summed: the fourth
        {4, 2, 2, TEST_TYPE_SENS_RX, false},   // a fifth Rx step
        {6, 2, 1, TEST_TYPE_MIX_RX, true},     // the tenth step
        {7, 2, 1, TEST_TYPE_PUSCH_TX, false},  // an eleventh
    };
    for (const Row& r : rows) {
        LteNrCurrentCounts current;
        current.commandTxSteps = r.tx;
        current.commandRxSteps[0] = r.rx0;
        current.commandRxSteps[1] = r.rx1;
        EXPECT_EQ(rules_.IsMeetInstStepCountLimit(limits_, current, Step(n1_, r.type)), r.fits)
            << r.tx << "/" << r.rx0 << "+" << r.rx1 << " type " << r.type;
    }
    // Without the instrument nothing counts as full, even near the 32-bit end.
    SetNoInstrumentListLimits(&limits_);
    LteNrCurrentCounts current;
    current.commandTxSteps = 0xFFFFFFFEu;
    EXPECT_TRUE(rules_.IsMeetInstStepCountLimit(limits_, current, Step(n1_, TEST_TYPE_PUSCH_TX)));
    current.commandTxSteps = 0xFFFFFFFFu;
    EXPECT_FALSE(rules_.IsMeetInstStepCountLimit(limits_, current, Step(n1_, TEST_TYPE_PUSCH_TX)));
}

TEST_F(LteNrCommandLimitsTest, RequestAndConfirmEachStopAtThePeerBuffer) {
    // What a step adds: NR Tx 36/16, mixed Rx 96/192, sensitivity 60/36; LTE mixed Rx 40/284.
    struct Row {
        const LteNrCommandSizeRow* sizes;
        uint32_t request, confirm, type;
        bool fits;
    };
    const Row rows[] = {
        {&kNrFr1CommandSizes, 61440 - 36, 0, TEST_TYPE_PUSCH_TX, true},
        {&kNrFr1CommandSizes, 61440 - 35, 0, TEST_TYPE_PUSCH_TX, false},
        {&kNrFr1CommandSizes, 0, 61440 - 192, TEST_TYPE_MIX_RX, true},
        {&kNrFr1CommandSizes, 0, 61440 - 191, TEST_TYPE_MIX_RX, false},
        {&kNrFr1CommandSizes, 61440 - 60, 61440 - 36, TEST_TYPE_SENS_RX, true},
        {&kNrFr1CommandSizes, 61440 - 59, 0, TEST_TYPE_SENS_RX, false},
        {&kLteCommandSizes, 0, 61440 - 284, TEST_TYPE_MIX_RX, true},
        {&kLteCommandSizes, 0, 61440 - 283, TEST_TYPE_MIX_RX, false},
        {&kLteCommandSizes, 61440 - 28, 0, TEST_TYPE_PUSCH_TX, true},
        {&kLteCommandSizes, 61440 - 27, 0, TEST_TYPE_PUSCH_TX, false},
    };
    for (const Row& r : rows) {
        LteNrCurrentCounts current;
        current.requestBytes = r.request;
        current.confirmBytes = r.confirm;
        EXPECT_EQ(rules_.IsMeetDutCmdSizeLimit(limits_, current, Step(n1_, r.type), *r.sizes),
                  r.fits)
            << r.request << "/" << r.confirm << " type " << r.type;
    }
}

TEST_F(LteNrCommandLimitsTest, NewCommandWhenAnyLimitFailsAndThePhonesBuffersAreAskedLast) {
    limits_.portCheck = limits_.waveformCheck = 1;
    limits_.maxInstSteps = limits_.maxInstTxSteps = limits_.maxInstRxSteps = 8;
    const LteNrLatestStep latest = LteNrLatestStep::Of(Step(n1_, TEST_TYPE_PUSCH_TX));
    int sizeAsked = 0;
    bool sizeFits = true;
    auto newCommand = [&](const LteNrCurrentCounts& current, const TestStep& step) {
        return rules_.IsNeedNewCommand(limits_, latest, current, step, [&] {
            ++sizeAsked;
            return sizeFits;
        });
    };
    LteNrCurrentCounts current;
    EXPECT_FALSE(newCommand(current, Step(n1_, TEST_TYPE_PUSCH_TX)));
    EXPECT_EQ(sizeAsked, 1);
    sizeFits = false;
    EXPECT_TRUE(newCommand(current, Step(n1_, TEST_TYPE_PUSCH_TX)));
    EXPECT_EQ(sizeAsked, 2);
    sizeFits = true;
    TestStep otherPort = Step(n1_, TEST_TYPE_PUSCH_TX);
    otherPort.fr1Param.txCarkit = 5;
    EXPECT_TRUE(newCommand(current, otherPort));
    EXPECT_TRUE(newCommand(current, Step(n1_, TEST_TYPE_PUSCH_TX, 10)));
    current.commandTxSteps = 8;
    EXPECT_TRUE(newCommand(current, Step(n1_, TEST_TYPE_PUSCH_TX)));
    EXPECT_EQ(sizeAsked, 2);  // a command already full is never sized
}

TEST_F(LteNrCommandLimitsTest, NewSyncOnAnotherFrequencyOrWaveformOrASpentBudget) {
    limits_.maxDutSyncTxSteps = 4;
    limits_.maxDutSyncRxSteps = 2;
    limits_.maxDutSyncTimeMs = 100;
    limits_.rssiStepTimeMs = 10;
    const TxTestcase n3 = Case(3, 15, 1), scs30 = Case(1, 30, 1), tdd = Case(1, 15, 0);
    const LteNrLatestStep latest = LteNrLatestStep::Of(Step(n1_, TEST_TYPE_MIX_RX));
    auto newSync = [&](const TestStep& step, const LteNrCurrentCounts& current, bool byRx) {
        return rules_.IsNeedNewSync(byRx, false, limits_, latest, current, step);
    };
    const LteNrCurrentCounts none;
    EXPECT_FALSE(newSync(Step(n1_, TEST_TYPE_MIX_RX), none, false));
    TestStep ul = Step(n1_, TEST_TYPE_MIX_RX), dl = ul;
    ul.fr1Param.ulFrequency += 100;
    dl.fr1Param.dlFrequency += 100;
    for (const TestStep& step :
         {Step(n3, TEST_TYPE_MIX_RX), ul, dl, Step(n1_, TEST_TYPE_MIX_RX, 10),
          Step(scs30, TEST_TYPE_MIX_RX), Step(tdd, TEST_TYPE_MIX_RX)}) {
        EXPECT_TRUE(newSync(step, none, false));
        // The received signal triggering the list never splits a synchronisation.
        EXPECT_FALSE(newSync(step, none, true));
    }
    LteNrCurrentCounts counts;
    counts.syncRxSteps = 1;  // the second Rx step fits exactly
    EXPECT_FALSE(newSync(Step(n1_, TEST_TYPE_MIX_RX), counts, false));
    counts.syncRxSteps = 2;
    EXPECT_TRUE(newSync(Step(n1_, TEST_TYPE_MIX_RX), counts, false));
    EXPECT_FALSE(newSync(Step(n1_, TEST_TYPE_PUSCH_TX), counts, false));
    counts = {};
    counts.syncTxSteps = 3;  // the fourth Tx step fits exactly
    EXPECT_FALSE(newSync(Step(n1_, TEST_TYPE_PUSCH_TX), counts, false));
    counts.syncTxSteps = 4;  // the Tx budget spent: an Rx step still joins
    EXPECT_FALSE(newSync(Step(n1_, TEST_TYPE_MIX_RX), counts, false));
    EXPECT_TRUE(newSync(Step(n1_, TEST_TYPE_PUSCH_TX), counts, false));
    counts = {};
    counts.syncTimeMs = 91;
    EXPECT_TRUE(newSync(Step(n1_, TEST_TYPE_MIX_RX), counts, false));
    EXPECT_FALSE(newSync(Step(n1_, TEST_TYPE_MIX_RX), counts, true));
    counts.syncTimeMs = 90;
    EXPECT_FALSE(newSync(Step(n1_, TEST_TYPE_MIX_RX), counts, false));
}

TEST_F(LteNrCommandLimitsTest, StepTimesByTypeAgainstTheSyncBudget) {
    limits_.maxDutSyncTimeMs = 100;
    limits_.txStepOverheadMs = 3;
    limits_.sensStepTimeMs = 40;
    limits_.sensSameBandStepTimeMs = 15;
    TxTestcase tx;
    tx.bandNo = 1;
    tx.txTestStepCfg.resize(2);
    tx.txTestStepCfg[1].txStartTime = 7.9f;  // counts 7 ms
    TxTestcase early = tx;
    early.txTestStepCfg[1].txStartTime = -5.0f;  // counts as none
    const TxTestcase n3 = Case(3, 15, 1);
    struct Row {
        const TestcaseHead* testcase;
        uint32_t type, latestType;
        bool fourTone;
        uint32_t budgetLeft;  // ms left of the synchronisation
        bool fits;
    };
    const Row rows[] = {
        {&tx, TEST_TYPE_PUSCH_TX, TEST_TYPE_PUSCH_TX, false, 10, true},  // 7 + 3
        {&tx, TEST_TYPE_PUSCH_TX, TEST_TYPE_PUSCH_TX, false, 9, false},
        {&early, TEST_TYPE_PUSCH_TX, TEST_TYPE_PUSCH_TX, false, 3, true},  // 0 + 3
        {&early, TEST_TYPE_PUSCH_TX, TEST_TYPE_PUSCH_TX, false, 2, false},
        {&n1_, TEST_TYPE_SENS_RX, TEST_TYPE_SENS_RX, true, 15, true},    // same band, four tones
        {&n1_, TEST_TYPE_SENS_RX, TEST_TYPE_SENS_RX, false, 15, false},  // one tone: 40
        {&n3, TEST_TYPE_SENS_RX, TEST_TYPE_SENS_RX, true, 15, false},    // another band: 40
        {&n1_, TEST_TYPE_SENS_RX, TEST_TYPE_MIX_RX, true, 39, false},    // after mixed Rx: 40
        {&n1_, TEST_TYPE_SENS_RX, TEST_TYPE_MIX_RX, true, 40, true},
    };
    for (const Row& r : rows) {
        TestStep step = Step(*r.testcase, r.type);
        step.powerStepIndex = 1;
        TestStep latestStep = Step(n1_, r.latestType);
        LteNrCurrentCounts current;
        current.syncTimeMs = 100 - r.budgetLeft;
        EXPECT_EQ(rules_.IsMeetDutTimeLimit(r.fourTone, limits_, current,
                                            LteNrLatestStep::Of(latestStep), step),
                  r.fits)
            << r.type << " after " << r.latestType << " left " << r.budgetLeft;
    }
}

TEST_F(LteNrCommandLimitsTest, SequencerRestartsBeforeTheRxMaximumMinusThree) {
    struct Row {
        bool byRx;
        uint32_t maxRx, restart, current;
        bool restartDue;
    };
    const Row rows[] = {
        {true, 8, 100, 105, false},  // four sub-actions since the restart
        {true, 8, 100, 106, true},   // five: the maximum minus three
        {true, 8, 100, 140, true},
        {false, 8, 100, 140, false},  // never without the Rx trigger
        {true, 8, 65530, 4, true},    // the sequencer count wrapped at 65536
        {true, 8, 65534, 1, false},
        // A sequencer holding fewer than three Rx steps restarts before every step.
        {true, 2, 100, 101, true},
        {true, 0, 100, 101, true},
    };
    for (const Row& r : rows) {
        limits_.maxDutSyncRxSteps = r.maxRx;
        LteNrCurrentCounts current;
        current.restartSequencerStep = r.restart;
        current.currentSequencerStep = r.current;
        EXPECT_EQ(rules_.IsNeedSequencerRestart(r.byRx, limits_, current), r.restartDue)
            << r.maxRx << ": " << r.restart << " -> " << r.current;
    }
}

TEST_F(LteNrCommandLimitsTest, WaveformChangeOnlyAgainstARecordedRxTriggerWaveform) {
    const TxTestcase scs30 = Case(1, 30, 1);
    const LteNrSyncWaveform mix = LteNrSyncWaveform::Of(Step(n1_, TEST_TYPE_MIX_RX));
    EXPECT_FALSE(LteNrCommandLimitRules::IsWaveformChanged(mix, Step(n1_, TEST_TYPE_MIX_RX), true));
    EXPECT_TRUE(LteNrCommandLimitRules::IsWaveformChanged(mix, Step(n1_, TEST_TYPE_SENS_RX), true));
    EXPECT_TRUE(
        LteNrCommandLimitRules::IsWaveformChanged(mix, Step(scs30, TEST_TYPE_MIX_RX), true));
    EXPECT_TRUE(
        LteNrCommandLimitRules::IsWaveformChanged(mix, Step(n1_, TEST_TYPE_MIX_RX, 10), true));
    EXPECT_FALSE(
        LteNrCommandLimitRules::IsWaveformChanged(mix, Step(scs30, TEST_TYPE_MIX_RX), false));
    EXPECT_FALSE(LteNrCommandLimitRules::IsWaveformChanged(LteNrSyncWaveform{},
                                                           Step(scs30, TEST_TYPE_MIX_RX), true));
}

TEST_F(LteNrCommandLimitsTest, OnlyTheThreeStepTypesAreValid) {
    for (uint32_t type : {0u, 4u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(rules_.IsValidTestType(3, Step(n1_, type))) << type;
    }
    for (uint32_t type : {TEST_TYPE_PUSCH_TX, TEST_TYPE_MIX_RX, TEST_TYPE_SENS_RX}) {
        EXPECT_TRUE(rules_.IsValidTestType(3, Step(n1_, type))) << type;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
