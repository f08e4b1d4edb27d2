/*
 * Prepares the Rx gain item for eight LNA modes and sends path losses with the eight-mode command.
 * ParseCalibrationConfig lets the base class fill its tables first, then replaces or extends them
 * from the phone's calibration information or the CFG. It then refuses phones whose capability
 * bits do not fit, and last marks the records as eight-level, which has to happen before a record
 * is composed or sent.
 */
#include "items/tdscdma/tdscdma_agc_v3_class.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/tdscdma/tdscdma_config_rows.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCommandTimeoutMs = 3000;
// The eight-mode command carries records of this version whatever the phone's own.
constexpr uint16_t kEightModeVersion = 2;

}  // namespace

CTdscdmaAgcV3Class::CTdscdmaAgcV3Class(IItemHandle* owner, uint32_t handleId,
                                       bool constructVirtualBases)
    : CTdscdmaAgcClass(owner, handleId, constructVirtualBases) {
    m_startBanner = "-------------- TDSCDMA AGC V3 start --------------";
    m_endBanner = "--------------- TDSCDMA AGC V3 end ---------------";
}

// Guards the tables' fixed size: 8 passes unchanged, 9 throws status 4004 with the field's name
// and value in the detail. The external-LNA variant uses it for its own two counts.
uint8_t CTdscdmaAgcV3Class::CheckedModeCount(uint8_t count, const char* field) {
    if (count > kTdscdmaLnaModeTables) {
        const std::string detail = std::string("ZEB_RFCAL_GetCalInfo_r ") + field + " = " +
                                   std::to_string(count) + " (more than 8 LNA modes)";
        LogError(m_handleId, "%s", detail.c_str());
        m_errorStatus.SetError(4004, detail.c_str());
        throw m_errorStatus;
    }
    return count;
}

// Fills m_calInfo, which the parse here and in the external-LNA variant read afterwards. The
// failure action only logs the phone's answer; it does not itself set a status.
void CTdscdmaAgcV3Class::GetTdscdmaCalInfoV3() {
    Log(m_handleId, "CTdscdmaAgcV3Class::GetTdscdmaCalInfoV3()");
    TdscdmaCalInfoRequest request{};
    request.one = 1;
    Calls()
        .WithFailureAction([this](int32_t answer) {
            LogError(m_handleId, "CTdscdmaAgcV3Class::GetTdscdmaCalInfoV3() ZebCalResult(%d).",
                     answer);
        })
        .ZEB_RFCAL_GetCalInfo_r(static_cast<int>(m_handleId), kCommandTimeoutMs, &request,
                                &m_calInfo);
}

// The base parse must come first: without calibration information from the phone, modes 0 to 3
// stay as it left them and mode 0 serves as the default for modes 4 to 7. With that information,
// all eight entries and the mode count are replaced.
void CTdscdmaAgcV3Class::ParseCalibrationConfig() {
    CTdscdmaAgcClass::ParseCalibrationConfig();
    Log(m_handleId, "CTdscdmaAgcV3Class::ParseCalibrationConfig()");
    if (HasCapability(kTdscdmaCalGetInfo)) {
        GetTdscdmaCalInfoV3();
        m_calModeNum = CheckedModeCount(m_calInfo.lnaModeCount, "LNA mode count");
        for (uint32_t mode = 0; mode < kTdscdmaLnaModeTables; ++mode) {
            m_downlinkPower[mode] = m_calInfo.downlinkPower[mode];
            m_rfGain[mode] = static_cast<uint8_t>(m_calInfo.gainIndex[mode] & 0xFF);
        }
    } else {
        ConfigReader reader(Owner().GetCfg(), m_errorStatus);
        for (uint32_t mode = 4; mode < kTdscdmaLnaModeTables; ++mode) {
            m_downlinkPower[mode] =
                reader.Real(tdscdma_rows::kRssiDownlinkPower[mode], nullptr, m_downlinkPower[0]);
            m_rfGain[mode] = static_cast<uint8_t>(
                reader.Integer(tdscdma_rows::kRssiRfGainIndex[mode], nullptr, m_rfGain[0]));
        }
    }
    // Exactly one of the two level bits may be set. A capability word of 0x0200 passes, while
    // 0x0300 stops here and 0x0000 stops at the next test, both with 4004.
    if (HasCapability(kTdscdmaAgcExtLevel)) {
        LogError(m_handleId, "The bit of MS_CAPABILITY_RX_EXTENTION_LEVEL_CHECK is 1.");
        m_errorStatus.SetError(4004, "MS_CAPABILITY_RX_EXTENTION_LEVEL_CHECK = 1");
        throw m_errorStatus;
    }
    if (!HasCapability(kTdscdmaAgcExt8Level)) {
        LogError(m_handleId, "The bit of MS_CAPABILITY_RX_EXTENTION_LEVEL_EIGHT_CHECK is 0.");
        m_errorStatus.SetError(4004, "MS_CAPABILITY_RX_EXTENTION_LEVEL_EIGHT_CHECK = 0");
        throw m_errorStatus;
    }
    Log(m_handleId, "CTdscdmaAgcV3Class::ParseCalibrationConfig SetLna8LevelSupport()");
    // The flag goes on the records of all NV bands, supported or not, and only once both
    // capability tests have passed.
    for (TdscdmaPathLossRecord& record : m_records) {
        record.eightLevel = 1;
    }
}

uint32_t CTdscdmaAgcV3Class::GetLnaModeNumByBand(uint32_t) {
    Log(m_handleId, "CTdscdmaAgcV3Class::GetLnaModeNumByBand() %d", m_calModeNum);
    return m_calModeNum;
}

// The request is built from the record in its 8-mode layout. A failure leaves by exception, so the
// only value returned is true. The confirm starts zeroed, so the failure line prints result code 0
// when the phone filled in nothing.
bool CTdscdmaAgcV3Class::QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByInterface(
    uint32_t band, TdscdmaPathLossRecord& record) {
    Log(m_handleId, "CTdscdmaAgcV3Class::QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByInterface()");
    const auto request = PathLossWriteRequest<kTdscdmaPathLossModes8>(
        record, static_cast<uint16_t>(band), kEightModeVersion);
    TdscdmaPathLossWriteConfirm confirm{};
    Calls()
        .WithFailureAction([&](int32_t answer) {
            LogError(m_handleId,
                     "CTdscdmaAgcV3Class::ZEB_Quor_NVRAM_Pathloss_8level_Write_r() "
                     "ZebCalResult(%d) result_code(%d) band(%d) version(%d).",
                     answer, confirm.resultCode, request.band, request.nvramVersion);
        })
        .ZEB_Quor_NVRAM_Pathloss_8level_Write_r(static_cast<int>(m_handleId), kCommandTimeoutMs,
                                                &request, &confirm);
    Log(m_handleId, "ZEB_Quor_NVRAM_Pathloss_8level_Write_r() Done.");
    return true;
}

}  // namespace QUORCalibrationLibrary
