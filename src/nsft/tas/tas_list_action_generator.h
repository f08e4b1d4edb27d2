#pragma once
// Stage 4 of the TAS test in list mode: the ordered TAS steps packed into list-mode commands
// (tas_list_plan.h) and the actions that run them: the instrument's presetting once, then per
// command its ports and loss, the instrument list's start, the phone's sequencer command and
// the instrument's fetch. A step that fits no command fails the stage with its cause.

#include <cstdint>

#include "nsft/framework/stage_bases.h"
#include "nsft/tas/tas_list_plan.h"

namespace QUORCalibrationLibrary {

class LteNrFr1TasListModeActionGenerator : public ActionGenerator {
  public:
    LteNrFr1TasListModeActionGenerator(TestFrameworkLogger* logger, const TasListRatRow& rat,
                                       const TasListLimits& limits, const TasListTiming& timing)
        : ActionGenerator(logger), m_rat(rat), m_limits(limits), m_timing(timing) {}

    int GenerateAction(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                       RxTestcases& rx, TestSteps& steps, ListModeCommands& commands,
                       TestActions& actions) override;

  private:
    const TasListRatRow& m_rat;
    TasListLimits m_limits;
    TasListTiming m_timing;
};

}  // namespace QUORCalibrationLibrary
