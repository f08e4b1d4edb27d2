#include "wcn/bt_test_config.h"

#include <algorithm>
#include <cstdio>

#include "foundation/common/number_parsing.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/calibration_interface.h"

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

constexpr double kInt32Min = -2147483648.0;
constexpr double kInt32Max = 2147483647.0;
constexpr double kMaxDelayMs = 4294967295.0;

constexpr const char* kC = kCommonSection;
constexpr ConfigKind kI = ConfigKind::kInteger;
constexpr ConfigKind kR = ConfigKind::kReal;
constexpr ConfigKind kF = ConfigKind::kFlag;
constexpr ConfigKind kT = ConfigKind::kText;
constexpr ConfigKind kL = ConfigKind::kIntegerList;

// A limit or loss the test only compares or hands on: any finite number.
constexpr ConfigRow Real(const char* key, const char* unit, const char* defaultText,
                         const char* field) {
    return {"", key, kR, unit, -kAnyFinite, kAnyFinite, defaultText, field};
}
constexpr ConfigRow Switch(const char* key, const char* field) {
    return {"", key, kF, "", 0, 0, "0", field};
}

constexpr ConfigRow kAutoRange{kC, "Auto Range", kF, "", 0, 0, "1", "instrument auto ranging (1)"};
constexpr ConfigRow kRetryTimes{kC,        "Retry Times", kI,  "",
                                kInt32Min, kInt32Max,     "1", "kept, not used by the test"};
constexpr ConfigRow kRfPort{kC, "RF port", kT,    "",
                            0,  0,         "RF1", "kept (its first number), not used by the test"};
// Attempts = retries + 1; below 0 a channel would pass without an attempt.
constexpr ConfigRow kRetry{kC, "Retry",        kI,  "",
                           0,  kMaxRetryCount, "0", "extra attempts per channel"};
constexpr ConfigRow kRetryTestItem{
    kC,        "Retry_Test_Item", kI,  "",
    kInt32Min, kInt32Max,         "0", "above 0: Bluetooth restarts between attempts"};
constexpr ConfigRow kDebugMode{
    kC,        "Debug Mode", kI,  "",
    kInt32Min, kInt32Max,    "0", "non-zero: operator messages on failing attempts"};
constexpr ConfigRow kCarkit{kC,   "Carkit_BT", kI,  "",
                            -128, 127,         "0", "the car kit of the Bluetooth port"};

// Case keys, read in the case's section.
constexpr ConfigRow kPath{"", "BT Path", kI,  "",
                          0,  kInt32Max, "0", "the RF path (0-8; others set no path)"};
constexpr ConfigRow kPayloadLength{
    "", "BT Payload Length", kI, "", 0, 255, "37", "the BLE payload bytes (sent as one byte)"};
constexpr ConfigRow kTxPhy{"", "BLE TEST PHY", kT, "", 0, 0, "1M PHY", "the BLE PHY"};
constexpr ConfigRow kRxPhy{"", "BLE TEST PHY", kT, "", 0, 0, "", "the BLE PHY"};
constexpr ConfigRow kPattern{"", "BT TEST Pattern", kT, "", 0, 0, "PRBS9", "the test pattern"};
constexpr ConfigRow kPowerControlLevel{"",   "Power Control Level",
                                       kI,   "",
                                       -1,   kInt32Max,
                                       "-1", "the power control level (-1: the phone's own)"};
// The instrument's reference level is this power + 10 dBm, which must stay an integer.
constexpr ConfigRow kEfemPower{
    "",        "eFEMout Power by dBm", kI,   "dBm",
    kInt32Min, kInt32Max - 10,         "10", "the dBm power setting (its low byte is sent)"};
constexpr ConfigRow kAntenna{"", "ANT", kI, "", kInt32Min, kInt32Max, "0", "the antenna"};
constexpr ConfigRow kTxChannels{
    "",        "BT TEST Channel", kL,   "",
    kInt32Min, kInt32Max,         "39", "the channels (others than the kind's are left out)"};
