#pragma once
// The NR item rows of the run flows, one table per slot: the transceiver calibration of each
// NR generation (generation 1 the list-mode family, whose row builds its Rx gain and Tx power
// items too; generations 2 and 3 the multi-mode fast-hopping item), the TAS transceiver, SRS
// and multi-coupler items, the DPD and ET items by version, and the crystal item the CAP ID
// and AFC flags choose. Every NR item takes the NR selector of its family (1 for the
// fast-hopping, SRS, multi-coupler and crystal items, the RF code 32 for DPD and ET).
//
// A row whose class this library does not build yet has no factory: the flow that chooses it
// fails the run with 4004 naming the class and runs no other class in its place.

#include <cstdint>

#include "handle/flows/item_registry.h"
#include "handle_view/start_config.h"
#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {

class ICalibrationInterface;

// NR capability items of the NR flows (calibration items of the NR record).
inline constexpr size_t kNrItemDpdSupportInfo = 5;  // dpd_support_info
inline constexpr size_t kNrItemEtSupportInfo = 6;   // et_support_info

struct NrChoiceFacts {
    bool generationCapable = false;  // generation_version capable
    uint32_t generation = 0;         // its parameter, low byte
    bool dpdCapable = false;
    uint32_t dpdVersion = 0;  // dpd_support_info parameter
    bool etCapable = false;
    uint32_t etVersion = 0;  // et_support_info parameter
};

NrChoiceFacts NrChoiceFactsOf(const S_NR_UE_CAPABILITY& nr);

using NrItemRow = ItemRow<NrChoiceFacts, ItemBuilder<ICalibrationInterface>>;
using NrOnItemRow =
    ItemRow<NrChoiceFacts, ItemBuilder<ICalibrationInterface, ICalibrationInterface*>>;

// By generation: 1 the list-mode family, 2 and 3 the multi-mode fast-hopping item; no row
// for another generation.
ItemRows<NrItemRow> NrTrxRows();
// Generation 3: the multi-mode fast-hopping item in TAS calibration mode.
ItemRows<NrItemRow> NrTasTrxRows();
// The SRS Tx power item, then the SRS fast-hopping item on it.
ItemRows<NrItemRow> NrSrsApcRows();
ItemRows<NrOnItemRow> NrSrsFhcRows();
ItemRows<NrItemRow> NrMultiCplRows();
// By the dpd_support_info and et_support_info parameters: 1 V7, 2 V8, 3 or 4 V9; no row for
// another value.
ItemRows<NrItemRow> NrDpdRows();
ItemRows<NrItemRow> NrEtRows();
// The multi-mode AFC item in crystal (CAP ID) or AFC mode.
ItemRows<NrItemRow> NrCrystalRows();

}  // namespace QUORCalibrationLibrary
