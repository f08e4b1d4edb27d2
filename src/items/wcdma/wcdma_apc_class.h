#pragma once
// CWcdmaApcClass: the WCDMA Tx power item of phones whose uplink power runs through eight PA
// control levels per band. Per band it searches each active level's PA gain until the
// measured output meets the level's wanted power, calibrates the coupler loss of each PA mode
// from one detector reading, and, with the sub-band switch, the PA and detector sub-band
// compensations against the mid channel. The phone gets every change at run time; the
// tables reach its NVRAM and the calibration-data file when the item writes its results.
//
// A band's data is the phone's Tx DAC record and PA control level record, read from and
// written to its "WCDMA BAND<n> TPC" section. A level is valid while it is below the band's
// active count and its PA mode is one of the three; an invalid level reads PA mode and PRF
// -1 and PA gain 65535, and takes no gain.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "items/base/tx_level_landing.h"
#include "items/base/wcdma/wcdma_apc_interface.h"
#include "items/base/wcdma/wcdma_band_tables.h"
#include "items/base/wcdma/wcdma_fhc_band_plan.h"
#include "items/wcdma/wcdma_vpa_voltage_list.h"
#include "platform/quor_core_wcdma_tx_records.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

inline constexpr int kWcdmaTxPaModes = 3;
inline constexpr int kWcdmaTpcIndexes = 80;

// The CFG limits and TPC table of a band.
struct WcdmaTpcBandConfig {
    uint16_t gainMax[kWcdmaTxPaModes];
    uint16_t gainMin[kWcdmaTxPaModes];
    uint16_t detectorGainMax;
    uint16_t detectorGainMin;
    double subbandOffsetMax;
    double subbandOffsetMin;
    double detectorOffsetMax;
    double detectorOffsetMin;
    double wantedOffset;
    double powerPrfDifferenceMax;
    double powerPrfDifferenceMin;
    uint16_t midUarfcn;
    double wanted[kWcdmaTxPaModes][kWcdmaTpcIndexes];
};

class CWcdmaApcClass : public IWcdmaApcInterface {
  public:
    CWcdmaApcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaApcClass() override;

    const char* GetClassName() const override { return "CWcdmaApcClass"; }

    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void StartCalibration() override;
    void StartCheck() override;
    void WriteCalibrationData() override;

    // The new coupler loss of a detector reading; 4000 "coupler loss" outside the band's
    // detector gain limits.
    virtual uint16_t CouplerLossEvaluation(uint32_t band, uint16_t tpcIndex, double offset,
                                           double measured, uint16_t report, uint16_t heldLoss);
    virtual void StartValueCheck(uint32_t band);
    virtual uint8_t GetSubbandCalibrationTpcIndex(uint32_t band, int paMode);
    virtual void WriteInitialNvramData(uint32_t band);
    virtual void WriteCalibratedNvramData(uint32_t band);
    virtual void WriteNvramData(uint32_t band);
    virtual void StartPaControlLevelCalibration(uint32_t band);

    // A band's data from a file (null: the initial-values file) and into one (null: the
    // calibration-result file).
    void ParseCompensationInitialValues(uint32_t band, TIniFile* file);
    void ParsePaControlInitialValues(uint32_t band, TIniFile* file);
    void DumpCompensationCalibrationData(uint32_t band, TIniFile* file);
    void DumpPaControlCalibrationData(uint32_t band, TIniFile* file);
    // The PGA fix-gain keys of a band: 0 here, the variants with fix-gain paths write theirs.
    virtual void DumpPaControlExtraPaGainCalibrationData(TIniFile* file, uint32_t band);

