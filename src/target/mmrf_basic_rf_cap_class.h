#pragma once
// CMmrfBasicRfCapClass: a copy of the phone's multi-mode RF capability block, taken when the
// deriving interface is built, and the RF capability tables of the V7 class that holds them.

#include <cstddef>
#include <cstdint>

#include "handle/item_handle_view.h"
#include "target/mmrf_rf_capability_tables.h"
#include "target/mmrf_interface.h"

namespace QUORCalibrationLibrary {

// Item positions of the block read by the multi-mode RF bases.
enum E_MMRF_BASE_ITEM : size_t {
    kMmrfItemRatmapCalResultShareAfc = 1,
    kMmrfItemRatmapSupportTas = 7,
    kMmrfItemRatmapSupportToolUsage = 9,
    kMmrfItemSupportMmCmrInfo = 27,
    kMmrfItemTstDutRouteSizeVersion = 50,
    kMmrfItemSupportEnDynamicQueryCfg = 52,
    kMmrfItemSupportEnQueryNsftRouteRel = 57,
    kMmrfItemSupportBwPartExtension = 64,
    kMmrfItemSupportDummyWaveformVersionInfo = 97,
};

class CMmrfBasicRfCapClass : public IMmrfInterface {
  public:
    CMmrfBasicRfCapClass();
    ~CMmrfBasicRfCapClass() override;

    // Copies the block the handle's getter returns; a failed getter passes its error on.
    void CopyMmrfCapability(IItemHandle* handle);
    // Null until a V7 class has built its tables.
    MmrfRfCapabilityTables* GetRfCapabilityTables() const { return m_tables; }

    uint32_t MmrfItem(size_t item) const { return m_mmrfCapability.items[item]; }
    const S_MMRF_UE_CAPABILITY& MmrfCapability() const { return m_mmrfCapability; }

  protected:
    void SetRfCapabilityTables(MmrfRfCapabilityTables* tables) { m_tables = tables; }

  private:
    S_MMRF_UE_CAPABILITY m_mmrfCapability{};
    MmrfRfCapabilityTables* m_tables = nullptr;
};

}  // namespace QUORCalibrationLibrary
