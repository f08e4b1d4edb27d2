#pragma once
// CGsmAgcV3Class: the Rx path-loss item for phones with an external LNA. It adds the LNA
// modes 6 "eLNA High Sensitivity" and 7 "eLNA Bypass Low Maxpin": an eight-byte-entry table
// that travels to and from the phone as one record, their limits and downlink powers, their
// keys in the files and their check. The procedure, the mode rules and the FHC steps are the
// base's.

#include "items/gsm/gsm_agc_ex_class.h"

namespace QUORCalibrationLibrary {

class CGsmAgcV3Class : public CGsmAgcExClass {
  public:
    CGsmAgcV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGsmAgcV3Class() override;

    const char* GetClassName() const override { return "CGsmAgcV3Class"; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ReadNvramForPartialUpdate() override;
    uint32_t GetMaxLnaModeNum() override;
    void WriteNvram(uint8_t flag) override;
    uint16_t GetMaxArfcn(uint32_t band, uint32_t entry) override;
    void SetMaxArfcn(uint32_t band, uint32_t entry, uint16_t value) override;
    int8_t GetPathLoss(uint32_t band, uint32_t mode, uint32_t entry) override;
    void SetPathLoss(uint32_t band, uint32_t mode, uint32_t entry, int8_t value) override;

  protected:
    bool HoldsLnaMode(uint32_t mode) const override;

    RxPathLossTable<GsmRxPathLossTableV3> m_pathLossV3;
    GsmRxPathLossTableV3 m_nvPathLossV3{};
};

}  // namespace QUORCalibrationLibrary
