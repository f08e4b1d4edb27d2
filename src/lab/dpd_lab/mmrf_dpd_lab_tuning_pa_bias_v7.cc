// The DPD lab PA-bias tuning item: construction, configuration, its run over the iterations,
// the results table and the support operations of the sweep (supply levels, sections,
// instrument presetting, the test frequency).

#include "lab/dpd_lab/mmrf_dpd_lab_tuning_pa_bias_v7.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "foundation/log/quor_log.h"
#include "lab/dpd_lab/dpd_lab_config_rows.h"
#include "lab/et_lab/et_lab_tables.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint16_t kRatLteCode = 16;

}  // namespace

CMmrfDpdLabTuningPaBiasV7::CMmrfDpdLabTuningPaBiasV7(IItemHandle* owner, uint32_t handleId,
                                                     uint16_t rat, bool mostDerived)
    : CMmrfDpdV7Class(owner, handleId, rat, mostDerived),
      m_ratCode(rat),
      m_ratIdx(static_cast<uint16_t>(rat / 16 - 1)),
      m_util(owner, handleId, rat, kPaBiasOpModeDpd) {
    const bool lte = rat == kRatLteCode;
    ICommonInterface::m_startBanner = "-------------- MMRF DPD Pa Bias start --------------";
    ICommonInterface::m_endBanner = "--------------- MMRF DPD Pa Bias end ---------------";
    ICommonInterface::m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5120);
    ICommonInterface::m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(5121);
    const E_RAT_INDEX_T statusRat = lte ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ErrorStatus().SetRatItemMode(statusRat, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    InfoStatus().SetRatItemMode(statusRat, ITEM_INDEX_TUNING, MODE_INDEX_DPD);
    m_portHandle = std::make_unique<CRfPortHandleClass>(handleId, statusRat, &ErrorStatus());
    m_rfCap = std::make_unique<CMmrfRfV7CapClass>(owner, m_ratIdx);
    m_carkit = std::make_unique<CMmrfCarkitMappingAgent>(owner, lte ? 6 : 7);
}

CMmrfDpdLabTuningPaBiasV7::~CMmrfDpdLabTuningPaBiasV7() {
    Log(GetHandleId(), "CMmrfDpdLabTuningPaBiasV7::~CMmrfDpdLabTuningPaBiasV7()");
}

void CMmrfDpdLabTuningPaBiasV7::Fail(int32_t code, const std::string& detail) {
    ErrorStatus().SetError(code, detail.c_str());
    throw CQuorErrorStatus(ErrorStatus());
}

void CMmrfDpdLabTuningPaBiasV7::ParseCalibrationConfig() {
    Log(GetHandleId(), "CMmrfDpdLabTuningPaBiasV7::ParseCalibrationConfig()");
    CMmrfDpdV7Class::ParseCalibrationConfig();
    m_util.ParseCalibrationConfig();
    m_labCommonSetting = &m_util.GetLabCommonSetting();
    m_powerSetting = m_util.GetPowerSetting();
    m_febwFlag = m_util.GetFebwFlag();
    m_totalVccNum = m_util.GetMaxVccCount();
    m_totalCwNum = m_util.GetTotalPaBiasCodeWordNum();
    InitialPaBiasResults();
}

bool CMmrfDpdLabTuningPaBiasV7::IsCalTheBW(uint16_t compRoute, uint32_t febwIdx) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdLabTuningPaBiasV7::IsCalTheBW, check compRoute: %d, bwIdx: %d", compRoute,
        static_cast<int>(febwIdx));
    if (m_labCommonSetting == nullptr || febwIdx >= kLabFeBandwidths || m_febwFlag[febwIdx] == 0) {
        return false;
    }
    for (uint16_t i = 0; i < m_labCommonSetting->manualCompRouteNum; ++i) {
        if (m_labCommonSetting->manualCompRoute[i] == compRoute) {
            Log(id, "Cal compRoute(%d) febwIdx(%d)", compRoute, static_cast<int>(febwIdx));
            return true;
        }
    }
    return false;
}

