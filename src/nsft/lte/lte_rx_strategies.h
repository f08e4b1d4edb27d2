#pragma once
// The Rx test strategies of the newer LTE test generations: which Rx steps a test case has on
// a route, which downlink power each uses, how the instrument is initialised for Rx and how
// one step is measured, by the test's Rx KPI type (2 mixed RSSI/RSRP/RSRQ with block errors,
// 3 SNR/sensitivity). A strategy holds no measurement of its own: every phone and instrument
// action of a step goes through its owner, the test class that creates it (ILteRxStrategyOwner).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/status/quor_status.h"
#include "nsft/lte/lte_nsft_route_reports.h"
#include "nsft/lte/lte_nsft_test_case.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// A step record (16 bytes): testType, stepIndex (powerStep), reportSeq, antMask
// (powerListKind: 1 main, 2 diversity, 3 both, 255 every path).
using LteNsftRxStep = LteNsftRxStepKey;
inline constexpr uint32_t kLteRxAntMaskAll = 255;
inline constexpr uint32_t kLteRxKpiMix = 2;
inline constexpr uint32_t kLteRxKpiSnr = 3;
// A result vector grows to at most this many records: a reportSeq past it is refused.
inline constexpr uint32_t kLteRxMaxReportSeq = 4096;

// The Rx test case as the strategies read it.
struct LteRxStrategyTestCase {
    uint32_t index = 0;
    // Step counts per type and antenna set, the type-2 steps' checks and the power lists.
    LteNsftRxStepCommand steps;
    bool snrEnabled = false;
    double snrPowerDbm = 0.0;
    uint16_t dlFrequency = 0;          // 100 kHz
    uint8_t instrumentConfig[3] = {};  // the duplex flag (1 FDD), the band and the MCS
    // Steps assigned to a route beforehand.
    std::map<uint16_t, std::vector<LteNsftRxStep>> preassigned;
};

// What one step's record carries back.
struct LteRxStepResult {
    double snrDb[2] = {};
    double sensitivityDbm[2] = {};
    double toneSnrDb[2][4] = {};
    int16_t toneFrequencyErrorHz[2][4] = {};
    int16_t toneRssi[2][4] = {};
    bool measured = false;
};

// The phone's sensitivity answer: SNR x 32 per path (and per tone), sensitivity per path.
struct LteSensitivityReport {
    int16_t snrX32[2] = {};
    double sensitivityDbm[2] = {};
    int16_t toneSnrX32[2][4] = {};
    int16_t toneFrequencyErrorHz[2][4] = {};
    int16_t toneRssi[2][4] = {};
};

class ILteRxStrategyOwner {
  public:
    virtual ~ILteRxStrategyOwner() = default;
    virtual uint8_t DownlinkBandwidthCode() const = 0;
    virtual double DownlinkSyncPowerDbm() const = 0;
    virtual uint8_t InstrumentFlag() const = 0;
    // Whether the phone is synchronised to this test case on this route already.
    virtual bool IsSyncedTo(const LteRxStrategyTestCase& testCase, uint16_t route) const = 0;
    virtual bool IsSyncFree() const = 0;
    // The 4-tone sensitivity feature: the tone count (4 when the phone has it) and whether
    // the phone reports per-tone figures.
    virtual uint8_t ToneCount() const = 0;
    virtual bool IsToneResultReportSupported() const = 0;
    virtual bool IsRxSfftSupported() const = 0;
    virtual void CheckIfUserTerminate() = 0;
    virtual void UpdateRxConfig(uint8_t changeBitmap, uint8_t rxPath0, uint8_t rxPath1,
                                uint16_t route) = 0;
    virtual void RxChangeCellPower(double dbm) = 0;
    virtual void DutRxTestCaseSyncTest(const LteRxStrategyTestCase& testCase, uint16_t route) = 0;
    virtual QUOR_RESULT ResetRxCounter(uint32_t timeoutMs) = 0;
    virtual void RunSberTest(const LteRxStrategyTestCase& testCase, const LteNsftRxStep& step,
                             LteRxStepResult& result) = 0;
    virtual LteSensitivityReport ExecuteDutStartSens(const LteRxStrategyTestCase& testCase,
                                                     uint16_t route, double dlPowerDbm,
                                                     bool withDlPower) = 0;
    virtual LteSensitivityReport ExecuteDutStartSens4Tone(const LteRxStrategyTestCase& testCase,
                                                          uint16_t route, bool toneReports) = 0;
    virtual void DutStopNsftTestFlow() = 0;
};

// What the first step generation fills: the route, the step list and the caller's results.
struct LteRxStepContext {
    uint16_t route = 0;
    std::vector<LteNsftRxStep>* steps = nullptr;
    std::vector<LteRxStepResult>* results = nullptr;
};

class LteNsftRxTestStrategy {
  public:
    // The traditional form: 2 mixed, 3 SNR; the list-mode form: 2 only. Any other type is 3000.
    static std::unique_ptr<LteNsftRxTestStrategy> CreateRxTestStrategy(ILteRxStrategyOwner* owner,
                                                                       uint32_t handleId,
                                                                       uint32_t kpiType,
                                                                       CQuorErrorStatus* status);
    static std::unique_ptr<LteNsftRxTestStrategy> CreateListModeRxTestStrategy(
        ILteRxStrategyOwner* owner, uint32_t handleId, uint32_t kpiType, CQuorErrorStatus* status);

