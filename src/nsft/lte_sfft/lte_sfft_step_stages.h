#pragma once
// Stages 2 and 3 of the LTE sync-free list-mode framework. The step generator turns the test
// cases into steps (the shared generators) and asks the phone which power it will really send
// at each Tx step; the optimiser decides the arrangement of the sequences and lets the shared
// sort order the steps.

#include <cstdint>
#include <vector>

#include "nsft/lte_nr/lte_nr_fr1_step_generator.h"
#include "nsft/lte_nr/lte_nr_sequence_optimizer.h"
#include "nsft/lte_sfft/lte_sfft_rules.h"

namespace QUORCalibrationLibrary {

class LteNsftSfftStepGenerator : public LteNrFr1StepGenerator {
  public:
    LteNsftSfftStepGenerator(uint32_t handleId, TestFrameworkLogger* logger,
                             const LteSfftRunInfo* run)
        : LteNrFr1StepGenerator(handleId, logger), m_run(run) {}

    int GenerateStep(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx, RxTestcases& rx,
                     TestSteps& steps) override;
    // One request per Tx step, in step order, when the query is enabled; 0 or 1.
    int GetAdjustedTxPowerInfo(CommonTestInfo& info, TestSettings& settings,
                               const TestSteps& steps);
    // The requests of the steps: a target of 999 dBm takes the route's maximum at the step's
    // bandwidth; false (4005 naming the route) when that maximum is not found.
    bool BuildAdjustedTxPowerRequests(CommonTestInfo& info, TestSettings& settings,
                                      const TestSteps& steps,
                                      std::vector<AdjustedTxPowerRequest>* requests);

  private:
    const LteSfftRunInfo* m_run;
};

class LteNsftSfftSequenceOptimizer : public LteNrFr1SequenceOptimizer {
  public:
    LteNsftSfftSequenceOptimizer(TestFrameworkLogger* logger, const LteSfftRunInfo* run)
        : LteNrFr1SequenceOptimizer(logger), m_run(run) {}

    int OptimizeStepSequence(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                             RxTestcases& rx, TestSteps& steps) override;

  private:
    const LteSfftRunInfo* m_run;
};

}  // namespace QUORCalibrationLibrary
