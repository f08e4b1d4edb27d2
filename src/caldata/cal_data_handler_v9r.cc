// The V9r handler's per-command write and read: Tx base and Rx base data in set TRx requests
// of the MRx10 V9 commands (116 Tx and 53 Rx base blocks a request), the end-of-data marker,
// the TAS Tx records (375 PD-extension records a request) and TAS Rx records (286 calibration
// indexes a request) after it, and the read-back of all of them, the Tx data with their TPWO.

#include <memory>

#include "caldata/cal_data_call_failure.h"
#include "caldata/cal_data_capability_items.h"
#include "caldata/cal_data_handler_v9.h"
#include "caldata/cal_data_per_command.h"
#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

// The answer to a read carries 51 Rx base blocks, two fewer than the request admits.
constexpr size_t kMaxRxBaseBlocksPerRead = kGetTrxV9rRxBaseBlocks;

}  // namespace

CCalDataHandlerV9r::CCalDataHandlerV9r(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex)
    : CCalDataInterfaceV9(handle, handleId, ratIndex) {
    m_className = "CCalDataHandlerV9r";
}

// Runs when the multi-TRx command is not supported; the base class's WriteNvramCalData hands over
// the whole option word. Each bit is tested on its own, so one call can send several kinds of
// data, in a fixed order: Tx base, Rx base, end marker, TAS Tx, TAS Rx. A step that throws ends
// the flow, and the later steps are not sent.
void CCalDataHandlerV9r::WriteNvramDataFlowV9(uint32_t option) {
    const std::string name = Qualified("WriteNvramDataFlowV9");
    // Only bit 0 of the capability item counts. The test stands before the first command, so a
    // phone with this bit set is refused with nothing written.
    if ((CapabilityItem(kMmrfItemCalDataPurifyRfTuningData) & 1u) != 0) {
        Fail(3000, name,
             "%s() Invalid condition: support_pd_gear_extension.is_capable=1 and "
             "support_purify_rf_tuning_data.is_capable=1",
             name.c_str());
    }
    if ((option & kNvramTxBase) != 0) {
        Log(m_handleId, "----- Start to set %s TX base calibration data -----", RatName());
        WriteNvramCalDataV9r(CAL_DATA_TX, option);
    }
    if ((option & kNvramRxBase) != 0) {
        Log(m_handleId, "----- Start to set %s RX base calibration data -----", RatName());
        WriteNvramCalDataV9r(CAL_DATA_RX_TYPE1, option);
    }
    // One marker covers both base kinds: with Tx and Rx base both set it goes out once, after the
    // Rx blocks. An option with TAS bits alone sends no marker.
    if ((option & (kNvramTxBase | kNvramRxBase)) != 0) {
        Log(m_handleId, "----- Start to set %s NVRAM last_cal_data -----", RatName());
        SetNvramLastCalDataV9r(option);
    }
    if ((option & kNvramTxTas) != 0) {
        Log(m_handleId, "----- Start to set %s TX TAS calibration data -----", RatName());
        WriteNvramTasCalDataV9r(CAL_DATA_TAS_TX, 0);
    }
    if ((option & kNvramRxTas) != 0) {
        Log(m_handleId, "----- Start to set %s RX TAS calibration data -----", RatName());
        WriteNvramTasCalDataV9r(CAL_DATA_TAS_RX, option);
    }
}

// TAS Tx data go out with option 0: they have no cross-RAT form. The TAS Rx data of a
// cross-RAT write go out under the other RAT's calibration indexes.
void CCalDataHandlerV9r::WriteNvramTasCalDataV9r(uint32_t type, uint32_t option) {
    // Two callbacks drive the batches: the first fills a request and answers with a bool, the
    // second adapts the request and sends it. The type picks the filler, so one call deals with
    // either Tx or Rx records.
    WriteTasBatches<SetTasSettingV9rRequest>(
        "WriteNvramTasCalDataV9r", type,
        [&](SetTasSettingV9rRequest* request) {
            return type == CAL_DATA_TAS_TX ? FillNvramCmdTxTasDataV9r(request)
                                           : FillNvramCmdRxTasDataV9r(request);
        },
        [&](SetTasSettingV9rRequest& request) {
            // The rewrite works on the filled rxCount and records, so it has to come after the
            // fill and before the send.
            if (type == CAL_DATA_TAS_RX && (option & kNvramCrossRat) != 0) {
                GenCrossRatNvramTasDataV9r(&request);
            }
            ExecuteSetTasTrxCalDataCmdV9r(request);
        });
}

