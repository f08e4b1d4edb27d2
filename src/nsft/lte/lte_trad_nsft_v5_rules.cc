#include "nsft/lte/lte_trad_nsft_v5_rules.h"

#include <algorithm>

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v5 {
namespace {

constexpr uint8_t kTddDuplex = 0;
constexpr double kNotMeasured = 999.0;

}  // namespace

uint8_t WaveformOfPreference(uint8_t preference) {
    return preference == 1 ? 1 : 0;
}

uint8_t TddConfig(uint8_t waveformType) {
    return waveformType != 0 ? 3 : 2;
}

uint8_t CellId(uint8_t waveformType, uint8_t duplexMode) {
    return waveformType == 1 && duplexMode == kTddDuplex ? 0 : 3;
}

size_t MeasuredTxRouteCount(size_t tableRoutes) {
    return std::min(tableRoutes, kMeasuredTxRoutes);
}

TxStepCommand TxStepSequencer::Next(bool firstStepOfRoute) {
    if (!m_updateMode || !m_running) {
        m_running = m_updateMode;
        return {true, 0};
    }
    const uint8_t change = kUpdatePower | kUpdateAllocation;
    return {false, static_cast<uint8_t>(firstStepOfRoute ? change | kUpdateRoute : change)};
}

bool IsMeasuredTxFetch(const TxFetchFigures& f) {
    bool nonZero = f.powerDbm != 0.0 || f.firstModulation != 0.0;
    bool notUnmeasured = f.powerDbm != kNotMeasured || f.firstModulation != kNotMeasured;
    for (double v : f.aclrDb) {
        nonZero = nonZero || v != 0.0;
        notUnmeasured = notUnmeasured || v != kNotMeasured;
    }
    return nonZero && notUnmeasured;
}

RouteSpan RxSegmentRoutes(size_t tableRoutes, uint8_t segment) {
    const size_t bounded = std::min(tableRoutes, kRxRouteBound);
    const size_t begin = std::min(bounded, segment * kRxRoutesPerSegment);
    return {begin, std::min(bounded, begin + kRxRoutesPerSegment)};
}

uint8_t ExtraRxSegments(uint16_t dlFrequency, size_t tableRoutes) {
    const size_t bounded = std::min(tableRoutes, kRxRouteBound);
    if (dlFrequency == 0 || bounded <= kRxRoutesPerSegment) {
        return 0;
    }
    return static_cast<uint8_t>((bounded - 1) / kRxRoutesPerSegment);
}

}  // namespace lte_trad_nsft_v5
}  // namespace QUORCalibrationLibrary
