// The second-coupler data unit: its evaluation and its blocks. Every frequency is measured
// with one step per PA mode; the middle channel's detector offset gives each mode's new
// coupler loss, and every frequency's offset against it the coupler's sub-band
// compensation, always in 1/32 dB. Arithmetic as in the Tx evaluation, the middle-channel
// offset in double precision; no value narrowed beyond its table.

#include <cmath>
#include <cstring>
#include <string>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kEvaluate =
    "QUORCalibrationLibrary::CTxMultiCplCalibrationDataUnit::EvaluateCalibrationResult";
constexpr double kScale = 32.0;

}  // namespace

bool CTxMultiCplCalibrationDataUnit::EvaluateCalibrationResult(const TxReport& report) {
    Log(m_logHandle, "%s() %s calUnit%d", kEvaluate, RatName(), m_unitIdx);
    if (!m_carkitList.empty() && Sources().IsBypassCarkit(m_carkitList[0])) {
        Log(m_logHandle,
            "%s() TX Mutli Cpl calUnit%d band:%d, carkit:%d is bypass cal. So bypass its TX "
            "Multi Cpl evaluation !!!",
            kEvaluate, m_unitIdx, m_band, m_carkitList[0]);
        return true;
    }
    TxCalTableSet& result = m_txCalTable[kTxSetResult];
    const size_t frequencies = m_freqKhzList.size();
    CheckTxReportSizes(report, frequencies, kEvaluate);
    if (m_midChannelIdx >= frequencies) {
        FailLogged(3000, kEvaluate,
                   "%s() m_vecMidChannelIndexInIni = %d >= %d, unexpected condition", kEvaluate,
                   m_midChannelIdx, static_cast<int>(frequencies));
    }
    if (result.m_pa_level_handle.size() < result.m_pa_section_used) {
        FailLogged(
            3000, kEvaluate,
            "%s() m_pa_level_handle.size() = %d < m_pa_section_used = %d, unexpected condition",
            kEvaluate, static_cast<int>(result.m_pa_level_handle.size()), result.m_pa_section_used);
    }
    if (result.m_couplerLoss.size() < result.m_pa_mode_used) {
        FailLogged(3000, kEvaluate,
                   "%s() m_couplerLoss.size() = %d < m_pa_mode_used = %d, unexpected condition",
                   kEvaluate, static_cast<int>(result.m_couplerLoss.size()), result.m_pa_mode_used);
    }
    const float backoff = EvaluationBackoff(
        kEvaluate, "%s() evaluate Tx Multi Coupler result with power_backoff: %f");
    LogInfo(
        m_logHandle, "%s",
        ("   " + std::string(RatName()) + " TX Multi Coupler result Band: " +
         std::to_string(m_band) + ", Cal Idx: " + std::to_string(m_calIdx) +
         ", State Idx: " + std::to_string(m_stateIdx) + "), Mrx Idx = " + std::to_string(m_mrxIdx) +
         ", TX BW Index: " + std::to_string(m_bwIdx) + ", TX BW KHZ: " + std::to_string(m_bwKhz))
            .c_str());
    const std::string rule(95, '=');
    Log(m_logHandle, "%s", rule.c_str());
    LogNoHeader(m_logHandle,
                "[Evaluate %s TX Subband Channel calibration result calUnit%d, Band: %d, Cal Idx: "
                "%d, State Idx: %d, Mrx Idx = %d, TX BW Index: %d, TX BW KHZ: %d]",
                RatName(), m_unitIdx, m_band, m_calIdx, m_stateIdx, m_mrxIdx, m_bwIdx, m_bwKhz);
    LogSubbandFormulas();
    Log(m_logHandle,
        "Mid Channel PD CPL = Current Mid Channel PD CPL + (Mid Channel PD Report + Backoff - Mid "
        "Channel Measured Power");

    // Report entry f must hold a step per PA mode in every field.
    const auto checkEntry = [&](size_t f, size_t m) {
        // Each field with its line (frequency, count, step, the entry's size).
        const std::pair<const char*, size_t> fields[] = {
            {"instMeasuredPwr array size is invalid, freqIdx = %d >= %d, or stepIdx = %d >= %d",
             report.instMeasuredPwr[f].size()},
            {"pd array size is invalid, freqIdx = %d >= %d, or stepIdx = %d >= %d",
             report.pd[f].size()},
            {"degree array size is invalid, freqIdx = %d >= %d, or stepIdx = %d >= %d",
             report.degree[f].size()},
            {"pa_temp_comp array size is invalid, freqIdx = %d >= %d, or stepIdx = %d >= %d",
             report.pa_temp_comp[f].size()},
            {"pd_temp_comp array size is invalid, freqIdx = %d >= %d, or stepIdx = %d >= %d",
             report.pd_temp_comp[f].size()}};
        for (const auto& [line, size] : fields) {
            if (m >= size) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("freqIdx or stepIdx"), line,
                           static_cast<int>(f), static_cast<int>(frequencies), static_cast<int>(m),
                           static_cast<int>(size));
            }
        }
    };
    for (size_t m = 0; m < result.m_pa_mode_used; ++m) {
        checkEntry(m_midChannelIdx, m);
    }
    for (size_t f = 0; f < frequencies; ++f) {
        LogTxFrequencyLine(m_logHandle, f);
        Log(m_logHandle,
            "Power Step, Frequency, Mid Channel Measured Power, PA Mode, PD report, Subband "
            "Measured Power, Mid Channel PD Offset, Backoff,   New PD CPL Offset, Temperature, PA "
            "Temperature Compensation, PD Temperature Compensation");
        for (size_t m = 0; m < result.m_pa_mode_used; ++m) {
            checkEntry(f, m);
            if (m >= result.m_cpl_sub_compensate_value.size()) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"),
                           "m_cpl_sub_compensate_value array size is invalid, stepIdx = %d >= %d",
                           static_cast<int>(m),
                           static_cast<int>(result.m_cpl_sub_compensate_value.size()));
            }
            if (f >= result.m_cpl_sub_compensate_value[m].size()) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("freqIdx"),
                           "m_cpl_sub_compensate_value array size is invalid, freqIdx = %d >= %d",
                           static_cast<int>(f),
                           static_cast<int>(result.m_cpl_sub_compensate_value[m].size()));
            }
            const int step = m < result.m_pa_level_idx.size() ? result.m_pa_level_idx[m] : -1;
            const float ps = static_cast<float>(report.instMeasuredPwr[f][m]);
            const float pm = static_cast<float>(report.instMeasuredPwr[m_midChannelIdx][m]);
            const float rs = TxDb(static_cast<int16_t>(report.pd[f][m]));
            const float rm = TxDb(static_cast<int16_t>(report.pd[m_midChannelIdx][m]));
            const double midOffset = static_cast<double>(rm) + backoff - pm;
            int16_t value =
                Stored16(std::trunc((static_cast<double>(rs) + backoff - ps - midOffset) * kScale),
                         "cplSubComp", kEvaluate);
            result.m_cpl_sub_compensate_value[m][f] = value;
            if (f == m_midChannelIdx) {
                const float c = TxDb(result.m_couplerLoss[m]);
                value = Stored16(std::trunc(32.0 * c + 32.0 * midOffset), "couplerLoss", kEvaluate);
                result.m_couplerLoss[m] = value;
            }
            Log(m_logHandle,
                "%10d,%10d,%27.5f,%8d,%10.5f,%23.5f,%22.5f,%8.3f,%7d (%10.5f),%12d,%28d,%28d", step,
                m_freqKhzList[f], pm, static_cast<int>(m), rs, ps, midOffset, backoff, value,
                value / kScale, static_cast<int16_t>(report.degree[f][m]),
                static_cast<int16_t>(report.pa_temp_comp[f][m]),
                static_cast<int16_t>(report.pd_temp_comp[f][m]));
        }
    }
    Log(m_logHandle, "%s", rule.c_str());
    return true;
}

