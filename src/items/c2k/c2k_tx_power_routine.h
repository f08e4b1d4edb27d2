#pragma once
// C2kTxPowerRoutine: the one routine of the C2K Tx power items, the legacy command set (RF chip
// 3 and the Quassa transceiver) and the multi-mode one. For every enabled band class and RF
// mode the phone transmits on the band's mid channel: each PA level's gain is searched until
// the instrument measures the level's power plus the wanted offset, then the power detector,
// read at each PA mode's reference level, gives the mode's coupler loss; with the run's
// sub-band option the variant measures its sub-bands. The check judges what the tables hold
// against the band's limits.
//
// A variant is a row (its name, where its band classes come from, the mid channels it starts
// from, the order its levels are searched in, how the search truncates) and the steps its
// commands and records make different: how a level is sent and the detector read, how the
// transmitter is switched, where a PA mode's coupler loss is taken, and how its tables are
// read, held, written and checked.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "items/base/c2k/c2k_apc_interface.h"
#include "items/base/c2k/c2k_instrument_durations.h"
#include "items/base/c2k/c2k_tx_band_limits.h"
#include "items/c2k/c2k_swept_levels.h"
#include "items/c2k/mmc2k_pa_gain_search.h"

namespace QUORCalibrationLibrary {

// A PA level of a band class's table in an RF mode (the legacy tables have RF mode 0 only);
// `index` is the legacy item's PA section or the multi-mode item's PA oct level.
struct C2kTxLevel {
    uint32_t bandClass;
    uint32_t rfMode;
    uint32_t index;
};

// The lines a variant logs, each under its class name; a line's fields follow it (the two
// calibration passes take the band class and the RF mode, which a variant may leave out).
struct C2kTxPowerLines {
    const char* parseCalibrationConfig;
    const char* testerPreSetting;
    const char* testerChangeBandForMidChannel;
    const char* sampleTxPower;
    const char* sampleTxPowerResult;
    const char* initiatePdMeasurement;
    const char* initiatePdMeasurementResult;
    const char* startCalibration;
    const char* startPaControlLevelCalibration;
    const char* startPaControlLevelCalibrationByIndex;
    const char* sampleTxPowerPaCal;
    const char* powerTrackingTerminated;
    const char* couplerLossEvaluation;
    const char* startCouplerLossCalibration;
    const char* sampleTxPowerCouplerLossCal;
    const char* initiatePdMeasurementCouplerLossCal;
    const char* writeCalibrationData;
    const char* startCheck;
};

struct C2kTxPowerRow {
    // The name the logs, failures and the class name carry.
    const char* name;
    // Band classes the V3 capability announces rather than the legacy capability.
    bool bandsOfV3Capability;
    // The mid channel of each band class when the CFG names none.
    const uint16_t* defaultMidChannels;
    // The search runs from the last level down rather than from the first up.
    bool levelsTopDown;
    const C2kTxPowerLines* lines;
};

class C2kTxPowerRoutine : public IC2kApcInterface {
  public:
    static constexpr uint32_t kInstrumentTypeCount = C2kInstrumentDurations::kTypeCount;

    ~C2kTxPowerRoutine() override;

    const char* GetClassName() const override { return m_row.name; }

    void ParseCalibrationConfig() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;
    // The check of one band class's tables.
    virtual void StartValueCheck(uint32_t bandClass) = 0;

    // The coupler loss the detector gives (1/32 dB) from the current loss, the detector's
    // report and the measured power less the offset; outside the band's limits 4000.
    int32_t CouplerLossEvaluation(uint32_t bandClass, int32_t prf, double offsetDb,
                                  double measuredDbm, int32_t pdReport, int32_t currentLoss);

    uint16_t GetMidChannel(uint32_t bandClass) const { return m_midChannel[bandClass % 16]; }
    uint16_t GetRxReadyDuration(uint32_t type) const { return m_durations.RxReadyUs(type); }
    double GetStepDuration(uint32_t type) const { return m_durations.StepMs(type); }
    double GetRetuneDuration(uint32_t type) const { return m_durations.RetuneMs(type); }
    // The instrument's own durations in place of the CFG's for an instrument type.
    void SetInstrumentDurations(uint32_t type, uint16_t rxReadyUs, double stepMs, double retuneMs) {
        m_durations.Set(type, rxReadyUs, stepMs, retuneMs);
    }

