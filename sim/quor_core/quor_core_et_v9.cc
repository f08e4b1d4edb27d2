// QuorCore stand-in: the ninth-generation ET calibration log and expend log
// (quorsim/et_v9.h), read from what the phone's own calibration left in its store.

#include <cstring>

#include "bench/etdpd/et_v9_phone.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
namespace etdpd = quorsim::etdpd;

QUOR_RESULT QUOR_MMRf_GetEtCalibrationLog_V9_r(int handleId, unsigned int timeoutMs,
                                               const MmrfEtV9LogReq* request,
                                               MmrfEtV8LogCnf* confirm, MmrfEtV9LogBuffer* log) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (log != nullptr) {
        std::memset(log, 0, sizeof *log);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u entries=%u last=%u", request->rat, request->totalBlkNum,
                                  request->last);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || log == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    etdpd::ReadEtV9Log(handleId, *request, confirm, log);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_GetEtExpendLog_V9_r(int handleId, unsigned int timeoutMs,
                                          const MmrfEtV9Req* request,
                                          const MmrfEtBwEntryV9* bwInfos, MmrfEtV9GetCnf* confirm,
                                          MmrfEtV9ExpendPdu* pdu) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (pdu != nullptr) {
        std::memset(pdu, 0, sizeof *pdu);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u bitmap=0x%x bw=%u last=%u", request->rat,
                                  request->bitmap, request->numOfBw, request->lastPdu);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || pdu == nullptr ||
        (request->numOfBw != 0 && bwInfos == nullptr) ||
        !etdpd::ReadEtV9Expend(handleId, *request, bwInfos, confirm, pdu)) {
        if (confirm != nullptr) {
            std::memset(confirm, 0, sizeof *confirm);
        }
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
