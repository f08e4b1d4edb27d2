#pragma once
// CMMC2kCapIdClass: the C2K DCXO item of phones with the multi-mode C2K command set. So far
// it takes a CAP ID calibrated on another RAT and sends it with the default initial DAC and
// slope to the phone's C2K AFC data (or the multi-mode AFC setting).

#include <cstdint>

#include "items/c2k/mmc2k_afc_class.h"

namespace QUORCalibrationLibrary {

class CMMC2kCapIdClass : public CMMC2kAfcClass {
  public:
    CMMC2kCapIdClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CMMC2kCapIdClass() override;

    void WriteCapIdByInput(uint32_t capId);
    int32_t GetCapId() const { return AfcData().capId; }
};

}  // namespace QUORCalibrationLibrary