    // Level accessors (see the header comment for invalid levels).
    int GetNumberOfActivePaOctLevlControl(uint32_t band) const;
    int GetPaModeByPaOctLevelControlIndex(uint32_t band, int level) const;
    int GetPrfByPaOctLevelControlIndex(uint32_t band, int level) const;
    uint16_t GetPaGainByPaOctLevelControlIndex(uint32_t band, int level) const;
    void SetPaGainByPaOctLevelControlIndex(uint32_t band, int level, uint16_t gain);
    // The first and last active level of a PA mode; -1 when it has none.
    int FirstLevelOfPaMode(uint32_t band, int paMode) const;
    int LastLevelOfPaMode(uint32_t band, int paMode) const;

    uint16_t GetCouplerLossByPaMode(uint32_t band, int paMode) const;
    void SetCouplerLossByPaMode(uint32_t band, int paMode, uint16_t loss);
    int16_t GetPaSubbandCompensationByFrequency(uint32_t band, int paMode, int subband) const;
    void SetPaSubbandCompensationByFrequency(uint32_t band, int paMode, int subband, int16_t value);
    int16_t GetCouplerSubbandCompensationByFrequency(uint32_t band, int subband) const;
    void SetCouplerSubbandCompensationByFrequency(uint32_t band, int subband, int16_t value);
    uint16_t GetSubbandMaxUarfcn(uint32_t band, int paMode, int subband) const;
    // The sub-bands of PA mode 0's list before its first 0; the one whose highest UARFCN is
    // the mid channel (15 when none).
    int GetSubbandCount(uint32_t band) const;
    int GetMidSubband(uint32_t band) const;
    uint8_t GetCouplerLossCalibrationTpcIndex(uint32_t band, int paMode) const;
    void ZeroSubbandCompensation(uint32_t band);
    // The phone's PA supply voltages, asked anew (only for phones whose levels carry one).
    void UpdateVpaVoltageStringPairList();
    // The detector report in dB for the phone's RF chip.
    double ConvertPdReportToPower(uint16_t report);

    const WcdmaTxDacRecord& TxDac(uint32_t band) const { return m_txDac[band]; }
    const WcdmaPaOctLevelData& Levels(uint32_t band) const { return m_levels[band]; }
    const WcdmaTpcBandConfig& BandConfig(uint32_t band) const { return m_config[band]; }
    // The level's target: the wanted power of its PA mode at TPC index 24 - PRF plus the
    // band's wanted-power offset.
    double TargetPower(uint32_t band, int paMode, int prf) const;