constexpr ConfigRow kRxChannels{
    "",        "BT TEST Channel", kL,   "",
    kInt32Min, kInt32Max,         "19", "the channels (others than the kind's are left out)"};
constexpr ConfigRow kPairChannels{
    "",        "BT Pair Channel", kL,   "",
    kInt32Min, kInt32Max,         "78", "the pair channels (0-78; others are left out)"};
constexpr ConfigRow kPacketType{"", "BT Packet type", kT, "", 0, 0, "DH1", "the packet type"};
constexpr ConfigRow kPacketLength{
    "",        "BT Packet length", kI,   "",
    kInt32Min, kInt32Max,          "27", "the packet length (limited to the packet type's)"};
// Negative waits are no wait.
constexpr ConfigRow kDelay{"",          "Delay(ms)", kR,    "ms",
                           -kAnyFinite, kMaxDelayMs, "0.0", "the wait before the measurement"};
constexpr ConfigRow kLoss = Real("Loss", "dB", "1.0", "the loss given to the instrument");
constexpr ConfigRow kMargin = Real("VSA amplitude Margin", "dB", "0.0", "the analyser's margin");
// The error-rate limits are only compared with the measured rates: any number up to a
// billion, which the report lines can still print.
constexpr double kAnyRate = 1e9;
constexpr ConfigRow kBerLimit{"",        "BER Spec(%)", kR,     "%",
                              -kAnyRate, kAnyRate,      "0.01", "the bit error rate limit"};
constexpr ConfigRow kPerLimit{"",        "PER Spec(%)", kR,     "%",
                              -kAnyRate, kAnyRate,      "30.8", "the packet error rate limit"};
// Packets per measurement: the error rates divide by it.
constexpr ConfigRow kPacketNumber{"", "BT Packet number", kI,     "",
                                  1,  kInt32Max,          "1000", "the packets per measurement"};
constexpr ConfigRow kUap{"", "BT UAP", kT, "", 0, 0, "0x88", "the UAP (hexadecimal, 8 bits)"};
constexpr ConfigRow kLap{"", "BT LAP", kT, "", 0, 0, "0xC0FFEE", "the LAP (hexadecimal, 24 bits)"};
constexpr ConfigRow kVsgLevel = Real("VSG power level", "dBm", "-60.0", "the generator level");

struct TxPair {
    ConfigRow min;
    ConfigRow max;
    Limits BtTxTestCase::*field;
};
const TxPair kTxPairs[] = {
    {Real("MIN Output Power Spec(dBm)", "dBm", "4.0", "the output power minimum"),
     Real("MAX Output Power Spec(dBm)", "dBm", "13.0", "the output power maximum"),
     &BtTxTestCase::outputPower},
    {Real("MIN MOD DF1Avg Spec(kHz)", "kHz", "4.0", "the DF1 average minimum"),
     Real("MAX MOD DF1Avg Spec(kHz)", "kHz", "13.0", "the DF1 average maximum"),
     &BtTxTestCase::df1Avg},
    {Real("MIN Output Reltaive Transmit Power Spec(dBm)", "dBm", "4.0",
          "the relative power minimum"),
     Real("MAX Output Reltaive Transmit Power Spec(dBm)", "dBm", "13.0",
          "the relative power maximum"),
     &BtTxTestCase::relativePower},
    {Real("MIN GFSK Average Power Spec(dBm)", "dBm", "4.0", "the GFSK power minimum"),
     Real("MAX GFSK Average Power Spec(dBm)", "dBm", "13.0", "the GFSK power maximum"),
     &BtTxTestCase::gfskPower},
    {Real("MIN DPSK Average Power Spec(dBm)", "dBm", "4.0", "the DPSK power minimum"),
     Real("MAX DPSK Average Power Spec(dBm)", "dBm", "13.0", "the DPSK power maximum"),
     &BtTxTestCase::dpskPower},
    {Real("Negative Frequency Offset Spec(kHz)", "kHz", "-95.0", "the offset minimum"),
     Real("Positive Frequency Offset Spec(kHz)", "kHz", "95.0", "the offset maximum"),
     &BtTxTestCase::frequencyOffset},
    {Real("Negative Frequency Stability Initial Frequency Error Spec(kHz)", "kHz", "-75.0",
          "the initial frequency error minimum"),
     Real("Positive Frequency Stability Initial Frequency Error Spec(kHz)", "kHz", "75.0",
          "the initial frequency error maximum"),
     &BtTxTestCase::initialFrequencyError},
    {Real("Negative Frequency Stability Total Frequency Error Spec(kHz)", "kHz", "-75.0",
          "the total frequency error minimum"),
     Real("Positive Frequency Stability Total Frequency Error Spec(kHz)", "kHz", "75.0",
          "the total frequency error maximum"),
     &BtTxTestCase::totalFrequencyError},
    {Real("Negative Frequency Stability Block Frequency Error Spec(kHz)", "kHz", "-75.0",
          "the block frequency error minimum"),
     Real("Positive Frequency Stability Block Frequency Error Spec(kHz)", "kHz", "75.0",
          "the block frequency error maximum"),
     &BtTxTestCase::blockFrequencyError},
};

