#include "items/base/wcdma/wcdma_interface.h"

#include <algorithm>
#include <cstring>

#include "foundation/common/hex_text.h"
#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kCalInfoTimeoutMs = 100000;
constexpr uint32_t kAllBits = 0xFFFFFFFFu;
constexpr int32_t kTargetCommandFailed = 4001;

[[noreturn]] void ThrowGainFailure(uint32_t handleId, const char* command, QUOR_RESULT result,
                                   bool setRat) {
    LogError(handleId, "%s (%d) %s", command, result, TargetErrorText(result));
    CQuorErrorStatus status;
    if (setRat) {
        status.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE);
    }
    status.SetError(kTargetCommandFailed, command);
    throw status;
}

void LogDownlinkPower(uint32_t handleId, int16_t power) {
    Log(handleId, "IWcdmaInterface::QueryGainFromTarget() rx_dl_power:(%d)[%4.2f(dB)]", power,
        power * 0.03125);
}

void LogGains(uint32_t handleId, const WcdmaGainSelectConfirm& confirm) {
    Log(handleId,
        "IWcdmaInterface::QueryGainFromTarget() rx_rf_gain:(%u) rxd_rf_gain:(%u) "
        "rx_digital_gain:(%u) rxd_digital_gain:(%u)",
        confirm.rx_rf_gain, confirm.rxd_rf_gain, confirm.rx_digital_gain, confirm.rxd_digital_gain);
}
}  // namespace

IWcdmaInterface::IWcdmaInterface(IItemHandle* owner, uint32_t handleId, CQuorErrorStatus* status,
                                 bool constructVirtualBases)
    : IWcdmaCapabilityInterface(owner, constructVirtualBases),
      m_wcdmaOwner(owner),
      m_wcdmaHandleId(handleId) {
    m_carkitMapping = std::make_unique<CMmrfCarkitMappingHandleClass>(owner, RAT_INDEX_WCDMA);
    m_rfPort = std::make_unique<CRfPortHandleClass>(handleId, RAT_INDEX_WCDMA,
                                                    ResolveRfPortOwner(handleId), status);
}

IWcdmaInterface::~IWcdmaInterface() {
    m_rfPort.reset();
    m_carkitMapping.reset();
}

bool IWcdmaInterface::IsBandSupported(uint32_t, uint32_t bandIndex, uint32_t mask) const {
    const uint32_t bit = WcdmaBandBit(bandIndex);
    return (WcdmaCapability().bandSupport & bit & mask) != 0;
}

bool IWcdmaInterface::IsBandSupported_RxD(uint32_t, uint32_t bandIndex, uint32_t mask) const {
    const uint32_t bit = WcdmaBandBit(bandIndex);
    return (WcdmaCapability().capability & kWcdmaCapabilityRxdBit) != 0 &&
           (WcdmaCapability().rxdBandSupport & bit & mask) != 0;
}

uint32_t IWcdmaInterface::GetFirstSupportedBand(uint32_t handleId, uint32_t mask) const {
    for (uint32_t index = 0; index < kWcdmaBandCount; ++index) {
        if (IsBandSupported(handleId, index, mask)) {
            return index;
        }
    }
    return 0;
}

bool IWcdmaInterface::GetBandByUarfcn(uint32_t handleId, uint16_t uarfcn, bool downlink,
                                      uint32_t* bandIndex) const {
    return GetWcdmaBandByUarfcn(handleId, uarfcn, downlink, WcdmaCapability().bandSupport,
                                bandIndex);
}

void IWcdmaInterface::ParseWcdmaCalibrationConfig(uint32_t handleId, TIniFile* cfg) {
    Log(handleId, "IWcdmaInterface::ParseWcdmaCalibrationConfig()");
    const std::string text =
        cfg != nullptr ? cfg->ReadString(kWcdmaCommonSection, "WCDMA_BAND", "0x01") : "0x01";
    m_bandMask = HexStringToUInt(text.c_str());
}

int16_t IWcdmaInterface::GetAfcDac(uint32_t handleId) {
    Log(handleId, "IWcdmaInterface::GetAfcDac()");
    const int16_t dac = m_wcdmaOwner != nullptr ? m_wcdmaOwner->GetAfcDac() : 0;
    m_afcDac = static_cast<uint16_t>(dac);
    return dac;
}

