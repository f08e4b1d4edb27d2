#include "nsft/lte/lte_nsft_base_rx.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "nsft/lte/lte_nsft_rx_check_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_base {
namespace {

constexpr double kNotRead = std::numeric_limits<double>::quiet_NaN();

double Mean(const int16_t* values, size_t count) {
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        sum += values[i] / 128.0;
    }
    return sum / static_cast<double>(count);
}

bool IsSweep(const LteNsftBaseTestCase& c) {
    return c.operation != 0;
}

}  // namespace

bool PathInMode(RxPathMode mode, int path) {
    return mode == kBothPaths || (path == 0 ? mode == kMainPath : mode == kDiversityPath);
}

uint32_t RxStepCount(const LteNsftBaseTestCase& c) {
    const uint32_t limit = IsSweep(c) ? kMaxRxSweepSteps : kMaxRxSteps;
    return std::min<uint32_t>(c.rx.stepCount, limit);
}

double RxStepPower(const LteNsftBaseTestCase& c, RxPathMode mode, uint32_t s) {
    if (IsSweep(c)) {
        return RxSweepStepPower(c.rx.start, c.rx.step, c.rx.end, s);
    }
    switch (mode) {
        case kMainPath:
            return c.rx.mainPower[s];
        case kDiversityPath:
            return c.rx.divPower[s];
        default:
            return c.rx.downlinkPower[s];
    }
}

std::array<uint8_t, 4> RxStepMaps(const LteNsftBaseTestCase& c, uint32_t s) {
    const uint32_t at = IsSweep(c) ? 0 : s;
    return {c.rx.maps[0][at], c.rx.maps[1][at], c.rx.maps[2][at], c.rx.maps[3][at]};
}

LteNsftInitiateBerRequest InitiateBerRequest(const LteNsftBaseTestCase& c) {
    LteNsftInitiateBerRequest r{};
    r.bandwidth = c.rxMeasurementBandwidth;
    r.duplexMode = c.fdd ? 1 : 0;
    r.band = static_cast<uint8_t>(c.bandNumber & 0xFF);
    r.mcs = c.mcs;
    r.dlFrequency = c.downlinkFrequency;
    return r;
}

LteMixRxRequest MixRxRequest(const LteNsftBaseTestCase& c, uint8_t measurementCount, int16_t afcDac,
                             bool main, bool diversity) {
    LteMixRxRequest r{};
    r.mode = 0;
    r.measurementCount = measurementCount;
    r.measurementBandwidth = c.rxMeasurementBandwidth;
    r.afcDac = afcDac;
    r.dlFrequency = c.downlinkFrequency;
    r.band = static_cast<uint8_t>(c.bandNumber & 0xFF);
    r.duplexMode = c.fdd ? 1 : 0;
    r.tddConfig = c.fdd ? 0 : 2;
    r.tddSpecialSubframeConfig = c.fdd ? 0 : 7;
    r.bandwidth = c.rxMeasurementBandwidth;
    r.rxPath0Enable = main ? 1 : 0;
    r.rxPath1Enable = diversity ? 1 : 0;
    r.mcsMode = c.mcs;
    return r;
}

std::optional<MixRxAverages> AverageMixRxReport(const LteMixRxReport& report) {
    const size_t n = std::min<size_t>(report.count, kLteMixRxValues);
    if (n == 0) {
        return std::nullopt;
    }
    MixRxAverages a{};
    for (int path = 0; path < 2; ++path) {
        a.rssi[path] = Mean(report.rssi[path], n);
        a.rsrp[path] = Mean(report.rsrp[path], n);
        a.rsrq[path] = Mean(report.rsrq[path], n);
    }
    return a;
}

std::optional<double> BerOnceEnough(uint32_t good, uint32_t errors, uint32_t needed) {
    const uint64_t received = static_cast<uint64_t>(good) + errors;
    if (received == 0 || received < needed) {
        return std::nullopt;
    }
    return 100.0 * static_cast<double>(errors) / static_cast<double>(received);
}

std::vector<RxCheckRow> RxCheckRows(const LteNsftBaseTestCase& c, const RxStepResult& result,
                                    const LteNsftCommonConfig& config, RxPathMode mode,
                                    uint32_t s) {
    static constexpr const char* kBerItems[3] = {"BER", "PRxBER", "DRxBER"};
    static constexpr const char* kRsrpItems[2] = {"PRxRSRP", "DRxRSRP"};
    static constexpr const char* kRsrqItems[2] = {"PRxRSRQ", "DRxRSRQ"};
    static constexpr const char* kRssiItems[2] = {"PRxRSSI", "DRxRSSI"};
    const auto maps = RxStepMaps(c, s);
    const double power = RxStepPower(c, mode, s);
    const double expectedRsrp = LteCellPowerToRsrp(power, c.rxMeasurementBandwidth);
    std::vector<RxCheckRow> rows;
    if (maps[0] == 1) {
        rows.push_back({kBerItems[mode], "%", result.berPct[mode].value_or(kNotRead),
                        config.berLimit[mode], 0.0});
    }
    for (int path = 0; path < 2; ++path) {
        const bool tested =
            mode == kBothPaths || (path == 0 ? mode == kMainPath : mode == kDiversityPath);
        if (!tested || (path == 1 && config.skipRxdCheck)) {
            continue;
        }
        if (maps[1] == 1) {
            rows.push_back({kRsrpItems[path], "dBm", result.rsrp[path].value_or(kNotRead),
                            expectedRsrp + config.rsrpDeltaRange,
                            expectedRsrp - config.rsrpDeltaRange});
        }
        if (maps[2] == 1) {
            rows.push_back({kRsrqItems[path], "dB", result.rsrq[path].value_or(kNotRead),
                            config.rsrqMax, config.rsrqMin});
        }
        if (maps[3] == 1) {
            rows.push_back({kRssiItems[path], "dBm", result.rssi[path].value_or(kNotRead),
                            power + config.rssiDeltaRange, power - config.rssiDeltaRange});
        }
    }
    return rows;
}

}  // namespace lte_nsft_base
}  // namespace QUORCalibrationLibrary
