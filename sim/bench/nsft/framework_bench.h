#pragma once
// The bench side of the staged list-mode tests (quorsim/nsft_framework.h): who a shared
// measurement set-up reaches, and the late-settling measurement fault.

#include <vector>

namespace quorsim {

class Bench;

// The DUTs an instrument set-up sent by `handle` reaches: every connected DUT in multi-DUT
// test mode 3, else the DUT alone.
std::vector<int> SharedSetupReceivers(Bench& bench, int handle);

// The offset the DUT's next Tx power measurement reads (0 without a pending fault); takes it.
double TakeTxPowerOffset(int handle);

void ResetNsftFrameworkFaults();

}  // namespace quorsim
