#pragma once
// The V7 list-mode driver together with the two items it runs, as the LTE and NR Tx/Rx run
// flows use it: the Rx gain item and the Tx power item are made first (in that order), the
// driver runs them, and they are deleted after it. The object is the driver.

#include <cstdint>
#include <memory>

#include "items/mmrf/mmrf_agc_ca_v7_class.h"
#include "items/mmrf/mmrf_apc_ca_v7_class.h"
#include "items/mmrf/mmrf_fhc_ca_v7_class.h"

namespace QUORCalibrationLibrary {

// The items outlive the driver: they are built before it and destroyed after it.
struct MmrfFhcV7OwnedItems {
    MmrfFhcV7OwnedItems(IItemHandle* owner, uint32_t handleId, uint32_t rat)
        : rx(std::make_unique<CMmrfAgcCaV7Class>(owner, handleId, rat)),
          tx(std::make_unique<CMmrfApcCaV7Class>(owner, handleId, rat)) {}
    std::unique_ptr<CMmrfAgcCaV7Class> rx;
    std::unique_ptr<CMmrfApcCaV7Class> tx;
};

class CMmrfFhcCaV7WithItems : private MmrfFhcV7OwnedItems, public CMmrfFhcCaV7Class {
  public:
    // `rat` 0 LTE, 1 NR.
    CMmrfFhcCaV7WithItems(IItemHandle* owner, uint32_t handleId, uint32_t rat)
        : MmrfFhcV7OwnedItems(owner, handleId, rat),
          CMmrfFhcCaV7Class(owner, handleId, rat, MmrfFhcV7OwnedItems::rx.get(),
                            MmrfFhcV7OwnedItems::tx.get()) {}

    CMmrfAgcCaV7Class& RxItem() { return *MmrfFhcV7OwnedItems::rx; }
    CMmrfApcCaV7Class& TxItem() { return *MmrfFhcV7OwnedItems::tx; }
};

}  // namespace QUORCalibrationLibrary
