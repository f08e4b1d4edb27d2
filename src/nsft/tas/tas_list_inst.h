#pragma once
// The instrument's list for one TAS list-mode command: one list step per sequencer step the
// instrument measures or follows (Tx starts and updates, Rx measurements, frequency changes,
// stops), each as long as the phone spends on it, so the two stay in step. A value rule over
// the command, tested without the bench.

#include <cstddef>
#include <cstdint>

#include <vector>

#include "nsft/framework/framework_records.h"
#include "nsft/tas/tas_list_plan.h"

namespace QUORCalibrationLibrary {

enum TasInstStepType : uint32_t {
    kTasInstSfftTx = 3,
    kTasInstRxRssi = 4,
    kTasInstFreqChange = 6,
    kTasInstTxStart = 8,
    kTasInstTxStop = 9,
    kTasInstStop = 10,
};

// Which sequencer step's settings a list step's record carries.
enum class TasInstRecord { kNone, kTx, kTxDummy, kRx };

struct TasInstListStep {
    uint32_t stepType = 0;
    uint16_t widthMs = 0;
    uint16_t offsetWidthMs = 0;
    float dlSyncPowerDbm = 0;
    TasInstRecord record = TasInstRecord::kNone;
    size_t recordEntry = 0;  // the sequencer step of the record
};

// dlSyncPowerDbm: the configured downlink sync power. Steps the instrument does not follow
// (TAS switches, report resets and reads) add nothing.
std::vector<TasInstListStep> BuildTasInstList(const TasListRatRow& rat, const TasListTiming& timing,
                                              float dlSyncPowerDbm, const ListModeCommand& command);

}  // namespace QUORCalibrationLibrary
