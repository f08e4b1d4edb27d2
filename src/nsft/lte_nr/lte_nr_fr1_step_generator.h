#pragma once
// LteNrFr1StepGenerator: stage 2 as the LTE sync-free and NR FR1 list-mode frameworks share
// it. One Tx step per test case, tested bandwidth, route and power step; one Rx step per
// power step with the Rx port broadcast, one per antenna path without it. Bypasses (a
// bandwidth not tested, a route outside its path's range or on a bypassed car kit) are logged
// and skipped; a test path not found, a sync path on bypassed car kits and a trigger route
// not found fail the stage with the cause in the settings' status.

#include <cstdint>

#include "nsft/framework/stage_bases.h"

namespace QUORCalibrationLibrary {

class LteNrFr1StepGenerator : public StepGenerator {
  public:
    using StepGenerator::StepGenerator;

    // rat 0 LTE (frequencies in 100 kHz), 1 NR FR1 (kHz). Steps appended before a failure
    // stay in the vector.
    virtual int GenerateTxStep(CommonTestInfo& info, TestSettings& settings, TxTestcases& tx,
                               TestSteps& steps, uint32_t rat);
    virtual int GenerateRxStepWithRxBroadcast(CommonTestInfo& info, TestSettings& settings,
                                              RxTestcases& rx, TestSteps& steps, uint32_t rat);
    virtual int GenerateRxStepWithoutRxBroadcast(CommonTestInfo& info, TestSettings& settings,
                                                 RxTestcases& rx, TestSteps& steps, uint32_t rat);

    int FillTxTestStep(CommonTestInfo& info, TestSettings& settings, uint32_t rat,
                       const TxTestcase& testcase, uint8_t bandwidth, uint16_t route,
                       uint8_t stepIndex, TestStep& step);
    int FillRxTestStep(CommonTestInfo& info, TestSettings& settings, uint32_t rat,
                       const RxTestcase& testcase, uint8_t bandwidth, uint16_t route,
                       uint8_t stepIndex, uint8_t antennaMask, TestStep& step);
    void PrintGeneratedSteps(TestSettings& settings, const TestSteps& steps);

  private:
    int GenerateRxSteps(bool broadcast, CommonTestInfo& info, TestSettings& settings,
                        RxTestcases& rx, TestSteps& steps, uint32_t rat);
};

}  // namespace QUORCalibrationLibrary
