#pragma once
// Stages 2 and 3 of the NR FR1 list-mode framework. The step generator turns the test cases
// into steps (Tx steps, then Rx steps with or without the port broadcast) and asks the phone
// for the power it will really send at each Tx step; the sequence optimizer orders the steps
// for the trigger side by the arrangement the settings and the instrument allow.

#include <cstdint>
#include <vector>

#include "nsft/lte_nr/lte_nr_fr1_step_generator.h"
#include "nsft/lte_nr/lte_nr_sequence_optimizer.h"
#include "nsft/nr_fr1/nr_fr1_test_info.h"
#include "platform/quor_core_mmrf_power_records.h"

namespace QUORCalibrationLibrary {

class NrFr1StepGenerator : public LteNrFr1StepGenerator {
  public:
    NrFr1StepGenerator(uint32_t handleId, TestFrameworkLogger* logger, const NrFr1TestInfo* nr)
        : LteNrFr1StepGenerator(handleId, logger), m_nr(nr) {}

    int GenerateStep(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx, RxTestcases& rx,
                     TestSteps& steps) override;
    // 0, or 1 with 4001 naming the query, or 4005 for a "max" step whose route has no maximum.
    int GetAdjustedTxPowerInfo(CommonTestInfo& info, TestSettings& settings,
                               const TestSteps& steps);

  private:
    const NrFr1TestInfo* m_nr;
};

// The request of one NR Tx step at a power (dBm): the RB count of the step's bandwidth at the
// case's SCS (0 above 30 kHz), the power in 1/256 dB truncated, no MPR when the settings ask
// for none.
AdjustedTxPowerRequest NrFr1AdjustedTxPowerRequest(uint32_t handleId, const CommonTestInfo& info,
                                                   const TestStep& step, float powerDbm);

class NrFr1SequenceOptimizer : public LteNrFr1SequenceOptimizer {
  public:
    NrFr1SequenceOptimizer(TestFrameworkLogger* logger, const NrFr1TestInfo* nr)
        : LteNrFr1SequenceOptimizer(logger), m_nr(nr) {}

    int OptimizeStepSequence(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                             RxTestcases& rx, TestSteps& steps) override;

  private:
    const NrFr1TestInfo* m_nr;
};

}  // namespace QUORCalibrationLibrary
