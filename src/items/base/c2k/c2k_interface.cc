#include "items/base/c2k/c2k_interface.h"

#include <cstring>
#include <string>

#include "foundation/common/hex_text.h"
#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr uint32_t kV3CapabilityFormat = 1;
// The word of the DPD flag, PA bias and 1xRTT-only bits.
constexpr size_t kV3FeatureWord = 7;
constexpr size_t kV3DpdBandWord = 4;
}  // namespace

IC2kInterface::IC2kInterface(IItemHandle* owner, uint32_t handleId, CQuorErrorStatus* status)
    : m_targetAccess(owner, handleId), m_c2kOwner(owner), m_c2kHandleId(handleId) {
    m_carkitMapping = std::make_unique<CMmrfCarkitMappingHandleClass>(owner, RAT_INDEX_C2K);
    m_rfPort = std::make_unique<CRfPortHandleClass>(handleId, RAT_INDEX_C2K,
                                                    ResolveRfPortOwner(handleId), status);
}

IC2kInterface::~IC2kInterface() {
    m_rfPort.reset();
    m_carkitMapping.reset();
    m_legacy.reset();
    m_v3.reset();
}

void IC2kInterface::GetAfcDac() {
    Log(m_c2kHandleId, "IC2kInterface::GetAfcDac()");
}

void IC2kInterface::GetUeCapability(uint32_t handleId) {
    Log(handleId, "IC2kInterface::GetUeCapability()");
    unsigned int format = 0;
    // Without an answer the format stays 0 and the legacy record is asked.
    if (!AnsweredCalls().QUOR_C2K_GetCapabilityFormat(static_cast<int>(handleId), &format)) {
        format = 0;
    }
    if (format == kV3CapabilityFormat) {
        GetUeCapabilityV3(handleId);
        return;
    }
    m_legacy.reset();
    m_legacy = std::make_unique<CC2kTargetCapability>(handleId);
    std::memcpy(m_legacyCapability, m_legacy->Words(), sizeof m_legacyCapability);
    m_rfChipId = m_legacyCapability[4];
}

void IC2kInterface::GetUeCapabilityV3(uint32_t handleId) {
    Log(handleId, "IC2kInterface::GetUeCapabilityV3()");
    m_v3.reset();
    m_v3 = std::make_unique<CC2kTargetCapabilityV3>(handleId);
    std::memcpy(m_v3Capability, m_v3->Words(), sizeof m_v3Capability);
    m_rfChipId = m_v3Capability[0] & 0xFFFFu;
}

uint32_t IC2kInterface::GetRfId(uint32_t handleId) {
    Log(handleId, "IC2kInterface::GetRfId()");
    if (m_legacy == nullptr) {
        GetUeCapability(handleId);
    }
    return m_rfChipId;
}

bool IC2kInterface::BandBit(uint32_t word, uint32_t bandClass) {
    return bandClass < kC2kBandClassCount && ((word >> bandClass) & 1u) != 0;
}

bool IC2kInterface::IsBandSupported(uint32_t handleId, uint32_t bandClass, uint32_t configMask) {
    Log(handleId, "IC2kInterface::IsBandSupported() band(%d), ui_band_support(0x%X)",
        static_cast<int>(bandClass), configMask);
    if (m_legacy == nullptr) {
        GetUeCapability(handleId);
    }
    return BandBit(m_legacyCapability[0], bandClass) && BandBit(configMask, bandClass);
}

bool IC2kInterface::IsBandSupported_RxD(uint32_t handleId, uint32_t bandClass,
                                        uint32_t configMask) {
    Log(handleId, "IC2kInterface::IsBandSupported_RxD() band(%d), ui_band_support(0x%X)",
        static_cast<int>(bandClass), configMask);
    if (m_legacy == nullptr) {
        GetUeCapability(handleId);
    }
    if (m_legacyCapability[2] == 0) {
        return false;
    }
    return BandBit(m_legacyCapability[1], bandClass) && BandBit(configMask, bandClass);
}

bool IC2kInterface::IsBandSupportedV3(uint32_t handleId, uint32_t bandClass, uint32_t configMask) {
    Log(handleId, "IC2kInterface::IsBandSupportedV3() band(%d), ui_band_support(0x%X)",
        static_cast<int>(bandClass), configMask);
    if (m_v3 == nullptr) {
        GetUeCapabilityV3(handleId);
    }
    return BandBit(m_v3Capability[1], bandClass) && BandBit(configMask, bandClass);
}

bool IC2kInterface::IsBandSupportedV3_RxD(uint32_t handleId, uint32_t bandClass,
                                          uint32_t configMask) {
    Log(handleId, "IC2kInterface::IsBandSupportedV3_RxD() band(%d), ui_band_support(0x%X)",
        static_cast<int>(bandClass), configMask);
    if (m_v3 == nullptr) {
        GetUeCapabilityV3(handleId);
    }
    return BandBit(m_v3Capability[2], bandClass) && BandBit(configMask, bandClass);
}

bool IC2kInterface::IsV3CapabilityBit4Clear() {
    if (m_v3 == nullptr) {
        GetUeCapabilityV3(m_c2kHandleId);
    }
    return (m_v3Capability[kV3FeatureWord] & (1u << 4)) == 0;
}

