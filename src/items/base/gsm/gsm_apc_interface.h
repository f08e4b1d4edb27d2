#pragma once
// IGsmApcInterface: the base of every GSM/EDGE Tx power (APC) item. It keeps the per-band
// configuration of the "TX PCL table" section, the APC DC offsets of each band (from the INI
// file of initial values or from the phone) with the split of a band's PCLs into a high- and
// a low-power range, the temperature used for Tx power compensation, and the per-band TX
// blocks. It turns measured (power, DAC) points into the DAC of every power level, and sends
// the TX data record, NVRAM records and fast uplink sweeps to the phone.
//
// Per-band arrays are indexed by band number 0 to 4, per-level arrays by level index 0 to 15.

#include <cstdint>

#include "items/base/gsm/gsm_calibration_interface.h"
#include "items/base/gsm/gsm_tx_pcl_table.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// The uplink fast-hopping plan (items/gsm/gge_uts_plan.h), filled and evaluated by the Tx
// power items on behalf of the uplink fast-hopping item.
struct GgeUtsPlan;

// Per band number: the band's name in keys and sections ("" for GSM450), its section of the
// INI file of initial values and its NVRAM ramp-table record (none for GSM450).
inline constexpr const char* kGsmBandName[kGsmBandCount] = {"", "GSM850", "GSM900", "DCS1800",
                                                            "PCS1900"};
inline constexpr const char* kGsmLevelRampSection[kGsmBandCount] = {
    "GSM450 level, ramp", "GSM850 level, ramp", "GSM900 level, ramp", "DCS1800 level, ramp",
    "PCS1900 level, ramp"};
inline constexpr const char* kGsmRampTableRecord[kGsmBandCount] = {
    nullptr, "NVRAM_EF_L1_RAMPTABLE_GSM850_LID", "NVRAM_EF_L1_RAMPTABLE_GSM900_LID",
    "NVRAM_EF_L1_RAMPTABLE_DCS1800_LID", "NVRAM_EF_L1_RAMPTABLE_PCS1900_LID"};

// The 10-bit APC DAC range.
inline constexpr double kGsmApcDacMax = 1023.0;
// The most points a curve fit takes.
inline constexpr int kGsmApcFitMaxPoints = 1024;

// The eight temperature points (degrees C) of the GGE temperature-ADC table.
inline constexpr int16_t kGgeTadcPoints[8] = {-10, 5, 20, 35, 45, 55, 60, 65};
inline constexpr int16_t kGgeTadcPointsWide[8] = {-10, 5, 20, 35, 55, 70, 85, 90};
// Where the calibrated table of band b sits in the target record: eight i16 at 164 + 16 b.
inline constexpr size_t kGgeTadcTargetOffset = 164;

class IGsmApcInterface : public IGsmCalibrationInterface {
  public:
    IGsmApcInterface(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases);
    ~IGsmApcInterface() override;

    void ParseCalibrationConfig() override;

    // The "TX PCL table" lists of the item's modulation, handed over by the item; null for an
    // item that reads none of them.
    const GsmTxPclTable* TxPclTable() const { return m_txPclTable; }

    // The uplink fast-hopping plan of the item's modulation: the steps of the middle-channel
    // sweep and of the sub-band sweep (at most maxSteps steps) of the plan's band, and what the
    // executed plan's measurements make of the item's tables. Nothing in this base.
    virtual void ArrangeCalibrationPlan(GgeUtsPlan&) {}
    virtual void EvaluateCalibrationResult(const GgeUtsPlan&) {}
    virtual void ArrangeSubbandCalibrationPlan(GgeUtsPlan&, uint16_t /*maxSteps*/) {}
    virtual void EvaluateSubbandCalibrationResult(const GgeUtsPlan&) {}

    // DC offsets of bands 1 to 4: from the INI file when the DC offset item is not selected,
    // else from the phone's TX data or its NVRAM ramp tables. Keep their values on a throw.
    void LoadApcDcOffset();
    void Get_ApcDcOffset_from_NVram(uint32_t band);
    void Get_ApcDcOffset_By_Gl1interface();

    // The low-power split.
    int32_t GetLowestPclAboveMinPower(uint32_t band);
    uint32_t GetApcDcOffsetRangeCount(uint32_t band);
    uint16_t GetApcDcOffsetForPcl(uint32_t band, int16_t pcl);
    bool SetApcDcOffsetForPcl(uint32_t band, int16_t pcl, uint16_t value);
    uint16_t GetApcDcOffsetByRange(uint32_t band, bool high);

