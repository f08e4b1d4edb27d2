/*
 * Judges one upcoming step at a time: whether it still fits the open list-mode command, the
 * current synchronisation and the current sequencer run. The answers come from comparing the step
 * with a snapshot of an earlier step, with running counts and with limits, all passed in by the
 * caller. The rules change none of these, so the caller must bring the snapshot and counts up to
 * date after acting on an answer, or the next one rests on old data. The instrument's share of the
 * limits is either read from the instrument or opened to the maximum before the rules are used.
 */
#include "nsft/lte_nr/lte_nr_command_limits.h"

#include <limits>

#include "nsft/framework/stage_bases.h"
#include "platform/checked_calls.h"
#include "platform/instrument_nr_nsft_records.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kLimitLogLevel = 2;
constexpr int32_t kErrorLogLevel = 5;

// A step's test case fields; a step without a test case reads as band, SCS and duplex 0.
const TestcaseHead& CaseOf(const TestStep& step) {
    // Static because a reference to it is returned; an ordinary local would be gone by the time
    // the caller reads it.
    static const TestcaseHead none;
    return step.testcase ? *step.testcase : none;
}

// The step counting rules take every type other than PUSCH Tx as Rx, so a step of an unknown type
// would use up Rx capacity.
bool IsTx(const TestStep& step) {
    return step.testType == TEST_TYPE_PUSCH_TX;
}

}  // namespace

// Copies the values the rules later compare, from both the step and its test case. A rule that is
// to compare a further field needs it captured here too, otherwise it compares against the field's
// initial value.
LteNrLatestStep LteNrLatestStep::Of(const TestStep& step) {
    const TestcaseHead& testcase = CaseOf(step);
    LteNrLatestStep latest;
    latest.band = testcase.bandNo;
    latest.txCarkit = step.fr1Param.txCarkit;
    latest.rxmCarkit = step.fr1Param.rxmCarkit;
    latest.rxdCarkit = step.fr1Param.rxdCarkit;
    latest.scs = testcase.scs;
    latest.bandwidth = step.bandwidth;
    latest.duplexMode = testcase.duplexMode;
    latest.antennaMask = step.fr1Param.antennaMask;
    latest.ulFrequency = step.fr1Param.ulFrequency;
    // IsNeedNewSync applies the same cast to the new step, so both sides of that comparison are
    // converted alike. Changing only one of them could report a frequency change where there is
    // none.
    latest.dlFrequency = static_cast<uint32_t>(step.fr1Param.dlFrequency);
    latest.route = step.fr1Param.route;
    latest.txState = step.txState;
    latest.rxState = step.rxState;
    latest.testType = step.testType;
    return latest;
}

// A smaller snapshot for IsWaveformChanged. The values are positional, so their order here has to
// follow the order the struct expects.
LteNrSyncWaveform LteNrSyncWaveform::Of(const TestStep& step) {
    const TestcaseHead& testcase = CaseOf(step);
    return {testcase.scs, step.bandwidth, testcase.duplexMode, step.testType};
}

// Overwrites only the four instrument values; the DUT limits and the flags that switch checks on
// or off stay as the caller set them.
void SetInstrumentListLimits(const NrNsftSpecificSettings& settings, LteNrCommandLimits* limits) {
    limits->maxInstSteps = settings.maxTotalSteps;
    limits->maxInstTxSteps = settings.maxTxSteps;
    limits->maxInstRxSteps = settings.maxRxSteps;
    limits->maxInstTimeMs = settings.maxTotalTimeMs;
}

// With the largest 32-bit value as limit, the step count rule can refuse only above 4294967295
// steps. The port and waveform checks have their own flags and can still close a command.
void SetNoInstrumentListLimits(LteNrCommandLimits* limits) {
    constexpr uint32_t kNoLimit = std::numeric_limits<uint32_t>::max();
    limits->maxInstSteps = limits->maxInstTxSteps = limits->maxInstRxSteps = kNoLimit;
    limits->maxInstTimeMs = kNoLimit;
}