void CCalDataHandlerV9r::GenCrossRatNvramTasDataV9r(SetTasSettingV9rRequest* request) {
    // The target is the opposite RAT: index 0 gives 1, and 1 gives 0. The indexes of the filled Rx
    // records are then rewritten in the request itself; the units keep their own.
    request->info.rat = m_ratIndex == 0 ? 1 : 0;
    RewriteCrossRatTable(Qualified("GenCrossRatNvramTasDataV9r"), request->info.rxCount,
                         kTasV9rRxRecords, request->info.rx);
}

bool CCalDataHandlerV9r::FillNvramCmdRxTasDataV9r(SetTasSettingV9rRequest* request) {
    // The template arguments fix the request and the record layout. The record type must stay the
    // one named in ExecuteGetTasRxCalDataCmdV9r, or a written record would be read back in another
    // layout.
    return FillRxTasRecords<SetTasSettingV9rRequest, MmtstQuorRxCarkitCalDataV9r>(
        request, "FillNvramCmdRxTasDataV9r");
}

// The shared reader passes each request together with the records it stands for, because the
// answer has to be brought back to the units behind them.
bool CCalDataHandlerV9r::ReadNvramTasRxCalData() {
    return ReadRxTasPerCommand<TasSettingV9rInfo>(
        [&](TasSettingV9rInfo* request, const TasRxRecords& records) {
            return ExecuteGetTasRxCalDataCmdV9r(request, records);
        });
}

bool CCalDataHandlerV9r::ExecuteGetTasRxCalDataCmdV9r(TasSettingV9rInfo* request,
                                                      const TasRxRecords& records) {
    return GetRxTasPerCommand<GetTasSettingV9rConfirm, MmtstQuorRxCarkitCalDataV9r>(
        "QUOR_MMRf_EN_GetTasSetting_MRx10_V9_r failed quorResult = %d : %s",
        "ParseGetRxTasCalDataV9r", request, records,
        // Raw: a refused read answers false to the read flow, which reports the failed read.
        platform::QUOR_MMRf_EN_GetTasSetting_MRx10_V9_r);
}

bool CCalDataHandlerV9r::FillNvramCmdTxTasDataV9r(SetTasSettingV9rRequest* request) {
    return FillTxTasRecords<SetTasSettingV9rRequest, MmtstEnTxSrsLossCompensationCarkitParamPdExt1>(
        request,
        "Buffer left is not enough, txCarkitCalDataToFill(%d) > "
        "MMTST_MAX_TX_TAS_RAW_DATA_NUM_V9R(%d), stop filling data.",
        [](const CTasTxCalibrationDataUnit& tas,
           MmtstEnTxSrsLossCompensationCarkitParamPdExt1* record) {
            // This is the counterpart of DecomposeTasCalDataV9r in the read. Both work on the same
            // PD-extension record, so a change to one needs the same change in the other.
            tas.ComposeTasCalDataV9r(record);
        });
}

// A refused V9r TAS write is a flow error (3000), unlike the other commands' 4001.
void CCalDataHandlerV9r::ExecuteSetTasTrxCalDataCmdV9r(const SetTasSettingV9rRequest& request) {
    Log(m_handleId, "%s() %s", Qualified("ExecuteSetTasTrxCalDataCmdV9r").c_str(), RatName());
    SetTasSettingConfirm confirm{};
    CalDataCallFailure failure(m_handleId, Status(), 3000);
    CheckedCalls(failure).QUOR_MMRf_EN_SetTasSetting_MRx10_V9_r(
        static_cast<int>(m_handleId), per_command::kTimeoutMs, &request, &confirm);
}

bool CCalDataHandlerV9r::ReadNvramTasTxCalData() {
    return ReadTxTasPerCommand<TasSettingV9rInfo>(
        [&](TasSettingV9rInfo* request, const EntryUnits& entries) {
            return ExecuteGetTasTrxCalDataCmdV9r(request, entries);
        });
}

bool CCalDataHandlerV9r::ExecuteGetTasTrxCalDataCmdV9r(TasSettingV9rInfo* request,
                                                       const EntryUnits& units) {
    return GetTxTasPerCommand<GetTasSettingV9rConfirm,
                              MmtstEnTxSrsLossCompensationCarkitParamPdExt1>(
        "QUOR_MMRf_EN_GetTasSetting_MRx10_V9_r failed quorResult = %d : %s",
        "ParseGetTxTasCalDataV9r", request, units,
        // Raw: a refused read answers false to the read flow, which reports the failed read.
        platform::QUOR_MMRf_EN_GetTasSetting_MRx10_V9_r,
        [](CTasTxCalibrationDataUnit& tas,
           const MmtstEnTxSrsLossCompensationCarkitParamPdExt1& record) {
            tas.DecomposeTasCalDataV9r(record);
        });
}

