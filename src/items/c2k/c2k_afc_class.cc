#include "items/c2k/c2k_afc_class.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "items/base/afc_slope.h"
#include "items/base/c2k/c2k_crystal_share_table.h"
#include "items/c2k/c2k_command_set.h"
#include "items/c2k/mmc2k_afc_class.h"

namespace QUORCalibrationLibrary {

CC2kAfcClass::CC2kAfcClass(IItemHandle* owner, uint32_t handleId, bool)
    : m_owner(owner), m_handleId(handleId) {}

CC2kAfcClass::~CC2kAfcClass() = default;

void CC2kAfcClass::WriteCalibrationDataByInput(uint16_t initialDac, double slope) {
    if (IsMultiModeC2kTarget(m_handleId)) {
        const auto item = std::make_unique<CMMC2kAfcClass>(m_owner, m_handleId, true);
        item->WriteCalibrationDataByInput(initialDac, slope);
        return;
    }
    Log(m_handleId, "CC2kAfcClass::WriteCalibrationDataByInput(), init DAC=%d, slope=%f",
        initialDac, slope);
    if (C2kCrystalShareRecord* entry = C2kCrystalShareEntry(m_handleId)) {
        entry->afcPresent = 1;
        entry->initDac = initialDac;
        entry->slopeInv = static_cast<uint16_t>(TruncatedAfcSlopeInverse(slope));
    }
}

}  // namespace QUORCalibrationLibrary