// Returns 0 when the limits were read and 1 when the instrument call was judged a failure.
uint32_t ReadNrInstrumentListLimits(uint32_t handleId, CQuorErrorStatus* status,
                                    LteNrCommandLimits* limits) {
    NrNsftSpecificSettings settings{};
    const int result = ReturnedCalls().VANTIX_NR_NSFT_GET_SpecificSettings_r(
        static_cast<int>(handleId), &settings);
    // Checked before anything is copied, so after a failure the limits still hold their previous
    // values.
    if (CheckInstrumentCommandResult(handleId, result, status) != 0) {
        return 1;
    }
    SetInstrumentListLimits(settings, limits);
    return 0;
}

// Lets through just the three types the other rules have a case for. Any other type would be
// counted as an Rx step there, yet add no bytes and no time. The index serves the log line only.
bool LteNrCommandLimitRules::IsValidTestType(int index, const TestStep& step) const {
    if (step.testType == TEST_TYPE_PUSCH_TX || step.testType == TEST_TYPE_MIX_RX ||
        step.testType == TEST_TYPE_SENS_RX) {
        return true;
    }
    m_logger.Log(kErrorLogLevel,
                 "[IsValidTestType] Invalid test type - Index:(%d), TestType:(%d), "
                 "Testcase:(%u), Route:(%u), PowerStepIndex:(%u)",
                 index, static_cast<int>(step.testType), unsigned{CaseOf(step).testCaseNo},
                 step.fr1Param.route, unsigned{step.powerStepIndex});
    return false;
}

bool LteNrCommandLimitRules::IsNeedNewCommand(const LteNrCommandLimits& limits,
                                              const LteNrLatestStep& latest,
                                              const LteNrCurrentCounts& current,
                                              const TestStep& step,
                                              const std::function<bool()>& dutCmdSizeFits) const {
    // Evaluation stops at the first check that refuses the step, so the size callback runs only
    // when port, waveform and step count all fit. It must not carry work that has to happen for
    // every step.
    return !IsMeetInstPortLimit(limits, latest, step) ||
           !IsMeetInstWaveformLimit(limits, latest, step) ||
           !IsMeetInstStepCountLimit(limits, current, step) || !dutCmdSizeFits();
}

bool LteNrCommandLimitRules::IsMeetInstPortLimit(const LteNrCommandLimits& limits,
                                                 const LteNrLatestStep& latest,
                                                 const TestStep& step) const {
    if (!limits.portCheck) {
        return true;
    }
    const Fr1StepParam& p = step.fr1Param;
    if (latest.txCarkit == p.txCarkit && latest.rxmCarkit == p.rxmCarkit &&
        latest.rxdCarkit == p.rxdCarkit) {
        // Without the broadcast the diversity-only step listens on another port than the
        // step before it, even on the same car kits.
        if (!limits.rxBroadcast && latest.antennaMask != 2 && p.antennaMask == 2) {
            // Example: on equal car kits without broadcast, a step with antenna mask 1 followed by
            // one with mask 2 ends the command, while mask 2 followed by mask 2 stays in it. The
            // log shows the main kit of the latest step against the diversity kit of the new one.
            m_logger.Log(kLimitLogLevel,
                         "[IsMeetInstPortLimit] Need to change command due to different port - "
                         "Latest:( %u / %u / -), TestStep:( %u / - / %u)",
                         unsigned{latest.txCarkit}, unsigned{latest.rxmCarkit},
                         unsigned{p.txCarkit}, unsigned{p.rxdCarkit});
            return false;
        }
        return true;
    }
    m_logger.Log(kLimitLogLevel,
                 "[IsMeetInstPortLimit] Need to change command due to different port - "
                 "Latest:( %u / %u / %u), TestStep:( %u / %u / %u)",
                 unsigned{latest.txCarkit}, unsigned{latest.rxmCarkit}, unsigned{latest.rxdCarkit},
                 unsigned{p.txCarkit}, unsigned{p.rxmCarkit}, unsigned{p.rxdCarkit});
    return false;
}

