#include "items/base/gsm/gsm_capability_interface.h"

namespace QUORCalibrationLibrary {

IGsmCapabilityInterface::IGsmCapabilityInterface(IItemHandle* owner, bool)
    : IWorldModeIdInterface(owner), m_capabilityOwner(owner) {
    ReadCapability();
}

IGsmCapabilityInterface::~IGsmCapabilityInterface() = default;

void IGsmCapabilityInterface::ReadCapability() {
    m_ggeCapability = S_GGE_UE_CAPABILITY{};
    if (m_capabilityOwner != nullptr) {
        m_capabilityOwner->GetGgeUeCapability(&m_ggeCapability);
    }
}

bool IGsmCapabilityInterface::IsGsmSupported(uint32_t) const {
    return IsWorldModeIdValid() ? IsGsmWorldModeSupported() : true;
}

bool IGsmCapabilityInterface::IsBandSupported(uint32_t band) const {
    if (band < 1 || band > 4) {
        return false;
    }
    const uint16_t rxd = GgeItem(kGgeItemRxdSupportBandBitmap);
    return IsGgeItemBitSet(kGgeItemEnhanceRxCmdSupport, 0) && (rxd & 1u) != 0 &&
           ((rxd >> 2) >> (band - 1) & 1u) != 0;
}

bool IGsmCapabilityInterface::IsBandBitmapBitSet(size_t item, uint32_t n) const {
    const uint16_t word = GgeItem(item);
    return (word & 0x3u) == 0x3u && n < 14 && ((word >> 2) >> n & 1u) != 0;
}

bool IGsmCapabilityInterface::IsCapabilityBitSet(uint32_t n) const {
    return IsBandBitmapBitSet(kGgeItemElnaSupportBandBitmap, n);
}

bool IGsmCapabilityInterface::IsElnaBypassBitSet(uint32_t n) const {
    return IsBandBitmapBitSet(kGgeItemElnaBypassSupportBandBitmap, n);
}

bool IGsmCapabilityInterface::GetCapabilityFlag() const {
    return IsGgeItemBitSet(kGgeItemTelematicsVoltTempEnhance, 0);
}

bool IGsmCapabilityInterface::GetCapabilityLevel() const {
    return (GgeItem(kGgeItemBatTempComp) & 0x5u) == 0x5u;
}

bool IGsmCapabilityInterface::IsBatteryTempCompVersionOne() const {
    const uint16_t word = GgeItem(kGgeItemBatTempComp);
    return (word & 1u) != 0 && (word & 0xFE00u) == 0x200u;
}

void IGsmCapabilityInterface::GetCapabilityBits(uint8_t out[5]) const {
    for (uint32_t b = 0; b < 5; ++b) {
        out[b] = static_cast<uint8_t>(m_ggeCapability.bandSupport >> b & 1u);
    }
}

}  // namespace QUORCalibrationLibrary
