// The Tx evaluation: the mid channel's measured powers and detector readings give the new PA
// gain of every section and the new coupler loss of every PA mode; each other calibrated
// frequency gives the PA gain and coupler-loss offsets of every mode against the mid channel.
// dB operands are 32-bit floats, the combination is double, truncated toward zero; a value
// the table cannot hold fails instead of wrapping.

#include <cmath>
#include <string>

#include "fhc/calibration_data_unit.h"
#include "fhc/tx_evaluation_support.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kMethod =
    "QUORCalibrationLibrary::CTxCalibrationDataUnit::EvaluateCalibrationResult";
constexpr const char* kPowerDiff = "power Diff of measure power and Prf";
constexpr double kLsb = kTxLsbDb;

}  // namespace

bool CTxCalibrationDataUnit::IsBypassedTx(const char* method) const {
    if (m_bypassTxCarkit) {
        Log(m_logHandle,
            "%s() TX calUnit%d band:%d, fe:%d is bypass cal. So bypass its TX evaluation !!!",
            method, m_unitIdx, m_band, m_feIdx);
    }
    return m_bypassTxCarkit;
}

void CTxCalibrationDataUnit::CheckTxReportSizes(const TxReport& report, size_t expected,
                                                const char* method) const {
    // Each field with its line (method, its size, the expected count), tested in this order.
    const std::pair<const char*, size_t> sizes[] = {
        {"%s() usedPwrStepNum.size() %d != %d, unexpected condition", report.usedPwrStepNum.size()},
        {"%s() instMeasuredPwr.size() %d != %d, unexpected condition",
         report.instMeasuredPwr.size()},
        {"%s() pd.size() %d != %d, unexpected condition", report.pd.size()},
        {"%s() degree.size() %d != %d, unexpected condition", report.degree.size()},
        {"%s() pa_temp_comp.size() %d != %d, unexpected condition", report.pa_temp_comp.size()},
        {"%s() pd_temp_comp.size() %d != %d, unexpected condition", report.pd_temp_comp.size()}};
    for (const auto& [line, size] : sizes) {
        if (size != expected) {
            FailLogged(3000, method, line, method, static_cast<int>(size),
                       static_cast<int>(expected));
        }
    }
}

float CTxCalibrationDataUnit::EvaluationBackoff(const char* method, const char* line) const {
    if (Sources().IsTpwoSetGetCapable()) {
        return 0.0f;
    }
    const float backoff = m_txCalTable[kTxSetResult].m_wanted_power_offset;
    Log(m_logHandle, line, method, backoff);
    return backoff;
}

void CTxCalibrationDataUnit::PowerDiffLimits(double* min, double* max, const char* method) const {
    if (!GetPowerDiffCriterion(m_unitIdx, min, max)) {
        LogError(m_logHandle, "Get Power Diff criterion failed, unit = %d", m_unitIdx);
        Fail(3000, method);
    }
}

void CTxCalibrationDataUnit::CheckMidChannelCalibrated(const std::vector<int8_t>& flags,
                                                       const char* method) const {
    if (m_midChannelIdx >= flags.size() || flags[m_midChannelIdx] != 1) {
        LogError(m_logHandle,
                 "Middle channel is not calibrated. %s, Band: %d, Cal Idx: %d, BW Idx:%d",
                 RatName(), m_band, m_calIdx, m_bwIdx);
        Fail(3000, method);
    }
}

void CTxCalibrationDataUnit::LogTxResultSummary() const {
    LogInfo(m_logHandle,
            "   %s TX result Band: %d, Cal Idx: %d, Sx Idx: (%s), Fe Idx = %d, TX BW "
            "Index: %d, TX BW KHZ: %d, Carkit: (%s)",
            RatName(), m_band, m_calIdx, JoinedNumbers(m_sxIdxList).c_str(), m_feIdx, m_bwIdx,
            m_bwKhz, JoinedNumbers(m_carkitList).c_str());
}

