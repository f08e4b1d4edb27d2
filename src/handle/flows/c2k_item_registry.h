#pragma once
// The C2K item rows of the run flows, one table per slot and command set: which class serves
// the crystal, the Rx gain, the Tx power, the fast-hopping and the DPD slot. The multi-mode set
// has one class per slot; the legacy set chooses by word 4 of its capability record (3: the
// base classes, any other value the Quassa classes).
//
// The NSFT and TAS tests have rows of their own: the NSFT's list-mode test with the ListMode
// flag, else the step-mode test, per command set; the TAS test of the multi-mode set.
//
// A row whose class this library does not build yet has no factory: the flow that chooses it
// fails the run with 4004 naming the class, never runs another class in its place. A class
// joins by giving its row a factory.

#include <cstdint>

#include "handle/flows/item_registry.h"

namespace QUORCalibrationLibrary {

class IC2kCalibrationInterface;
class IC2kAgcInterface;
class IC2kApcInterface;
class IC2kFhcInterface;
class INsftInterface;
class ITasInterface;

// What the rows decide on.
struct C2kChoiceFacts {
    uint32_t legacyItemWord = 0;  // word 4 of the legacy capability record
};

// The crystal rows test their own start flags (DCXO AFC before AFC); the others are chosen by
// the flows, which test the flags themselves.
using C2kCrystalRow = ItemRow<C2kChoiceFacts, ItemBuilder<IC2kCalibrationInterface>>;
using C2kAgcRow = ItemRow<C2kChoiceFacts, ItemBuilder<IC2kAgcInterface>>;
using C2kApcRow = ItemRow<C2kChoiceFacts, ItemBuilder<IC2kApcInterface>>;
using C2kFhcRow =
    ItemRow<C2kChoiceFacts, ItemBuilder<IC2kFhcInterface, IC2kAgcInterface*, IC2kApcInterface*>>;
using C2kDpdRow = ItemRow<C2kChoiceFacts, ItemBuilder<IC2kCalibrationInterface>>;
using C2kNsftRow = ItemRow<C2kChoiceFacts, ItemBuilder<INsftInterface>>;
using C2kTasRow = ItemRow<C2kChoiceFacts, ItemBuilder<ITasInterface>>;

ItemRows<C2kCrystalRow> MmC2kCrystalRows();
ItemRows<C2kAgcRow> MmC2kAgcRows();
ItemRows<C2kApcRow> MmC2kApcRows();
ItemRows<C2kFhcRow> MmC2kFhcRows();
ItemRows<C2kDpdRow> C2kDpdRows();
ItemRows<C2kNsftRow> MmC2kNsftRows();
ItemRows<C2kTasRow> MmC2kTasRows();

ItemRows<C2kCrystalRow> LegacyC2kCrystalRows();
ItemRows<C2kAgcRow> LegacyC2kAgcRows();
ItemRows<C2kApcRow> LegacyC2kApcRows();
ItemRows<C2kFhcRow> LegacyC2kFhcRows();
ItemRows<C2kNsftRow> LegacyC2kNsftRows();

}  // namespace QUORCalibrationLibrary
