#pragma once
// CWcdmaAfcClass: the WCDMA AFC item. While the instrument sends a WCDMA downlink, the phone
// measures its frequency error at two AFC DACs; the item derives the DAC of zero error (the
// initial DAC) and the crystal's slope referred to 900 MHz, checks both and stores them in
// the phone (its own UL1 record, else the GSM L1 record it shares, or the multi-mode AFC
// setting of phones that keep one for all RATs), in the calibration-data file and, as the
// capability's share bits say, in the AFC items of the other RATs that share the crystal.
// The other RATs' items push their own result into WCDMA through
// WriteCalibrationDataByInput.

#include <cstdint>
#include <string>

#include "items/base/afc_slope.h"
#include "items/base/crystal_sharing.h"
#include "items/base/nvram_record_image.h"
#include "items/base/wcdma/wcdma_afc_interface.h"

namespace QUORCalibrationLibrary {

class CWcdmaAfcClass : public IWcdmaAfcInterface, public IMultiRatAfcCalibrationInterface {
  public:
    CWcdmaAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAfcClass() override;

    const char* GetClassName() const override { return "CWcdmaAfcClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    // The crystal sharing: which RATs take the result, and the pushes.
    uint32_t GetTargetHandle() override { return HandleId(); }
    bool NeedSyncToGge() override;
    bool NeedSyncToWcdma() override { return false; }
    bool NeedSyncToTdscdma() override;
    bool NeedSyncToLte() override;
    bool NeedSyncToC2k() override;

    // Takes a result calibrated elsewhere: stores it, writes the calibration-data file and the
    // phone; never shares it further.
    void WriteCalibrationDataByInput(uint16_t initialDac, double slope);
    void WriteNvram();

    uint16_t GetInitialAfcDac() const { return m_initialDac; }
    void SetInitialAfcDac(uint16_t dac) { m_initialDac = dac; }
    double GetAfcSlope() { return AfcSlopeOfInverse(&m_slopeInv); }
    // 4096 / slope rounded half away from zero.
    void SetAfcSlope(double slope);
    int32_t GetSlopeInv() const { return m_slopeInv; }
    // The measurement's estimate of the initial DAC, before it is stored in 16 bits.
    double GetInitialDacEstimate() const { return m_initialDacEstimate; }

  protected:
    // The WCDMA crystal result's sharing, logged with `pushLines`; TD-SCDMA takes its record
    // outside WCDMA's UBIN mode.
    CrystalShare WcdmaCrystalShare(const CrystalSharePushLines* pushLines);
    // The phone keeps WCDMA crystal records of its own (bit 0 of the WCDMA AFC bitmap).
    bool HasOwnRecord() const { return m_ownRecord; }
    bool IsMmrfMode() const { return m_mmrfMode; }
    IItemHandle& Owner() const { return ICommonInterface::Owner(); }
    uint32_t HandleId() const { return ICommonInterface::GetHandleId(); }
    CQuorErrorStatus& Status() { return ICommonInterface::m_errorStatus; }
    // The section of the calibration-data and initial-values files in the non-multi-mode case.
    const char* ResultSection() const;
    // The RAT's share bit: the multi-mode word when valid, else the WCDMA bitmap (valid bit 0).
    bool SharesWith(bool mmrfShared, uint32_t bitmapBit) const;
    [[noreturn]] void Fail(int32_t code, const char* detail);
    // The downlink of the AFC measurement, from the configuration.
    uint16_t DownlinkUarfcn() const { return m_downlinkUarfcn; }
    double DownlinkPower() const { return m_downlinkPower; }

  private:
    void WriteNvramByLid(const char* lid, const char* dacField, const char* slopeField);
    // The summed frequency errors of the measure count at one AFC DAC.
    double MeasureErrorSum(uint16_t dac);

    bool m_mmrfMode;
    bool m_ownRecord;
    uint16_t m_initialDac = 0;
    int32_t m_slopeInv = 0;
    double m_initialDacEstimate = 0.0;
    bool m_slopeMeasured = false;
    NvramRecordImage m_record;
    std::string m_bandName;
    uint32_t m_bandIndex = 0;
    double m_downlinkPower = 0.0;
    uint16_t m_uplinkUarfcn = 0;
    uint16_t m_downlinkUarfcn = 0;
    uint16_t m_measureCount = 0;
    uint16_t m_dac1 = 0;
    uint16_t m_dac2 = 0;
    uint16_t m_maxInitDac = 0;
    uint16_t m_minInitDac = 0;
    double m_maxSlope = 0.0;
    double m_minSlope = 0.0;
};

}  // namespace QUORCalibrationLibrary
