#include "wcn/bt_cal_class_config.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/common/number_parsing.h"
#include "foundation/log/quor_log.h"
#include "items/base/calibration_interface.h"
#include "wcn/bt_test_config.h"

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

constexpr double kInt32Min = -2147483648.0;
constexpr double kInt32Max = 2147483647.0;
constexpr int kLowestCalibratedLevel = 7;
constexpr int kLastBrChannel = 78;
constexpr int kDefaultChannel = 39;
constexpr char kCrystalSection[] = "BT TX Crystal Trim TEST Case";
constexpr char kPowerSectionFormat[] = "BT TX CAL TEST Case_%d";
constexpr char kPowerPattern[] = "PRBS9";
constexpr size_t kMaxNameLength = 79;  // the pattern and packet names the case keeps

constexpr const char* kC = kCommonSection;
constexpr ConfigKind kI = ConfigKind::kInteger;
constexpr ConfigKind kR = ConfigKind::kReal;
constexpr ConfigKind kT = ConfigKind::kText;

constexpr ConfigRow Real(const char* key, const char* unit, const char* defaultText,
                         const char* field) {
    return {"", key, kR, unit, -kAnyFinite, kAnyFinite, defaultText, field};
}

// Cycles per channel = this + 2; below -1 a channel would still measure once.
constexpr ConfigRow kCalibrationRetry{
    kC, "BT Calibration Retry", kI, "", -1, kMaxRetryCount, "1", "extra power cycles per channel"};
constexpr ConfigRow kCleanPower{
    kC,  "BT Calibration Clean NVRAM Enable",     kI, "", kInt32Min, kInt32Max,
    "0", "non-zero: clear the compensation first"};
constexpr ConfigRow kCleanTrim{
    kC,  "BT Crystal Trim Clean NVRAM Enable", kI, "", kInt32Min, kInt32Max,
    "0", "non-zero: clear the trim byte first"};

constexpr ConfigRow kPath{"", "BT Path", kI,  "",
                          0,  kInt32Max, "0", "the RF path (0-8; others set no path)"};
constexpr ConfigRow kPattern{"", "BT TEST Pattern", kT, "", 0, 0, "1100", "the trim pattern"};
constexpr ConfigRow kTarget = Real("TX Target Power(dBm)", "dBm", "10.0", "the target power");
// Sent as a byte; 7, 8 and 9 have their own compensation bytes.
constexpr ConfigRow kLevel{"", "Power Control Level", kI, "", 0, 255, "7", "the power level"};
// The instrument's reference level is this power + 10 dBm, which must stay an integer.
constexpr ConfigRow kEfemPower{
    "",        "eFEMout Power by dBm", kI,   "dBm",
    kInt32Min, kInt32Max - 10,         "10", "the dBm power setting (its low byte is sent)"};
// A negative count of further levels has no meaning.
constexpr ConfigRow kSkip{"", "Skip Level", kI,  "",
                          0,  kInt32Max,    "0", "the further levels sharing the compensation"};
// The instrument's antenna index is twice the antenna.
constexpr ConfigRow kAntenna{"", "ANT", kI, "", 0, 127, "0", "the antenna (0-2 switch)"};
constexpr ConfigRow kChannel{"", "BT TEST Channel", kT, "", 0, 0, "39", "the channel (0-78)"};
constexpr ConfigRow kMinPower =
    Real("MIN TX Power Cal Spec(dBm)", "dB", "-0.5", "the lowest target - measured");
constexpr ConfigRow kMaxPower =
    Real("MAX TX Power Cal Spec(dBm)", "dB", "0.5", "the highest target - measured");
constexpr ConfigRow kNegativeFrequency =
    Real("Negative Frequency Offset Spec(kHz)", "kHz", "-5.0", "the lowest ICFT");
constexpr ConfigRow kPositiveFrequency =
    Real("Positive Frequency Offset Spec(kHz)", "kHz", "5.0", "the highest ICFT");
