#pragma once
// What the multi-port V5 LTE NSFT tests hand the delegator's Rx checks: their test-case
// record (the base record's Rx side with five-entry check maps and power lists) and its Rx
// route reports, whose step reports are shorter than the V7 ones: sensitivities in 1/32 dB,
// no tone errors and no error texts.

#include <array>
#include <cstdint>
#include <vector>

#include "nsft/lte/lte_nsft_route_reports.h"
#include "nsft/lte/lte_nsft_test_case.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kLteNsftV5RxSteps = 5;

struct LteNsftV5RxStepReport {
    uint16_t rxTestType = kLteRxRssi;
    uint32_t powerStep = 0;
    uint8_t powerListKind = 3;     // 3 both, 1 RXM, 2 RXD (low two bits)
    uint8_t checkAntennaMask = 0;  // bit 0 RXM, bit 1 RXD; 0: not judged
    double rssiMain = 0, rssiDiv = 0, rsrpMain = 0, rsrpDiv = 0;  // 1/128 dBm
    double rsrqMain = 0, rsrqDiv = 0;                             // 1/128 dB
    uint32_t berOkMain = 0, berOkDiv = 0, berNgMain = 0, berNgDiv = 0;
    int16_t sensitivityMain = 0, sensitivityDiv = 0;  // 1/32 dBm
};

using LteNsftV5RxRouteReport = LteNsftRxRouteReportOf<LteNsftV5RxStepReport>;

struct LteNsftV5MultiPortTestCase {
    uint8_t caseNumber = 0;
    uint16_t band = 0;
    uint8_t sweep = 0;         // 1: the downlink power sweeps
    uint16_t dlFrequency = 0;  // 100 kHz
    std::vector<uint8_t> rxBandwidthList;
    // By power step: whether the step's BER, RSRP, RSRQ and RSSI are judged.
    std::array<uint8_t, kLteNsftV5RxSteps> berCheck{}, rsrpCheck{}, rsrqCheck{}, rssiCheck{};
    // dBm: maximum, DRX maximum, minimum, DRX minimum.
    double maxSensitivity = 0, drxMaxSensitivity = 0, minSensitivity = 0, drxMinSensitivity = 0;
    // The downlink powers of the steps by test type and paths, at most five per list, and
    // the power of the SNR sensitivity step.
    LteNsftRxStepCommand powers;
    float snrPower = 0;
    std::vector<LteNsftV5RxRouteReport> rxRouteReports;
};

}  // namespace QUORCalibrationLibrary
