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

#include <cstdint>
#include <string>
#include <vector>

#include "items/base/lte/lte_apc_interface.h"
#include "items/base/lte/lte_set_cal_mode_interface.h"
#include "items/lte/lte_tpc_table.h"

namespace QUORCalibrationLibrary {

class ConfigReader;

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

    // Table 0 holds the working and calibrated values, table 1 the initial ones kept for the
    // compensation arithmetic.
    LteTpcRecord& GetTpcTableReferenceByTableIndex(uint32_t table, uint8_t bandIndex);

    // A band's record from a file's "LTE BAND%d TPC" section (lte_apc_tpc_file.cc): an absent
    // file or section is an all-zero record; a value outside its row throws 2002.
    bool ReadTpcTableFromFile(TIniFile* file, uint8_t bandIndex, LteTpcRecord& record);
    // The record into the band's section; false (3000) when the file takes a value not.
    bool WriteTpcTableToFile(TIniFile& file, uint8_t bandIndex, const LteTpcRecord& record);

  protected:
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
    void StartCouplerLossCalibration(uint8_t bandIndex);
    int16_t CouplerLossEvaluation(uint8_t bandIndex, int prf, double offset, double measured,
                                  int16_t report, int16_t couplerLoss);
    void StartSubbandCalibration(uint8_t bandIndex);

    void ParsePaControlInitialValues(uint8_t bandIndex);
    void ZeroSubbandCompensation(uint8_t bandIndex);
    void OffsetSubbandCompensation(uint8_t bandIndex);
    void RestoreSubbandCompensation(uint8_t bandIndex);
    void StartValueCheck(uint8_t bandIndex);

    // The target power of a level: the wanted power at its TPC index plus the band's offset;
    // 3000 for a TPC index outside the wanted-power row.
    double TargetPower(uint8_t bandIndex, uint8_t paMode, int prf, int* tpcIndex);
    // Clamps a computed PA gain to the PA mode's limits, logging a clamp.
    uint16_t ClampPaGain(uint8_t bandIndex, uint8_t paMode, int64_t gain);
    bool SubbandCalibrationOn() const;
    uint16_t BandNumber(uint8_t bandIndex) const { return GetBandNumberByIndex(bandIndex); }
    std::string BandName(uint8_t bandIndex) const { return std::to_string(BandNumber(bandIndex)); }
    [[noreturn]] void Fail(int32_t code, const std::string& detail);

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
    std::vector<double> m_wantedPower;   // [band][PA mode][TPC index]
    std::vector<LteTpcRecord> m_tables;  // [table][band]
};

}  // namespace QUORCalibrationLibrary
