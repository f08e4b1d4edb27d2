#pragma once
// The LTE non-signalling test step of the run chain: nothing without the LTE NSFT Tx or Rx
// flag; the traditional-mode flag runs the step-mode test of the phone's generation, else the
// list-mode form the multi-DUT test mode and the CFG choose (in test mode 3 a BIFT Tx pass and
// a downlink-triggered Rx pass), then the two-uplink CCA test when the CFG enables it. The item
// of each form is a row keyed by generation; a row whose class this library does not build
// refuses the run with 4004 naming it.

#include <cstdint>

#include "handle/flows/item_registry.h"

namespace QUORCalibrationLibrary {

class INsftInterface;
class QUORCalibrationLibrary_HANDLE;
struct S_LTE_UE_CAPABILITY;

// What the LTE NSFT rows decide on.
struct LteNsftChoiceFacts {
    uint32_t generation = 0;  // lte_generation_version's parameter, low byte
    bool twoPort = false;     // the 2PortNSFT flag
    uint32_t nsftGeneration = 0;
};

using LteNsftRow = ItemRow<LteNsftChoiceFacts, ItemBuilder<INsftInterface>>;

ItemRows<LteNsftRow> LteTradNsftRows();
ItemRows<LteNsftRow> LteListModeNsftRows();
ItemRows<LteNsftRow> Lte2UlCcaNsftRows();

// 0 or 1 by CA support while nsft_extension's parameter bit 2 is clear, else 2 to 5 from the
// generation's low byte.
uint32_t GetLteNsftGeneration(const S_LTE_UE_CAPABILITY& capability);

int32_t RunLteNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLteTradNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLteListModeNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLteSyncFreeListModeNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLteBiftListModeNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLteRxTriggerListModeNsft(QUORCalibrationLibrary_HANDLE& handle);
int32_t RunLte2UlCcaNsft(QUORCalibrationLibrary_HANDLE& handle);

}  // namespace QUORCalibrationLibrary
