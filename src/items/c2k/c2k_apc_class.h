#pragma once
// CC2kApcClass: the Tx power item of legacy C2K phones of RF chip 3 (the 8-level DC2DC PA
// control). Per enabled band class it keeps the PA control table (eight PA sections, each with
// a PA mode, a nominal power, a PA gain and PMU settings), the coupler loss of each PA mode and
// the PA and power-detector compensations of the sub-bands, loaded from the initial values.
// On the mid channel it searches each section's PA gain until the instrument measures the
// section's power (plus the band's wanted offset), then takes each PA mode's coupler loss from
// the power detector's report; with the run's sub-band option it measures the sub-bands
// against the mid channel. The tables go to the phone (records 2, 3, 5, 6) and to the
// calibration-data file. Gains and coupler losses travel in 1/32 dB, truncated toward zero.

#include <cstdint>
#include <memory>
#include <string>

#include "items/c2k/c2k_tx_power_routine.h"
#include "platform/quor_core_c2k_fhc_records.h"
#include "platform/quor_core_c2k_rf_records.h"
#include "platform/quor_core_c2k_tx_records.h"

namespace QUORCalibrationLibrary {

// The lines a legacy Tx power item logs, each under its class name (its fields follow it).
struct C2kApcLines {
    const char* getPrfByPaOctLevelControlIndex;
    const char* setCouplerLossByPaMode;
    const char* getSubbandMaxUarfcn;
    const char* parsePaControlInitialValues;
    const char* parseCompensationInitialValues;
    const char* zeroSubbandCompensationByBand;
    const char* writeNvramDataByBand;
    const char* dumpPaControlCalibrationData;
    const char* dumpCompensationCalibrationData;
    const char* populateInitialValues;
    const char* arrangeDutCalibrationPlan;
    const char* arrangeDutFrequencySteps;
    const char* evaluateCalibrationResult;
    const char* evaluateTxSubbandCalibrationResult;
    const char* dutTx;
    const char* sampleTxPowerSubbandCal;
    const char* initiatePdMeasurementSubbandCal;
    const char* startSubbandCalibration;
    const char* checkPaGainDac;
    const char* checkCouplerLossDac;
    const char* checkPaGainSubbandCompensation;
    const char* checkCouplerSubbabndCompensation;
    const char* startValueCheck;
};

class CC2kApcClass : public C2kTxPowerRoutine {
  public:
    static constexpr uint32_t kNoSubband = kC2kTxSubbandCount;

    struct BandTables {
        C2kPaControlTable paControl;
        C2kPaSubbandTable paSubbands;
        C2kCouplerLossTable couplerLoss;
        C2kCouplerSubbandTable couplerSubbands;
    };

    // What the Tx power items of the transceiver families differ in besides their sub-band
    // tables: the name their logs and failures carry, what follows "C2K BC%d TX" in the name
    // of the PA control table's section, the channel that ends a sub-band list, what precedes
    // the PA mode in the names of the gain and coupler loss checks, the Tx AGC set-up's word
    // that a detector reading follows, and the closing set-up's PA mode byte.
    struct Variant {
        const char* name;
        const char* sectionSuffix;
        uint16_t noChannel;
        const char* gainDacItemPrefix;
        const char* couplerLossItemPrefix;
        uint16_t detectorReportFollows;
        uint8_t closingPaMode;
        const C2kTxPowerLines* lines;
        const C2kApcLines* apcLines;
    };

    CC2kApcClass(IItemHandle* owner, uint32_t handleId);
    ~CC2kApcClass() override;

    void PopulateInitialValues() override;
    void StartValueCheck(uint32_t bandClass) override;

    // The initial values read into the tables without writing them to the phone: what the
    // fast-hopping item arranges a disabled item's steps from.
    void LoadInitialValues();

