#include "items/base/tdscdma/tdscdma_interface.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/sibling_calls.h"
#include "target/call_failures.h"

namespace QUORCalibrationLibrary {
namespace {
constexpr unsigned int kResetTimeoutMs = 5000;

// The NV bands of each band A to F: a bit per NV band.
constexpr uint8_t kNvBandsOfBand[kTdscdmaBandCount] = {0x03, 0x05, 0x01, 0x08, 0x10, 0x01};

bool ElnaBit(uint32_t word, uint32_t nvBand, uint32_t firstBit) {
    if (nvBand > 1) {
        return false;
    }
    return ((word >> (firstBit + nvBand)) & 1u) != 0;
}
}  // namespace

ITdscdmaInterface::ITdscdmaInterface(IItemHandle* owner, CQuorErrorStatus* status,
                                     bool /*constructVirtualBases*/)
    : ITdscdmaCapabilityInterface(owner, false) {
    m_carkitMapping = std::make_unique<CMmrfCarkitMappingHandleClass>(owner, RAT_INDEX_TDSCDMA);
    const uint32_t handleId = owner != nullptr ? owner->GetHandleId() : 0;
    m_rfPort = std::make_unique<CRfPortHandleClass>(handleId, RAT_INDEX_TDSCDMA,
                                                    ResolveRfPortOwner(handleId), status);
}

ITdscdmaInterface::~ITdscdmaInterface() {
    m_rfPort.reset();
    m_carkitMapping.reset();
}

bool ITdscdmaInterface::SetAfcDac(uint32_t dac) {
    return TdscdmaOwner() != nullptr && TdscdmaOwner()->SetAfcDac(dac);
}

bool ITdscdmaInterface::IsTDANVBandSupported(uint32_t handleId, uint32_t nvBand,
                                             uint16_t cfgMask) const {
    const uint16_t support = TdscdmaCapability().bandSupport;
    Log(handleId,
        "ITdscdmaCalibrationInterface::IsTDANVBandSupported(): UeBandSupport (%X), CFG mask "
        "(%X), NV_BAND(%d)",
        support, cfgMask, static_cast<int>(nvBand));
    if (nvBand >= kTdscdmaNvBandCount) {
        return false;
    }
    const uint32_t bands = support & cfgMask;
    for (uint32_t band = 0; band < kTdscdmaBandCount; ++band) {
        if ((bands >> band & 1u) != 0 && (kNvBandsOfBand[band] >> nvBand & 1u) != 0) {
            return true;
        }
    }
    return false;
}

uint8_t ITdscdmaInterface::GetFirstSupportedNvBand(uint32_t handleId, uint16_t cfgMask) const {
    for (uint8_t nvBand = 0; nvBand < kTdscdmaNvBandCount; ++nvBand) {
        if (IsTDANVBandSupported(handleId, nvBand, cfgMask)) {
            return nvBand;
        }
    }
    return 0;
}

uint8_t ITdscdmaInterface::GetNvBandByUarfcn(uint16_t uarfcn) {
    const float f = static_cast<float>(uarfcn / 5.0);
    if (f >= 2010.0f && f <= 2025.0f) {
        return 1;
    }
    if (f >= 1930.0f && f <= 1990.0f) {
        return 2;
    }
    if (f >= 2570.0f && f <= 2620.0f) {
        return 3;
    }
    if (f >= 2300.0f && f <= 2400.0f) {
        return 4;
    }
    return 0;
}

bool ITdscdmaInterface::IsTxFeatureSupported(uint32_t nvBand) const {
    return ElnaBit(TdscdmaCalibrationItem(kTdscdmaCalItemElnaInfo), nvBand, 2);
}

bool ITdscdmaInterface::GetRxFeatureFlag(uint32_t nvBand) const {
    return ElnaBit(TdscdmaCalibrationItem(kTdscdmaCalItemElnaInfo), nvBand, 4);
}

uint8_t ITdscdmaInterface::Carkit(uint32_t band, uint32_t portType) const {
    uint8_t carkit = kLegacyCarkitNotFound;
    m_carkitMapping->GetLegacyCarkit(static_cast<uint8_t>(band), portType, &carkit);
    return carkit;
}

uint8_t ITdscdmaInterface::GetRfPort(uint32_t handleId, uint32_t band, uint32_t portType) {
    const auto carkit = static_cast<int8_t>(Carkit(band, portType));
    // Handed back: the answer is the port itself, not a code.
    return static_cast<uint8_t>(ReturnedCalls().VANTIX_TDSCDMA_GetRfPort_r(
        static_cast<int>(handleId), band, portType, carkit));
}

int ITdscdmaInterface::SwitchAndConfigTxPort(uint32_t band) {
    m_rfPort->SwitchTxPortAndConfigCableLoss(
        static_cast<uint16_t>(band), static_cast<int8_t>(Carkit(band, RF_PORT_TYPE_TX)), 0, 0);
    return 0;
}

int ITdscdmaInterface::SwitchAndConfigRxPort(uint32_t band) {
    m_rfPort->SwitchRxPortAndConfigCableLoss(static_cast<uint16_t>(band),
                                             static_cast<int8_t>(Carkit(band, RF_PORT_TYPE_RX)), 0,
                                             0, false);
    return 0;
}

void ITdscdmaInterface::InitTdscdmaRf(uint32_t handleId) {
    CQuorErrorStatus status;
    status.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
    CodeOnlyCallFailure failure(handleId, status);
    CheckedCalls(failure)
        .WithFailureAction([handleId](int32_t) { LogError(handleId, "Target < Init TDSCDMA RF"); })
        .ZEB_CAL_tl1_reset_r(static_cast<int>(handleId), kResetTimeoutMs);
    Log(handleId, "Target < Init TDSCDMA RF");
}

TdscdmaSpecificSettings ITdscdmaInterface::ReadSpecificSettings(uint32_t handleId,
                                                                CQuorErrorStatus& status) {
    constexpr char kQuery[] = "VANTIX_TDSCDMA_GET_SpecificSettings_r";
    TdscdmaSpecificSettings settings{};
    if (!AnsweredCalls([handleId](int32_t) {
             LogError(handleId, "VANTIX_TDSCDMA_GET_SpecificSettings_r is not yet implemented");
         }).VANTIX_TDSCDMA_GET_SpecificSettings_r(static_cast<int>(handleId), &settings)) {
        status.SetError(5011, kQuery);
        throw status;
    }
    return settings;
}

}  // namespace QUORCalibrationLibrary
