// QuorCore stand-in: the NR FR1 list-mode sequencer started by Tx or BIFT (quorsim/nsft_nr.h):
// it runs the whole request at once. Its form armed for the downlink is in
// quor_core_list_rx_trigger.cc.

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/nsft/nr_list_sequencer.h"
#include "bench/nsft/nr_tas_list_sequencer.h"
#include "bench/nsft/tas_list_sequencer.h"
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
    // The confirm room is the caller's size, all of it the answer's.
    quorsim::ClearOutputs(reserved);
    quorsim::ClearOwnedBytes(confirm, confirmSize, 0, confirmSize);
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (header == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (quorsim::IsTasSfftList(*header)) {
        return quorsim::RunTasNrSfftList(bench, handleId, *header, request, requestSize, confirm,
                                         confirmSize);
    }
    return quorsim::RunSfftList(quorsim::NrSfftSequencer(), bench, handleId, *header, request,
                                requestSize, confirm, confirmSize);
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