struct TxLimit {
    ConfigRow row;
    double BtTxTestCase::*field;
};
const TxLimit kTxLimits[] = {
    {Real("MIN MOD DF2Max Spec(kHz)", "kHz", "4.0", "the DF2 maximum's minimum"),
     &BtTxTestCase::df2MaxMin},
    {Real("MIN MOD DF2/DF1 Spec", "", "4.0", "the DF2/DF1 minimum"), &BtTxTestCase::df2OverDf1Min},
    {Real("Frequency Drift Spec(kHz)", "kHz", "25.0", "the drift limit"),
     &BtTxTestCase::driftLimit},
    {Real("Peak DEVM Spec", "", "25.0", "the peak DEVM limit"), &BtTxTestCase::peakDevmLimit},
    {Real("99 DEVM Spec", "", "23.0", "the 99 % DEVM limit"), &BtTxTestCase::devm99Limit},
    {Real("RMS DEVM Spec", "", "24.0", "the RMS DEVM limit"), &BtTxTestCase::rmsDevmLimit},
    {Real("Freq Accuracy Spec", "", "25.0", "the frequency accuracy limit"),
     &BtTxTestCase::frequencyAccuracyLimit},
};

// By bit.
const ConfigRow kTxSwitches[kTxCheckCount] = {
    Switch("TX Power Check", "the output power check"),
    Switch("TX MOD DF1Avg Check", "the DF1 check"),
    Switch("TX MOD DF2Max Check", "the DF2 check"),
    Switch("TX MOD DF2/DF1 Check", "the DF2/DF1 check"),
    Switch("TX Reltaive Transmit Power Check", "the relative power check"),
    Switch("TX GFSK Average Power Check", "the GFSK power check"),
    Switch("TX DPSK Average Power Check", "the DPSK power check"),
    Switch("TX Drift Check", "the drift check"),
    Switch("TX Peak DEVM Check", "the peak DEVM check"),
    Switch("TX RMS DEVM Check", "the RMS DEVM check"),
    Switch("TX 99 DEVM Check", "the 99 % DEVM check"),
    Switch("TX Freq Offset Check", "the offset check"),
    Switch("TX Initial Freq Error Check", "the initial frequency error check"),
    Switch("TX Total Freq Error Check", "the total frequency error check"),
    Switch("TX Block Freq Error Check", "the block frequency error check"),
    // Written with a trailing blank elsewhere; a key is read trimmed, so that spelling could
    // never switch the check on.
    Switch("TX Freq Accuracy Check", "the frequency accuracy check"),
};
// Bits 0-3: BER (BR/EDR), PER (BLE), RSSI (BR/EDR), BLE RSSI (BLE).
const ConfigRow kRxSwitches[4] = {
    Switch("BER Check", "the BER check"), Switch("PER Check", "the PER check"),
    Switch("RSSI Check", "the RSSI check"), Switch("BLE RSSI Check", "the BLE RSSI check")};
