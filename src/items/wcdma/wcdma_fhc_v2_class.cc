#include "items/wcdma/wcdma_fhc_v2_class.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "items/wcdma/wcdma_agc_class.h"
#include "items/wcdma/wcdma_apc_class.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kFhcTimeoutMs = 3000;
// The eLNA Rx generation takes one pass a band: its sweep measures both paths at once.
constexpr uint32_t kElnaFlowVersion = 1;
// The diversity reports of the extended answer, which the diversity pass keeps.
constexpr size_t kDiversityReports = 6076;
constexpr size_t kDiversityReportsSize = 400;

// One span of the eLNA request taken from the extended request: (eLNA offset, size,
// extended offset). Bytes 187 and 195 of the eLNA request are 0.
struct ElnaCopy {
    size_t elna;
    size_t size;
    size_t extended;
};
constexpr ElnaCopy kElnaCopies[] = {
    {0, 2, 0},      {2, 2, 2},      {4, 1, 4},      {5, 1, 5},      {6, 28, 6},     {34, 2, 34},
    {36, 28, 36},   {64, 2, 64},    {66, 60, 66},   {126, 60, 126}, {186, 1, 198},  {188, 1, 203},
    {189, 4, 214},  {193, 2, 219},  {196, 40, 221}, {236, 40, 261}, {276, 80, 302}, {356, 80, 382},
    {436, 40, 662}, {476, 40, 462}, {516, 80, 502}, {596, 80, 582}, {676, 40, 702},
};
constexpr size_t kElnaCopiedBytes = 716;
constexpr size_t kElnaZeroBytes[] = {187, 195};

}  // namespace

CWcdmaFhcV2Class::CWcdmaFhcV2Class(IItemHandle* owner, uint32_t handleId, IWcdmaAgcInterface* rx,
                                   IWcdmaApcInterface* tx, bool mostDerived)
    : CWcdmaFhcClass(owner, handleId, rx, tx, mostDerived) {
    m_startBanner = "-------------- WCDMA FHC V2 start --------------";
    m_endBanner = "--------------- WCDMA FHC V2 end ---------------";
    m_displayName = "[WCDMA FHC V2]";
    m_reportManager.SetReportSection(m_displayName);
}

CWcdmaFhcV2Class::~CWcdmaFhcV2Class() = default;

void CWcdmaFhcV2Class::ArrangeCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV2Class::ArrangeCalibrationPlan()");
    MakeBandPlans(WcdmaFhcPlanLayout::kBase);
    for (WcdmaFhcBandPlan& plan : m_plan) {
        ArrangeBandPlan(plan);
    }
}

void CWcdmaFhcV2Class::ArrangeBandPlan(WcdmaFhcBandPlan& plan) {
    const uint32_t n = GetFrequencyStepCount(plan.BandIndex());
    m_txItem->ArrangeDutCalibrationPlan(plan, n);
    m_rxItem->ArrangeDutCalibrationPlan(plan, n);
    CopyGeneralDutParameterToELNA(plan);
    ArrangeTesterCalibrationPlan(plan);
}

void CWcdmaFhcV2Class::CopyGeneralDutParameterToELNA(WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcV2Class::CopyGeneralDutParameterToELNA()");
    // Byte for byte: some of the words sit on odd places of the extended request.
    const WcdmaFhcExtendedRequest extended = plan.ExtendedRequest();
    WcdmaFhcElnaRequest elna = plan.ElnaRequest();
    const auto* from = reinterpret_cast<const uint8_t*>(&extended);
    auto* to = reinterpret_cast<uint8_t*>(&elna);
    for (const ElnaCopy& copy : kElnaCopies) {
        std::memcpy(to + copy.elna, from + copy.extended, copy.size);
    }
    for (size_t zero : kElnaZeroBytes) {
        to[zero] = 0;
    }
    static_assert(sizeof(WcdmaFhcElnaRequest) >= kElnaCopiedBytes, "eLNA copy");
    // The eLNA request has no place for a step's PGA path: the phone would run such a step
    // as a plain one and its PGA gain would come from the wrong measurement.
    for (uint8_t index : extended.fixGainIndex) {
        if (index != 0) {
            m_errorStatus.SetError(3000, "the eLNA request carries no PGA path");
            LogError(m_handleId, "%s() %s", Qualified("CopyGeneralDutParameterToELNA").c_str(),
                     m_errorStatus.GetStatusText());
            throw m_errorStatus;
        }
    }
    plan.SetElnaRequest(elna);
}

void CWcdmaFhcV2Class::ExecuteDutFhcStartCmd(const WcdmaFhcBandPlan& plan) {
    Log(m_handleId, "CWcdmaFhcV2Class::ExecuteDutFhcStartCmd()");
    const WcdmaFhcElnaRequest request = plan.ElnaRequest();
    Calls().QUOR_3Grf_FHC_ELNA_r(static_cast<int>(m_handleId), kFhcTimeoutMs, &request);
}

CWcdmaFhcV2MultiPortClass::CWcdmaFhcV2MultiPortClass(IItemHandle* owner, uint32_t handleId,
                                                     IWcdmaAgcInterface* rx, IWcdmaApcInterface* tx,
                                                     bool mostDerived)
    : CWcdmaFhcV2Class(owner, handleId, rx, tx, mostDerived) {
    m_startBanner = "-------------- WCDMA FHC V2 MultiPort start --------------";
    m_endBanner = "---------------WCDMA FHC V2 MultiPort end ---------------";
    m_displayName = "[WCDMA FHC V2]";
    m_reportManager.SetReportSection(m_displayName);
}

CWcdmaFhcV2MultiPortClass::~CWcdmaFhcV2MultiPortClass() = default;

void CWcdmaFhcV2MultiPortClass::ExecuteCalibrationPlan() {
    Log(m_handleId, "CWcdmaFhcV2MultiPortClass::ExecuteCalibrationPlan()");
    const bool onePass = m_owner->GetWcdmaCalFlowVersion() == kElnaFlowVersion;
    for (WcdmaFhcBandPlan& plan : m_plan) {
        ExecuteMultiPortIteration(
            plan, {"CWcdmaFhcV2MultiPortClass::ExecuteCalibrationIterationV2_r", onePass ? 1 : 2,
                   true, true, false, kDiversityReports, kDiversityReportsSize});
    }
}

}  // namespace QUORCalibrationLibrary
