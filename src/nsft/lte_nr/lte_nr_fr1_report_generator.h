#pragma once
// LteNrFr1ReportGenerator: the report stage shared by the LTE sync-free and NR FR1 list-mode
// frameworks. It finds the step reports the command generator filled, judges the result items
// both frameworks report (Tx power with its BIFT form, modulation quality, ACLR and SEM by the
// RAT's row, flatness, Rx RSSI, sensitivity with per-tone frequency errors) and builds the
// failed step of a failed report for the retry. The frameworks add the report walk and their
// own Tx items.

#include <cstdint>

#include "nsft/framework/check_criteria.h"
#include "nsft/framework/stage_bases.h"
#include "nsft/lte_nr/lte_nr_step_reports.h"

namespace QUORCalibrationLibrary {

// What the LTE and NR Tx checks judge differently.
struct LteNrTxReportRow {
    uint32_t rat;             // kStepRatLte or kStepRatNrFr1
    bool frequencyErrorLast;  // checked after the phase error rather than after the IQ offset
    int eutraAclrKind;        // the kind limiting the two E-UTRA items; power class 2 the next
    bool semRowsToCallbackAfterFlag;  // the SEM deltas reach the caller's callback too
};
extern const LteNrTxReportRow kLteTxReportRow;
extern const LteNrTxReportRow kNrTxReportRow;

// The SEM rows by side (lower, upper) and region: the peak deltas and the peaks.
extern const char* const kSemDeltaItems[2][kSemAreaCount];
extern const char* const kSemPeakItems[2][kSemAreaCount];

// The SEM limits of regions 1 to 4 of a report and how many regions are judged: LTE by the
// report's bandwidth index (region 4 from 5 MHz on), NR by the group of the case's first
// bandwidth (5 to 40 MHz, else the 50 to 100 MHz one), region 4 always.
int LteNrSemRegionLimits(const SemCriteria& criteria, uint32_t rat, uint8_t reportBandwidth,
                         uint32_t firstBandwidthMhz, double limits[kSemAreaCount]);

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
    // EVM (and its BIFT form), IQ offset, frequency error, magnitude and phase error as the
    // power step asks.
    bool ReportModulationQuality(const CommonTestInfo& info, const TxTestcase& testcase,
                                 const TxStepReport& report, const LteNrTxReportRow& row);
    // The adjacent channels against the power class of the judged power (class 2 above 23 dBm
    // when asked); under BIFT the phone's own E-UTRA pair, without the UTRA ones.
    bool ReportAclr(const CommonTestInfo& info, const TxTestcase& testcase,
                    const TxStepReport& report, double power, const LteNrTxReportRow& row);
    // The "SEM" flag (any judged region's peak above its limit), the peak deltas as values and
    // each peak against its region's limit.
    bool ReportSem(const CommonTestInfo& info, const TxTestcase& testcase,
                   const TxStepReport& report, const LteNrTxReportRow& row);

    // The failed step to retry; answer the instrument port of the step.
    uint16_t GenerateTxFailStep(const CommonTestInfo& info, TestSettings& settings,
                                const TxTestcase& testcase, const TxStepReport& report,
                                TestStep* step, uint32_t rat);
    uint16_t GenerateRxFailStep(const CommonTestInfo& info, TestSettings& settings,
                                const RxTestcase& testcase, const RxStepReport& report,
                                TestStep* step, uint32_t rat);
    // A failed Tx step: its "Generate fail step" line, then the step queued for the retry.
    void QueueTxFailStep(const CommonTestInfo& info, TestSettings& settings,
                         const TxTestcase& testcase, const TxStepReport& report, uint32_t rat,
                         FailedStepList& failedSteps);

  protected:
    LteNrStepReports* m_reports;
};

}  // namespace QUORCalibrationLibrary
