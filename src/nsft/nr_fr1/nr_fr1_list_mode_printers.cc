/*
 * Writes the run's effective settings to the framework log and holds the small rules that go with
 * them. NrFr1ArrangementOf reduces what the run asks for and what the instrument supports to three
 * flags, and both printers derive them through it, so the two log blocks agree for the same input.
 * NrFr1PowerStepOf finds the Tx power settings behind a step, and GetNrBandwidthIndex numbers the
 * NR bandwidths. No state is kept here between calls.
 */
#include "nsft/nr_fr1/nr_fr1_list_mode_printers.h"

#include "nsft/framework/list_mode_timing.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr int32_t kInfoLevel = 2;
constexpr char kRule[] = "----------------------------";
constexpr char kTriggerByTx[] = "Sync Free List Mode Trigger By Tx";

}  // namespace

// The pointer returned points into the test case's own vector, so it is valid only while that
// vector is neither resized nor destroyed. Callers must expect null: for a step that is not a
// PUSCH Tx step, one without a test case, or an index past the end (with 3 power steps, index 3
// gives null).
const TxTestStepCfg* NrFr1PowerStepOf(const TestStep& step) {
    const auto* testcase = static_cast<const TxTestcase*>(step.testcase);
    // The order matters: the cast above is only meaningful for a PUSCH Tx step, so the type is
    // tested before the case is read, and the null test comes before the size.
    if (step.testType != TEST_TYPE_PUSCH_TX || testcase == nullptr ||
        step.powerStepIndex >= testcase->txTestStepCfg.size()) {
        return nullptr;
    }
    return &testcase->txTestStepCfg[step.powerStepIndex];
}

// A feature counts only when the run requests it and the instrument supports it; one without the
// other leaves broadcast off, or port and waveform fixed. The last two flags are stated as
// restrictions, so true means that steps sharing a sequence may not differ.
NrFr1Arrangement NrFr1ArrangementOf(const CommonTestInfo& info,
                                    const NrNsftSpecificSettings& inst) {
    NrFr1Arrangement arrangement;
    arrangement.isBroadcast = info.enableRxPortBroadcast != 0 && inst.broadcastSupported != 0;
    // BIFT without an instrument lifts the port restriction whatever the instrument settings say.
    // BIFT with an instrument takes the other branch and is bound by the instrument's port
    // switching like any other run.
    if (info.enableBift != 0 && info.enableBiftTestWithInstrument == 0) {
        arrangement.isNeedSamePort = false;
    } else {
        arrangement.isNeedSamePort =
            !(info.switchPortInSequence != 0 && inst.portSwitchSupported != 0);
    }
    // Unlike the port rule, this one does not look at enableBiftTestWithInstrument: BIFT of either
    // kind lifts the waveform restriction.
    if (info.enableBift != 0) {
        arrangement.isNeedSameWaveform = false;
    } else {
        arrangement.isNeedSameWaveform =
            !(info.changeWaveformInSequence != 0 && inst.waveformChangeSupported != 0);
    }
    return arrangement;
}