bool CMmrfDpdLabTuningPaBiasV7::PowerInUse(uint32_t p) const {
    return p < kPaBiasPowerLevels && m_powerSetting[p].flag != 0;
}

void CMmrfDpdLabTuningPaBiasV7::InitialPaBiasResults() {
    Log(GetHandleId(), "CMmrfDpdLabTuningPaBiasV7::InitialPaBiasResults()");
    const uint16_t routes = m_labCommonSetting->manualCompRouteNum;
    try {
        m_paBiasResults.clear();
        m_paBiasResults.resize(static_cast<size_t>(routes) * kLabSubBands * kLabFeBandwidths);
        for (auto& set : m_paBiasResults) {
            set = std::make_unique<PaBiasResultSet>();
            for (int p = 0; p < kPaBiasPowerLevels; ++p) {
                set->opt[p].assign(m_totalCwNum, PaBiasOptResult{});
                set->cells[p].resize(m_totalCwNum);
                for (auto& perVcc : set->cells[p]) {
                    perVcc.resize(m_powerSetting[p].vccCount);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        m_paBiasResults.clear();
        Fail(3000, "the PA-bias results table does not fit in memory");
    }
}

void CMmrfDpdLabTuningPaBiasV7::ResetPaBiasResults() {
    Log(GetHandleId(), "CMmrfDpdLabTuningPaBiasV7::ResetPaBiasResults");
    m_paBiasResults.clear();
}

PaBiasResultSet* CMmrfDpdLabTuningPaBiasV7::Set(uint32_t r, uint32_t s, uint32_t f) const {
    const size_t at = (static_cast<size_t>(r) * kLabSubBands + s) * kLabFeBandwidths + f;
    if (s >= kLabSubBands || f >= kLabFeBandwidths || at >= m_paBiasResults.size()) {
        return nullptr;
    }
    return m_paBiasResults[at].get();
}

const PaBiasResult* CMmrfDpdLabTuningPaBiasV7::Cell(uint32_t r, uint32_t s, uint32_t f, uint32_t p,
                                                    uint32_t cw, uint32_t v) const {
    const PaBiasResultSet* set = Set(r, s, f);
    if (set == nullptr || p >= kPaBiasPowerLevels || cw >= set->cells[p].size() ||
        v >= set->cells[p][cw].size()) {
        return nullptr;
    }
    return &set->cells[p][cw][v];
}

const PaBiasOptResult* CMmrfDpdLabTuningPaBiasV7::Opt(uint32_t r, uint32_t s, uint32_t f,
                                                      uint32_t p, uint32_t cw) const {
    const PaBiasResultSet* set = Set(r, s, f);
    if (set == nullptr || p >= kPaBiasPowerLevels || cw >= set->opt[p].size()) {
        return nullptr;
    }
    return &set->opt[p][cw];
}

void CMmrfDpdLabTuningPaBiasV7::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdLabTuningPaBiasV7::StartCalibration()");
    m_util.GetPaBiasTuningFrequency();
    if (!InitPartialCommand()) {
        Fail(3000, "");
    }
    for (uint32_t i = 0; i < m_labCommonSetting->biasIteration; ++i) {
        Log(id, "Run dpd pa bias iteration: %d", static_cast<int>(i));
        try {
            RunPaBias(i);
        } catch (...) {
            // The phone would otherwise keep the last code word of the broken sweep.
            ResetPaBiasQuietly();
            throw;
        }
        GenerateReport(i);
        ResetPaBiasResults();
        InitialPaBiasResults();
    }
}

void CMmrfDpdLabTuningPaBiasV7::ResetPaBiasQuietly() {
    try {
        m_util.ResetPaBias();
    } catch (const CQuorErrorStatus& status) {
        LogError(GetHandleId(), "ResetPaBias after a failure: %d %s", status.GetCode(),
                 status.GetDetail());
    }
}

void CMmrfDpdLabTuningPaBiasV7::StopTestModeQuietly() {
    try {
        m_util.StopTestMode();
    } catch (const CQuorErrorStatus& status) {
        LogError(GetHandleId(), "StopTestMode after a failure: %d %s", status.GetCode(),
                 status.GetDetail());
    }
}

void CMmrfDpdLabTuningPaBiasV7::SetDpdVcc(uint16_t vccIdx) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdLabTuningPaBiasV7::SetDpdVcc()");
    double pool[kPaBiasPowerLevels] = {};
    for (int p = 0; p < kPaBiasPowerLevels; ++p) {
        const PowerSetting& level = m_powerSetting[p];
        if (level.flag != 0 && level.vccCount > 0) {
            pool[p] = level.vcc[vccIdx < level.vccCount ? vccIdx : level.vccCount - 1];
        }
    }
    for (uint16_t i = 0; i < m_labCommonSetting->manualCompRouteNum; ++i) {
        const uint16_t route = m_labCommonSetting->manualCompRoute[i];
        for (uint16_t f = 0; f < kLabFeBandwidths; ++f) {
            if (m_febwFlag[f] == 0) {
                continue;
            }
            for (int p = 0; p < kPaBiasPowerLevels; ++p) {
                if (!PowerInUse(static_cast<uint32_t>(p))) {
                    double levels[kPaBiasPowerLevels];
                    GetDc2dcLevel(levels, route, f);
                    pool[p] = levels[p];
                }
            }
            Log(id,
                "Start to set vcc: route = %d, febwIdx = %d, vccPool[0] = %f, vccPool[1] = %f, "
                "vccPool[2] = %f, vccPool[3]= %f, vccPool[4] = %f, vccPool[5] = %f",
                route, f, pool[0], pool[1], pool[2], pool[3], pool[4], pool[5]);
            const bool set = SetDpdVoltage(route, f, pool);
            Log(id, "SetDpdVoltage result: %d", set ? 1 : 0);
            // Measured on, the cases would be reported under a supply the phone never got.
            if (!set) {
                char line[128];
                std::snprintf(line, sizeof line,
                              m_util.IsLte() ? "Missing INI section for LTE BW%d DPD for route%d"
                                             : "Missing INI section for NR BW%d DPD for route%d",
                              f, route);
                LogError(id, "%s", line);
                Fail(1002, line);
            }
        }
    }
}

void CMmrfDpdLabTuningPaBiasV7::GetDc2dcLevel(double out[kPaBiasPowerLevels], uint16_t route,
                                              uint32_t febwIdx) {
    const uint32_t id = GetHandleId();
    char section[kSectionNameSize] = {};
    const bool found = GetDPDSectionNameByRoute(route, static_cast<uint16_t>(febwIdx), section);
    Log(id, "GetIniSectionName:  route(%d), febwIdx(%d), secName(%s)", route,
        static_cast<int>(febwIdx), section);
    if (!found) {
        char line[128];
        std::snprintf(line, sizeof line,
                      m_util.IsLte() ? "Missing INI section for LTE BW%d DPD for route%d"
                                     : "Missing INI section for NR BW%d DPD for route%d",
                      static_cast<int>(febwIdx), route);
        LogError(id, "%s", line);
        Fail(1002, line);
    }
    ConfigReader reader(Owner().GetIni(), ErrorStatus(), 2002);
    const ConfigRow row = InSection(dpd_lab_rows::kPaControlDc2dcLevel, section);
    const std::string text = reader.Text(row);
    const std::optional<std::vector<double>> volts = dpd_lab::ParseDc2dcLevels(text);
    if (!volts) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "Number of Pa control dc2dc level is not equal to 6 @ [%s]", section);
        LogError(id, "%s", line);
        reader.Refuse(row, nullptr, text, line);
    }
    for (int p = 0; p < kPaBiasPowerLevels; ++p) {
        out[p] = (*volts)[static_cast<size_t>(p)];
    }
}

