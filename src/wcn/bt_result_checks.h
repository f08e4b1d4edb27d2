#pragma once
// The judgement of the Bluetooth test's stored results: for every case with results, in case
// order, and every channel of the case until the first without a result, the enabled check
// items of the result's kind (BR, EDR, BLE by pattern) with their limits, bounds inclusive.
// The outcome is data: the report lines in order, the rows for the report manager, the log
// lines of invalid values and whether anything failed. A value that is not a number fails its
// item. The DF2/DF1 ratio is the channel's own DF2 over its own DF1 (0 when DF1 is 0), so it
// never mixes channels, cases or kinds.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/instrument_wcn_records.h"
#include "wcn/bt_test_config.h"

namespace QUORCalibrationLibrary {
namespace bt {

// What the receiver test keeps of one channel.
struct BtRxChannelResult {
    uint32_t packetCount = 0;
    uint32_t errorRate = 0;
    uint32_t byteCount = 0;
    uint32_t bitErrorRate = 0;  // parts per million
    double rssi = 0.0;          // BR/EDR
    double bleRssi = 0.0;
    std::string eventText;
};

// Case number to channel to the last attempt's result.
using BtTxResults = std::map<uint8_t, std::map<int32_t, BtTxChannelResult>>;
using BtRxResults = std::map<uint8_t, std::map<int32_t, BtRxChannelResult>>;

// A row for the report manager: two limits, an upper or a lower one.
enum class BtRowLimits { Both, Upper, Lower };
struct BtReportRow {
    std::string name;  // "BT_TX_DH5", "BLE_RX_BLE"
    int32_t path = 0;  // the case's antenna
    int32_t channel = 0;
    bool uplink = true;  // Tx rows name the uplink channel, Rx rows the downlink one
    std::string item;
    std::string unit;
    BtRowLimits limits = BtRowLimits::Both;
    double low = 0.0;
    double high = 0.0;
    double value = 0.0;
    bool passed = false;
};

struct BtCheckReport {
    std::vector<std::string> lines;  // the CSV report lines, in order
    std::vector<std::string> logs;   // the invalid-value lines
    // Lines for the log only, each with the number of report lines written before it.
    std::vector<std::pair<size_t, std::string>> notes;
    std::vector<BtReportRow> rows;
    bool failed = false;
};

BtCheckReport CheckTxResults(const std::vector<BtTxTestCase>& cases, const BtTxResults& results,
                             int kind);
BtCheckReport CheckRxResults(const std::vector<BtRxTestCase>& cases, const BtRxResults& results,
                             int kind);

}  // namespace bt
}  // namespace QUORCalibrationLibrary
