// The V9 handler's per-command TAS data: one carkit record per TAS Tx unit, at most 468 a
// request, and one per calibration index of the TAS Rx units, at most 108 a request
// (QUOR_MMRf_EN_SetTasSetting_V9_r), read back with QUOR_MMRf_EN_GetTasSetting_V9_r in the
// same batches. A dummy route's Tx unit is never written nor read. The write throws on a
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

// TAS Tx data go out with option 0: they have no cross-RAT form. The TAS Rx data of a
// cross-RAT write go out under NR's calibration indexes.
void CCalDataHandlerV9::WriteNvramTasCalDataV9(uint32_t type, uint32_t option) {
    WriteTasBatches<SetTasSettingV9Request>(
        "WriteNvramTasCalDataV9", type,
        [&](SetTasSettingV9Request* request) {
            return type == CAL_DATA_TAS_TX ? FillNvramCmdTxTasDataV9(request)
                                           : FillNvramCmdRxTasData(request);
        },
        [&](SetTasSettingV9Request& request) {
            if (type == CAL_DATA_TAS_RX && (option & kNvramCrossRat) != 0) {
                GenCrossRatNvramTasDataV9(&request);
            }
            ExecuteSetTasTrxCalDataCmdV9(request);
        });
}

void CCalDataHandlerV9::GenCrossRatNvramTasDataV9(SetTasSettingV9Request* request) {
    request->info.rat = 1;
    RewriteCrossRatTable(Qualified("GenCrossRatNvramTasDataV9"), request->info.rxCount,
                         kTasV9RxRecords, request->info.rx);
}

bool CCalDataHandlerV9::FillNvramCmdRxTasData(SetTasSettingV9Request* request) {
    return FillRxTasRecords<SetTasSettingV9Request, MmtstQuorRxCarkitCalData>(
        request, "FillNvramCmdRxTasData");
}

bool CCalDataHandlerV9::FillNvramCmdTxTasDataV9(SetTasSettingV9Request* request) {
    return FillTxTasRecords<SetTasSettingV9Request, MmtstEnTxSrsLossCompensationCarkitParam>(
        request,
        "Buffer left is not enough, txCarkitCalDataToFill(%d) > "
        "MMTST_MAX_TX_TAS_RAW_DATA_NUM_V9(%d), stop filling data.",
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
        "QUOR_MMRf_EN_GetTasSetting_V9_r failed quorResult = %d : %s", "ParseGetTxTasCalDataV9",
        request, units,
        // Raw: a refused read answers false to the read flow, which reports the failed read.
        platform::QUOR_MMRf_EN_GetTasSetting_V9_r,
        [](CTasTxCalibrationDataUnit& tas, const MmtstEnTxSrsLossCompensationCarkitParam& record) {
            tas.DecomposeTasCalData(record);
        });
}

bool CCalDataHandlerV9::ReadNvramTasRxCalData() {
    return ReadRxTasPerCommand<TasSettingV9Info>(
        [&](TasSettingV9Info* request, const TasRxRecords& records) {
            return ExecuteGetTasRxCalDataCmdV9(request, records);
        });
}

bool CCalDataHandlerV9::ExecuteGetTasRxCalDataCmdV9(TasSettingV9Info* request,
                                                    const TasRxRecords& records) {
    return GetRxTasPerCommand<GetTasSettingV9Confirm, MmtstQuorRxCarkitCalData>(
        "QUOR_MMRf_EN_GetTasSetting_V9_r failed quorResult = %d : %s", "ParseGetRxTasCalDataV9",
        request, records,
        // Raw: a refused read answers false to the read flow, which reports the failed read.
        platform::QUOR_MMRf_EN_GetTasSetting_V9_r);
}

}  // namespace QUORCalibrationLibrary