void CMmrfDpdLabTuningPaBiasV7::GetIniSectionName(uint16_t band, uint16_t route, uint32_t febwIdx,
                                                  char* out) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdLabTuningPaBiasV7::GetIniSectionName()");
    out[0] = '\0';
    if (m_labCommonSetting->txIsManualMode != 0) {
        return;
    }
    const bool found = GetDPDSectionNameByRoute(route, static_cast<uint16_t>(febwIdx), out);
    Log(id, "GetIniSectionName: band(%d), route(%d), febwIdx(%d), secName(%s)", band, route,
        static_cast<int>(febwIdx), out);
    if (!found) {
        char line[128];
        std::snprintf(line, sizeof line,
                      m_util.IsLte() ? "Missing INI section for LTE BAND%d BW%d DPD for route%d"
                                     : "Missing INI section for NR n%d BW%d DPD for route%d",
                      band, static_cast<int>(febwIdx), route);
        LogError(id, "%s", line);
        Fail(1002, line);
    }
}

void CMmrfDpdLabTuningPaBiasV7::PresetInstrumentForLTE(uint16_t route, uint16_t band,
                                                       uint16_t groupDelayCase) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdLabTuningPaBiasV7::PresetInstrumentForLTE() Band: %d", band);
    S_LTE_ET_TUNING_PRESETTING setting{};
    setting.band = band;
    setting.cca = groupDelayCase >= 17 ? 1 : 0;
    setting.enable = 1;
    Calls().VANTIX_LTE_ET_TUNING_V7_PreSetting_r(static_cast<int>(id), &setting);
    SwitchPorts(route, band);
}

