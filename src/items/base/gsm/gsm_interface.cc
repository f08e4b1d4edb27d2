#include "items/base/gsm/gsm_interface.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {

namespace {

IRfPortOwner* PortOwnerOf(IItemHandle* owner) {
    return dynamic_cast<IRfPortOwner*>(owner);
}

}  // namespace

IGsmInterface::IGsmInterface(IItemHandle* owner, uint32_t handleId, CQuorErrorStatus* itemStatus,
                             bool constructVirtualBases)
    : IGsmCapabilityInterface(owner, constructVirtualBases),
      m_gsmOwner(owner),
      m_gsmHandleId(handleId) {
    m_gsmStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE);
    m_carkitMapping = std::make_unique<CMmrfCarkitMappingHandleClass>(owner, RAT_INDEX_GSM);
    m_rfPort = std::make_unique<CRfPortHandleClass>(handleId, RAT_INDEX_GSM, PortOwnerOf(owner),
                                                    itemStatus);
}

IGsmInterface::~IGsmInterface() = default;

int16_t IGsmInterface::GetAfcDac(uint32_t handleId) {
    Log(handleId, "IGsmInterface::GetAfcDac");
    m_afcDac = m_gsmOwner->GetAfcDac();
    return m_afcDac;
}

int IGsmInterface::SetAfcDac(uint32_t handleId) {
    Log(handleId, "IGsmInterface::SetAfcDac");
    return m_gsmOwner->SetAfcDac(static_cast<uint32_t>(static_cast<uint16_t>(m_afcDac))) ? 1 : 0;
}

void IGsmInterface::ParseGsmCalibrationConfig(uint32_t handleId, TIniFile* cfg) {
    Log(handleId, "IGsmInterface::ParseGsmCalibrationConfig()");
    if (cfg == nullptr) {
        m_gsmStatus.SetError(3000, ErrorDetailNullPointer("cfg").c_str());
        throw m_gsmStatus;
    }
    ConfigReader reader(cfg, m_gsmStatus);
    m_downlinkPower = reader.Real(gsm_rows::kDownlinkPower);
    m_trainingSequence = static_cast<uint8_t>(reader.Integer(gsm_rows::kTrainingSequence));
    // Bits past the four bands are the file's own: each item ignores them (or, where it
    // keeps the mask as short text, takes no band).
    m_bankMask = reader.Selection(gsm_rows::kBaseBandMask);
    m_bankText = reader.Raw(gsm_rows::kBandMask, nullptr);
    for (uint32_t band = kGsmBand850; band <= kGsmBandPcs1900; ++band) {
        const ConfigRow& row = gsm_rows::kC0Arfcn[band];
        const int32_t arfcn = reader.Integer(row);
        if (!IsGsmArfcnInBand(band, arfcn)) {
            reader.Refuse(row, nullptr, std::to_string(arfcn), "not a channel of the band");
        }
        m_c0[band] = static_cast<uint32_t>(arfcn);
    }
}

uint8_t IGsmInterface::LookUpCarkit(uint32_t band, uint32_t path) const {
    uint8_t carkit = 0;
    m_carkitMapping->GetLegacyCarkit(static_cast<uint8_t>(band), path, &carkit);
    return carkit;
}

void IGsmInterface::CheckBand(uint32_t band, const char* refusalLine) {
    if (band >= kGsmBand850 && band <= kGsmBandPcs1900) {
        return;
    }
    LogError(m_gsmHandleId, refusalLine, static_cast<int>(band));
    m_gsmStatus.SetError(1002, "Invalid band enum value");
    throw m_gsmStatus;
}

uint8_t IGsmInterface::GetRfPort(uint32_t handleId, uint8_t bandIndex, uint32_t portType) {
    // A band without a mapping names the instrument's carkit, as the port switch reads it.
    const int8_t carkit =
        m_rfPort->GetRfCarkit(bandIndex, static_cast<uint8_t>(portType),
                              static_cast<int8_t>(LookUpCarkit(bandIndex + 1u, portType)));
    return m_rfPort->GetRfPort(handleId, bandIndex, static_cast<uint8_t>(portType), carkit);
}