// Each iteration moves the trim by one of its 127 steps: more could never help.
constexpr ConfigRow kMaxLoop{"",   "Max Calibration Loop Iterations", kI, "", -1, 1000,
                             "10", "the trim refinement steps"};
constexpr ConfigRow kPacketType{"", "BT Packet type", kT, "", 0, 0, "DH1", "the packet type"};
constexpr ConfigRow kPacketLength{
    "",        "BT Packet length", kI,   "",
    kInt32Min, kInt32Max,          "27", "the packet length (limited to the packet type's)"};
constexpr ConfigRow kLoss = Real("Loss", "dB", "1.0", "the loss given to the instrument");
constexpr ConfigRow kMargin = Real("VSA amplitude Margin", "dB", "0.0", "the analyser's margin");

// The common keys the Bluetooth test reads too are its rows.
const ConfigRow& TestRow(const char* key) {
    for (const ConfigRow* row : BtCommonRows()) {
        if (std::strcmp(row->key, key) == 0)
            return *row;
    }
    static const ConfigRow kMissing{kC, "", kI, "", 0, 0, "0", "a missing row"};
    return kMissing;
}

int32_t FirstChannel(TIniFile& cfg, ConfigReader& reader, const char* section, uint32_t handleId) {
    const ConfigRow row = InSection(kChannel, section);
    const std::string text = reader.Text(row);
    int32_t channels[kMaxChannels] = {};
    // A text without a digit holds no channel (the list reader would make a word 0).
    const bool anyDigit = text.find_first_of("0123456789") != std::string::npos;
    if (!anyDigit ||
        cfg.StringToIntArray(text.c_str(), channels, static_cast<int>(kMaxChannels)) < 1) {
        Log(handleId, "Parse channel Fail! Set default channel %d", kDefaultChannel);
        return kDefaultChannel;
    }
    if (channels[0] < 0 || channels[0] > kLastBrChannel)
        reader.Refuse(row, nullptr, text, "names no channel 0-78 first");
    return channels[0];
}

BtTxCalCase ReadCase(TIniFile& cfg, ConfigReader& reader, const char* section, int index,
                     int32_t calType, uint32_t handleId) {
    BtTxCalCase c;
    c.caseNumber = static_cast<uint8_t>(index + 1);
    c.path = static_cast<uint32_t>(reader.Integer(InSection(kPath, section)));
    const ConfigRow patternRow = InSection(kPattern, section);
    c.patternText = calType == kPowerCalibration ? kPowerPattern : reader.Text(patternRow);
    if (!FindTestPattern(c.patternText, kBrEdr, c.path, &c.pattern))
        RefuseName(reader, patternRow, c.patternText, "names no BT pattern", handleId,
                   "Parse BT pattern failed, please check the config file",
                   "QUORCalibrationLibrary::CBTCalClass::FindTestPattern", "BT TEST Pattern",
                   "Parse BT Test case pattern failed, please check the config file");
    c.patternText.resize(std::min(c.patternText.size(), kMaxNameLength));
    c.targetPowerDbm = reader.Real(InSection(kTarget, section));
    c.powerControlLevel = reader.Integer(InSection(kLevel, section));
    c.efemPowerDbm = reader.Integer(InSection(kEfemPower, section));
    c.skipLevel = reader.Integer(InSection(kSkip, section));
    if (c.powerControlLevel - c.skipLevel < kLowestCalibratedLevel) {
        Log(handleId,
            "skip_level = %d is illegal for power_control_level = %d. Reset skip_level = 0",
            c.skipLevel, c.powerControlLevel);
        c.skipLevel = 0;
    }
    c.antenna = reader.Integer(InSection(kAntenna, section));
    c.channel = FirstChannel(cfg, reader, section, handleId);
    c.minPowerOffsetDb = reader.Real(InSection(kMinPower, section));
    c.maxPowerOffsetDb = reader.Real(InSection(kMaxPower, section));
    c.negativeFrequencyLimitKhz = reader.Real(InSection(kNegativeFrequency, section));
    c.positiveFrequencyLimitKhz = reader.Real(InSection(kPositiveFrequency, section));
    c.maxLoopIterations = reader.Integer(InSection(kMaxLoop, section));
    const std::string packetText = reader.Text(InSection(kPacketType, section));
    const PacketType type = FindPacketType(packetText);
    c.packetTypeText = packetText.substr(0, kMaxNameLength);
    c.packetType = type.code;
    c.minPayloadLength = type.minLength;
    c.maxPayloadLength = type.maxLength;
    // Compared unsigned: a negative length is above every maximum.
    uint32_t length = static_cast<uint32_t>(reader.Integer(InSection(kPacketLength, section)));
    if (length > c.maxPayloadLength)
        length = c.maxPayloadLength;
    if (length < c.minPayloadLength)
        length = c.minPayloadLength;
    c.payloadLow = length & 0xFFu;
    c.payloadHigh = length >> 8;
    c.loss = reader.Real(InSection(kLoss, section));
    c.amplitudeMarginDb = reader.Real(InSection(kMargin, section));
    return c;
}

}  // namespace

