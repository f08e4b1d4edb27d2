#pragma once
// CLteApcClass: the LTE Tx power (TPC) item. For every configured band that transmits it owns
// the phone's TPC record (lte_tpc_table.h): an 8-level PA control table, the detector's coupler
// loss per PA mode and PA gain and detector compensation over the band's uplink sub-bands. It
// reads the record from the INI file of initial values, calibrates it in the traditional
// sweep of single tones, checks it against the configured limits, and writes it to the phone
// and the calibration-data file.
//
// The sweep, per band: every PA control level's gain converges on its target power at the
// band's middle frequency (a secant search bounded by the attempt count), then each used PA
// mode's coupler loss comes from the detector against the measured power, and, with the run's
// Tx sub-band switch on, each sub-band's PA and detector compensation against the middle
// frequency. Calibration mode stays on for the sweep and is switched off however it ends.
//
// In a fast-hopping sweep a driver owns the run and calls the plan hooks (lte_apc_class_fhc.cc):
// the item fills the Tx part of each band's plan (every sub-band a frequency entry; the middle
// one a coupler point and one, two or three points per level of each PA mode, the others a
// coupler point and one point per level) and turns the phone's detector reports and the
// instrument's powers into the same record figures: gains from the middle entry, sub-band
// compensations against it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "items/base/lte/lte_apc_interface.h"
#include "items/base/lte/lte_fhc_plan_records.h"
#include "items/base/lte/lte_set_cal_mode_interface.h"
#include "items/base/tx_level_landing.h"
#include "items/lte/lte_tpc_table.h"
#include "items/lte/route_records.h"

namespace QUORCalibrationLibrary {

class ConfigReader;
struct ConfigRow;
class CQUORCalLteFhcTxRptHelper;

class CLteApcClass : public ILteApcInterface, public ILteSetCalModeInterface {
  public:
    CLteApcClass(IItemHandle* owner, uint32_t handleId);
    ~CLteApcClass() override;

    const char* GetClassName() const override { return "CLteApcClass"; }
    using ICommonInterface::ErrorStatus;

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    virtual void WriteNvramDataByBand(uint8_t bandIndex);
    // The band's number of leading non-zero sub-band frequencies.
    virtual uint32_t GetFrequencyStep(uint8_t bandIndex);

    void SetCurrentTemperatureIndex(uint8_t index);
    uint8_t CalibrationTemperatureIndex() const { return m_calTemperatureIndex; }
    // The phone's temperature index, where its capability reports one.
    void RetrieveTempIdx();

    // The fast-hopping hooks, in the order a driver calls them.
    using ILteApcInterface::ArrangeCalibrationPlan;
    using ILteApcInterface::EvaluateCalibrationResult;
    void PreArrangeCalibrationPlan();
    virtual void ArrangeCalibrationPlan(LteFhcBandPlan& plan);
    void PreEvaluateCalibrationResult();
    virtual void EvaluateCalibrationResult(const LteFhcBandPlan& plan);
    // The single tone's offset the driver puts into its request.
    int16_t SingleToneOffset() const { return m_singleToneOffset; }

    // Table 0 holds the working and calibrated values, table 1 the initial ones kept for the
    // compensation arithmetic.
    LteTpcRecord& GetTpcTableReferenceByTableIndex(uint32_t table, uint8_t bandIndex);
    // A level's PRF in whole dBm from table 0; -1 for a level the band's record does not hold.
    int GetPrfByPaOctLevelControlIndex(uint8_t bandIndex, uint8_t level);

    // A band's record from a file's TPC section (lte_apc_tpc_file.cc): an absent file or
    // section is an all-zero record; a value outside its row throws 2002.
    bool ReadTpcTableFromFile(TIniFile* file, uint8_t bandIndex, LteTpcRecord& record);
    // The record into the band's section; false (3000) when the file takes a value not.
    bool WriteTpcTableToFile(TIniFile& file, uint8_t bandIndex, const LteTpcRecord& record);

    // The same for a named section that exists; the carrier-aggregation items keep a record
    // per route and path kind. `withVm` writes the VM keys, which later generations lack.
    bool ReadTpcSection(TIniFile& file, const std::string& section, uint8_t bandIndex,
                        LteTpcRecord& record);
    bool WriteTpcSection(TIniFile& file, const std::string& section, const LteTpcRecord& record,
                         bool withVm);
    // A row of eight DC-DC level texts into their level indices, and back.
    void ReadDc2dcLevels(ConfigReader& reader, const ConfigRow& row,
                         uint8_t (&levels)[kLteTpcLevels]);
    static std::string Dc2dcLevelsText(const uint8_t (&levels)[kLteTpcLevels]);

