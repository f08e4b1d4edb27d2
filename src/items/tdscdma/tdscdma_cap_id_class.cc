#include "items/tdscdma/tdscdma_cap_id_class.h"

#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"
#include "target/capability_tests.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kTdscdmaAfcSection[] = "TDSCDMA AFC control";
constexpr const char kTdscdmaCapLid[] = "NVRAM_EF_ZEB_TL1_CAP_DATA_LID";

}  // namespace

CTdscdmaCapIdClass::CTdscdmaCapIdClass(IItemHandle* owner, uint32_t handleId, bool)
    : IMmrfCalibrationInterface(owner),
      IMmrfAfcInterface(owner),
      m_owner(owner),
      m_handleId(handleId),
      m_mmrfMode(IsMmrfAfcSetGetSupported(*owner)),
      m_capRecord(handleId, kTdscdmaCapLid, m_status) {
    m_status.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_AFC, MODE_INDEX_NONE);
}

CTdscdmaCapIdClass::~CTdscdmaCapIdClass() = default;

void CTdscdmaCapIdClass::WriteCalibrationDataByInput(int32_t capId) {
    Log(m_handleId, "CTdscdmaCapIdClass::WriteCalibrationDataByInput() cap_id(%d)", capId);
    m_capId = capId;
    if (TIniFile* file = m_owner->GetCalibrationResult()) {
        if (m_mmrfMode) {
            CheckCalibrationDataWritten(m_handleId, WriteCapId(*file, capId), "MMRF AFC control");
        } else {
            CheckCalibrationDataWritten(m_handleId,
                                        file->WriteInteger(kTdscdmaAfcSection, "CAP ID", capId),
                                        kTdscdmaAfcSection);
        }
    }
    WriteNvram();
}

void CTdscdmaCapIdClass::WriteNvram() {
    Log(m_handleId, "CTdscdmaCapIdClass::WriteNvram()");
    if (m_mmrfMode) {
        SetTargetAfcValue3(static_cast<uint32_t>(m_capId));
        return;
    }
    m_capRecord.SetField("capId", &m_capId, sizeof m_capId);
    m_capRecord.Write();
}

}  // namespace QUORCalibrationLibrary
