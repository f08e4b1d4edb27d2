#pragma once
// The TAS stages of the staged framework over the TAS rules: step generation (stage 2),
// sequence optimisation (3) and the traditional flow's action generation (4). What the TAS
// framework fetched once per run (the verify list, the loader's per-case extras, whether the
// instrument broadcasts to the Rx ports) is shared through TasRunData.

#include <cstdint>
#include <vector>

#include "nsft/framework/stage_bases.h"
#include "nsft/tas/tas_step_generation.h"

namespace QUORCalibrationLibrary {

struct TasRunData {
    std::vector<MMTST_TAS_VERIFY_INFO_T> verifyList;
    std::vector<TasTxCaseExtra> txExtras;
    bool rxBroadcastSupported = false;  // the instrument's specific settings
    // The instrument's list limits of its specific settings (0: none given).
    uint32_t instMaxSteps = 0, instMaxTxSteps = 0, instMaxRxSteps = 0, instMaxTimeMs = 0;
};

class LteNrFr1TasStepGenerator : public StepGenerator {
  public:
    // ratKind 6 LTE, 7 NR FR1. `data` is not owned.
    LteNrFr1TasStepGenerator(uint32_t handleId, TestFrameworkLogger* logger, uint32_t ratKind,
                             const TasRunData* data)
        : StepGenerator(handleId, logger), m_ratKind(ratKind), m_data(data) {}
    int GenerateStep(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx, RxTestcases& rx,
                     TestSteps& steps) override;

  private:
    void PrintGeneratedSteps(const TestSteps& steps) const;
    uint32_t m_ratKind;
    const TasRunData* m_data;
};

class LteNrFr1TasSequenceOptimizer : public SequenceOptimizer {
  public:
    LteNrFr1TasSequenceOptimizer(TestFrameworkLogger* logger, const TasRunData* data)
        : SequenceOptimizer(logger), m_data(data) {}
    int OptimizeStepSequence(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                             RxTestcases& rx, TestSteps& steps) override;
    // The steps in their new order, one line each with its route's test path.
    void PrintSortedSteps(TestSettings& settings, const TestSteps& steps) const;

  private:
    const TasRunData* m_data;
};

class LteNrFr1TasActionGenerator : public ActionGenerator {
  public:
    using ActionGenerator::ActionGenerator;
    int GenerateAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                       RxTestcases& rx, TestSteps& steps, ListModeCommands& commands,
                       TestActions& actions) override;
};

}  // namespace QUORCalibrationLibrary