const ConfigRow kRssiRows[4] = {
    Real("RSSI Lower Limit Spec(dB)", "dB", "-80.0", "the RSSI minimum"),
    Real("RSSI Upper Limit Spec(dB)", "dB", "-60.0", "the RSSI maximum"),
    Real("BLE RSSI Lower Limit Spec(dB)", "dB", "-80.0", "the BLE RSSI minimum"),
    Real("BLE RSSI Upper Limit Spec(dB)", "dB", "-60.0", "the BLE RSSI maximum"),
};

struct NamedCode {
    const char* text;
    uint32_t code;
};
constexpr NamedCode kBlePatterns[] = {{"PRBS9", 0},    {"11110000", 1}, {"00000000", 5},
                                      {"11111111", 4}, {"10101010", 2}, {"PRBS15", 3},
                                      {"01010101", 7}, {"00001111", 6}};
struct BrPattern {
    const char* text;
    uint32_t littleCode;  // paths 7 and 8
    uint32_t mainCode;
};
constexpr BrPattern kBrPatterns[] = {
    {"1100", 1, 9}, {"0000", 5, 1}, {"1111", 4, 2}, {"1010", 2, 3}, {"PRBS9", 0, 4}};
constexpr NamedCode kPhys[] = {
    {"1M PHY", 1}, {"2M PHY", 2}, {"Coded PHY, S=8", 3}, {"Coded PHY, S=2", 4}};

struct PacketRow {
    const char* text;
    const char* otherText;
    PacketType type;
};
constexpr PacketRow kPacketTypes[] = {
    {"2-DH1", nullptr, {0x24, 0, 54}}, {"3DH1", "3-DH1", {0x28, 0, 83}},
    {"2DH3", "2-DH3", {0x2A, 0, 367}}, {"3DH3", "3-DH3", {0x2B, 0, 552}},
    {"2DH5", "2-DH5", {0x2E, 0, 679}}, {"3DH5", "3-DH5", {0x2F, 0, 1021}},
    {"2EV3", "2-EV3", {0x36, 1, 60}},  {"3EV3", "3-EV3", {0x37, 1, 90}},
    {"2EV5", "2-EV5", {0x3C, 1, 360}}, {"3EV5", "3-EV5", {0x3D, 1, 540}},
    {"NULL", nullptr, {0x00, 0, 0}},   {"POLL", nullptr, {0x01, 0, 0}},
    {"FHS", nullptr, {0x02, 0, 0}},    {"DM1", nullptr, {0x03, 0, 17}},
    {"DH1", nullptr, {0x04, 0, 27}},   {"HV1", nullptr, {0x05, 10, 10}},
    {"HV2", nullptr, {0x06, 20, 20}},  {"HV3", nullptr, {0x07, 30, 30}},
    {"DV", nullptr, {0x08, 10, 19}},   {"AUX", nullptr, {0x09, 0, 255}},
    {"DM3", nullptr, {0x0A, 0, 121}},  {"DH3", nullptr, {0x0B, 0, 183}},
    {"DM5", nullptr, {0x0E, 0, 224}},  {"DH5", nullptr, {0x0F, 0, 339}},
    {"EV3", nullptr, {0x17, 1, 30}},   {"EV4", nullptr, {0x1C, 1, 120}},
    {"EV5", nullptr, {0x0D, 1, 180}},
};

bool Holds(const std::string& text, const char* part) {
    return part != nullptr && text.find(part) != std::string::npos;
}

template <class Row, size_t N>
const Row* FirstHeld(const std::string& name, const Row (&rows)[N]) {
    for (const Row& row : rows)
        if (Holds(name, row.text))
            return &row;
    return nullptr;
}

std::vector<int32_t> ChannelsBelow(const std::vector<int32_t>& values, int count) {
    std::vector<int32_t> channels;
    for (int32_t v : values)
        if (v >= 0 && v < count)
            channels.push_back(v);
    return channels;
}

int ChannelCount(int kind) {
    return kind == kBle ? kBleChannelCount : kBrChannelCount;
}

