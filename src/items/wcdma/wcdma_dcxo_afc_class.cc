#include "items/wcdma/wcdma_dcxo_afc_class.h"

#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kOwnSection[] = "WCDMA Crystal AFC control";
constexpr const char kSharedSection[] = "Crystal AFC control";
constexpr const char kWcdmaCapLid[] = "NVRAM_EF_UL1_AFCCAP_LID";
constexpr const char kGsmCapLid[] = "NVRAM_EF_L1_CRYSTAL_CAPDATA_LID";

}  // namespace

CWcdmaDcxoAfcClass::CWcdmaDcxoAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IMmrfCalibrationInterface(owner),
      CWcdmaAfcClass(owner, handleId, mostDerived),
      m_capRecord(handleId, HasOwnRecord() ? kWcdmaCapLid : kGsmCapLid, Status()) {}

CWcdmaDcxoAfcClass::~CWcdmaDcxoAfcClass() = default;

void CWcdmaDcxoAfcClass::WriteCalibrationDataByInput(int32_t capId) {
    Log(HandleId(), "CWcdmaDcxoAfcClass::WriteCalibrationDataByInput() CAP ID (%d)", capId);
    m_capId = capId;
    if (TIniFile* file = Owner().GetCalibrationResult()) {
        if (IsMmrfMode()) {
            CheckCalibrationDataWritten(HandleId(), WriteCapId(*file, capId), "MMRF AFC control");
        } else {
            const char* section = HasOwnRecord() ? kOwnSection : kSharedSection;
            Log(HandleId(), "CWcdmaDcxoAfcClass::WriteCalibrationDataByInput(): ini section [%s]",
                section);
            CheckCalibrationDataWritten(HandleId(), file->WriteInteger(section, "cap_id", capId),
                                        section);
        }
    }
    WriteNvram();
}

void CWcdmaDcxoAfcClass::WriteNvram() {
    Log(HandleId(), "CWcdmaDcxoAfcClass::WriteNvram()");
    if (IsMmrfMode()) {
        SetTargetAfcValue3(static_cast<uint32_t>(m_capId));
        return;
    }
    Log(HandleId(), HasOwnRecord() ? "CWcdmaDcxoAfcClass::WriteNvramToUL1()"
                                   : "CWcdmaDcxoAfcClass::WriteNvramToGL1()");
    Log(HandleId(), "CWcdmaDcxoAfcClass::WriteNvramByLid()");
    m_capRecord.SetField(HasOwnRecord() ? "afcCapData.cap_id" : "cap_id", &m_capId, sizeof m_capId);
    m_capRecord.Write();
}

}  // namespace QUORCalibrationLibrary
