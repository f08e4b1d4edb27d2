#pragma once
// CLteAfcClass: the LTE AFC item. The phone sends a single LTE uplink tone at two AFC DACs; the
// instrument measures its frequency error several times at each; the straight line through
// the two averages gives the initial AFC DAC (zero error) and the slope in Hz per DAC step
// scaled to 900 MHz (lte_afc_fit.h). Both are checked against limits, written to the
// calibration-data file and the phone's LTE crystal setting (beside the CAP ID the phone
// holds) or the multi-mode AFC setting, handed to the handle for later LTE items and, on
// phones whose AFC setting is not multi-mode, pushed to the AFC items of the RATs the phone's
// capability names. Other RATs' AFC items build it to write a result of theirs into LTE.

#include <cstdint>
#include <memory>

#include "items/base/afc_slope.h"
#include "items/base/crystal_sharing.h"
#include "items/base/lte/lte_afc_interface.h"
#include "target/mmrf_carkit_mapping_agent.h"

namespace QUORCalibrationLibrary {

class CLteAfcClass : public ILteAfcInterface, public IMultiRatAfcCalibrationInterface {
  public:
    CLteAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CLteAfcClass() override;

    const char* GetClassName() const override { return "CLteAfcClass"; }
    using ICommonInterface::ErrorStatus;
    // The calibration-data operator builds the item only for a phone without multi-mode AFC.
    static bool IsApplicable(IItemHandle& owner);

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    uint32_t GetTargetHandle() override { return ItemHandleId(); }
    bool NeedSyncToGge() override;
    bool NeedSyncToWcdma() override;
    bool NeedSyncToTdscdma() override;
    bool NeedSyncToLte() override { return false; }
    bool NeedSyncToC2k() override;

    // Stores a result, writes the calibration-data file and the phone; never shares it.
    void WriteCalibrationDataByInput(uint16_t initialDac, double slope);
    void WriteNvram();
    // The CAP ID the phone holds; 0 on phones without CAP ID calibration.
    uint32_t ReadCapIdFromNvram();

    uint16_t GetInitAfcDac() const { return m_afcDac; }
    void SetInitAfcDac(uint16_t dac) { m_afcDac = dac; }
    double GetSlope() { return AfcSlopeOfInverse(&m_slopeInv); }
    void SetSlope(double slope) { m_slopeInv = RoundedAfcSlopeInverse(slope); }
    int32_t GetSlopeInv() const { return m_slopeInv; }
    void SetSlopeInv(int32_t inverse) { m_slopeInv = inverse; }

  protected:
    // The instrument's AFC set-up, and the phone's tone on the AFC band at its frequency and
    // power with the CAP ID and AFC DAC left for the caller.
    LteAfcPreset AfcPreset() const;
    ErfAfcSingleToneRequest AfcTone() const;
    [[noreturn]] void Fail(int32_t code, const char* line, const char* detail);
    // The phone's LTE crystal setting (CAP ID, AFC DAC, slope word); a refusal fails 4001.
    ErfAfcSetting GetPhoneAfcSetting();
    void SetPhoneAfcSetting(const ErfAfcSetting& setting);

  private:
    // The shared test of the multi-mode AFC capability, else of multi_rat_afc_bitmap.
    bool SharesWith(bool mmrfShared, uint32_t bitmapBit) const;
    void SwitchTxPort();
    // The measured sum of one DAC point's frequency errors.
    double MeasureTone(const ErfAfcSingleToneRequest& tone, uint16_t dac);

    bool m_mmrfMode;
    uint16_t m_bandNumber = 0;
    uint16_t m_measureCount = 0;
    uint16_t m_dac1 = 0;
    uint16_t m_dac2 = 0;
    uint16_t m_maxInitDac = 0;
    uint16_t m_minInitDac = 0;
    double m_maxSlope = 0.0;
    double m_minSlope = 0.0;
    int32_t m_slopeInv = 0;
    std::unique_ptr<CMmrfCarkitMappingAgent> m_carkitAgent;
};

}  // namespace QUORCalibrationLibrary
