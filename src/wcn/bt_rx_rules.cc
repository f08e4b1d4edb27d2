/*
 * Holds the arithmetic and limits of one receiver attempt. ArrangeRxPreset turns a case and
 * channel into the generator's record; HeardEnough then decides after a measurement whether to
 * repeat it, and JudgeBrRx or JudgeBleRx gives the verdict. Nothing is kept between calls.
 */
#include "wcn/bt_rx_rules.h"

#include <algorithm>

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

// The PRBS9 code of a BR/EDR pattern: the little radio's paths number their patterns apart.
constexpr uint32_t kPrbs9Code = 4;
constexpr uint32_t kLittleRadioPrbs9Code = 0;

bool IsLittleRadio(uint32_t path) {
    return path == 7 || path == 8;
}

}  // namespace

// The channel index must be valid, since at() throws otherwise. Both level limits are inclusive:
// -110 goes out unchanged, -120 becomes -110 with a warning.
BtRxPreset ArrangeRxPreset(const BtRxTestCase& c, int kind, size_t channelIndex, uint32_t rfPort) {
    BtRxPreset preset;
    BtRxInstPresetRecord& r = preset.record;
    const bool ble = kind == kBle;
    r.btType = static_cast<uint32_t>(kind);
    r.rfPort = rfPort;
    double level = c.generatorLevelDbm;
    if (level > kMaxGeneratorDbm) {
        preset.warning = "[Warning] VSG is higher than 0 dBm, set VSG = 0 dBm";
        level = kMaxGeneratorDbm;
    } else if (level < kMinGeneratorDbm) {
        preset.warning = "[Warning] VSG is lower than -110 dBm, set VSG = -110 dBm";
        level = kMinGeneratorDbm;
    }
    r.levelDbm = level;
    const int32_t channel = c.channels.at(channelIndex);
    // BR/EDR channels are 1 MHz apart and BLE ones 2 MHz: channel 19 gives 2421 or 2440.
    r.frequencyMHz = static_cast<uint32_t>(2402 + (ble ? 2 * channel : channel));
    r.pattern = c.pattern;
    if (!ble)
        r.prbs9 = c.pattern == (IsLittleRadio(c.path) ? kLittleRadioPrbs9Code : kPrbs9Code);
    r.packetType = c.packetType;
    r.blePhy = ble ? c.phy : 0;
    r.lossDb = c.loss;
    // A negative number would turn into a huge unsigned count.
    r.packetCount = static_cast<uint32_t>(std::max(c.packetNumber, 0));
    return preset;
}

// Strictly more: of 1000 packets, 900 measures again, though ReceivedEnough accepts it. The
// products need 64 bits.
bool HeardEnough(uint32_t received, int32_t packetNumber) {
    return 10 * static_cast<int64_t>(received) > 9 * static_cast<int64_t>(packetNumber);
}

bool ReceivedEnough(uint32_t received, int32_t packetNumber) {
    return 10 * static_cast<int64_t>(received) >= 9 * static_cast<int64_t>(packetNumber);
}

BrRxVerdict JudgeBrRx(const BtRxTestCase& c, const BtRxChannelResult& r) {
    BrRxVerdict v;
    v.berPercent = r.bitErrorRate * 0.000001;
    v.passed =
        v.berPercent <= c.errorRateLimitPercent && ReceivedEnough(r.packetCount, c.packetNumber);
    // Both RSSI bounds are inclusive, and a NaN reading fails.
    if (c.Checks(kCheckRssi))
        v.passed = v.passed && c.rssi.min <= r.rssi && r.rssi <= c.rssi.max;
    return v;
}

BleRxVerdict JudgeBleRx(const BtRxTestCase& c, uint32_t okCount, BtRxChannelResult& r) {
    const int64_t n = c.packetNumber;
    // With N = 1000, a count of 1003 is held to 1000, so the loss cannot go negative; 970 gives 30
    // lost and a PER of 3.0.
    const int64_t received = std::min<int64_t>(okCount, n);
    r.packetCount = static_cast<uint32_t>(std::max<int64_t>(received, 0));
    r.errorRate = static_cast<uint32_t>(n - r.packetCount);
    BleRxVerdict v;
    // The row refuses fewer than one packet, so n is never 0 here.
    v.perPercent =
        n > 0 ? static_cast<double>(n - r.packetCount) * 100.0 / static_cast<double>(n) : 100.0;
    v.passed = v.perPercent <= c.errorRateLimitPercent;
    return v;
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
