#pragma once
// What an NR FR1 Rx test does by its KPI kind: which Rx steps a test case has and in which
// order (the step descriptors), the downlink power of a step, and, for the traditional test,
// the port, instrument and phone actions of one Rx step, which each strategy asks of the test
// that created it (INrRxStrategyOwner). The mix strategy serves RSSI, BER and the combined
// step, the SNR strategy the sensitivity step; the list-mode strategy only enumerates steps.
// A step descriptor's reportSeq is the position of its step report in the route report.

#include <cstdint>
#include <list>
#include <memory>

#include "foundation/status/quor_status.h"
#include "nsft/nr/nr_nsft_delegator_records.h"
#include "nsft/nr/nr_nsft_trad_interfaces.h"

namespace QUORCalibrationLibrary {

using NrRxStepList = std::list<NsftNrRxTestStepInfo>;

// The path whose power lists a descriptor's antenna mask selects: both bits the combined path
// 4, else bit 1 the diversity path 1, else the main path 0.
uint32_t NrRxPathOfAntennaMask(uint32_t antennaMask);

class NrNsftRxTestStrategy {
  public:
    virtual ~NrNsftRxTestStrategy() = default;

    // The traditional test's strategy of a KPI kind: 2 mix, 3 SNR; another kind sets 3000 on
    // the owner's status and throws it.
    static std::unique_ptr<NrNsftRxTestStrategy> CreateRxTestStrategy(INrRxStrategyOwner& owner,
                                                                      uint32_t handleId,
                                                                      uint32_t kpiType);
    // The list-mode test's: 2 only.
    static std::unique_ptr<NrNsftRxTestStrategy> CreateListModeRxTestStrategy(
        CQuorErrorStatus& status, uint32_t handleId, uint32_t kpiType);
    // The downlink power (dBm) of a step of the case's Rx part; another kind sets 3000 on
    // `status` and throws it.
    static float GetRxTestPower(CQuorErrorStatus& status, uint32_t handleId,
                                const NrNsftRxStepCfg& rx, const NsftNrRxTestStepInfo& step);

    uint32_t KpiType() const { return m_kpiType; }

    virtual void PrepareRxCableLoss(uint8_t /*band*/) {}
    virtual void OpenRxPort(uint16_t /*band*/, uint16_t /*rxRoute*/, uint8_t /*antennaBits*/) {}
    virtual void CloseRxPort(uint16_t /*band*/, uint16_t /*rxRoute*/, uint8_t /*antennaBits*/) {}
    // Fills `steps` with the descriptors of the report's route and sizes the report to hold
    // their step reports: a retry copy's stored descriptors of the route (those this
    // strategy accepts), otherwise the case's own after the steps the report already holds.
    virtual void PrepareRxTestSteps(const NrNsftTestCase& testCase, NrNsftRxRouteReport& report,
                                    NrRxStepList& steps);
    // Appends the case's descriptors, reportSeq counting on from `firstReportSeq`.
    virtual void BuildRxStepList(const NrNsftTestCase& /*testCase*/, NrRxStepList& /*steps*/,
                                 uint32_t /*firstReportSeq*/) {}
    bool CheckTestcaseExistRxStep(const NrNsftTestCase& testCase);
    virtual void TesterPreSetting(uint8_t /*bandwidthMhz*/) {}
    virtual int32_t InstrumentRxSync(const NrNsftTestCase& /*testCase*/, uint8_t /*bandwidthMhz*/) {
        return 0;
    }
    virtual void SetSyncCellPower() {}
    virtual void DutStartTest(const NrNsftTestCase& /*testCase*/, uint8_t /*bandwidthMhz*/,
                              const NsftNrRxTestStepInfo& /*step*/, uint16_t /*rxRoute*/,
                              uint8_t /*antennaMask*/, NrNsftRxStepReport& /*report*/) {}
    virtual void SetCellPower(double /*powerDbm*/) {}
    virtual int32_t FetchRxReport(NrNsftRxStepReport& /*report*/,
                                  const NsftNrRxTestStepInfo& /*step*/, uint8_t /*antennaMask*/) {
        return 0;
    }
    virtual void StopRf() {}

