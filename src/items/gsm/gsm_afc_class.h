#pragma once
// CGsmAfcClass: the GSM AFC item. With the tester sending a GSM downlink on one channel, the
// phone measures its frequency error at two AFC DAC codes; the item derives the DAC that gives
// zero error (the initial AFC DAC) and the crystal's slope in Hz per DAC step normalised to
// 900 MHz, checks both against limits and writes them to the calibration-data file and the
// phone (its AFC record, or the multi-mode AFC setting). It is also the source of the crystal
// result for the other RATs that share the crystal, and the target through which they write
// theirs into the GSM sections and record.

#include <cstdint>
#include <optional>
#include <string>

#include "items/base/crystal_sharing.h"
#include "items/base/gsm/gsm_afc_interface.h"
#include "items/base/nvram_record_image.h"
#include "platform/gge_dts_records.h"

namespace QUORCalibrationLibrary {

class CGsmCapIdClass;

class CGsmAfcClass : public IMultiRatAfcCalibrationInterface, public virtual IGsmAfcInterface {
  public:
    CGsmAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CGsmAfcClass() override;

    const char* GetClassName() const override { return "CGsmAfcClass"; }
    // The item's own status and id, not those of the multi-mode RF part.
    using ICommonInterface::ErrorStatus;

    // The crystal sharing: which RATs take the result, and the pushes.
    uint32_t GetTargetHandle() override;
    bool NeedSyncToGge() override;
    bool NeedSyncToWcdma() override;
    bool NeedSyncToTdscdma() override;
    bool NeedSyncToLte() override;
    bool NeedSyncToC2k() override;
    // The pushes of this item's result (initial DAC and slope) into each RAT's AFC item; the
    // GSM one only logs.
    void SyncAfcCalibrationDataToGge() override;
    void SyncAfcCalibrationDataToWcdma() override;
    void SyncAfcCalibrationDataToTdscdma() override;
    void SyncAfcCalibrationDataToLte() override;
    void SyncAfcCalibrationDataToC2k() override;

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    // The measurement at the two DAC codes.
    virtual void TwoPointAfcCalibration();
    // The fast-hopping downlink companion: adds the AFC steps for a band of the AFC band's
    // group ({GSM850, GSM900} or {DCS1800, PCS1900}) once per request, and takes the
    // sequence's AFC result.
    using IGsmAfcInterface::ArrangeCalibrationPlan;
    using IGsmAfcInterface::EvaluateCalibrationResult;
    virtual void ArrangeCalibrationPlan(uint32_t band, DtsEqList* plan, RF_DTS_REQ* request,
                                        uint32_t* stepCount, uint32_t* targetSteps);
    virtual void EvaluateCalibrationResult(const RF_DTS_REQ* request, const RF_DTS_CNF* confirm);
    // Takes a result calibrated elsewhere: stores it, writes the calibration-data file and the
    // phone; never shares it further.
    void WriteCalibrationDataByInput(uint16_t initDac, double slope);
    void WriteNvram();

    uint16_t GetInitDac() const { return static_cast<uint16_t>(m_afcDac); }
    void SetInitDac(uint16_t dac) { m_afcDac = static_cast<int16_t>(dac); }
    int32_t GetSlopeInv() const { return m_slopeInv; }
    // 4096 / slope inverse; a slope inverse of 0 becomes 1 first.
    double GetSlope();
    // Stores the slope; the slope inverse is 4096 / slope rounded half away from zero (0 for a
    // slope that has no inverse).
    void SetSlope(double slope);
    double GetMeasuredSlope() const { return m_afcSlope; }
    bool IsMmrfAfcMode() const { return m_mmrfAfcMode; }
    // The band name of the AFC carrier ("AFC band" of the configuration).
    const std::string& GetAfcBand() const { return m_afcBand; }

    // A checked command fails with 4001 and the command's code, without a log line.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

  protected:
    // The DAC pair of the measurement, by the CAP ID item's switch and the pre-calibration.
    void SelectDacPair(uint16_t* dacLow, uint16_t* dacHigh);
    // The phone's frequency error at one DAC code.
    int32_t MeasureFrequencyError(uint16_t dac, int16_t gain, bool first);
    // The RAT's bit of the share rules: the multi-mode word when valid, else the GSM bitmap.
    bool SharesWith(bool mmrfShared, uint32_t bitmapBit) const;
    // Logs the push's line and writes the result through the RAT's AFC item.
    void PushResultTo(E_RAT_INDEX_T rat, const char* line);

    std::string m_afcBand;
    int32_t m_afcArfcn = 0;
    uint16_t m_dac1 = 0;
    uint16_t m_dac2 = 0;
    int32_t m_maxInitAfcDac = 0;
    int32_t m_minInitAfcDac = 0;
    double m_maxAfcSlope = 0.0;
    double m_minAfcSlope = 0.0;
    bool m_noCapIdItem = false;
    bool m_ad6548PreCal = false;
    uint16_t m_crystalCalDac = 0;
    uint16_t m_crystalCalDacDisInc = 0;
    uint16_t m_crystalCalDacDisDec = 0;
    uint16_t m_crystalDac1 = 0;
    uint16_t m_crystalDac2 = 0;
    int32_t m_slopeInv = 0;
    // The two-point estimate of the initial DAC, kept whole: an estimate outside the DAC's
    // range leaves the DAC at 0, and the check judges and shows the estimate.
    std::optional<double> m_initDacEstimate;
    bool m_mmrfAfcMode = false;
    NvramRecordImage m_afcRecord;
    // The CAP ID item a derived class links (not owned): its crystal channel replaces the
    // AFC channel of the configuration.
    CGsmCapIdClass* m_capIdItem = nullptr;
};

}  // namespace QUORCalibrationLibrary
