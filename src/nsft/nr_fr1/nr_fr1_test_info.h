#pragma once
// What the NR FR1 list-mode framework learns before its first stage beyond the shared settings:
// the instrument's NR list-mode limits and capability bytes, the waveform version the phone
// announces, the phone's extra band information and the three per-synchronisation limits of
// the CFG. The framework owns one; every NR stage reads it. The arrangement the stages share
// (broadcast, same port, same waveform) is a rule over these and the common test information.

#include <cstdint>
#include <vector>

#include "items/base/nr/nr_utility_class.h"
#include "nsft/framework/framework_records.h"
#include "platform/instrument_nr_nsft_records.h"

namespace QUORCalibrationLibrary {

// The positions of the framework's test flags.
enum NrFr1TestFlag : size_t {
    kFlagTx = 0,
    kFlagRx = 1,
    kFlagTraditionalMode = 2,
    kFlagListMode = 3,
    kFlagMultiPort = 4,
};

struct NrFr1TestInfo {
    NrNsftSpecificSettings instSettings{};  // cleared before the query
    uint8_t waveformVersion = 0;
    uint8_t extraBandInfoSupported = 0;
    std::vector<uint16_t> extraBandInfoBands;
    std::vector<S_NR_EXTRA_BAND_ENTRY_T> extraBandDuplexInfo;      // band information 0
    std::vector<S_NR_EXTRA_BAND_SCS_RECORD_T> extraBandUlScsInfo;  // band information 1
    std::vector<S_NR_EXTRA_BAND_SCS_RECORD_T> extraBandDlScsInfo;  // band information 2
    // The phone's sequencer per synchronisation, from the CFG.
    uint32_t maxDutTxStepCountInOneSync = 0;
    uint32_t maxDutRxStepCountInOneSync = 0;
    uint32_t maxDutTotalTimeInOneSync = 0;  // ms
};

struct NrFr1Arrangement {
    bool isBroadcast = false;
    bool isNeedSamePort = true;
    bool isNeedSameWaveform = true;
};

// The Tx power step of a Tx step; null for any other step or an index past its case's steps
// (only a Tx step's test case is a Tx test case).
const TxTestStepCfg* NrFr1PowerStepOf(const TestStep& step);

// Broadcast: asked and supported. Same port: not for BIFT without the instrument, else unless
// switching ports in one sequence is asked and supported. Same waveform: not for BIFT, else
// unless changing the waveform in one sequence is asked and supported.
NrFr1Arrangement NrFr1ArrangementOf(const CommonTestInfo& info, const NrNsftSpecificSettings& inst);

}  // namespace QUORCalibrationLibrary
