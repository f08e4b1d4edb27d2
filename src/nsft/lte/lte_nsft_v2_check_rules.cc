// The V2 LTE NSFT check entries of one step.

#include <algorithm>
#include <cmath>

#include "nsft/lte/lte_nsft_base_rx.h"
#include "nsft/lte/lte_nsft_rx_check_rules.h"
#include "nsft/lte/lte_nsft_v2_check.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_v2 {
namespace {

using Kind = CheckEntry::Kind;

CheckEntry Line(const char* text) {
    return {Kind::kLine, text, "", 0, 0, 0, 0};
}
CheckEntry Range(const char* item, const char* unit, double value, double upper, double lower) {
    return {Kind::kRange, item, unit, value, upper, lower, 0};
}
CheckEntry Upper(const char* item, const char* unit, double value, double upper) {
    return {Kind::kUpper, item, unit, value, upper, 0, 0};
}
CheckEntry Flag(const char* item, int8_t flag) {
    return {Kind::kFlag, item, "", 0, 0, 0, flag};
}

double Q7(int16_t value) {
    return value / 128.0;
}

bool On(const std::array<uint8_t, lte_nsft_base::kMaxTxSteps>& map, uint8_t step) {
    return step < map.size() && map[step] != 0;
}

// The Tx maps of a test case in their stored order.
enum TxMap { kPower, kEvm, kAclr, kSem, kFlatness, kGainError, kPhaseError };

}  // namespace

bool CheckEntriesPass(const std::vector<CheckEntry>& entries) {
    for (const CheckEntry& e : entries) {
        const bool nan = std::isnan(e.value);
        if ((e.kind == CheckEntry::Kind::kRange &&
             (nan || e.value > e.upper || e.value < e.lower)) ||
            (e.kind == CheckEntry::Kind::kUpper && (nan || e.value > e.upper)) ||
            (e.kind == CheckEntry::Kind::kFlag && e.flag == 1)) {
            return false;
        }
    }
    return true;
}

uint32_t RxStepCount(const LteNsftBaseTestCase& testCase) {
    return std::min<uint32_t>(lte_nsft_base::RxStepCount(testCase),
                              static_cast<uint32_t>(kLteNsftTrxRxSteps));
}

double RxStepPower(const LteNsftBaseTestCase& testCase, uint32_t step) {
    return lte_nsft_base::RxStepPower(testCase, lte_nsft_base::kBothPaths, step);
}

std::vector<CheckEntry> RxStepChecks(const LteNsftBaseTestCase& testCase,
                                     const LteNsftRxStepResult& result,
                                     const LteNsftCommonConfig& config, uint32_t step) {
    static constexpr const char* kItems[2][3] = {{"PRxRSRP", "PRxRSRQ", "PRxRSSI"},
                                                 {"DRxRSRP", "DRxRSRQ", "DRxRSSI"}};
    const std::array<uint8_t, 4> maps = lte_nsft_base::RxStepMaps(testCase, step);
    const double power = RxStepPower(testCase, step);
    const double rsrp = LteCellPowerToRsrp(power, testCase.rxMeasurementBandwidth);
    std::vector<CheckEntry> rows;
    if (maps[0] != 0) {
        rows.push_back(
            Range("BER", "%", LteBerPercent(result.crcOk, result.crcNg), config.berLimit[0], 0.0));
    }
    const int paths = config.skipRxdCheck ? 1 : 2;
    for (int p = 0; p < paths; ++p) {
        if (maps[1] != 0) {
            rows.push_back(Range(kItems[p][0], "dBm", Q7(result.rsrp[p]),
                                 rsrp + config.rsrpDeltaRange, rsrp - config.rsrpDeltaRange));
        }
        if (maps[2] != 0) {
            rows.push_back(
                Range(kItems[p][1], "dB", Q7(result.rsrq[p]), config.rsrqMax, config.rsrqMin));
        }
        if (maps[3] != 0) {
            rows.push_back(Range(kItems[p][2], "dBm", Q7(result.rssi[p]),
                                 power + config.rssiDeltaRange, power - config.rssiDeltaRange));
        }
    }
    return rows;
}

