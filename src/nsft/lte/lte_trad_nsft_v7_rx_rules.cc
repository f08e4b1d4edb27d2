#include "nsft/lte/lte_trad_nsft_v7_rx_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "nsft/lte/lte_nsft_rx_check_rules.h"

namespace QUORCalibrationLibrary {
namespace lte_trad_nsft_v7 {
namespace {

constexpr uint8_t kTddSpecialSubframe = 7;
constexpr int16_t kDesenseFullPowerX256 = 0x1700;  // 23 dBm
constexpr double kNotMeasured = 999.0;
constexpr uint32_t kNotMeasuredCount = 999;
constexpr size_t kTextLength = 255;
constexpr int32_t kOneToneOffsetKhz = 600;
constexpr uint16_t kDumpLengthUs = 1000;

bool Bit(const std::vector<bool>& bits, uint32_t k) {
    return k < bits.size() && bits[k];
}

uint8_t RbLength(const LteNsftTestCase& c, uint8_t bandwidth) {
    return static_cast<uint8_t>(
        std::min<uint32_t>(c.rx.desenseRbLength, LteBandwidthIndexToRbCount(bandwidth)));
}

}  // namespace

std::optional<int16_t> FixedPoint(double dbm, double scale) {
    const double q = std::trunc(dbm * scale);
    if (!std::isfinite(q) || q < std::numeric_limits<int16_t>::min() ||
        q > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(q);
}

LteMixRxCaV5Request FillMixRxRequest(const LteNsftTestCase& c, uint32_t measurementCount,
                                     uint8_t tddConfig, uint8_t bandwidth, uint16_t route) {
    LteMixRxCaV5Request r{};
    const bool fdd = c.duplexMode == 1;
    r.enable = 1;
    r.mode = 0;
    r.measCount = static_cast<uint8_t>(std::min<uint32_t>(measurementCount, 255));
    r.dlFrequency = c.rx.dlFrequency;
    r.band = static_cast<uint8_t>(c.band);
    r.fdd = fdd ? 1 : 0;
    r.tddConfig = fdd ? 0 : tddConfig;
    r.specialSubframe = fdd ? 0 : kTddSpecialSubframe;
    r.bandwidthIndex = bandwidth;
    r.rxRoute = route;
    return r;
}

uint8_t DesenseRbCount(uint8_t bandwidthIndex) {
    static constexpr uint8_t kRbs[] = {6, 15, 25, 50, 75, 100};
    return bandwidthIndex >= 1 && bandwidthIndex <= 5 ? kRbs[bandwidthIndex] : 6;
}

DesenseOutcome ApplyDesense(LteMixRxCaV5Request& q, const LteNsftTestCase& c, bool syncFreeRx,
                            bool pseudoTrx, const std::map<uint16_t, uint16_t>& routes) {
    if (syncFreeRx) {
        q.mode = 2;
    }
    if (!pseudoTrx) {
        return DesenseOutcome::kOff;
    }
    if (q.fdd != 1) {
        return DesenseOutcome::kNotFdd;
    }
    const auto entry = routes.find(q.rxRoute);
    if (entry == routes.end()) {
        return DesenseOutcome::kNoRoute;
    }
    // Whole dBm, judged before it is narrowed to the field.
    const std::optional<int16_t> power =
        syncFreeRx ? FixedPoint(std::trunc(c.rx.desenseRssiPower), 256.0) : kDesenseFullPowerX256;
    if (!power) {
        return DesenseOutcome::kPowerPastField;
    }
    q.compRoute = entry->second;
    q.mode = syncFreeRx ? 3 : 1;
    q.ulPowerX256 = *power;
    q.rbOffset = c.rx.desenseRbOffset;
    q.rbLength = std::min(c.rx.desenseRbLength, DesenseRbCount(q.bandwidthIndex));
    q.modulation = c.rx.desenseMcs;
    return DesenseOutcome::kApplied;
}

std::optional<LteSensRxV7Req> FillSensRequest(const LteNsftTestCase& c,
                                              const SensitivitySettings& s) {
    const std::optional<int16_t> desense = FixedPoint(c.rx.desenseSensitivityPower, 256.0);
    if (!desense) {
        return std::nullopt;
    }
    LteSensRxV7Req r{};
    r.band = static_cast<uint8_t>(c.band);
    r.dlFrequency = c.rx.dlFrequency;
    r.rxRoute = s.route;
    r.antenna = s.antenna;
    r.desensePowerX256 = *desense;
    r.sensitivityDump = s.sensitivityDump ? 1 : 0;
    r.bandwidth = s.bandwidth;
    r.rbOffset = c.rx.desenseRbOffset;
    r.rbLength = RbLength(c, s.bandwidth);
    r.mcs = c.rx.desenseMcs;
    return r;
}

std::optional<LteSensRxExV7Req> FillSensWithDlPowerRequest(const LteNsftTestCase& c,
                                                           const SensitivitySettings& s) {
    const std::optional<LteSensRxV7Req> base = FillSensRequest(c, s);
    const std::optional<int16_t> dl = FixedPoint(c.rx.sensitivity[4], 32.0);
    if (!base || !dl) {
        return std::nullopt;
    }
    LteSensRxExV7Req r{};
    r.base = *base;
    r.mprMode = s.mprMode ? 1 : 0;
    r.dlPowerX32 = *dl;
    return r;
}

std::optional<SfftRxSens4ToneParam> FillSens4ToneRequest(const LteNsftTestCase& c,
                                                         const SensitivitySettings& s,
                                                         uint32_t toneCount,
                                                         const std::vector<int>& offsetsKhz) {
    const std::optional<int16_t> desense = FixedPoint(c.rx.desenseSensitivityPower, 256.0);
    const std::optional<int16_t> dl = FixedPoint(c.rx.sensitivity[4], 32.0);
    if (!desense || !dl) {
        return std::nullopt;
    }
    SfftRxSens4ToneParam r{};
    r.band = static_cast<uint8_t>(c.band);
    r.dlFrequency = c.rx.dlFrequency;
    r.rxRoute = s.route;
    r.rxAntMask = s.antenna;
    r.txPower = *desense;
    r.txEnabled = 1;
    r.bandwidth = s.bandwidth;
    r.txRbStart = c.rx.desenseRbOffset;
    r.txRbLength = RbLength(c, s.bandwidth);
    r.txMcsMode = c.rx.desenseMcs;
    r.amprEnabled = s.mprMode ? 1 : 0;
    r.dlPower = *dl;
    r.doFoeCorrection = 1;
    r.toneCount = static_cast<uint8_t>(toneCount);
    if (toneCount == 1) {
        r.toneOffsetKhz[0] = kOneToneOffsetKhz;
    } else if (toneCount == 4) {
        // A table row of fewer than four offsets leaves the rest 0.
        const size_t n = std::min<size_t>(offsetsKhz.size(), 4);
        for (size_t t = 0; t < n; ++t) {
            r.toneOffsetKhz[t] = offsetsKhz[t];
        }
    }
    r.dumpLengthUs = kDumpLengthUs;
    return r;
}

bool IsRxReportComplete(const LteMixRxCaV2Report& report, uint32_t type, const ReportRule& rule) {
    const uint32_t count = report.count & 0xFFu;
    if (rule.syncFreeRx) {
        return count != 0 && count >= rule.measurementCount;
    }
    const bool levels = type == 0 || type == 2;
    const bool blocks = type == 1 || type == 2;
    if (levels && (count == 0 || count < rule.measurementCount)) {
        return false;
    }
    if (blocks && uint64_t{report.crcOk} + report.crcNg < rule.berTestBlocks) {
        return false;
    }
    return true;
}

void MoveMainToDiversity(LteMixRxCaV2Report& report) {
    for (int16_t(*series)[kLteMixRxCaV2Samples] : {report.rssi, report.rsrp, report.rsrq}) {
        std::copy(std::begin(series[0]), std::end(series[0]), std::begin(series[1]));
        std::fill(std::begin(series[0]), std::end(series[0]), int16_t{0});
    }
}

bool CheckRxTestNeedCheck(const LteNsftTestCase& c, uint32_t k, uint32_t mask) {
    if ((mask & 3u) != 3u) {
        return true;
    }
    const LteNsftRxStepCommand& s = c.rx.step;
    if (c.measurementOperation == 0) {
        return Bit(s.rssiCheck, k) || Bit(s.rsrqCheck, k) || Bit(s.rsrpCheck, k) ||
               Bit(s.berCheck, k);
    }
    if (c.measurementOperation == 1) {
        const LteNsftRxSweepCommand& w = c.rx.sweep;
        return w.berCheck || w.rsrpCheck || w.rsrqCheck || w.rssiCheck;
    }
    return true;
}

namespace {

// A path's four tone readings (main and diversity interleaved) marked as not measured.
void InvalidateTones(LteNsftRxStepReport& e, size_t path) {
    for (size_t i = path; i < e.toneFrequencyError.size(); i += 2) {
        e.toneFrequencyError[i] = static_cast<int32_t>(kNotMeasuredCount);
    }
}

}  // namespace

void InvalidateRxStepResult(LteNsftRxStepReport& e, const std::string& text, uint8_t bits) {
    const std::string cut = text.substr(0, kTextLength);
    if ((bits & 1u) != 0) {
        e.rssiMain = e.rsrpMain = e.rsrqMain = e.sensitivityMain = kNotMeasured;
        e.berOkMain = 0;
        e.berNgMain = kNotMeasuredCount;
        InvalidateTones(e, 0);
        e.errorInfoMain = cut;
    }
    if ((bits & 2u) != 0) {
        e.rssiDiv = e.rsrpDiv = e.rsrqDiv = e.sensitivityDiv = kNotMeasured;
        e.berOkDiv = 0;
        e.berNgDiv = kNotMeasuredCount;
        InvalidateTones(e, 1);
        e.errorInfoDiv = cut;
    }
}

const char* RxTestTypeName(uint32_t type) {
    static constexpr const char* kNames[] = {"RSSI", "BLER", "RSSI/BLER", "SNR"};
    return type < 4 ? kNames[type] : "MAX";
}

}  // namespace lte_trad_nsft_v7
}  // namespace QUORCalibrationLibrary
