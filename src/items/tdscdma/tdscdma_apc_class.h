#pragma once
// CTdscdmaApcClass: the TD-SCDMA Tx power item for open-loop transceivers. For every supported
// NV band the phone transmits in the middle of the band at one PA mode and VGA DAC at a time
// and the instrument measures the power: the powers of the configured points, the DAC of the
// band's maximum power, the DACs of the PA-mode switching points and, with sub-band
// calibration on, the power compensation of each frequency sub-band land in the band's Tx DAC
// record. The records are written to the phone's NVRAM and the calibration-data file before
// they are checked against the per-point and per-sub-band limits.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "items/base/nvram_record_image.h"
#include "items/base/tdscdma/quor_cal_lib_target_zeb_temp_acquire_helper.h"
#include "items/base/tdscdma/tdscdma_apc_interface.h"
#include "items/base/tdscdma/tdscdma_fhc_band_plan.h"
#include "platform/quor_core_tdscdma_rf_records.h"

namespace QUORCalibrationLibrary {

// One power measurement: a check flag (0: take the first power), the UARFCN, the VGA DAC and
// the PA mode (0 high, 1 middle, 2 low).
struct TdscdmaTpcMeasureRequest {
    uint8_t check = 0;
    uint16_t uarfcn = 0;
    uint16_t apcDac = 0;
    uint32_t paMode = 0;
};

// A sub-band measured for its compensation, at the middle of its UARFCNs.
struct TdscdmaSubbandPoint {
    uint32_t subband;
    uint16_t uarfcn;
};

// The INI sections of the Tx power items per NV band ("<band> TPC").
extern const char* const kTdscdmaTpcSections[kTdscdmaNvBandCount];

class CTdscdmaApcClass : public ITdscdmaApcInterface {
  public:
    CTdscdmaApcClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CTdscdmaApcClass() override;

