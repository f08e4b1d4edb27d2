#pragma once
// CMMC2kCapIdClass: the C2K DCXO item of phones with the multi-mode C2K command set. It
// searches the CAP ID as the legacy DCXO item does, with the multi-mode transmitter and AFC
// commands, then calibrates the AFC on top of the chosen CAP ID as the multi-mode AFC item
// does, and outside the multi-mode AFC mode pushes the AFC result and then the CAP ID to the
// other RATs that share the crystal.
//
// It is also the target of a CAP ID calibrated on another RAT: only the CAP ID of the phone's
// C2K AFC data (or of the target AFC setting) changes; a calibrated DAC and slope stay.

#include <cstdint>

#include "items/c2k/c2k_afc_settings.h"
#include "items/c2k/mmc2k_afc_class.h"

namespace QUORCalibrationLibrary {

class CMMC2kCapIdClass : public CMMC2kAfcClass, public IMultiRatCapIdCalibrationInterface {
  public:
    CMMC2kCapIdClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CMMC2kCapIdClass() override;

    const char* GetClassName() const override { return "CMMC2kCapIdClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    void WriteCapIdByInput(uint32_t capId);
    void WriteNvram();
    int32_t GetCapId() const { return m_searchCapId; }

  private:
    void CapIdCalibration();
    void C2K_SetCAPID(int32_t capId);

    C2kCapIdSearchSettings m_search;
    int32_t m_searchMaximum = 0;
    int32_t m_searchCapId = 0;
};

}  // namespace QUORCalibrationLibrary
