#pragma once
// The list-mode timing of one framework run: how long each sub-action of a list-mode command
// takes on the phone (ms). A framework fills the default record for its RAT, modem generation
// and trigger mode; its common-settings reader takes these as the defaults of the timing keys.

#include <cstdint>

#include "foundation/ports/modem_common_capability.h"

namespace QUORCalibrationLibrary {

struct ListModeTimingInfo {
    float freqSwitchTime = 0;
    float routeSwitchTime = 0;
    float waveformSwitchTime = 0;
    uint16_t otfcTxStepTimeOffset = 0;
    float stopTime = 0;
    float txStartTime = 0;
    float txUpdateTime = 0;
    float txFetchTime = 0;
    float rxRssiStartTime = 0;
    float rxRssiUpdateTime = 0;
    float rxRssiResetCounterTime = 0;
    float rxRssiGetReportTime = 0;
    float rxSensTime = 0;
    float rxSensWithoutFoeTime = 0;
    float rxRssiWithPseudoTRxTime = 0;
    float triggerByRxTimeout = 0;
    float triggerByRxOpenRxWindowTime = 0;
    float triggerByRxRestartSequencerTime = 0;
    float queryDutDelayTime = 0;
    float tasSwitchTime = 0;
    float downlinkSyncTime = 0;
    float uplinkSyncTime = 0;
    float nsftTxStopTime = 0;
    float nsftTxStartTime = 0;
    float txStepWidth = 0;
    float rxStepWidth = 0;
};

class CDefaultListModeTimingInfoAgent {
  public:
    CDefaultListModeTimingInfoAgent() = default;
    virtual ~CDefaultListModeTimingInfoAgent() = default;

    void GetTimingInfo(ListModeTimingInfo& out) const { out = m_timing; }

    // Clear the record, then fill the generation's column; any generation but Dorn and Elva
    // leaves it cleared and answers false. On Elva the sensitivity step time depends on
    // whether the transmitter or the receiver triggers the list.
    bool SetLteSfftDefaults(E_MODEM_GEN_TYPE generation, bool txTrigger) {
        return SetGenerationDefaults(generation, txTrigger, false);
    }
    bool SetNrFr1Defaults(E_MODEM_GEN_TYPE generation, bool txTrigger) {
        return SetGenerationDefaults(generation, txTrigger, true);
    }
    void SetLteTasDefaults();
    void SetNrTasDefaults();
    void SetNrFr2Defaults();

  private:
    bool SetGenerationDefaults(E_MODEM_GEN_TYPE generation, bool txTrigger, bool nr);

    ListModeTimingInfo m_timing;
};

// A whole-millisecond timing value the NR FR2 reader keeps: truncated toward zero and held
// within 0 to 65535 ms (a larger configured time is taken as the longest one the sequencer
// counts, never wrapped to a short one).
float WholeMillisecondsWithin16Bits(double milliseconds);

}  // namespace QUORCalibrationLibrary