std::vector<const ConfigRow*> BtCalCommonRows() {
    return {&TestRow("Auto Range"),
            &TestRow("Retry Times"),
            &TestRow("RF port"),
            &kCalibrationRetry,
            &kCleanPower,
            &kCleanTrim,
            &TestRow("Retry_Test_Item"),
            &TestRow("Debug Mode"),
            &TestRow("Carkit_BT")};
}

std::vector<const ConfigRow*> BtCalCaseRows() {
    return {&kPath,
            &kPattern,
            &kTarget,
            &kLevel,
            &kEfemPower,
            &kSkip,
            &kAntenna,
            &kChannel,
            &kMinPower,
            &kMaxPower,
            &kNegativeFrequency,
            &kPositiveFrequency,
            &kMaxLoop,
            &kPacketType,
            &kPacketLength,
            &kLoss,
            &kMargin};
}

BtCalSettings ReadBtCalSettings(ConfigReader& reader) {
    BtCalSettings s;
    s.autoRange = reader.Flag(TestRow("Auto Range"));
    s.retryTimes = reader.Integer(TestRow("Retry Times"));
    s.rfPort = ExtractFirstInteger(reader.Text(TestRow("RF port")).c_str());
    s.calibrationRetry = reader.Integer(kCalibrationRetry);
    s.cleanBeforePowerCalibration = reader.Integer(kCleanPower);
    s.cleanBeforeCrystalTrim = reader.Integer(kCleanTrim);
    s.retryTestItem = reader.Integer(TestRow("Retry_Test_Item"));
    s.debugMode = reader.Integer(TestRow("Debug Mode"));
    s.carkit = reader.Integer(TestRow("Carkit_BT"));
    return s;
}

std::vector<BtTxCalCase> ReadBtCalCases(TIniFile& cfg, ConfigReader& reader, int32_t calType,
                                        uint32_t handleId) {
    std::vector<BtTxCalCase> cases;
    const int count = calType == kPowerCalibration ? kMaxCases : 1;
    char section[80];
    for (int index = 0; index < count; ++index) {
        if (calType == kPowerCalibration)
            std::snprintf(section, sizeof section, kPowerSectionFormat, index + 1);
        else
            std::snprintf(section, sizeof section, "%s", kCrystalSection);
        if (!cfg.SectionExists(section))
            continue;
        cases.push_back(ReadCase(cfg, reader, section, index, calType, handleId));
        if (calType == kPowerCalibration)
            Log(handleId, "Parse BT TX CAL TEST Case_%d Done", index + 1);
        else
            Log(handleId, "Parse BT TX Crystal Trim TEST Case Done");
    }
    return cases;
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