int IWcdmaInterface::SetAfcDac(uint32_t handleId) {
    Log(handleId, "IWcdmaInterface::SetAfcDac()");
    return m_wcdmaOwner != nullptr && m_wcdmaOwner->SetAfcDac(m_afcDac) ? 1 : 0;
}

uint8_t IWcdmaInterface::Carkit(uint32_t bandIndex, uint32_t portType) const {
    uint8_t carkit = kLegacyCarkitNotFound;
    m_carkitMapping->GetLegacyCarkit(static_cast<uint8_t>(bandIndex + 1), portType, &carkit);
    return carkit;
}

uint32_t IWcdmaInterface::ResolveBand(uint32_t bandIndex) const {
    return bandIndex == kAllBits ? GetFirstSupportedBand(m_wcdmaHandleId, m_bandMask) : bandIndex;
}

uint8_t IWcdmaInterface::GetRfPort(uint32_t, uint8_t bandIndex, uint32_t portType) {
    const uint8_t carkit = Carkit(bandIndex, portType);
    // Handed back: the answer is the port itself, not a code.
    return static_cast<uint8_t>(ReturnedCalls().VANTIX_WCDMA_GetRfPort_r(
        static_cast<int>(m_wcdmaHandleId), bandIndex, portType, static_cast<int8_t>(carkit)));
}

int IWcdmaInterface::SwitchAndConfigTxPort(uint32_t bandIndex) {
    const uint32_t band = ResolveBand(bandIndex);
    const auto carkit = static_cast<int8_t>(Carkit(band, RF_PORT_TYPE_TX));
    m_rfPort->SwitchTxPortAndConfigCableLoss(static_cast<uint16_t>(band), carkit, 0, 0);
    return 0;
}

int IWcdmaInterface::SwitchAndConfigRxPort(uint32_t path, uint32_t bandIndex) {
    const uint32_t band = ResolveBand(bandIndex);
    const auto carkit = static_cast<int8_t>(Carkit(band, path));
    m_rfPort->SwitchRxPortAndConfigCableLoss(static_cast<uint16_t>(band), carkit, 0, 0,
                                             path == RF_PORT_TYPE_RXD);
    return 0;
}

int IWcdmaInterface::SwitchAndConfigMultipleRxPort(uint32_t bandIndex) {
    const uint32_t band = ResolveBand(bandIndex);
    const auto mainCarkit = static_cast<int8_t>(Carkit(band, RF_PORT_TYPE_RX));
    const auto diversityCarkit = static_cast<int8_t>(Carkit(band, RF_PORT_TYPE_RXD));
    const int id = static_cast<int>(m_wcdmaHandleId);
    RfPortList list{};
    list.enablePortCount = 2;
    // Handed back (both ports): the answer is the port itself, not a code.
    list.rfPort[0] = static_cast<uint8_t>(
        ReturnedCalls().VANTIX_WCDMA_GetRfPort_r(id, band, RF_PORT_TYPE_RX, mainCarkit));
    list.rfPort[1] = static_cast<uint8_t>(
        ReturnedCalls().VANTIX_WCDMA_GetRfPort_r(id, band, RF_PORT_TYPE_RXD, diversityCarkit));
    m_rfPort->SwitchMultiRxPortsWithCallback(list, mainCarkit, diversityCarkit);
    // A failed carkit-mode query fails the step: read as no, it would compensate by band.
    if (m_rfPort->IsCarkitMode()) {
        m_rfPort->ConfigRxBroadcastCableLossForCarkits(static_cast<uint16_t>(band), mainCarkit,
                                                       diversityCarkit);
    } else {
        m_rfPort->ConfigRxBroadcastCableLoss(static_cast<uint16_t>(band), list);
    }
    return 0;
}

