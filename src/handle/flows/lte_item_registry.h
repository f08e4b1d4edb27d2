#pragma once
// The LTE item rows of the run flows, one table per slot: the crystal item the CAP ID and AFC
// flags choose, the self-calibration, the Rx gain, Tx power and fast-hopping items of each
// LTE generation (the fast-hopping item drives the other two), the two-port, HRM, filter-mode
// and path-test items, the traditional calibration's items, the TAS, SRS and multi-coupler
// items, and the linearisation and supply items (ETM, DPD PA, DPD, CIM3, DPD and ET by
// generation).
//
// A row whose class this library does not build yet has no factory: the flow that chooses it
// fails the run with 4004 naming the class and runs no other class in its place. A class
// joins by giving its row a factory.

#include <cstdint>

#include "handle/flows/item_registry.h"
#include "handle/flows/lte_item_choice.h"

namespace QUORCalibrationLibrary {

class ICalibrationInterface;
class ILteAgcInterface;
class ILteApcInterface;

using LteItemRow = ItemRow<LteChoiceFacts, ItemBuilder<ICalibrationInterface>>;
using LteAgcRow = ItemRow<LteChoiceFacts, ItemBuilder<ILteAgcInterface>>;
using LteApcRow = ItemRow<LteChoiceFacts, ItemBuilder<ILteApcInterface>>;
// The fast-hopping items take the Rx gain item (null when the flow builds none) and the Tx
// power item; the two-port one also the two-port Rx gain item.
using LteFhcRow = ItemRow<LteChoiceFacts,
                          ItemBuilder<ICalibrationInterface, ILteAgcInterface*, ILteApcInterface*>>;
using LteTwoPortFhcRow =
    ItemRow<LteChoiceFacts, ItemBuilder<ICalibrationInterface, ILteAgcInterface*, ILteApcInterface*,
                                        ILteAgcInterface*>>;
// The HRM and filter-mode fast-hopping items run on their own Tx power item.
using LteVariantFhcRow =
    ItemRow<LteChoiceFacts, ItemBuilder<ICalibrationInterface, ILteApcInterface*>>;
// An item built on another item of the flow.
using LteOnItemRow =
    ItemRow<LteChoiceFacts, ItemBuilder<ICalibrationInterface, ICalibrationInterface*>>;
// Built with the RF RAT number (4 or 5) and the stage (0 before the calibration, 1 after).
using LteSelfCalRow =
    ItemRow<LteChoiceFacts, ItemBuilder<ICalibrationInterface, uint32_t, uint16_t>>;

// CAP ID (multi-mode form first) before AFC: only one of them runs.
ItemRows<LteItemRow> LteCrystalRows();
ItemRows<LteSelfCalRow> LteSelfCalRows();

// The fast-hopping calibration's family by generation; no row for a generation without one.
ItemRows<LteAgcRow> LteFhcAgcRows();
ItemRows<LteApcRow> LteFhcApcRows();
ItemRows<LteFhcRow> LteFhcRows();
// Generations 6 and 7: one multi-mode fast-hopping item serves Rx and Tx.
ItemRows<LteItemRow> LteMmrfFhcRows();
// The two-port pass of a phone without generation and CA capability.
ItemRows<LteAgcRow> LteTwoPortAgcRows();
ItemRows<LteTwoPortFhcRow> LteTwoPortFhcRows();
// HRM: the Tx power item, then the plain and the multi-port fast-hopping item on it.
ItemRows<LteApcRow> LteHrmApcRows();
ItemRows<LteVariantFhcRow> LteHrmFhcRows();
// Filter mode, in the same shape.
ItemRows<LteApcRow> LteFilterModeApcRows();
ItemRows<LteVariantFhcRow> LteFilterModeFhcRows();
ItemRows<LteItemRow> LtePathTestRows();

// The traditional calibration: the CA Rx gain item (which refuses), the Rx gain item, the
// two-port Rx gain item and the Tx power item.
ItemRows<LteItemRow> LteTradCaAgcRows();
ItemRows<LteItemRow> LteTradAgcRows();
ItemRows<LteItemRow> LteTradTwoPortAgcRows();
ItemRows<LteItemRow> LteTradApcRows();

ItemRows<LteItemRow> LteTasTrxRows();
// The SRS Tx power item, then the SRS fast-hopping item on it.
ItemRows<LteItemRow> LteSrsApcRows();
ItemRows<LteOnItemRow> LteSrsFhcRows();
ItemRows<LteItemRow> LteMultiCplRows();

// Linearisation and supply. The families hold their main item and its HRM and filter-mode
// variants, in that order.
ItemRows<LteItemRow> LteEtmRows();
ItemRows<LteItemRow> LteDpdPaFamilyRows();
ItemRows<LteItemRow> LteDpdFamilyRows();
ItemRows<LteItemRow> LteCim3Rows();
// By the lte_dpd_support parameter 1 to 7 and the et_module_support parameter 1 to 7; no row
// for another value.
ItemRows<LteItemRow> LteDpdGenerationRows();
ItemRows<LteItemRow> LteEtEarlyGenerationRows();  // 1 to 3
ItemRows<LteItemRow> LteEtMmrfGenerationRows();   // 4 to 7

}  // namespace QUORCalibrationLibrary