    // The fast-hopping plan of one band class: the request cleared and its header (durations
    // of the instrument type, the band class's PA settings) and F x P Tx steps filled; the PA
    // gains, coupler losses and (with the run's sub-band option) sub-band compensations from
    // the sweep's detector reports and the instrument's readings; the power of a power step
    // (-1.0 past P) and the channel of a frequency step (-1 past F).
    void ArrangeDutCalibrationPlan(C2kFhcBandPlan& plan, uint32_t instrumentType);
    void ArrangeDutFrequencySteps(C2kFhcBandPlan& plan);
    void EvaluateCalibrationResult(C2kFhcBandPlan& plan);
    virtual void EvaluateTxSubbandCalibrationResult(C2kFhcBandPlan& plan);
    double GetTxPowerOfStep(const C2kFhcBandPlan& plan, uint32_t power) const;
    int32_t GetTxChannelOfStep(const C2kFhcBandPlan& plan, uint32_t frequency) const;

    uint32_t GetPaSectionCount(uint32_t bandClass) const;
    int32_t GetPaModeStartIndex(uint32_t bandClass, uint32_t paMode) const {
        return FirstLevelOfPaMode(bandClass, 0, paMode);
    }
    int32_t GetPaModeEndIndex(uint32_t bandClass, uint32_t paMode) const {
        return LastLevelOfPaMode(bandClass, 0, paMode);
    }

    virtual int32_t GetPaOctLevelControlForCouplerLossCal(uint32_t bandClass,
                                                          uint32_t paMode) const;
    int32_t GetPaOctLevelControlForSubbandCal(uint32_t bandClass, uint32_t paMode) const;
    int32_t GetPaOctLevelControlIndexByPower(uint32_t bandClass, uint32_t paMode,
                                             int32_t powerDbm) const;
    int32_t GetPrfByPaOctLevelControlIndex(uint32_t bandClass, uint32_t section) const;
    int32_t GetPaModeByPaOctLevelControlIndex(uint32_t bandClass, uint32_t section) const;
    int32_t GetPaGainByPaOctLevelControlIndex(uint32_t bandClass, uint32_t section) const;
    void SetPaGainByPaOctLevelControlIndex(uint32_t bandClass, uint32_t section, int32_t gain);
    int32_t GetCouplerLossByPaMode(uint32_t bandClass, uint32_t paMode) const;
    void SetCouplerLossByPaMode(uint32_t bandClass, uint32_t paMode, int32_t loss);
    uint32_t GetTxChannelCount(uint32_t bandClass) const;
    uint32_t GetSubbandIndexByUarfcn(uint32_t bandClass, uint16_t channel) const;
    uint16_t GetSubbandMaxUarfcn(uint32_t bandClass, uint32_t paMode, uint32_t subband) const;
    double GetWantedPowerOffset(uint32_t bandClass) const { return WantedOffset(bandClass, 0); }
    const BandTables& Tables(uint32_t bandClass) const;

  protected:
    CC2kApcClass(IItemHandle* owner, uint32_t handleId, const Variant& variant);

    static_assert(kC2kTxPaModeCount == kC2kTxLimitPaModes, "a limit per PA mode");

    BandTables& TablesOf(uint32_t bandClass);
    const C2kPaOctLevel* SectionOf(uint32_t bandClass, uint32_t section) const;

    void ParsePaControlInitialValues(TIniFile& file, uint32_t bandClass);
    std::string SectionName(uint32_t bandClass) const;
    // The maximum channel of a sub-band of the table the channel list is kept in.
    virtual uint16_t SubbandChannel(uint32_t bandClass, uint32_t subband) const;
    virtual void ParseCompensationInitialValues(TIniFile& file, uint32_t bandClass);
    // What the initial values put into the phone's sub-band records of a band class.
    virtual void WriteInitialSubbands(uint32_t bandClass);
    virtual void CalInitNvram();
    void ZeroSubbandCompensationByBand(uint32_t bandClass);
    void WriteRecord(uint32_t bandClass, unsigned int type, const void* data, uint32_t length);
    void WriteNvramDataByBand(uint32_t bandClass) override;
    void DumpPaControlCalibrationData(TIniFile& file, uint32_t bandClass) override;
    void DumpCompensationCalibrationData(TIniFile& file, uint32_t bandClass) override;
    // The sub-band part of the check.
    virtual void CheckSubbandCompensations(uint32_t bandClass);
    // The Tx AGC set-up's PA mode byte of a section in its PA mode.
    virtual uint8_t PaModeByte(uint32_t section, uint32_t paMode) const;