bool IWcdmaInterface::IsRxPortBroadcastSupported(uint32_t handleId) {
    constexpr unsigned int kSettingsSize = 80;
    constexpr unsigned int kRxPortBroadcastOffset = 72;
    unsigned char settings[kSettingsSize] = {};
    // An instrument library without the settings query refuses it; the log line is the one
    // log readers know for that refusal, spelling included.
    if (!AnsweredCalls([handleId](int32_t) {
             LogError(handleId, "Not implemented, return defalut no supported");
         })
             .VANTIX_WCDMA_GET_SpecificSettings_r(static_cast<int>(handleId), settings,
                                                  kSettingsSize)) {
        std::memset(settings, 0, sizeof settings);
    }
    if (settings[kRxPortBroadcastOffset] == 0) {
        return false;
    }
    TIniFile* cfg = m_wcdmaOwner != nullptr ? m_wcdmaOwner->GetCfg() : nullptr;
    const bool disabled =
        cfg != nullptr && cfg->ReadBool(kWcdmaCommonSection, "Disable RX Port Broadcast", false);
    return !disabled;
}

bool IWcdmaInterface::IsCarkitBypassed(uint32_t band, uint32_t portType) const {
    if (!m_carkitMapping->IsMappingLoaded()) {
        return false;
    }
    uint8_t carkit = kLegacyCarkitNotFound;
    if (!m_carkitMapping->GetLegacyCarkit(static_cast<uint8_t>(band), portType, &carkit)) {
        return false;
    }
    return m_carkitMapping->IsCarkitDefined(carkit);
}

bool IWcdmaInterface::GetWcdmaCalInfoV3(uint32_t handleId, WcdmaCalInfoRequestV3* request) {
    std::memset(request->band, 0, sizeof request->band);
    if (request->count >= kWcdmaCalInfoMaxBands) {
        return false;
    }
    for (uint32_t index = 0; index < kWcdmaBandCount; ++index) {
        if (!IsBandSupported(handleId, index, m_bandMask)) {
            continue;
        }
        request->band[request->count++] = static_cast<uint8_t>(index + 1);
        if (request->count >= kWcdmaCalInfoMaxBands) {
            return true;
        }
    }
    return true;
}

bool IWcdmaInterface::CollectBands(WcdmaCalInfoRequest* request, const char* limitMessage) const {
    std::memset(request->band, 0, sizeof request->band);
    for (uint32_t index = 0; index < kWcdmaBandCount; ++index) {
        if (!IsBandSupported(m_wcdmaHandleId, index, m_bandMask)) {
            continue;
        }
        if (request->count >= kWcdmaCalInfoMaxBands) {
            LogError(m_wcdmaHandleId, limitMessage, kWcdmaCalInfoMaxBands);
            return false;
        }
        request->band[request->count++] = static_cast<uint8_t>(index + 1);
    }
    return true;
}

bool IWcdmaInterface::GetWcdmaCalInfoV5(uint32_t, WcdmaCalInfoRequest* request) {
    return CollectBands(request,
                        "IWcdmaInterface::GetWcdmaCalInfoV5(): Supported band number >= "
                        "UL1TST_WCDMA_BAND_SUPPORT_V5(%u)");
}

bool IWcdmaInterface::GetWcdmaCalInfoV7(uint32_t, WcdmaCalInfoRequest* request) {
    return CollectBands(request,
                        "IWcdmaInterface::GetWcdmaCalInfoV7(): Supported band number >= "
                        "UL1TST_WCDMA_BAND_SUPPORT_V7(%u)");
}

bool IWcdmaInterface::QueryWcdmaCalInfoV3(uint32_t handleId,
                                          const WcdmaCalInfoQueryV3Request* request,
                                          WcdmaCalInfoConfirmV3* confirm) {
    if (request->count == 0 || request->count > kWcdmaCalInfoV3MaxBands) {
        LogError(handleId,
                 "IWcdmaInterface::QueryWcdmaCalInfoV3() query_info_v3_req.cal_band_number(%u) "
                 "band number is invalid.",
                 static_cast<unsigned>(request->count));
        return false;
    }
    std::memset(confirm, 0, sizeof *confirm);
    // Handed back: a refused query is logged under the caller's name and answered by result.
    const QUOR_RESULT result = ReturnedCalls().QUOR_3Grf_GetCalInfoV3_r(
        static_cast<int>(handleId), kCalInfoTimeoutMs, request, confirm);
    if (result != 0) {
        LogError(handleId, "IWcdmaInterface::GetWcdmaCalInfo(): QUOR_3Grf_GetCalInfoV3_r(%s)",
                 TargetErrorText(result));
        return false;
    }
    return true;
}

