/*
 * Turns one LTE test case into the values the phone and the instrument are sent, and brings their
 * answers into a form that can be judged. TxStepOfCase resolves the power and allocation of a
 * step; TxMeasureRequest passes that plan to the instrument, while TxPuschRequest and
 * TxCfgUpdateRequest pack phone requests, both through PowerX256, which refuses a power that does
 * not fit. TxStepSequencer decides which of the two phone requests a step needs. It keeps state
 * between calls, so it has to be asked once for each step, in the order the steps are sent.
 */
#include "nsft/lte/lte_trad_nsft_v5_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "nsft/lte/lte_nsft_base_rules.h"
#include "nsft/lte/lte_nsft_base_tx.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v5 {
namespace {

constexpr uint8_t kTddDuplex = 0;
constexpr double kNotMeasured = 999.0;
constexpr uint8_t kFullAllocation = 255;
constexpr uint8_t kTddSpecialSubframe = 7;
constexpr uint16_t kPuschHeaderValue = 4096;

// 255 stands for the whole bandwidth and becomes its resource block count, 50 at 10 MHz; other
// lengths pass through unchanged.
uint8_t Allocated(uint8_t rbLength, uint8_t bandwidth) {
    return rbLength == kFullAllocation ? static_cast<uint8_t>(LteBandwidthIndexToRbCount(bandwidth))
                                       : rbLength;
}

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

// Without update mode m_running stays false and each step starts its own PUSCH. In update mode the
// first call starts it and later calls return masks: two routes of three steps give start, 6, 6,
// 7, 6, 6. The state changes before the phone has answered, so a caller whose command fails has to
// call Stopped().
TxStepCommand TxStepSequencer::Next(bool firstStepOfRoute) {
    if (!m_updateMode || !m_running) {
        m_running = m_updateMode;
        return {true, 0};
    }
    const uint8_t change = kUpdatePower | kUpdateAllocation;
    return {false, static_cast<uint8_t>(firstStepOfRoute ? change | kUpdateRoute : change)};
}

// Both flags must come true, from one figure or from different ones: eight zeros leave nonZero
// false, eight times 999 leaves notUnmeasured false, and 23.1 dBm beside seven zeros passes.
bool IsMeasuredTxFetch(const TxFetchFigures& f) {
    bool nonZero = f.powerDbm != 0.0 || f.firstModulation != 0.0;
    bool notUnmeasured = f.powerDbm != kNotMeasured || f.firstModulation != kNotMeasured;
    for (double v : f.aclrDb) {
        nonZero = nonZero || v != 0.0;
        notUnmeasured = notUnmeasured || v != kNotMeasured;
    }
    return nonZero && notUnmeasured;
}

// With 20 routes, segment 2 covers positions 16 to 19, as 16 + 8 is cut to 20; segment 3 begins
// and ends at 20 and is empty. Clamping begin first keeps end from falling below it.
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
    // 9 routes need one extra segment, (9 - 1) / 8, and 16 still need one; 20 or more need two.
    return static_cast<uint8_t>((bounded - 1) / kRxRoutesPerSegment);
}

TxStepPlan TxStepOfCase(const LteNsftBaseTestCase& c, uint8_t k, uint8_t bandwidth) {
    TxStepPlan plan;
    // A step past the list reads its last slot instead of running off the arrays. The sweep below
    // uses k itself, unclamped.
    const size_t at = std::min<size_t>(k, lte_nsft_base::kMaxTxSteps - 1);
    if (c.operation == 0) {
        plan.targetDbm = c.tx.uplinkPower[at];
        plan.rbCount = Allocated(c.tx.rbLength[at], bandwidth);
        plan.rbStart = c.tx.rbOffset[at];
        return plan;
    }
    plan.targetDbm = c.tx.start + static_cast<float>(k) * c.tx.step;
    // A change step of 0 keeps the first allocation for the whole sweep. With start 23, step -1
    // and change step 5, step 4 sends 19 dBm on the first allocation and step 5 sends 18 dBm on
    // the second.
    const bool second = c.tx.rbChangeStep != 0 && k >= c.tx.rbChangeStep;
    plan.rbCount = Allocated(second ? c.tx.rbLength2 : c.tx.rbLength1, bandwidth);
    plan.rbStart = second ? c.tx.rbOffset2 : c.tx.rbOffset1;
    return plan;
}

