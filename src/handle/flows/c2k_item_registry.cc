#include "handle/flows/c2k_item_registry.h"

#include <memory>

#include "handle/library_handle.h"
#include "items/base/c2k/c2k_agc_interface.h"
#include "items/base/c2k/c2k_apc_interface.h"
#include "items/base/c2k/c2k_fhc_interface.h"
#include "items/c2k/c2k_afc_class.h"
#include "items/c2k/c2k_agc_class.h"
#include "items/c2k/c2k_agc_class_quassa.h"
#include "items/c2k/c2k_apc_class.h"
#include "items/c2k/c2k_apc_class_quassa.h"
#include "items/c2k/c2k_dcxo_afc_class.h"
#include "items/c2k/c2k_dpd_v3_class.h"
#include "items/c2k/c2k_fhc_class.h"
#include "items/c2k/c2k_fhc_class_quassa.h"
#include "items/c2k/mmc2k_afc_class.h"
#include "items/c2k/mmc2k_agc_class.h"
#include "items/c2k/mmc2k_apc_class.h"
#include "items/c2k/mmc2k_cap_id_class.h"
#include "items/c2k/mmc2k_fhc_class.h"
#include "nsft/legacy/c2k/c2k_list_mode_nsft_class.h"
#include "nsft/legacy/c2k/c2k_nsft_class.h"
#include "nsft/legacy/c2k/mmc2k_list_mode_nsft_class.h"
#include "nsft/legacy/c2k/mmc2k_nsft_class.h"
#include "nsft/tas/tas_shells.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr InstrumentLockScope kWhole = InstrumentLockScope::kWholeItem;

// The legacy capability's word 4 of the base item classes.
constexpr uint32_t kLegacyBaseClasses = 3;

bool LegacyBase(const C2kChoiceFacts& f) {
    return f.legacyItemWord == kLegacyBaseClasses;
}

// C2K items are built with (handle, handle id, ...); the crystal items, which share virtual
// bases, with true as their last argument.
template <typename T, typename Item, typename... Args>
std::unique_ptr<Item> BuildC2kItem(QUORCalibrationLibrary_HANDLE& handle, const char* /*flow*/,
                                   Args... args) {
    return std::make_unique<T>(&handle, handle.GetHandleId(), args...);
}
template <typename T>
std::unique_ptr<IC2kCalibrationInterface> BuildC2kCrystalItem(QUORCalibrationLibrary_HANDLE& handle,
                                                              const char* /*flow*/) {
    return std::make_unique<T>(&handle, handle.GetHandleId(), true);
}

const C2kCrystalRow kMmCrystalRows[] = {
    {"CMMC2kCapIdClass", RAT_INDEX_C2K, START_FLAG_C2K_DCXO_AFC, nullptr,
     &BuildC2kCrystalItem<CMMC2kCapIdClass>, kWhole},
    {"CMMC2kAfcClass", RAT_INDEX_C2K, START_FLAG_C2K_AFC, nullptr,
     &BuildC2kCrystalItem<CMMC2kAfcClass>, kWhole},
};

const C2kAgcRow kMmAgcRows[] = {
    {"CMMC2kAgcClass", RAT_INDEX_C2K, kNoItemFlag, nullptr,
     &BuildC2kItem<CMMC2kAgcClass, IC2kAgcInterface>, kWhole},
};

const C2kApcRow kMmApcRows[] = {
    {"CMMC2kApcClass", RAT_INDEX_C2K, kNoItemFlag, nullptr,
     &BuildC2kItem<CMMC2kApcClass, IC2kApcInterface>, kWhole},
};

const C2kFhcRow kMmFhcRows[] = {
    {"CMMC2kFhcClass", RAT_INDEX_C2K, kNoItemFlag, nullptr,
     &BuildC2kItem<CMMC2kFhcClass, IC2kFhcInterface, IC2kAgcInterface*, IC2kApcInterface*>, kWhole},
};
const C2kDpdRow kDpdRows[] = {
    {"CC2kDpdV3Class", RAT_INDEX_C2K, kNoItemFlag, nullptr,
     &BuildC2kItem<CC2kDpdV3Class, IC2kCalibrationInterface>, kWhole},
};

