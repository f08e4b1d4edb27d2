#pragma once
// IWorldModeIdInterface: which RATs the phone's world mode supports, from the multi-mode RF
// world-mode word when the phone has it, else from the GSM/EDGE world-mode item.

#include <cstdint>

#include "handle_view/item_handle_view.h"
#include "target/mmrf_basic_rf_cap_class.h"

namespace QUORCalibrationLibrary {

class IWorldModeIdInterface : public CMmrfBasicRfCapClass {
  public:
    explicit IWorldModeIdInterface(IItemHandle* handle);
    ~IWorldModeIdInterface() override;

    bool IsWorldModeIdValid() const;
    bool IsGsmWorldModeSupported() const;
    bool IsTdscdmaWorldModeSupported() const;
    bool IsWorldModeBit4Supported() const;
    bool IsWcdmaWorldModeSupported() const;
    bool IsLteWorldModeSupported() const;
    bool IsWorldModeBit8Supported() const;

  private:
    uint16_t GgeWorldMode() const;
    uint32_t Word() const;

    uint8_t m_useMmrf = 0;
    uint8_t m_ggeItems[128] = {};  // the items answer of the GSM/EDGE capability record
    IItemHandle* m_handle;
};

}  // namespace QUORCalibrationLibrary