void CTxCalibrationDataUnit::LogTxEvaluationTitle(bool midChannel) const {
    LogNoHeader(m_logHandle,
                midChannel ? "[Evaluate %s TX Mid Channel calibration result calUnit%d, Band: %d, "
                             "Cal Idx: %d, Sx Idx: (%s), Fe Idx = %d, TX BW Index: %d, TX BW KHZ: "
                             "%d, carkit: (%s)]"
                           : "[Evaluate %s TX Subband Channel calibration result calUnit%d, Band: "
                             "%d, Cal Idx: %d, Sx Idx: (%s), Fe Idx = %d, TX BW Index: %d, TX BW "
                             "KHZ: %d, carkit: (%s)]",
                RatName(), m_unitIdx, m_band, m_calIdx, JoinedNumbers(m_sxIdxList).c_str(), m_feIdx,
                m_bwIdx, m_bwKhz, JoinedNumbers(m_carkitList).c_str());
}

void CTxCalibrationDataUnit::LogSubbandFormulas() const {
    Log(m_logHandle,
        "Mid Channel PD Offset = Mid Channel PD Report + Backoff - Mid Channel "
        "Measured Power");
    Log(m_logHandle,
        "New PD CPL Offset = Subband PD report + Backoff- Subband Measured Power - "
        "Mid Channel PD Offset - 0(ignored subband PD response)");
    Log(m_logHandle,
        "New PA Gain Offset = Subband Measured Power - Mid Channel Measured Power%s - 0(ignored "
        "subband PA gain response)",
        m_readPaSubCompFromIni ? "+ Initial PA Gain Offset" : "");
}

bool CTxCalibrationDataUnit::IsSubbandToEvaluate(size_t f, const std::vector<int8_t>& flags) const {
    if (f == m_midChannelIdx) {
        return false;
    }
    LogTxFrequencyLine(m_logHandle, f);
    // Mends a flag of 2 the plan measured being read as skipped: any non-zero flag is
    // calibrated.
    if (f >= flags.size() || flags[f] == 0) {
        Log(m_logHandle, "This frequency is not calibrated.");
        return false;
    }
    return true;
}

void CTxCalibrationDataUnit::CheckNewPaGain(float diff, double min, double max, double newGain,
                                            int form) const {
    static constexpr const char* kFormNames[] = {"instMeasuredPwr", "instMeasuredPwrTb0",
                                                 "instMeasuredPwrTb1"};
    static constexpr const char* kOutOfRange[] = {
        "instMeasuredPwr - prf = powerDiff(%f) is out of range [%f,%f]",
        "instMeasuredPwrTb0 - prf = powerDiff(%f) is out of range [%f,%f]",
        "instMeasuredPwrTb1 - prf = powerDiff(%f) is out of range [%f,%f]"};
    const char* formName = kFormNames[form];
    if (m_calDataType == CAL_DATA_TX && (diff < min || diff > max)) {
        LogError(m_logHandle, kOutOfRange[form], diff, min, max);
        Fail(4000, kPowerDiff);
    }
    // A gain outside the 16-bit table is no gain the phone can store.
    if (newGain < 0.0 || newGain > 65535.0) {
        LogError(m_logHandle, "%s - prf gives PA gain %.0f (1/32 dB) outside 0..65535", formName,
                 newGain);
        Fail(4000, kPowerDiff);
    }
}

int16_t CTxCalibrationDataUnit::Stored16(double value, const char* what, const char* method) const {
    if (value < -32768.0 || value > 32767.0) {
        FailLogged(3000, ErrorDetailIndexOutOfRange(what),
                   "%s() %s = %.0f outside the 16-bit table", method, what, value);
    }
    return static_cast<int16_t>(value);
}

