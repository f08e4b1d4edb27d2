#include "nsft/lte_sfft/lte_sfft_rules.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "target/mmrf_adjusted_tx_power_agent.h"

namespace QUORCalibrationLibrary {
namespace {

using T = LteSubActionTime;
using C = LteSubActionCount;

// clang-format off
constexpr LteSubActionCost kCosts[] = {
    {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY,           T::kSyncTxStart,       100, 12,  C::kTx},
    {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX,                 T::kStepTxStart,       100, 12,  C::kTx},
    {DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX,              T::kStepTxStart,       92,  12,  C::kTx},
    {DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE,        T::kStepTxUpdate,      20,  8,   C::kTx},
    {DUT_LIST_MODE_ACTION_TYPE_TX_FETCH,                T::kTxFetch,           12,  28,  C::kTxInSyncOnly},
    {DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,                 T::kRssiStart,         36,  16,  C::kRssi},
    {DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE,        T::kRssiUpdate,        16,  8,   C::kRssi},
    {DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER,           T::kResetCounter,      8,   8,   C::kNone},
    {DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT,           T::kGetReport,         8,   260, C::kNone},
    {DUT_LIST_MODE_ACTION_TYPE_SEN_RX,                  T::kSens,              28,  28,  C::kSens},
    {DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ,             T::kFreqSwitch,        12,  8,   C::kNone},
    {DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM,         T::kWaveformSwitch,    12,  8,   C::kNone},
    {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP,               T::kStop,              8,   8,   C::kNone},
    {DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX,           T::kNone,              44,  20,  C::kNone},
    {DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY,    T::kOpenRxWindow,      12,  8,   C::kNone},
    {DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY, T::kRestartSequencer,  12,  8,   C::kNone},
};
constexpr LteSubActionCost kFourToneSens{DUT_LIST_MODE_ACTION_TYPE_SEN_RX, T::kSens, 56, 104,
                                         C::kSens};
constexpr LteSubActionCost kFourToneSensNoToneReport{DUT_LIST_MODE_ACTION_TYPE_SEN_RX, T::kSens,
                                                     56, 68, C::kSens};
// clang-format on

bool IsPhoneAlone(const CommonTestInfo& info) {
    return info.enableBift && !info.enableBiftTestWithInstrument;
}

// Whole milliseconds of a sum of settings' times, truncated toward zero; a negative sum
// counts as none.
uint32_t WholeMs(double ms) {
    return ms > 0 ? static_cast<uint32_t>(std::min(ms, 4.0e9)) : 0u;
}

}  // namespace

LteSfftMode LteSfftModeOf(const CommonTestInfo& info) {
    if (info.enableTriggerByRx) {
        return LteSfftMode::kRxTrigger;
    }
    return info.enableBift ? LteSfftMode::kBift : LteSfftMode::kTxTrigger;
}

LteSfftArrangement LteSfftArrangementOf(const CommonTestInfo& info, const LteSfftRunInfo& run) {
    LteSfftArrangement a;
    a.isBroadcast = info.enableRxPortBroadcast && run.instSettings.broadcastSupported;
    a.isNeedSamePort = !IsPhoneAlone(info);
    a.isNeedSameWaveform = !info.enableBift && !(info.changeWaveformInSequence &&
                                                 run.instSettings.waveformChangeSupported);
    return a;
}

LteNrCommandLimits LteSfftCommandLimitsOf(const CommonTestInfo& info, const LteSfftRunInfo& run) {
    const LteSfftArrangement arrangement = LteSfftArrangementOf(info, run);
    LteNrCommandLimits limits;
    limits.rxBroadcast = arrangement.isBroadcast;
    limits.portCheck = arrangement.isNeedSamePort;
    limits.waveformCheck = arrangement.isNeedSameWaveform;
    if (IsPhoneAlone(info)) {
        SetNoInstrumentListLimits(&limits);
    } else {
        limits.maxInstSteps = run.instSettings.maxTotalSteps;
        limits.maxInstTxSteps = run.instSettings.maxTxSteps;
        limits.maxInstRxSteps = run.instSettings.maxRxSteps;
        limits.maxInstTimeMs = run.instSettings.maxTotalTimeMs;
    }
    limits.maxDutSyncTxSteps = run.maxDutTxStepCountInOneSync;
    limits.maxDutSyncRxSteps = run.maxDutRxStepCountInOneSync;
    limits.maxDutSyncTimeMs = run.maxDutTotalTimeInOneSync;
    limits.maxDutRequestBytes = limits.maxDutConfirmBytes = kListModePeerBufferBytes;
    const ListModeTimingInfo& t = info.timingInfo;
    const double fetch = info.enableBift ? double{t.txFetchTime} : 0.0;
    limits.txStepTimeMs =
        WholeMs(double{t.txStartTime} + t.stopTime + fetch + double{t.routeSwitchTime});
    limits.txStepOverheadMs = WholeMs(double{t.stopTime} + fetch + double{t.routeSwitchTime});
    limits.rssiStepTimeMs = WholeMs(double{t.rxRssiResetCounterTime} + t.rxRssiStartTime +
                                    t.rxRssiGetReportTime + double{t.stopTime} + t.routeSwitchTime);
    limits.sensStepTimeMs = WholeMs(double{t.rxSensTime} + t.stopTime);
    limits.sensSameBandStepTimeMs = WholeMs(double{t.rxSensWithoutFoeTime} + t.stopTime);
    return limits;
}

bool LteSfftSyncSubActions(LteSfftMode mode, uint32_t testType, std::vector<uint32_t>* out) {
    auto put = [out](std::initializer_list<uint32_t> list) {
        out->insert(out->end(), list.begin(), list.end());
        return true;
    };
    switch (mode) {
        case LteSfftMode::kRxTrigger:
            if (testType == TEST_TYPE_PUSCH_TX) {
                return put({DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX,
                            DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY});
            }
            if (testType == TEST_TYPE_MIX_RX) {
                return put({DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX,
                            DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY,
                            DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,
                            DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER,
                            DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT});
            }
            if (testType == TEST_TYPE_SENS_RX) {
                return put({DUT_LIST_MODE_ACTION_TYPE_TRIGGER_BY_RX,
                            DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY,
                            DUT_LIST_MODE_ACTION_TYPE_SEN_RX});
            }
            return true;
        case LteSfftMode::kBift:
            if (testType == TEST_TYPE_PUSCH_TX) {
                return put(
                    {DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, DUT_LIST_MODE_ACTION_TYPE_TX_FETCH});
            }
            return testType != TEST_TYPE_MIX_RX && testType != TEST_TYPE_SENS_RX;
        case LteSfftMode::kTxTrigger:
            if (testType == TEST_TYPE_PUSCH_TX) {
                return put({DUT_LIST_MODE_ACTION_TYPE_SYNC_TX});
            }
            if (testType == TEST_TYPE_MIX_RX) {
                return put({DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY,
                            DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, DUT_LIST_MODE_ACTION_TYPE_RSSI_RX,
                            DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER,
                            DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT});
            }
            if (testType == TEST_TYPE_SENS_RX) {
                return put({DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY,
                            DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, DUT_LIST_MODE_ACTION_TYPE_SEN_RX});
            }
            return true;
    }
    return true;
}

std::vector<uint32_t> LteSfftRssiSubActions(bool triggerByRx, uint32_t latestTestType,
                                            bool sameSetup, bool restartDue) {
    std::vector<uint32_t> out;
    if (!triggerByRx) {
        if (latestTestType == TEST_TYPE_MIX_RX) {
            out = {DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE};
        } else {
            out = {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, DUT_LIST_MODE_ACTION_TYPE_RSSI_RX};
        }
    } else if (sameSetup) {
        if (restartDue) {
            out = {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP,
                   DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY,
                   DUT_LIST_MODE_ACTION_TYPE_RSSI_RX};
        } else {
            out = {DUT_LIST_MODE_ACTION_TYPE_RX_CONFIG_UPDATE};
        }
    } else if (latestTestType != TEST_TYPE_INVALID) {
        out = {DUT_LIST_MODE_ACTION_TYPE_TEST_STOP, DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ,
               DUT_LIST_MODE_ACTION_TYPE_RSSI_RX};
    } else {
        out = {DUT_LIST_MODE_ACTION_TYPE_RSSI_RX};
    }
    out.push_back(DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER);
    out.push_back(DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT);
    return out;
}

const LteSubActionCost* LteSubActionCostOf(uint32_t subAction, bool fourToneSens,
                                           bool perToneReport) {
    if (subAction == DUT_LIST_MODE_ACTION_TYPE_SEN_RX && fourToneSens) {
        return perToneReport ? &kFourToneSens : &kFourToneSensNoToneReport;
    }
    for (const LteSubActionCost& cost : kCosts) {
        if (cost.subAction == subAction) {
            return &cost;
        }
    }
    return nullptr;
}

LteNrCommandSizeRow LteSfftWorstCaseStepSizes(LteSfftMode mode, bool fourToneSens,
                                              bool perToneReport) {
    auto sum = [&](std::initializer_list<uint32_t> subActions, uint32_t* request,
                   uint32_t* confirm) {
        uint32_t r = 0, c = 0;
        for (const uint32_t subAction : subActions) {
            const LteSubActionCost* cost =
                LteSubActionCostOf(subAction, fourToneSens, perToneReport);
            r += cost->requestBytes, c += cost->confirmBytes;
        }
        *request = std::max(*request, r), *confirm = std::max(*confirm, c);
    };
    constexpr uint32_t kStop = DUT_LIST_MODE_ACTION_TYPE_TEST_STOP;
    constexpr uint32_t kFreq = DUT_LIST_MODE_ACTION_TYPE_CHANGE_FREQ;
    constexpr uint32_t kWave = DUT_LIST_MODE_ACTION_TYPE_CHANGE_WAVEFORM;
    constexpr uint32_t kRestart = DUT_LIST_MODE_ACTION_TYPE_RESTART_SEQUENCER_DUMMY;
    constexpr uint32_t kRssi = DUT_LIST_MODE_ACTION_TYPE_RSSI_RX;
    constexpr uint32_t kReset = DUT_LIST_MODE_ACTION_TYPE_RESET_COUNTER;
    constexpr uint32_t kReport = DUT_LIST_MODE_ACTION_TYPE_GET_RX_RESULT;
    constexpr uint32_t kSens = DUT_LIST_MODE_ACTION_TYPE_SEN_RX;
    constexpr uint32_t kDummy = DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY;
    LteNrCommandSizeRow row{};
    // Every step may be the last of its command: the closing stop is part of each estimate.
    // A Tx step: an update (and a fetch with BIFT) or a new synchronisation.
    if (mode == LteSfftMode::kBift) {
        sum({DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, DUT_LIST_MODE_ACTION_TYPE_TX_FETCH, kStop},
            &row.txRequest, &row.txConfirm);
        sum({kStop, kFreq, DUT_LIST_MODE_ACTION_TYPE_NO_SYNC_TX, DUT_LIST_MODE_ACTION_TYPE_TX_FETCH,
             kStop},
            &row.txRequest, &row.txConfirm);
    } else {
        sum({DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, kStop}, &row.txRequest, &row.txConfirm);
        sum({kStop, kFreq, DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, kStop}, &row.txRequest,
            &row.txConfirm);
    }
    // An RSSI step: a waveform change, then its stop, frequency change or restart and report,
    // or (trigger by Tx) a new synchronisation through the dummy Tx sync.
    sum({kWave, kStop, kFreq, kRssi, kReset, kReport, kStop}, &row.mixRxRequest, &row.mixRxConfirm);
    sum({kStop, kFreq, kDummy, kStop, kRssi, kReset, kReport, kStop}, &row.mixRxRequest,
        &row.mixRxConfirm);
    // A sensitivity step: stop, waveform change and restart, or a new synchronisation.
    sum({kStop, kWave, kRestart, kSens, kStop}, &row.sensRequest, &row.sensConfirm);
    sum({kStop, kFreq, kDummy, kStop, kSens, kStop}, &row.sensRequest, &row.sensConfirm);
    return row;
}

AdjustedTxPowerRequest LteAdjustedTxPowerRequest(const TestStep& step, const TxTestStepCfg& cfg,
                                                 float powerDbm, bool enableAmpr) {
    AdjustedTxPowerRequest request{};
    request.rat = 0;
    request.verifyIndex = static_cast<uint16_t>(step.fr1Param.route);
    request.band = step.testcase != nullptr ? step.testcase->bandNo : 0;
    request.frequency = step.fr1Param.ulFrequency * 100u;
    request.bandwidth = step.bandwidth;
    request.rbStart = static_cast<uint16_t>(cfg.rbOffset);
    request.rbLength = cfg.rbLength;
    request.scs = 0;
    request.mcs = cfg.mcsMode;
    // The loader holds target powers within the 16-bit field; a route's maximum from the phone
    // may lie past it and takes the field's end instead of converting out of range.
    request.txPower = CMmrfAdjustedTxPowerAgent::RequestTxPower(powerDbm);
    request.flags = enableAmpr ? 0 : 1;
    return request;
}

uint32_t LteCentreIn100Khz(double centreMhz) {
    return centreMhz > 0 ? static_cast<uint32_t>(std::trunc(centreMhz)) * 10u : 0u;
}

}  // namespace QUORCalibrationLibrary
