#pragma once
// IWcdmaCapabilityInterface: what the phone can do in WCDMA, as a copy of the handle's WCDMA
// capability record taken when the object is built (never asked again), beside the world-mode
// answer and the multi-mode RF capability block of its base.

#include <cstdint>

#include "handle_view/item_handle_view.h"
#include "target/world_mode_id_interface.h"

namespace QUORCalibrationLibrary {

// Calibration items of the WCDMA RF capability answer that the WCDMA classes read.
enum WcdmaCalibrationItem : uint32_t {
    kWcdmaCalItemUbinModeSwitchSupport = 7,
    kWcdmaCalItemNvramAccessInterface = 8,
    kWcdmaCalItemRxGainLpmOffset = 9,
    kWcdmaCalItemElnaAddition = 13,
    kWcdmaCalItemApcExtend = 14,
    kWcdmaCalItemElnaAdditionDiversityPath = 15,
};

// Bits of the WCDMA capability word.
inline constexpr uint32_t kWcdmaCapabilityRxdBit = 1u << 6;
inline constexpr uint32_t kWcdmaCapabilityPaDriftBit = 1u << 9;
inline constexpr uint32_t kWcdmaCapabilitySkipGainModeBit = 1u << 12;

// The band bit of a band index 0 to 18; 0 for any other index.
uint32_t WcdmaBandBit(uint32_t bandIndex);

class IWcdmaCapabilityInterface : public IWorldModeIdInterface {
  public:
    IWcdmaCapabilityInterface(IItemHandle* owner, bool constructVirtualBases);
    ~IWcdmaCapabilityInterface() override;

    // An external LNA for the band on the diversity path (path not 0) or the main path.
    bool IsElnaSupported(uint32_t handleId, uint32_t bandIndex, uint32_t path) const;
    bool IsElnaSupportedOnAnyPath(uint32_t handleId, uint32_t bandIndex) const;
    // 0 none, 1 only diversity, 2 only main, 3 both.
    uint32_t GetElnaPathType(uint32_t handleId, uint32_t bandIndex) const;
    // 1 for the scheme (3, 1), 2 for (6, 3), else 0.
    uint32_t GetRxGainLpmOffsetType() const;
    // The Tx (bits 4-7) and Rx (bits 8-11) NVRAM access levels; 0 when not capable.
    uint32_t GetCapabilityLevel() const;
    uint32_t GetRxCapabilityLevel() const;
    bool IsPaDriftCompSupported() const;
    // From the world mode when valid, else whether the target has "QUOR_3Grf_GetRFID"; a
    // support query that fails answers false and names itself in `failedQuery` when given.
    bool IsWcdmaSupported(uint32_t handleId, const char** failedQuery = nullptr) const;

    const S_WCDMA_UE_CAPABILITY& WcdmaCapability() const { return m_wcdmaCapability; }
    uint32_t CalibrationItem(uint32_t item) const;

  private:
    void ReadCapability(IItemHandle* owner);

    S_WCDMA_UE_CAPABILITY m_wcdmaCapability{};
};

}  // namespace QUORCalibrationLibrary
