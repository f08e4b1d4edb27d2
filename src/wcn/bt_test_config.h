#pragma once
// The Bluetooth test's configuration: the common settings of [BT TEST Common Settings] and up
// to 100 cases of each kind, [BT TX TEST Case_n], [BLE TX TEST Case_n], [BT RX TEST Case_n],
// [BLE RX TEST Case_n] (a missing section is skipped, later numbers are still read). Every
// key is read through its row. Pattern, PHY and packet-type names become codes by substring
// search in table order; a pattern or PHY name that matches nothing is refused. A power
// control level below -1 and a packet number below 1 have no meaning (a negative level would
// be sent as a byte, no packets would divide by zero and pass) and are refused with 1002.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace bt {

inline constexpr const char kCommonSection[] = "BT TEST Common Settings";
inline constexpr int kMaxCases = 100;
inline constexpr size_t kMaxChannels = 15;
inline constexpr int kBrChannelCount = 79;   // BR/EDR channels 0-78
inline constexpr int kBleChannelCount = 40;  // BLE channels 0-39

enum BtKind : int { kBrEdr = 0, kBle = 1 };

struct BtCommonSettings {
    bool autoRange = true;
    int32_t retryTimes = 1;
    int32_t rfPort = 1;
    int32_t retry = 0;
    int32_t retryTestItem = 0;
    int32_t debugMode = 0;
    int32_t carkit = 0;
};

// The Tx check switches, bit by bit.
enum BtTxCheck : int {
    kCheckPower = 0,
    kCheckDf1Avg,
    kCheckDf2Max,
    kCheckDf2OverDf1,
    kCheckRelativePower,
    kCheckGfskPower,
    kCheckDpskPower,
    kCheckDrift,
    kCheckPeakDevm,
    kCheckRmsDevm,
    kCheck99Devm,
    kCheckFrequencyOffset,
    kCheckInitialFrequencyError,
    kCheckTotalFrequencyError,
    kCheckBlockFrequencyError,
    kCheckFrequencyAccuracy,
    kTxCheckCount
};

struct Limits {
    double min = 0.0;
    double max = 0.0;
};

struct BtTxTestCase {
    int kind = kBrEdr;
    uint8_t caseNumber = 0;
    uint32_t phy = 0;
    uint32_t payloadLength = 0;
    uint32_t pattern = 0;
    uint32_t packetType = 0;
    uint32_t minPacketLength = 0;
    uint32_t maxPacketLength = 0;
    uint16_t packetLength = 0;  // limited to the packet type's lengths
    std::vector<int32_t> channels;
    double delayMs = 0.0;
    double amplitudeMarginDb = 0.0;
    double loss = 1.0;
    Limits outputPower{4.0, 13.0};
    Limits relativePower{4.0, 13.0};
    Limits gfskPower{4.0, 13.0};
    Limits dpskPower{4.0, 13.0};
    Limits frequencyOffset{-95.0, 95.0};
    Limits initialFrequencyError{-75.0, 75.0};
    Limits totalFrequencyError{-75.0, 75.0};
    Limits blockFrequencyError{-75.0, 75.0};
    double driftLimit = 25.0;
    double peakDevmLimit = 25.0;
    double devm99Limit = 23.0;
    double rmsDevmLimit = 24.0;
    double frequencyAccuracyLimit = 25.0;
    Limits df1Avg{4.0, 13.0};
    double df2MaxMin = 4.0;
    double df2OverDf1Min = 4.0;
    uint16_t checks = 0;
    std::string patternName;
    std::string packetTypeName;
    std::string phyName;
    int32_t powerControlLevel = -1;
    int32_t efemPowerDbm = 10;
    int32_t antenna = 0;
    uint32_t path = 0;

    bool Checks(BtTxCheck check) const { return (checks >> check) & 1u; }
};

// The Rx check switches.
enum BtRxCheck : int { kCheckBer = 0, kCheckPer, kCheckRssi, kCheckBleRssi };

struct BtRxTestCase {
    int kind = kBrEdr;
    uint8_t caseNumber = 0;
    uint32_t phy = 0;
    uint32_t pattern = 0;
    uint32_t packetType = 0;
    uint32_t minPacketLength = 0;
    uint32_t maxPacketLength = 0;
    std::vector<int32_t> channels;
    std::vector<int32_t> pairChannels;  // one per channel
    uint8_t uap = 0x88;
    uint8_t lapHigh = 0xC0;
    uint8_t lapMiddle = 0xFF;
    uint8_t lapLow = 0xEE;
    double generatorLevelDbm = -60.0;
    double errorRateLimitPercent = 0.01;
    uint8_t checks = 0;
    Limits rssi{-80.0, -60.0};
    Limits bleRssi{-80.0, -60.0};
    double delayMs = 0.0;
    double loss = 1.0;
    std::string patternName;
    std::string packetTypeName;
    std::string phyName;
    int32_t antenna = 0;
    int32_t packetNumber = 1000;
    uint32_t path = 0;

    bool Checks(BtRxCheck check) const { return (checks >> check) & 1u; }
};

struct BtTestCases {
    std::vector<BtTxTestCase> tx[2];  // by kind
    std::vector<BtRxTestCase> rx[2];
};

// The name tables. A pattern's BR/EDR code depends on the case's path (7 and 8, the little
// radio, use other codes). No match: false.
bool FindTestPattern(const std::string& name, int kind, uint32_t path, uint32_t* code);
bool FindTestPhy(const std::string& name, uint32_t* code);
struct PacketType {
    uint32_t code = 0;
    uint32_t minLength = 0;
    uint32_t maxLength = 0;
};
// No match: code 0 with lengths 0 and 0. A name holding "2DH1" is 2-DH1, not DH1.
PacketType FindPacketType(const std::string& name);

// A name no table entry is held in: its own error line, the refusal (whose log line names the
// case's section, key and value), and the refusal's line under the lookup's name. The status
// thrown carries the lookup's own detail: the table's name and what failed.
[[noreturn]] void RefuseName(ConfigReader& reader, const ConfigRow& row, const std::string& name,
                             const char* why, uint32_t logHandle, const char* line,
                             const char* method, const char* table, const char* failed);

// Every row the readers use, for the row-table checks.
std::vector<const ConfigRow*> BtCommonRows();
std::vector<const ConfigRow*> BtCaseRows();

// Readers; a refused value throws the reader's status (1002 for the CFG).
BtCommonSettings ReadBtCommonSettings(ConfigReader& reader);
// `logHandle` takes the error lines of a pattern or PHY name no table holds.
BtTestCases ReadBtTestCases(TIniFile& cfg, ConfigReader& reader, uint32_t logHandle);

}  // namespace bt
}  // namespace QUORCalibrationLibrary
