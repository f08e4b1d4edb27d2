// Instrument library stand-in: the NR list mode's sequence record, its fetch and the Tx ports
// it switches per step (quorsim/nsft_nr_list_v7.h).

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/nr_list_v7.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace {

int Refused(int handleId, const std::string& reason) {
    return quorsim::Bench::Instance().Instrument().Fail(
        handleId, quorsim::kInstrumentInvalidArgument, reason);
}

}  // namespace

extern "C" {

int VANTIX_NR_NSFT_ListMode_Initiate_r(int handleId, const NrNsftTrxConfig* command) {
    std::string fields;
    if (command != nullptr) {
        fields = quorsim::Format("bands=%u", command->bandNum);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (command == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null NR list-mode sequence");
    }
    if (auto refused = quorsim::InitiateNrListV7(quorsim::Bench::Instance(), handleId, *command)) {
        return Refused(handleId, *refused);
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_NR_NSFT_ListMode_FetchResult_r(int handleId, const NrNsftTrxConfig* command,
                                          NrListModeInstResult* result) {
    (void)command;  // the instrument measures by the sequence it holds
    if (result != nullptr) {
        *result = NrListModeInstResult{};
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    if (result == nullptr) {
        return quorsim::RefuseInvalidArgument(handleId, "null NR list-mode result");
    }
    if (auto refused = quorsim::FetchNrListV7(quorsim::Bench::Instance(), handleId, *result)) {
        return Refused(handleId, *refused);
    }
    return quorsim::kInstrumentOk;
}

// The instrument switches the car kits' ports itself as the sequence's slots say (each slot's
// switch flags and car kits, taken when the sequence runs), so the call only checks its list.
int VANTIX_NR_NSFT_ConfigMultiplePort_r(int handleId, unsigned short band, CarkitList txCarkits) {
    const std::string fields =
        quorsim::Format("band=%u carkits=%u", band, txCarkits.enableCarkitCount);
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (txCarkits.enableCarkitCount > kCarkitListCapacity) {
        return quorsim::RefuseInvalidArgument(handleId, "car-kit list over its capacity");
    }
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
