#include "lab/dpd_lab/mmrf_dpd_apt_lab_pa_bias_util_v7.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "lab/dpd_lab/dpd_lab_config_rows.h"
#include "lab/dpd_lab/dpd_lab_pa_bias_rules.h"
#include "lab/dpd_lab/lab_pa_bias_setting.h"
#include "lab/et_lab/et_lab_tables.h"

namespace QUORCalibrationLibrary {
namespace {

namespace rows = dpd_lab_rows;

constexpr double kMostVccVolts = 5.2;
// The LTE RB table ends at 40 MHz (two carriers) and pattern 4.
constexpr uint32_t kLastLteBwIdx = 9;
constexpr int32_t kLteRbPatternCount = 5;

std::string Format(const char* format, const char* a, const char* b = "") {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// A row in its section with the names filled in; the key given in full.
struct NamedRow {
    std::string section;
    std::string key;
    ConfigRow row;
    NamedRow(const ConfigRow& base, std::string sectionName, std::string keyName)
        : section(std::move(sectionName)), key(std::move(keyName)), row(base) {
        row.section = section.c_str();
        row.key = key.c_str();
    }
    NamedRow(const NamedRow&) = delete;
};

}  // namespace

CMmrfDpdAptLabPaBiasUtilV7::CMmrfDpdAptLabPaBiasUtilV7(IItemHandle* handle, uint32_t handleId,
                                                       uint16_t ratCode, uint16_t mode)
    : m_handle(handle),
      m_handleId(handleId),
      m_ratCode(ratCode),
      m_ratIdx(static_cast<uint16_t>(ratCode / 16 - 1)),
      m_mode(mode),
      m_powerLevelCount(mode == 1 ? 6 : 10) {
    const auto noMode = static_cast<E_MODE_INDEX_T>(0);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_TUNING, noMode);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_TUNING, noMode);
}

CMmrfDpdAptLabPaBiasUtilV7::~CMmrfDpdAptLabPaBiasUtilV7() = default;

void CMmrfDpdAptLabPaBiasUtilV7::ParseCalibrationConfig() {
    Log(m_handleId, "CMmrfDpdAptLabPaBiasUtilV7::ParseCalibrationConfig()");
    ReadGeneral();
    ReadTxPower();
    ReadDetermination();
    ReadBiasSetting();
    ReadVoltageSetting();
    const uint16_t(&routes)[kLabPaBiasRoutes] = m_labCommonSetting.manualCompRoute;
    m_processor = std::make_unique<CMmrfLabPaBiasProcessorV7>(m_handle, m_handleId, m_mode,
                                                              m_labCommonSetting.manualCompRouteNum,
                                                              routes, m_paBiasSetting);
    m_processor->CalculatePaBiasCodeWord();
    CalculateVcc();
}

