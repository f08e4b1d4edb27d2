#pragma once
// What a fast-hopping calibration measured for one calibration unit: the Tx part (per
// reported frequency the power steps used and their readings) and the Rx RSSI lists, in the
// generation-6 record (SX list index, type-2 SC and GBG paths) and the generation-7 record
// (FE layout group and verify index, one SC list). RSSI values are 1/32 dB.

#include <array>
#include <cstdint>
#include <vector>

namespace QUORCalibrationLibrary {

struct TxReport {
    uint8_t bwIdx = 0;
    std::vector<uint8_t> usedPwrStepNum;
    std::vector<std::vector<double>> instMeasuredPwr;  // dBm
    std::vector<std::vector<uint16_t>> pd;
    std::vector<std::vector<uint16_t>> degree;
    std::vector<std::vector<uint16_t>> pa_temp_comp;
    std::vector<std::vector<uint16_t>> pd_temp_comp;
};

// Per frequency: [antenna path][power mode][step].
struct RxScReport {
    std::vector<std::array<std::array<std::vector<int16_t>, 2>, 2>> rssiGroups;
};

// Per frequency: [antenna path][GBG path][power mode][48 steps].
struct RxGbgReport {
    std::vector<std::array<std::array<std::array<std::array<int16_t, 48>, 2>, 2>, 2>> rssiGroups;
};

struct RxType2Report {
    RxScReport scPath0Rssi;
    RxScReport scPath1Rssi;
    RxGbgReport gbgRssi;
};

struct RouteRxReport {
    RxScReport rxT1Rpt;
    RxType2Report rxT2Rpt;
};

struct RouteReport {
    uint32_t type = 0;
    uint16_t unitIndex = 0;
    uint16_t band = 0;
    uint16_t calIndex = 0;
    uint16_t feIndex = 0;
    uint16_t sxListIndex = 0;
    std::vector<uint32_t> sxList;
    uint32_t freqNum = 0;
    TxReport txRpt;
    RouteRxReport rxRpt;
};

// The first report of a list that `matches`, or null.
template <typename Report, typename Match>
Report* FirstRouteReport(std::vector<Report>& reports, Match matches) {
    for (Report& report : reports) {
        if (matches(report)) {
            return &report;
        }
    }
    return nullptr;
}

struct RouteReportV9 {
    uint32_t type = 0;
    uint16_t unitIndex = 0;
    uint16_t band = 0;
    uint16_t calIndex = 0;
    uint16_t feIndex = 0;
    uint16_t feLgpIndex = 0;
    std::vector<uint32_t> sxList;  // the route's RF route indexes
    uint32_t freqNum = 0;
    uint16_t verifyIndex = 0;
    TxReport txRpt;
    RxScReport rxRpt;
};

}  // namespace QUORCalibrationLibrary
