#pragma once
// LteNrFr1CommandGenerator: what the LTE sync-free and NR FR1 command generators share: the
// post action after the last action (the step reports put in order, then the instrument's list
// stopped unless the phone measured alone) and the check that the phone found every band of a
// command calibrated.

#include <cstdint>
#include <vector>

#include "nsft/framework/stage_bases.h"
#include "nsft/lte_nr/lte_nr_step_reports.h"

class CQuorErrorStatus;

namespace QUORCalibrationLibrary {

class LteNrFr1CommandGenerator : public CommandGenerator {
  public:
    LteNrFr1CommandGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                             LteNrStepReports* reports)
        : CommandGenerator(handleId, logger), m_reports(reports) {}

    int ExecutePostAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                          RxTestcases& rx) override;
    virtual void SortTestcaseResults(TxTestcases& tx, RxTestcases& rx);
    virtual int StopInstrumentListMode(TestSettings& settings) = 0;

  protected:
    LteNrStepReports* m_reports;
};

// The confirm result of each sub-action, in command order (the 16-bit value at byte 2 of its
// 8-byte confirm unit).
// 0 when no measuring sub-action answered "not calibrated" (2); otherwise 1, with 4006 "Band
// <b1>,<b2> is not calibrated before testing" (each band once, first seen first).
int IsAllBandsCalibrated(TestFrameworkLogger& logger, const std::vector<uint16_t>& results,
                         const std::vector<ListModeStepInfo>& steps, CQuorErrorStatus& status);

}  // namespace QUORCalibrationLibrary
