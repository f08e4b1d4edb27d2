#include "items/mmrf/mmrf_et_class.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/base/lte/lte_cim3_et_config_rows.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kCommandTimeoutMs = 5000;
constexpr unsigned int kPathDelaySearchTimeoutMs = 20000;
constexpr const char* kEtSections[] = {"GSM ETM",   "TDSCDMA ETM", "C2K ETM",
                                       "WCDMA ETM", "LTE ETM",     "LTE ETM"};
constexpr E_RAT_INDEX_T kStatusRats[] = {RAT_INDEX_GSM, RAT_INDEX_TDSCDMA, RAT_INDEX_C2K,
                                         RAT_INDEX_WCDMA};

}  // namespace

CMmrfEtClass::CMmrfEtClass(IItemHandle* owner, uint32_t handleId, uint32_t ratIndex)
    : ICalibrationInterface(owner, handleId),
      IMmrfSetCalModeInterface(owner),
      m_ratMask(ratIndex < 32 ? 1u << ratIndex : 0u),
      m_ratIndex(static_cast<uint8_t>(ratIndex)) {
    ICommonInterface::m_startBanner = "-------------- MMRF ET calibration start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF ET calibration end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5150);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5151);
    ICommonInterface::m_displayName = "[MMRF ET]";
    const E_RAT_INDEX_T rat = ratIndex < 4 ? kStatusRats[ratIndex] : RAT_INDEX_LTE;
    ICommonInterface::m_errorStatus.SetRatItemMode(rat, ITEM_INDEX_ET, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(rat, ITEM_INDEX_ET, MODE_INDEX_NONE);
    m_etSetting.Clear();
}

CMmrfEtClass::~CMmrfEtClass() = default;

void CMmrfEtClass::Fail(int32_t code, const std::string& detail) {
    EtStatus().SetError(code, detail.c_str());
    throw EtStatus();
}

const char* CMmrfEtClass::EtSection() const {
    return m_ratIndex < 6 ? kEtSections[m_ratIndex] : "LTE ETM";
}

void CMmrfEtClass::StartCheck() {
    Log(EtHandleId(), "CMmrfEtClass::StartCheck()");
}
void CMmrfEtClass::StartCalibration() {
    Log(EtHandleId(), "CMmrfEtClass::StartCalibration()");
}
void CMmrfEtClass::PopulateInitialValues() {
    Log(EtHandleId(), "CMmrfEtClass::PopulateInitialValues()");
}
void CMmrfEtClass::WriteCalibrationData() {
    Log(EtHandleId(), "CMmrfEtClass::WriteCalibrationData()");
}
void CMmrfEtClass::StartPaGainAdjustSweep() {
    Log(EtHandleId(), "CMmrfEtClass::StartPaGainAdjustSweep()");
}
uint32_t CMmrfEtClass::GetCalMode() {
    Log(EtHandleId(), "CMmrfEtClass::GetCalMode()");
    return 1;
}

void CMmrfEtClass::ParseCalibrationConfig() {
    namespace rows = lte_cim3_et_rows;
    const char* section = EtSection();
    TIniFile* cfg = Owner().GetCfg();
    ConfigReader reader(cfg, EtStatus(), 1002);
    m_startCalTimeoutMs =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kStartCalTimeout, section))) * 1000u;
    m_etSetting.Read(cfg, section);
    // The values the requests take, checked against their fields.
    m_etSetting.paGainAdjustTargetPowerLevel =
        reader.Real(InSection(rows::kEtTargetPowerLevel, section));
    m_etSetting.paGainAdjustPaSupplyVoltage =
        reader.Real(InSection(rows::kEtPaSupplyVoltage, section));
    m_toneDurationMs =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kEtToneDuration, section)));
    m_tonePowerDbm = reader.Real(InSection(rows::kEtTonePower, section));
    m_referenceDbm[0] = reader.Real(InSection(rows::kEtReferenceLow, section));
    m_referenceDbm[1] = reader.Real(InSection(rows::kEtReferenceMiddle, section));
    m_referenceDbm[2] = reader.Real(InSection(rows::kEtReferenceHigh, section));
    m_calMode = static_cast<uint32_t>(reader.Integer(InSection(rows::kEtCalMode, section)));
    Log(EtHandleId(), "CMmrfEtClass::ParseCalibrationConfig()");
    GetUeCapability();
}

void CMmrfEtClass::GetEtCalSetting(uint32_t status) {
    if (status != 1) {
        Fail(4001, "QUOR_MMRf_GetEtCalSetting_V2_r failed, get_status != MMRF_TEST_GET_ET_OK");
    }
}

void CMmrfEtClass::StartPaGainAdjustCalibration() {
    if (!m_etSetting.paGainAdjustment) {
        return;
    }
    Log(EtHandleId(), "CMmrfEtClass::StartPaGainAdjustCalibration()");
    SetMmrfToolUsage(static_cast<uint16_t>(m_ratMask), 1);
    StartPaGainAdjustStep();
}

