#include "items/tdscdma/tdscdma_apc_v3_class.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/tdscdma/tdscdma_tpc_config_rows.h"
#include "items/tdscdma/tdscdma_tx_units.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {
constexpr unsigned int kTxWriteTimeoutMs = 3000;
}  // namespace

CTdscdmaApcV3Class::CTdscdmaApcV3Class(IItemHandle* owner, uint32_t handleId,
                                       bool constructVirtualBases)
    : CTdscdmaApcDorvanClass(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- TDSCDMA APC V3 start --------------";
    m_endBanner = "--------------- TDSCDMA APC V3 end ---------------";
}

CTdscdmaApcV3Class::~CTdscdmaApcV3Class() = default;

bool CTdscdmaApcV3Class::QUOR_TD_APC_CAL_INI_Proc_SingleBand(uint32_t band,
                                                             TdscdmaTxDacRecord& record,
                                                             bool read) {
    if (!CTdscdmaApcClass::QUOR_TD_APC_CAL_INI_Proc_SingleBand(band, record, read)) {
        return false;
    }
    const char* section = kTdscdmaTpcSections[band];
    Log(m_handleId,
        "CTdscdmaApcV3Class::QUOR_TD_APC_CAL_INI_Proc_SingleBand(): Band(%d), initialize (%d)",
        band, read);
    Log(m_handleId, "CTdscdmaApcV3Class::QUOR_TD_APC_CAL_INI_Proc_SingleBand(): %s", section);
    if (read) {
        TIniFile* ini = Owner().GetIni();
        if (ini == nullptr || !ini->SectionExists(section)) {
            m_errorStatus.SetError(2000, ErrorDetailSection(section).c_str());
            return false;
        }
        ConfigReader reader(ini, m_errorStatus);
        m_wantedOffsetX32[band] =
            TdscdmaX32(reader.Real(InSection(tdscdma_rows::kWantedPowerOffsetV2, section)));
        m_paMiddleOffsetX32[band] =
            TdscdmaX32(reader.Real(InSection(tdscdma_rows::kPaMiddlePowerOffset, section)));
        return true;
    }
    TIniFile* file = Owner().GetCalibrationResult();
    const bool written =
        file != nullptr &&
        file->WriteString(section, "Wanted Power Offset",
                          TdscdmaDb5(m_wantedOffsetX32[band]).c_str()) == E_INI_FILE_OK &&
        file->WriteString(section, "PA Middle Power Offset",
                          TdscdmaDb5(m_paMiddleOffsetX32[band]).c_str()) == E_INI_FILE_OK;
    if (!CheckCalibrationDataWritten(m_handleId, written, section)) {
        m_errorStatus.SetError(3000, "CTdscdmaApcV3Class::QUOR_TD_APC_CAL_INI_Proc_SingleBand");
        return false;
    }
    return true;
}

bool CTdscdmaApcV3Class::SendTxWrite(const TdscdmaTxWriteRequest& request) {
    return RunReportingToHandle([&] {
        TdscdmaTxWriteConfirm confirm{};
        Calls().ZEB_Quor_NVRAM_TX_Write_r(static_cast<int>(m_handleId), kTxWriteTimeoutMs, &request,
                                          &confirm);
        // The command went through; only the result code says the phone stored the record.
        if (confirm.resultCode != kTdscdmaTxWritten) {
            LogError(m_handleId, "write nvram with error(%d)", confirm.resultCode);
            m_errorStatus.SetError(4001, ("ZEB_Quor_NVRAM_TX_Write_r with error. result_code: " +
                                          std::to_string(confirm.resultCode))
                                             .c_str());
            throw m_errorStatus;
        }
    });
}

bool CTdscdmaApcV3Class::QUOR_TD_APC_CAL_NV_Write_SingleBand(uint32_t band,
                                                             TdscdmaTxDacRecord& record) {
    Log(m_handleId,
        "CTdscdmaApcV3Class::QUOR_TD_APC_CAL_NV_Write_SingleBand(): band(%d), txdacData(%X)", band,
        static_cast<unsigned>(reinterpret_cast<uintptr_t>(&record)));
    TdscdmaTxWriteRequest request{};
    request.band = static_cast<uint16_t>(band);
    request.version = kTdscdmaTxWriteVersion;
    request.tag = kTdscdmaTxDacTag;
    request.content.txDac.record = record;
    request.content.txDac.wantedPowerOffset = m_wantedOffsetX32[band];
    request.content.txDac.paMiddlePowerOffset = m_paMiddleOffsetX32[band];
    return SendTxWrite(request);
}

bool CTdscdmaApcV3Class::WriteClpcBand(uint32_t band) {
    TdscdmaTxWriteRequest request{};
    request.band = static_cast<uint16_t>(band);
    request.version = kTdscdmaTxWriteVersion;
    request.tag = kTdscdmaTxPdTag;
    request.content.pd = m_pd[band];
    return SendTxWrite(request);
}

}  // namespace QUORCalibrationLibrary