std::optional<int16_t> PowerX256(double dbm) {
    // 23.5 dBm becomes 6016, while 128 dBm would be 32768, one beyond the field, and gives none.
    // The range is tested on the double, before the cast; isfinite turns away NaN, which would
    // slip through both comparisons.
    const double q = std::round(dbm * 256.0);
    if (!std::isfinite(q) || q < std::numeric_limits<int16_t>::min() ||
        q > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(q);
}

LteNsftTxMeasureConfig TxMeasureRequest(const LteNsftBaseTestCase& c, uint8_t k,
                                        const TxStepPlan& plan, uint16_t downlink,
                                        double syncPowerDbm) {
    // A step list has check flags for each step; a sweep uses entry 0 throughout.
    const uint8_t flags = c.operation == 0 ? k : 0;
    LteNsftTxMeasureConfig r =
        lte_nsft_base::TraditionalTesterRequest(c, flags, downlink, syncPowerDbm);
    // This generation's instrument reads the count from byte 8 and the start from byte 9.
    r.rbOffset = plan.rbCount;
    r.rbLength = plan.rbStart;
    // The instrument gets the target as planned, while MeasureTxByStep gives the phone the power
    // after PowerAgent's translation.
    r.ulPowerDbm = plan.targetDbm;
    return r;
}

std::optional<LteTxPuschV5Form> TxPuschRequest(const LteNsftBaseTestCase& c,
                                               const TxPuschFields& f) {
    const std::optional<int16_t> power = PowerX256(f.powerDbm);
    if (!power) {
        return std::nullopt;
    }
    LteTxPuschV5Form r{};
    r.command = 1;
    r.headerValue = kPuschHeaderValue;
    r.headerFlag = 1;
    LteTxPuschV5CarrierBlock& b = r.carriers[0];
    b.band = static_cast<uint8_t>(c.bandNumber);
    b.duplexMode = c.fdd ? 1 : 0;
    b.tddConfig = c.fdd ? 0 : f.tddConfig;
    b.tddSfConfig = c.fdd ? 0 : kTddSpecialSubframe;
    b.ulFrequency = c.uplinkFrequency;
    b.cellId = f.cellId;
    b.bandwidth = f.bandwidth;
    b.rbCount = f.rbCount;
    b.rbStart = f.rbStart;
    b.mcs = c.mcs;
    b.powerX256 = *power;
    b.closeLoopDisable = f.closeLoopDisable;
    b.route = f.route;
    b.enableCsr = 1;
    b.dlFrequency = f.downlink;
    return r;
}

std::optional<ErfTxCfgUpdateReq> TxCfgUpdateRequest(uint8_t mask, uint16_t route, double powerDbm,
                                                    uint8_t rbCount, uint8_t rbStart) {
    const std::optional<int16_t> power = PowerX256(powerDbm);
    if (!power) {
        return std::nullopt;
    }
    ErfTxCfgUpdateReq r{};
    r.changeMask = mask;
    r.route = route;
    r.powerX256 = *power;
    r.rbCount = rbCount;
    r.rbStart = rbStart;
    return r;
}

LteNsftInitiateBerRequest BerRequest(const LteNsftBaseTestCase& c, uint8_t bandwidth) {
    LteNsftInitiateBerRequest r{};
    r.bandwidth = bandwidth;
    r.duplexMode = c.fdd ? 1 : 0;
    r.band = static_cast<uint8_t>(c.bandNumber);
    r.mcs = c.mcs;
    r.dlFrequency = c.downlinkFrequency;
    return r;
}

LteMixRxCaV5Request MixRxRequest(const LteNsftBaseTestCase& c, uint32_t measureCount,
                                 uint8_t bandwidth, uint8_t tddConfig, uint16_t route) {
    LteMixRxCaV5Request r{};
    r.enable = 1;
    r.mode = 0;
    // Capped before the cast: 300 becomes 255, where a bare cast would wrap to 44.
    r.measCount = static_cast<uint8_t>(std::min<uint32_t>(measureCount, 255));
    r.dlFrequency = c.downlinkFrequency;
    r.band = static_cast<uint8_t>(c.bandNumber);
    r.fdd = c.fdd ? 1 : 0;
    r.tddConfig = c.fdd ? 0 : tddConfig;
    r.specialSubframe = c.fdd ? 0 : kTddSpecialSubframe;
    r.bandwidthIndex = bandwidth;
    r.rxRoute = route;
    return r;
}

LteMixRxCaV2Report FromMixRxV5Report(const LteMixRxCaV5Report& report, uint8_t bandwidth) {
    static_assert(kLteMixRxCaV5Samples <= kLteMixRxCaV2Samples, "room for every sample");
    LteMixRxCaV2Report r{};
    r.count = report.measRptCnt;
    // The step from one resource block to the whole channel, in dB. Raw RSSI counts in 1/128 dB,
    // so a 20 dB step takes 2560 off each sample.
    const double perRbDb = LteRbPowerToChannelPower(0.0, bandwidth);
    for (size_t p = 0; p < 2; ++p) {
        for (size_t i = 0; i < kLteMixRxCaV5Samples; ++i) {
            r.rsrp[p][i] = report.rsrp[p][i];
            r.rsrq[p][i] = report.rsrq[p][i];
            const long rb = std::lround(report.rssi[p][i] - perRbDb * 128.0);
            // The subtraction can push a low sample below the 16-bit range, so it is clamped
            // instead of wrapping to a strong positive level.
            r.rssi[p][i] = static_cast<int16_t>(std::clamp(rb, -32768L, 32767L));
        }
    }
    r.crcOk = report.crcOkCount;
    r.crcNg = report.crcNgCount;
    return r;
}

}  // namespace lte_trad_nsft_v5
}  // namespace QUORCalibrationLibrary
