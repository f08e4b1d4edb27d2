#include "fhc/round_confirm_v8.h"

#include <cstring>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

bool CheckDutReqCnf(uint32_t logHandle, const MmrfFhcV8StartRequest& request,
                    const MmrfFhcV8StartConfirm& confirm) {
    if (request.tx.unitCount != confirm.tx.unitCount ||
        request.rxSc.unitCount != confirm.rxSc.unitCount ||
        request.rxGbg.unitCount != confirm.rxGbg.unitCount) {
        LogError(logHandle, "Total cal of REQ is inconsistent with total cal count of CNF.");
        LogError(logHandle,
                 "(TX REQ, TX CNF) = (%d, %d), (RX SC REQ, RX SC CNF) = (%d, %d), (RX GBG REQ, RX "
                 "GBG CNF) = (%d, %d)",
                 request.tx.unitCount, confirm.tx.unitCount, request.rxSc.unitCount,
                 confirm.rxSc.unitCount, request.rxGbg.unitCount, confirm.rxGbg.unitCount);
        return false;
    }
    const struct {
        const MmrfFhcV8Entry& request;
        const MmrfFhcV8ConfirmEntry& confirm;
        size_t blocks;
        const char* blockMessage;
        const char* frequencyMessage;
    } kinds[] = {
        {request.tx, confirm.tx, kFhcV8TxBlocks,
         "Tx cal blk count of idx %d of REQ (%d) is inconsistent with the one of CNF (%d)",
         "Tx freq count of idx %d of REQ (%d) is inconsistent with the one of CNF (%d)"},
        {request.rxSc, confirm.rxSc, kFhcV8RxScBlocks,
         "RxSC cal blk count of idx %d of REQ (%d) is inconsistent with the one of CNF (%d)",
         "RxSC freq count of idx %d of REQ (%d) is inconsistent with the one of CNF (%d)"},
        {request.rxGbg, confirm.rxGbg, kFhcV8RxGbgBlocks,
         "RxGbg cal blk count of idx %d of REQ (%d) is inconsistent with the one of CNF (%d)",
         "RxGbg freq count of idx %d of REQ (%d) is inconsistent with the one of CNF (%d)"},
    };
    for (size_t kind = 0; kind < 3; ++kind) {
        const auto& k = kinds[kind];
        for (size_t i = 0; i < k.request.unitCount && i < kFhcV8UnitSlots; ++i) {
            if (k.request.blockCount[i] != k.confirm.blockCount[i]) {
                LogError(logHandle, k.blockMessage, static_cast<int>(i), k.request.blockCount[i],
                         k.confirm.blockCount[i]);
                return false;
            }
            // The request's block i beside the confirm's frequency count i; an index past the
            // request's blocks has none.
            const uint16_t frequencies = i >= k.blocks ? 0
                                         : kind == 0   ? request.txBlock[i].frequencyCount
                                         : kind == 1   ? request.rxScBlock[i].frequencyCount
                                                       : request.rxGbgBlock[i].frequencyCount;
            if (frequencies != k.confirm.frequencyCount[i]) {
                LogError(logHandle, k.frequencyMessage, static_cast<int>(i), frequencies,
                         k.confirm.frequencyCount[i]);
                return false;
            }
        }
    }
    return true;
}

void MergeRxdResult(uint32_t logHandle, MmrfFhcV8StartConfirm* first,
                    const MmrfFhcV8StartConfirm& second) {
    LogInfo(logHandle, "%s()", "QUORCalibrationLibrary::CCalibrationCmdExecutor::MergeRxdResult");
    for (size_t e = 0; e < kFhcV8ReportedFrequencies; ++e) {
        std::memcpy(first->rxScRoute[e].rssi[1], second.rxScRoute[e].rssi[1],
                    sizeof first->rxScRoute[e].rssi[1]);
    }
    for (size_t e = 0; e < kFhcV8ReportedGbgFrequencies; ++e) {
        std::memcpy(first->rxGbgRoute[e].rssi[1], second.rxGbgRoute[e].rssi[1],
                    sizeof first->rxGbgRoute[e].rssi[1]);
    }
}

}  // namespace QUORCalibrationLibrary