  protected:
    NrNsftRxTestStrategy(uint32_t kpiType, uint32_t handleId)
        : m_kpiType(kpiType), m_handleId(handleId) {}
    // Whether a stored retry descriptor is one this strategy runs.
    virtual bool AcceptsRetryKind(uint32_t kind) const { return kind == m_kpiType; }
    // Whether a retry copy's report keeps the step reports beyond its largest stored step
    // (the mix form) instead of being cut to them.
    virtual bool KeepsReportsBeyondRetrySteps() const { return false; }

    uint32_t m_kpiType;
    uint32_t m_reserved = 0;
    double m_reservedValue = 0;
    uint32_t m_handleId;
};

// RSSI, BER and combined steps of the traditional test.
class NrNsftRxMix : public NrNsftRxTestStrategy {
  public:
    NrNsftRxMix(INrRxStrategyOwner& owner, uint32_t handleId)
        : NrNsftRxTestStrategy(kNrRxMix, handleId), m_owner(owner) {}

    void PrepareRxCableLoss(uint8_t band) override;
    void OpenRxPort(uint16_t band, uint16_t rxRoute, uint8_t antennaBits) override;
    void CloseRxPort(uint16_t band, uint16_t rxRoute, uint8_t antennaBits) override;
    void BuildRxStepList(const NrNsftTestCase& testCase, NrRxStepList& steps,
                         uint32_t firstReportSeq) override;
    void TesterPreSetting(uint8_t bandwidthMhz) override;
    int32_t InstrumentRxSync(const NrNsftTestCase& testCase, uint8_t bandwidthMhz) override;
    void SetSyncCellPower() override;
    void DutStartTest(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                      const NsftNrRxTestStepInfo& step, uint16_t rxRoute, uint8_t antennaMask,
                      NrNsftRxStepReport& report) override;
    void SetCellPower(double powerDbm) override;
    int32_t FetchRxReport(NrNsftRxStepReport& report, const NsftNrRxTestStepInfo& step,
                          uint8_t antennaMask) override;
    void StopRf() override;

  protected:
    bool AcceptsRetryKind(uint32_t kind) const override { return kind <= kNrRxMix; }
    bool KeepsReportsBeyondRetrySteps() const override { return true; }

  private:
    // The cell to the power, between the two phases that let DUTs sharing the instrument
    // line up.
    void ChangePowerInPhases(uint32_t before, double powerDbm, uint32_t after);

    INrRxStrategyOwner& m_owner;
};

// The sensitivity (SNR) step of the traditional test.
class NrNsftRxSnr : public NrNsftRxTestStrategy {
  public:
    NrNsftRxSnr(INrRxStrategyOwner& owner, uint32_t handleId)
        : NrNsftRxTestStrategy(kNrRxSnr, handleId), m_owner(owner) {}

    void OpenRxPort(uint16_t band, uint16_t rxRoute, uint8_t antennaBits) override;
    void CloseRxPort(uint16_t band, uint16_t rxRoute, uint8_t antennaBits) override;
    void BuildRxStepList(const NrNsftTestCase& testCase, NrRxStepList& steps,
                         uint32_t firstReportSeq) override;
    void TesterPreSetting(uint8_t bandwidthMhz) override;
    int32_t InstrumentRxSync(const NrNsftTestCase& testCase, uint8_t bandwidthMhz) override;
    void DutStartTest(const NrNsftTestCase& testCase, uint8_t bandwidthMhz,
                      const NsftNrRxTestStepInfo& step, uint16_t rxRoute, uint8_t antennaMask,
                      NrNsftRxStepReport& report) override;

  private:
    INrRxStrategyOwner& m_owner;
};

// The list-mode test's step enumeration: only the combined path's steps; per-path steps are
// reported as not supported and left out.
class NrNsftListModeRxMix : public NrNsftRxTestStrategy {
  public:
    explicit NrNsftListModeRxMix(uint32_t handleId) : NrNsftRxTestStrategy(kNrRxMix, handleId) {}

    void BuildRxStepList(const NrNsftTestCase& testCase, NrRxStepList& steps,
                         uint32_t firstReportSeq) override;
    // Logs the "Not Support" error for a per-path list (0 main, 1 diversity) with steps.
    void GetPowerStep(uint32_t handleId, uint32_t path, uint32_t count) const;
};

}  // namespace QUORCalibrationLibrary