// Sends the base data of one type in batches. The type is checked inside the fill callback, so a
// type with no filler throws before its request is sent.
void CCalDataHandlerV9r::WriteNvramCalDataV9r(uint32_t type, uint32_t option) {
    const char* method = "WriteNvramCalDataV9r";
    WritePerCommandBatches<SetTrxSettingV9rRequest>(
        method, type,
        [&](SetTrxSettingV9rRequest* request) {
            switch (type) {
                case CAL_DATA_TX:
                    // An EMI-only Tx write goes out with opMode 2 and a normal one with 0;
                    // SetNvramLastCalDataV9r closes them with 3 and 1. The mode is set at each
                    // fill, so it does not depend on what the request held before. The Rx case
                    // leaves the field as it finds it.
                    request->opMode = (option & kNvramTxEmiOnly) != 0 ? 2 : 0;
                    return FillNvramCmdTxBaseDataV9r(request);
                case CAL_DATA_RX_TYPE1:
                    return FillNvramCmdRxBaseDataV9r(request);
                default:
                    Fail(3000, Qualified(method),
                         "%s() The function does not handle calDataType = %d, Need to check flow",
                         Qualified(method).c_str(), static_cast<int>(type));
            }
        },
        [&](SetTrxSettingV9rRequest& request) {
            // Only the Rx base table is rewritten. Tx blocks keep their calibration indexes and
            // change RAT through the request's rat field alone.
            if ((option & kNvramCrossRat) != 0) {
                GenCrossRatNvramDataV9r(&request);
            }
            ExecuteSetTrxCalDataCmdV9r(request);
        });
}

bool CCalDataHandlerV9r::FillNvramCmdTxBaseDataV9r(SetTrxSettingV9rRequest* request) {
    Log(m_handleId, "maxAllowedTxBlkCount = %zu", kSetTrxV9rTx);
    // The callback picks the V9r block layout for a given table set; the walk over the units and
    // the block limit belong to the shared filler.
    return FillTxBaseBlocks(request, "FillNvramCmdTxBaseDataV9r", kSetTrxV9rTx,
                            [](const CTxCalibrationDataUnit& tx, uint8_t set) {
                                return tx.ComposeBaseCalDataListV9r(set);
                            });
}

bool CCalDataHandlerV9r::FillNvramCmdRxBaseDataV9r(SetTrxSettingV9rRequest* request) {
    Log(m_handleId, "maxAllowedRxBaseBlkCount = %zu", kSetTrxV9rRxBase);
    return FillRxBaseBlocks(request, "FillNvramCmdRxBaseDataV9r", kSetTrxV9rRxBase);
}

void CCalDataHandlerV9r::GenCrossRatNvramDataV9r(SetTrxSettingV9rRequest* request) {
    request->rat = 1;
    RewriteCrossRatTable(Qualified("GenCrossRatNvramDataV9r"), request->rxBaseCount,
                         kSetTrxV9rRxBase, request->rxBase);
}

// The marker is a request with no Tx or Rx blocks, just rat and opMode. It must follow the base
// data it closes and match their mode: after data with opMode 0 it sends 1, after opMode 2 it
// sends 3.
void CCalDataHandlerV9r::SetNvramLastCalDataV9r(uint32_t option) {
    auto request = std::make_unique<SetTrxSettingV9rRequest>();
    // With the cross-RAT bit, 1 - m_ratIndex swaps the two indexes: 0 gives 1 and 1 gives 0.
    request->rat = (option & kNvramCrossRat) != 0 ? 1 - m_ratIndex : m_ratIndex;
    request->opMode = (option & kNvramTxEmiOnly) != 0 ? 3 : 1;
    Log(m_handleId, "setCalDataReq.rat = %u, op_mode = %d", request->rat,
        static_cast<int>(request->opMode));
    ExecuteSetTrxCalDataCmdV9r(*request);
}