    void PrepareConfig() override;
    void ReadOwnSettings(ConfigReader& reader) override;
    void ReadWantedOffsets(ConfigReader& reader, uint32_t bandClass) override;
    uint8_t PreSettingCalType() const override { return m_calType; }
    void TransmitOnMidChannel(uint32_t bandClass, uint32_t rfMode) override;
    void TransmitOffMidChannel(uint32_t bandClass, uint32_t rfMode) override;
    void SwitchOffAfterFailure() override;
    void StartSubbandCalibration(uint32_t bandClass, uint32_t rfMode) override;
    void FinishCalibration() override;
    uint32_t LevelCount(uint32_t bandClass, uint32_t rfMode) const override;
    int32_t LevelPrf(const C2kTxLevel& level) const override;
    int32_t LevelPaMode(const C2kTxLevel& level) const override;
    int32_t LevelGain(const C2kTxLevel& level) const override;
    void SetLevelGain(const C2kTxLevel& level, int32_t gain) override;
    std::string LevelArguments(const C2kTxLevel& level) const override;
    // The section is sent as the section calibrated: a power shared by two sections of a PA
    // mode, or sections out of order, cannot make the phone transmit another section's gain.
    void DutTx(const C2kTxLevel& level, int32_t powerDbm) override;
    double ReadDetectorDbm() override;
    bool CouplerReference(uint32_t bandClass, uint32_t rfMode, uint32_t paMode, C2kTxLevel* level,
                          int32_t* prf) override;
    int32_t CouplerLoss(uint32_t bandClass, uint32_t rfMode, uint32_t paMode) const override;
    void SetCouplerLoss(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                        int32_t loss) override;
    // (P - offset) x 32 - PD + the current loss.
    int32_t EvaluatedCouplerLoss(int32_t currentLoss, int32_t pdReport, double measuredDbm,
                                 double offsetDb) const override;

    void SwitchTransmitter(bool on, uint32_t bandClass, uint16_t channel);
    void SwitchCdma(bool on);
    // One sample on a channel with the transmitter switched on and off around it; with
    // `readPd` also the power detector's report (1/32 dB), else 0.
    double SampleTxPowerSubbandCal(uint32_t bandClass, uint16_t channel, uint32_t section,
                                   int32_t powerDbm, bool readPd, int32_t* pdReport);

    void CheckPaGainDac(const C2kTxLevel& level, uint32_t paMode, int32_t gain) override;
    void CheckCouplerLossDac(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                             int32_t loss) override;

    void CheckPaGainSubbandCompensation(uint32_t bandClass, uint32_t paMode, double compensation);
    void CheckCouplerSubbabndCompensation(uint32_t bandClass, double compensation);

    Variant m_variant;
    uint32_t m_couplerLossCalMode = 0;
    uint8_t m_calType = 0;
    int32_t m_couplerLossCalPrf[kC2kTxPaModeCount] = {23, 6, 0};
    // Per band class, on the heap.
    std::unique_ptr<BandTables[]> m_tables;
    // The transmit state: transmitter on (band class and channel), CDMA on.
    bool m_txOn = false;
    uint32_t m_txBand = 0;
    uint16_t m_txChannel = 0;
    bool m_cdmaOn = false;
    // Per power step of the last evaluated sweep: the mid channel's power and detector error.
    double m_midPowerDbm[kC2kPaSectionCount] = {};
    double m_midDetectorErrorDb[kC2kPaSectionCount] = {};
};

}  // namespace QUORCalibrationLibrary