// The Tx and Rx blocks are printed only when their flag is set, while enableTx and enableRx
// themselves are printed in every run, so a missing block can be told from a disabled direction.
void PrintListModeTestModeInfo(TestFrameworkLogger& logger, const uint8_t testFlags[kTestFlagCount],
                               const CommonTestInfo& info, const TestSettings& settings,
                               const NrFr1TestInfo& nr) {
    const NrFr1Arrangement arrangement = NrFr1ArrangementOf(info, nr.instSettings);
    const bool tx = testFlags[kFlagTx] != 0;
    const bool rx = testFlags[kFlagRx] != 0;
    logger.Log(kInfoLevel, "----- Test Mode Info -----");
    logger.Log(kInfoLevel, "enableListMode = %d", testFlags[kFlagListMode]);
    logger.Log(kInfoLevel, "enableMultiPort = %d", testFlags[kFlagMultiPort]);
    logger.Log(kInfoLevel, "enableTx = %d", testFlags[kFlagTx]);
    logger.Log(kInfoLevel, "waveformVersion = %d", nr.waveformVersion);
    if (tx) {
        logger.Log(kInfoLevel, "Tx testMode = %s", info.enableBift != 0 ? "BIFT" : kTriggerByTx);
        if (info.enableBift != 0) {
            logger.Log(kInfoLevel, "enableBiftTestWithInstrument = %d",
                       info.enableBiftTestWithInstrument);
        }
        logger.Log(kInfoLevel, "enableCheckAclrByPowerClass = %d",
                   info.enableCheckAclrByPowerClass);
        logger.Log(kInfoLevel, "enableBurstMode = %d", info.enableBurstMode);
        logger.Log(kInfoLevel, "enableAmpr = %d", info.enableAmpr);
        logger.Log(kInfoLevel, "enableCloseLoop = %d", info.enableCloseLoop);
        // The arrangement holds restrictions and the log shows permissions, hence the inversion:
        // isNeedSamePort true prints 0.
        logger.Log(kInfoLevel, "enableSwitchPortInOneSeq = %d", arrangement.isNeedSamePort ? 0 : 1);
        logger.Log(kInfoLevel, "enableSwitchWaveformInOneSeq = %d",
                   arrangement.isNeedSameWaveform ? 0 : 1);
        logger.Log(kInfoLevel, "enableOtfc = %d", settings.enableOtfc);
    }
    logger.Log(kInfoLevel, "enableRx = %d", testFlags[kFlagRx]);
    if (rx) {
        logger.Log(
            kInfoLevel, "Rx testMode = %s",
            info.enableTriggerByRx != 0 ? "Sync Free List Mode Trigger By Rx" : kTriggerByTx);
        logger.Log(kInfoLevel, "enablePseudoTx = %d", info.enableRxPseudoTRx);
        logger.Log(kInfoLevel, "enableBroadcast = %d", arrangement.isBroadcast ? 1 : 0);
        logger.Log(kInfoLevel, "enableSensitivityDump = %d", info.enableSensitivityDump);
    }
    logger.Log(kInfoLevel, "%s", kRule);
}

