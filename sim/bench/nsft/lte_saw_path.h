#pragma once
// The phone's SAW-path pass: after the path flag command the phone's LTE test steps go out on
// the filter-mode (SAW) path of the band's Tx route, by the TPC record it holds for that path
// and through the path's own insertion loss (quorsim/mmrf_truth.h), until its LTE test mode
// stops.

namespace quorsim {

void NoteSawPathFlag(int handle);
void NoteLteTestModeStopForSawPath(int handle);
// The path the phone's LTE test steps go out on now (lte_tx::kNormalPath or kFilterModePath).
int NsftTxPathOf(int handle);

}  // namespace quorsim
