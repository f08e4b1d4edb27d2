#pragma once
// The TD-SCDMA fast-hopping sequence per DUT: what the phone was started with, how often it
// was polled, and the instrument's set-up and plan; the phone's results and the instrument's
// Tx powers evaluated on the bench's model (quorsim/tdscdma_fhc.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/per_handle_store.h"
#include "platform/quor_core_tdscdma_fhc_records.h"

namespace quorsim {

struct TdscdmaFhcTxStep {
    int paMode = 0;
    int dac = 0;
    std::optional<int> targetDbm;  // a closed-loop step
};

struct TdscdmaFhcSequence {
    std::string command;
    std::vector<std::uint16_t> uarfcn;
    std::vector<int> rxMode;
    std::vector<TdscdmaFhcTxStep> tx;
    int polls = 0;
};

struct TdscdmaFhcRun {
    std::optional<TdscdmaFhcSequence> sequence;
    bool neverDone = false;
    bool instrumentSetUp = false;
    std::optional<QUORCalibrationLibrary::TdscdmaFhcPlan> plan;
};

// The store of every DUT's run.
PerHandleStore<TdscdmaFhcRun>& TdscdmaFhcRuns();

// Whether the phone's sequence finished, counting this poll.
bool PollTdscdmaFhc(int handle);
// The phone's results of its finished sequence; nothing when none finished.
std::optional<QUORCalibrationLibrary::TdscdmaFhcResult> TdscdmaFhcPhoneResult(Bench& bench,
                                                                              int handle);
// The Tx powers the instrument measured of the finished sequence for `plan`, index
// v * p + 2k (two values a step); nothing when no sequence finished or the plan does not
// match it.
std::optional<std::vector<double>> TdscdmaFhcTxPowers(
    Bench& bench, int handle, const QUORCalibrationLibrary::TdscdmaFhcPlan& plan);

}  // namespace quorsim