// Each timing line pairs the agent's default with the value in info.timingInfo, so an overridden
// value stands out. Without an agent the default column shows what a freshly constructed
// ListModeTimingInfo holds.
void PrintListModeArrangementAndTimingInfo(TestFrameworkLogger& logger, const CommonTestInfo& info,
                                           const TestSettings& settings, const NrFr1TestInfo& nr) {
    const NrFr1Arrangement arrangement = NrFr1ArrangementOf(info, nr.instSettings);
    ListModeTimingInfo defaults;
    if (settings.timingInfoAgent) {
        settings.timingInfoAgent->GetTimingInfo(defaults);
    }
    const NrNsftSpecificSettings& inst = nr.instSettings;
    logger.Log(kInfoLevel, "----- Arrangement Info -----");
    logger.Log(kInfoLevel, "isBroadcast = %d", arrangement.isBroadcast ? 1 : 0);
    logger.Log(kInfoLevel, "isNeedSamePort = %d", arrangement.isNeedSamePort ? 1 : 0);
    logger.Log(kInfoLevel, "isNeedSameWaveform = %d", arrangement.isNeedSameWaveform ? 1 : 0);
    logger.Log(kInfoLevel, "maxInstTotalTime (ms) = %u", inst.maxTotalTimeMs);
    logger.Log(kInfoLevel, "maxInstTotalStepCount = %u", inst.maxTotalSteps);
    logger.Log(kInfoLevel, "maxInstTxStepCount = %u", inst.maxTxSteps);
    logger.Log(kInfoLevel, "maxInstRxStepCount = %u", inst.maxRxSteps);
    logger.Log(kInfoLevel, "maxDutTxStepCountInOneSync = %u", nr.maxDutTxStepCountInOneSync);
    logger.Log(kInfoLevel, "maxDutRxStepCountInOneSync = %u", nr.maxDutRxStepCountInOneSync);
    logger.Log(kInfoLevel, "maxDutTotalTimeInOneSync (ms) = %u", nr.maxDutTotalTimeInOneSync);
    logger.Log(kInfoLevel, "%s", kRule);
    logger.Log(kInfoLevel, "----- Timing Info -----");
    // Pairing the text with a pointer to member lets one loop read the same field from two
    // objects, the defaults and the values in use.
    struct Line {
        const char* format;  // the default, then the value in use
        float ListModeTimingInfo::*field;
    };
    // The format is passed to a variadic call, so each entry needs exactly two floating-point
    // conversions, default first. Only float members fit this table.
    static constexpr Line kLines[] = {
        {"stopTime (default %.1f) = %.1f ms", &ListModeTimingInfo::stopTime},
        {"txStartTime (default %.1f) = %.1f ms", &ListModeTimingInfo::txStartTime},
        {"txUpdateTime (default %.1f) = %.1f ms", &ListModeTimingInfo::txUpdateTime},
        {"txFetchTime (default %.1f) = %.1f ms", &ListModeTimingInfo::txFetchTime},
        {"rxRssiStartTime (default %.1f) = %.1f ms", &ListModeTimingInfo::rxRssiStartTime},
        {"rxRssiWithPseudoTRxTime (default %.1f) = %.1f ms",
         &ListModeTimingInfo::rxRssiWithPseudoTRxTime},
        {"rxSensTime (default %.1f) = %.1f ms", &ListModeTimingInfo::rxSensTime},
        {"rxSensWithoutFoeTime (default %.1f) = %.1f ms",
         &ListModeTimingInfo::rxSensWithoutFoeTime},
        {"freqSwitchTime (default %.1f) = %.1f ms", &ListModeTimingInfo::freqSwitchTime},
        {"routeSwitchTime (default %.1f) = %.1f ms", &ListModeTimingInfo::routeSwitchTime},
        {"triggerByRxTimeout (default %.1f) = %.1f ms", &ListModeTimingInfo::triggerByRxTimeout},
        {"triggerByRxOpenRxWindowTime (default %.1f) = %.1f ms",
         &ListModeTimingInfo::triggerByRxOpenRxWindowTime},
        {"triggerByRxRestartSequencerTime (default %.1f) = %.1f ms",
         &ListModeTimingInfo::triggerByRxRestartSequencerTime},
    };
    for (const Line& line : kLines) {
        // The member access line.field binds before the .* operator, so no parentheses are needed
        // around it.
        logger.Log(kInfoLevel, line.format, static_cast<double>(defaults.*line.field),
                   static_cast<double>(info.timingInfo.*line.field));
    }
    // This field is an integer, so it cannot join the float table and is printed with %u. The
    // braces reject at compile time a field type that could not convert to unsigned without
    // narrowing.
    logger.Log(kInfoLevel, "otfcTxStepTimeOffset (default %u) = %u ms",
               unsigned{defaults.otfcTxStepTimeOffset},
               unsigned{info.timingInfo.otfcTxStepTimeOffset});
    logger.Log(kInfoLevel, "%s", kRule);
}

// The two formulas join without a gap: 50 gives 50 / 5 - 1 = 9 and 60 gives 60 / 10 + 4 = 10. The
// step is 5 MHz up to 50 and 10 MHz from 60 on, so 55 and 65 match neither range.
uint32_t GetNrBandwidthIndex(uint8_t bandwidthMhz) {
    if (bandwidthMhz >= 10 && bandwidthMhz <= 50 && bandwidthMhz % 5 == 0) {
        return bandwidthMhz / 5u - 1u;
    }
    if (bandwidthMhz >= 60 && bandwidthMhz <= 100 && bandwidthMhz % 10 == 0) {
        return bandwidthMhz / 10u + 4u;
    }
    // Callers use the result directly as a table index, so an unlisted bandwidth selects entry 0
    // instead of signalling an error.
    return 0;
}

}  // namespace QUORCalibrationLibrary
