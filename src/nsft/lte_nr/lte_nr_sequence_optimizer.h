#pragma once
// The sequence-optimiser stage shared by the LTE sync-free and NR FR1 list-mode frameworks:
// the framework decides the switches (trigger side, Rx port broadcast, port and waveform
// grouping) in its OptimizeStepSequence and sorts with them here.

#include "nsft/framework/stage_bases.h"

namespace QUORCalibrationLibrary {

class LteNrFr1SequenceOptimizer : public SequenceOptimizer {
  public:
    using SequenceOptimizer::SequenceOptimizer;

    void SortStepsTriggerByTx(bool rxBroadcast, bool portGrouping, bool waveformGrouping,
                              TestSteps& steps) const;
    void SortStepsTriggerByRx(bool rxBroadcast, bool portGrouping, bool waveformGrouping,
                              TestSteps& steps) const;
    // One line per step in its order; stops at the first step of an unknown test type.
    void PrintSortedSteps(TestSettings& settings, const TestSteps& steps) const;
};

}  // namespace QUORCalibrationLibrary