uint32_t IC2kInterface::GetV3DpdBandWord() {
    if (m_v3 == nullptr) {
        GetUeCapabilityV3(m_c2kHandleId);
    }
    return m_v3Capability[kV3DpdBandWord];
}

bool IC2kInterface::IsV3DpdFlagKept() {
    if (m_v3 == nullptr) {
        GetUeCapabilityV3(m_c2kHandleId);
    }
    return (m_v3Capability[kV3FeatureWord] & (1u << 2)) != 0;
}

bool IC2kInterface::IsV3PaBiasKept() {
    if (m_v3 == nullptr) {
        GetUeCapabilityV3(m_c2kHandleId);
    }
    return (m_v3Capability[kV3FeatureWord] & (1u << 3)) != 0;
}

namespace {
// Bit n selects band class n.
constexpr ConfigRow kC2kBandRow{
    kC2kCommonSection,         "C2K_BAND", ConfigKind::kHexMask, "", 0, 0xFFFF, "0x00",
    "the band classes 0 to 15"};
}  // namespace

void IC2kInterface::ParseC2kCalibrationConfig(uint32_t handleId, TIniFile* cfg) {
    Log(handleId, "IC2kInterface::ParseC2kCalibrationConfig()");
    const std::string text =
        cfg != nullptr ? cfg->ReadString(kC2kCommonSection, "C2K_BAND", "0x00") : "0x00";
    m_bandMask = HexStringToUInt(text.c_str());
}

void IC2kInterface::RequireC2kBandSelection(TIniFile* cfg, CQuorErrorStatus& status) {
    // An item that calibrates the selected band classes needs one: a mask that selects none
    // would calibrate nothing and pass, and text that is no hexadecimal number would read as
    // such a mask.
    ConfigReader reader(cfg, status);
    if (m_emptySelectionPasses) {
        const std::string text = reader.Raw(kC2kBandRow, nullptr);
        uint64_t value = 0;
        if (!ParseConfigHex(text, &value) || value > 0xFFFFFFFFu) {
            reader.Refuse(kC2kBandRow, nullptr, text, "not a hexadecimal mask");
        }
        m_bandMask = static_cast<uint32_t>(value);
        return;
    }
    m_bandMask = reader.Selection(kC2kBandRow);
    // So would a selection of band classes the phone lacks ("1e300" reads as 0x1E300).
    if (GetFirstSupportedBand(m_c2kHandleId, 0) >= kC2kBandClassCount) {
        status.SetError(4004, "[C2K Common] C2K_BAND selects no band class the phone supports");
        throw status;
    }
}

uint32_t IC2kInterface::GetFirstSupportedBand(uint32_t handleId, uint32_t) {
    unsigned int format = 0;
    if (!AnsweredCalls().QUOR_C2K_GetCapabilityFormat(static_cast<int>(handleId), &format)) {
        format = 0;
    }
    for (uint32_t band = 0; band < kC2kBandClassCount; ++band) {
        const bool supported = format == kV3CapabilityFormat
                                   ? IsBandSupportedV3(handleId, band, m_bandMask)
                                   : IsBandSupported(handleId, band, m_bandMask);
        if (supported) {
            return band;
        }
    }
    return kC2kBandClassNone;
}

uint8_t IC2kInterface::Carkit(uint32_t bandClass, uint32_t pathType) const {
    uint8_t carkit = kLegacyCarkitNotFound;
    if (!m_carkitMapping->GetLegacyCarkit(static_cast<uint8_t>(bandClass), pathType, &carkit)) {
        carkit = kLegacyCarkitNotFound;
    }
    return carkit;
}

bool IC2kInterface::IsCarkitBypassed(uint32_t bandClass, uint32_t pathType) const {
    if (!m_carkitMapping->IsMappingLoaded()) {
        return false;
    }
    uint8_t carkit = kLegacyCarkitNotFound;
    if (!m_carkitMapping->GetLegacyCarkit(static_cast<uint8_t>(bandClass), pathType, &carkit)) {
        return false;
    }
    return m_carkitMapping->IsCarkitDefined(carkit);
}

int32_t IC2kInterface::ConfigRxdInstrumentPort(uint32_t handleId, uint32_t bandClass,
                                               uint32_t pathType) {
    const auto carkit = static_cast<int8_t>(Carkit(bandClass, pathType));
    // Handed back: the answer is the port itself, not a code.
    return ReturnedCalls().VANTIX_C2K_GetRfPort_r(static_cast<int>(handleId), bandClass, pathType,
                                                  carkit);
}

void IC2kInterface::SwitchAndConfigTxPort(uint32_t bandClass) {
    m_rfPort->SwitchTxPortAndConfigCableLoss(
        static_cast<uint16_t>(bandClass), static_cast<int8_t>(Carkit(bandClass, RF_PORT_TYPE_TX)),
        0, 0);
}

void IC2kInterface::SwitchAndConfigRxPort(uint32_t pathType, uint32_t bandClass) {
    m_rfPort->SwitchRxPortAndConfigCableLoss(static_cast<uint16_t>(bandClass),
                                             static_cast<int8_t>(Carkit(bandClass, pathType)), 0, 0,
                                             pathType == RF_PORT_TYPE_RXD);
}

}  // namespace QUORCalibrationLibrary
