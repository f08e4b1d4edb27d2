#pragma once
// The order of the LTE/NR FR1 steps before they are packed into list-mode commands: steps
// that can share a command (same ports, same waveform) and a synchronisation (same
// frequency) stand together. An order is a priority of keys, most significant first, applied
// as stable passes, so steps equal in every key keep the order they were generated in.

#include <vector>

#include "nsft/framework/stage_bases.h"

namespace QUORCalibrationLibrary {

enum class LteNrStepKey {
    kScs,
    kBandwidth,
    kDuplexMode,  // FDD before TDD
    kTxCarkit,
    kRxmCarkit,
    kRxdCarkit,
    kAntennaMask,  // 0 and 1 are both the main path alone
    kBand,
    kUlFrequency,
    kDlFrequency,
    kTestType,
    kRoute,
};

// The priority for the run's switches. Port grouping keeps steps of the same car kits
// together, waveform grouping those of the same SCS, bandwidth and duplex mode; with the
// list triggered from the Rx side and waveform grouping the test type leads; the antenna
// mask is a key only without the Rx port broadcast.
std::vector<LteNrStepKey> LteNrStepPriority(bool triggerByRx, bool rxBroadcast, bool portGrouping,
                                            bool waveformGrouping);

void ApplyLteNrStepPriority(TestSteps& steps, const std::vector<LteNrStepKey>& priority);

}  // namespace QUORCalibrationLibrary