int IGsmInterface::SwitchAndConfigTxPort(uint32_t band) {
    CheckBand(band, "IGsmInterface::SwitchAndConfigTxPort(): Invalid band enum value %d.");
    const uint8_t carkit = LookUpCarkit(band, kGsmPathTx);
    m_rfPort->SwitchTxPortAndConfigCableLoss(static_cast<uint16_t>(band - 1),
                                             static_cast<int8_t>(carkit), 0, 0);
    return 0;
}

int IGsmInterface::SwitchAndConfigRxPort(uint32_t path, uint32_t band) {
    CheckBand(band, "IGsmInterface::SwitchAndConfigRxPort(): Invalid band enum value %d.");
    const uint8_t carkit = LookUpCarkit(band, path);
    m_rfPort->SwitchRxPortAndConfigCableLoss(static_cast<uint16_t>(band - 1),
                                             static_cast<int8_t>(carkit), 0, 0,
                                             path == kGsmPathRxDiversity);
    return 0;
}

int IGsmInterface::SwitchAndConfigMultipleRxPort(uint32_t band) {
    CheckBand(band, "IGsmInterface::SwitchAndConfigMultipleRxPort(): Invalid band enum value %d.");
    const auto mainCarkit = static_cast<int8_t>(LookUpCarkit(band, kGsmPathRx));
    const auto diversityCarkit = static_cast<int8_t>(LookUpCarkit(band, kGsmPathRxDiversity));
    const auto bandIndex = static_cast<uint16_t>(band - 1);
    RfPortList list{};
    list.enablePortCount = 2;
    list.rfPort[0] = m_rfPort->GetRfPort(m_gsmHandleId, bandIndex, RF_PORT_TYPE_RX, mainCarkit);
    list.rfPort[1] =
        m_rfPort->GetRfPort(m_gsmHandleId, bandIndex, RF_PORT_TYPE_RXD, diversityCarkit);
    m_rfPort->SwitchMultiRxPortsWithCallback(list, mainCarkit, diversityCarkit);
    // A failed carkit-mode query fails the step: read as no, it would compensate by band.
    if (m_rfPort->IsCarkitMode()) {
        m_rfPort->ConfigRxBroadcastCableLossForCarkits(bandIndex, mainCarkit, diversityCarkit);
    } else {
        m_rfPort->ConfigRxBroadcastCableLoss(bandIndex, list);
    }
    return 0;
}

bool IGsmInterface::IsCarkitBypassed(uint32_t band, uint32_t path) {
    if (!m_carkitMapping->IsMappingLoaded()) {
        return false;
    }
    uint8_t carkit = 0;
    if (!m_carkitMapping->GetLegacyCarkit(static_cast<uint8_t>(band), path, &carkit)) {
        return false;
    }
    return m_carkitMapping->IsCarkitDefined(carkit);
}

bool IGsmInterface::IsRxBroadcastSupported(uint32_t handleId) {
    S_GGE_SPECIFIC_SETTINGS settings{};
    // An instrument library without the settings query refuses it; the log line is the one
    // log readers know for that refusal, spelling included.
    if (!AnsweredCalls([handleId](int32_t) {
             LogError(handleId, "Not implemented, return defalut no supported");
         }).VANTIX_GGE_GET_SpecificSettings_r(static_cast<int>(handleId), &settings)) {
        // A failed query may have written anything; it never reads as "supported".
        settings = S_GGE_SPECIFIC_SETTINGS{};
    }
    if (settings.rxBroadcastSupported == 0) {
        return false;
    }
    TIniFile* cfg = m_gsmOwner != nullptr ? m_gsmOwner->GetCfg() : nullptr;
    return cfg != nullptr ? cfg->ReadBool(kGsmCommonSection, "Rx Broadcast Support", true) : true;
}

}  // namespace QUORCalibrationLibrary