void CMmrfDpdLabTuningPaBiasV7::PresetInstrumentForNR(uint16_t route, uint16_t band,
                                                      uint8_t bwIdx) {
    const uint32_t id = GetHandleId();
    Log(id, "CMmrfDpdLabTuningPaBiasV7::PresetInstrumentForNR()");
    S_NR_ET_TUNING_PRESETTING setting{};
    setting.tx = 1;
    setting.ulBandwidthMhz = static_cast<uint8_t>(et_lab::BandwidthMhz(bwIdx));
    setting.averageCount = m_labCommonSetting->instrumentAverage;
    Calls().VANTIX_NR_ET_Tuning_PreSetting_r(static_cast<int>(id), &setting);
    SwitchPorts(route, band);
}

void CMmrfDpdLabTuningPaBiasV7::SwitchPorts(uint16_t route, uint16_t band) {
    int8_t txCarkit = 0;
    int8_t rxCarkit = 0;
    if (m_portHandle->IsCarkitMode()) {
        uint16_t rxRoute = route;
        if (!m_rfCap->GetTxToRxSyncRoute(route, &rxRoute)) {
            LogError(GetHandleId(), "GetTxToRxSyncRoute FAIL");
            rxRoute = route;
        }
        txCarkit = static_cast<int8_t>(m_carkit->GetCarkit(route, 0));
        rxCarkit = static_cast<int8_t>(m_carkit->GetCarkit(rxRoute, 1));
    }
    m_portHandle->SwitchTxPortAndConfigCableLoss(band, txCarkit, 0, 0);
    m_portHandle->SwitchRxPortAndConfigCableLoss(band, rxCarkit, 0, 0, false);
}

uint32_t CMmrfDpdLabTuningPaBiasV7::ConvertPaBiasFreq(uint32_t khz, uint32_t unadjustedKhz) {
    const uint32_t converted = dpd_lab::ConvertPaBiasFreq(khz);
    Log(GetHandleId(), "convert paBiasFreq from %d(khz) to %d(khz)",
        static_cast<int>(unadjustedKhz), static_cast<int>(converted));
    return converted;
}

}  // namespace QUORCalibrationLibrary