const C2kNsftRow kMmNsftRows[] = {
    {"CMMC2kListModeNsftClass", RAT_INDEX_C2K, START_FLAG_C2K_NSFT_LIST_MODE, nullptr,
     &BuildC2kItem<CMMC2kListModeNsftClass, INsftInterface>, kWhole},
    {"CMMC2kNsftClass", RAT_INDEX_C2K, kNoItemFlag, nullptr,
     &BuildC2kItem<CMMC2kNsftClass, INsftInterface>, kWhole},
};
const C2kTasRow kMmTasRows[] = {
    {"CMMC2kTasV7Class", RAT_INDEX_C2K, kNoItemFlag, nullptr,
     &BuildC2kItem<CMMC2kTasV7Class, ITasInterface>, kWhole},
};

const C2kCrystalRow kLegacyCrystalRows[] = {
    {"CC2kDcxoAfcClass", RAT_INDEX_C2K, START_FLAG_C2K_DCXO_AFC, nullptr,
     &BuildC2kCrystalItem<CC2kDcxoAfcClass>, kWhole},
    {"CC2kAfcClass", RAT_INDEX_C2K, START_FLAG_C2K_AFC, nullptr, &BuildC2kCrystalItem<CC2kAfcClass>,
     kWhole},
};

const C2kAgcRow kLegacyAgcRows[] = {
    {"CC2kAgcClass", RAT_INDEX_C2K, kNoItemFlag, &LegacyBase,
     &BuildC2kItem<CC2kAgcClass, IC2kAgcInterface>, kWhole},
    {"CC2kAgcClassQuassa", RAT_INDEX_C2K, kNoItemFlag, nullptr,
     &BuildC2kItem<CC2kAgcClassQuassa, IC2kAgcInterface>, kWhole},
};
const C2kApcRow kLegacyApcRows[] = {
    {"CC2kApcClass", RAT_INDEX_C2K, kNoItemFlag, &LegacyBase,
     &BuildC2kItem<CC2kApcClass, IC2kApcInterface>, kWhole},
    {"CC2kApcClassQuassa", RAT_INDEX_C2K, kNoItemFlag, nullptr,
     &BuildC2kItem<CC2kApcClassQuassa, IC2kApcInterface>, kWhole},
};
const C2kFhcRow kLegacyFhcRows[] = {
    {"CC2kFhcClass", RAT_INDEX_C2K, kNoItemFlag, &LegacyBase,
     &BuildC2kItem<CC2kFhcClass, IC2kFhcInterface, IC2kAgcInterface*, IC2kApcInterface*>, kWhole},
    {"CC2kFhcClassQuassa", RAT_INDEX_C2K, kNoItemFlag, nullptr,
     &BuildC2kItem<CC2kFhcClassQuassa, IC2kFhcInterface, IC2kAgcInterface*, IC2kApcInterface*>,
     kWhole},
};

const C2kNsftRow kLegacyNsftRows[] = {
    {"CC2kListModeNsftClass", RAT_INDEX_C2K, START_FLAG_C2K_NSFT_LIST_MODE, nullptr,
     &BuildC2kItem<CC2kListModeNsftClass, INsftInterface>, kWhole},
    {"CC2kNsftClass", RAT_INDEX_C2K, kNoItemFlag, nullptr,
     &BuildC2kItem<CC2kNsftClass, INsftInterface>, kWhole},
};

}  // namespace

ItemRows<C2kCrystalRow> MmC2kCrystalRows() {
    return RowsOf(kMmCrystalRows);
}
ItemRows<C2kAgcRow> MmC2kAgcRows() {
    return RowsOf(kMmAgcRows);
}
ItemRows<C2kApcRow> MmC2kApcRows() {
    return RowsOf(kMmApcRows);
}
ItemRows<C2kFhcRow> MmC2kFhcRows() {
    return RowsOf(kMmFhcRows);
}
ItemRows<C2kDpdRow> C2kDpdRows() {
    return RowsOf(kDpdRows);
}
ItemRows<C2kNsftRow> MmC2kNsftRows() {
    return RowsOf(kMmNsftRows);
}
ItemRows<C2kTasRow> MmC2kTasRows() {
    return RowsOf(kMmTasRows);
}
ItemRows<C2kCrystalRow> LegacyC2kCrystalRows() {
    return RowsOf(kLegacyCrystalRows);
}
ItemRows<C2kAgcRow> LegacyC2kAgcRows() {
    return RowsOf(kLegacyAgcRows);
}
ItemRows<C2kApcRow> LegacyC2kApcRows() {
    return RowsOf(kLegacyApcRows);
}
ItemRows<C2kFhcRow> LegacyC2kFhcRows() {
    return RowsOf(kLegacyFhcRows);
}
ItemRows<C2kNsftRow> LegacyC2kNsftRows() {
    return RowsOf(kLegacyNsftRows);
}

}  // namespace QUORCalibrationLibrary