    // ---- The fast-hopping plan of a band ----
    // For the fast-hopping item: per PA mode (high mode first, low first with
    // "WCDMA_FHC_TPC_PAMODE_REVERSE") one coupler-loss step at the mode's coupler section
    // level and the mode's levels (the topmost ones at three gains, with approach points) on
    // every sub-band channel; after the sweep the powers the instrument measured at the mid
    // channel and the detector reports give the coupler losses and PA gains, the other
    // channels the sub-band compensations. The generations fill their own plan records.
    // The band's Tx frequency steps: its sub-bands (at most 15).
    uint32_t GetTxChannelNum(uint32_t band) const;
    // The step duration (slots) of the run's WCDMA instrument type.
    uint8_t FhcStepDuration();
    // The Tx part of the plan's requests and coupler sections; 3000 before anything is sent
    // when the steps exceed what the request or the instrument's plan holds.
    virtual void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps);
    uint8_t GetDutPowerStepCount(const WcdmaFhcBandPlan& plan) const;
    // 24 - the step's TPC index; -1.0 past the steps.
    virtual double GetDutExpectedPower(const WcdmaFhcBandPlan& plan, uint32_t step) const;
    uint8_t GetDutFrequencyStepCount(const WcdmaFhcBandPlan& plan) const;
    // -1 past the steps.
    int32_t GetDutFrequencyStepUarfcn(const WcdmaFhcBandPlan& plan, uint32_t step) const;
    // The band's results of its sweep: coupler losses, PA gains and sub-band compensations;
    // 1002 when the mid channel is no sub-band's highest UARFCN.
    virtual void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan);

  protected:
    // What a power step of a band's plan measures: a PA mode's coupler loss, a level (at its
    // own gain, or approach point 0..2), level 0 through a PGA path, or nothing (a step that
    // only makes room for the Rx part's points).
    struct FhcTxStep {
        enum class Kind : uint8_t { kCoupler, kLevel, kFixGain, kEmpty } kind;
        int paMode;
        int level;
        int approach;  // -1: the level's single step
        uint8_t fixGainIndex;
    };
    struct FhcBandSteps {
        std::vector<FhcTxStep> steps;
        int backOff = 0;  // on the low mode's coupler step and level 0 (PGA paths only)
    };
    // The PA modes in the order the plan sweeps them.
    virtual std::array<int, 3> FhcModeOrder() const;
    // The PGA paths' steps of a band's V3 or base plan (none here).
    virtual void AppendFixGainPowerSteps(uint32_t, WcdmaFhcV3RequestEntry&) {}
    virtual void AppendFixGainPowerSteps(uint32_t, WcdmaFhcGeneralRequest&) {}
    // The check of a level step's measured power at the mid channel against the level's PRF
    // (none here).
    virtual void CheckLevelPowerAgainstPrf(uint32_t, int, double) {}
    // The PGA gains of the plan's PGA steps at the mid channel (none here).
    virtual void EvaluateFixGainCalibrationResult(const WcdmaFhcBandPlan&, int) {}
    // The arrangement and evaluation of a band's plan on the requests and results of every
    // layout (which name their Tx fields alike). With a requested count the power steps carry
    // no approach points and no PGA paths, and empty steps fill the plan up to that count (at
    // most what the request holds).
    template <typename Entry>
    void ArrangeDutCouplerSections(WcdmaFhcBandPlan& plan, Entry& entry);
    template <typename Entry>
    void ArrangeDutFrequencySteps(uint32_t band, Entry& entry, uint32_t frequencySteps);
    template <typename Entry>
    void ArrangeDutPowerSteps(uint32_t band, const WcdmaFhcCouplerSections& sections, Entry& entry,
                              int requestedSteps = -1);
    template <typename Entry, typename Result>
    void EvaluatePlan(const WcdmaFhcBandPlan& plan);
    // The PA gain the plan's power step carries, and the phone's baseband gain correction
    // (dB) of the measurement of step `step` at frequency step `frequency` (none but in the
    // extended answer).
    uint16_t PlannedPaGain(const WcdmaFhcBandPlan& plan, size_t step) const;
    double MeasuredCorrection(const WcdmaFhcBandPlan& plan, int frequency, size_t step) const;
    template <typename Entry>
    void AppendPowerStep(uint32_t band, Entry& entry, const FhcTxStep& step, int tpcIndex,
                         int gain);
    // The measured power of a power step at a frequency step (tester result).
    double MeasuredPower(const WcdmaFhcBandPlan& plan, int frequency, size_t step) const;
    // The frequency step of the band's mid channel among the request's Tx channels; 1002
    // when the mid channel is none of them.
    int MidFrequencyStep(uint32_t band, const uint16_t* txUarfcn, int frequencySteps);
    // The detail of a mid channel that is no sub-band maximum: the key by band index.
    virtual std::string MidChannelKeyDetail(uint32_t band) const;
    // The fixed fields of the extended request: the sweep's settings and those of the run's
    // instrument type.
    void ArrangeDutFixedFields(WcdmaFhcGeneralRequest& request);
    // "QUORCalibrationLibrary::<class>::<operation>".
    std::string Qualified(const char* operation) const;
    [[noreturn]] void FailIndexOutOfRange(const char* what, const char* operation);

    FhcBandSteps m_fhcSteps[kWcdmaBandCount];

  private:
    template <typename Result>
    void EvaluateTxPowerResult(const WcdmaFhcBandPlan& plan, int mid);
    template <typename Entry, typename Result>
    void EvaluateTxSubbandCalibrationResult(const WcdmaFhcBandPlan& plan, int mid);
    // The target of a level in the plan: its PRF lowered by the plan's back-off on level 0.
    double PlanTarget(uint32_t band, int level) const;
    // A level whose gain search gave up at `measuredDbm`: its FAIL row and error line, as a
    // swept level's.
    void ReportUnconvergedLevel(uint32_t band, int level, const TxLevelToJudge& wanted,
                                double measuredDbm);
    void ReportFailedLevel(uint32_t band, const TxLevelVerdict& v);

    double m_detectorReference[kWcdmaBandCount][3] = {};
    double m_referencePower[kWcdmaBandCount][3] = {};
    int m_approachPoints = 0;
    double m_approachDelta = 0.5;
    int m_couplerLossCalMode = 1;
    bool m_paModeReverse = false;

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    // An instrument failure inside a step that names itself is logged under the step's
    // qualified name before it goes on.
    void InstrumentCallFailed(const char* call, int32_t result) override;
    // Runs a step: the item's status goes on as it is, anything else becomes 3000 with the
    // step's qualified name; both are logged with the name first.
    void GuardedStep(const char* qualified, const std::function<void()>& step,
                     OtherFailureLine other = OtherFailureLine::kStatusText);
    // A used band's tables from the initial-values file, anew for every try, with the fields
    // of the phone's Tx DAC record that the item does not own carried as the phone holds
    // them. With `zeroSubbands` the sub-band compensations start from 0 when the item
    // calibrates them.
    void LoadBandInitialValues(uint32_t band, bool zeroSubbands);
    // The phone's Tx DAC record of a band (once a run), whose bytes the item keeps without
    // interpreting them go into the item's record; a phone without the record keeps the
    // item's (zero) bytes, with a warning.
    void CarryPhoneTxDacFields(uint32_t band);
    // Runs `calibrate` with the PA drift compensation held off, the supplies asked anew and
    // the tester set up (and the power control mode held, when asked), inside an APT phone's
    // switch into the traditional calibration.
    void RunWithinTxCalibrationSetUp(bool holdPowerControlMode,
                                     const std::function<void()>& calibrate);
    // Every used band through its own port: its levels, coupler losses and, with the
    // sub-band switch, sub-band compensations.
    void CalibrateUsedBands();
    // Logs "<qualified>() <status text>" and throws the item's status with the code.
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* qualified);

    // The file a dump writes (null: the calibration-result file), null when the run has none;
    // one key of a band's section written into it, the write checked.
    TIniFile* DumpFile(TIniFile* file) const;
    void WriteTpcKey(TIniFile* file, uint32_t band, const std::string& key,
                     const std::string& value) const;
    // The band's Tx calibration record of the item's tables.
    virtual WcdmaTxCalibrationRecord ComposeTxCalibrationRecord(uint32_t band) const;
    WcdmaPaOctLevelData& MutableLevels(uint32_t band) { return m_levels[band]; }
    double Delta() const { return m_delta; }
    // The checked level: 3000 unless its PA mode is 0..2 and its TPC index 24 - PRF is 0..79.
    void CheckLevel(uint32_t band, int level, const char* qualified);
    void StartPaControlLevelCalibrationByIndex(uint32_t band, int level);
    double SampleTxPowerPaCal(uint32_t band, uint16_t uarfcn, int paMode, uint16_t tpcIndex);
    // The output and the detector's report of one transmission.
    double SampleTxPowerPaCal(uint32_t band, uint16_t uarfcn, int paMode, uint16_t tpcIndex,
                              uint16_t* report);
    void StartSubbandCalibration(uint32_t band);
    void TesterPreSetting();
    void TesterChangeBandForMidChannel(uint32_t band);
    void SetCompensationRuntimeToTarget(uint32_t band);
    void CheckPaGainDac(uint32_t band, int paMode, uint16_t value);
    void CheckCouplerLossDac(uint32_t band, int paMode, uint16_t value);
    void CheckPaGainSubbandCompensation(uint32_t band, int paMode, double value);
    void CheckDetectorSubbabndCompensation(uint32_t band, int paMode, double value);
    WcdmaTxDacRecord& MutableTxDac(uint32_t band) { return m_txDac[band]; }
    int32_t RecursiveTimes() const { return m_recursiveTimes; }
    // A gain code held within the PA mode's CFG limits, with a line when held; never wrapped.
    uint16_t ClampedGain(uint32_t band, int paMode, int32_t gain);

    uint32_t TxCapabilityWord() const { return WcdmaCapability().capability; }
    bool HasEightLevels() const { return (TxCapabilityWord() & 1u) != 0; }
    // The phase words of the levels are I/Q pairs.
    int PhaseMode();
    bool LevelsCarryDcdc();
    uint32_t RfChipId();
    bool IsBandUsed(uint32_t band) const;

  private:
    void GetVpaVoltageStringPairList();
    WcdmaVpaVoltageList::Failure VpaFailure();
    // The register of a voltage text, the list's first when none has it; the text of a
    // register likewise. The list is asked for on first use; 4005 when it offers no supply.
    uint8_t VpaRegisterOfText(const std::string& text);
    std::string VpaTextOfRegister(uint8_t reg);
    // The phone's Tx DAC record has the DC-DC field (the first used band that answers).
    bool IsTxDacDc2DcFieldPresent();

    double PaControlLevelCalibrationIterationByIndex(uint32_t band, int level);
    // The measured power lies within the tolerance of the target.
    bool PowerTrackingTerminated(double target, double power);
    void StartCouplerLossCalibration(uint32_t band);
    void ForcedTradCalIntoAptMdoe(uint32_t phase);

    void DutTx(uint32_t band, uint16_t uarfcn, int paMode, uint16_t tpcIndex);
    double SampleTxPower(uint32_t band, uint16_t uarfcn, int paMode, uint16_t tpcIndex);
    double SampleTxPowerSubbandCal(uint32_t band, uint16_t uarfcn, int paMode, uint16_t tpcIndex,
                                   uint16_t* report);
    uint16_t InitiatePdMeasurement(uint16_t tpcIndex);
    void SetOctLevelPaControlRuntimeToTarget(uint32_t band);

    void CheckCompensation(uint32_t band, int paMode, double value, double max, double min,
                           const char* suffix, const char* check, const char* detail);
    void EndCheck(bool pass, const std::string& row, const std::string& error, const char* detail,
                  const char* qualified);

    void WriteNvramDataToSingleBandByNvram(uint32_t band);
    void WriteNvramDataToSingleBandByInterface(uint32_t band);
    // Composes one record of the band into its NVRAM record and writes it.
    void WriteComposedRecord(const std::string& lid, bool levels, uint32_t band);

    WcdmaTpcBandConfig m_config[kWcdmaBandCount] = {};
    WcdmaTxDacRecord m_txDac[kWcdmaBandCount] = {};
    // The phone's own Tx DAC record of a band, read once (none when the phone has no record).
    std::unique_ptr<WcdmaTxDacRecord> m_phoneTxDac[kWcdmaBandCount];
    bool m_phoneTxDacRead[kWcdmaBandCount] = {};
    // The step whose instrument failures are logged under its name; none outside it.
    const char* m_instrumentStep = nullptr;
    // The phone step whose refused command is logged under its qualified name; none outside it.
    const char* m_commandStep = nullptr;
    WcdmaPaOctLevelData m_levels[kWcdmaBandCount] = {};
    double m_delta = 0.5;
    int32_t m_recursiveTimes = 10;
    uint8_t m_calType = 1;
    uint16_t m_fetchDelayMs = 0;
    bool m_csvLog = false;
    WcdmaVpaVoltageList m_vpa{ICalibrationInterface::GetHandleId(), "CWcdmaApcClass"};
    uint32_t m_rfChipId = 0;
    bool m_rfChipAsked = false;
};

}  // namespace QUORCalibrationLibrary