bool LteNrCommandLimitRules::IsMeetInstWaveformLimit(const LteNrCommandLimits& limits,
                                                     const LteNrLatestStep& latest,
                                                     const TestStep& step) const {
    if (!limits.waveformCheck) {
        return true;
    }
    // Comes before the field comparison, so with the flag set a sensitivity step after a mixed Rx
    // step closes the command even when SCS, bandwidth and duplex mode are equal. This case writes
    // no log line.
    if (limits.rssiToSensBreak && latest.testType == TEST_TYPE_MIX_RX &&
        step.testType == TEST_TYPE_SENS_RX) {
        return false;
    }
    const TestcaseHead& testcase = CaseOf(step);
    if (latest.scs == testcase.scs && latest.bandwidth == step.bandwidth &&
        latest.duplexMode == testcase.duplexMode) {
        return true;
    }
    m_logger.Log(kLimitLogLevel,
                 "[IsMeetInstWaveformLimit] Need to change command due to different waveform - "
                 "Latest:( %u / %u / %u), TestStep:( %u / %u / %u)",
                 unsigned{latest.scs}, unsigned{latest.bandwidth}, unsigned{latest.duplexMode},
                 unsigned{testcase.scs}, unsigned{step.bandwidth}, unsigned{testcase.duplexMode});
    return false;
}

bool LteNrCommandLimitRules::IsMeetInstStepCountLimit(const LteNrCommandLimits& limits,
                                                      const LteNrCurrentCounts& current,
                                                      const TestStep& step) const {
    // Counted in 64 bits, so a command near the 32-bit end never wraps to a small count.
    const uint64_t tx = current.commandTxSteps;
    // The instrument limit covers both Rx counters together, so they are summed before the
    // comparison.
    const uint64_t rx = uint64_t{current.commandRxSteps[0]} + current.commandRxSteps[1];
    const uint64_t nextTx = IsTx(step) ? tx + 1 : tx;
    const uint64_t nextRx = IsTx(step) ? rx : rx + 1;
    const uint64_t nextAll = tx + rx + 1;
    // The limits are inclusive and all three must hold. Example with limits 10 total, 6 Tx and 6
    // Rx, and 6 Tx and 3 Rx steps so far: another Rx step gives 10, 6 and 4 and fits, but another
    // Tx step gives 7 Tx steps and is refused although the total is still 10.
    if (nextAll <= limits.maxInstSteps && nextTx <= limits.maxInstTxSteps &&
        nextRx <= limits.maxInstRxSteps) {
        return true;
    }
    m_logger.Log(kLimitLogLevel,
                 "[IsMeetInstStepCountLimit] Need to change command due to step count - "
                 "MaxCount:( %u / %u / %u), CurCount:( %llu / %llu / %llu), "
                 "NextCount:( %llu / %llu / %llu)",
                 limits.maxInstSteps, limits.maxInstTxSteps, limits.maxInstRxSteps,
                 static_cast<unsigned long long>(tx + rx), static_cast<unsigned long long>(tx),
                 static_cast<unsigned long long>(rx), static_cast<unsigned long long>(nextAll),
                 static_cast<unsigned long long>(nextTx), static_cast<unsigned long long>(nextRx));
    return false;
}

