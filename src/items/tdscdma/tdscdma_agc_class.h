#pragma once
// CTdscdmaAgcClass: the TD-SCDMA Rx gain item. For every supported NV band, every calibrated
// LNA mode and each sub-band of the band's path-loss record (the sub-bands come from the INI
// file of initial values), the instrument sends a known downlink power in the middle of the
// sub-band and the phone reports what it received; downlink power minus report is the
// sub-band's path loss, in 1/8 dB on phones with the 1/8-dB report, else in dB. The losses are
// written to the phone (by the path-loss command or its NVRAM record) and the calibration-data
// file before they are checked against the per-point limits.
//
// The variants (external LNA, eight LNA modes) change only where the downlink powers, gain
// indices and mode counts come from and how a band reaches the phone.

#include <cstdint>
#include <memory>

#include "items/base/nvram_record_image.h"
#include "items/base/tdscdma/tdscdma_agc_interface.h"
#include "items/base/tdscdma/tdscdma_fhc_band_plan.h"
#include "items/base/tdscdma/tdscdma_path_loss_record.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kTdscdmaLnaModeTables = 8;

// Names of the NV bands and LNA modes in logs and INI keys.
extern const char* const kTdscdmaSubbandNames[kTdscdmaNvBandCount];
extern const char* const kTdscdmaLnaModeNames[kTdscdmaLnaModeTables];
// The NV bands in the items' reports.
extern const char* const kTdscdmaReportBandNames[kTdscdmaNvBandCount];

// One received-power measurement: what the phone is asked, and what it answered (the 1/8-dB
// form when it has that command, else the dB form).
struct TdscdmaRxPathLossRequest {
    uint16_t uarfcn;
    uint16_t afcDac;
    uint32_t lnaMode;
    uint8_t rfGain;
    uint8_t tracking;
};
struct TdscdmaRxPathLossResult {
    bool extended = false;
    int8_t rssi = 0;
    uint16_t power = 0;
    uint8_t usedGain = 0;
    int16_t rssiEx = 0;
    uint16_t powerEx = 0;
    uint8_t usedGainEx = 0;
};

class CTdscdmaAgcClass : public ITdscdmaAgcInterface {
  public:
    CTdscdmaAgcClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~CTdscdmaAgcClass() override;

    const char* GetClassName() const override { return "CTdscdmaAgcClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;
    void StartCheck() override;

    // 4 with AgcExtLevel, else 3.
    virtual uint32_t GetLnaModeNum();
    // The calibrated LNA mode count (the band does not matter here).
    virtual uint32_t GetLnaModeNumByBand(uint32_t band);
    // The downlink power and gain index of a mode; 0 with an error line for a mode beyond the
    // tables or not below GetLnaModeNum.
    virtual double GetTdaRssiDlPower(uint32_t band, uint32_t mode);
    virtual uint8_t GetTdaRfGain(uint32_t band, uint32_t mode);
    // Writes a band's sub-bands and path losses through the phone's path-loss command; a
    // failure throws 4001.
    virtual bool QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByInterface(uint32_t band,
                                                                 TdscdmaPathLossRecord& record);

    uint32_t QUOR_TD_Get_NVRAM_Version();
    // One measurement; false when it failed (reported to the handle, detail in the status).
    bool TDA_RxPathLoss_Measure(const TdscdmaRxPathLossRequest& request,
                                TdscdmaRxPathLossResult* result);
    bool QUOR_TD_AGC_CAL_INI_Proc(bool read);
    bool QUOR_TD_AGC_CAL_INI_Proc_SingleBand(uint32_t band, TdscdmaPathLossRecord& record,
                                             bool read, bool extended);
    bool WriteNvramAllBands();
    bool WriteNvramSingleBand(uint32_t band, TdscdmaPathLossRecord& record);
    bool QUOR_TD_AGC_CAL_NV_Write_SingleBand_ByNvramLid(uint32_t band,
                                                        TdscdmaPathLossRecord& record);
    // Every measured loss against its point's limits, with a report row each; false (status
    // 4000 "Path loss" reported to the handle) when any is outside.
    bool CheckRxPathLoss();

    // The fast-hopping plan's Rx half of an entry: the measuring UARFCNs of the band's
    // sub-bands, then the Rx steps (older chips: the phone steps the modes itself; newer: two
    // steps a mode, modes in descending order) and the downlink power of each mode.
    virtual void ArrangeFrequencyCalibrationPlan(TdscdmaFhcBandPlan& entry);
    virtual void ArrangeLnaModeCalibrationPlan(TdscdmaFhcBandPlan& entry);
    // The entry's received powers into the band's path losses (1/8 dB).
    virtual void EvaluateAgcCalibrationResult(TdscdmaFhcBandPlan& entry);

    TdscdmaPathLossRecord& Record(uint32_t band) { return m_records[band]; }
    uint8_t GetCalibratedModeCount() const { return m_calModeNum; }

  protected:
    bool HasCapability(uint16_t bit) const { return (TdscdmaCapability().capability & bit) != 0; }
    bool IsBasebandChipOld() const;
    // Whether the phone reports received power in 1/8 dB.
    bool IsAgcExSupported();
    bool IsBandSupported(uint32_t band) const;
    // False, with the caller's error line (the mode), for a mode beyond the tables or not
    // below GetLnaModeNum.
    bool IsModeInRange(const char* noTableLine, const char* beyondCountLine, uint32_t mode);

    TdscdmaPathLossRecord m_records[kTdscdmaNvBandCount];
    uint8_t m_calModeNum = 0;
    double m_downlinkPower[kTdscdmaLnaModeTables] = {};
    uint8_t m_rfGain[kTdscdmaLnaModeTables] = {};
    double m_maxLoss[kTdscdmaNvBandCount][kTdscdmaSubbands] = {};
    double m_minLoss[kTdscdmaNvBandCount][kTdscdmaSubbands] = {};
    TdscdmaNvFreqRangeRecord m_ranges{};

    // The UARFCN a sub-band is measured at: the middle of its UARFCNs within the band's range;
    // 2002 "Subband Max UARFCN" when the first sub-band lies below the band.
    uint16_t MeasuringUarfcn(uint32_t band, uint32_t point);

  private:
    void MeasureBand(uint32_t band);
    std::unique_ptr<NvramRecordImage> m_images[kTdscdmaNvBandCount];
};

// Capability word bits of the TD-SCDMA phone the Rx gain items read.
inline constexpr uint16_t kTdscdmaPathlossRscp = 1u << 6;
inline constexpr uint16_t kTdscdmaAgcExtLevel = 1u << 8;
inline constexpr uint16_t kTdscdmaAgcExt8Level = 1u << 9;
inline constexpr uint16_t kTdscdmaFhcSingleType = 1u << 10;
inline constexpr uint16_t kTdscdmaCalGetInfo = 1u << 11;

}  // namespace QUORCalibrationLibrary
