// QuorCore stand-in: what the calibration-data exchange of the EPSK tables reads and writes
// besides the ramp-table records. The PA Vbias record decomposes from the front of the record
// image, where its compose put the table. The TX data commands without a handle id reach the
// phone of the calling thread's last command that named one: every DUT runs on its own
// thread. Their write updates only the EPSK blocks it marks; the rest of the phone's TX data
// stays.

#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/record_front.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

constexpr std::size_t kFirstEpskBlock = 4;
constexpr std::size_t kEpskBands = 4;

// The routed handle, or kAnyHandle when this thread never named one.
int RoutedHandle() {
    return Bench::LastTargetHandleOfThread();
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_NVRAM_Decompose_Zarvotx_PaVbias_r(int handleId, PaVbiasTable* table,
                                                   const unsigned char* buffer,
                                                   unsigned int length) {
    return quorsim::DecomposeFromFront(__func__, handleId, table, buffer, length);
}

QUOR_RESULT QUOR_Rf_GetTxDataWideTemp(unsigned int timeoutMs, const GsmTxDataGetRequest* request,
                                      GsmTxDataRecordWide* confirm) {
    quorsim::ClearOutputs(confirm);
    Bench& bench = Bench::Instance();
    const int handle = RoutedHandle();
    if (auto early = bench.BeginTargetCommand(
            __func__, handle, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = bench.Phone(handle)->TxDataWide();
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_Rf_SetTxDataWideTemp(unsigned int timeoutMs,
                                      const GsmTxDataWideSetRequest* record) {
    Bench& bench = Bench::Instance();
    const int handle = RoutedHandle();
    const std::uint32_t marks = record != nullptr ? record->data.epskRampPresent : 0;
    if (auto early = bench.BeginTargetCommand(
            __func__, handle, quorsim::Format("timeout=%u epsk=%08x", timeoutMs, marks),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (record == nullptr || record->selector != 1) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::SimulatedPhone* phone = bench.Phone(handle);
    GsmTxDataRecordWide merged = phone->TxDataWide();
    for (std::size_t b = 0; b < kEpskBands; ++b) {
        if ((marks >> (8 * b) & 0xFFu) != 0) {
            merged.blocks[kFirstEpskBlock + b] = record->data.blocks[kFirstEpskBlock + b];
        }
    }
    merged.epskRampPresent = marks;
    GsmTxDataRecord normal{};
    std::uint8_t extensions[8][50] = {};
    CopySharedTxData(merged, &normal);
    for (std::size_t k = 0; k < 8; ++k) {
        std::memcpy(extensions[k], merged.blocks[k].extension, sizeof extensions[k]);
    }
    phone->SetTxData(normal, extensions);
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
