#pragma once
// The GSM/EDGE item rows of the run flows, one table per slot a flow fills: which class serves
// the slot for the start flags, the CFG value "USE_FHCv2" and the target's GSM/EDGE capability.
// The flows walk them (ChooseItemRow) and keep only the order of the slots.

#include <cstdint>

#include "handle/flows/gge_item_choice.h"
#include "handle/flows/item_registry.h"

namespace QUORCalibrationLibrary {

class CEdgeApcClass;
class CGSMApcClass;
class CGSMApcDcOffsetClass;
class CGgeFhcDtsClass;
class CGgeFhcUtsClass;
class CGsmAfcClass;
class CGsmAfcRemove32kClass;
class CGsmAgcClass;
class CGsmAgcV3Class;
class CGsmAgcWCoefClass;
class CGsmCapIdClass;
class CGsmTXIQClass;
class INsftInterface;

// The qualified names the flows log a failed allocation with.
inline constexpr char kGgeTradCalFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunGgeTradCal";
inline constexpr char kGgeTrxCalibrationFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunGgeTrxCalibration";
inline constexpr char kGgeAfcFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunGgeAfc";
inline constexpr char kGgeNsftFlowName[] =
    "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::RunGgeNsft";

// What the rows' conditions look at.
struct GgeChoiceFacts {
    const StartConfigImage& start;
    GgeFlowCapability capability;
    int useFhcV2;  // the CFG value, -1 when the key is absent
};

// Runs once, or builds for the downlink fast-hopping item.
using GgeRxGainRow = ItemRow<GgeChoiceFacts, ItemRunnerAndBuilder<CGsmAgcClass>>;
using GgeWCoefRow = ItemRow<GgeChoiceFacts, ItemRunnerAndBuilder<CGsmAgcWCoefClass>>;
// Run once by the traditional path (also the items that drive companions of their own).
using GgeRunRow = ItemRow<GgeChoiceFacts, ItemRunner>;
// Built by a flow, which runs them or hands them to a fast-hopping item.
using GgeDcOffsetRow = ItemRow<GgeChoiceFacts, ItemBuilder<CGSMApcDcOffsetClass>>;
using GgeTxIqRow = ItemRow<GgeChoiceFacts, ItemBuilder<CGsmTXIQClass>>;
using GgeRssiDetectRow = ItemRow<GgeChoiceFacts, ItemBuilder<CGsmAgcV3Class>>;
using GgeGmskTxRow = ItemRow<GgeChoiceFacts, ItemBuilder<CGSMApcClass>>;
using GgeEdgeTxRow = ItemRow<GgeChoiceFacts, ItemBuilder<CEdgeApcClass>>;
using GgeDtsRow =
    ItemRow<GgeChoiceFacts, ItemBuilder<CGgeFhcDtsClass, CGsmCapIdClass*, CGsmAfcRemove32kClass*,
                                        CGsmAfcClass*, CGsmAgcClass*, CGsmAgcWCoefClass*>>;
// The non-signalling tests, run through their test driver.
using GgeNsftRow = ItemRow<GgeChoiceFacts, ItemBuilder<INsftInterface>>;
using GgeUtsRow =
    ItemRow<GgeChoiceFacts, ItemBuilder<CGgeFhcUtsClass, CGSMApcClass*, CEdgeApcClass*>>;

// Both paths.
ItemRows<GgeRxGainRow> GgeRxGainRows();
ItemRows<GgeWCoefRow> GgeWCoefRows();
ItemRows<GgeDcOffsetRow> GgeDcOffsetRows();
ItemRows<GgeTxIqRow> GgeTxIqRows();
// The traditional path.
ItemRows<GgeRunRow> GgeCombinedTxRows();
ItemRows<GgeRunRow> GgeTradGmskTxRows();
ItemRows<GgeRunRow> GgeTradEdgeTxRows();
// The fast-hopping path.
ItemRows<GgeDtsRow> GgeDtsRows();
ItemRows<GgeRssiDetectRow> GgeRssiDetectRows();
ItemRows<GgeRunRow> GgeGainRfUplinkRows();
ItemRows<GgeGmskTxRow> GgeFhcGmskTxRows();
ItemRows<GgeEdgeTxRow> GgeFhcEdgeTxRows();
ItemRows<GgeUtsRow> GgeUtsRows();
// The crystal step's AFC DAC item on the traditional path.
ItemRows<GgeRunRow> GgeTradAfcRows();
// The NSFT step: the list-mode test, the GMSK step test (Tx and BER) and the EDGE one.
// The tail's tests after the Tx calibration: the GMSK or EDGE path test, and the EDGE Tx test of a
// phone whose EDGE Tx power is not calibrated.
ItemRows<GgeRunRow> GgeEdgePathTestRows();
ItemRows<GgeRunRow> GgeEdgeTxTestRows();
ItemRows<GgeNsftRow> GgeListNsftRows();
ItemRows<GgeNsftRow> GgeGmskNsftRows();
ItemRows<GgeNsftRow> GgeEdgeNsftRows();

}  // namespace QUORCalibrationLibrary
