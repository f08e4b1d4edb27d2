#include "items/tdscdma/tdscdma_afc_class.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/capability_tests.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kTdscdmaAfcSection[] = "TDSCDMA AFC control";
constexpr const char kTdscdmaAfcLid[] = "NVRAM_EF_ZEB_TL1_AFC_DATA_LID";

}  // namespace

CTdscdmaAfcClass::CTdscdmaAfcClass(IItemHandle* owner, uint32_t handleId, bool)
    : IMmrfCalibrationInterface(owner),
      IMmrfAfcInterface(owner),
      m_owner(owner),
      m_handleId(handleId),
      m_mmrfMode(IsMmrfAfcSetGetSupported(*owner)),
      m_record(handleId, kTdscdmaAfcLid, m_status) {
    m_status.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_AFC, MODE_INDEX_NONE);
}

CTdscdmaAfcClass::~CTdscdmaAfcClass() = default;

void CTdscdmaAfcClass::WriteCalibrationDataByInput(uint16_t initialDac, double slope) {
    Log(m_handleId, "CTdscdmaAfcClass::WriteCalibrationDataByInput(): AFC DAC, slope (%d, %f)",
        initialDac, slope);
    m_initialDac = initialDac;
    m_nvramSlope = RoundedAfcSlopeInverse(slope);
    if (!QUOR_TD_AFC_CAL_INI_Proc(m_owner->GetCalibrationResult(), false)) {
        LogError(m_handleId, "Write TDSCDMA AFC parameter to cal file ");
        m_status.SetError(3000, "QUOR_TD_AFC_CAL_INI_Proc failed");
        throw m_status;
    }
    QUOR_TD_AFC_CAL_NV_Write();
}

bool CTdscdmaAfcClass::QUOR_TD_AFC_CAL_INI_Proc(TIniFile* ini, bool read) {
    Log(m_handleId, "CTdscdmaAfcClass::QUOR_TD_AFC_CAL_INI_Proc() %d", read ? 1 : 0);
    if (ini == nullptr) {
        return false;
    }
    if (read) {
        uint16_t initialDac = 0;
        double slope = 0.0;
        TIniFile* initial = m_owner->GetIni();
        if (m_mmrfMode && initial != nullptr && HasAfcControlSection(*initial)) {
            ReadAfcInitValueAndSlope(*initial, &initialDac, &slope);
        } else {
            initialDac =
                static_cast<uint16_t>(ini->ReadInteger(kTdscdmaAfcSection, "Initial value", 2550));
            slope = ini->ReadFloat(kTdscdmaAfcSection, "Slope", 1.0);
        }
        m_initialDac = initialDac;
        m_nvramSlope = RoundedAfcSlopeInverse(slope == 0.0 ? 0.0000001 : slope);
        return true;
    }
    Log(m_handleId, "Write TDSCDMA AFC parameter to cal file");
    const double slope = GetSlope();
    if (m_mmrfMode) {
        return WriteAfcInitValueAndSlope(*ini, m_initialDac, slope);
    }
    return ini->WriteInteger(kTdscdmaAfcSection, "Initial value", m_initialDac) == 0 &&
           ini->WriteFloat(kTdscdmaAfcSection, "Slope", slope, -1) == 0;
}

bool CTdscdmaAfcClass::QUOR_TD_AFC_CAL_NV_Write() {
    Log(m_handleId, "CTdscdmaAfcClass::QUOR_TD_AFC_CAL_NV_Write()");
    if (m_mmrfMode) {
        SetTargetAfcDacAndSlope(m_initialDac, static_cast<uint32_t>(m_nvramSlope));
    } else {
        const TdAfcData record{m_initialDac, static_cast<uint16_t>(m_nvramSlope)};
        m_record.Apply("QUOR_NVRAM_Compose_TD_A_AFCData_r", [&](uint8_t* image, uint32_t length) {
            // Raw: the record image fails the compose through the item's status.
            return platform::QUOR_NVRAM_Compose_TD_A_AFCData_r(static_cast<int>(m_handleId),
                                                               &record, image, length);
        });
        m_record.Write();
    }
    // The phone runs at the new DAC at once.
    if (!m_owner->SetAfcDac(m_initialDac)) {
        LogWarning(m_handleId,
                   "CTdscdmaAfcClass::QUOR_TD_AFC_CAL_NV_Write() the handle kept "
                   "its AFC DAC");
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