    // The band's TPC section of the INI and calibration-data files: "LTE BAND%d TPC"; the
    // path variants keep their records in sections of their own.
    virtual std::string TpcSectionName(uint16_t bandNumber) const;

  protected:
    // The bands the item calibrates, read before every per-band key so that each band of the
    // list has its limits and powers: the "LTE_BAND" bands the phone supports; the path
    // variants take their own list.
    virtual void ParseTpcCalibrationBands();

    // The tester and phone steps of the sweep.
    void TesterPreSetting();
    void TesterChangeBandForMidChannel(uint8_t bandIndex);
    void TesterChangeUlFrequency(uint16_t frequency);
    void TesterChangeExpectedPower(double powerDbm);
    double SampleTxPower(uint8_t bandIndex, uint16_t frequency, uint8_t paMode, double powerDbm);
    void ApcSingleToneTx(uint8_t bandIndex, uint16_t frequency, uint8_t paMode, double powerDbm);
    int16_t InitiatePdMeasurement();
    void SetOctLevelPaControlRuntimeToTarget(uint8_t bandIndex);

    void StartPaControlLevelCalibration(uint8_t bandIndex);
    void StartPaControlLevelCalibrationByIndex(uint8_t bandIndex, uint8_t level);
    // A level whose gain search gave up: an error line, a FAIL report line and row naming band
    // and level with what was wanted, measured and allowed.
    void ReportUnconvergedLevel(uint8_t bandIndex, int level, int prf, double target,
                                double measured);
    void StartCouplerLossCalibration(uint8_t bandIndex);
    int16_t CouplerLossEvaluation(uint8_t bandIndex, int prf, double offset, double measured,
                                  int16_t report, int16_t couplerLoss);
    void StartSubbandCalibration(uint8_t bandIndex);

    void ParsePaControlInitialValues(uint8_t bandIndex);
    void ZeroSubbandCompensation(uint8_t bandIndex);
    void OffsetSubbandCompensation(uint8_t bandIndex);
    void RestoreSubbandCompensation(uint8_t bandIndex);
    void StartValueCheck(uint8_t bandIndex);
    // The four checks of a record against the band's limits: each level's PA gain, each PA
    // mode's coupler loss and, per sub-band, its PA and detector compensation at the
    // calibration temperature.
    void CheckTpcRecordValues(uint8_t bandIndex, const LteTpcRecord& record);
    // A stored gain less the sub-band compensation of the middle sub-band, logged.
    int64_t OffsetPaGainCompensation(int64_t gain, int16_t compensation);

    // The fast-hopping plan (lte_apc_class_fhc.cc).
    void ArrangeDutCalibrationPlan(LteFhcBandPlan& plan);
    void ArrangeInstCalibrationPlan(LteFhcBandPlan& plan);
    void ArrangeRxOnlyBandCalibrationPlan(LteFhcBandPlan& plan);
    void ArrangeDutMidChannelCalibrationPlan(LteFhcTxRequestEntry& step, uint8_t bandIndex);
    void ArrangeDutSubChannelCalibrationPlan(LteFhcTxRequestEntry& step, uint8_t bandIndex);
    // The points of one PA mode: the coupler point, then `perLevel` points (1, 2 or 3) a level.
    void ArrangeDutModePoints(LteFhcTxRequestEntry& step, uint8_t bandIndex, uint8_t paMode,
                              int perLevel);
    void AddFhcPoint(LteFhcTxRequestEntry& step, int powerQ8, int64_t paGain, int level,
                     uint8_t paMode);
    // The fast-hopping evaluation: the middle entry first (it sets the references of the
    // sub-bands), then each sub-band's.
    void EvaluateDutMidChannelCalibrationPlan(const LteFhcBandPlan& plan, uint8_t bandIndex,
                                              int middle);
    void EvaluateDutSubChannelCalibrationPlan(const LteFhcBandPlan& plan, uint8_t bandIndex,
                                              int subband, CQUORCalLteFhcTxRptHelper& table);
    void EvaluateDutCouplerLossCalibrationPlan(const LteFhcBandPlan& plan, uint8_t bandIndex,
                                               int entry, uint8_t paMode, bool middle,
                                               CQUORCalLteFhcTxRptHelper& table);
    void EvaluateDutPointsOfMode(const LteFhcBandPlan& plan, uint8_t bandIndex, int entry,
                                 uint8_t paMode, int perLevel, CQUORCalLteFhcTxRptHelper& table);
    void EvaluateSubbandCalibrationPlan(const LteFhcBandPlan& plan, uint8_t bandIndex, int entry,
                                        uint8_t paMode, CQUORCalLteFhcTxRptHelper& table);
    // A point's power as the fast-hopping fetch measured it, judged before any arithmetic: a
    // link the instrument cannot measure through fails the item (5011) naming the fetch.
    double FhcMeasuredPower(const LteFhcBandPlan& plan, int entry, size_t point);
    // A level's PA gain outside its PA mode's limits: an error line and a FAIL row naming band
    // and level with the gain and the limits.
    void ReportFailedPaGain(uint8_t bandIndex, const LteTpcRecord& record, size_t level);
    // The FAIL row of a level: band, mid channel, PRF and level with the power it reached.
    void ReportTxLevelRow(uint8_t bandIndex, int prf, int level, double dbm, double lower,
                          double upper);
    // Stores an evaluated gain of a level: clamped, less the middle sub-band's compensation.
    void StoreFhcPaGain(uint8_t bandIndex, uint8_t paMode, int level, int64_t gain, int middle);
    // The points one level takes in the middle entry by FHC_MIDDLE_CHANNEL_CAL_MODE.
    int MidChannelPointsPerLevel() const;

