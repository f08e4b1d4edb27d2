#pragma once
// The log lines the eighth- and ninth-generation ET items print of the phone's calibration:
// the start confirm's error entries and the calibration log's PA gain and VPA LUT results per
// entry. The two generations lay the records out differently but name their fields alike, so
// one template prints both.

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "platform/quor_core_mmrf_et_v8_records.h"

namespace QUORCalibrationLibrary {

// One line of the log: the first of an entry carries the log header, the others do not.
struct EtLogLine {
    bool header = false;
    std::string text;
};

// printf into a string of at most 255 characters.
inline std::string EtText(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string EtText(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

namespace et_log_detail {

// "%u," per value, the last comma removed.
template <typename T>
std::string UnsignedList(const T* values, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += std::to_string(values[i]) + ",";
    }
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

}  // namespace et_log_detail

// The start confirm's first `count` error entries (the caller bounds it by the confirm's room).
template <typename Error>
std::vector<std::string> EtStartErrorLines(const Error* errors, size_t count) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < count; ++i) {
        const Error& e = errors[i];
        lines.push_back(
            EtText("\n\t ET calibration log:\n\t subband_idx = %d, block_idx = %d, cbw = %d, "
                   "edge_loop_idx = %d, pa_lv_loop_idx =%d,\n \t rf_gain_loop_idx = %d, band = %d, "
                   "comp_route = %d, oa_route = %d, parameter0 = %d,\n\t parameter1 = %d, "
                   "parameter2 = %d, parameter3 = %d, agg_bw_khz = %u",
                   e.subbandIdx, e.blockIdx, e.cbw, e.edgeLoopIdx, e.paLvLoopIdx, e.rfGainLoopIdx,
                   e.band, e.compRoute, e.oaRoute, e.parameter[0], e.parameter[1], e.parameter[2],
                   e.parameter[3], e.aggBwKhz));
    }
    return lines;
}

// The lines of a log confirm's entries (at most three, three results each) from `records`
// (record 3 e + r); `closeGains` adds the empty line after an entry's PA gain results.
template <typename Record>
std::vector<EtLogLine> EtCalibrationLogLines(bool lte, const MmrfEtV8LogCnf& confirm,
                                             const Record* records, bool closeGains) {
    std::vector<EtLogLine> lines;
    const size_t entries = std::min<size_t>(confirm.numOfEntries, kMmrfEtV8LogEntries);
    for (size_t e = 0; e < entries; ++e) {
        const MmrfEtV8LogCnfEntry& entry = confirm.entries[e];
        const size_t results = std::min<size_t>(entry.numOfResults, kMmrfEtV8LogRecordsPerEntry);
        lines.push_back(
            {true, EtText("------ %s ET calibration result of Band: %d, Comp Route: %d, "
                          "BW(KHz): %u ------\n",
                          lte ? "LTE" : "NR", entry.band, entry.compRoute, entry.bwBoundaryKhz)});
        lines.push_back({false, "------ ET PA Gain calibration result ------"});
        lines.push_back({false,
                         "Target Power, Frequency, PA Gain Result, Temperature, Temperature "
                         "gain compensation"});
        for (size_t r = 0; r < results; ++r) {
            const Record& record = records[3 * e + r];
            for (const MmrfEtV8PaGainPoint& point : record.paGain) {
                if (point.frequency != 0) {
                    lines.push_back({false, EtText("%12.5f, %9u, %14.5f, %11d, %29.5f",
                                                   record.targetPower / 32.0, point.frequency,
                                                   point.paGainResult / 32.0, point.temperature,
                                                   point.temperatureGainComp / 32.0)});
                }
            }
            lines.push_back({false, ""});
        }
        if (closeGains) {
            lines.push_back({false, ""});
        }
        lines.push_back({false, "------ ET VPA LUT calibration result ------"});
        for (size_t r = 0; r < results; ++r) {
            const Record& record = records[3 * e + r];
            lines.push_back({false, EtText("Target Power: %f", record.targetPower / 32.0)});
            for (const auto& point : record.vpa) {
                if (point.frequency != 0) {
                    lines.push_back({false, EtText("Frequency: %u", point.frequency)});
                    lines.push_back(
                        {false, "VPA LUT: " + et_log_detail::UnsignedList(point.vpaLut, 16)});
                    lines.push_back(
                        {false, "Waterfall: " + et_log_detail::UnsignedList(point.waterfall, 176)});
                }
            }
            lines.push_back({false, ""});
        }
    }
    return lines;
}

// Whether the answer to a calibration-log request is to be printed: a failed command (logged
// with `failureLine`, its code and `errorText`) or a status other than "SUCCESS" is logged and
// ends the printing, never the calibration.
inline bool EtLogAnswered(uint32_t handleId, const char* failureLine, int32_t result,
                          const char* errorText, uint16_t rat, uint16_t asked,
                          const MmrfEtV8LogCnf& confirm) {
    if (result != 0) {
        LogError(handleId, failureLine, static_cast<int>(result),
                 errorText != nullptr ? errorText : "");
        return false;
    }
    const std::string status(confirm.status, strnlen(confirm.status, sizeof confirm.status));
    if (status != "SUCCESS") {
        LogError(handleId,
                 "Get ET calibration log failed. status = %s, rat_idx=%d, return rat_idx=%d, "
                 "total_blk_num=%d, return total_blk_num=%d",
                 status.c_str(), rat, confirm.rat, asked, confirm.numOfEntries);
        return false;
    }
    return true;
}

// Prints `lines` into the handle's log.
inline void LogEtLines(uint32_t handleId, const std::vector<EtLogLine>& lines) {
    for (const EtLogLine& line : lines) {
        if (line.header) {
            Log(handleId, "%s", line.text.c_str());
        } else {
            LogNoHeader(handleId, "%s", line.text.c_str());
        }
    }
}

}  // namespace QUORCalibrationLibrary
