#pragma once
// The WCDMA item rows of the run flows, one table per slot: the crystal item the AFC flags
// choose, the self-calibration, the Rx gain and Tx power items (run on their own or driven by
// the fast-hopping item), the fast-hopping item itself, the diversity-path item and the DPD
// item, each for the generations the phone's WCDMA capability names.
//
// A row whose class this library does not build yet has no factory: the flow that chooses it
// fails the run with 4004 naming the class and runs no other class in its place. A class
// joins by giving its row a factory.

#include <cstdint>

#include "handle/flows/item_registry.h"
#include "handle/flows/wcdma_item_choice.h"

namespace QUORCalibrationLibrary {

class ICalibrationInterface;
class IWcdmaCalibrationInterface;
class IWcdmaAgcInterface;
class IWcdmaApcInterface;
class IWcdmaFhcInterface;
class INsftInterface;

using WcdmaItemRow = ItemRow<WcdmaChoiceFacts, ItemBuilder<IWcdmaCalibrationInterface>>;
using WcdmaAgcRow = ItemRow<WcdmaChoiceFacts, ItemBuilder<IWcdmaAgcInterface>>;
using WcdmaApcRow = ItemRow<WcdmaChoiceFacts, ItemBuilder<IWcdmaApcInterface>>;
using WcdmaFhcRow =
    ItemRow<WcdmaChoiceFacts,
            ItemBuilder<IWcdmaFhcInterface, IWcdmaAgcInterface*, IWcdmaApcInterface*>>;
// The non-signalling tests: the step test and the list-mode test by the phone's generation,
// and the HSPA test built with its mode (0 HSDPA, 1 HSUPA).
using WcdmaNsftRow = ItemRow<WcdmaChoiceFacts, ItemBuilder<INsftInterface>>;
using WcdmaHspaRow = ItemRow<WcdmaChoiceFacts, ItemBuilder<INsftInterface, uint8_t>>;
// Built with the stage: 0 before the calibration, 1 after it.
using WcdmaSelfCalRow = ItemRow<WcdmaChoiceFacts, ItemBuilder<ICalibrationInterface, uint16_t>>;

// DCXO AFC before AFC: only one of them runs.
ItemRows<WcdmaItemRow> WcdmaAfcRows();
ItemRows<WcdmaSelfCalRow> WcdmaSelfCalRows();
// The traditional calibration and the fast-hopping one walk the same Rx gain and Tx power
// tables; the sixth generation's rows apply to the fast-hopping run only.
ItemRows<WcdmaAgcRow> WcdmaAgcRows();
ItemRows<WcdmaApcRow> WcdmaApcRows();
ItemRows<WcdmaFhcRow> WcdmaFhcRows();
// No row for a fast-hopping run whose diversity path the fast-hopping item calibrates.
ItemRows<WcdmaAgcRow> WcdmaRxdRows();
// No row for a DPD version the library has no item of.
ItemRows<WcdmaItemRow> WcdmaDpdRows();
ItemRows<WcdmaNsftRow> WcdmaR99NsftRows();
ItemRows<WcdmaNsftRow> WcdmaListModeNsftRows();
ItemRows<WcdmaHspaRow> WcdmaHspaNsftRows();

}  // namespace QUORCalibrationLibrary
