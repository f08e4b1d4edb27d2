#pragma once
// ITdscdmaCapabilityInterface: what the phone can do in TD-SCDMA, as a copy of the handle's
// TD-SCDMA capability record taken when the object is built.

#include <cstdint>

#include "handle_view/item_handle_view.h"
#include "target/world_mode_id_interface.h"

namespace QUORCalibrationLibrary {

// Calibration items of the TD-SCDMA RF capability answer (words 3 to 11 of the answer).
enum TdscdmaCalibrationItem : uint32_t {
    kTdscdmaCalItemTadc = 0,
    kTdscdmaCalItemMultiRatAfcBitmap = 2,
    kTdscdmaCalItemUbinInfo = 6,
    kTdscdmaCalItemNvramVerAccessCon = 7,
    kTdscdmaCalItemElnaInfo = 8,
};

class ITdscdmaCapabilityInterface : public IWorldModeIdInterface {
  public:
    ITdscdmaCapabilityInterface(IItemHandle* owner, bool constructVirtualBases);
    ~ITdscdmaCapabilityInterface() override;

    // From the world mode when valid, else bit 2 of the target's option bits (false when the
    // option query fails, which names the query in `failedQuery` when given).
    bool IsTdscdmaSupported(uint32_t handleId, const char** failedQuery = nullptr) const;

    const S_TDSCDMA_UE_CAPABILITY& TdscdmaCapability() const { return m_tdscdmaCapability; }
    uint32_t TdscdmaCalibrationItem(uint32_t item) const;

  protected:
    IItemHandle* TdscdmaOwner() const { return m_tdscdmaOwner; }

  private:
    void ReadCapability();

    S_TDSCDMA_UE_CAPABILITY m_tdscdmaCapability{};
    IItemHandle* m_tdscdmaOwner;
};

}  // namespace QUORCalibrationLibrary