// Two layers can fail here: the call itself, through CheckedCalls, and the phone's answer, whose
// status CheckSetTrxConfirm looks at afterwards. The base data requests and the end marker both
// come through this method.
void CCalDataHandlerV9r::ExecuteSetTrxCalDataCmdV9r(const SetTrxSettingV9rRequest& request) {
    const char* method = "ExecuteSetTrxCalDataCmdV9r";
    Log(m_handleId, "%s() %s", Qualified(method).c_str(), RatName());
    auto confirm = std::make_unique<SetTrxSettingV9rConfirm>();
    CalDataCallFailure failure(m_handleId, Status());
    CheckedCalls(failure).QUOR_MMRf_EN_SetTRxSetting_MRx10_V9_r(
        static_cast<int>(m_handleId), per_command::kTimeoutMs, &request, confirm.get());
    // The two status texts are temporaries, and their c_str() pointers are valid only until the
    // end of this statement, so they must not be kept beyond it.
    CheckSetTrxConfirm(method, "QUOR_MMRf_EN_SetTRxSetting_MRx10_V9_r OK! status = %d",
                       "QUOR_MMRf_EN_SetTRxSetting_MRx10_V9_r failed! status = %d", confirm->status,
                       {{"rx_status_code: %s", per_command::Text(confirm->rxStatus).c_str()},
                        {"tx_status_code: %s", per_command::Text(confirm->txStatus).c_str()}});
}

// The base class calls this when multi-TRx is not supported. The callback fixes the type to
// CAL_DATA_TX, which selects the Tx parse in ExecuteGetTrxCalDataCmdV9r.
bool CCalDataHandlerV9r::ReadNvramTxCalDataV9() {
    return ReadTxPerCommand<GetTrxSettingV9rRequest>(
        "ReadNvramTxCalDataV9", kSetTrxV9rTx,
        [&](GetTrxSettingV9rRequest* request, const EntryUnits& entries) {
            return ExecuteGetTrxCalDataCmdV9r(request, CAL_DATA_TX, entries);
        });
}

// Decides by capability first, then by type. On the per-command path only CAL_DATA_RX_TYPE1 leads
// to a command; LMHB and CB answer true with no read and their units unchanged, and other types
// are logged and answer false.
bool CCalDataHandlerV9r::ReadNvramRxCalData(uint32_t type) {
    if (IsMultiTrxCalDataSupported()) {
        return ReadNvramMultiCalData(type);
    }
    // This test has to come before the next one, which would refuse both types.
    if (type == CAL_DATA_RX_LMHB || type == CAL_DATA_RX_CB) {
        return true;
    }
    if (type != CAL_DATA_RX_TYPE1) {
        LogError(m_handleId, "%s() %s has no per-command read",
                 Qualified("ReadNvramRxCalData").c_str(),
                 CBaseCalibrationDataUnit::GetCalDataTypeName(type));
        return false;
    }
    // Two limits go in: the blocks one answer can bring, 51, and the entries the request's array
    // holds, 53. The batch has to respect the lower one, since the phone could not answer the last
    // two.
    return ReadRxPerCommand<GetTrxSettingV9rRequest>(
        type, kMaxRxBaseBlocksPerRead, kSetTrxV9rRxBase,
        [](GetTrxSettingV9rRequest* request) {
            return std::make_pair(&request->rxBaseCount, request->rxBase);
        },
        [&](GetTrxSettingV9rRequest* request, const EntryUnits& entries) {
            return ExecuteGetTrxCalDataCmdV9r(request, type, entries);
        });
}

// Sends one read request and gives the answer to the parser of the type. The units map ties the
// request's entries to their units, so request and map must come from the same batch.
bool CCalDataHandlerV9r::ExecuteGetTrxCalDataCmdV9r(GetTrxSettingV9rRequest* request, uint32_t type,
                                                    const EntryUnits& units) {
    return GetTrxPerCommand<GetTrxSettingV9rRequest, GetTrxSettingV9rConfirm>(
        {"QUOR_MMRf_EN_GetTRxSetting_MRx10_V9_r failed, L1 status code:%d, tx status:%s",
         "QUOR_MMRf_EN_GetTRxSetting_MRx10_V9_r failed quorResult = %d : %s"},
        request,
        // Raw: a refused read answers false to the read flow, which reports the failed read.
        platform::QUOR_MMRf_EN_GetTRxSetting_MRx10_V9_r,
        [&](const GetTrxSettingV9rConfirm& confirm, const GetTrxSettingV9rRequest& asked) {
            switch (type) {
                case CAL_DATA_TX:
                    return ParseTxEntries(
                        "ParseGetTxCalDataV9r", confirm, asked, units, kGetTrxV9rTxBlocks,
                        [](CTxCalibrationDataUnit& tx, const MmtstTxTpcV9rBlock* blocks,
                           uint32_t count) { tx.DecomposeCalDataV9r(blocks, count); });
                case CAL_DATA_RX_TYPE1:
                    return ParseRxBaseEntries(confirm, asked, units, kGetTrxV9rRxBaseBlocks);
                // The two callers pass only CAL_DATA_TX and CAL_DATA_RX_TYPE1, so they do not
                // reach this case.
                default:
                    return true;
            }
        });
}

}  // namespace QUORCalibrationLibrary
