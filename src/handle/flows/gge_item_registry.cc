/*
 * Holds the tables that decide which GSM/EDGE item class fills each slot, and hands them to the
 * flows as read-only views. A flow gathers the start flags, capability and CFG value into
 * GgeChoiceFacts, and ChooseItemRow takes the first row that fits. Row order is therefore part of
 * the logic: narrow conditions stand above wider ones, and a row without a condition comes last.
 * The chosen row's factory either runs the item at once or builds it for the flow, which may pass
 * it into a fast-hopping item.
 */
#include "handle/flows/gge_item_registry.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "handle/library_handle.h"
#include "items/gsm/edge_apc_8pa_class.h"
#include "items/gsm/edge_apc_class.h"
#include "items/gsm/edge_apc_gain_rf_class.h"
#include "items/gsm/edge_apc_gemmix_class.h"
#include "items/gsm/edge_apc_ogpc_class.h"
#include "items/gsm/edge_apc_tessil_class.h"
#include "items/gsm/edge_apc_zarvo_class.h"
#include "items/gsm/gge_fhc_dts_class.h"
#include "items/gsm/gge_fhc_dts_ex512p_class.h"
#include "items/gsm/gge_fhc_dts_ex512p_v5_class.h"
#include "items/gsm/gge_fhc_dts_ex512p_v5_multi_port_class.h"
#include "items/gsm/gge_fhc_dts_ex_class.h"
#include "items/gsm/gge_fhc_uts_class.h"
#include "items/gsm/gge_fhc_uts_ex512p_class.h"
#include "items/gsm/gge_fhc_uts_ex_class.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_afc_kvrsoc1_class.h"
#include "items/gsm/gsm_afc_remove32k_class.h"
#include "items/gsm/gsm_agc_class.h"
#include "items/gsm/gsm_agc_ex_class.h"
#include "items/gsm/gsm_agc_rssi_detect_class.h"
#include "items/gsm/gsm_agc_rssi_detect_v5_class.h"
#include "items/gsm/gsm_agc_v3_class.h"
#include "items/gsm/gsm_agc_v5_class.h"
#include "items/gsm/gsm_agc_w_coef_class.h"
#include "items/gsm/gsm_agc_w_coef_v5_class.h"
#include "items/gsm/gsm_apc_ad6546_class.h"
#include "items/gsm/gsm_apc_class.h"
#include "items/gsm/gsm_apc_dc_offset_class.h"
#include "items/gsm/gsm_apc_ex_class.h"
#include "items/gsm/gsm_apc_ogpc_class.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "items/gsm/gsm_txiq_class.h"
#include "nsft/legacy/gsm/edge_nsft_class.h"
#include "nsft/legacy/gsm/edge_path_test_class.h"
#include "nsft/legacy/gsm/edge_tx_test_class.h"
#include "nsft/legacy/gsm/gge_list_mode_nsft_class.h"
#include "nsft/legacy/gsm/gsm_nsft_class.h"
#include "nsft/legacy/gsm/gsm_tx_path_test_class.h"

