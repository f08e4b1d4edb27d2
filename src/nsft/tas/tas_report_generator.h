#pragma once
// Stage 6 of the TAS test: every Tx report's "TxPower" row against its power step's target and
// margins, every Rx report's "PRxRSSI" / "DRxRSSI" rows (by its antenna mask) against the
// downlink power and the RSSI window, in report order for each configured measurement
// bandwidth. A failed report becomes a fail step (the retry's input); the run fails (1) when
// any report failed, unless the check-bypass mask holds the bit of the first failed step's
// RAT (0x10 LTE, 0x20 NR FR1).

#include <cstdint>
#include <string>
#include <vector>

#include "nsft/framework/stage_bases.h"
#include "nsft/tas/tas_stages.h"
#include "nsft/tas/tas_step_reports.h"
#include "nsft/tas/tas_strategy.h"

namespace QUORCalibrationLibrary {

class LteNrFr1TasReportGenerator : public ReportGenerator {
  public:
    // ratKind 6 LTE, 7 NR FR1. Nothing given is owned.
    LteNrFr1TasReportGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                               ReportManager* reportManager, TasActionStrategy* strategy,
                               uint32_t ratKind, const TasStepReports* reports,
                               const TasRunData* data);

    int CheckAndPrintReport(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                            RxTestcases& rx, FailedStepList& failedSteps) override;
    bool IsRxReportAction(uint32_t listModeAction) override;
    const void* GetRxStepReport(const ListModeStepInfo& entry) override;
    int CheckAndPrintReportRxStep(CommonTestInfo& info, TestSettings& settings,
                                  const TestcaseHead* testcase, const void* report,
                                  FailedStepList& failedSteps) override;
    bool IsTxReportAction(uint32_t listModeAction) override;
    const void* GetTxStepReport(const ListModeStepInfo& entry) override;
    int CheckAndPrintReportTxStep(CommonTestInfo& info, TestSettings& settings,
                                  const TestcaseHead* testcase, const void* report,
                                  FailedStepList& failedSteps) override;

  private:
    // Each case of `cases` under each listed bandwidth it has, in report order, with the case's
    // properties set; the pass of every `judge`.
    template <class Case, class JudgeCase>
    bool ForEachReportedCase(const std::vector<Case>& cases,
                             const std::vector<uint32_t>& bandwidths, const JudgeCase& judge);
    bool CheckTxPass(const CommonTestInfo& info, TestSettings& settings, const TxTestcases& tx,
                     FailedStepList& failedSteps);
    bool CheckRxPass(const CommonTestInfo& info, TestSettings& settings, const RxTestcases& rx,
                     FailedStepList& failedSteps);
    // The Tx power row, then the quality rows the power step asks for.
    bool CheckTxReport(const CommonTestInfo& info, TestSettings& settings,
                       const TxTestcase& testcase, const TasTxStepReport& report);
    bool CheckRxReport(TestSettings& settings, const RxTestcase& testcase,
                       const TasRxStepReport& report);
    // The path's properties by the phone's generation: 5 the route; 6 its identifier, FE and
    // SX; 7 its identifier, verify index, FE, FE-LG and RF route. A failed query or another
    // generation is logged and sets nothing; the rows are written all the same.
    void SetPathProperties(TestSettings& settings, uint16_t route, bool tx);
    void SetStepProperties(uint8_t txState, uint8_t rxState, const std::string& carkits);
    TestStep TxFailStep(TestSettings& settings, const TxTestcase& testcase,
                        const TasTxStepReport& report) const;
    TestStep RxFailStep(const CommonTestInfo& info, TestSettings& settings,
                        const RxTestcase& testcase, const TasRxStepReport& report) const;
    uint32_t StepRat() const { return m_ratKind == 6 ? kStepRatLte : kStepRatNrFr1; }

    TasActionStrategy* m_strategy;
    uint32_t m_ratKind;
    const TasStepReports* m_reports;
    const TasRunData* m_data;
};

}  // namespace QUORCalibrationLibrary
