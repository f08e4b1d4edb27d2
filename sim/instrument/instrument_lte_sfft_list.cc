// Instrument library stand-in: the LTE list mode (quorsim/nsft.h). The list is kept within the
// instrument's limits of its specific settings; its fetch measures the steps the phone's
// sequencer put on air, one result per Tx step.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/list_rx_trigger.h"
#include "bench/nsft/lte_nsft_settings.h"
#include "bench/nsft/nsft_instrument_list.h"
#include "bench/nsft/nsft_state.h"
#include "instrument/checked_call.h"
#include "instrument/sfft_list_calls.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

extern "C" {

// Answers the LTE list-mode calls, mostly by handing them to shared helpers: the settings query
// reports the handle's limits, and configuration, start, fetch and stop pass on to the list
// functions of the bench. The list itself is not kept here, so the calls are linked only through
// the handle and the state behind those functions. The query and the fetch reset the caller's
// output before the call check, so an early return leaves no old values in it.
int VANTIX_LTE_NSFT_GET_SpecificSettings_r(int handleId, LteNsftSpecificSettings* settings) {
    if (settings != nullptr) {
        *settings = LteNsftSpecificSettings{};
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (settings == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null LTE NSFT specific settings");
    }
    const quorsim::NsftInstrumentLimits limits =
        quorsim::NsftState::Instance().Instruments().Get(handleId).limits;
    settings->maxTotalSteps = limits.maxTotalSteps;
    settings->maxRxSteps = limits.maxRxSteps;
    settings->maxTxSteps = limits.maxTxSteps;
    settings->maxTotalTimeMs = limits.maxTotalTimeMs;
    // The limits hold these two as truth values, while the caller's struct takes 1 or 0.
    settings->broadcastSupported = limits.broadcastSupported ? 1 : 0;
    settings->waveformChangeSupported = limits.waveformChangeSupported ? 1 : 0;
    settings->waveformPreference = limits.waveformPreference;
    // Runs last, on a struct that already carries the handle's limits.
    quorsim::FillLteNsftSettings(handleId, *settings);
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_SFFT_List_Config_r(int handleId, const SfftListCmd* command) {
    // The null test of the command is left to AnswerListConfig, which gets the pointer as it came.
    return quorsim::AnswerListConfig(__func__, handleId, command, "LTE",
                                     quorsim::ConfigureNsftList);
}

int VANTIX_LTE_SFFT_List_Start_r(int handleId, unsigned char enableTriggerByRx,
                                 unsigned char enableBift) {
    // Both start functions are handed over together with the two flags, so the choice between a
    // plain and an Rx-triggered start is made inside AnswerListStart.
    return quorsim::AnswerListStart(__func__, handleId, enableTriggerByRx, enableBift, "LTE",
                                    quorsim::StartNsftList, quorsim::FireLteRxTriggerList);
}

int VANTIX_LTE_SFFT_List_FetchListMode_r(int handleId, const SfftListCmd* command,
                                         LteSfftListResult* result) {
    if (result != nullptr) {
        quorsim::ClearLteListRoom(handleId, *result);
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    if (command == nullptr || result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null LTE list fetch");
    }
    Bench& bench = Bench::Instance();
    // The command is only tested for null above. The measurement gets just the bench, the handle
    // and the result, so it rests on what was set up for the handle earlier.
    if (auto failed = quorsim::FetchNsftList(bench, handleId, *result)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal, *failed);
    }
    return quorsim::kInstrumentOk;
}

// The flag goes into the call check's fields only; the list is stopped the same way for 0 and 1.
int VANTIX_LTE_NSFT_ListMode_Stop_r(int handleId, unsigned char isSyncFree) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("isSyncFree=%u", isSyncFree))) {
        return *early;
    }
    quorsim::StopNsftList(handleId);
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
