#pragma once
// The TD-SCDMA item rows of the run flows, one table per slot: which class serves the Rx gain,
// the Tx power and the fast-hopping slot for the target's TD-SCDMA capability. The traditional
// and the fast-hopping calibration walk the same Rx gain and Tx power tables.
//
// A row whose class this library does not build yet has no factory: the flow that chooses it
// fails the run with 4004 naming the class, never runs another class in its place. A class
// joins by giving its row a factory.

#include "handle/flows/item_registry.h"
#include "handle/flows/tdscdma_item_choice.h"

namespace QUORCalibrationLibrary {

class CTdscdmaAgcClass;
class CTdscdmaApcClass;
class ITdscdmaFhcInterface;

// The rows look at the capability only; the flows test the start flags themselves, as the
// fast-hopping path builds both items whatever the AGC and APC flags say.
using TdscdmaAgcRow = ItemRow<TdscdmaChoiceFacts, ItemBuilder<CTdscdmaAgcClass>>;
using TdscdmaApcRow = ItemRow<TdscdmaChoiceFacts, ItemBuilder<CTdscdmaApcClass>>;
using TdscdmaFhcRow =
    ItemRow<TdscdmaChoiceFacts,
            ItemBuilder<ITdscdmaFhcInterface, CTdscdmaAgcClass*, CTdscdmaApcClass*>>;

ItemRows<TdscdmaAgcRow> TdscdmaAgcRows();
ItemRows<TdscdmaApcRow> TdscdmaApcRows();
ItemRows<TdscdmaFhcRow> TdscdmaFhcRows();

// The tests: each row runs its test once (create, run, delete) and answers its result. The
// step rows go by their start flags in order: list mode first, then TPC or BER; the final
// test by either of its two flags.
using TdscdmaTestRow = ItemRow<TdscdmaChoiceFacts, ItemRunner>;
ItemRows<TdscdmaTestRow> TdscdmaNsftRows();
ItemRows<TdscdmaTestRow> TdscdmaFinalTestRows();
ItemRows<TdscdmaTestRow> TdscdmaTasRows();

}  // namespace QUORCalibrationLibrary