uint32_t PatternOf(ConfigReader& reader, const ConfigRow& row, const std::string& name, int kind,
                   uint32_t path, uint32_t logHandle) {
    uint32_t code = 0;
    if (!FindTestPattern(name, kind, path, &code)) {
        const bool ble = kind == kBle;
        RefuseName(reader, row, name, ble ? "names no BLE pattern" : "names no BT pattern",
                   logHandle,
                   ble ? "Parse BLE pattern failed, please check the config file"
                       : "Parse BT pattern failed, please check the config file",
                   "QUORCalibrationLibrary::CBTTestClass::FindTestPattern",
                   ble ? "BLE TEST Pattern" : "BT TEST Pattern",
                   "Parse BT Test case pattern failed, please check the config file");
    }
    return code;
}

uint32_t PhyOf(ConfigReader& reader, const ConfigRow& row, const std::string& name,
               uint32_t logHandle) {
    uint32_t code = 0;
    if (!FindTestPhy(name, &code))
        RefuseName(reader, row, name, "names no BLE PHY", logHandle,
                   "Parse BLE PHY failed, please check the config file",
                   "QUORCalibrationLibrary::CBTTestClass::FindTestPhy", "BLE TEST PHY",
                   "Parse BLE Test Case PHY failed, please check the config file");
    return code;
}

uint32_t HexOf(ConfigReader& reader, const ConfigRow& row, uint64_t max) {
    const std::string text = reader.Text(row);
    uint64_t value = 0;
    if (!ParseConfigHex(text, &value) || value > max)
        reader.Refuse(row, nullptr, text, std::string("is not ") + row.field);
    return static_cast<uint32_t>(value);
}

Limits PairOf(ConfigReader& reader, const ConfigRow& minRow, const ConfigRow& maxRow,
              const char* section) {
    return {reader.Real(InSection(minRow, section)), reader.Real(InSection(maxRow, section))};
}

template <class Case>
void ReadPacketType(ConfigReader& reader, const char* section, int kind, Case& c) {
    if (kind == kBle) {
        c.packetTypeName = "BLE";
        return;
    }
    c.packetTypeName = reader.Text(InSection(kPacketType, section));
    const PacketType type = FindPacketType(c.packetTypeName);
    c.packetType = type.code;
    c.minPacketLength = type.minLength;
    c.maxPacketLength = type.maxLength;
}

BtTxTestCase ReadTxCase(ConfigReader& reader, const char* section, int kind, int n,
                        uint32_t logHandle) {
    BtTxTestCase c;
    c.kind = kind;
    c.caseNumber = static_cast<uint8_t>(n);
    c.path = static_cast<uint32_t>(reader.Integer(InSection(kPath, section)));
    if (kind == kBle) {
        c.payloadLength = static_cast<uint32_t>(reader.Integer(InSection(kPayloadLength, section)));
        c.phyName = reader.Text(InSection(kTxPhy, section));
        c.phy = PhyOf(reader, InSection(kTxPhy, section), c.phyName, logHandle);
    }
    c.patternName = reader.Text(InSection(kPattern, section));
    c.pattern =
        PatternOf(reader, InSection(kPattern, section), c.patternName, kind, c.path, logHandle);
    c.powerControlLevel = reader.Integer(InSection(kPowerControlLevel, section));
    c.efemPowerDbm = reader.Integer(InSection(kEfemPower, section));
    c.antenna = reader.Integer(InSection(kAntenna, section));
    c.channels =
        ChannelsBelow(reader.IntegerList(InSection(kTxChannels, section), nullptr, kMaxChannels),
                      ChannelCount(kind));
    for (const TxPair& pair : kTxPairs)
        c.*pair.field = PairOf(reader, pair.min, pair.max, section);
    for (const TxLimit& limit : kTxLimits)
        c.*limit.field = reader.Real(InSection(limit.row, section));
    for (int bit = 0; bit < kTxCheckCount; ++bit)
        if (reader.Flag(InSection(kTxSwitches[bit], section)))
            c.checks |= uint16_t(1u << bit);
    ReadPacketType(reader, section, kind, c);
    const int64_t length = reader.Integer(InSection(kPacketLength, section));
    c.packetLength = static_cast<uint16_t>(
        std::max<int64_t>(std::min<int64_t>(length, c.maxPacketLength), c.minPacketLength));
    c.delayMs = reader.Real(InSection(kDelay, section));
    c.loss = reader.Real(InSection(kLoss, section));
    c.amplitudeMarginDb = reader.Real(InSection(kMargin, section));
    return c;
}