void CMmrfDpdAptLabPaBiasUtilV7::ReadGeneral() {
    ConfigReader reader(m_handle->GetCfg(), m_errorStatus);
    const std::string section = Format("General %s Bias Parameter", ModeName());
    LabCommonSetting& s = m_labCommonSetting;
    s.instrumentAverage =
        static_cast<uint8_t>(reader.Integer(InSection(rows::kInstrumentAverage, section.c_str())));
    const std::string powerDefault = m_powerLevelCount == 6 ? "0,0,0,0,0,0" : "0,0,0,0,0,0,0,0,0,0";
    const std::vector<int32_t> levels =
        reader.IntegerList(InSection(rows::kPowerLevel, section.c_str()), nullptr,
                           m_powerLevelCount, powerDefault.c_str());
    for (size_t p = 0; p < levels.size(); ++p) {
        m_powerSetting[p].flag = static_cast<uint8_t>(levels[p]);
        Log(m_handleId, "m_powerSetting[%d].flag = %d", static_cast<int>(p), levels[p]);
    }
    s.biasIteration = static_cast<uint16_t>(
        reader.Integer(InSection(rows::kBiasIteration, section.c_str()), ModeName()));
    Log(m_handleId, "m_paBiasMode = %d", m_mode);
    const std::vector<int32_t> routes = reader.IntegerList(
        InSection(rows::kManualCompRoute, section.c_str()), RatName(), kLabPaBiasRoutes);
    s.manualCompRouteNum = static_cast<uint16_t>(routes.size());
    for (size_t r = 0; r < routes.size(); ++r) {
        s.manualCompRoute[r] = static_cast<uint16_t>(routes[r]);
        Log(m_handleId, "m_labCommonSetting.manualCompRoute[%d] = %d", static_cast<int>(r),
            routes[r]);
    }
    const std::vector<int32_t> subBands = reader.IntegerList(
        InSection(rows::kManualSubbandIndex, section.c_str()), RatName(), kLabSubBands);
    Log(m_handleId, "subbandCount: %d", static_cast<int>(subBands.size()));
    for (int32_t v : subBands) {
        s.manualIsNeedSubbandIndex[v] = 1;
        Log(m_handleId, "m_labCommonSetting.manualIsNeedSubbandIndex[%d] = 1", v);
    }
    for (int b = 0; b < kLabFeBandwidths; ++b) {
        const std::string key = std::string(RatName()) + "_Search_BW" + std::to_string(b);
        const std::vector<double> cases =
            reader.RealList(WithKey(InSection(rows::kSearchBw, section.c_str()), key.c_str()),
                            nullptr, kLabBwCases);
        s.manualBwCaseNum[b] = static_cast<uint8_t>(cases.size());
        if (!cases.empty()) {
            m_febwFlag[b] = 1;
            Log(m_handleId, "m_febwFlag[%d] = true", b);
        }
        for (size_t c = 0; c < cases.size(); ++c) {
            // An LTE case beyond 40 MHz (or no bandwidth at all) has no RB table row to send.
            const std::optional<uint32_t> bwIdx =
                et_lab::BandwidthIndexOfMhz(static_cast<float>(cases[c]));
            if (IsLte() && (!bwIdx || *bwIdx > kLastLteBwIdx)) {
                reader.Refuse(WithKey(InSection(rows::kSearchBw, section.c_str()), key.c_str()),
                              nullptr, ConfigNumberText(cases[c]),
                              "not an LTE bandwidth of 1.4 to 40 MHz");
            }
            s.manualBwCase[b][c] = static_cast<float>(cases[c]);
            Log(m_handleId, "m_labCommonSetting.manualBwCase[febwIdx:%d][bwCaseIdx:%d] = %f", b,
                static_cast<int>(c), cases[c]);
        }
    }
    const std::vector<int32_t> patterns =
        reader.IntegerList(InSection(rows::kSearchPattern, section.c_str()), RatName(),
                           IsLte() ? 5 : kLabPatternCases);
    s.manualPatternCaseNum = static_cast<uint8_t>(patterns.size());
    const int32_t patternCount = IsLte() ? kLteRbPatternCount : kLabPatternCases;
    for (size_t k = 0; k < patterns.size(); ++k) {
        if (patterns[k] >= patternCount) {
            reader.Refuse(InSection(rows::kSearchPattern, section.c_str()), RatName(),
                          std::to_string(patterns[k]), "beyond the RAT's RB patterns");
        }
        s.manualPatternCase[k] = static_cast<uint8_t>(patterns[k]);
        Log(m_handleId, "m_labCommonSetting.manualPatternCase[%d] = %d", static_cast<int>(k),
            patterns[k]);
    }
    if (!IsLte()) {
        s.nrPattern = reader.Flag(InSection(rows::kNrPattern, section.c_str())) ? 1 : 0;
        Log(m_handleId, "m_labCommonSetting.nrPattern = %d", s.nrPattern);
    }
}