  protected:
    using Limits = C2kTxBandLimits;
    static constexpr uint32_t kPaModeCount = kC2kTxLimitPaModes;

    C2kTxPowerRoutine(IItemHandle* owner, uint32_t handleId, const C2kTxPowerRow& row);

    // ---- What a variant's commands and records make different ----
    virtual uint32_t RfModeCount() const { return 1; }
    // Before the CFG's rows are read: the checks and the capability the variant needs.
    virtual void PrepareConfig() = 0;
    // The variant's own CFG rows, read after the search's.
    virtual void ReadOwnSettings(ConfigReader& reader) = 0;
    // The wanted power offsets of an enabled band class.
    virtual void ReadWantedOffsets(ConfigReader& reader, uint32_t bandClass) = 0;
    virtual uint8_t PreSettingCalType() const { return 0; }
    virtual void BeginCalibration() {}
    // The transmitter on (and off) on the mid channel, the instrument tuned to it.
    virtual void TransmitOnMidChannel(uint32_t bandClass, uint32_t rfMode) = 0;
    virtual void TransmitOffMidChannel(uint32_t bandClass, uint32_t rfMode) = 0;
    // After a failure: what is still on switched off, each off that fails logged.
    virtual void SwitchOffAfterFailure() = 0;
    virtual void StartSubbandCalibration(uint32_t bandClass, uint32_t rfMode) = 0;
    // After a band class's calibration in an RF mode (stepwise or from a sweep), with or
    // without its sub-bands: nothing here.
    virtual void EndBandCalibration(uint32_t bandClass, uint32_t rfMode, bool subbands);
    virtual void FinishCalibration() {}

    virtual uint32_t LevelCount(uint32_t bandClass, uint32_t rfMode) const = 0;
    virtual int32_t LevelPrf(const C2kTxLevel& level) const = 0;
    virtual int32_t LevelPaMode(const C2kTxLevel& level) const = 0;
    virtual int32_t LevelGain(const C2kTxLevel& level) const = 0;
    virtual void SetLevelGain(const C2kTxLevel& level, int32_t gain) = 0;
    // "band, section" or "band, RF mode, level": how a failure names a level.
    virtual std::string LevelArguments(const C2kTxLevel& level) const = 0;
    // "[<pass>]" or "[<RF mode> <pass>]": a pass's title in the report.
    virtual std::string PassTitle(uint32_t rfMode, const char* pass) const;
    // The Tx AGC set-up of a level at a power.
    virtual void DutTx(const C2kTxLevel& level, int32_t powerDbm) = 0;
    // One detector reading (dBm), judged.
    virtual double ReadDetectorDbm() = 0;

    // Where a PA mode's coupler loss is taken: the level and its power; false for none.
    virtual bool CouplerReference(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                                  C2kTxLevel* level, int32_t* prf) = 0;
    virtual int32_t CouplerLoss(uint32_t bandClass, uint32_t rfMode, uint32_t paMode) const = 0;
    virtual void SetCouplerLoss(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                                int32_t loss) = 0;
    // The detector's sign convention: the loss (1/32 dB) a reading gives.
    virtual int32_t EvaluatedCouplerLoss(int32_t currentLoss, int32_t pdReport, double measuredDbm,
                                         double offsetDb) const = 0;
    // The checks of a level's gain and a PA mode's coupler loss (1/32 dB).
    virtual void CheckPaGainDac(const C2kTxLevel& level, uint32_t paMode, int32_t gain) = 0;
    virtual void CheckCouplerLossDac(uint32_t bandClass, uint32_t rfMode, uint32_t paMode,
                                     int32_t loss) = 0;

