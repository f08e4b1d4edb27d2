// QuorCore stand-in: the LTE list-mode sequencer started by the downlink (quorsim/nsft_list.h).
// The start checks the request and arms the phone with its trigger; the run happens when the
// instrument's list goes on air; the report query hands back the run's confirm.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/list_rx_trigger.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_ERf_RxTriggerSfftListModeStart_r(int handleId, unsigned int timeoutMs,
                                                  const SfftRxTriggerHeader* header,
                                                  const unsigned char* request,
                                                  unsigned int requestSize,
                                                  SfftRxTriggerStartConfirm* confirm) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u size=%u", timeoutMs, requestSize);
    if (header != nullptr) {
        fields += quorsim::Format(" mode=%u count=%u band=%u", header->opMode, header->count,
                                  header->trigger.band);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (header == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::ArmLteRxTriggerList(bench, handleId, *header, request, requestSize, confirm);
}

QUOR_RESULT QUOR_ERf_SfftListModeReportQuery_V9_r(int handleId, unsigned int timeoutMs,
                                                  const unsigned short* confirmTypes,
                                                  unsigned int count, unsigned short* reserved,
                                                  unsigned char* confirm,
                                                  unsigned int confirmSize) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u count=%u confirm=%u", timeoutMs, count, confirmSize),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (reserved != nullptr) {
        *reserved = 0;
    }
    return quorsim::ReportLteRxTriggerList(bench, handleId, confirmTypes, count, confirm,
                                           confirmSize);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