bool IWcdmaInterface::GroupCalInfoBands(uint32_t handleId, WcdmaCalInfoRecord* record) {
    std::memset(record, 0, sizeof *record);
    WcdmaCalInfoRequestV3 bands{};
    if (!GetWcdmaCalInfoV3(handleId, &bands)) {
        return false;
    }
    std::memcpy(record->band, bands.band, sizeof record->band);
    const uint32_t count = bands.count;
    record->count = 0;
    for (uint32_t group = 0; count > 0 && group <= (count - 1) / kWcdmaCalInfoV3MaxBands &&
                             group * kWcdmaCalInfoV3MaxBands < 2 * kWcdmaCalInfoV3MaxBands;
         ++group) {
        const uint32_t first = group * kWcdmaCalInfoV3MaxBands;
        WcdmaCalInfoQueryV3Request request{};
        request.count = static_cast<uint8_t>(std::min(kWcdmaCalInfoV3MaxBands, count - first));
        std::memcpy(request.band, &bands.band[first], request.count);
        WcdmaCalInfoConfirmV3 confirm{};
        if (!QueryWcdmaCalInfoV3(handleId, &request, &confirm)) {
            return false;
        }
        const uint32_t entries = std::min<uint32_t>(confirm.count, kWcdmaCalInfoV3MaxBands);
        for (uint32_t i = 0; i < entries && record->count < kWcdmaCalInfoMaxBands; ++i) {
            std::memcpy(&record->entries[record->count * kWcdmaCalInfoV3EntrySize],
                        confirm.entries[i], kWcdmaCalInfoV3EntrySize);
            ++record->count;
        }
    }
    if (count == 0) {
        WcdmaCalInfoQueryV3Request empty{};
        WcdmaCalInfoConfirmV3 confirm{};
        return QueryWcdmaCalInfoV3(handleId, &empty, &confirm);
    }
    return true;
}

bool IWcdmaInterface::GetWcdmaCalInfo(uint32_t handleId, WcdmaCalInfoRecord* record) {
    WcdmaCalInfoRequest request{};
    if (!GetWcdmaCalInfoV5(handleId, &request)) {
        return false;
    }
    if (request.count == 0 || request.count > kWcdmaCalInfoMaxBands) {
        LogError(handleId,
                 "IWcdmaInterface::GetWcdmaCalInfoV5() query_info_v5_req.cal_band_number(%u) "
                 "band number is invalid.",
                 static_cast<unsigned>(request.count));
        return false;
    }
    std::memset(record, 0, sizeof *record);
    WcdmaCalInfoConfirmV5 confirm{};
    // Handed back: a refused query is logged under the caller's name and answered by result.
    const QUOR_RESULT result = ReturnedCalls().QUOR_3Grf_GetCalInfoV5_r(
        static_cast<int>(handleId), kCalInfoTimeoutMs, &request, &confirm);
    if (result != 0) {
        LogError(handleId, "IWcdmaInterface::GetWcdmaCalInfo(): QUOR_3Grf_GetCalInfoV5_r(%s)",
                 TargetErrorText(result));
        return false;
    }
    // The record holds eight entries: a larger count from the phone must not lead its readers
    // past them.
    const uint16_t entries = std::min<uint16_t>(confirm.count, kWcdmaCalInfoMaxBands);
    record->count = entries;
    for (uint16_t i = 0; i < entries; ++i) {
        record->band[i] = confirm.entries[i][0];
        std::memcpy(&record->entries[i * kWcdmaCalInfoV5EntrySize], confirm.entries[i],
                    kWcdmaCalInfoV5EntrySize);
    }
    return true;
}

bool IWcdmaInterface::GetWcdmaCalInfo(uint32_t handleId, WcdmaCalInfoV7Record* record) {
    WcdmaCalInfoRequest request{};
    if (!GetWcdmaCalInfoV7(handleId, &request)) {
        return false;
    }
    if (request.count == 0 || request.count > kWcdmaCalInfoMaxBands) {
        LogError(handleId,
                 "IWcdmaInterface::GetWcdmaCalInfoV7() query_info_v7_req.cal_band_number(%u) "
                 "band number is invalid.",
                 static_cast<unsigned>(request.count));
        return false;
    }
    std::memset(record, 0, sizeof *record);
    // Handed back: a refused query is logged under the caller's name and answered by result.
    const QUOR_RESULT result = ReturnedCalls().QUOR_3Grf_GetCalInfoV7_r(
        static_cast<int>(handleId), kCalInfoTimeoutMs, &request, record);
    if (result != 0) {
        LogError(handleId, "IWcdmaInterface::GetWcdmaCalInfo(): QUOR_3Grf_GetCalInfoV7_r(%s)",
                 TargetErrorText(result));
        return false;
    }
    return true;
}