    virtual void DumpPaControlCalibrationData(TIniFile& file, uint32_t bandClass) = 0;
    virtual void DumpCompensationCalibrationData(TIniFile& file, uint32_t bandClass) = 0;
    virtual void WriteNvramDataByBand(uint32_t bandClass) = 0;

    // ---- The shared steps ----
    static std::string BandName(uint32_t bandClass);
    // The first and the last level of a PA mode; -1 when it has none.
    int32_t FirstLevelOfPaMode(uint32_t bandClass, uint32_t rfMode, uint32_t paMode) const;
    int32_t LastLevelOfPaMode(uint32_t bandClass, uint32_t rfMode, uint32_t paMode) const;

    bool IsBandEnabled(uint32_t bandClass);
    void AddReportLine(const std::string& line);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    std::string Qualified(const char* operation) const;
    double WantedOffset(uint32_t bandClass, uint32_t rfMode) const {
        return m_wantedOffsetDb[bandClass % 16][rfMode % 2];
    }
    // The sub-band deltas are taken against the mid channel: it must be one of the sub-bands
    // (`index` below `count`), else 1002.
    void RequireMidChannelSubband(uint32_t index, uint32_t count);
    // A sub-band's PA and detector compensations (dB) lie within the band's limits, else 4000
    // naming the channel.
    void RequirePaCompensation(uint32_t bandClass, double delta, uint16_t channel);
    void RequireDetectorCompensation(uint32_t bandClass, double delta, uint16_t channel);
    // A sweep's step and retune durations in the request's 16-bit microseconds (the rows hold
    // them to 65.535 ms).
    static uint16_t PlanMicroseconds(double milliseconds);
    // A plan needs PA levels: none fails 2002.
    void RequirePaLevels(uint32_t count);

    void TesterPreSetting();
    void TesterChangeBandForMidChannel(uint32_t bandClass);
    void TesterChangeExpectedPower(int32_t prf);
    // Runs `pass` with the transmitter switched off on every way out; an off that fails then
    // is logged and the failure that ended the pass stays the item's.
    void WithTransmitterOffAfter(const std::function<void()>& pass);
    // The PA mode (0 to 2) of a level; another one fails with 3000.
    uint32_t PaModeOf(const C2kTxLevel& level);
    double SampleTxPower(const C2kTxLevel& level, uint16_t channel, int32_t powerDbm);
    // The detector's report (1/32 dB), read again while it stays near 0 dB.
    int32_t InitiatePdMeasurement();

    void StartPaControlLevelCalibration(uint32_t bandClass, uint32_t rfMode);
    void StartPaControlLevelCalibrationByIndex(const C2kTxLevel& level);
    void StartCouplerLossCalibration(uint32_t bandClass, uint32_t rfMode);

    // Every level's gain, then every PA mode's coupler loss, in an RF mode; a level of no PA
    // mode fails 3000.
    void CheckLevelsAndCouplerLosses(uint32_t bandClass, uint32_t rfMode);
    // Judges a 1/32 dB value against [min, max] as the report's `item` and adds `line` with
    // the verdict to the item's report; outside, the log names `check` and the item fails
    // 4000 with `detail`.
    void CheckWithinLimits(const char* check, const std::string& item, int32_t value, int32_t min,
                           int32_t max, const std::string& line, const char* detail);
    // The same for a compensation (dB) of a band class.
    void CheckCompensation(const char* check, const std::string& item, uint32_t bandClass,
                           double compensation, double min, double max, const char* detail);

    C2kTxPowerRow m_row;
    double m_toleranceDb = 0.5;
    uint32_t m_maxIterations = 10;
    Limits m_limits[16];
    uint16_t m_midChannel[16] = {};
    // Per band class and RF mode; the legacy items keep one offset per band class.
    double m_wantedOffsetDb[16][2] = {};
    C2kInstrumentDurations m_durations;
    bool m_csvEnabled = false;
    // The power detector's report wanted after the next sample.
    bool m_pdWanted = false;

  private:
    void ReportVerdict(bool pass, const std::string& line, const std::string& failure,
                       const char* detail);
};

}  // namespace QUORCalibrationLibrary