// Adds the bytes this step type costs to the bytes already in the command, separately for request
// and confirm. Either direction alone can refuse the step.
bool LteNrCommandLimitRules::IsMeetDutCmdSizeLimit(const LteNrCommandLimits& limits,
                                                   const LteNrCurrentCounts& current,
                                                   const TestStep& step,
                                                   const LteNrCommandSizeRow& sizes) const {
    uint64_t request = current.requestBytes, confirm = current.confirmBytes;
    switch (step.testType) {
        case TEST_TYPE_PUSCH_TX:
            request += sizes.txRequest, confirm += sizes.txConfirm;
            break;
        case TEST_TYPE_MIX_RX:
            request += sizes.mixRxRequest, confirm += sizes.mixRxConfirm;
            break;
        case TEST_TYPE_SENS_RX:
            request += sizes.sensRequest, confirm += sizes.sensConfirm;
            break;
        default:
            break;
    }
    // A command may be filled exactly: with a request limit of 1000 and 960 bytes used, a step of
    // 40 bytes fits and one of 41 does not.
    if (request <= limits.maxDutRequestBytes && confirm <= limits.maxDutConfirmBytes) {
        return true;
    }
    // The narrowing to int serves the log format only; the decision above was made on the 64-bit
    // sums.
    m_logger.Log(kLimitLogLevel,
                 "[IsMeetDutCmdSizeLimit] Need to change command due to command size - "
                 "MaxSize:( %d / %d), CurSize:( %d / %d), NextSize:( %d / %d)",
                 static_cast<int>(limits.maxDutRequestBytes),
                 static_cast<int>(limits.maxDutConfirmBytes),
                 static_cast<int>(current.requestBytes), static_cast<int>(current.confirmBytes),
                 static_cast<int>(request), static_cast<int>(confirm));
    return false;
}

bool LteNrCommandLimitRules::IsNeedNewSync(bool triggerByRx, bool fourToneSens,
                                           const LteNrCommandLimits& limits,
                                           const LteNrLatestStep& latest,
                                           const LteNrCurrentCounts& current,
                                           const TestStep& step) const {
    // With the Rx trigger no new sync is asked for here; IsNeedSequencerRestart covers that mode
    // and in turn answers false without the trigger.
    if (triggerByRx) {
        return false;
    }
    if (!IsMeetDutStepCountLimit(limits, current, step) ||
        !IsMeetDutTimeLimit(fourToneSens, limits, current, latest, step)) {
        return true;
    }
    const TestcaseHead& testcase = CaseOf(step);
    // A change of band, frequency or waveform needs a new sync even with room left in the current
    // one. Car kits, antenna mask and test type are not compared, so a change in those alone keeps
    // the sync.
    return latest.band != testcase.bandNo || latest.ulFrequency != step.fr1Param.ulFrequency ||
           latest.dlFrequency != static_cast<uint32_t>(step.fr1Param.dlFrequency) ||
           latest.bandwidth != step.bandwidth || latest.scs != testcase.scs ||
           latest.duplexMode != testcase.duplexMode;
}

bool LteNrCommandLimitRules::IsMeetDutStepCountLimit(const LteNrCommandLimits& limits,
                                                     const LteNrCurrentCounts& current,
                                                     const TestStep& step) const {
    // Works on the sync counters, which are separate from the command counters, so one command can
    // hold more than one sync.
    const uint64_t nextTx = uint64_t{current.syncTxSteps} + (IsTx(step) ? 1 : 0);
    const uint64_t nextRx = uint64_t{current.syncRxSteps} + (IsTx(step) ? 0 : 1);
    if (nextTx <= limits.maxDutSyncTxSteps && nextRx <= limits.maxDutSyncRxSteps) {
        return true;
    }
    m_logger.Log(kLimitLogLevel,
                 "[IsMeetDutStepCountLimit] Need a new sync due to step count - "
                 "MaxCount:( %u / %u), CurCount:( %u / %u), NextCount:( %llu / %llu)",
                 limits.maxDutSyncTxSteps, limits.maxDutSyncRxSteps, current.syncTxSteps,
                 current.syncRxSteps, static_cast<unsigned long long>(nextTx),
                 static_cast<unsigned long long>(nextRx));
    return false;
}

