// QuorCore stand-in: the NR list-mode sequence of a whole stage, run by the phone on the NR
// non-signalling model (quorsim/nsft_nr_list_v7.h).

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/nr_list_v7.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_NRf_Start_TrxNsftV7_r(int handleId, const NrTrxNsftV7DutCommand* command,
                                       unsigned int timeoutMs, NrTrxNsftV7DutResult* result) {
    if (result != nullptr) {
        *result = NrTrxNsftV7DutResult{};
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (command != nullptr) {
        fields += quorsim::Format(" bands=%u", command->bandCount);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (command == nullptr || result == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::RunNrListV7Phone(Bench::Instance(), handleId, *command, *result);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
