// Instrument library stand-in: the NR FR1 list mode (quorsim/nsft_nr.h). The list is kept within
// the instrument's limits after its presetting; its fetch measures the PUSCH steps the phone's
// sequencer put on air, one result per Tx step.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/list_rx_trigger.h"
#include "bench/nsft/nr_list_instrument.h"
#include "bench/nsft/nr_list_v7.h"
#include "instrument/checked_call.h"
#include "instrument/sfft_list_calls.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;

extern "C" {

int VANTIX_NR_NSFT_ListMode_PreSetting_r(int handleId, const NrSfftListPreSetting* setting) {
    std::string fields;
    if (setting != nullptr) {
        fields =
            quorsim::Format("bandwidth=%u trigger=%u", setting->bandwidth, setting->triggerMode);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null NR list presetting");
    }
    quorsim::PresetNrList(handleId, *setting);
    return quorsim::kInstrumentOk;
}

int VANTIX_NRFR1_SFFT_List_Config_r(int handleId, const SfftListCmd* command) {
    return quorsim::AnswerListConfig(__func__, handleId, command, "NR", quorsim::ConfigureNrList);
}

int VANTIX_NRFR1_SFFT_List_Start_r(int handleId, unsigned char enableTriggerByRx,
                                   unsigned char enableBift) {
    return quorsim::AnswerListStart(__func__, handleId, enableTriggerByRx, enableBift, "NR",
                                    quorsim::StartNrList, quorsim::FireNrRxTriggerList);
}

int VANTIX_NRFR1_SFFT_List_FetchResult_r(int handleId, const SfftListCmd* command,
                                         NrSfftListResult* result) {
    if (result != nullptr) {
        quorsim::ClearNrListRoom(handleId, *result);
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    if (command == nullptr || result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null NR list fetch");
    }
    Bench& bench = Bench::Instance();
    if (auto failed = quorsim::FetchNrList(bench, handleId, *result)) {
        return bench.Instrument().Fail(handleId, quorsim::kInstrumentNoSignal, *failed);
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_NR_NSFT_ListMode_Stop_r(int handleId, unsigned char isSyncFree) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("isSyncFree=%u", isSyncFree))) {
        return *early;
    }
    quorsim::StopNrList(handleId);
    quorsim::StopNrListV7(handleId);  // one stop ends either list mode
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
