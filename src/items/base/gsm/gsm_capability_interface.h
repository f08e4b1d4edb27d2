#pragma once
// IGsmCapabilityInterface: what the phone can do in GSM/EDGE, as one item sees it. The record
// is a copy of the handle's GSM/EDGE capability taken when the item is built; none of the
// questions asks the phone again. Item words carry "valid" in bit 0; band bitmaps also
// "supported" in bit 1 and the band bits from bit 2 on.

#include <cstddef>
#include <cstdint>

#include "handle_view/item_handle_view.h"
#include "target/world_mode_id_interface.h"

namespace QUORCalibrationLibrary {

// The GSM/EDGE calibration item indexes are kGgeItem* of handle_view/target_information.h.

// Bits of the GSM/EDGE capability word.
inline constexpr uint32_t kGgeCapabilityGprs = 1u << 1;
inline constexpr uint32_t kGgeCapabilityGmskClosedLoop = 1u << 9;
inline constexpr uint32_t kGgeCapabilityTxpcRecord = 1u << 10;  // the phone keeps a TXPC record
inline constexpr uint32_t kGgeCapabilityEpskClosedLoop = 1u << 12;
inline constexpr uint32_t kGgeCapabilityAuxTempAdc = 1u << 14;
inline constexpr uint32_t kGgeCapabilityBsiTempAdc = 1u << 15;

class IGsmCapabilityInterface : public IWorldModeIdInterface {
  public:
    // Takes the capability copy through the owner's getter, which throws when the phone
    // query fails. The flag exists for the most-derived object; C++ builds virtual bases once.
    IGsmCapabilityInterface(IItemHandle* owner, bool constructVirtualBases);
    ~IGsmCapabilityInterface() override;

    // The world mode's answer when the phone has a valid world-mode id, otherwise true.
    bool IsGsmSupported(uint32_t handleId) const;
    // The band (1 to 4) has an Rx diversity path: enhanced Rx commands and the band's bit.
    bool IsBandSupported(uint32_t band) const;
    // External LNA (and its bypass) on band bit n.
    bool IsCapabilityBitSet(uint32_t n) const;
    bool IsElnaBypassBitSet(uint32_t n) const;
    // The wide-temperature TX data form is used.
    bool GetCapabilityFlag() const;
    bool GetCapabilityLevel() const;
    bool IsBatteryTempCompVersionOne() const;
    // out[b] = bit b of the band support word, b = 0 to 4.
    void GetCapabilityBits(uint8_t out[5]) const;

    const S_GGE_UE_CAPABILITY& GgeCapability() const { return m_ggeCapability; }
    uint16_t GgeItem(size_t index) const { return m_ggeCapability.calibrationItems[index]; }
    bool IsGgeItemBitSet(size_t index, uint32_t bit) const {
        return (GgeItem(index) >> bit & 1u) != 0;
    }
    bool HasCapabilityBits(uint32_t bits) const { return (m_ggeCapability.capability & bits) != 0; }

  protected:
    void ReadCapability();

    S_GGE_UE_CAPABILITY m_ggeCapability{};
    IItemHandle* m_capabilityOwner;

  private:
    bool IsBandBitmapBitSet(size_t item, uint32_t n) const;
};

}  // namespace QUORCalibrationLibrary
