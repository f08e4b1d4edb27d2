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
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kTasTimeoutMs = 60000;

uint8_t FirstCarkit(const CBaseCalibrationDataUnit& unit) {
    return unit.m_carkitList.empty() ? 0 : unit.m_carkitList[0];
}

}  // namespace

// The option word would select the cross-RAT form, which is not part of this build.
void CCalDataHandlerV9::WriteNvramTasCalDataV9(uint32_t type, uint32_t /*option*/) {
    const std::string name = Qualified("WriteNvramTasCalDataV9");
    if (type != CAL_DATA_TAS_TX) {
        Log(m_handleId, "%s() %s, calDataType = %d", name.c_str(), RatName(),
            static_cast<int>(type));
        // The TAS Rx units are not part of this build; none can be in the list.
        for (const auto& unit : m_units) {
            if (unit->m_calDataType == type) {
                Fail(3000, name,
                     "%s() The function does not handle calDataType = %d, Need to check flow",
                     name.c_str(), static_cast<int>(type));
            }
        }
        return;
    }
    WritePerCommandBatches<SetTasSettingV9Request>(
        "WriteNvramTasCalDataV9", type,
        [&](SetTasSettingV9Request* request) { return FillNvramCmdTxTasDataV9(request); },
        [&](const SetTasSettingV9Request& request) { ExecuteSetTasTrxCalDataCmdV9(request); });
}

bool CCalDataHandlerV9::FillNvramCmdTxTasDataV9(SetTasSettingV9Request* request) {
    const std::string name = Qualified("FillNvramCmdTxTasDataV9");
    TasSettingV9Info& info = request->info;
    info.rat = m_ratIndex;
    bool placed = false;
    for (const auto& unit : m_units) {
        if (!UnitStep([&] { return TakesPart(*unit, CAL_DATA_TAS_TX); })) {
            continue;
        }
        auto& tas = static_cast<CTasTxCalibrationDataUnit&>(*unit);
        if (tas.m_isDummyTx) {
            UnitStep([&] { MarkAll(tas); });
            continue;
        }
        if (info.txCount == kTasV9TxRecords) {
            Log(m_handleId,
                "Buffer left is not enough, txCarkitCalDataToFill(%d) > "
                "MMTST_MAX_TX_TAS_RAW_DATA_NUM_V9(%zu), stop filling data.",
                static_cast<int>(info.txCount), kTasV9TxRecords);
            break;
        }
        TasTxInfoEntry& entry = info.tx[info.txCount];
        entry.txCarkit = FirstCarkit(tas);
        entry.bandwidthIndex = tas.m_bwIdx;
        entry.calIndex = tas.m_calIdx;
        MmtstEnTxSrsLossCompensationCarkitParam record{};
        UnitStep([&] {
            tas.ComposeTasCalData(&record);
            MarkAll(tas);
        });
        std::memcpy(request->txRecords[info.txCount], &record, kTasV9TxRecordBytes);
        ++info.txCount;
        placed = true;
    }
    info.rat = m_ratIndex;
    return placed;
}

void CCalDataHandlerV9::ExecuteSetTasTrxCalDataCmdV9(const SetTasSettingV9Request& request) {
    Log(m_handleId, "%s() %s", Qualified("ExecuteSetTasTrxCalDataCmdV9").c_str(), RatName());
    SetTasSettingConfirm confirm{};
    CalDataCallFailure failure(m_handleId, Status());
    CheckedCalls(failure).QUOR_MMRf_EN_SetTasSetting_V9_r(static_cast<int>(m_handleId),
                                                          kTasTimeoutMs, &request, &confirm);
    Log(m_handleId, "QUOR_MMRf_EN_SetTasSetting_V9_r OK!");
}

bool CCalDataHandlerV9::ReadNvramTasTxCalData() {
    if (IsMultiTrxCalDataSupported()) {
        return ReadNvramMultiCalData(CAL_DATA_TAS_TX);
    }
    auto request = std::make_unique<TasSettingV9Info>();
    EntryUnits entries;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != CAL_DATA_TAS_TX) {
            continue;
        }
        unit->m_isLoaded = false;
        if (static_cast<const CTxCalibrationDataUnit&>(*unit).m_isDummyTx) {
            continue;
        }
        if (request->txCount == kTasV9TxRecords) {
            if (!ExecuteGetTasTrxCalDataCmdV9(request.get(), entries)) {
                return false;
            }
            entries.clear();
        }
        entries[request->txCount] = unit.get();
        TasTxInfoEntry& entry = request->tx[request->txCount++];
        entry.txCarkit = FirstCarkit(*unit);
        entry.bandwidthIndex = static_cast<const CTxCalibrationDataUnit&>(*unit).m_bwIdx;
        entry.calIndex = unit->m_calIdx;
    }
    return request->txCount == 0 || ExecuteGetTasTrxCalDataCmdV9(request.get(), entries);
}

bool CCalDataHandlerV9::ExecuteGetTasTrxCalDataCmdV9(TasSettingV9Info* request,
                                                     const EntryUnits& units) {
    const std::string name = Qualified("ParseGetTxTasCalDataV9");
    request->rat = m_ratIndex;
    auto confirm = std::make_unique<GetTasSettingV9Confirm>();
    // Raw: a refused read answers false to the read flow, which reports the failed read.
    const QUOR_RESULT result = platform::QUOR_MMRf_EN_GetTasSetting_V9_r(
        static_cast<int>(m_handleId), kTasTimeoutMs, request, confirm.get());
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_EN_GetTasSetting_V9_r failed quorResult = %d : %s",
                 static_cast<int>(result), TargetErrorText(result));
        return false;
    }
    const size_t count = request->txCount;
    std::memset(request, 0, sizeof *request);
    for (size_t i = 0; i < count; ++i) {
        const auto found = units.find(i);
        if (found == units.end()) {
            LogError(m_handleId, "%s() failed: Tx data unit not found!", name.c_str());
            return false;
        }
        if (m_ratIndex > 1) {
            LogError(m_handleId, "%s() Not Support RAT(%d).", name.c_str(),
                     static_cast<int>(m_ratIndex));
            return false;
        }
        MmtstEnTxSrsLossCompensationCarkitParam record{};
        std::memcpy(&record, confirm->txRecords[i], kTasV9TxRecordBytes);
        auto* tas = static_cast<CTasTxCalibrationDataUnit*>(found->second);
        try {
            UnitStep([&] { tas->DecomposeTasCalData(record); });
        } catch (const CQuorErrorStatus& status) {
            LogError(m_handleId, "%s() %s", name.c_str(), status.GetStatusText());
            return false;
        }
        tas->m_isLoaded = true;
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