    // The temperature for Tx power compensation, from the phone when it reports one.
    int16_t SelectTXPCTemperature(bool replace);

    // The DAC curve. FitApcDacCurve allocates the three outputs (freed by the caller with
    // delete[]); false with error status 3000 for fewer than 2 or more than 1024 points or a
    // selection of fewer than 2 points.
    bool FitApcDacCurve(const double* powers, const uint16_t* dacs, int16_t n, double upperPower,
                        double lowerPower, double** secondDerivatives, double** fittedPowers,
                        uint16_t** fittedDacs, int32_t* m);
    int32_t SelectMonotonicPowerRange(const double* powers, const uint16_t* dacs, int32_t n,
                                      double upperPower, double lowerPower,
                                      double** secondDerivatives, double** fittedPowers,
                                      uint16_t** fittedDacs);
    // Mode 0 linear (points highest power first), mode 1 spline (rising); another mode throws
    // 1002. A curve that gives no value throws 3000.
    double EvaluateApcDac(double targetPower, double offset, double weight, const double* powers,
                          const int16_t* dacs, int32_t m, const double* secondDerivatives,
                          uint8_t mathMode, double shift);
    double InterpolateApcDacLinear(double targetPower, double offset, double weight,
                                   const double* powers, const int16_t* dacs, int32_t m,
                                   double shift);
    double InterpolateApcDacSpline(double targetPower, double offset, double weight,
                                   const double* powers, const int16_t* dacs, int32_t m,
                                   const double* secondDerivatives, double shift);
    // The DAC of every level from startIndex down to endIndex into the block's level DACs.
    void CalculateApcDac(uint32_t band, GsmTxBandBlock* block, const double* powers,
                         const int16_t* dacs, const double* wantedPower, const double* correction,
                         uint32_t unused, int16_t m, int16_t arfcn, uint32_t modulation,
                         int16_t startIndex, int16_t endIndex, const double* secondDerivatives,
                         uint8_t mathMode);

    // Sub-band lookups on the band's TX block.
    void GetSubbandWeighting(uint32_t band, int16_t arfcn, double* weightA, double* weightB,
                             uint16_t* midLevel);
    uint32_t GetSubbandCenterArfcn(uint32_t band, uint32_t subband, uint16_t* arfcn);
    int32_t FindSubbandOfArfcn(uint32_t band, int16_t arfcn);
    bool IsArfcnInSubband(uint32_t band, uint32_t subband, int16_t arfcn);
    GsmTxBandBlock* GetBandTxBlock(uint32_t band);
    void SetBandTxBlock(uint32_t band, const GsmTxBandBlock* block);

    bool UpdateAdaptiveC(double lastPower, int32_t lastDac, double virtualTx, int32_t dcOffset,
                         double* c);
    // The GGE temperature-ADC table of a band; target is the record that holds the eight
    // calibrated values of each band at kGgeTadcTargetOffset.
    bool Common_Temperature_Compensation_Calculate(uint32_t band, int16_t temperature,
                                                   int16_t measuredTadc, int16_t minimum,
                                                   int16_t maximum, const int16_t* referenceCurve,
                                                   int16_t* calibratedTable, uint8_t* target);
    void PrintClosedLoopPclResult(const int16_t* pdValues);

    // TX data: the wide form when the phone uses it; a failed command throws 4001.
    void SetTxData(const GsmTxDataSetRequest* request);
    void ConvertTxDataToWideTemperature(const GsmTxDataSetRequest* normal,
                                        GsmTxDataWideSetRequest* wide);
    // Writes the records in order, through the C2K modem service when that is the active
    // modem; 0 when all were written, else the failing answer (1 for an incomplete record, the
    // status byte for a record the phone did not store) with the item's error status set.
    // Never throws.
    int32_t WriteToNvramByNum(int32_t count, const char* const recordId[],
                              const uint16_t recordNumber[], const uint32_t length[],
                              uint8_t* const buffer[]);
    // A zeroed buffer of the record's length, owned by the caller; 0 at once when *buffer is
    // set already.
    QUOR_RESULT AllocNvramRecordBuffer(const char* recordId, uint8_t** buffer, uint32_t* length);
    bool IsActiveModemServerC2k();
    // Fast uplink sweeps while the instrument measures: every PCL of the band, or one DAC on
    // every sub-band (at most 11). False with the item's error status set when refused.
    bool TXPCL_FastPCLSweep(uint32_t band, uint32_t frames, bool epsk);
    bool TXPCL_FastChannelSweep(uint32_t band, uint32_t frames, bool epsk, int16_t value);

