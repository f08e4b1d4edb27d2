#include "lab/lte_lab/lte_et_delay_search_v1_rules.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "lab/lte_lab/lte_v1_tx_nsft_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_v1_lab {

namespace {

constexpr int kFirstBypassSlot = 21;
constexpr int kFirstHrmSlot = 26;

bool ExchangesPaths(uint16_t band) {
    return band == 38 || band == 40 || band == 41;
}

}  // namespace

uint8_t EtSignalPathOf(int slot, uint16_t band) {
    if (slot >= kFirstHrmSlot) {
        return 1;
    }
    const bool bypass = slot >= kFirstBypassSlot;
    return bypass != ExchangesPaths(band) ? 2 : 0;
}

std::string EtGcKey(int slot, uint16_t band, const char* table, int suffix) {
    const char* prefix = slot >= kFirstHrmSlot ? "HRM_" : slot >= kFirstBypassSlot ? "BYPASS_" : "";
    return std::string(prefix) + "Band" + std::to_string(band) + "_" + table +
           std::to_string(suffix);
}

std::string EtBandHeading(uint8_t path, uint16_t band) {
    const std::string heading = "Band, " + std::to_string(band);
    return path == 2 ? heading + ", FILTER" : path == 1 ? heading + ", HRM" : heading;
}

std::string EtBandDetailHeading(uint8_t path, uint16_t band) {
    char line[96];
    std::snprintf(line, sizeof line,
                  path == 2   ? "*********************Band %d FILTER********************"
                  : path == 1 ? "*********************Band %d HRM********************"
                              : "*********************Band %d********************",
                  band);
    return line;
}

uint8_t WidestRbIndex(uint16_t bandIndex) {
    for (int b = kBandwidths - 1; b >= 0; --b) {
        if (IsBandwidthSupported(bandIndex, static_cast<uint8_t>(b)).value_or(false)) {
            return static_cast<uint8_t>(b);
        }
    }
    return 0;
}

double EtStepPowerDbm(double txPower, bool maxPowerReduction, uint8_t rbIndex) {
    const std::optional<RbIndexRow> row = RbIndexOf(rbIndex);
    return maxPowerReduction && row && row->mpr && txPower == 23.0 ? txPower - 1.0 : txPower;
}

bool EtFastSearchApplies(int fastSearch, int delayStart, int delayEnd, int step) {
    return fastSearch > 0 && step > 0 && (delayEnd - delayStart) / step > 3;
}

std::vector<int> EtFastPhase1(int delayStart, int delayEnd, int step) {
    std::vector<int> delays;
    for (int d = delayStart; d <= delayEnd && step > 0; d += step) {
        delays.push_back(d);
    }
    return delays;
}

std::pair<int, int> EtFastPhase2(int best, int step, int delayStart, int delayEnd) {
    return {std::max(best - step + 1, delayStart), std::min(best + step - 1, delayEnd)};
}

double EtGcValue(double initial, double delta, int gcIndex) {
    return initial + (gcIndex - 1) * delta;
}

int FirstSmallest(const double* values, size_t count) {
    if (count == 0) {
        return -1;
    }
    return static_cast<int>(std::min_element(values, values + count) - values);
}

}  // namespace lte_v1_lab
}  // namespace QUORCalibrationLibrary
