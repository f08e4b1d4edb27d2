#include "handle/flows/wcdma_item_registry.h"

#include <memory>

#include "handle/library_handle.h"
#include "items/base/wcdma/wcdma_fhc_interface.h"
#include "items/multirat/wcdma_self_cal_class.h"
#include "items/wcdma/wcdma_afc_class.h"
#include "items/wcdma/wcdma_agc_2port_cal_v2_class.h"
#include "items/wcdma/wcdma_agc_class.h"
#include "items/wcdma/wcdma_agc_elna_class.h"
#include "items/wcdma/wcdma_agc_elna_v2_class.h"
#include "items/wcdma/wcdma_agc_rxd_class.h"
#include "items/wcdma/wcdma_agc_rxd_elna_class.h"
#include "items/wcdma/wcdma_agc_rxd_elna_v2_class.h"
#include "items/wcdma/wcdma_agc_rxd_v3_class.h"
#include "items/wcdma/wcdma_agc_v2_class.h"
#include "items/wcdma/wcdma_agc_v3_class.h"
#include "items/wcdma/wcdma_agc_v5_class.h"
#include "items/wcdma/wcdma_agc_v7_class.h"
#include "items/wcdma/wcdma_apc_class.h"
#include "items/wcdma/wcdma_apc_keltra_class.h"
#include "items/wcdma/wcdma_apc_v2_class.h"
#include "items/wcdma/wcdma_apc_v3_class.h"
#include "items/wcdma/wcdma_apc_v5_class.h"
#include "items/wcdma/wcdma_apc_v7_class.h"
#include "items/wcdma/wcdma_dcxo_afc_class.h"
#include "items/wcdma/wcdma_dpd_v2_class.h"
#include "items/wcdma/wcdma_dpd_v3_class.h"
#include "items/wcdma/wcdma_fhc_class.h"
#include "items/wcdma/wcdma_fhc_v2_class.h"
#include "items/wcdma/wcdma_fhc_v3_class.h"
#include "items/wcdma/wcdma_fhc_v3_multi_port_class.h"
#include "items/wcdma/wcdma_fhc_v5_class.h"
#include "items/wcdma/wcdma_fhc_v5_multi_port_class.h"
#include "items/wcdma/wcdma_fhc_v7_class.h"
#include "nsft/legacy/wcdma/wcdma_hspa_nsft_class.h"
#include "nsft/legacy/wcdma/wcdma_list_mode_nsft_class.h"
#include "nsft/legacy/wcdma/wcdma_nsft_cal_info_class.h"
#include "nsft/legacy/wcdma/wcdma_nsft_class.h"
#include "nsft/legacy/wcdma/wcdma_nsft_elna_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr InstrumentLockScope kWhole = InstrumentLockScope::kWholeItem;

// WCDMA items are built with (handle, handle id, ..., true) and throw when they cannot be.
template <typename T, typename Item, typename... Args>
std::unique_ptr<Item> BuildWcdmaItem(QUORCalibrationLibrary_HANDLE& handle,
                                     const char* /*flowName*/, Args... args) {
    return std::make_unique<T>(&handle, handle.GetHandleId(), args..., true);
}

// The row of one generation: the facts' field names it.
template <uint32_t WcdmaChoiceFacts::*Field, uint32_t Version>
bool Generation(const WcdmaChoiceFacts& f) {
    return f.*Field == Version;
}
template <uint32_t Version>
constexpr auto NsftFlow = &Generation<&WcdmaChoiceFacts::nsftFlowVersion, Version>;
template <uint32_t Version>
constexpr auto CalFlow = &Generation<&WcdmaChoiceFacts::calFlowVersion, Version>;
template <uint32_t Version>
constexpr auto ApcFlow = &Generation<&WcdmaChoiceFacts::apcFlowVersion, Version>;
template <uint32_t Version>
constexpr auto FhcFlow = &Generation<&WcdmaChoiceFacts::fhcFlowVersion, Version>;
template <uint32_t Version>
constexpr auto Dpd = &Generation<&WcdmaChoiceFacts::dpdVersion, Version>;

template <typename T>
constexpr auto kAgc = &BuildWcdmaItem<T, IWcdmaAgcInterface>;
template <typename T>
constexpr auto kApc = &BuildWcdmaItem<T, IWcdmaApcInterface>;

const WcdmaItemRow kAfcRows[] = {
    {"CWcdmaDcxoAfcClass", RAT_INDEX_WCDMA, START_FLAG_WCDMA_DCXO_AFC, nullptr,
     &BuildWcdmaItem<CWcdmaDcxoAfcClass, IWcdmaCalibrationInterface>, kWhole},
    {"CWcdmaAfcClass", RAT_INDEX_WCDMA, START_FLAG_WCDMA_AFC, nullptr,
     &BuildWcdmaItem<CWcdmaAfcClass, IWcdmaCalibrationInterface>, kWhole},
};