namespace QUORCalibrationLibrary {

namespace {

// Shared by all rows below, so no item here asks for a narrower instrument lock than its whole
// run.
constexpr InstrumentLockScope kWhole = InstrumentLockScope::kWholeItem;

// The RF chips whose EDGE Tx power item on the fast-hopping path is a chip variant.
constexpr uint32_t kGemmixChips[] = {0x1000000D, 0x1000000E};
constexpr uint32_t kZarvoChips[] = {0x20000, 0x200000, 0x2000000, 0x10000000};

// Compares the whole chip id, not its bits: 0x200000 is in kZarvoChips, but 0x220000 is not,
// although both of its set bits are ids in that list.
template <size_t N>
bool ChipIn(const GgeChoiceFacts& f, const uint32_t (&chips)[N]) {
    return std::find(std::begin(chips), std::end(chips), f.capability.rfChipId) != std::end(chips);
}

// Downlink and uplink generations are worked out separately and can differ. With the CFG key
// absent, DTS version 2 and UTS version 1, the downlink gets generation 2 and the uplink
// generation 1.
int DtsGeneration(const GgeChoiceFacts& f) {
    return FhcGeneration(f.useFhcV2, f.capability.dtsVersion);
}
int UtsGeneration(const GgeChoiceFacts& f) {
    return FhcGeneration(f.useFhcV2, f.capability.utsVersion);
}
bool TwoPort(const GgeChoiceFacts& f) {
    return f.start.Flag(START_FLAG_GGE_TWO_PORT_CAL);
}

// Items of the traditional path that drive two companions they do not own: the companions
// are built first and deleted with the item; a companion that could not be allocated skips
// the item.
template <typename T, typename First, typename Second>
int32_t RunOverCompanions(QUORCalibrationLibrary_HANDLE& handle) {
    // The companions are locals of this function, so they outlive the item, which is a temporary
    // of the return statement and is deleted before them.
    const std::unique_ptr<First> first =
        NewFlowItem<First>(handle, kGgeTradCalFlowName, __LINE__, true);
    const std::unique_ptr<Second> second =
        NewFlowItem<Second>(handle, kGgeTradCalFlowName, __LINE__, true);
    // Returning 0 makes the skipped item count as passed, so the flow goes on; the failed
    // allocation shows only in the log line written by NewFlowItem.
    if (first == nullptr || second == nullptr) {
        return 0;
    }
    // The constructor receives the companions in template order, First then Second, so the order
    // in a table row must match the constructor of T.
    return RunFlowItem(
        NewFlowItem<T>(handle, kGgeTradCalFlowName, __LINE__, first.get(), second.get(), true));
}

// The gain-RF steps in an uplink item of their own, ahead of the GMSK and EDGE uplink item.
int32_t RunGainRfUplinkItem(QUORCalibrationLibrary_HANDLE& handle) {
    // Kept in a local because the uplink item gets only a raw pointer to it and uses it while
    // running.
    const std::unique_ptr<CEDGEApcGainRfClass> gainRf =
        NewFlowItem<CEDGEApcGainRfClass>(handle, kGgeTrxCalibrationFlowName, __LINE__, true);
    if (gainRf == nullptr) {
        return 0;
    }
    // The null stands in the GMSK position, so this run carries the EDGE gain-RF steps alone. The
    // Ex class is used here whatever UtsGeneration gives, because the row that leads here asks
    // only for gainRf.
    return RunFlowItem(NewFlowItem<CGgeFhcUtsExClass>(handle, kGgeTrxCalibrationFlowName, __LINE__,
                                                      nullptr, gainRf.get(), true));
}

// The first three rows all need newerRxGain, so a target with enhanceRx but without newerRxGain
// still gets CGsmAgcClass. When newerRxGain, enhanceRx and rxGainV3 are all set, the V5 row wins
// by its position. Each row carries both forms: one runs the item, the other returns it as a
// CGsmAgcClass pointer for the downlink item.
const GgeRxGainRow kRxGainRows[] = {
    {"CGsmAgcV5Class", RAT_INDEX_GSM, START_FLAG_GGE_AGC,
     [](const GgeChoiceFacts& f) { return f.capability.newerRxGain && f.capability.enhanceRx; },
     RunOrBuild<CGsmAgcV5Class, CGsmAgcClass>(), kWhole},
    {"CGsmAgcV3Class", RAT_INDEX_GSM, START_FLAG_GGE_AGC,
     [](const GgeChoiceFacts& f) { return f.capability.newerRxGain && f.capability.rxGainV3; },
     RunOrBuild<CGsmAgcV3Class, CGsmAgcClass>(), kWhole},
    {"CGsmAgcExClass", RAT_INDEX_GSM, START_FLAG_GGE_AGC,
     [](const GgeChoiceFacts& f) { return f.capability.newerRxGain; },
     RunOrBuild<CGsmAgcExClass, CGsmAgcClass>(), kWhole},
    {"CGsmAgcClass", RAT_INDEX_GSM, START_FLAG_GGE_AGC, nullptr,
     RunOrBuild<CGsmAgcClass, CGsmAgcClass>(), kWhole},
};

// There is no unconditional last row: without wCoef no item is chosen even if the start flag is
// set, and enhanceRx alone does not help. The V5 row must stay first, since the second row's
// condition also holds wherever the first one does.
const GgeWCoefRow kWCoefRows[] = {
    {"CGsmAgcWCoefV5Class", RAT_INDEX_GSM, START_FLAG_GGE_AGC_W_COEFFICIENT,
     [](const GgeChoiceFacts& f) { return f.capability.wCoef && f.capability.enhanceRx; },
     RunOrBuild<CGsmAgcWCoefV5Class, CGsmAgcWCoefClass>(), kWhole},
    {"CGsmAgcWCoefClass", RAT_INDEX_GSM, START_FLAG_GGE_AGC_W_COEFFICIENT,
     [](const GgeChoiceFacts& f) { return f.capability.wCoef; },
     RunOrBuild<CGsmAgcWCoefClass, CGsmAgcWCoefClass>(), kWhole},
};

// Depends on the start flag alone; no capability is asked, so a set flag gives an item on any
// target unless its allocation fails.
const GgeDcOffsetRow kDcOffsetRows[] = {
    {"CGSMApcDcOffsetClass", RAT_INDEX_GSM, START_FLAG_GSM_APC_DC_OFFSET, nullptr,
     &BuildFlowItem<CGSMApcDcOffsetClass, CGSMApcDcOffsetClass>, kWhole},
};

const GgeTxIqRow kTxIqRows[] = {
    {"CGsmTXIQClass", RAT_INDEX_GSM, START_FLAG_GSM_TX_IQ, nullptr,
     &BuildFlowItem<CGsmTXIQClass, CGsmTXIQClass>, kWhole},
};

// The EDGE companion comes first and the GMSK one second, the reverse of the order the uplink
// fast-hopping items take.
const GgeRunRow kCombinedTxRows[] = {
    {"CGsmApcAd6546Class", RAT_INDEX_GSM, START_FLAG_GGE_COMBINED_TX_POWER, nullptr,
     &RunOverCompanions<CGsmApcAd6546Class, CEdgeApcClass, CGSMApcClass>, kWhole},
};

// The open-loop flag only picks the variant. START_FLAG_GSM_APC must be set as well, otherwise
// neither row applies.
const GgeRunRow kTradGmskTxRows[] = {
    {"CGSMApcOGPCClass", RAT_INDEX_GSM, START_FLAG_GSM_APC,
     [](const GgeChoiceFacts& f) { return f.start.Flag(START_FLAG_GMSK_OPEN_LOOP_POWER); },
     &RunGgeItem<CGSMApcOGPCClass>, kWhole},
    {"CGSMApcClass", RAT_INDEX_GSM, START_FLAG_GSM_APC, nullptr, &RunGgeItem<CGSMApcClass>, kWhole},
};

// Capability outranks the start flag here. A target with gainRf and eightPa gets
// CEDGEApcTessilClass even when the open-loop flag is set, and that flag decides only when both
// capabilities are absent. The Tessil row builds its 8Pa companion without asking for eightPa.
const GgeRunRow kTradEdgeTxRows[] = {
    {"CEDGEApcTessilClass", RAT_INDEX_GSM, START_FLAG_EDGE_APC,
     [](const GgeChoiceFacts& f) { return f.capability.gainRf; },
     &RunOverCompanions<CEDGEApcTessilClass, CEDGEApcGainRfClass, CEDGEApc8PaClass>, kWhole},
    {"CEDGEApc8PaClass", RAT_INDEX_GSM, START_FLAG_EDGE_APC,
     [](const GgeChoiceFacts& f) { return f.capability.eightPa; }, &RunGgeItem<CEDGEApc8PaClass>,
     kWhole},
    {"CEdgeApcOGPCClass", RAT_INDEX_GSM, START_FLAG_EDGE_APC,
     [](const GgeChoiceFacts& f) { return f.start.Flag(START_FLAG_EDGE_OPEN_LOOP_POWER); },
     &RunGgeItem<CEdgeApcOGPCClass>, kWhole},
    {"CEdgeApcClass", RAT_INDEX_GSM, START_FLAG_EDGE_APC, nullptr, &RunGgeItem<CEdgeApcClass>,
     kWhole},
};

// Spells out the five pointer types because the factory must have exactly the type that GgeDtsRow
// stores. The pointers go unchanged and in this order into the constructor of T.
template <typename T>
constexpr auto kBuildDts =
    &BuildFlowItem<T, CGgeFhcDtsClass, CGsmCapIdClass*, CGsmAfcRemove32kClass*, CGsmAfcClass*,
                   CGsmAgcClass*, CGsmAgcWCoefClass*>;

// No start flag is checked, so the flow must already have decided that a downlink item is due.
// Generation 1 has a single class, while generation 2 is split by the rows that follow it. The
// last row takes what remains, for example version 3 without the CFG key, which FhcGeneration
// turns into 0.
const GgeDtsRow kDtsRows[] = {
    {"CGgeFhcDtsExClass", RAT_INDEX_GSM, kNoItemFlag,
     [](const GgeChoiceFacts& f) { return DtsGeneration(f) == 1; }, kBuildDts<CGgeFhcDtsExClass>,
     kWhole},
    {"CGgeFhcDtsEx512PV5MultiPortClass", RAT_INDEX_GSM, kNoItemFlag,
     [](const GgeChoiceFacts& f) {
         // Must precede the V5 row, whose condition is also true here. The two-port flag without
         // enhanceRx has no effect: such a target falls through to CGgeFhcDtsEx512PClass.
         return DtsGeneration(f) == 2 && f.capability.enhanceRx && TwoPort(f);
     },
     kBuildDts<CGgeFhcDtsEx512PV5MultiPortClass>, kWhole},
    {"CGgeFhcDtsEx512PV5Class", RAT_INDEX_GSM, kNoItemFlag,
     [](const GgeChoiceFacts& f) { return DtsGeneration(f) == 2 && f.capability.enhanceRx; },
     kBuildDts<CGgeFhcDtsEx512PV5Class>, kWhole},
    {"CGgeFhcDtsEx512PClass", RAT_INDEX_GSM, kNoItemFlag,
     [](const GgeChoiceFacts& f) { return DtsGeneration(f) == 2; },
     kBuildDts<CGgeFhcDtsEx512PClass>, kWhole},
    {"CGgeFhcDtsClass", RAT_INDEX_GSM, kNoItemFlag, nullptr, kBuildDts<CGgeFhcDtsClass>, kWhole},
};

// Diagnostic only, after a failing downlink sequence.
const GgeRssiDetectRow kRssiDetectRows[] = {
    {"CGsmAgcRssiDetectV5Class", RAT_INDEX_GSM, kNoItemFlag,
     [](const GgeChoiceFacts& f) { return f.capability.enhanceRx; },
     &BuildFlowItem<CGsmAgcRssiDetectV5Class, CGsmAgcV3Class>, kWhole},
    {"CGsmAgcRssiDetectClass", RAT_INDEX_GSM, kNoItemFlag, nullptr,
     &BuildFlowItem<CGsmAgcRssiDetectClass, CGsmAgcV3Class>, kWhole},
};

// A target without gainRf gets no row, so the extra uplink item is left out and nothing replaces
// it.
const GgeRunRow kGainRfUplinkRows[] = {
    {"CGgeFhcUtsExClass", RAT_INDEX_GSM, START_FLAG_EDGE_APC,
     [](const GgeChoiceFacts& f) { return f.capability.gainRf; }, &RunGainRfUplinkItem, kWhole},
};

// Asks for the raw UTS version, not for UtsGeneration. With the CFG value 0 and version 2 the
// uplink item is the plain class, yet the GMSK item is still CGSMApcExClass.
const GgeGmskTxRow kFhcGmskTxRows[] = {
    {"CGSMApcExClass", RAT_INDEX_GSM, START_FLAG_GSM_APC,
     [](const GgeChoiceFacts& f) { return f.capability.utsVersion >= 1; },
     &BuildFlowItem<CGSMApcExClass, CGSMApcClass>, kWhole},
    {"CGSMApcClass", RAT_INDEX_GSM, START_FLAG_GSM_APC, nullptr,
     &BuildFlowItem<CGSMApcClass, CGSMApcClass>, kWhole},
};

// The eightPa capability is asked before the chip id, so a listed chip with eightPa gets
// CEDGEApc8PaClass. Unlike the traditional table, this one asks neither gainRf, which has its own
// uplink row above, nor the open-loop flag.
const GgeEdgeTxRow kFhcEdgeTxRows[] = {
    {"CEDGEApc8PaClass", RAT_INDEX_GSM, START_FLAG_EDGE_APC,
     [](const GgeChoiceFacts& f) { return f.capability.eightPa; },
     &BuildFlowItem<CEDGEApc8PaClass, CEdgeApcClass>, kWhole},
    {"CEdgeApcGemmixClass", RAT_INDEX_GSM, START_FLAG_EDGE_APC,
     [](const GgeChoiceFacts& f) { return ChipIn(f, kGemmixChips); },
     &BuildFlowItem<CEdgeApcGemmixClass, CEdgeApcClass>, kWhole},
    {"CEdgeApcZarvoClass", RAT_INDEX_GSM, START_FLAG_EDGE_APC,
     [](const GgeChoiceFacts& f) { return ChipIn(f, kZarvoChips); },
     &BuildFlowItem<CEdgeApcZarvoClass, CEdgeApcClass>, kWhole},
    {"CEdgeApcClass", RAT_INDEX_GSM, START_FLAG_EDGE_APC, nullptr,
     &BuildFlowItem<CEdgeApcClass, CEdgeApcClass>, kWhole},
};

// The GMSK item comes first and the EDGE item second; RunGainRfUplinkItem relies on the same
// order.
template <typename T>
constexpr auto kBuildUts = &BuildFlowItem<T, CGgeFhcUtsClass, CGSMApcClass*, CEdgeApcClass*>;

// Follows the uplink generation: UTS version 2 gives CGgeFhcUtsEx512PClass without the CFG key,
// but CGgeFhcUtsExClass when the key is 1.
const GgeUtsRow kUtsRows[] = {
    {"CGgeFhcUtsExClass", RAT_INDEX_GSM, kNoItemFlag,
     [](const GgeChoiceFacts& f) { return UtsGeneration(f) == 1; }, kBuildUts<CGgeFhcUtsExClass>,
     kWhole},
    {"CGgeFhcUtsEx512PClass", RAT_INDEX_GSM, kNoItemFlag,
     [](const GgeChoiceFacts& f) { return UtsGeneration(f) == 2; },
     kBuildUts<CGgeFhcUtsEx512PClass>, kWhole},
    {"CGgeFhcUtsClass", RAT_INDEX_GSM, kNoItemFlag, nullptr, kBuildUts<CGgeFhcUtsClass>, kWhole},
};

// Both rows need the AFC flag; the 33-step capability bit then decides between them.
const GgeRunRow kTradAfcRows[] = {
    {"CGsmAfcKvrsoc1Class", RAT_INDEX_GSM, START_FLAG_GGE_AFC,
     [](const GgeChoiceFacts& f) { return f.capability.calibration33Steps; },
     &RunGgeItem<CGsmAfcKvrsoc1Class>, kWhole},
    {"CGsmAfcClass", RAT_INDEX_GSM, START_FLAG_GGE_AFC, nullptr, &RunGgeItem<CGsmAfcClass>, kWhole},
};

// The GMSK path test when the GMSK Tx power item ran, the EDGE one in its place otherwise.
const GgeRunRow kEdgePathTestRows[] = {
    {"CGsmPathTestClass", RAT_INDEX_GSM, START_FLAG_GSM_APC, nullptr,
     &RunGgeItem<CGsmPathTestClass>, kWhole},
    {"CEdgePathTestClass", RAT_INDEX_GSM, START_FLAG_EDGE_APC,
     [](const GgeChoiceFacts& f) { return !f.start.Flag(START_FLAG_GSM_APC); },
     &RunGgeItem<CEdgePathTestClass>, kWhole},
};
const GgeRunRow kEdgeTxTestRows[] = {
    {"CEdgeTxTestClass", RAT_INDEX_GSM, kNoItemFlag,
     [](const GgeChoiceFacts& f) {
         // At least one of these three flags must be set, so a run with none of them never adds
         // the EDGE Tx test.
         const bool rxOrGmsk = f.start.Flag(START_FLAG_GGE_AGC_W_COEFFICIENT) ||
                               f.start.Flag(START_FLAG_GGE_AGC) || f.start.Flag(START_FLAG_GSM_APC);
         // The target must report both EDGE receive and 8PSK transmit, and must not be marked as
         // lacking EDGE Tx. A set START_FLAG_EDGE_APC rules the test out, because the EDGE Tx
         // power item belongs to that run. For example, the Rx gain flag alone on a fully capable
         // phone selects the test; adding the EDGE flag removes it.
         return rxOrGmsk && f.capability.edgeRx && f.capability.edge8PskTx &&
                !f.start.Flag(START_FLAG_EDGE_APC) && !f.capability.edgeTxUnsupported;
     },
     &RunGgeItem<CEdgeTxTestClass>, kWhole},
};

// The three NSFT tables hold one unconditional row each, so which test runs is left entirely to
// the flow. They are separate because one table yields at most one item, while the GMSK and EDGE
// tests can follow each other.
const GgeNsftRow kListNsftRows[] = {
    {"CGgeListModeNsftClass", RAT_INDEX_GSM, kNoItemFlag, nullptr,
     &BuildFlowItem<CGgeListModeNsftClass, INsftInterface>, kWhole},
};
const GgeNsftRow kGmskNsftRows[] = {
    {"CGsmNsftClass", RAT_INDEX_GSM, kNoItemFlag, nullptr,
     &BuildFlowItem<CGsmNsftClass, INsftInterface>, kWhole},
};
const GgeNsftRow kEdgeNsftRows[] = {
    {"CEdgeNsftClass", RAT_INDEX_GSM, kNoItemFlag, nullptr,
     &BuildFlowItem<CEdgeNsftClass, INsftInterface>, kWhole},
};

}  // namespace

// Like the other accessors, returns a pointer and a count over a table with static lifetime, so
// the view can be copied and kept freely. The count comes from the array type, so a new row needs
// no change here.
ItemRows<GgeRxGainRow> GgeRxGainRows() {
    return RowsOf(kRxGainRows);
}
ItemRows<GgeWCoefRow> GgeWCoefRows() {
    return RowsOf(kWCoefRows);
}
ItemRows<GgeDcOffsetRow> GgeDcOffsetRows() {
    return RowsOf(kDcOffsetRows);
}
ItemRows<GgeTxIqRow> GgeTxIqRows() {
    return RowsOf(kTxIqRows);
}
ItemRows<GgeRunRow> GgeCombinedTxRows() {
    return RowsOf(kCombinedTxRows);
}
ItemRows<GgeRunRow> GgeTradGmskTxRows() {
    return RowsOf(kTradGmskTxRows);
}
ItemRows<GgeRunRow> GgeTradEdgeTxRows() {
    return RowsOf(kTradEdgeTxRows);
}
// Whoever builds from these rows passes the five item pointers in the order kBuildDts lists them.
ItemRows<GgeDtsRow> GgeDtsRows() {
    return RowsOf(kDtsRows);
}
ItemRows<GgeRssiDetectRow> GgeRssiDetectRows() {
    return RowsOf(kRssiDetectRows);
}
ItemRows<GgeRunRow> GgeGainRfUplinkRows() {
    return RowsOf(kGainRfUplinkRows);
}
ItemRows<GgeGmskTxRow> GgeFhcGmskTxRows() {
    return RowsOf(kFhcGmskTxRows);
}
ItemRows<GgeEdgeTxRow> GgeFhcEdgeTxRows() {
    return RowsOf(kFhcEdgeTxRows);
}
ItemRows<GgeUtsRow> GgeUtsRows() {
    return RowsOf(kUtsRows);
}
ItemRows<GgeRunRow> GgeTradAfcRows() {
    return RowsOf(kTradAfcRows);
}
ItemRows<GgeRunRow> GgeEdgePathTestRows() {
    return RowsOf(kEdgePathTestRows);
}
ItemRows<GgeRunRow> GgeEdgeTxTestRows() {
    return RowsOf(kEdgeTxTestRows);
}
ItemRows<GgeNsftRow> GgeListNsftRows() {
    return RowsOf(kListNsftRows);
}
ItemRows<GgeNsftRow> GgeGmskNsftRows() {
    return RowsOf(kGmskNsftRows);
}
ItemRows<GgeNsftRow> GgeEdgeNsftRows() {
    return RowsOf(kEdgeNsftRows);
}

}  // namespace QUORCalibrationLibrary
