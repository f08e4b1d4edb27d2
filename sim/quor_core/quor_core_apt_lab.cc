// QuorCore stand-in: the APT PA setting of the older PA-bias lab items, taken by the phone's
// PA model (bench/etdpd/apt_lab_phone.h).

#include <cstring>

#include "bench/etdpd/apt_lab_phone.h"
#include "bench/etdpd/et_lab_pa_parameter.h"
#include "bench/model/bench.h"
#include "bench/model/result_codes.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

QUOR_RESULT QUOR_MMRf_SetAptPaSettingV2_r(int handleId, unsigned int timeoutMs,
                                          const AptPaSettingRequest* request,
                                          AptPaSettingConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(
            " rat=%u route=%u kind=%u vpa=%u path=%u level=%u reg0=0x%x reg1=0x%x reg2=0x%x",
            request->rat, request->route, request->kind, request->vpa100mV, request->path,
            request->powerLevel, request->paBiasReg0, request->paBiasReg1, request->paBiasReg2);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->status = quorsim::etdpd::TakeAptPaSetting(handleId, *request);
    return quorsim::kQuorOk;
}

// A record the phone's PA cannot take (a route it lacks, an unknown selector) is refused with
// an invalid argument, as the phone answers it.
QUOR_RESULT QUOR_MMRf_SetEtPaParameter_r(int handleId, unsigned int timeoutMs,
                                         const EtPaParameterRecord* record) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (record != nullptr) {
        fields += quorsim::Format(
            " band=%u route=%u path=%u kind=%u selector=%u reg0=0x%x reg1=0x%x reg2=0x%x"
            " vab=%u vpamax=%u vpamin=%u",
            record->band, record->route, record->path, record->kind, record->selector,
            record->paBiasReg[0], record->paBiasReg[1], record->paBiasReg[2], record->vabMinMv[0],
            record->vpaMaxMv, record->vpaMinMv);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (record == nullptr || !quorsim::etdpd::TakeEtPaParameter(handleId, *record)) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