// The self-calibration is the multi-RAT item bound to WCDMA; its constructor takes the stage.
std::unique_ptr<ICalibrationInterface> BuildSelfCal(QUORCalibrationLibrary_HANDLE& handle,
                                                    const char* /*flowName*/, uint16_t stage) {
    return std::make_unique<CWcdmaSelfCalClass>(&handle, handle.GetHandleId(), stage);
}

const WcdmaSelfCalRow kSelfCalRows[] = {
    {"CWcdmaSelfCalClass", RAT_INDEX_WCDMA, kNoItemFlag, nullptr, &BuildSelfCal, kWhole},
};

// The sixth generation has its own Rx gain and Tx power items only for the fast-hopping item;
// the traditional calibration serves it with the first ones.
bool FastHoppingCalFlow6(const WcdmaChoiceFacts& f) {
    return f.fastHopping && f.calFlowVersion == 6;
}
bool FastHoppingApcFlow5(const WcdmaChoiceFacts& f) {
    return f.fastHopping && f.apcFlowVersion == 5;
}

const WcdmaAgcRow kAgcRows[] = {
    {"CWcdmaAgcELNAClass", RAT_INDEX_WCDMA, kNoItemFlag, CalFlow<1>, kAgc<CWcdmaAgcELNAClass>,
     kWhole},
    {"CWcdmaAgcV2Class", RAT_INDEX_WCDMA, kNoItemFlag, CalFlow<2>, kAgc<CWcdmaAgcV2Class>, kWhole},
    {"CWcdmaAgcElnaV2Class", RAT_INDEX_WCDMA, kNoItemFlag, CalFlow<3>, kAgc<CWcdmaAgcElnaV2Class>,
     kWhole},
    {"CWcdmaAgcV3Class", RAT_INDEX_WCDMA, kNoItemFlag, CalFlow<4>, kAgc<CWcdmaAgcV3Class>, kWhole},
    {"CWcdmaAgcV5Class", RAT_INDEX_WCDMA, kNoItemFlag, CalFlow<5>, kAgc<CWcdmaAgcV5Class>, kWhole},
    {"CWcdmaAgcV7Class", RAT_INDEX_WCDMA, kNoItemFlag, &FastHoppingCalFlow6, kAgc<CWcdmaAgcV7Class>,
     kWhole},
    {"CWcdmaAgcClass", RAT_INDEX_WCDMA, kNoItemFlag, nullptr, kAgc<CWcdmaAgcClass>, kWhole},
};

const WcdmaApcRow kApcRows[] = {
    {"CWcdmaApcKeltraClass", RAT_INDEX_WCDMA, kNoItemFlag, ApcFlow<0>, kApc<CWcdmaApcKeltraClass>,
     kWhole},
    {"CWcdmaApcV2Class", RAT_INDEX_WCDMA, kNoItemFlag, ApcFlow<2>, kApc<CWcdmaApcV2Class>, kWhole},
    {"CWcdmaApcV3Class", RAT_INDEX_WCDMA, kNoItemFlag, ApcFlow<3>, kApc<CWcdmaApcV3Class>, kWhole},
    {"CWcdmaApcV5Class", RAT_INDEX_WCDMA, kNoItemFlag, ApcFlow<4>, kApc<CWcdmaApcV5Class>, kWhole},
    {"CWcdmaApcV7Class", RAT_INDEX_WCDMA, kNoItemFlag, &FastHoppingApcFlow5, kApc<CWcdmaApcV7Class>,
     kWhole},
    {"CWcdmaApcClass", RAT_INDEX_WCDMA, kNoItemFlag, nullptr, kApc<CWcdmaApcClass>, kWhole},
};

