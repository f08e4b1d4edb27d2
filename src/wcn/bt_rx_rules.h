#pragma once
// The rules of one Bluetooth Rx attempt, as values with no phone or instrument behind them:
// the generator's record for a case's channel, when a measurement has heard enough packets,
// and the BR/EDR and BLE judgements of what the phone counted.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/instrument_wcn_records.h"
#include "wcn/bt_result_checks.h"
#include "wcn/bt_test_config.h"

namespace QUORCalibrationLibrary {
namespace bt {

inline constexpr double kMaxGeneratorDbm = 0.0;
inline constexpr double kMinGeneratorDbm = -110.0;

// The generator's record for the case's channel at `channelIndex`, sent to `rfPort`; the level
// is held to what the generator can send, with the warning that says so.
struct BtRxPreset {
    BtRxInstPresetRecord record{};
    std::string warning;  // empty when the level is sent as configured
};
BtRxPreset ArrangeRxPreset(const BtRxTestCase& c, int kind, size_t channelIndex, uint32_t rfPort);

// More than nine tenths of the packets heard ends the measurement loops; at least nine tenths
// is enough for the BR/EDR judgement.
bool HeardEnough(uint32_t received, int32_t packetNumber);
bool ReceivedEnough(uint32_t received, int32_t packetNumber);

// The BR/EDR judgement: BER (percent) at most the limit, enough packets, and the RSSI within
// its limits when the case checks it.
struct BrRxVerdict {
    double berPercent = 0.0;
    bool passed = false;
};
BrRxVerdict JudgeBrRx(const BtRxTestCase& c, const BtRxChannelResult& r);

// The BLE judgement of the phone's packet count: received at most N, the lost ones and the
// PER (percent) written into the result; passes when the PER is within the limit.
struct BleRxVerdict {
    double perPercent = 0.0;
    bool passed = false;
};
BleRxVerdict JudgeBleRx(const BtRxTestCase& c, uint32_t okCount, BtRxChannelResult& r);

}  // namespace bt
}  // namespace QUORCalibrationLibrary
