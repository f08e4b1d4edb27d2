// The tables of one block of the phone's ET calibration log: PA gain, VPA LUT, delay and DPD
// LUT results. Counts the phone gives are held to the room of their arrays.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/log/quor_log.h"
#include "items/mmrf/mmrf_et_v7_class.h"

namespace QUORCalibrationLibrary {

namespace {

// Formats the values one after another and drops the last character, so `format` has to end in a
// single separator: 3 and 7 with "%u," build "3,7," and return "3,7". A count of 0 returns an
// empty string. `T` must match the conversion in `format`, because the value goes through a
// variadic call; callers therefore widen narrower elements first.
template <typename T>
std::string ValueList(const T* values, size_t count, const char* format) {
    std::string text;
    char value[20];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(value, sizeof value, format, values[i]);
        text += value;
    }
    if (!text.empty()) {
        text.pop_back();  // the final comma
    }
    return text;
}

// Serves both the plain LUTs and the edge LUTs. `targetPower` arrives already divided by 32. The
// temporary vectors and strings live until the end of each Log statement, so the pointers taken
// from them stay valid for the call.
void PrintLutItem(uint32_t id, double targetPower, const MmrfEtV7LogLutItem& item) {
    Log(id, "Target Power: %f", targetPower);
    Log(id, "Frequency: %u", item.frequency);
    Log(id, "MSE: %u", item.mse);
    Log(id, "DPD AM: %s",
        ValueList<unsigned>(std::vector<unsigned>(item.am, item.am + 48).data(), 48, "%u,")
            .c_str());
    Log(id, "DPD PM: %s",
        ValueList<int>(std::vector<int>(item.pm, item.pm + 48).data(), 48, "%d,").c_str());
}

}  // namespace

void PrintEtV7LogBlock(uint32_t id, const char* rat, const MmrfEtV7LogBlockCnf& block,
                       const MmrfEtV7LogBlock& log) {
    Log(id, "------ %s ET calibration result of Band: %d, Comp Route: %d, BW(KHz): %u ------\n",
        rat, block.band, block.compRoute, block.bwBoundaryKhz);
    // One count covers two tables, since PA gain and VPA LUT results sit in the same `log.pa`
    // entry. A count of 5 still prints 2 entries.
    const size_t paEntries = std::min<size_t>(block.paGainCount, 2);
    Log(id, "------ ET PA Gain calibration result ------");
    Log(id, "Target Power, Frequency, PA Gain Result, Temperature, Temperature gain compensation");
    for (size_t e = 0; e < paEntries; ++e) {
        const MmrfEtV7LogPaEntry& pa = log.pa[e];
        for (const MmrfEtV7LogPaGainItem& item : pa.paGain) {
            // An item with frequency 0 gives no row; the VPA table below skips by the same test.
            if (item.frequency != 0) {
                // Powers and gains are fixed point in 1/32 steps: 736 prints as 23.0. Dividing by
                // 32.0 rather than 32 keeps the fraction. The temperature is printed as it comes.
                Log(id, "%12.5f, %9u, %14.5f, %11d, %29.5f", pa.targetPower / 32.0, item.frequency,
                    item.paGainResult / 32.0, item.temperature,
                    item.temperatureGainCompensation / 32.0);
            }
        }
        LogNoHeader(id, "%s", "");
    }
    Log(id, "------ ET VPA LUT calibration result ------");
    for (size_t e = 0; e < paEntries; ++e) {
        const MmrfEtV7LogPaEntry& pa = log.pa[e];
        Log(id, "Target Power: %f", pa.targetPower / 32.0);
        for (const MmrfEtV7LogVpaItem& item : pa.vpa) {
            if (item.frequency == 0) {
                continue;
            }
            Log(id, "Frequency: %u", item.frequency);
            // Widened to unsigned so that the elements match the "%u" of ValueList.
            const std::vector<unsigned> lut(item.vpaLut, item.vpaLut + 16);
            Log(id, "VPA LUT: %s", ValueList(lut.data(), lut.size(), "%u,").c_str());
            const std::vector<unsigned> waterfall(item.waterfall, item.waterfall + 88);
            Log(id, "Waterfall: %s", ValueList(waterfall.data(), waterfall.size(), "%u,").c_str());
        }
        LogNoHeader(id, "%s", "");
    }
    Log(id, "------ ET Delay calibration result ------");
    Log(id, "Target Power, Frequency, Channel BW,     MSE,   ACLR, Delay_delta");
    for (size_t e = 0; e < std::min<size_t>(block.delayCount, 2); ++e) {
        const MmrfEtV7LogDelayEntry& delay = log.delay[e];
        for (size_t g = 0; g < std::min<size_t>(delay.groupCount, 6); ++g) {
            const MmrfEtV7LogDelayGroup& group = delay.groups[g];
            // Entries, groups and rows each have their own count, so each level is limited
            // separately before it indexes its array.
            for (size_t r = 0; r < std::min<size_t>(group.rowCount, 8); ++r) {
                const MmrfEtV7LogDelayRow& row = group.rows[r];
                // A row holds one frequency with seven measurements, so it prints seven lines that
                // differ only in MSE, ACLR and delay delta.
                for (int c = 0; c < 7; ++c) {
                    Log(id, "%12.5f, %9u, %10.3f, %7u, %6u, %11d", delay.targetPower / 32.0,
                        row.frequency, group.cbwTenths / 10.0, row.mse[c], row.aclr[c],
                        row.delayDelta[c]);
                }
            }
            LogNoHeader(id, "%s", "");
        }
        LogNoHeader(id, "%s", "");
    }
    Log(id, "------ ET DPD LUT calibration result ------");
    for (size_t e = 0; e < std::min<size_t>(block.dpdLutCount, 2); ++e) {
        const MmrfEtV7LogDpdEntry& dpd = log.dpd[e];
        for (size_t i = 0; i < std::min<size_t>(dpd.lutCount, 8); ++i) {
            PrintLutItem(id, dpd.targetPower / 32.0, dpd.luts[i]);
        }
        LogNoHeader(id, "%s", "");
        // The edge LUTs follow under the same target power; only the blank line logged before them
        // separates the two sets.
        for (size_t i = 0; i < std::min<size_t>(dpd.edgeCount, 6); ++i) {
            PrintLutItem(id, dpd.targetPower / 32.0, dpd.edges[i]);
        }
        LogNoHeader(id, "%s", "");
    }
}

}  // namespace QUORCalibrationLibrary
