#pragma once
// CC2kDcxoAfcClass: the C2K DCXO (crystal CAP ID) item of phones with the legacy C2K command
// set. With the AFC DAC held at the search DAC it searches the CAP ID of the smallest frequency
// error (pre-search, then bisection), sets it in the phone, and then calibrates the AFC as the
// AFC item does on top of it. A CAP ID that another RAT left in the share table for this run
// replaces the search; it is set in the phone before the AFC is measured.
//
// It is also the target through which the other RATs hand a CAP ID to C2K: on a legacy phone
// it waits in the share table, on a multi-mode phone the multi-mode C2K CAP ID item writes it.

#include <cstdint>

#include "items/c2k/c2k_afc_class.h"
#include "items/c2k/c2k_afc_settings.h"

namespace QUORCalibrationLibrary {

class CC2kDcxoAfcClass : public CC2kAfcClass {
  public:
    CC2kDcxoAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CC2kDcxoAfcClass() override;

    const char* GetClassName() const override { return "CC2kDcxoAfcClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;
    void WriteNvram();

    void WriteCapIdByInput(uint32_t capId);
    int32_t GetCapId() const { return m_searchCapId; }

  protected:
    bool KeepsPhoneCapId() const override { return false; }

  private:
    void CapIdCalibration();
    void C2K_SetCAPID(int32_t capId);

    C2kCapIdSearchSettings m_search;
    int32_t m_searchMaximum = 0;
    int32_t m_searchCapId = 0;
};

}  // namespace QUORCalibrationLibrary