    virtual ~LteNsftRxTestStrategy() = default;

    // The pre-assigned steps of the route when it has any, else the generated ones; the result
    // vector grows to hold every step's record. Each step is logged.
    virtual void GetPowerStep(const LteRxStrategyTestCase& testCase, LteRxStepContext& context);
    // Appends the generated steps, reportSeq counted on from `firstReportSeq`.
    virtual void GetPowerStep(const LteRxStrategyTestCase& testCase,
                              std::vector<LteNsftRxStep>& steps, uint32_t firstReportSeq) = 0;
    virtual bool CheckTestcaseExistRxStep(const LteRxStrategyTestCase& testCase);
    virtual void InstInit(const LteRxStrategyTestCase&) {}
    virtual void DutRxSyncStep(const LteRxStrategyTestCase&, uint16_t, uint32_t) {}
    virtual void StartStepRxTest(const LteRxStrategyTestCase&, const LteNsftRxStep&, uint16_t,
                                 double, LteRxStepResult&) {}
    virtual bool IsMixStrategy() const { return false; }
    virtual void DutStopRxTest() {}

    uint32_t KpiType() const { return m_kpiType; }

  protected:
    LteNsftRxTestStrategy(ILteRxStrategyOwner* owner, uint32_t handleId, uint32_t kpiType,
                          CQuorErrorStatus* status)
        : m_owner(owner), m_handleId(handleId), m_kpiType(kpiType), m_status(status) {}
    // Whether a pre-assigned step is one this strategy runs.
    virtual bool RunsType(uint32_t testType) const { return testType == m_kpiType; }
    [[noreturn]] void Fail(int32_t code, const std::string& detail, const char* method);
    void InitiateBer(const LteRxStrategyTestCase& testCase, bool snr, const char* method);

    ILteRxStrategyOwner* m_owner;  // not owned
    uint32_t m_handleId;
    uint32_t m_kpiType;
    CQuorErrorStatus* m_status;  // the caller's
};

// The mixed steps of the step-mode tests: per antenna set (both, main, diversity) the RSSI,
// BER and mixed steps; sync or Rx reconfiguration; a step by cell power and the block counters.
class LteNsftRxMix : public LteNsftRxTestStrategy {
  public:
    LteNsftRxMix(ILteRxStrategyOwner* owner, uint32_t handleId, CQuorErrorStatus* status)
        : LteNsftRxTestStrategy(owner, handleId, kLteRxKpiMix, status) {}
    using LteNsftRxTestStrategy::GetPowerStep;
    void GetPowerStep(const LteRxStrategyTestCase& testCase, std::vector<LteNsftRxStep>& steps,
                      uint32_t firstReportSeq) override;
    void InstInit(const LteRxStrategyTestCase& testCase) override;
    void DutRxSyncStep(const LteRxStrategyTestCase& testCase, uint16_t route,
                       uint32_t antMask) override;
    void StartStepRxTest(const LteRxStrategyTestCase& testCase, const LteNsftRxStep& step,
                         uint16_t route, double powerDbm, LteRxStepResult& result) override;
    bool IsMixStrategy() const override { return true; }
    void DutStopRxTest() override { m_owner->DutStopNsftTestFlow(); }

  protected:
    bool RunsType(uint32_t testType) const override { return testType <= 2; }
};

// The SNR/sensitivity step of the step-mode tests.
class LteNsftRxSnr : public LteNsftRxTestStrategy {
  public:
    LteNsftRxSnr(ILteRxStrategyOwner* owner, uint32_t handleId, CQuorErrorStatus* status)
        : LteNsftRxTestStrategy(owner, handleId, kLteRxKpiSnr, status) {}
    using LteNsftRxTestStrategy::GetPowerStep;
    void GetPowerStep(const LteRxStrategyTestCase& testCase, std::vector<LteNsftRxStep>& steps,
                      uint32_t firstReportSeq) override;
    void InstInit(const LteRxStrategyTestCase& testCase) override;
    void StartStepRxTest(const LteRxStrategyTestCase& testCase, const LteNsftRxStep& step,
                         uint16_t route, double powerDbm, LteRxStepResult& result) override;
};

// The mixed steps of the list-mode tests: every path, RSSI then BER then mixed steps.
class LteNsftListModeRxMix : public LteNsftRxTestStrategy {
  public:
    LteNsftListModeRxMix(ILteRxStrategyOwner* owner, uint32_t handleId, CQuorErrorStatus* status)
        : LteNsftRxTestStrategy(owner, handleId, kLteRxKpiMix, status) {}
    using LteNsftRxTestStrategy::GetPowerStep;
    void GetPowerStep(const LteRxStrategyTestCase& testCase, std::vector<LteNsftRxStep>& steps,
                      uint32_t firstReportSeq) override;
};

}  // namespace QUORCalibrationLibrary