bool LteNrCommandLimitRules::IsMeetDutTimeLimit(bool fourToneSens, const LteNrCommandLimits& limits,
                                                const LteNrCurrentCounts& current,
                                                const LteNrLatestStep& latest,
                                                const TestStep& step) const {
    uint64_t stepTime = 0;
    switch (step.testType) {
        case TEST_TYPE_PUSCH_TX: {
            // The cast relies on every PUSCH Tx step carrying a TxTestcase. A null test case stays
            // null, and both that and a power step index past the end give a start time of 0.
            const auto* tx = static_cast<const TxTestcase*>(step.testcase);
            const bool hasPowerStep = tx && step.powerStepIndex < tx->txTestStepCfg.size();
            const float start =
                hasPowerStep ? tx->txTestStepCfg[step.powerStepIndex].txStartTime : 0;
            // A negative or absurd start time counts as none rather than wrapping.
            const uint64_t startMs = start > 0 && start < 4.0e9f ? static_cast<uint64_t>(start) : 0;
            // Fractions of a millisecond are dropped: a start time of 2.7 with an overhead of 5
            // counts as 7.
            stepTime = startMs + limits.txStepOverheadMs;
            break;
        }
        case TEST_TYPE_MIX_RX:
            stepTime = limits.rssiStepTimeMs;
            break;
        case TEST_TYPE_SENS_RX:
            // The same-band time applies only to four-tone sensitivity when the step before was
            // also a sensitivity step on this band. The first one after another test type or band
            // takes the full sensitivity time.
            stepTime = fourToneSens && latest.testType == TEST_TYPE_SENS_RX &&
                               latest.band == CaseOf(step).bandNo
                           ? limits.sensSameBandStepTimeMs
                           : limits.sensStepTimeMs;
            break;
        default:
            break;
    }
    // The step time is 64 bits wide, which keeps the sum from wrapping. Reaching the limit exactly
    // still fits: 990 used plus 10 passes a limit of 1000.
    const uint64_t next = current.syncTimeMs + stepTime;
    if (next <= limits.maxDutSyncTimeMs) {
        return true;
    }
    m_logger.Log(kLimitLogLevel,
                 "[IsMeetDutTimeLimit] Need a new sync due to time limit - MaxTime:(%u), "
                 "CurTime:(%u), NextTime:(%llu)",
                 limits.maxDutSyncTimeMs, current.syncTimeMs,
                 static_cast<unsigned long long>(next));
    return false;
}

bool LteNrCommandLimitRules::IsNeedSequencerRestart(bool triggerByRx,
                                                    const LteNrCommandLimits& limits,
                                                    const LteNrCurrentCounts& current) const {
    if (!triggerByRx) {
        return false;
    }
    // Counts the steps strictly between the restart step and the current one, modulo 65536, so it
    // stays right when the step number wraps. Example: restart at 65530 and current 5 gives 10,
    // namely 65531 to 65535 and 0 to 4.
    const uint32_t sinceRestart =
        (current.currentSequencerStep - current.restartSequencerStep - 1u) % 65536u;
    // Signed, so a sequencer that holds fewer than three Rx steps restarts before every
    // sensitivity step instead of never.
    const int64_t threshold = int64_t{limits.maxDutSyncRxSteps} - 3;
    // With room for 20 Rx steps the threshold is 17: after 16 steps the run goes on, after 17 it
    // restarts. Room for exactly 3 gives threshold 0, which also restarts every time.
    if (int64_t{sinceRestart} < threshold) {
        return false;
    }
    m_logger.Log(kLimitLogLevel,
                 "[IsMeetDutStepCountLimit] Need a restart sequencer step due to step count - "
                 "MaxCount:(%lld), CurCount:(%u)",
                 static_cast<long long>(threshold), current.currentSequencerStep);
    return true;
}

// Reports a change only under the Rx trigger. A latest waveform of invalid type offers nothing to
// compare with and counts as unchanged.
bool LteNrCommandLimitRules::IsWaveformChanged(const LteNrSyncWaveform& latest,
                                               const TestStep& step, bool triggerByRx) {
    if (!triggerByRx || latest.testType == TEST_TYPE_INVALID) {
        return false;
    }
    const TestcaseHead& testcase = CaseOf(step);
    // The test type counts here as part of the waveform, so going from mixed Rx to sensitivity is
    // a change even with equal SCS, bandwidth and duplex mode.
    return latest.testType != step.testType || latest.scs != testcase.scs ||
           latest.bandwidth != step.bandwidth || latest.duplexMode != testcase.duplexMode;
}

}  // namespace QUORCalibrationLibrary
