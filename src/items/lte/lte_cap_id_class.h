#pragma once
// CLteCapIdClass: the LTE crystal CAP ID item. The phone sends its LTE AFC tone at ten CAP IDs
// spread over the range its capability gives; the instrument measures each tone's frequency
// error; a cubic through the ten errors and Newton's method give the CAP ID of zero error
// (lte_cap_id_fit.h). That CAP ID is checked against the configured limits before it reaches
// the phone, and the LTE AFC calibration then runs with the crystal loaded at it. The result
// goes to the calibration-data file, to the phone's LTE crystal setting beside the AFC DAC and
// slope it holds (or the multi-mode AFC setting) and, when the setting is not multi-mode, to
// the CAP ID items of the RATs the phone's sharing bits name. Other RATs' CAP ID items build
// it to write a CAP ID of theirs into LTE.

#include <cstdint>

#include "items/base/crystal_sharing.h"
#include "items/lte/lte_afc_class.h"
#include "items/lte/lte_cap_id_fit.h"

namespace QUORCalibrationLibrary {

class CLteCapIdClass : public CLteAfcClass, public IMultiRatCapIdCalibrationInterface {
  public:
    CLteCapIdClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CLteCapIdClass() override;

    const char* GetClassName() const override { return "CLteCapIdClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    // Stores a CAP ID (0..255, else 4005), writes the calibration-data file and the phone;
    // never shares it.
    void WriteCalibrationDataByInput(int32_t capId);
    // The AFC DAC and slope word the phone holds, which a CAP ID write sends back.
    void LTE_UpdateAfcData();
    void LTE_SetCAPID(int32_t capId);
    void WriteNvram();

    int32_t GetCapId() const { return m_capId; }

  private:
    void CapIdCalibration();
    void SampleFrequencyError();
    void FindingBestCapId();
    // 4000 "CAP ID" for a CAP ID outside the limits (and so outside the phone's 0..255).
    void CheckCapIdLimits(int32_t capId);

    bool m_mmrfSetGet;
    int32_t m_capId = 0;
    int32_t m_upperCapId = 0;
    int32_t m_lowerCapId = 0;
    uint32_t m_sampleRangeMax = 0;
    LteCapIdSamples m_sampleCapIds{};
    LteCapIdSamples m_frequencyErrors{};
};

}  // namespace QUORCalibrationLibrary
