#include "items/wcdma/wcdma_afc_class.h"

#include "foundation/log/quor_log.h"
#include "items/base/common_interface.h"
#include "target/capability_tests.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kMmrfSectionWcdma[] = "WCDMA AFC control";
constexpr const char kSharedSection[] = "AFC control";
constexpr const char kGsmL1Lid[] = "NVRAM_EF_L1_AFCDATA_LID";
constexpr const char kWcdmaL1Lid[] = "NVRAM_EF_UL1_AFCDAC_LID";
// multi_rat_afc_bitmap of the WCDMA capability: bit 0, the phone has a WCDMA AFC record.
constexpr size_t kWcdmaItemMultiRatAfcBitmap = 2;

bool HasOwnWcdmaRecord(IItemHandle& owner) {
    S_WCDMA_UE_CAPABILITY capability{};
    owner.GetWcdmaUeCapability(&capability);
    return (capability.calibrationItems[kWcdmaItemMultiRatAfcBitmap] & 1u) != 0;
}

}  // namespace

CWcdmaAfcClass::CWcdmaAfcClass(IItemHandle* owner, uint32_t handleId, bool)
    : IMmrfCalibrationInterface(owner),
      IMmrfAfcInterface(owner),
      m_owner(owner),
      m_handleId(handleId),
      m_mmrfMode(IsMmrfAfcSetGetSupported(*owner)),
      m_ownRecord(HasOwnWcdmaRecord(*owner)),
      m_record(handleId, m_ownRecord ? kWcdmaL1Lid : kGsmL1Lid, m_status) {
    m_status.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_AFC, MODE_INDEX_NONE);
}

CWcdmaAfcClass::~CWcdmaAfcClass() = default;

void CWcdmaAfcClass::SetAfcSlope(double slope) {
    m_slopeInv = RoundedAfcSlopeInverse(slope);
}

void CWcdmaAfcClass::WriteCalibrationDataByInput(uint16_t initialDac, double slope) {
    Log(m_handleId, "CWcdmaAfcClass::WriteCalibrationDataByInput() AFC DAC, slope (%d, %f)",
        initialDac, slope);
    SetInitialAfcDac(initialDac);
    SetAfcSlope(slope);
    if (TIniFile* file = m_owner->GetCalibrationResult()) {
        if (m_mmrfMode) {
            CheckCalibrationDataWritten(
                m_handleId, WriteAfcInitValueAndSlope(*file, GetInitialAfcDac(), GetAfcSlope()),
                "MMRF AFC control");
        } else {
            const char* section = m_ownRecord ? kMmrfSectionWcdma : kSharedSection;
            Log(m_handleId, "CWcdmaAfcClass::WriteCalibrationDataByInput(): ini section [%s]",
                section);
            CheckCalibrationDataWritten(
                m_handleId, file->WriteInteger(section, "Initial value", GetInitialAfcDac()),
                section);
            CheckCalibrationDataWritten(
                m_handleId, file->WriteFloat(section, "Slope", GetAfcSlope(), -1), section);
        }
    }
    WriteNvram();
}

void CWcdmaAfcClass::WriteNvram() {
    Log(m_handleId, "CWcdmaAfcClass::WriteNvram()");
    if (m_mmrfMode) {
        SetTargetAfcDacAndSlope(m_initialDac, static_cast<uint32_t>(m_slopeInv));
    } else if (m_ownRecord) {
        WriteNvramByLid(kWcdmaL1Lid, "afcDacData.initDac", "afcDacData.slope");
    } else {
        WriteNvramByLid(kGsmL1Lid, "dacValue", "slopeInv");
    }
    // Later WCDMA items of the run start from the new initial DAC.
    if (!m_owner->SetAfcDac(m_initialDac)) {
        LogWarning(m_handleId, "CWcdmaAfcClass::WriteNvram() the handle kept its AFC DAC");
    }
}

void CWcdmaAfcClass::WriteNvramByLid(const char* lid, const char* dacField,
                                     const char* slopeField) {
    Log(m_handleId, "CWcdmaAfcClass::WriteNvramByLid() %s", lid);
    m_record.SetField(dacField, &m_initialDac, sizeof m_initialDac);
    m_record.SetField(slopeField, &m_slopeInv, sizeof m_slopeInv);
    m_record.Write();
}

}  // namespace QUORCalibrationLibrary