// The multi-port forms serve the first three generations when the diversity path has its own
// tester port; the V7 item chooses its Rx ports itself.
const WcdmaFhcRow kFhcRows[] = {
    {"CWcdmaFhcV2MultiPortClass", RAT_INDEX_WCDMA, START_FLAG_WCDMA_RXD_TWO_PORT, FhcFlow<1>,
     &BuildWcdmaItem<CWcdmaFhcV2MultiPortClass, IWcdmaFhcInterface, IWcdmaAgcInterface*,
                     IWcdmaApcInterface*>,
     kWhole},
    {"CWcdmaFhcV3MultiPortClass", RAT_INDEX_WCDMA, START_FLAG_WCDMA_RXD_TWO_PORT, FhcFlow<2>,
     &BuildWcdmaItem<CWcdmaFhcV3MultiPortClass, IWcdmaFhcInterface, IWcdmaAgcInterface*,
                     IWcdmaApcInterface*>,
     kWhole},
    {"CWcdmaFhcV5MultiPortClass", RAT_INDEX_WCDMA, START_FLAG_WCDMA_RXD_TWO_PORT, FhcFlow<3>,
     &BuildWcdmaItem<CWcdmaFhcV5MultiPortClass, IWcdmaFhcInterface, IWcdmaAgcInterface*,
                     IWcdmaApcInterface*>,
     kWhole},
    {"CWcdmaFhcV2Class", RAT_INDEX_WCDMA, kNoItemFlag, FhcFlow<1>,
     &BuildWcdmaItem<CWcdmaFhcV2Class, IWcdmaFhcInterface, IWcdmaAgcInterface*,
                     IWcdmaApcInterface*>,
     kWhole},
    {"CWcdmaFhcV3Class", RAT_INDEX_WCDMA, kNoItemFlag, FhcFlow<2>,
     &BuildWcdmaItem<CWcdmaFhcV3Class, IWcdmaFhcInterface, IWcdmaAgcInterface*,
                     IWcdmaApcInterface*>,
     kWhole},
    {"CWcdmaFhcV5Class", RAT_INDEX_WCDMA, kNoItemFlag, FhcFlow<3>,
     &BuildWcdmaItem<CWcdmaFhcV5Class, IWcdmaFhcInterface, IWcdmaAgcInterface*,
                     IWcdmaApcInterface*>,
     kWhole},
    {"CWcdmaFhcV7Class", RAT_INDEX_WCDMA, kNoItemFlag, FhcFlow<4>,
     &BuildWcdmaItem<CWcdmaFhcV7Class, IWcdmaFhcInterface, IWcdmaAgcInterface*,
                     IWcdmaApcInterface*>,
     kWhole},
    {"CWcdmaFhcClass", RAT_INDEX_WCDMA, kNoItemFlag, nullptr,
     &BuildWcdmaItem<CWcdmaFhcClass, IWcdmaFhcInterface, IWcdmaAgcInterface*, IWcdmaApcInterface*>,
     kWhole},
};

// The first multi-mode generation has its own diversity item, which a fast-hopping run does
// without; so does a gain-step receiver with an external LNA.
const WcdmaAgcRow kRxdRows[] = {
    {"CWcdmaAgcRxdV3Class", RAT_INDEX_WCDMA, kNoItemFlag,
     [](const WcdmaChoiceFacts& f) { return f.firstMdGeneration && !f.fastHopping; },
     kAgc<CWcdmaAgcRxdV3Class>, kWhole},
    {"CWcdmaAgcRXDElnaV2Class", RAT_INDEX_WCDMA, kNoItemFlag,
     [](const WcdmaChoiceFacts& f) {
         return !f.firstMdGeneration && f.externalLna && f.gainStepReceiver && !f.fastHopping;
     },
     kAgc<CWcdmaAgcRXDElnaV2Class>, kWhole},
    {"CWcdmaAgcRxDELNAClass", RAT_INDEX_WCDMA, kNoItemFlag,
     [](const WcdmaChoiceFacts& f) {
         return !f.firstMdGeneration && f.externalLna && !f.gainStepReceiver;
     },
     kAgc<CWcdmaAgcRxDELNAClass>, kWhole},
    {"CWcdmaAgc2PortCalV2Class", RAT_INDEX_WCDMA, kNoItemFlag,
     [](const WcdmaChoiceFacts& f) {
         return !f.firstMdGeneration && !f.externalLna && f.gainStepReceiver;
     },
     kAgc<CWcdmaAgc2PortCalV2Class>, kWhole},
    {"CWcdmaAgcRxDClass", RAT_INDEX_WCDMA, kNoItemFlag,
     [](const WcdmaChoiceFacts& f) {
         return !f.firstMdGeneration && !f.externalLna && !f.gainStepReceiver;
     },
     kAgc<CWcdmaAgcRxDClass>, kWhole},
};

const WcdmaItemRow kDpdRows[] = {
    {"CWcdmaDpdV2Class", RAT_INDEX_WCDMA, kNoItemFlag, Dpd<1>,
     &BuildWcdmaItem<CWcdmaDpdV2Class, IWcdmaCalibrationInterface>, kWhole},
    {"CWcdmaDpdV3Class", RAT_INDEX_WCDMA, kNoItemFlag, Dpd<2>,
     &BuildWcdmaItem<CWcdmaDpdV3Class, IWcdmaCalibrationInterface>, kWhole},
    {"CWcdmaDpdV5Class", RAT_INDEX_WCDMA, kNoItemFlag, Dpd<3>,
     &BuildWcdmaItem<CWcdmaDpdV5Class, IWcdmaCalibrationInterface>, kWhole},
};

