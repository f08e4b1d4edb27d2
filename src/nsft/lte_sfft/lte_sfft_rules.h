#pragma once
// The rules of the LTE sync-free list mode that need no bench: the run's own record beside the
// shared settings, the arrangement of the list-mode sequences, the limits of one command and
// one synchronisation, the sub-actions that open a synchronisation or run an RSSI step, what
// each sub-action costs in time, steps and sequencer bytes, and the adjusted-power request of
// a Tx step. The framework's stages apply them; each is a value rule tested alone.

#include <cstdint>
#include <vector>

#include "nsft/framework/framework_records.h"
#include "nsft/lte_nr/lte_nr_command_limits.h"
#include "platform/instrument_lte_sfft_list_records.h"
#include "platform/quor_core_mmrf_power_records.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {

// What the LTE framework learns of the phone and the instrument before the first stage, and
// the synchronisation limits its loader reads, beside the shared settings.
struct LteSfftRunInfo {
    uint8_t extraBandInfoSupported = 0;
    std::vector<S_LTE_EXTRA_BAND_RECORD_T> extraBandInfo;
    std::vector<uint16_t> extraBands;
    std::vector<uint8_t> ulBandConfig, dlBandConfig;  // the phone's rows of keys 1 and 2
    LteNsftSpecificSettings instSettings{};
    uint32_t maxDutTxStepCountInOneSync = 60;
    uint32_t maxDutRxStepCountInOneSync = 190;
    uint32_t maxDutTotalTimeInOneSync = 3300;  // ms
};

// Who starts the list: the phone's Tx, the instrument's downlink, or the phone alone (BIFT).
// The downlink trigger wins over BIFT.
enum class LteSfftMode { kTxTrigger, kRxTrigger, kBift };
LteSfftMode LteSfftModeOf(const CommonTestInfo& info);

struct LteSfftArrangement {
    bool isBroadcast = false;
    bool isNeedSamePort = true;
    bool isNeedSameWaveform = true;
};
LteSfftArrangement LteSfftArrangementOf(const CommonTestInfo& info, const LteSfftRunInfo& run);

// The limits of one run's commands: the arrangement, the instrument's list (none when the
// phone measures alone), the synchronisation limits, the peer buffer and the step times.
LteNrCommandLimits LteSfftCommandLimitsOf(const CommonTestInfo& info, const LteSfftRunInfo& run);

// The sub-actions that open a synchronisation for a step of the test type; false (nothing
// appended) for an Rx step when the phone measures alone.
bool LteSfftSyncSubActions(LteSfftMode mode, uint32_t testType, std::vector<uint32_t>* out);
// The sub-actions of an RSSI step that is not the first of its synchronisation.
// `sameSetup`: the latest step was an RSSI step on the step's band, downlink, bandwidth and
// waveform; `restartDue`: the sequencer must restart before the step.
std::vector<uint32_t> LteSfftRssiSubActions(bool triggerByRx, uint32_t latestTestType,
                                            bool sameSetup, bool restartDue);

// Which time of the settings a sub-action takes.
enum class LteSubActionTime : uint8_t {
    kNone,
    kSyncTxStart,   // the settings' Tx start time
    kStepTxStart,   // the power step's Tx start time
    kStepTxUpdate,  // the power step's Tx update time, plus the route switch on a new route
    kTxFetch,
    kRssiStart,
    kRssiUpdate,  // plus the route switch on a new route
    kResetCounter,
    kGetReport,
    kSens,  // four-tone on the latest sensitivity band: the time without FOE
    kFreqSwitch,
    kWaveformSwitch,
    kStop,
    kOpenRxWindow,
    kRestartSequencer,
};
enum class LteSubActionCount : uint8_t { kNone, kTx, kTxInSyncOnly, kRssi, kSens };

// One sub-action's cost row.
struct LteSubActionCost {
    uint32_t subAction;
    LteSubActionTime time;
    uint16_t requestBytes, confirmBytes;  // the 8-byte unit and its record
    LteSubActionCount count;
};
// The row of a sub-action; null for one the LTE sequencer does not run. A four-tone
// sensitivity has its own sizes, its confirm with or without per-tone reports.
const LteSubActionCost* LteSubActionCostOf(uint32_t subAction, bool fourToneSens,
                                           bool perToneReport);

// What a step adds to the phone's request and confirm at most: the costliest sub-actions it
// can bring (a new synchronisation, the RSSI report, a four-tone sensitivity) and the stop
// that closes the command after it. The command rule compares these with the peer buffer.
LteNrCommandSizeRow LteSfftWorstCaseStepSizes(LteSfftMode mode, bool fourToneSens,
                                              bool perToneReport);

// The adjusted-power request of a Tx step sent at `powerDbm` (999 already replaced by the
// route's maximum): the uplink in kHz, the step's bandwidth index, the power in 1/256 dB
// truncated toward zero, flag bit 0 when the MPR is switched off.
AdjustedTxPowerRequest LteAdjustedTxPowerRequest(const TestStep& step, const TxTestStepCfg& cfg,
                                                 float powerDbm, bool enableAmpr);

// The centre of a band in whole MHz times 10 (100 kHz units); 0 for a band the table lacks.
uint32_t LteCentreIn100Khz(double centreMhz);

}  // namespace QUORCalibrationLibrary