BtRxTestCase ReadRxCase(ConfigReader& reader, const char* section, int kind, int n,
                        uint32_t logHandle) {
    BtRxTestCase c;
    c.kind = kind;
    c.caseNumber = static_cast<uint8_t>(n);
    c.path = static_cast<uint32_t>(reader.Integer(InSection(kPath, section)));
    if (kind == kBle) {
        c.phyName = reader.Text(InSection(kRxPhy, section));
        c.phy = PhyOf(reader, InSection(kRxPhy, section), c.phyName, logHandle);
    }
    c.patternName = reader.Text(InSection(kPattern, section));
    c.pattern =
        PatternOf(reader, InSection(kPattern, section), c.patternName, kind, c.path, logHandle);
    c.channels =
        ChannelsBelow(reader.IntegerList(InSection(kRxChannels, section), nullptr, kMaxChannels),
                      ChannelCount(kind));
    c.errorRateLimitPercent = reader.Real(InSection(kind == kBle ? kPerLimit : kBerLimit, section));
    const int rateBit = kind == kBle ? kCheckPer : kCheckBer;
    const int rssiBit = kind == kBle ? kCheckBleRssi : kCheckRssi;
    for (int bit : {rateBit, rssiBit})
        if (reader.Flag(InSection(kRxSwitches[bit], section)))
            c.checks |= uint8_t(1u << bit);
    ReadPacketType(reader, section, kind, c);
    c.packetNumber = reader.Integer(InSection(kPacketNumber, section));
    c.rssi = PairOf(reader, kRssiRows[0], kRssiRows[1], section);
    c.bleRssi = PairOf(reader, kRssiRows[2], kRssiRows[3], section);
    // A channel without its own pair channel is its own pair.
    const std::vector<int32_t> pairs =
        ChannelsBelow(reader.IntegerList(InSection(kPairChannels, section), nullptr, kMaxChannels),
                      kBrChannelCount);
    for (size_t i = 0; i < c.channels.size(); ++i)
        c.pairChannels.push_back(i < pairs.size() ? pairs[i] : c.channels[i]);
    c.delayMs = reader.Real(InSection(kDelay, section));
    c.loss = reader.Real(InSection(kLoss, section));
    c.uap = static_cast<uint8_t>(HexOf(reader, InSection(kUap, section), 0xFF));
    const uint32_t lap = HexOf(reader, InSection(kLap, section), 0xFFFFFF);
    c.lapHigh = static_cast<uint8_t>(lap >> 16);
    c.lapMiddle = static_cast<uint8_t>(lap >> 8);
    c.lapLow = static_cast<uint8_t>(lap);
    c.generatorLevelDbm = reader.Real(InSection(kVsgLevel, section));
    c.antenna = reader.Integer(InSection(kAntenna, section));
    return c;
}

}  // namespace

// A name no table entry is held in: its own error line, the refusal (whose log line names the
// case's section, key and value), and the refusal's line under the lookup's name. The status
// thrown carries the lookup's own detail: the table's name and what failed.
void RefuseName(ConfigReader& reader, const ConfigRow& row, const std::string& name,
                const char* why, uint32_t logHandle, const char* line, const char* method,
                const char* table, const char* failed) {
    LogError(logHandle, "%s", line);
    try {
        reader.Refuse(row, nullptr, name, why);
    } catch (const CQuorErrorStatus& status) {
        CQuorErrorStatus own = status;
        own.SetError(status.GetCode(), ErrorDetailSectionKeyword(table, failed).c_str());
        LogError(logHandle, "%s() %s", method, own.GetStatusText());
        throw own;
    }
}