    // The target power of a level: the wanted power at its TPC index plus the band's offset;
    // 3000 for a TPC index outside the wanted-power row.
    double TargetPower(uint8_t bandIndex, uint8_t paMode, int prf, int* tpcIndex);
    // Holds a computed PA gain within the PA mode's limits, logging a clamp; never wrapped.
    uint16_t ClampPaGain(uint8_t bandIndex, uint8_t paMode, int64_t gain);
    bool SubbandCalibrationOn() const;
    uint16_t BandNumber(uint8_t bandIndex) const { return GetBandNumberByIndex(bandIndex); }
    std::string BandName(uint8_t bandIndex) const { return std::to_string(BandNumber(bandIndex)); }
    [[noreturn]] void Fail(int32_t code, const std::string& detail);

    // The title of the fast-hopping evaluation's report tables: empty here, the
    // carrier-aggregation and path variants name theirs.
    std::string m_reportTitle;
    double m_tpcDelta = 0.0;
    uint32_t m_recursiveTimes = 10;
    bool m_useCalibratedTemperatureMeter = false;
    uint8_t m_calTemperatureIndex = 4;
    uint8_t m_initTemperatureIndex = 4;
    int16_t m_singleToneOffset = 0;
    uint32_t m_triggerDelay = 0;
    uint8_t m_midChannelCalMode = 0;
    double m_fhcPaGainOffset = 0.0;
    uint16_t m_paGainMax[kLteBandIndexLimit][kLteTpcPaModes] = {};
    uint16_t m_paGainMin[kLteBandIndexLimit][kLteTpcPaModes] = {};
    int16_t m_couplerLossMax[kLteBandIndexLimit] = {};
    int16_t m_couplerLossMin[kLteBandIndexLimit] = {};
    double m_subbandPaCompMax[kLteBandIndexLimit] = {};
    double m_subbandPaCompMin[kLteBandIndexLimit] = {};
    double m_subbandPdCompMax[kLteBandIndexLimit] = {};
    double m_subbandPdCompMin[kLteBandIndexLimit] = {};
    double m_wantedPowerOffset[kLteBandIndexLimit] = {};
    int16_t m_maxPowerSetting[kLteBandIndexLimit][kLteTpcPaModes] = {};
    // A band's wanted powers, [PA mode][TPC index]. Only the bands the configuration is read
    // for (the phone's calibrated bands) have a row; another band's powers read as zero.
    using WantedPowerRow = std::array<double, kLteTpcPaModes * kLteWantedPowers>;
    RouteRecords<WantedPowerRow> m_wantedPowers{kLteBandIndexLimit};
    // The fast-hopping evaluation's state: the point it reads next, each level's measured power
    // at the middle frequency and each PA mode's detector offset there.
    size_t m_pointIndex = 0;
    // The points of a step the sweep measured; the evaluation reads no point past them (the
    // CA sweep carries 11).
    size_t m_measuredPoints = SIZE_MAX;
    // The fetch that measured the evaluated plan's powers (the CA item copies in its own's).
    const char* m_fhcFetchCall = "VANTIX_LTE_FHC_FetchResult_r";
    double m_levelMeasuredPower[kLteBandIndexLimit][kLteTpcLevels] = {};
    double m_midDetectorOffset[kLteBandIndexLimit][kLteTpcPaModes] = {};
    RouteRecords<LteTpcRecord> m_tables;  // [table][band], the phone's bands only
};

}  // namespace QUORCalibrationLibrary
