#pragma once
// CGgeFhcUtsClass: the GSM/GPRS/EDGE uplink fast-hopping item ("FHC UTS"). The phone sends a
// stepped list of bursts (a sweep of APC DACs or PCLs over channels and slots) in one go while
// the tester measures every burst; the GMSK and EPSK companions turn the measured powers into
// their Tx power tables. The item owns no table: it fills the DAC sweep of the companions'
// middle-channel plans, executes every plan on the phone and the tester, evaluates the
// sub-band weightings itself, and composes the combined TX data record from both companions.
//
// The companions are not owned (the run flow deletes them after the item); either may be
// null, which skips its modulation everywhere.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_apc_interface.h"
#include "items/base/reading_judgement.h"
#include "items/gsm/gge_uts_plan.h"
#include "platform/gge_uts_records.h"

namespace QUORCalibrationLibrary {

class CGSMApcClass;
class CEdgeApcClass;

// The item's name and its report section.
inline constexpr const char kGsmFhcUtsSection[] = "[GSM FHC UTS]";

// The item's configuration ("TX PCL table"); per-band arrays are indexed by band 0 to 4 and
// per-modulation arrays by kUtsGmsk and kUtsEpsk.
struct FhcUtsConfig {
    uint16_t measureSamples[2][kGsmBandCount] = {};
    uint8_t mathMode[2][kGsmBandCount] = {};
    double apcLogSpaceOffset[2][kGsmBandCount] = {};
    double epskApcLogSpaceOffsetHigh[kGsmBandCount] = {};
    uint16_t minApcDac[2][kGsmBandCount] = {};
    uint16_t maxApcDac[2][kGsmBandCount] = {};
    double epskPowerCompensate[kGsmBandCount] = {};
    int16_t minGmskApcDacLimit[kGsmBandCount] = {};
    int16_t maxGmskApcDacLimit[kGsmBandCount] = {};
    double minGmskWeightingLimit[kGsmBandCount] = {};
    double maxGmskWeightingLimit[kGsmBandCount] = {};
    uint16_t measureCount[2] = {};
    uint8_t apcDacMode[2] = {};
    uint8_t prescanEnable = 1;
    int8_t slotNum = 1;
    int32_t maxPclDacDeltaSamples = 4;  // m_iFHC_MAX_PCL_DAC_DELTA_SAMPLES
    bool subbandCalibratedOnMaxArfcn = false;
    bool subbandLowWeightingCal = false;
};

class CGgeFhcUtsClass : public IGsmApcInterface {
  public:
    CGgeFhcUtsClass(IItemHandle* owner, uint32_t handleId, CGSMApcClass* gmskItem,
                    CEdgeApcClass* edgeItem, bool mostDerived);
    ~CGgeFhcUtsClass() override;