    const char* GetClassName() const override { return "CTdscdmaApcClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;
    void StartCheck() override;

    // The sub-band compensation of one PA mode at its DAC.
    virtual void SubbandCal(uint32_t band, uint32_t paMode, uint16_t apcDac);
    virtual bool QUOR_TD_APC_CAL_NV_Write_SingleBand(uint32_t band, TdscdmaTxDacRecord& record);
    virtual bool QUOR_TD_APC_CAL_INI_Proc_SingleBand(uint32_t band, TdscdmaTxDacRecord& record,
                                                     bool read);
    // The record's power of a point, dB.
    virtual double GetMidChannelPower(uint32_t band, uint32_t paMode, uint32_t point);

    bool QUOR_TD_APC_CAL_INI_Proc(bool read);
    bool QUOR_TD_APC_CAL_NV_Write();
    // Every point's power and every sub-band's compensation against its limits, with report
    // rows; false (4000 "PA Power" or "Freq Comp", reported to the handle) at the first band
    // with a value outside.
    bool TDA_TPC_Check();
    // The bands of the check; throws the first failing band's status.
    void CheckBands();
    // Measures the power of the request's transmission into `power`, which holds the power to
    // expect on entry. With the check flag up to five attempts are made while the power is
    // outside [minimum, maximum]; the last one stands. False when a command failed (reported
    // to the handle).
    bool TDA_TPC_Measure(const TdscdmaTpcMeasureRequest& request, double maximum, double minimum,
                         double* power);

    // The fast-hopping plan's Tx half of an entry: the frequency retunes, then the Tx steps of
    // one, two or three PA modes with the powers the instrument is to expect; after the
    // sequence the powers and DACs of the record from the instrument's values at the middle
    // sub-band's point `middle`, and each other point's sub-band compensation.
    virtual void ArrangeLnaModeCalibrationPlan(TdscdmaFhcBandPlan& entry);
    virtual void ArrangeFrequencyCalibrationPlan(TdscdmaFhcBandPlan& entry);
    virtual void ArrangeOnePaModeCalibrationPlan(TdscdmaFhcBandPlan& entry);
    virtual void ArrangeTwoPaModeCalibrationPlan(TdscdmaFhcBandPlan& entry);
    virtual void ArrangeThreePaModeCalibrationPlan(TdscdmaFhcBandPlan& entry);
    virtual void EvaluateOnePaModeCalibrationResult(TdscdmaFhcBandPlan& entry, uint32_t middle);
    virtual void EvaluateTwoPaModeCalibrationResult(TdscdmaFhcBandPlan& entry, uint32_t middle);
    virtual void EvaluateThreePaModeCalibrationResult(TdscdmaFhcBandPlan& entry, uint32_t middle);
    virtual void SubbandCompensation(TdscdmaFhcBandPlan& entry, uint32_t paModes, uint32_t middle);

    // The PA modes calibrated ("TDSCDMA_APC_CAL_MODE_NUM").
    uint8_t GetPaModeNum() const { return m_paModeNum; }
    TdscdmaTxDacRecord& Record(uint32_t band) { return m_records[band]; }

  protected:
    bool IsBandSupported(uint32_t band) const;
    bool IsSubbandCalibrationOn() const;
    uint16_t MidUarfcn(uint32_t band) const;
    // One measurement that must succeed: a failure throws the item's error status.
    double Measure(const TdscdmaTpcMeasureRequest& request, double maximum, double minimum,
                   double expected);
    void SampleTemperatureIfTraced();
    // The sub-bands of a band's record to measure, each at its middle UARFCN: the first
    // sub-band reaching the middle channel is skipped; 2002 "Subband Max UARFCN" when the
    // first sub-band lies below the band.
    std::vector<TdscdmaSubbandPoint> SubbandMeasuringPoints(uint32_t band);
    // Tx step k of an entry: its PA mode, VGA DAC, target and the power to expect.
    static void SetTxStep(TdscdmaFhcBandPlan& entry, uint32_t step, uint32_t paMode, uint16_t dac,
                          int8_t targetDbm, double expectedDbm);
    // The high and middle first powers from steps 0 and 1 at the middle point, and the
    // maximum-power DAC from the value at `index` there.
    void EvaluateFirstPowers(TdscdmaFhcBandPlan& entry, uint32_t middle);
    void EvaluateMaxPowerDac(TdscdmaFhcBandPlan& entry, uint32_t middle, uint32_t index);
    // Sub-band compensation of each calibrated mode from its value offset within a point.
    void CompensateSubbands(TdscdmaFhcBandPlan& entry, uint32_t paModes, uint32_t middle,
                            const uint32_t offsets[kTdscdmaPaModes]);
    // Length query, compose and write of one NVRAM record; false, reported to the handle and
    // logged under `qualifiedName`, when a command failed.
    bool WriteComposedRecord(NvramRecordImage& image, const char* composeCommand,
                             const std::function<QUOR_RESULT(uint8_t*, uint32_t)>& compose,
                             const char* qualifiedName);

    TdscdmaTxDacRecord m_records[kTdscdmaNvBandCount]{};
    double m_delta = 0.5;
    uint8_t m_paModeNum = 2;
    bool m_temperatureTrace = false;
    double m_maxPower[kTdscdmaNvBandCount][kTdscdmaPaModes][kTdscdmaTxPoints] = {};
    double m_minPower[kTdscdmaNvBandCount][kTdscdmaPaModes][kTdscdmaTxPoints] = {};
    double m_maxFreqComp[kTdscdmaNvBandCount][kTdscdmaSubbands] = {};
    double m_minFreqComp[kTdscdmaNvBandCount][kTdscdmaSubbands] = {};
    double m_wantedPowerOffset[kTdscdmaNvBandCount] = {};
    // The points of each mode the configuration listed (its DACs up to the first 0), counted
    // before the searches move them: a point whose search ends at DAC 0 is still checked.
    uint32_t m_configuredPoints[kTdscdmaNvBandCount][kTdscdmaPaModes] = {};
    TdscdmaNvFreqRangeRecord m_ranges{};

  private:
    void CalibrateBand(uint32_t band);
    // Fails the item (4000 naming the search, its DAC and powers) when a search's DAC is at an
    // end of its range.
    void FailDacAtBound(const char* label, uint16_t dac, double power, double target);
    void CalibratePoint(uint32_t band, uint32_t paMode, uint32_t point, uint16_t uarfcn,
                        double measured[kTdscdmaPaModes][kTdscdmaTxPoints]);
    // The switching-point search: adjusts the DAC toward `target` until the power lies within
    // the delta of it; the DAC and stored power of the point are the last ones.
    // The search's result is logged with `resultLine` (the DAC, the power measured, the power
    // stored); `label` names a DAC that reached its bound.
    void SearchSwitchingPoint(uint32_t band, uint32_t paMode, uint32_t point, uint16_t uarfcn,
                              double target, int64_t startDac, const char* label,
                              const char* resultLine);

    std::unique_ptr<CQUORCalLibTargetZebTempAcquireHelper> m_temperature;
    std::unique_ptr<NvramRecordImage> m_images[kTdscdmaNvBandCount];
};

}  // namespace QUORCalibrationLibrary