void CMmrfDpdAptLabPaBiasUtilV7::ReadTxPower() {
    ConfigReader reader(m_handle->GetCfg(), m_errorStatus);
    const std::string section =
        Format("%s %s Bias Tuning TX power Settings", RatName(), ModeName());
    LabCommonSetting& s = m_labCommonSetting;
    s.txIsManualMode =
        reader.Flag(InSection(rows::kTargetPowerManual, section.c_str()), RatName()) ? 1 : 0;
    Log(m_handleId, "m_labCommonSetting.txIsManualMode = %d", s.txIsManualMode);
    if (s.txIsManualMode == 0) {
        return;
    }
    struct Powers {
        const char* keyFormat;
        const char* fallback;
        double* field;
        const char* line;  // logs each value
    };
    const Powers lte[] = {
        {"LTE_%s_Tx_Power_BW_Full_RB", "22,22,22", s.lteTxFullRb,
         "m_labCommonSetting.lteTxFullRb[%d] = %f"},
        {"LTE_%s_Tx_Power_BW_Partial_RB", "23,23,23", s.lteTxPartialRb,
         "m_labCommonSetting.lteTxPartialRb[%d] = %f"},
    };
    const Powers nr[] = {
        {"NR_%s_Tx_Power_Outer_RB", "22,22,22", s.nrTxOuterRb,
         "m_labCommonSetting.nrTxOuterRb[%d] = %f"},
        {"NR_%s_Tx_Power_Edge_RB", "22,22,22", s.nrTxEdgeRb,
         "m_labCommonSetting.nrTxEdgeRb[%d] = %f"},
    };
    for (const Powers& p : IsLte() ? lte : nr) {
        const std::string key = Format(p.keyFormat, ModeName());
        const std::vector<double> values =
            reader.RealList(WithKey(InSection(rows::kTxPower, section.c_str()), key.c_str()),
                            nullptr, 3, p.fallback);
        for (size_t k = 0; k < values.size(); ++k) {
            p.field[k] = values[k];
            Log(m_handleId, p.line, static_cast<int>(k), values[k]);
        }
    }
}

void CMmrfDpdAptLabPaBiasUtilV7::ReadDetermination() {
    ConfigReader reader(m_handle->GetCfg(), m_errorStatus);
    const std::string section = Format("%s Bias Determination Results Settings", RatName());
    LabCommonSetting& s = m_labCommonSetting;
    s.determineMode =
        static_cast<int8_t>(reader.Integer(InSection(rows::kDetermineMode, section.c_str())));
    Log(m_handleId, "m_labCommonSetting.determineMode = %d", s.determineMode);
    struct Spec {
        const char* key;
        double fallback;
        double* field;
        const char* line;  // logs the value
    };
    const Spec specs[] = {
        {"%s_Tuning_Spec_ACLR", -36.0, &s.specACLR, "m_labCommonSetting.specACLR = %f"},
        {"%s_Tuning_Spec_EVM", 6.0, &s.specEVM, "m_labCommonSetting.specEVM = %f"},
        {"%s_Tuning_Spec_SEM", 3.0, &s.specSEM, "m_labCommonSetting.specSEM = %f"},
        {"%s_Tuning_Spec_Current", 800.0, &s.specCurrent, "m_labCommonSetting.specCurrent = %f"},
        {"%s_Tuning_Spec_UTRA1", -39.0, &s.specUTRA, "m_labCommonSetting.specUTRA = %f"},
    };
    for (const Spec& spec : specs) {
        *spec.field = reader.Real(WithKey(InSection(rows::kSpec, section.c_str()), spec.key),
                                  RatName(), spec.fallback);
        Log(m_handleId, spec.line, *spec.field);
    }
}

void CMmrfDpdAptLabPaBiasUtilV7::ReadBiasSetting() {
    ConfigReader reader(m_handle->GetCfg(), m_errorStatus);
    ReadLabPaBiasSetting(reader, Format("%s %s Bias Setting", RatName(), ModeName()), RatName(),
                         m_labCommonSetting.manualCompRouteNum, m_labCommonSetting.manualCompRoute,
                         m_handleId, &m_paBiasSetting);
}

