/*
 * Turns an antenna level into a 1/32 dBm report, testing for no signal, saturation and floor
 * before it computes a reading. MmrfRxReport looks up the route's loss and hands over to
 * MmrfRxReportOfLoss, which holds the rules.
 */
#include "bench/mmrf/mmrf_rx_report.h"

#include <algorithm>
#include <cmath>

namespace quorsim {

std::int16_t MmrfRxReport(const MmrfRxRouteTruth& route, std::optional<double> antennaDbm, int path,
                          int powerMode, int nvIndex, std::uint32_t frequencyKhz,
                          double temperatureC, const std::function<double()>& noise,
                          int storedLoss) {
    return MmrfRxReportOfLoss(route, antennaDbm, path,
                              mmrf_truth::RxLossDb(route, path, powerMode, nvIndex, frequencyKhz),
                              frequencyKhz, temperatureC, noise, storedLoss);
}

std::int16_t MmrfRxReportOfLoss(const MmrfRxRouteTruth& route, std::optional<double> antennaDbm,
                                int path, double lossDb, std::uint32_t frequencyKhz,
                                double temperatureC, const std::function<double()>& noise,
                                int storedLoss) {
    const double drift = mmrf_truth::RxTemperatureDriftDb(route, temperatureC);
    const auto floor = static_cast<std::int16_t>(std::lround(32.0 * route.floorDbm));
    if (!antennaDbm) {
        return floor;
    }
    if (*antennaDbm > route.saturationDbm) {
        return kMmrfRssiSaturated;
    }
    // The floor test leaves out gain step and power mode, so a level is heard or lost alike in all
    // of them.
    if (*antennaDbm - mmrf_truth::RxFrontEndLossDb(route, path, frequencyKhz) - drift <
        route.floorDbm) {
        return floor;
    }
    const double levelDb = *antennaDbm - lossDb - drift + noise();
    // With -60 dBm, 5 dB loss, no drift or noise and 160 stored, -2080 + 160 gives -1920, or -60
    // dBm.
    const long value = std::lround(32.0 * levelDb) + storedLoss;
    // The lower bound stops at -32767 so that a reading never equals kMmrfRssiSaturated.
    return static_cast<std::int16_t>(std::clamp<long>(value, -32767, 32767));
}

}  // namespace quorsim