std::vector<MmtstTxMultiCplBlock> CTxMultiCplCalibrationDataUnit::ComposeBaseCalDataList(
    uint8_t which) const {
    const TxCalTableSet& set = m_txCalTable[which == kTxSetInitial ? kTxSetInitial : kTxSetResult];
    std::vector<MmtstTxMultiCplBlock> list(NvramBlockCount());
    for (size_t b = 0; b < list.size(); ++b) {
        MmtstTxMultiCplBlock& block = list[b];
        std::memset(&block, 0, sizeof block);
        const size_t first = b * kTxBlockFrequencies;
        block.band = m_band;
        block.calRoomTemperatureIndex = set.m_temp_idx;
        Log(m_logHandle, "calData.bandindex = %d, calData.calroomtempidx = %d", block.band,
            block.calRoomTemperatureIndex);
        for (size_t k = 0; k < kTxBlockPaModes && k < set.m_couplerLoss.size(); ++k) {
            block.couplerLoss[k] = set.m_couplerLoss[k];
            Log(m_logHandle, "calData.multi_cpl_level_handle[%d].multi_coupler_loss = %d",
                static_cast<int>(k), block.couplerLoss[k]);
        }
        for (size_t f = 0; f < kTxBlockFrequencies && first + f < m_freqKhzList.size(); ++f) {
            block.frequencyKhz[f] = m_freqKhzList[first + f];
            Log(m_logHandle, "calData.subband_freq_khz[%d] = %d", static_cast<int>(f),
                block.frequencyKhz[f]);
        }
        for (size_t k = 0; k < kTxBlockPaModes && k < set.m_pa_level_idx.size(); ++k) {
            block.mode[k].prfIndex = set.m_pa_level_idx[k];
            Log(m_logHandle, "calData.sub_multi_cpl_comp[%d].pa_level_idx = %d",
                static_cast<int>(k), static_cast<int8_t>(block.mode[k].prfIndex));
        }
        for (size_t k = 0; k < kTxBlockPaModes && k < set.m_pd_temp_offset.size(); ++k) {
            const std::vector<int16_t>& row = set.m_pd_temp_offset[k];
            for (size_t j = 0; j < kTemperatureOffsets && j < row.size(); ++j) {
                block.mode[k].detectorTemperatureOffset[j] = row[j];
                Log(m_logHandle,
                    "calData.sub_multi_cpl_comp[%d].multi_cpl_temp_compensate_value[%d] = %d",
                    static_cast<int>(k), static_cast<int>(j), row[j]);
            }
        }
        for (size_t k = 0; k < kTxBlockPaModes && k < set.m_cpl_sub_compensate_value.size(); ++k) {
            const std::vector<int16_t>& row = set.m_cpl_sub_compensate_value[k];
            for (size_t f = 0; f < kTxBlockFrequencies && first + f < row.size(); ++f) {
                block.mode[k].detector[f] = row[first + f];
                Log(m_logHandle,
                    "calData.sub_multi_cpl_comp[%d].multi_cpl_sub_compensate_value[%d] = %d",
                    static_cast<int>(k), static_cast<int>(f), row[first + f]);
            }
        }
    }
    return list;
}

}  // namespace QUORCalibrationLibrary
