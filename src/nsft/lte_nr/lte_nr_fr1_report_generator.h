#pragma once
// LteNrFr1ReportGenerator: the report stage shared by the LTE sync-free and NR FR1 list-mode
// frameworks. It finds the step reports the command generator filled, judges the result items
// both frameworks report alike (Tx power with its BIFT form, flatness, Rx RSSI, sensitivity
// with per-tone frequency errors) and builds the failed step of a failed report for the
// retry. The frameworks add the report walk and their own Tx items.

#include <cstdint>

#include "nsft/framework/stage_bases.h"
#include "nsft/lte_nr/lte_nr_step_reports.h"

namespace QUORCalibrationLibrary {

class LteNrFr1ReportGenerator : public ReportGenerator {
  public:
    LteNrFr1ReportGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                            ReportManager* reportManager, LteNrStepReports* reports);

    const void* GetRxStepReport(const ListModeStepInfo& entry) override;
    // RSSI, Rx update and sensitivity steps carry an Rx report.
    bool IsRxReportAction(uint32_t listModeAction) override;
    bool IsTxReportAction(uint32_t listModeAction) override;
    const void* GetTxStepReport(const ListModeStepInfo& entry) override;

    // Each true when every row it wrote passed (and when it wrote none).
    bool ReportRxRssi(const CommonTestInfo& info, const RxTestcase& testcase,
                      const RxStepReport& report);
    bool ReportRxSensitivity(const RxTestcase& testcase, const RxStepReport& report,
                             const CommonTestInfo& info, TestSettings& settings,
                             bool frequencyInKhz);
    bool ReportTxPower(const CommonTestInfo& info, const TxTestcase& testcase,
                       const TxStepReport& report, double expectedPower);
    bool ReportTxFlatness(const CommonTestInfo& info, const TxTestcase& testcase,
                          const TxStepReport& report);

    // The failed step to retry; answer the instrument port of the step.
    uint16_t GenerateTxFailStep(const CommonTestInfo& info, TestSettings& settings,
                                const TxTestcase& testcase, const TxStepReport& report,
                                TestStep* step, uint32_t rat);
    uint16_t GenerateRxFailStep(const CommonTestInfo& info, TestSettings& settings,
                                const RxTestcase& testcase, const RxStepReport& report,
                                TestStep* step, uint32_t rat);

  protected:
    LteNrStepReports* m_reports;
};

}  // namespace QUORCalibrationLibrary
