#include "items/c2k/c2k_dcxo_afc_class.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "items/base/c2k/c2k_crystal_share_table.h"
#include "items/c2k/c2k_command_set.h"
#include "items/c2k/mmc2k_cap_id_class.h"

namespace QUORCalibrationLibrary {

CC2kDcxoAfcClass::CC2kDcxoAfcClass(IItemHandle* owner, uint32_t handleId, bool)
    : m_owner(owner), m_handleId(handleId) {}

CC2kDcxoAfcClass::~CC2kDcxoAfcClass() = default;

void CC2kDcxoAfcClass::WriteCapIdByInput(uint32_t capId) {
    if (IsMultiModeC2kTarget(m_handleId)) {
        const auto item = std::make_unique<CMMC2kCapIdClass>(m_owner, m_handleId, true);
        item->WriteCapIdByInput(capId);
        return;
    }
    Log(m_handleId, "CC2kDcxoAfcClass::WriteCapIdByInput(), CAP Id=%d", static_cast<int>(capId));
    if (C2kCrystalShareRecord* entry = C2kCrystalShareEntry(m_handleId)) {
        entry->capIdPresent = 1;
        entry->capId = capId;
    }
}

}  // namespace QUORCalibrationLibrary
