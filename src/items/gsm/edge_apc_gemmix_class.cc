#include "items/gsm/edge_apc_gemmix_class.h"

#include <algorithm>
#include <cmath>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/gsm/edge_apc_tables.h"
#include "items/gsm/gge_uts_plan_steps.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kEdgeApcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1472);
constexpr auto kEdgeApcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1474);
constexpr double kMiddleChannelTargetDbm = 28.0;
constexpr double kStepsPerDb = 32.0;
constexpr int32_t kDacMax = 1023;

}  // namespace

CEdgeApcGemmixClass::CEdgeApcGemmixClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : CEdgeApcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- EPSK Gemmix APC start --------------";
    m_endBanner = "--------------- EPSK Gemmix APC end ---------------";
    m_startStatusCode = kEdgeApcStart;
    m_endStatusCode = kEdgeApcDone;
    m_displayName = "[EPSK Gemmix APC Calibration]";
    m_reportManager.SetReportSection(m_displayName);
}

CEdgeApcGemmixClass::~CEdgeApcGemmixClass() = default;

void CEdgeApcGemmixClass::ArrangeCalibrationPlan(GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    Log(id, "CEdgeApcGemmixClass::ArrangeCalibrationPlan()");
    plan.entries.clear();
    CheckPlanBand(plan.band);
    const auto band = static_cast<uint32_t>(plan.band);
    const int32_t minPcl = GetGsmMinPcl(band);
    const int16_t n = GetGsmPclLevelCount(band, false);
    plan.stepCount = n;
    plan.repeatCount = 1;
    GgeUtsPlanEntry entry;
    SetUtsEntryHeader(entry,
                      {band, static_cast<size_t>(n), kUtsEpsk, 1, kMiddleChannelTargetDbm, 1, 0});
    const auto c0 = static_cast<uint16_t>(GetC0(band));
    for (int16_t j = 0; j < n; ++j) {
        USS step = UtsPhoneStep(*this, band, c0, 1, 0, 0);
        step.apc_dac_pcl_value[0] = static_cast<uint16_t>(minPcl + j);
        step.modulationCode[0] = kUtsModulationCodeEpsk;
        PutUtsStep(*this, entry, static_cast<size_t>(j), step);
    }
    plan.entries.push_back(entry);
}

void CEdgeApcGemmixClass::EvaluateCalibrationResult(const GgeUtsPlan& plan) {
    const uint32_t id = GetHandleId();
    const char* section = GetDisplayName();
    Log(id, "CEdgeApcGemmixClass::EvaluateCalibrationResult()");
    Owner().ReportLine(section, "[FHC PCL Calibration]");
    if (plan.band < static_cast<int32_t>(kGsmBand850) ||
        plan.band > static_cast<int32_t>(kGsmBandPcs1900)) {
        LogError(id, "Undefined FrequencyBand");
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("eFreqBand").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    const auto band = static_cast<uint32_t>(plan.band);
    const int16_t n = GetGsmPclLevelCount(band, false);
    // Every PCL's correction reads its own measurement: without one per PCL nothing moves.
    if (plan.entries.empty() || plan.entries.front().request.stepCount < n) {
        LogError(id, "The plan holds no measurement of every PCL");
        m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("plan entry").c_str());
        throw CQuorErrorStatus(m_errorStatus);
    }
    const GgeUtsPlanEntry& entry = plan.entries.front();
    Owner().ReportLine(section, "Band: (%s)", kEpskBandNames[band]);
    Owner().ReportLine(section,
                       "PCL, TX Power, Target Power, Original APC Dac, Compensate, New APC Dac");
    EpskRampTable& table = m_epskRampTable[band];
    for (int16_t j = 0; j < n; ++j) {
        const int16_t k = static_cast<int16_t>(n - 1 - j);
        const double wanted = m_epskWantedPower[band][k];
        const double measured = entry.power[j];
        const auto comp = static_cast<int16_t>(
            std::clamp(std::trunc((wanted - measured) * kStepsPerDb + 0.5), -32768.0, 32767.0));
        const uint16_t old = table.powerLevel[k];
        // A correction beyond the DAC's range would wrap into an unrelated power.
        const auto updated = static_cast<uint16_t>(std::clamp<int32_t>(old + comp, 0, kDacMax));
        Log(id, "PCL[%2d]: Difference %7.3lf, Compensate %5d to from %5d to %5d", k,
            wanted - measured, comp, old, updated);
        Owner().ReportLine(section, "%d, %3.5f, %3.5f, %d, %d, %d", k, measured, wanted, old, comp,
                           updated);
        table.powerLevel[k] = updated;
    }
}

void CEdgeApcGemmixClass::ArrangeSubbandCalibrationPlan(GgeUtsPlan& plan, uint16_t) {
    // Entries left from an earlier arrangement must not run again as a sub-band sweep.
    plan.entries.clear();
}

}  // namespace QUORCalibrationLibrary
