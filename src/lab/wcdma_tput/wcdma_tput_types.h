#pragma once
// The records of the WCDMA throughput RF equaliser tuning: a configured band with its channels
// and gains, one IQ capture of a band, channel and antenna path, and the two sub-band results
// the equaliser generator makes of a capture.

#include <cstdint>

#include "platform/quor_core_wcdma_rfeq_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kWcdmaTPutMaxChannels = 15;
inline constexpr size_t kWcdmaTPutMaxBands = 19;
inline constexpr size_t kWcdmaRfEqRows = 11;

struct WcdmaTPutBandConfig {
    uint8_t band = 0;
    uint8_t channelCount = 0;
    uint16_t uarfcn[kWcdmaTPutMaxChannels] = {};
    double cellPower = 0.0;  // 1/32 dB
    // Rx digital, RxD digital, Rx RF, RxD RF, in the order the gain selection answers them.
    uint16_t gains[4] = {};
};

struct WcdmaIqDumpRecord {
    uint8_t band = 0;
    uint8_t antennaPath = 0;  // 0 main, 1 diversity
    uint16_t channelIndex = 0;
    uint16_t testUarfcn = 0;
    WcdmaIqDumpConfirm confirm{};
};

struct WcdmaRfEqSubbandResult {
    uint8_t band = 0;
    uint16_t subbandIndex = 0;
    uint16_t maxUarfcn = 0;
    uint8_t antennaPath = 0;
    struct Row {
        int16_t real[kWcdmaRfEqTapCount];
        int16_t imaginary[kWcdmaRfEqTapCount];
    } rows[kWcdmaRfEqRows] = {};
};

struct WcdmaRfEqResultPair {
    WcdmaRfEqSubbandResult result[2];
};

inline const char* AntennaPathName(uint8_t path) {
    return path == 0 ? "MAIN" : "DIV";
}

}  // namespace QUORCalibrationLibrary
