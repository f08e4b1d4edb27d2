#pragma once
// CWcdmaFhcClass: the WCDMA fast-hopping calibration of the oldest test interface, and the
// sweep sequence of the whole family (V2, V3 and V5 change its steps through the virtual
// operations below). It calibrates the Rx path loss and the Tx power of every band in one
// hopping sweep per band instead of one instrument setting per measurement. It owns no
// calibration data: the Rx path-loss item and the Tx power item it is given fill their parts
// of each band's plan and evaluate their results, and write their own data; this item builds
// the plans, fills the instrument's part and runs the sweeps. A sweep whose commands fail
// ends the run before any band is evaluated from it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "items/base/wcdma/wcdma_fhc_band_plan.h"
#include "items/base/wcdma/wcdma_fhc_interface.h"
#include "items/wcdma/wcdma_fhc_tester_grid.h"

namespace QUORCalibrationLibrary {

class IWcdmaAgcInterface;
class IWcdmaApcInterface;
class CWcdmaAgcClass;
class CWcdmaApcClass;

class CWcdmaFhcClass : public IWcdmaFhcInterface {
  public:
    // The items are not owned and must outlive this one; they must be WCDMA Rx path-loss and
    // Tx power items (3000 otherwise).
    CWcdmaFhcClass(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                   IWcdmaApcInterface* tx, bool mostDerived);
    ~CWcdmaFhcClass() override;

    const char* GetClassName() const override { return "CWcdmaFhcClass"; }

    void StartCheck() override;
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void ArrangeCalibrationPlan() override;
    void ExecuteCalibrationPlan() override;

    const std::vector<WcdmaFhcBandPlan>& Plan() const { return m_plan; }

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

    // One band's plan: the Tx part, the Rx part and the instrument's plan.
    virtual void ArrangeBandPlan(WcdmaFhcBandPlan& plan);
    // The power steps of a band's sweep, for the instrument's plan.
    virtual uint32_t GetPowerStepCount(const WcdmaFhcBandPlan& plan);
    // One band's sweep: the instrument's start and fetch of its plan, the phone's start and
    // the answer into the band plan.
    virtual void ExecuteTesterFhcStartCmd(const WcdmaFhcBandPlan& plan);
    virtual void ExecuteTesterFhcFetchResultCmd(WcdmaFhcBandPlan& plan);
    // Every Tx power the instrument measured for the plan is a number a transmitter gives, or
    // the sweep fails with 5011 naming the fetch before an evaluation computes a code from it.
    void JudgeTesterPowers(const WcdmaFhcTesterPlan& plan, const WcdmaFhcTesterResult& result,
                           const char* call);
    virtual void ExecuteDutFhcStartCmd(const WcdmaFhcBandPlan& plan);
    virtual void ExecuteDutQueryFhcResult(WcdmaFhcBandPlan& plan);
    // The phone's calibration start and done flags around a sweep, when it takes them.
    virtual void SetCalStartFlag();
    virtual void SetCalDoneFlag();

    // The commands of one sweep, of one band or of all bands at once.
    struct SweepCommands {
        std::function<void()> testerStart;
        std::function<void()> dutStart;
        std::function<void()> dutQuery;
        std::function<void()> testerFetch;
        bool setsCalFlags;
    };
    // The one sequence of every sweep: the instrument's start, then with the phone's RF
    // stopped the phone's start and answer (between the calibration flags, when the sweep
    // sends them) and the instrument's fetch; the stop flag is tested between them.
    void RunSweepCommands(const SweepCommands& commands);
    // A band's sweep through the hooks above.
    SweepCommands BandSweepCommands(WcdmaFhcBandPlan& plan, bool setsCalFlags);

    // The multi-port forms' band, whose main and diversity Rx paths sit on their own
    // instrument ports: pass 0 on the main port, pass 1 on the diversity port. The plan keeps
    // pass 0's phone area with the `diversitySize` bytes at `diversityOffset` of the last
    // pass, and the instrument's plan and result of `testerPass` (0, or the last pass).
    struct MultiPortPasses {
        const char* iterationLine;
        int passes;
        bool setsCalFlags;
        bool switchesDiversityFirst;
        bool testerOfLastPass;
        size_t diversityOffset;
        size_t diversitySize;
    };
    void ExecuteMultiPortIteration(WcdmaFhcBandPlan& plan, const MultiPortPasses& passes);

    void TesterPreSetting();
    // The larger of the Tx and Rx items' channel counts of the band.
    uint32_t GetFrequencyStepCount(uint32_t band);
    void ArrangeTesterCalibrationPlan(WcdmaFhcBandPlan& plan);
    void ExecuteCalibrationIteration(WcdmaFhcBandPlan& plan);
    void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan);
    void LogWcdmaTemperature();
    // The supported bands, in band-index order, each with a band plan of `layout`.
    void MakeBandPlans(WcdmaFhcPlanLayout layout);
    // The step duration (slots) of the plan, in ms.
    double StepDurationMs() const { return WcdmaFhcStepDurationMs(m_stepSlots); }
    uint32_t CapabilityWord(size_t word) const;
    // "QUORCalibrationLibrary::<class>::<operation>".
    std::string Qualified(const char* operation) const;
    void ParseTriggerConfig();
    // The scopes of the sweep (PA drift compensation off, the Rx antenna, the calibration
    // gain table) around the presetting, the arrangement and the execution.
    void RunSweep();

    CWcdmaAgcClass* m_rxItem;
    CWcdmaApcClass* m_txItem;
    std::vector<WcdmaFhcBandPlan> m_plan;
    uint8_t m_stepSlots = 15;

  private:
    int16_t m_txPeakPower = 24;
    double m_txTriggerInterval = 2.0;
    double m_txTriggerOffset = 0.5;
};

}  // namespace QUORCalibrationLibrary
