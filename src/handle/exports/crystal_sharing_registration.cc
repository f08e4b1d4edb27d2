#include "handle/exports/crystal_sharing_registration.h"

#include <memory>

#include "items/base/crystal_sharing.h"
#include "items/c2k/c2k_afc_class.h"
#include "items/c2k/c2k_dcxo_afc_class.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/gsm/gsm_cap_id_class.h"
#include "items/lte/lte_afc_class.h"
#include "items/lte/lte_cap_id_class.h"
#include "items/tdscdma/tdscdma_afc_class.h"
#include "items/tdscdma/tdscdma_cap_id_class.h"
#include "items/wcdma/wcdma_afc_class.h"
#include "items/wcdma/wcdma_dcxo_afc_class.h"

namespace QUORCalibrationLibrary {
namespace {

template <typename Item>
AfcResultWriter AfcWriterOf() {
    return [](IItemHandle* owner, uint32_t handleId, uint16_t initialDac, double slope) {
        const auto item = std::make_unique<Item>(owner, handleId, true);
        item->WriteCalibrationDataByInput(initialDac, slope);
    };
}

template <typename Item>
CapIdResultWriter CapIdWriterOf() {
    return [](IItemHandle* owner, uint32_t handleId, int32_t capId) {
        const auto item = std::make_unique<Item>(owner, handleId, true);
        item->WriteCalibrationDataByInput(capId);
    };
}

// The C2K DCXO item takes its CAP ID as an unsigned value.
CapIdResultWriter C2kCapIdWriter() {
    return [](IItemHandle* owner, uint32_t handleId, int32_t capId) {
        const auto item = std::make_unique<CC2kDcxoAfcClass>(owner, handleId, true);
        item->WriteCapIdByInput(static_cast<uint32_t>(capId));
    };
}

[[maybe_unused]] const bool g_crystalWritersRegistered = EnsureCrystalResultWriters();

}  // namespace

bool RegisterAfcResultWriters() {
    return RegisterAfcResultWriter(RAT_INDEX_GSM, AfcWriterOf<CGsmAfcClass>()) &&
           RegisterAfcResultWriter(RAT_INDEX_WCDMA, AfcWriterOf<CWcdmaAfcClass>()) &&
           RegisterAfcResultWriter(RAT_INDEX_TDSCDMA, AfcWriterOf<CTdscdmaAfcClass>()) &&
           RegisterAfcResultWriter(RAT_INDEX_LTE, AfcWriterOf<CLteAfcClass>()) &&
           RegisterAfcResultWriter(RAT_INDEX_C2K, AfcWriterOf<CC2kAfcClass>());
}

bool RegisterCapIdResultWriters() {
    return RegisterCapIdResultWriter(RAT_INDEX_GSM, CapIdWriterOf<CGsmCapIdClass>()) &&
           RegisterCapIdResultWriter(RAT_INDEX_WCDMA, CapIdWriterOf<CWcdmaDcxoAfcClass>()) &&
           RegisterCapIdResultWriter(RAT_INDEX_TDSCDMA, CapIdWriterOf<CTdscdmaCapIdClass>()) &&
           RegisterCapIdResultWriter(RAT_INDEX_LTE, CapIdWriterOf<CLteCapIdClass>()) &&
           RegisterCapIdResultWriter(RAT_INDEX_C2K, C2kCapIdWriter());
}

bool EnsureCrystalResultWriters() {
    static const bool registered = RegisterAfcResultWriters() && RegisterCapIdResultWriters();
    return registered;
}

}  // namespace QUORCalibrationLibrary
