#include "wcn/wifi_cal_rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "foundation/status/error_detail.h"
#include "wcn/wifi_config_rows.h"
#include "wcn/wifi_vocabulary.h"

namespace QUORCalibrationLibrary {
namespace wifi_cal {

std::string CalCaseSection(int n) {
    char name[48];
    std::snprintf(name, sizeof name, "WIFI TX CAL Test Case_%d", n);
    return name;
}

std::optional<CalType> ChooseCalType(int32_t wlanCalType, int32_t coTms) {
    if (wlanCalType == kPowerCalibrationFlow)
        return CalType::TxPower;
    if (coTms == 1)
        return CalType::CoTmsRx;
    if (coTms == 2)
        return CalType::CoTmsTx;
    return std::nullopt;
}

int32_t CalChannelType(const std::string& text) {
    if (text.find("2.4G") != std::string::npos)
        return 0;
    return text.find("5G") != std::string::npos ? 1 : 0;
}

uint32_t FemNvramAddress(int32_t channelType) {
    return channelType == 1 ? kFemNvAddress5G : kFemNvAddress24G;
}

WifiCalCommon ReadCalCommon(TIniFile& cfg, CQuorErrorStatus& status) {
    ConfigReader reader(&cfg, status);
    WifiCalCommon common;
    common.autoRange = reader.Flag(wifi_rows::kAutoRange);
    const std::string port = reader.Text(wifi_rows::kRfPort);
    const size_t digit = port.find_first_of("0123456789");
    common.rfPort =
        digit == std::string::npos ? 0 : static_cast<uint8_t>(std::atoi(port.c_str() + digit));
    common.calDelayMs = reader.Integer(wifi_rows::kCalDelay);
    common.coTms = reader.Integer(kCoTms);
    return common;
}

namespace {

// One section's keys, each through its row placed in the section.
class CalCaseReader {
  public:
    CalCaseReader(TIniFile& cfg, CQuorErrorStatus& status, const std::string& section)
        : reader_(&cfg, status), section_(section) {}

    std::string Text(const ConfigRow& row, const char* def = nullptr) {
        ConfigRow placed = InSection(row, section_.c_str());
        if (def != nullptr)
            placed.defaultText = def;
        return reader_.Text(placed);
    }
    int32_t Int(const ConfigRow& row) { return reader_.Integer(InSection(row, section_.c_str())); }
    int32_t Int(const ConfigRow& row, int32_t def) {
        return reader_.Integer(InSection(row, section_.c_str()), nullptr, def);
    }
    double Real(const ConfigRow& row) { return reader_.Real(InSection(row, section_.c_str())); }
    double Real(const ConfigRow& row, double def) {
        return reader_.Real(InSection(row, section_.c_str()), nullptr, def);
    }
    int32_t Code(wifi::CodeKind kind, const ConfigRow& row) {
        return wifi::ConvertTextToCode(wifi::WifiDialect::Older, kind, Text(row)).code;
    }
    void Coded(wifi::CodedKind kind, const ConfigRow& row, const char* def,
               wifi::WifiCodedValue& value) {
        wifi::ConvertTextToCodedValue(wifi::WifiDialect::Older, Text(row, def), kind, 0, value);
    }

  private:
    ConfigReader reader_;
    std::string section_;
};

wifi::WifiTxTestCase ReadCalCase(TIniFile& cfg, CQuorErrorStatus& status,
                                 const std::string& section, int n) {
    CalCaseReader r(cfg, status, section);
    wifi::WifiTxTestCase c;
    c.case_index = n;
    c.test_condition = r.Code(wifi::CodeKind::Standard, wifi_rows::kCondition);
    c.channel =
        wifi::ParseChannelList(wifi::WifiDialect::Older, r.Text(wifi_rows::kChannels), 0, nullptr);
    if (c.channel.channels.size() > kMaxCalChannels)
        c.channel.channels.resize(kMaxCalChannels);
    r.Coded(wifi::CodedKind::Rate, wifi_rows::kRate, "MCS7", c.rate);
    r.Coded(wifi::CodedKind::Bandwidth, wifi_rows::kBandwidth, "20MHz", c.bw);
    r.Coded(wifi::CodedKind::GuardInterval, wifi_rows::kGuardInterval, "800nS", c.wifi_interval);
    r.Coded(wifi::CodedKind::Preamble, wifi_rows::kPreamble, "11AC", c.preamble);
    c.primary_channel = r.Int(wifi_rows::kPrimaryChannel, -1);
    c.cbw = r.Code(wifi::CodeKind::ChannelBandwidth, wifi_rows::kCbw);
    c.channel_type = CalChannelType(r.Text(kChannelType));
    c.packet_length = r.Int(kAxPacketLength);
    c.fec_coding_type = r.Int(kAxFecCoding);
    c.tx_power = r.Real(wifi_rows::kTxPower);
    c.delay_ms = r.Real(wifi_rows::kDelay);
    c.loss = r.Real(wifi_rows::kLoss);
    c.vsa_amplitude_margin = r.Real(wifi_rows::kVsaMargin, 0.0);
    c.ANT = r.Int(wifi_rows::kAnt);
    c.nss = r.Int(wifi_rows::kNss);
    c.dbw = r.Code(wifi::CodeKind::DataBandwidth, wifi_rows::kDbw);
    c.channel_estimation = r.Code(wifi::CodeKind::ChannelEstimation, wifi_rows::kChannelEstimation);
    if (!c.channel.channels.empty() && c.channel.channel_type != c.channel_type) {
        throw CQuorErrorStatus(1002, ITEM_INDEX_CALIBRATION, MODE_INDEX_TRADITIONAL, RAT_INDEX_WIFI,
                               ErrorDetailSectionKeywordValue(section.c_str(), kChannelType.key,
                                                              c.channel_type == 1 ? "5G" : "2.4G")
                                   .c_str());
    }
    return c;
}

}  // namespace

std::vector<wifi::WifiTxTestCase> ReadCalCases(TIniFile& cfg, CQuorErrorStatus& status) {
    std::vector<wifi::WifiTxTestCase> cases;
    for (int n = 1; n <= kMaxCalCases; ++n) {
        if (cfg.SectionExists(CalCaseSection(n).c_str()))
            cases.push_back(ReadCalCase(cfg, status, CalCaseSection(n), n));
    }
    return cases;
}

std::optional<wifi::WifiTxTestCase> ReadCoTmsTxCase(TIniFile& cfg, CQuorErrorStatus& status) {
    if (!cfg.SectionExists(kCoTmsTxCaseSection))
        return std::nullopt;
    return ReadCalCase(cfg, status, kCoTmsTxCaseSection, kCoTmsTxCaseNumber);
}

double PowerCorrectionDb(double differenceDb) {
    const double twice = 2.0 * differenceDb;
    const double steps = twice >= 0.0 ? std::trunc(twice + 0.5) : std::trunc(twice - 0.5);
    return 0.5 * steps;
}

bool WithinPowerWindow(double differenceDb) {
    return std::fabs(differenceDb) <= 0.5;
}

bool InvalidCalReading(double dbm) {
    return std::isnan(dbm) || dbm < -100.0 || dbm == 0.0;
}

std::optional<int8_t> FemByteAfter(int8_t original, double totalCorrectionDb) {
    const double sum = static_cast<double>(original) + std::trunc(-2.0 * totalCorrectionDb);
    if (!(sum >= std::numeric_limits<int8_t>::min() && sum <= std::numeric_limits<int8_t>::max()))
        return std::nullopt;
    return static_cast<int8_t>(sum);
}

}  // namespace wifi_cal
}  // namespace QUORCalibrationLibrary