std::vector<CheckEntry> TxStepChecks(const LteNsftBaseTestCase& testCase,
                                     const LteNsftTxResultBlock& block,
                                     const LteNsftCommonConfig& config, uint8_t bandwidth,
                                     uint8_t s) {
    static constexpr const char* kAclrItems[6] = {"ACLRLowerEUtra", "ACLRUpperEUtra",
                                                  "ACLRLowerUtra1", "ACLRUpperUtra1",
                                                  "ACLRLowerUtra2", "ACLRUpperUtra2"};
    static constexpr const char* kSemItems[2][4] = {
        {"SEMLowerPeakPower1", "SEMLowerPeakPower2", "SEMLowerPeakPower3", "SEMLowerPeakPower4"},
        {"SEMUpperPeakPower1", "SEMUpperPeakPower2", "SEMUpperPeakPower3", "SEMUpperPeakPower4"}};
    static constexpr const char* kRanges[4] = {"RippleRange1", "RippleRange2", "RippleRange1to2",
                                               "RippleRange2to1"};
    static constexpr const char* kRipples[4] = {"FlatnessRP1", "FlatnessRP2", "FlatnessRP12",
                                                "FlatnessRP21"};
    std::vector<CheckEntry> rows;
    if (s >= lte_nsft_base::kMaxTxSteps) {
        return rows;
    }
    const auto& maps = testCase.tx.maps;
    if (On(maps[kPower], s)) {
        const double target = testCase.tx.uplinkPower[s];
        const double high = testCase.upperPerStep ? testCase.upperMargins[s] : testCase.upperMargin;
        const double low = testCase.lowerPerStep ? testCase.lowerMargins[s] : testCase.lowerMargin;
        rows.push_back(Range("TxPower", "dBm", block.powerDbm[s], target + high, target - low));
    }
    const LteNsftModulation& m = block.modulation[s];
    if (On(maps[kGainError], s)) {
        rows.push_back(Line("EVM"));
        rows.push_back(Upper("EVM-RMS", "%", m.evmPct, config.maxEvm[testCase.mcs & 3u]));
        rows.push_back(Range("MagnitudeError", "%", m.magnitudeErrorPct, config.magnitudeErrorMax,
                             config.magnitudeErrorMin));
        rows.push_back(
            Range("IQOffset", "dB", m.iqOffsetDb, config.iqOffsetMax, config.iqOffsetMin));
    }
    if (On(maps[kEvm], s)) {
        rows.push_back(Range("FrequencyError", "ppm", m.frequencyErrorPpm, config.frequencyErrorMax,
                             config.frequencyErrorMin));
    }
    if (On(maps[kPhaseError], s)) {
        rows.push_back(Range("PhaseError", "degree", m.phaseErrorDeg, config.phaseErrorMax,
                             config.phaseErrorMin));
    }
    if (On(maps[kAclr], s)) {
        rows.push_back(Line("ACP(ACLR)"));
        for (size_t k = 0; k < 6; ++k) {
            rows.push_back(Range(kAclrItems[k], "dB", block.aclr[s].aclrDb[k], config.aclrMax[k],
                                 config.aclrMin[k]));
        }
    }
    if (On(maps[kSem], s)) {
        // The fourth offset lies inside the channel below 5 MHz and is not measured there.
        const size_t offsets = bandwidth >= 2 ? 4 : 3;
        const LteNsftSem& sem = block.sem[s];
        bool outside = false;
        for (size_t k = 0; k < offsets; ++k) {
            for (double peak : {sem.lowerPeakDbm[k], sem.upperPeakDbm[k]}) {
                outside = outside || !(peak >= config.semMin[k] && peak <= config.semMax[k]);
            }
        }
        rows.push_back(Line("SEM"));
        rows.push_back(Flag("SEM", outside ? 1 : 0));
        for (size_t side = 0; side < 2; ++side) {
            for (size_t k = 0; k < offsets; ++k) {
                const double peak = side == 0 ? sem.lowerPeakDbm[k] : sem.upperPeakDbm[k];
                rows.push_back(
                    Range(kSemItems[side][k], "dBm", peak, config.semMax[k], config.semMin[k]));
            }
        }
    }
    if (On(maps[kFlatness], s)) {
        const LteNsftFlatness& f = block.flatness[s];
        rows.push_back(Line("Ripple Flatness"));
        for (size_t k = 0; k < 4; ++k) {
            rows.push_back(Flag(kRanges[k], f.failed[k] == 255 ? -1 : (f.failed[k] != 0 ? 1 : 0)));
        }
        for (size_t k = 0; k < 4; ++k) {
            if (f.failed[k] < 255) {
                rows.push_back(Range(kRipples[k], "dB", f.rippleDb[k], config.flatnessMax[k],
                                     config.flatnessMin[k]));
            }
        }
    }
    return rows;
}

double TxSweepStepPower(const LteNsftBaseTestCase& testCase, uint32_t step) {
    return testCase.tx.start + static_cast<double>(step) * testCase.tx.step;
}

std::vector<CheckEntry> TxSweepChecks(const LteNsftBaseTestCase& testCase,
                                      const LteNsftTxResultBlock& block,
                                      const LteNsftCommonConfig& config) {
    std::vector<CheckEntry> rows;
    const uint32_t steps = std::min<uint32_t>(block.stepCount, kLteNsftPlanSteps);
    for (uint32_t i = 0; i < steps; ++i) {
        const double expected = TxSweepStepPower(testCase, i);
        rows.push_back(Range("TX Power", "dBm", block.powerDbm[i],
                             expected + config.txPowerDeltaRange,
                             expected - config.txPowerDeltaRange));
    }
    return rows;
}

}  // namespace lte_nsft_v2
}  // namespace QUORCalibrationLibrary