    // Accessors the items and tests read.
    uint16_t GetApcDcOffset(uint32_t band) const { return m_apcDcOffset[band]; }
    uint16_t GetLowApcDcOffset(uint32_t band) const { return m_lowApcDcOffset[band]; }
    uint8_t GetLowPowerSplitFlag() const { return m_lowPowerSplit; }
    void SetLowPowerSplitFlag(uint8_t flag) { m_lowPowerSplit = flag; }
    void SetMinimumPower(uint32_t band, int32_t dbm) { m_minimumPower[band] = dbm; }
    void SetSubbandCount(uint32_t band, uint32_t count) { m_subbandCount[band] = count; }
    int32_t GetPcl(uint32_t band, uint32_t level) const { return m_pclList[band][level]; }
    double GetC(uint32_t band, uint32_t level) const { return m_cList[band][level]; }
    double GetWantedPower(uint32_t band, uint32_t level) const {
        return m_wantedPower[band][level];
    }
    double GetTxpcTemperature() const { return m_txpcTemperature; }

  protected:
    // The item's modulation table: the base's configuration step reads the steps per dB, the
    // PCLs and the wanted powers of every band through it.
    void UseTxPclTable(const GsmTxPclTable& table) { m_txPclTable = &table; }
    // A sweep step of the band with the settings every step shares.
    FdtUlStep SweepStep(uint32_t band, uint16_t arfcn, uint32_t frames, bool epsk) const;
    bool SendSweep(FdtUlRequest& request, uint32_t band, uint32_t frames, bool logDetail);
    bool EnsureSplit();
    // The PCL's nominal power; the PCL number itself outside the band's range.
    int32_t SplitPowerOf(uint32_t band, int32_t pcl) const;
    // Fails the item's status with the code and detail and returns false.
    bool Refuse(int32_t code, const char* detail);

    uint16_t m_apcDcOffset[kGsmBandCount] = {};
    uint16_t m_lowApcDcOffset[kGsmBandCount] = {};
    uint8_t m_lowPowerSplit = 255;
    int32_t m_pclList[kGsmBandCount][kGsmLevelCount] = {};
    uint32_t m_recursiveTimes = 0;
    double m_cList[kGsmBandCount][kGsmLevelCount] = {};
    double m_apcDelta = 0.0;
    int32_t m_minimumPower[kGsmBandCount] = {};
    double m_txpcTemperature = 0.0;
    float m_tadcCurrentTemperature = 0.0f;
    double m_minSubbandComp = 0.0;
    double m_maxSubbandComp = 0.0;
    int32_t m_fhcPclDacDeltaRange = 0;
    int32_t m_fhcPclDacDeltaRangeMidLevel = 0;
    int32_t m_fhcPclDacDeltaSamples = 0;
    uint8_t m_subbandCalibratedOnMaxArfcn = 0;
    uint8_t m_subbandLowWeighting = 0;
    int16_t m_flatnessCheckPcl[kGsmBandCount] = {};
    struct FlatnessRange {
        float range;
        float rangeMidLevel;
    } m_flatnessRange[kGsmBandCount] = {};
    uint32_t m_subbandCount[kGsmBandCount] = {};
    int32_t m_txPdFrames = 0;
    int32_t m_maxTempAdc = 0;
    int32_t m_minTempAdc = 0;
    int32_t m_maxPdAdc = 0;
    int32_t m_minPdAdc = 0;
    uint8_t m_adaptiveCEnabled = 0;
    double m_wantedPower[kGsmBandCount][kGsmLevelCount] = {};
    double m_targetOffset[kGsmBandCount][kGsmLevelCount] = {};
    GsmTxBandBlock m_txBlocks[kGsmBandCount] = {};

  private:
    const GsmTxPclTable* m_txPclTable = nullptr;
};

}  // namespace QUORCalibrationLibrary