bool CTxCalibrationDataUnit::EvaluateCalibrationResult(const TxReport& report) {
    Log(m_logHandle, "%s() %s calUnit%d", kMethod, RatName(), m_unitIdx);
    if (IsBypassedTx(kMethod)) {
        return true;
    }
    const TxCalTableSet& initial = m_txCalTable[kTxSetInitial];
    TxCalTableSet& result = m_txCalTable[kTxSetResult];

    const std::vector<int8_t> flags = FrequencyFlags();
    size_t expected = 0;
    for (const int8_t flag : flags) {
        expected += flag != 0 ? 1 : 0;
    }
    const size_t calibrated = expected;
    const bool table1 = m_isApt2 && result.m_pa_section_used1 != 0;
    expected += table1 ? 1 : 0;
    CheckTxReportSizes(report, expected, kMethod);
    const size_t frequencies = m_freqKhzList.size();
    if (m_midChannelIdx >= frequencies) {
        FailLogged(3000, kMethod, "%s() m_vecMidChannelIndexInIni = %d >= %d, unexpected condition",
                   kMethod, m_midChannelIdx, static_cast<int>(frequencies));
    }
    if (result.m_pa_level_handle.size() < result.m_pa_section_used) {
        FailLogged(
            3000, kMethod,
            "%s() m_pa_level_handle.size() = %d < m_pa_section_used = %d, unexpected condition",
            kMethod, static_cast<int>(result.m_pa_level_handle.size()), result.m_pa_section_used);
    }
    // The dynamic-VCC records are tested also in the plain form, whose read keeps them too.
    if (result.m_pa_level_handle_v9_dym_vcc.size() <
        (m_isApt2 ? std::max(result.m_pa_section_used, result.m_pa_section_used1)
                  : result.m_pa_section_used)) {
        FailLogged(3000, kMethod,
                   "%s() m_pa_level_handle_v9_dym_vcc.size() = %d < "
                   "m_pa_section_used = %d, unexpected condition",
                   kMethod, static_cast<int>(result.m_pa_level_handle_v9_dym_vcc.size()),
                   result.m_pa_section_used);
    }
    if (result.m_couplerLoss.size() < result.m_pa_mode_used) {
        FailLogged(3000, kMethod,
                   "%s() m_couplerLoss.size() = %d < m_pa_mode_used = %d, unexpected condition",
                   kMethod, static_cast<int>(result.m_couplerLoss.size()), result.m_pa_mode_used);
    }
    // Set 0 drives the loops: it must hold what they read.
    const size_t sections = initial.m_pa_section_used;
    if ((m_isApt2 ? initial.m_pa_level_handle_v9_dym_vcc.size() <
                        std::max<size_t>(sections, initial.m_pa_section_used1)
                  : initial.m_pa_level_handle.size() < sections) ||
        initial.m_pa_level_idx.size() < initial.m_pa_mode_used ||
        initial.m_couplerLoss.size() < initial.m_pa_mode_used ||
        result.m_pa_level_handle.size() < sections ||
        result.m_couplerLoss.size() < initial.m_pa_mode_used ||
        (m_isApt2 && result.m_pa_level_handle_v9_dym_vcc.size() <
                         std::max<size_t>(sections, initial.m_pa_section_used1))) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("m_pa_section_used"),
                   "%s() initial tables shorter than their counts", kMethod);
    }

    const float backoff =
        EvaluationBackoff(kMethod, "%s() evaluate APC result with power_backoff: %f");
    double diffMin = 0.0;
    double diffMax = 0.0;
    PowerDiffLimits(&diffMin, &diffMax, kMethod);
    const uint32_t midKhz = m_freqKhzList[m_midChannelIdx];
    CheckMidChannelCalibrated(flags, kMethod);
    const int rm = CalibratedPosition(flags, m_midChannelIdx);
    Log(m_logHandle,
        "m_vecMidChannelIndexInIni = %d (rptIdx=%d), midChannelFrequency %d, m_pa_section_used = "
        "%d, m_pa_mode_used = %d",
        m_midChannelIdx, rm, midKhz, result.m_pa_section_used, result.m_pa_mode_used);
    LogTxResultSummary();
    LogTxEvaluationTitle(true);
    LogTxFrequencyLine(m_logHandle, m_midChannelIdx);
    Log(m_logHandle,
        "Power Step, Frequency, Current PA Gain,    Prf, Measured Power, Difference "
        "of Prf & Measured Power, Backoff, New PA Gain = Current PA Gain - (Prf + "
        "Backoff - Measured Power), Temperature, PA Temperature Compensation");

    // One table's sections, highest first, on report entry `at`.
    const auto paGains = [&](size_t count, int at, int table) {
        size_t i = 0;
        for (size_t s = count; s-- > 0; ++i) {
            const std::pair<const char*, size_t> steps[] = {
                {"%s() instPwrIdx = %d >= instMeasuredPwr[%d].size() = %d",
                 report.instMeasuredPwr[at].size()},
                {"%s() instPwrIdx = %d >= pa_temp_comp[%d].size() = %d",
                 report.pa_temp_comp[at].size()},
                {"%s() instPwrIdx = %d >= degree[%d].size() = %d", report.degree[at].size()}};
            for (const auto& [line, size] : steps) {
                if (i >= size) {
                    FailLogged(3000, ErrorDetailIndexOutOfRange("instPwrIdx"), line, kMethod,
                               static_cast<int>(i), at, static_cast<int>(size));
                }
            }
            const int16_t prf = m_isApt2 ? initial.m_pa_level_handle_v9_dym_vcc[s].prf
                                         : initial.m_pa_level_handle[s].prf;
            const uint16_t gain = m_isApt2 ? initial.m_pa_level_handle_v9_dym_vcc[s].paGain[table]
                                           : initial.m_pa_level_handle[s].paGain;
            const float p = TxDb(prf);
            const float g = TxDb(gain);
            const float measured = static_cast<float>(report.instMeasuredPwr[at][i]);
            const float d = measured - p;
            const double newGain = std::trunc(static_cast<double>(g) * 32.0 -
                                              (static_cast<double>(p) + backoff - measured) * 32.0);
            const int form = m_isApt2 ? 1 + table : 0;
            // The gain is stored before the limits are tested, so that a section the check
            // refuses shows what it measured; one the table cannot hold is never stored.
            if (newGain >= 0.0 && newGain <= 65535.0) {
                if (m_isApt2) {
                    result.m_pa_level_handle_v9_dym_vcc[s].paGain[table] =
                        static_cast<uint16_t>(newGain);
                } else {
                    result.m_pa_level_handle[s].paGain = static_cast<uint16_t>(newGain);
                }
            }
            Log(m_logHandle,
                m_isApt2
                    ? (table == 0
                           ? "%5d(Tb0),%10d,%16.5f,%7.3f,%15.5f,%35.5f,%8.3f,%12d (%.5f),%54d,%28d"
                           : "%5d(Tb1),%10d,%16.5f,%7.3f,%15.5f,%35.5f,%8.3f,%12d (%.5f),%54d,%28d")
                    : "%10d,%10d,%16.5f,%7.3f,%15.5f,%35.5f,%8.3f,%12d (%.5f),%54d,%28d",
                static_cast<int>(s), midKhz, g, p, measured, d, backoff, static_cast<int>(newGain),
                newGain * kLsb, static_cast<int16_t>(report.degree[at][i]),
                static_cast<int16_t>(report.pa_temp_comp[at][i]));
            CheckNewPaGain(d, diffMin, diffMax, newGain, form);
        }
    };
    paGains(sections, rm, 0);
    if (table1) {
        paGains(initial.m_pa_section_used1, static_cast<int>(calibrated), 1);
    }

    const auto stored16 = [&](double value, const char* what) {
        return Stored16(value, what, kMethod);
    };
    LogTxFrequencyLine(m_logHandle, m_midChannelIdx);
    Log(m_logHandle,
        "Power Step, Frequency, Current PD CPL, PD Report, Measured Power, New PD CPL "
        "= Current PD CPL + (PD Report + Backoff - Measured Power), Temperature, PD "
        "Temperature Compensation");
    const auto midStep = [&](size_t m) {
        const int k =
            static_cast<int>(sections) - 1 - static_cast<int8_t>(initial.m_pa_level_idx[m]);
        const std::pair<const char*, size_t> steps[] = {
            {"%s() dataPwrIdx = %d >= instMeasuredPwr[%d].size() = %d",
             report.instMeasuredPwr[rm].size()},
            {"%s() dataPwrIdx = %d >= pd_temp_comp[%d].size() = %d",
             report.pd_temp_comp[rm].size()},
            {"%s() dataPwrIdx = %d >= degree[%d].size() = %d", report.degree[rm].size()},
            {"%s() dataPwrIdx = %d >= pd[%d].size() = %d", report.pd[rm].size()}};
        for (const auto& [line, size] : steps) {
            if (k < 0 || static_cast<size_t>(k) >= size) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("dataPwrIdx"), line, kMethod, k, rm,
                           static_cast<int>(size));
            }
        }
        return static_cast<size_t>(k);
    };
    for (size_t m = 0; m < initial.m_pa_mode_used; ++m) {
        const size_t k = midStep(m);
        const float c = TxDb(initial.m_couplerLoss[m]);
        const float r = TxDb(static_cast<int16_t>(report.pd[rm][k]));
        const float measured = static_cast<float>(report.instMeasuredPwr[rm][k]);
        const double loss =
            stored16(std::trunc(32.0 * c + 32.0 * (static_cast<double>(r) + backoff - measured)),
                     "couplerLoss");
        Log(m_logHandle, "%10d,%10d,%15.5f,%10.5f,%15.5f,%15d (%.5f),%54d,%28d",
            static_cast<int>(m), midKhz, c, r, measured, static_cast<int>(loss), loss * kLsb,
            static_cast<int16_t>(report.degree[rm][k]),
            static_cast<int16_t>(report.pd_temp_comp[rm][k]));
        result.m_couplerLoss[m] = static_cast<int16_t>(loss);
    }
    const std::string rule(95, '=');
    Log(m_logHandle, "%s", rule.c_str());
    LogTxEvaluationTitle(false);
    LogSubbandFormulas();
    const double scale = m_subCompScale;
    for (size_t f = 0; f < frequencies; ++f) {
        if (!IsSubbandToEvaluate(f, flags)) {
            continue;
        }
        const int rf = CalibratedPosition(flags, f);
        Log(m_logHandle,
            "Power Step, Frequency, Mid Channel Measured Power, PA Mode, PD report, "
            "Subband Measured Power, Mid Channel PD Offset, Backoff, Initial PA Gain "
            "Offset,   New PD CPL Offset,  New PA Gain Offset, Temperature, PA "
            "Temperature Compensation, PD Temperature Compensation");
        for (size_t m = 0; m < initial.m_pa_mode_used; ++m) {
            const size_t q = initial.m_pa_level_idx[m];
            const size_t k = midStep(m);
            const std::pair<const char*, size_t> steps[] = {
                {"instMeasuredPwr array size is invalid, stepIdx = %d >= %d",
                 report.instMeasuredPwr[rf].size()},
                {"pd array size is invalid, stepIdx = %d >= %d", report.pd[rf].size()},
                {"degree array size is invalid, stepIdx = %d >= %d", report.degree[rf].size()},
                {"pa_temp_comp array size is invalid, stepIdx = %d >= %d",
                 report.pa_temp_comp[rf].size()},
                {"pd_temp_comp array size is invalid, stepIdx = %d >= %d",
                 report.pd_temp_comp[rf].size()}};
            for (const auto& [line, size] : steps) {
                if (m >= size) {
                    FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"), line,
                               static_cast<int>(m), static_cast<int>(size));
                }
            }
            // Each sub-band row with its two lines; the PA row's has no comma before freqIdx,
            // as callers match it.
            const struct {
                std::vector<std::vector<int16_t>>* table;
                const char* stepLine;
                const char* freqLine;
            } rows[] = {{&result.m_pa_sub_compensate_value,
                         "m_pa_sub_compensate_value array size is invalid, stepIdx = %d >= %d",
                         "m_pa_sub_compensate_value array size is invalid freqIdx = %d >= %d"},
                        {&result.m_cpl_sub_compensate_value,
                         "m_cpl_sub_compensate_value array size is invalid, stepIdx = %d >= %d",
                         "m_cpl_sub_compensate_value array size is invalid, freqIdx = %d >= %d"}};
            for (const auto& row : rows) {
                if (m >= row.table->size()) {
                    FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"), row.stepLine,
                               static_cast<int>(m), static_cast<int>(row.table->size()));
                }
                if (f >= (*row.table)[m].size()) {
                    FailLogged(3000, ErrorDetailIndexOutOfRange("freqIdx"), row.freqLine,
                               static_cast<int>(f), static_cast<int>((*row.table)[m].size()));
                }
            }
            const float ps = static_cast<float>(report.instMeasuredPwr[rf][m]);
            const float pm = static_cast<float>(report.instMeasuredPwr[rm][k]);
            int16_t initialOffset = 0;
            if (m_readPaSubCompFromIni) {
                if (m >= initial.m_pa_sub_compensate_value.size() ||
                    f >= initial.m_pa_sub_compensate_value[m].size()) {
                    FailLogged(3000, ErrorDetailIndexOutOfRange("freqIdx"),
                               "initial m_pa_sub_compensate_value holds no freqIdx = %d",
                               static_cast<int>(f));
                }
                initialOffset = initial.m_pa_sub_compensate_value[m][f];
            }
            const double gainOffset = stored16(
                std::trunc(initialOffset + (static_cast<double>(ps) - pm) * scale), "paSubComp");
            const float rs = TxDb(static_cast<int16_t>(report.pd[rf][m]));
            const float rmid = TxDb(static_cast<int16_t>(report.pd[rm][k]));
            const float midOffset = static_cast<float>(static_cast<double>(rmid) + backoff - pm);
            const double lossOffset =
                stored16(std::trunc((static_cast<double>(rs) + backoff - ps - midOffset) * scale),
                         "cplSubComp");
            result.m_pa_sub_compensate_value[m][f] = static_cast<int16_t>(gainOffset);
            result.m_cpl_sub_compensate_value[m][f] = static_cast<int16_t>(lossOffset);
            const uint8_t mode =
                q < initial.m_pa_level_handle.size() ? initial.m_pa_level_handle[q].paMode : 0;
            Log(m_logHandle,
                "%10d,%10d,%27.5f,%8d,%10.5f,%23.5f,%22.5f,%8.3f,%12d (%8.5f),%7d (%10.5f),%7d "
                "(%10.5f),%12d,%28d,%28d",
                static_cast<int>(q), m_freqKhzList[f], pm, mode, rs, ps, midOffset, backoff,
                initialOffset, initialOffset / scale, static_cast<int>(lossOffset),
                lossOffset / scale, static_cast<int>(gainOffset), gainOffset / scale,
                static_cast<int16_t>(report.degree[rf][m]),
                static_cast<int16_t>(report.pa_temp_comp[rf][m]),
                static_cast<int16_t>(report.pd_temp_comp[rf][m]));
        }
    }
    Log(m_logHandle, "%s", rule.c_str());
    return true;
}

}  // namespace QUORCalibrationLibrary