void CMmrfEtClass::StartPaGainAdjustStep() {
    const uint32_t id = EtHandleId();
    Log(id, "CMmrfEtClass::StartPaGainAdjustStep()");
    Log(id, "-------------- PA Gain Adjustment start --------------");
    StartEtPaGainAdjust(1);
    try {
        GetEtPathDelayCheckResult();
        StartPaGainAdjustSweep();
    } catch (...) {
        // The phone is not left in its adjustment mode; the step's own failure is reported.
        try {
            StartEtPaGainAdjust(0);
        } catch (...) {
            LogError(id, "CMmrfEtClass::StartPaGainAdjustStep() stopping the adjustment failed");
        }
        throw;
    }
    StartEtPaGainAdjust(0);
    Log(id, "-------------- PA Gain Adjustment End --------------");
}

void CMmrfEtClass::StartEtPaGainAdjust(uint32_t on) {
    MmrfEtPaGainAdjustRequest request{};
    request.ratMask = static_cast<uint16_t>(m_ratMask);
    request.paSupplyVoltage =
        static_cast<int16_t>(std::trunc(m_etSetting.paGainAdjustPaSupplyVoltage * 10.0));
    request.targetPowerDbm =
        static_cast<int16_t>(std::trunc(m_etSetting.paGainAdjustTargetPowerLevel));
    request.on = on;
    Calls().QUOR_MMRf_StartEtPaGainAdjust_r(static_cast<int>(EtHandleId()), kCommandTimeoutMs,
                                            &request);
}

void CMmrfEtClass::GetEtPathDelayCheckResult() {
    const uint32_t id = EtHandleId();
    Log(id, "CMmrfEtClass::GetEtPathDelayCheckResult()");
    const uint16_t request = static_cast<uint16_t>(m_ratMask);
    m_pathDelayCheckResult = MmrfEtPathDelayCheckResultV2{};
    Calls().QUOR_MMRf_GetEtPathDelayCheckResult_V2_r(static_cast<int>(id), kCommandTimeoutMs,
                                                     &request, &m_pathDelayCheckResult);
}

void CMmrfEtClass::CheckEtPathDelaySearchV2(uint16_t request,
                                            MmrfEtPathDelayCheckResultV2* confirm) {
    Log(EtHandleId(), "CMmrfEtClass::CheckEtPathDelaySearchV2()");
    Calls().QUOR_MMRf_GetEtPathDelayCheckResult_V2_r(static_cast<int>(EtHandleId()),
                                                     kPathDelaySearchTimeoutMs, &request, confirm);
}

void CMmrfEtClass::CheckEtPathDelaySearchExV2(uint16_t request,
                                              MmrfEtPathDelayCheckResultExV2* confirm) {
    Log(EtHandleId(), "CMmrfEtClass::CheckEtPathDelaySearchExV2()");
    Calls().QUOR_MMRf_GetEtPathDelayCheckResultEx_V2_r(
        static_cast<int>(EtHandleId()), kPathDelaySearchTimeoutMs, &request, confirm);
}

void CMmrfEtClass::StartEtPathDelaySearchV2(const MmrfEtPathDelaySearchRequestV2& request) {
    Log(EtHandleId(), "CMmrfEtClass::StartEtPathDelaySearchV2()");
    Calls().QUOR_MMRf_StartEtPathDelaySearch_V2_r(static_cast<int>(EtHandleId()),
                                                  kPathDelaySearchTimeoutMs, &request);
}

int16_t CMmrfEtClass::PaGainAdjustOffset(size_t route, size_t subband) const {
    int16_t value = 0;
    if (route < static_cast<size_t>(kMmrfEtRoutes) &&
        subband < static_cast<size_t>(kLteEtSubbands)) {
        std::memcpy(&value, m_etSetting.paGainAdjustTable + 2 * (route * kLteEtSubbands + subband),
                    sizeof value);
    }
    return value;
}

void CMmrfEtClass::SetPaGainAdjustOffset(size_t route, size_t subband, int16_t offset) {
    if (route < static_cast<size_t>(kMmrfEtRoutes) &&
        subband < static_cast<size_t>(kLteEtSubbands)) {
        std::memcpy(m_etSetting.paGainAdjustTable + 2 * (route * kLteEtSubbands + subband), &offset,
                    sizeof offset);
    }
}

void CMmrfEtClass::RetrievePaGainAdjustOffset() {
    if (!m_etSetting.paGainAdjustment) {
        return;
    }
    const uint32_t id = EtHandleId();
    Log(id, "CMmrfEtClass::RetrievePaGainAdjustOffset()");
    for (int p = 0; p < kMmrfEtRoutes; ++p) {
        if (PaGainAdjustOffset(p, 0) == 0) {
            continue;
        }
        for (LteEtV2RouteEntry& entry : m_etRouteTable) {
            if (entry.path != m_pathDelayCheckResult.path[p] ||
                entry.route != m_pathDelayCheckResult.route[p]) {
                continue;
            }
            for (int i = 0; i < kLteEtSubbands; ++i) {
                entry.paGainAdjustment[i] = PaGainAdjustOffset(p, i);
                Log(id, "IDX:(%3d), Route:(%2d), Path:(%u), PA Gain Adjustment[%u]:(%6d)", p,
                    entry.route, entry.path, i, entry.paGainAdjustment[i]);
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