    const char* GetClassName() const override { return "CGgeFhcUtsClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    // The companions' plan slots of the base stay reachable next to the item's own forms.
    using IGsmApcInterface::ArrangeCalibrationPlan;
    using IGsmApcInterface::ArrangeSubbandCalibrationPlan;
    using IGsmApcInterface::EvaluateCalibrationResult;
    using IGsmApcInterface::EvaluateSubbandCalibrationResult;

    virtual void StartSubChannelCalibration();
    virtual void StartMiddleChannelCalibration();
    // Runs every entry of the item's plan on the tester and the phone and stores the DAC and
    // the measured power of every burst in the entry; a refused command throws 4001 and the
    // phone's GSM test mode is stopped however the run ends.
    virtual void ExecuteCalibrationPlan(int32_t band, int32_t modulation);
    virtual void ArrangeSubbandCalibrationPlan(int32_t band, int32_t modulation);
    virtual void StartGainRfCalibration();

    // The plan header of a band and modulation (its entries are the companion's to fill).
    void TesterPreSetting(int32_t band, int32_t modulation, int32_t ignored, GgeUtsPlan& plan);
    // The companion's middle-channel plan with the item's DAC sweep filled in.
    void ArrangeCalibrationPlan(int32_t band, int32_t modulation);
    void EvaluateCalibrationResult(int32_t band, int32_t modulation);
    // The DAC of every slot of one step of a sweep entry, from the maximum down to the minimum
    // DAC of the band (linearly or on a logarithmic scale).
    void FillStepApcDacs(GgeUtsPlanEntry& entry, int32_t modulation, int32_t step);
    // Every PCL of the band at C0 (measured when useInstrument is set; else the phone alone
    // sends the sweep), and one PCL on every sub-band of the band. powers receives one power
    // per step.
    bool FHC_UTS_PCLSweep(bool useInstrument, int32_t ignored, int32_t band, int32_t modulation,
                          double targetPower, double* powers);
    bool FHC_UTS_ChannelSweep(int32_t ignored, int16_t repeat, int32_t band, int32_t modulation,
                              int16_t pcl, double* powers);
    // The sub-band weightings of the band from the executed sub-band plan.
    void EvaluateSubbandCalibrationResult(int32_t band, int32_t modulation);
    void StartTXPCCL_Calibration(int32_t modulation);
    void StartTXPCCL_Subband_Calibration(int32_t modulation);
    // The EPSK open-loop weightings of every enabled band from one channel sweep at the band's
    // highest power; switchPorts switches the tester's Tx port per band first.
    void RunOpenLoopWeighting(bool switchPorts);
    // The second phase of every modulation with a companion along its path; the normal path
    // is the generation's own, the closed loop logs with `qualifiedName`, the open loop
    // switches the tester's port per band when switchPorts is set.
    void RunSubChannelPhases(const char* qualifiedName, bool switchPorts);
    virtual void RunNormalSubbandCalibration(int32_t modulation);
    // The start of the check: the gain-RF companion's own check, or the data write when the
    // second phase did not write it. False when nothing more is to be checked.
    bool BeginCheck();
    // An executed run's results, slot after slot over its steps: the DAC each burst was sent
    // with and its power plus the compensation; logDac also logs the DAC.
    template <typename Entry>
    // Each burst power is judged first: one that is no number or past any transmitter fails
    // the item with 5011 naming `call`, before a table or a plan is built from it.
    void StoreResults(Entry& entry, const double (*power)[kUtsSlotCount], int32_t steps,
                      double compensation, bool logDac, const char* call);
    // How a modulation's sub-bands are calibrated, by the phone's capabilities.
    enum class SubbandPath { kNormal, kClosedLoop, kOpenLoop };
    SubbandPath SubbandPathOf(int32_t modulation) const;
    // The closed-loop TXPC phase of a modulation inside the detector reset scope; failures are
    // logged with the calling operation's qualified name.
    void RunClosedLoopTxpc(int32_t modulation, const char* qualifiedName);
    // The entry of a sweep of every PCL of the band at C0 (one burst each).
    GgeUtsPlanEntry PclSweepEntry(int32_t band, int32_t modulation, double targetPower);

    // The configuration by band and modulation.
    uint16_t GetMeasureSamples(int32_t band, int32_t modulation) const;
    uint8_t GetMathMode(int32_t band, int32_t modulation) const;
    uint16_t GetMaxApcDac(int32_t band, int32_t modulation) const;
    uint16_t GetMinApcDac(int32_t band, int32_t modulation) const;
    double GetApcLogSpaceOffset(int32_t band, int32_t modulation, bool high) const;

    // Nearest integer; a fraction of exactly one half goes toward zero.
    static double RoundNearest(double x);

    // What the tests and the extensions read.
    const GgeUtsPlan& Plan() const { return m_plan; }
    GgeUtsPlan& MutablePlan() { return m_plan; }
    const FhcUtsConfig& Config() const { return m_config; }
    bool IsGainRfMode() const { return m_gainRfMode; }
    // "APC lowest power" of the band (dBm), which splits the PCLs for the DC offsets.
    int32_t GetApcLowestPower(uint32_t band) const { return m_minimumPower[band]; }
    CGSMApcClass* GmskItem() const { return m_gmskItem; }
    CEdgeApcClass* EdgeItem() const { return m_edgeItem; }

  protected:
    uint32_t Id() const { return ICalibrationInterface::GetHandleId(); }
    static const char* BandName(int32_t band);
    static const char* ModulationName(int32_t modulation);
    bool IsBandEnabled(int32_t band) const;
    // The companion of a modulation as the Tx power base both share; null when absent.
    IGsmApcInterface* Companion(int32_t modulation) const;
    // The companion's wanted power of a band's level index.
    double CompanionWantedPower(int32_t band, int32_t modulation, int32_t levelIndex) const;
    // The companion's ramp block of the band, and the copy written back into it.
    GsmTxBandBlock CompanionRampBlock(int32_t band, int32_t modulation) const;
    void SetCompanionRampBlock(int32_t band, int32_t modulation, const GsmTxBandBlock& block);
    // The sub-band centre ARFCN (or maximum ARFCN) on which a sub-band is measured.
    uint16_t SubbandArfcn(int32_t band, int32_t modulation, const GsmTxBandBlock& block,
                          uint32_t subband);
    bool IsEightLevelPaCompanion() const;
    bool TxDataCommandsSupported() const;
    // A step of the item's own sweeps: PCL numbers on one slot of the band.
    USS SweepStep(int32_t band, uint16_t arfcn, int32_t modulation, uint16_t pcl, uint32_t repeat,
                  bool allSlotCodes) const;
    GgeUtsInstrumentStep InstrumentStep(int32_t band, uint16_t arfcn, uint32_t repeat);
    uint32_t ModeFlags() const;
    // The combined TX data record of both companions (write flag 0 from the initial values, 1
    // from the data write) after each companion's own operation.
    void ComposeAndSendTxData(uint8_t writeFlag, bool populate);
    // The power check's verdict after both modulations were measured: 4000 for the first
    // modulation (of a present companion) that failed.
    void JudgePowerCheck(bool gmskPassed, bool epskPassed);
    // Error status with the code and detail, logged as an error, thrown.
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    [[noreturn]] void FailCommand(const char* command, QUOR_RESULT result);
    // Sends the phone's step list of an entry (its first 50 steps) with the 50-step command.
    void StartPhoneSweep(const GgeUtsPhoneRequest& request);
    void StartPhoneSweep(const GgeUtsPhoneRequest50& request);
    void CheckIfUserTerminate();
    // The checked calls of the sequence's instrument steps: a failure is logged as
    // "<call>() failed: <result>" before the instrument rule.
    CheckedCalls SequenceCalls() { return CheckedCalls(m_sequenceFailure); }
    // Slot count of the configuration, validated against the step records.
    int32_t SlotCount() const;
    void SwitchInstrumentTxPort(int32_t band);
    // The body for every enabled band in order, with a stop check before each band.
    void ForEachEnabledBand(const std::function<void(int32_t band)>& body);
    // Per enabled band: the Tx port, the plan header, the arrangement given, and the execution
    // and the companion's evaluation of a plan that holds an entry.
    void SweepEnabledBands(int32_t modulation, const std::function<void(int32_t band)>& arrange);
    // One burst per sub-band at the PCL into powers; a failure is logged with `failLine`, an
    // undefined error becomes 3000 with `qualifiedName`, and the item's status is thrown.
    void ChannelSweepOrThrow(int32_t band, int32_t modulation, int16_t pcl, double* powers,
                             const char* failLine, const char* qualifiedName);
    // C0 lies in none of the band's sub-bands: 3000 with `qualifiedName`.
    [[noreturn]] void FailMiddleChannel(const char* qualifiedName);

    class SequenceFailure final : public CallFailureBase {
      public:
        explicit SequenceFailure(CGgeFhcUtsClass& item) : m_item(item) {}
        void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
        void PhoneCommandRecorded(const char* command, QUOR_RESULT result) override;
        void InstrumentCallFailed(const char* call, int32_t result) override;
        void InstrumentCallFailed(const char* call, int32_t result,
                                  const InstrumentFallback& fallback) override;

      private:
        CGgeFhcUtsClass& m_item;
    };

    SequenceFailure m_sequenceFailure{*this};
    CGSMApcClass* m_gmskItem;
    CEdgeApcClass* m_edgeItem;
    GgeUtsPlan m_plan;
    std::unique_ptr<GgeUtsPhoneRequest50> m_request50;
    std::unique_ptr<GgeUtsResultBuffer> m_resultBuffer;
    FhcUtsConfig m_config;
    bool m_stepsFhc = false;
    bool m_gainRfMode = false;
    bool m_csvLog = false;
    std::string m_bandMaskText = "0x1E";
};

template <typename Entry>
void CGgeFhcUtsClass::StoreResults(Entry& entry, const double (*power)[kUtsSlotCount],
                                   int32_t steps, double compensation, bool logDac,
                                   const char* call) {
    const uint32_t id = Id();
    int32_t k = 0;
    for (int32_t s = 0; s < SlotCount(); ++s) {
        for (int32_t i = 0; i < steps; ++i) {
            entry.dac[k] = entry.request.uss[i].apc_dac_pcl_value[s];
            entry.power[k] =
                JudgeInstrumentReading(id, m_errorStatus, call, power[i][s], kTxPowerReadingDbm) +
                compensation;
            if (logDac) {
                Log(id, "apc_dac_pcl_value[%d] = [%d], d_all_burst_power[%d]  = %f", k,
                    entry.dac[k], k, entry.power[k]);
            } else {
                Log(id, "d_all_burst_power[%d]  = %f", k, entry.power[k]);
            }
            ++k;
        }
    }
}

}  // namespace QUORCalibrationLibrary