// The newer generations come first; the Release 99 class takes any other phone. The step
// rows need the TPC, BER or PRACH flag and the list-mode rows the list-mode flag, which the
// flow tests itself.
const WcdmaNsftRow kR99NsftRows[] = {
    {"CWcdmaNsftV2Class", RAT_INDEX_WCDMA, kNoItemFlag, NsftFlow<1>,
     &BuildWcdmaItem<CWcdmaNsftV2Class, INsftInterface>, kWhole},
    {"CWcdmaNsftV3Class", RAT_INDEX_WCDMA, kNoItemFlag, NsftFlow<2>,
     &BuildWcdmaItem<CWcdmaNsftV3Class, INsftInterface>, kWhole},
    {"CWcdmaNsftV5Class", RAT_INDEX_WCDMA, kNoItemFlag, NsftFlow<3>,
     &BuildWcdmaItem<CWcdmaNsftV5Class, INsftInterface>, kWhole},
    {"CWcdmaNsftV7Class", RAT_INDEX_WCDMA, kNoItemFlag, NsftFlow<4>,
     &BuildWcdmaItem<CWcdmaNsftV7Class, INsftInterface>, kWhole},
    {"CWcdmaNsftClass", RAT_INDEX_WCDMA, kNoItemFlag, nullptr,
     &BuildWcdmaItem<CWcdmaNsftClass, INsftInterface>, kWhole},
};
const WcdmaNsftRow kListModeNsftRows[] = {
    {"CWcdmaListModeNsftV2Class", RAT_INDEX_WCDMA, START_FLAG_WCDMA_NSFT_LIST_MODE, NsftFlow<1>,
     &BuildWcdmaItem<CWcdmaListModeNsftV2Class, INsftInterface>, kWhole},
    {"CWcdmaListModeNsftV3Class", RAT_INDEX_WCDMA, START_FLAG_WCDMA_NSFT_LIST_MODE, NsftFlow<2>,
     &BuildWcdmaItem<CWcdmaListModeNsftV3Class, INsftInterface>, kWhole},
    {"CWcdmaListModeNsftV5Class", RAT_INDEX_WCDMA, START_FLAG_WCDMA_NSFT_LIST_MODE, NsftFlow<3>,
     &BuildWcdmaItem<CWcdmaListModeNsftV5Class, INsftInterface>, kWhole},
    {"CWcdmaListModeNsftV7Class", RAT_INDEX_WCDMA, START_FLAG_WCDMA_NSFT_LIST_MODE, NsftFlow<4>,
     &BuildWcdmaItem<CWcdmaListModeNsftV7Class, INsftInterface>, kWhole},
    {"CWcdmaListModeNsftClass", RAT_INDEX_WCDMA, START_FLAG_WCDMA_NSFT_LIST_MODE, nullptr,
     &BuildWcdmaItem<CWcdmaListModeNsftClass, INsftInterface>, kWhole},
};
const WcdmaHspaRow kHspaNsftRows[] = {
    {"CWcdmaHspaNsftClass", RAT_INDEX_WCDMA, kNoItemFlag, nullptr,
     &BuildWcdmaItem<CWcdmaHspaNsftClass, INsftInterface, uint8_t>, kWhole},
};

}  // namespace

ItemRows<WcdmaNsftRow> WcdmaR99NsftRows() {
    return RowsOf(kR99NsftRows);
}
ItemRows<WcdmaNsftRow> WcdmaListModeNsftRows() {
    return RowsOf(kListModeNsftRows);
}
ItemRows<WcdmaHspaRow> WcdmaHspaNsftRows() {
    return RowsOf(kHspaNsftRows);
}

ItemRows<WcdmaItemRow> WcdmaAfcRows() {
    return RowsOf(kAfcRows);
}
ItemRows<WcdmaSelfCalRow> WcdmaSelfCalRows() {
    return RowsOf(kSelfCalRows);
}
ItemRows<WcdmaAgcRow> WcdmaAgcRows() {
    return RowsOf(kAgcRows);
}
ItemRows<WcdmaApcRow> WcdmaApcRows() {
    return RowsOf(kApcRows);
}
ItemRows<WcdmaFhcRow> WcdmaFhcRows() {
    return RowsOf(kFhcRows);
}
ItemRows<WcdmaAgcRow> WcdmaRxdRows() {
    return RowsOf(kRxdRows);
}
ItemRows<WcdmaItemRow> WcdmaDpdRows() {
    return RowsOf(kDpdRows);
}

}  // namespace QUORCalibrationLibrary