void CMmrfDpdAptLabPaBiasUtilV7::ReadVoltageSetting() {
    ConfigReader reader(m_handle->GetCfg(), m_errorStatus);
    const std::string section = Format("%s %s Voltage Setting", RatName(), ModeName());
    std::string starts, stops;
    for (uint16_t p = 0; p < m_powerLevelCount; ++p) {
        starts += p == 0 ? "0.1" : ",0.1";
        stops += p == 0 ? "0.2" : ",0.2";
    }
    struct Sweep {
        const ConfigRow& row;
        const std::string& fallback;
        double* field;
        const char* line;  // logs each value
    };
    const Sweep sweeps[] = {
        {rows::kVccStart, starts, m_vccSetting.vccStart,
         "m_vccSetting.vccStart[vccIdx:%d] = %.10lf"},
        {rows::kVccStop, stops, m_vccSetting.vccStop, "m_vccSetting.vccStop[vccIdx:%d] = %.10lf"},
        {rows::kVccStep, starts, m_vccSetting.vccStep, "m_vccSetting.vccStep[vccIdx:%d] = %.10lf"},
    };
    for (const Sweep& sweep : sweeps) {
        const ConfigRow row = InSection(sweep.row, section.c_str());
        const std::vector<double> values =
            reader.RealList(row, RatName(), m_powerLevelCount, sweep.fallback.c_str());
        for (size_t p = 0; p < values.size(); ++p) {
            sweep.field[p] = values[p];
            Log(m_handleId, sweep.line, static_cast<int>(p), values[p]);
            if (sweep.field == m_vccSetting.vccStop && values[p] > kMostVccVolts) {
                LogError(m_handleId, "Cannot set LTE_VCC_Tuning_Stop greater than 5.2");
                reader.Refuse(row, RatName(), ConfigNumberText(values[p]), "above 5.2 V");
            }
        }
    }
}

void CMmrfDpdAptLabPaBiasUtilV7::CalculateVcc() {
    Log(m_handleId, "CMmrfDpdAptLabPaBiasUtilV7::CalculateVcc()");
    ConfigReader reader(m_handle->GetCfg(), m_errorStatus);
    const std::string section = Format("%s %s Voltage Setting", RatName(), ModeName());
    m_maxVccCount = 0;
    for (uint16_t p = 0; p < m_powerLevelCount; ++p) {
        Log(m_handleId, "m_powerLevelCount: %d, pwrIdx: %d", m_powerLevelCount, p);
        PowerSetting& level = m_powerSetting[p];
        if (level.flag == 0) {
            Log(m_handleId, "m_powerSetting[pwrIdx:%d] = false", p);
            level.vcc.clear();
            continue;
        }
        Log(m_handleId, "m_powerSetting[pwrIdx:%d] = true", p);
        const dpd_lab::VccSweepFault fault = dpd_lab::CalculateVccSweep(
            m_vccSetting.vccStart[p], m_vccSetting.vccStop[p], m_vccSetting.vccStep[p], &level.vcc);
        if (fault == dpd_lab::VccSweepFault::kStopBelowStart) {
            LogError(m_handleId, "vccStop must be greater than vccStart");
            reader.Refuse(InSection(rows::kVccStop, section.c_str()), RatName(),
                          ConfigNumberText(m_vccSetting.vccStop[p]),
                          "below the start " + ConfigNumberText(m_vccSetting.vccStart[p]));
        }
        if (fault == dpd_lab::VccSweepFault::kTooMany) {
            reader.Refuse(InSection(rows::kVccStep, section.c_str()), RatName(),
                          ConfigNumberText(m_vccSetting.vccStep[p]),
                          "more supply levels than the dc2dc table's 52");
        }
        level.vccCount = static_cast<uint16_t>(level.vcc.size());
        Log(m_handleId, "m_powerSetting[pwrIdx:%d].vccCount = %d", p, level.vccCount);
        for (size_t i = 0; i < level.vcc.size(); ++i) {
            Log(m_handleId, "m_powerSetting[%d].vcc[%d] = %f", p, static_cast<int>(i),
                static_cast<double>(static_cast<float>(level.vcc[i])));
        }
        m_maxVccCount = std::max(m_maxVccCount, level.vccCount);
    }
}

