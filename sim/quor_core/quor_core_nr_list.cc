// QuorCore stand-in: the NR FR1 list-mode sequencer (quorsim/nsft_nr.h, quorsim/nsft_list.h).
// Started by Tx or BIFT it runs the whole request at once; armed for the downlink it runs when
// the instrument's list goes on air, and the report query hands back that run's confirm.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/list_rx_trigger.h"
#include "bench/nsft/nr_list_sequencer.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_NRf_Sfft_List_Mode_Start_V8_r(int handleId, unsigned int timeoutMs,
                                               const SfftListHeader* header,
                                               const unsigned char* request,
                                               unsigned int requestSize, unsigned short* reserved,
                                               unsigned char* confirm, unsigned int confirmSize) {
    Bench& bench = Bench::Instance();
    std::string fields =
        quorsim::Format("timeout=%u size=%u confirm=%u", timeoutMs, requestSize, confirmSize);
    if (header != nullptr) {
        fields += quorsim::Format(" mode=%u count=%u", header->opMode, header->count);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (header == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (reserved != nullptr) {
        *reserved = 0;
    }
    return quorsim::RunSfftList(quorsim::NrSfftSequencer(), bench, handleId, *header, request,
                                requestSize, confirm, confirmSize);
}

QUOR_RESULT QUOR_NRf_Rx_Trigger_Sfft_List_Mode_Start_r(int handleId, unsigned int timeoutMs,
                                                       const NrSfftRxTriggerHeader* header,
                                                       const unsigned char* request,
                                                       unsigned int requestSize,
                                                       SfftRxTriggerStartConfirm* confirm) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u size=%u", timeoutMs, requestSize);
    if (header != nullptr) {
        fields += quorsim::Format(" mode=%u count=%u band=%u", header->header.opMode,
                                  header->header.count, header->header.trigger.band);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (header == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::ArmNrRxTriggerList(bench, handleId, *header, request, requestSize, confirm);
}

QUOR_RESULT QUOR_NRf_Sfft_List_Mode_Report_Query_V9_r(int handleId, unsigned int timeoutMs,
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
    return quorsim::ReportNrRxTriggerList(bench, handleId, confirmTypes, count, confirm,
                                          confirmSize);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
