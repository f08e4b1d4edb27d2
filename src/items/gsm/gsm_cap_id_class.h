#pragma once
// CGsmCapIdClass: the GSM crystal CAP ID item. The phone transmits a normal burst at a fixed
// AFC DAC while the instrument measures its frequency error; the item searches the load
// capacitance setting (CAP ID) with the error nearest to zero, checks that the AFC DAC still
// pulls the frequency far enough both ways and that the remaining error is small, and writes
// the CAP ID to the phone (its NVRAM record, or the multi-mode AFC setting), to the result
// INI and to the other RATs that share the crystal. Other RATs hand their CAP ID in through
// WriteCalibrationDataByInput; the crystal AFC items of GSM read its settings through the
// accessors.
//
// IGsmAfcInterface is a virtual base, so an item that derives from this class and from the
// GSM AFC item holds one calibration part; the most-derived class builds it.

#include <cstdint>
#include <memory>
#include <string>

#include "items/base/crystal_sharing.h"
#include "items/base/gsm/gsm_afc_interface.h"
#include "items/base/nvram_record_image.h"
#include "platform/gge_dts_records.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The continuous GMSK normal burst of the crystal measurements: the instrument measures the
// carrier's frequency error while the phone transmits at the AFC DAC.
RfNbTxExReq CrystalAfcBurstRequest(uint16_t arfcn, uint8_t tsc, int16_t pcl, uint16_t afcDac);

class CGsmCapIdClass : public IMultiRatCapIdCalibrationInterface, public virtual IGsmAfcInterface {
  public:
    CGsmCapIdClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CGsmCapIdClass() override;

    const char* GetClassName() const override { return "CGsmCapIdClass"; }
    // The item's statuses, not the capability parts'.
    using ICommonInterface::ErrorStatus;
    using ICommonInterface::InfoStatus;

    // The crystal sharing: the multi-mode AFC capability's RAT bits when it is valid,
    // otherwise the GSM items multi_rat_afc_bitmap (and co_crystal for TD-SCDMA).
    uint32_t GetTargetHandle() override;
    bool NeedSyncToGge() override;
    bool NeedSyncToWcdma() override;
    bool NeedSyncToTdscdma() override;
    bool NeedSyncToLte() override;
    bool NeedSyncToC2k() override;

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    void Set_CapId(int32_t capId);
    int32_t Get_CapId();
    int32_t GetCrystalAfcBand();
    int16_t GetCrystalAfcPcl();
    int16_t GetCrystalAfcArfcn();
    int16_t GetFreqErrMeasureCount();
    double GetCapIdSlope();
    const std::string& GetCrystalAfcBandName() const { return m_bandName; }
    // The instrument's crystal AFC set-up for this item's band, channel, PCL and count.
    S_GGE_CRYSTAL_AFC_PRESETTING CrystalAfcPresetting(uint8_t tsc);
    // The largest CAP ID the phone takes: its GSM items answer, else by RF chip id.
    uint32_t QueryMaxCapId();
    // Puts the current CAP ID into the phone.
    void WriteNvram();
    // Records and writes a CAP ID from outside, without passing it to other RATs.
    void WriteCalibrationDataByInput(int32_t capId);

    // The downlink fast-hopping item's CAP ID search: the range and the extra frames of the
    // first synchronisation round go into its plan and request; the phone's result becomes
    // the CAP ID. Only the plan and the request are read of the arrangement's arguments.
    using IGsmAfcInterface::ArrangeCalibrationPlan;
    using IGsmAfcInterface::EvaluateCalibrationResult;
    virtual void ArrangeCalibrationPlan(uint32_t band, DtsEqList* plan, RF_DTS_REQ* request,
                                        uint32_t* stepCount, uint32_t targetSteps);
    virtual void EvaluateCalibrationResult(const RF_DTS_REQ* request, const RF_DTS_CNF* confirm);

  protected:
    using ICommonInterface::m_infoStatus;

    // One burst at the AFC DAC; the instrument's frequency error in Hz.
    double MeasureFrequencyError(uint16_t afcDac);
    void CrystalAFCCapIDCommon();
    void CrystalAFCCapIDPreCheck();
    void CrystalAFCCapIDCalInc();
    void CrystalAFCCapIDCalDec();
    // Both directions of the search; `increasing`: the error grows with the CAP ID.
    void CrystalAFCCapIDSearch(bool increasing);
    bool CheckCrystalAfcDynamicRange(const uint16_t* dacs, uint32_t count, double* ppm);
    void CrystalAFCCapIDCheck_Normal();
    void CrystalAFCCapIDCheck_BypassCapIDCal();
    void CheckCapIdAccuracy();
    int32_t ScanMinimum() const;
    int32_t ScanMaximum();
    // Bit `bit` of the sharing word; TD-SCDMA also through co_crystal.
    bool NeedSyncByBit(uint32_t bit);
    [[noreturn]] void FailCommand(const char* command, int32_t result);
    // A checked command fails the way FailCommand does.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override {
        FailCommand(command, result);
    }

    bool m_bypass = false;
    bool m_increasing = false;
    int32_t m_bestCapId = 0;
    double m_bestFreqError = 0.0;
    int32_t m_trialCapId = 0;
    double m_lastFreqError = 0.0;
    int32_t m_band = 0;
    double m_centerFreqMHz = 0.0;
    int16_t m_bandPcl = 0;
    std::string m_bandName;
    int32_t m_iMAX_SCAN_CRYSTAL_CAL_CAP_ID = -1;
    int32_t m_iMIN_SCAN_CRYSTAL_CAL_CAP_ID = -1;
    int32_t m_iMAX_CHECK_CRYSTAL_CAL_CAP_ID = 63;
    int32_t m_iMIN_CHECK_CRYSTAL_CAL_CAP_ID = 0;
    uint16_t m_arfcn = 65;
    int16_t m_pcl850 = 12;
    int16_t m_pcl900 = 12;
    int16_t m_pcl1800 = 12;
    int16_t m_pcl1900 = 12;
    uint16_t m_checkDacs[2] = {0, 8000};
    int16_t m_measureCount = 10;
    int16_t m_iterationLimit = 20;
    double m_rangeMinPpm = -17.0;
    double m_rangeMaxPpm = 17.0;
    double m_accuracyMinPpm = -2.0;
    double m_accuracyMaxPpm = 2.0;
    uint16_t m_calDac = 4100;
    NvramRecordImage m_record;
    int32_t m_capId = 0;
    double m_capIdSlope = 0.0;
    bool m_mmrfAfcMode = false;
    bool m_csvLog = false;
};

}  // namespace QUORCalibrationLibrary
