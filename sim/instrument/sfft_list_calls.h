#pragma once
// The list-mode calls the LTE and NR FR1 instrument lists answer alike: a list configured
// within the limits, and a start that fires the phones armed for the list's downlink. Each RAT
// hands its own list's functions.

#include <optional>
#include <string>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "instrument/checked_call.h"
#include "platform/instrument_lte_sfft_list_records.h"

namespace quorsim {

using ListConfigure = std::optional<std::string> (*)(int,
                                                     const QUORCalibrationLibrary::SfftListCmd&);
using ListStart = bool (*)(Bench&, int);
using ListTriggerFire = void (*)(Bench&, int);

inline int AnswerListConfig(const char* function, int handleId,
                            const QUORCalibrationLibrary::SfftListCmd* command, const char* rat,
                            ListConfigure configure) {
    std::string fields;
    if (command != nullptr) {
        fields = Format("steps=%u bift=%u trigger=%u", command->stepCount, command->isBift,
                        command->triggerMode);
    }
    if (auto early = BeginCheckedCall(function, handleId, fields)) {
        return *early;
    }
    if (command == nullptr) {
        return RefuseInvalidArgument(handleId, std::string("null ") + rat + " list command");
    }
    if (auto refused = configure(handleId, *command)) {
        return RefuseInvalidArgument(handleId, std::string(rat) + " list refused: " + *refused);
    }
    return kInstrumentOk;
}

inline int AnswerListStart(const char* function, int handleId, unsigned char enableTriggerByRx,
                           unsigned char enableBift, const char* rat, ListStart start,
                           ListTriggerFire fire) {
    if (auto early = BeginCheckedCall(
            function, handleId, Format("triggerByRx=%u bift=%u", enableTriggerByRx, enableBift))) {
        return *early;
    }
    if (!start(Bench::Instance(), handleId)) {
        return RefuseInvalidArgument(handleId, std::string(rat) + " list start without a list");
    }
    if (enableTriggerByRx != 0) {
        // The phones armed for this list's downlink hear it now.
        fire(Bench::Instance(), handleId);
    }
    return kInstrumentOk;
}

}  // namespace quorsim
