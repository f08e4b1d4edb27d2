// QuorCore stand-in: the LTE and NR list-mode sequencers armed for the downlink
// (quorsim/nsft_list.h). The start checks the request and arms the phone with its trigger; the
// run happens when the instrument's list goes on air; the report query hands back its confirm.

#include <functional>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/list_rx_trigger.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

QUOR_RESULT Arm(const char* function, int handleId, unsigned int timeoutMs,
                const SfftRxTriggerHeader* header, unsigned int requestSize,
                SfftRxTriggerStartConfirm* confirm, const std::function<QUOR_RESULT(Bench&)>& arm) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u size=%u", timeoutMs, requestSize);
    if (header != nullptr) {
        fields += quorsim::Format(" mode=%u count=%u band=%u", header->opMode, header->count,
                                  header->trigger.band);
    }
    quorsim::ClearOutputs(confirm);
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    return header == nullptr ? quorsim::kQuorInvalidArgument : arm(bench);
}

using Report = QUOR_RESULT (*)(Bench&, int, const std::uint16_t*, std::size_t, std::uint8_t*,
                               std::size_t);

QUOR_RESULT Query(const char* function, Report report, int handleId, unsigned int timeoutMs,
                  const unsigned short* confirmTypes, unsigned int count, unsigned short* reserved,
                  unsigned char* confirm, unsigned int confirmSize) {
    Bench& bench = Bench::Instance();
    // The confirm room is the caller's size, all of it the answer's.
    quorsim::ClearOutputs(reserved);
    quorsim::ClearOwnedBytes(confirm, confirmSize, 0, confirmSize);
    if (auto early = bench.BeginTargetCommand(
            function, handleId,
            quorsim::Format("timeout=%u count=%u confirm=%u", timeoutMs, count, confirmSize),
            PhoneNeed::kReady)) {
        return *early;
    }
    return report(bench, handleId, confirmTypes, count, confirm, confirmSize);
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_ERf_RxTriggerSfftListModeStart_r(int handleId, unsigned int timeoutMs,
                                                  const SfftRxTriggerHeader* header,
                                                  const unsigned char* request,
                                                  unsigned int requestSize,
                                                  SfftRxTriggerStartConfirm* confirm) {
    return Arm(__func__, handleId, timeoutMs, header, requestSize, confirm, [&](Bench& bench) {
        return quorsim::ArmLteRxTriggerList(bench, handleId, *header, request, requestSize,
                                            confirm);
    });
}

QUOR_RESULT QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r(int handleId, unsigned int timeoutMs,
                                                       const NrSfftRxTriggerHeader* header,
                                                       const unsigned char* request,
                                                       unsigned int requestSize,
                                                       SfftRxTriggerStartConfirm* confirm) {
    return Arm(__func__, handleId, timeoutMs, header != nullptr ? &header->header : nullptr,
               requestSize, confirm, [&](Bench& bench) {
                   return quorsim::ArmNrRxTriggerList(bench, handleId, *header, request,
                                                      requestSize, confirm);
               });
}

QUOR_RESULT QUOR_ERf_SfftListModeReportQuery_V9_r(int handleId, unsigned int timeoutMs,
                                                  const unsigned short* confirmTypes,
                                                  unsigned int count, unsigned short* reserved,
                                                  unsigned char* confirm,
                                                  unsigned int confirmSize) {
    return Query(__func__, quorsim::ReportLteRxTriggerList, handleId, timeoutMs, confirmTypes,
                 count, reserved, confirm, confirmSize);
}

QUOR_RESULT QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r(int handleId, unsigned int timeoutMs,
                                                      const unsigned short* confirmTypes,
                                                      unsigned int count, unsigned short* reserved,
                                                      unsigned char* confirm,
                                                      unsigned int confirmSize) {
    return Query(__func__, quorsim::ReportNrRxTriggerList, handleId, timeoutMs, confirmTypes, count,
                 reserved, confirm, confirmSize);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
