// QuorCore stand-in: the NR list-mode sequence of a whole stage. The bench's phones do not run
// it yet, so the command answers "function not supported" after a cleared confirm: a test that
// reaches it fails instead of reading figures no phone measured.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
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
    return quorsim::kQuorFunctionNotSupported;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