// The band and route name the caller's INI section; the power needs the section alone.
void CMmrfDpdAptLabPaBiasUtilV7::GetTargetTxPower(uint16_t pwrIdx, uint16_t groupDelayCase,
                                                  uint16_t /*band*/, uint16_t /*route*/,
                                                  const char* iniSection, double* pccPower,
                                                  double* sccPower, double* targetPower) {
    if (groupDelayCase >= et_lab::kGroupDelayCases || pwrIdx >= m_powerLevelCount) {
        CQuorErrorStatus status = m_errorStatus;
        char detail[96];
        std::snprintf(detail, sizeof detail, "group-delay case %d, power level %d", groupDelayCase,
                      pwrIdx);
        status.SetError(3000, detail);
        throw status;
    }
    const uint16_t b = et_lab::RbEtmOf(groupDelayCase).etmIdx;
    const uint16_t bwClass = dpd_lab::BandwidthClass(b);
    const bool full =
        et_lab::RbRowOf(IsLte() ? et_lab::LabRat::kLte : et_lab::LabRat::kNr, groupDelayCase)
            .isFullRb != 0;
    const LabCommonSetting& s = m_labCommonSetting;
    double power = 0.0;
    if (s.txIsManualMode != 0) {
        power = IsLte() ? (full ? s.lteTxFullRb[bwClass] : s.lteTxPartialRb[bwClass])
                        : (full ? s.nrTxOuterRb[bwClass] : s.nrTxEdgeRb[bwClass]);
    } else {
        ConfigReader reader(m_handle->GetIni(), m_errorStatus, 2002);
        const ConfigRow row = InSection(rows::kPaControlPrf, iniSection);
        std::string fallback = "20";
        for (uint16_t p = 1; p < m_powerLevelCount; ++p) {
            fallback += ",20";
        }
        const std::vector<double> prf =
            reader.RealList(row, nullptr, m_powerLevelCount, fallback.c_str());
        // A list without this level's entry leaves no power to transmit at.
        if (prf.size() <= pwrIdx) {
            reader.Refuse(row, nullptr, reader.Raw(row, nullptr, fallback.c_str()),
                          "Number of Pa control prf " + std::to_string(prf.size()) +
                              ", power level " + std::to_string(pwrIdx) + " needs " +
                              std::to_string(pwrIdx + 1));
        }
        power = prf[pwrIdx];
    }
    *pccPower = power;
    *targetPower = power;
    if (IsLte()) {
        *sccPower = power;
        if (bwClass == 1 || bwClass == 2) {
            SplitCaTxPower(5, static_cast<uint16_t>(b - 4), pccPower, sccPower);
        }
    }
}

void CMmrfDpdAptLabPaBiasUtilV7::SplitCaTxPower(uint16_t pccClass, uint16_t sccBandwidthIndex,
                                                double* pcc, double* scc) const {
    et_lab::SplitCaTxPower(pccClass, sccBandwidthIndex, pcc, scc);
}

const CMmrfLabPaBiasProcessorV7& CMmrfDpdAptLabPaBiasUtilV7::Processor() const {
    if (!m_processor) {
        CQuorErrorStatus status = m_errorStatus;
        status.SetError(3000, "the PA-bias processor is built by ParseCalibrationConfig");
        throw status;
    }
    return *m_processor;
}

void CMmrfDpdAptLabPaBiasUtilV7::GetPaBiasTuningFrequency() {
    Processor();
    m_processor->GetPaBiasTuningFrequency(m_ratCode);
}

void CMmrfDpdAptLabPaBiasUtilV7::SetPaBias(uint16_t cwIdx) {
    Processor();
    m_processor->SetPaBias(static_cast<uint8_t>(m_ratCode), cwIdx);
}

void CMmrfDpdAptLabPaBiasUtilV7::ResetPaBias() {
    Processor();
    m_processor->ResetPaBias(m_ratCode);
}

uint16_t CMmrfDpdAptLabPaBiasUtilV7::GetTotalPaBiasCodeWordNum() const {
    return Processor().GetTotalPaBiasCodeWordNum();
}

uint16_t CMmrfDpdAptLabPaBiasUtilV7::GetPaBiasCodeWordNum(uint32_t routeIdx,
                                                          uint32_t febwIdx) const {
    return Processor().GetPaBiasCodeWordNum(routeIdx, febwIdx);
}

const PaBiasFreqInfo* CMmrfDpdAptLabPaBiasUtilV7::GetPaBiasFreqUse(uint32_t routeIdx,
                                                                   uint32_t febwIdx) const {
    return Processor().GetPaBiasFreqUse(routeIdx, febwIdx);
}

const PaBiasCodeWord* CMmrfDpdAptLabPaBiasUtilV7::GetPaBiasCodeWord(uint32_t routeIdx,
                                                                    uint32_t febwIdx,
                                                                    uint32_t cwIdx) const {
    return Processor().GetPaBiasCodeWord(routeIdx, febwIdx, cwIdx);
}

}  // namespace QUORCalibrationLibrary