void IWcdmaInterface::QueryGainFromTarget(uint32_t handleId, WcdmaGainSelectRequest request,
                                          WcdmaGainSelectConfirm* confirm) {
    Log(handleId,
        "IWcdmaInterface::QueryGainFromTarget() rx_elna_bypass:(%u) rxd_elna_bypass:(%u) "
        "antenna_path:(%u) lpm_mode:(%u) rx_cal_sequency:(%u) rx_elna_mode:(%u) "
        "rxd_elna_mode:(%u)",
        request.rx_elna_bypass, request.rxd_elna_bypass, request.antenna_path, request.lpm_mode,
        request.rx_cal_sequency, request.rx_elna_mode, request.rxd_elna_mode);
    LogDownlinkPower(handleId, request.rx_dl_power);
    // Handed back: a refused gain selection fails through the WCDMA gain failure.
    const QUOR_RESULT result = ReturnedCalls().QUOR_3Grf_GainSelectFromPowerV3_r(
        static_cast<int>(handleId), kCalInfoTimeoutMs, &request, confirm);
    if (result != 0) {
        ThrowGainFailure(handleId, "QUOR_3Grf_GainSelectFromPowerV3_r", result, true);
    }
    LogGains(handleId, *confirm);
}

void IWcdmaInterface::QueryGainFromTargetV5(uint32_t handleId, WcdmaGainSelectRequest request,
                                            WcdmaGainSelectConfirm* confirm) {
    Log(handleId,
        "IWcdmaInterface::QueryGainFromTargetV5() rx_elna_bypass:(%u) rxd_elna_bypass:(%u) "
        "antenna_path:(%u) lpm_mode:(%u) rx_cal_sequency:(%u) rx_elna_mode:(%u) "
        "rxd_elna_mode:(%u) rx_gain_table:(%u) rxd_gain_table:(%u)",
        request.rx_elna_bypass, request.rxd_elna_bypass, request.antenna_path, request.lpm_mode,
        request.rx_cal_sequency, request.rx_elna_mode, request.rxd_elna_mode, request.rx_gain_table,
        request.rxd_gain_table);
    LogDownlinkPower(handleId, request.rx_dl_power);
    // Handed back: a refused gain selection fails through the WCDMA gain failure.
    const QUOR_RESULT result = ReturnedCalls().QUOR_3Grf_GainSelectFromPowerV5_r(
        static_cast<int>(handleId), kCalInfoTimeoutMs, &request, confirm);
    if (result != 0) {
        ThrowGainFailure(handleId, "QUOR_3Grf_GainSelectFromPowerV5_r", result, true);
    }
    LogGains(handleId, *confirm);
}

void IWcdmaInterface::QueryGainFromTargetV7(uint32_t handleId, WcdmaGainSelectRequestV7 request,
                                            WcdmaGainSelectConfirm* confirm) {
    Log(handleId,
        "IWcdmaInterface::QueryGainFromTargetV7() antenna_path:(%u) power_mode:(%u) "
        "rx_cal_sequency:(%u)",
        request.antenna_path, request.power_mode, request.rx_cal_sequency);
    LogDownlinkPower(handleId, request.rx_dl_power);
    // Handed back: a refused gain selection fails through the WCDMA gain failure.
    const QUOR_RESULT result = ReturnedCalls().QUOR_3Grf_GainSelectFromPowerV7_r(
        static_cast<int>(handleId), kCalInfoTimeoutMs, &request, confirm);
    if (result != 0) {
        ThrowGainFailure(handleId, "QUOR_3Grf_GainSelectFromPowerV7_r", result, false);
    }
    LogGains(handleId, *confirm);
}

}  // namespace QUORCalibrationLibrary
