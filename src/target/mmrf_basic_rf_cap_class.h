#pragma once
// CMmrfBasicRfCapClass: a copy of the phone's multi-mode RF capability block, taken when the
// deriving interface is built, and the RF capability tables of the V7 class that holds them.

#include <cstddef>
#include <cstdint>

#include "handle_view/item_handle_view.h"
#include "platform/quor_core_mmrf_rx_v7_records.h"
#include "target/mmrf_interface.h"
#include "target/mmrf_rf_capability_tables.h"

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
    kMmrfItemSupportGainModeExtension = 63,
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
    // support_gain_mode_extension: the 1,108-byte gain-step tables, slots 8 and 9 and eLNA 7.
    bool IsGainModeExtension() const {
        return (MmrfItem(kMmrfItemSupportGainModeExtension) & 1u) != 0;
    }

    // The Rx gain-step tables, per power mode (0 HPM, 1 LPM): block `powerMode` of the layout
    // the extension selects; all zero when the phone gave none. A step beyond the table reads
    // zero; the counts are the phone's as given.
    MmrfRxGainStepTableExtended GainStepTable(uint32_t powerMode) const;
    uint8_t GetScGainStepCount(uint32_t powerMode) const;
    int16_t GetScGainStepDlPower(uint32_t powerMode, size_t step) const;
    void GetScGainStepLnaIndex(uint32_t powerMode, size_t step, uint8_t* eLna, uint8_t* iLna,
                               bool* direct) const;
    uint8_t GetScGainStepSlot(uint32_t powerMode, size_t step) const;
    uint8_t GetGbgGainStepCount(uint32_t powerMode) const;
    int16_t GetGbgGainStepDlPower(uint32_t powerMode, size_t step) const;
    void GetGbgGainStepLnaIndex(uint32_t powerMode, size_t step, uint8_t* eLna, uint8_t* iLna0,
                                uint8_t* iLna1) const;
    // GBG steps, in step order, whose level differs from the previous step's (0 before step 0).
    uint8_t GetGbgDistinctDlPowerCount(uint32_t powerMode) const;
    bool IsScGainModeUsed(uint32_t powerMode, uint8_t eLna, uint8_t iLna) const;
    bool IsGbgGainModeUsed(uint32_t powerMode, uint8_t eLna, uint8_t iLna0, uint8_t iLna1) const;
    const S_MMRF_UE_CAPABILITY& MmrfCapability() const { return m_mmrfCapability; }

  protected:
    void SetRfCapabilityTables(MmrfRfCapabilityTables* tables) { m_tables = tables; }

  private:
    S_MMRF_UE_CAPABILITY m_mmrfCapability{};
    MmrfRfCapabilityTables* m_tables = nullptr;
};

}  // namespace QUORCalibrationLibrary
