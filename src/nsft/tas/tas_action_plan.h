#pragma once
// The traditional TAS flow's actions: every Tx step before every Rx step, each group in the
// order it was given, one command per step. The instrument is preset again only when the
// bandwidth changes between neighbouring steps of a group.

#include "nsft/framework/stage_bases.h"

namespace QUORCalibrationLibrary {

// Appends one command per Tx or Rx step and the actions that run them; steps of other
// types give nothing.
void GenerateTasTraditionalActions(const TestSteps& steps, ListModeCommands& commands,
                                   TestActions& actions);

}  // namespace QUORCalibrationLibrary
