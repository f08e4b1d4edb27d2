// QuorCore stand-in: the TD-SCDMA closed-loop Tx. The phone answers its PA stage word, composes
// the power-detector record into its NVRAM record, and on NVRAM version 2 takes a band's Tx DAC
// record (which its closed loop then runs on) or power-detector record by command, answering
// the result code the test set (30, stored, by default; any other stores nothing).

#include <cstring>

#include "bench/model/bench.h"
#include "bench/tdscdma/tdscdma_bands.h"
#include "bench/tdscdma/tdscdma_phone_state.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/record_front.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::TdscdmaPhoneState;

extern "C" {

QUOR_RESULT ZEB_CAL_get_pastage_r(int handleId, unsigned int timeoutMs, unsigned short* stageWord) {
    if (stageWord != nullptr) {
        *stageWord = 0;
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (stageWord == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *stageWord = TdscdmaPhoneState::Instance().PaStageWord(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_Compose_TD_A_TxPdData_r(int handleId, const TdscdmaTxPdRecord* record,
                                               unsigned char* buffer, unsigned int length) {
    return quorsim::ComposeToFront(__func__, handleId, record, buffer, length);
}

QUOR_RESULT ZEB_Quor_NVRAM_TX_Write_r(int handleId, unsigned int timeoutMs,
                                      const TdscdmaTxWriteRequest* request,
                                      TdscdmaTxWriteConfirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u version=%u tag=0x%X", request->band, request->version,
                                  request->tag);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || !quorsim::IsTdscdmaBand(request->band) ||
        request->version != kTdscdmaTxWriteVersion ||
        (request->tag != kTdscdmaTxDacTag && request->tag != kTdscdmaTxPdTag)) {
        return quorsim::kQuorInvalidArgument;
    }
    TdscdmaPhoneState& state = TdscdmaPhoneState::Instance();
    confirm->resultCode = state.TxWriteResultCode(handleId);
    if (confirm->resultCode != kTdscdmaTxWritten) {
        return quorsim::kQuorOk;
    }
    if (request->tag == kTdscdmaTxDacTag) {
        state.SetTxDac(handleId, request->band, request->content.txDac.record);
        state.SetOffsets(
            handleId, request->band,
            {request->content.txDac.wantedPowerOffset, request->content.txDac.paMiddlePowerOffset});
    } else {
        state.SetTxPd(handleId, request->band, request->content.pd);
    }
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