bool FindTestPattern(const std::string& name, int kind, uint32_t path, uint32_t* code) {
    if (kind == kBle) {
        const NamedCode* row = FirstHeld(name, kBlePatterns);
        if (row != nullptr)
            *code = row->code;
        return row != nullptr;
    }
    const BrPattern* row = FirstHeld(name, kBrPatterns);
    if (row != nullptr)
        *code = path == 7 || path == 8 ? row->littleCode : row->mainCode;
    return row != nullptr;
}

bool FindTestPhy(const std::string& name, uint32_t* code) {
    const NamedCode* row = FirstHeld(name, kPhys);
    if (row != nullptr)
        *code = row->code;
    return row != nullptr;
}

PacketType FindPacketType(const std::string& name) {
    if (Holds(name, "2DH1"))
        return kPacketTypes[0].type;
    for (const PacketRow& row : kPacketTypes)
        if (Holds(name, row.text) || Holds(name, row.otherText))
            return row.type;
    return {};
}

std::vector<const ConfigRow*> BtCommonRows() {
    return {&kAutoRange, &kRetryTimes, &kRfPort, &kRetry, &kRetryTestItem, &kDebugMode, &kCarkit};
}

std::vector<const ConfigRow*> BtCaseRows() {
    std::vector<const ConfigRow*> rows{&kPath,         &kPayloadLength, &kTxPhy,
                                       &kRxPhy,        &kPattern,       &kPowerControlLevel,
                                       &kEfemPower,    &kAntenna,       &kTxChannels,
                                       &kRxChannels,   &kPairChannels,  &kPacketType,
                                       &kPacketLength, &kDelay,         &kLoss,
                                       &kMargin,       &kBerLimit,      &kPerLimit,
                                       &kPacketNumber, &kUap,           &kLap,
                                       &kVsgLevel};
    for (const TxPair& pair : kTxPairs)
        rows.insert(rows.end(), {&pair.min, &pair.max});
    for (const TxLimit& limit : kTxLimits)
        rows.push_back(&limit.row);
    for (const ConfigRow& row : kTxSwitches)
        rows.push_back(&row);
    for (const ConfigRow& row : kRxSwitches)
        rows.push_back(&row);
    for (const ConfigRow& row : kRssiRows)
        rows.push_back(&row);
    return rows;
}

BtCommonSettings ReadBtCommonSettings(ConfigReader& reader) {
    BtCommonSettings s;
    s.autoRange = reader.Flag(kAutoRange);
    s.retryTimes = reader.Integer(kRetryTimes);
    s.rfPort = ExtractFirstInteger(reader.Text(kRfPort).c_str());
    s.retry = reader.Integer(kRetry);
    s.retryTestItem = reader.Integer(kRetryTestItem);
    s.debugMode = reader.Integer(kDebugMode);
    s.carkit = reader.Integer(kCarkit);
    return s;
}

BtTestCases ReadBtTestCases(TIniFile& cfg, ConfigReader& reader, uint32_t logHandle) {
    static const char* const kTxSections[2] = {"BT TX TEST Case_%d", "BLE TX TEST Case_%d"};
    static const char* const kRxSections[2] = {"BT RX TEST Case_%d", "BLE RX TEST Case_%d"};
    BtTestCases cases;
    char section[80];
    for (int n = 1; n <= kMaxCases; ++n) {
        for (int kind : {kBrEdr, kBle}) {
            std::snprintf(section, sizeof section, kTxSections[kind], n);
            if (cfg.SectionExists(section))
                cases.tx[kind].push_back(ReadTxCase(reader, section, kind, n, logHandle));
        }
        for (int kind : {kBrEdr, kBle}) {
            std::snprintf(section, sizeof section, kRxSections[kind], n);
            if (cfg.SectionExists(section))
                cases.rx[kind].push_back(ReadRxCase(reader, section, kind, n, logHandle));
        }
    }
    return cases;
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
