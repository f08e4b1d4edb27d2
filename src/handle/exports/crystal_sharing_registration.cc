#include "handle/exports/crystal_sharing_registration.h"

#include <memory>

#include "items/base/crystal_sharing.h"
#include "items/c2k/c2k_afc_class.h"
#include "items/gsm/gsm_afc_class.h"
#include "items/lte/lte_afc_class.h"
#include "items/tdscdma/tdscdma_afc_class.h"

namespace QUORCalibrationLibrary {
namespace {

template <typename Item>
AfcResultWriter WriterOf() {
    return [](IItemHandle* owner, uint32_t handleId, uint16_t initialDac, double slope) {
        const auto item = std::make_unique<Item>(owner, handleId, true);
        item->WriteCalibrationDataByInput(initialDac, slope);
    };
}

[[maybe_unused]] const bool g_afcWritersRegistered = RegisterAfcResultWriters();

}  // namespace

bool RegisterAfcResultWriters() {
    return RegisterAfcResultWriter(RAT_INDEX_GSM, WriterOf<CGsmAfcClass>()) &&
           RegisterAfcResultWriter(RAT_INDEX_TDSCDMA, WriterOf<CTdscdmaAfcClass>()) &&
           RegisterAfcResultWriter(RAT_INDEX_LTE, WriterOf<CLteAfcClass>()) &&
           RegisterAfcResultWriter(RAT_INDEX_C2K, WriterOf<CC2kAfcClass>());
}

}  // namespace QUORCalibrationLibrary
