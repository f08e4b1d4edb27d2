#include "bench/nsft/lte_saw_path.h"

#include "bench/nsft/nsft_state.h"
#include "quorsim/lte_tx.h"

namespace quorsim {

void NoteSawPathFlag(int handle) {
    NsftState::Instance().Phones().Update(handle, [](NsftPhone& phone) { phone.sawPath = true; });
}

void NoteLteTestModeStopForSawPath(int handle) {
    NsftState::Instance().Phones().Update(handle, [](NsftPhone& phone) { phone.sawPath = false; });
}

int NsftTxPathOf(int handle) {
    return NsftState::Instance().Phones().Get(handle).sawPath ? lte_tx::kFilterModePath
                                                              : lte_tx::kNormalPath;
}

}  // namespace quorsim
