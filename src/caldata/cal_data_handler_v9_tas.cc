// The V9 handler's per-command TAS Tx data: one carkit record per TAS Tx unit, at most 468 a
// request (QUOR_MMRf_EN_SetTasSetting_V9_r), read back with QUOR_MMRf_EN_GetTasSetting_V9_r
// in the same batches. A dummy route's unit is never written nor read. The write throws on a
// failed command; the read answers false.

#include <cstring>
#include <memory>

#include "caldata/cal_data_call_failure.h"
#include "caldata/cal_data_handler_v9.h"
#include "caldata/cal_data_per_command.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

// TAS Tx data go out with option 0: they have no cross-RAT form.
void CCalDataHandlerV9::WriteNvramTasCalDataV9(uint32_t type, uint32_t /*option*/) {
    WriteTxTasBatches<SetTasSettingV9Request>(
        "WriteNvramTasCalDataV9", type,
        [&](SetTasSettingV9Request* request) { return FillNvramCmdTxTasDataV9(request); },
        [&](const SetTasSettingV9Request& request) { ExecuteSetTasTrxCalDataCmdV9(request); });
}

bool CCalDataHandlerV9::FillNvramCmdTxTasDataV9(SetTasSettingV9Request* request) {
    return FillTxTasRecords<SetTasSettingV9Request, MmtstEnTxSrsLossCompensationCarkitParam>(
        request, "MMTST_MAX_TX_TAS_RAW_DATA_NUM_V9",
        [](const CTasTxCalibrationDataUnit& tas, MmtstEnTxSrsLossCompensationCarkitParam* record) {
            tas.ComposeTasCalData(record);
        });
}

void CCalDataHandlerV9::ExecuteSetTasTrxCalDataCmdV9(const SetTasSettingV9Request& request) {
    Log(m_handleId, "%s() %s", Qualified("ExecuteSetTasTrxCalDataCmdV9").c_str(), RatName());
    SetTasSettingConfirm confirm{};
    CalDataCallFailure failure(m_handleId, Status());
    CheckedCalls(failure).QUOR_MMRf_EN_SetTasSetting_V9_r(
        static_cast<int>(m_handleId), per_command::kTimeoutMs, &request, &confirm);
    Log(m_handleId, "QUOR_MMRf_EN_SetTasSetting_V9_r OK!");
}

bool CCalDataHandlerV9::ReadNvramTasTxCalData() {
    return ReadTxTasPerCommand<TasSettingV9Info>(
        [&](TasSettingV9Info* request, const EntryUnits& entries) {
            return ExecuteGetTasTrxCalDataCmdV9(request, entries);
        });
}

bool CCalDataHandlerV9::ExecuteGetTasTrxCalDataCmdV9(TasSettingV9Info* request,
                                                     const EntryUnits& units) {
    return GetTxTasPerCommand<GetTasSettingV9Confirm, MmtstEnTxSrsLossCompensationCarkitParam>(
        "QUOR_MMRf_EN_GetTasSetting_V9_r", "ParseGetTxTasCalDataV9", request, units,
        // Raw: a refused read answers false to the read flow, which reports the failed read.
        platform::QUOR_MMRf_EN_GetTasSetting_V9_r,
        [](CTasTxCalibrationDataUnit& tas, const MmtstEnTxSrsLossCompensationCarkitParam& record) {
            tas.DecomposeTasCalData(record);
        });
}

}  // namespace QUORCalibrationLibrary
