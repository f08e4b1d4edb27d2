#include "wcn/bt_result_checks.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

enum class Form { Both, Symmetric, Upper, Lower };

enum TxItem : int {
    kOutputPower,
    kDf1,
    kDf2,
    kDf2OverDf1,
    kDrift,
    kOffset,
    kRelativePower,
    kGfskPower,
    kDpskPower,
    kPeakDevm,
    kRmsDevm,
    kDevm99,
    kInitialError,
    kTotalError,
    kBlockError,
};

struct TxItemRow {
    const char* item;
    BtTxCheck check;
    Form form;
    Limits BtTxTestCase::*pair;
    double BtTxTestCase::*single;
    const char* unit;
    const char* line;     // value, then the limits
    const char* invalid;  // the log line of a value that is not a number
};

constexpr const char* kBoth = "%.4f,spec: <MIN, MAX>(%.4f, %.4f), Check Result: %s";

// By TxItem.
const TxItemRow kTxItems[] = {
    {"OutputPower", kCheckPower, Form::Both, &BtTxTestCase::outputPower, nullptr, "dBm",
     "Output power: ", "Here means channel_result.bt_output_power invalib"},
    {"MOD-DF1-Average", kCheckDf1Avg, Form::Both, &BtTxTestCase::df1Avg, nullptr, "",
     "MOD DF1 Average: ", "Here means channel_result.bt_DF1 invalib"},
    {"MOD-DF2-Max", kCheckDf2Max, Form::Lower, nullptr, &BtTxTestCase::df2MaxMin, "",
     "MOD DF2 Max: ", "Here means channel_result.bt_DF2 invalib"},
    {"MOD-DF2/1-Average", kCheckDf2OverDf1, Form::Lower, nullptr, &BtTxTestCase::df2OverDf1Min, "",
     "MOD DF2/DF1 Average: ", "Here means channel_result.bt_DP2DF1 invalib"},
    {"FrequencyDrift", kCheckDrift, Form::Symmetric, nullptr, &BtTxTestCase::driftLimit, "",
     "Frequency Drift: ", "Here means channel_result.bt_freq_drift invalib"},
    {"FrequencyOffset", kCheckFrequencyOffset, Form::Both, &BtTxTestCase::frequencyOffset, nullptr,
     "", "Frequency Offset: ", "Here means channel_result.bt_freq_offset Invalib"},
    {"EDR-Relative-TransmitPower", kCheckRelativePower, Form::Both, &BtTxTestCase::relativePower,
     nullptr, "dB",
     "EDR Relative Transmit Power: ", "Here means channel_result.bt_relative_power invalib"},
    {"GFSK-AveragePower", kCheckGfskPower, Form::Both, &BtTxTestCase::gfskPower, nullptr, "dBm",
     "GFSK Average Power: ", "Here means channel_result.bt_GFSK_power invalib"},
    {"DPSK-AveragePower", kCheckDpskPower, Form::Both, &BtTxTestCase::dpskPower, nullptr, "dBm",
     "DPSK Average Power: ", "Here means channel_result.bt_DPSK_power invalib"},
    {"PeakDEVM", kCheckPeakDevm, Form::Upper, nullptr, &BtTxTestCase::peakDevmLimit, "",
     "Peak DEVM : ", "Here means channel_result.bt_peak_devm Invalib"},
    {"DEVM-RMS", kCheckRmsDevm, Form::Upper, nullptr, &BtTxTestCase::rmsDevmLimit, "",
     "RMS DEVM : ", "Here means channel_result.bt_rms_devm Invalib"},
    {"DEVM-99", kCheck99Devm, Form::Upper, nullptr, &BtTxTestCase::devm99Limit, "",
     "99 DEVM : ", "Here means channel_result.bt_99_devm Invalib"},
    {"FrequencyStabilityInitialFrequencyError", kCheckInitialFrequencyError, Form::Both,
     &BtTxTestCase::initialFrequencyError, nullptr, "",
     "Frequency Stability Initial Frequency Error : ",
     "Here means channel_result.bt_initial_freq_error Invalib"},
    {"FrequencyStabilityTotalFrequencyError", kCheckTotalFrequencyError, Form::Both,
     &BtTxTestCase::totalFrequencyError, nullptr, "",
     "Frequency Stability Total Frequency Error : ",
     "Here means channel_result.bt_total_freq_error Invalib"},
    {"FrequencyStabilityBlockFrequencyError", kCheckBlockFrequencyError, Form::Both,
     &BtTxTestCase::blockFrequencyError, nullptr, "",
     "Frequency Stability Block Frequency Error : ",
     "Here means channel_result.bt_block_freq_error Invalib"},
};

const std::vector<int> kBrItems = {kOutputPower, kDf1, kDf2, kDf2OverDf1, kDrift, kOffset};
const std::vector<int> kEdrItems = {kOutputPower, kRelativePower, kGfskPower, kDpskPower,
                                    kPeakDevm,    kRmsDevm,       kDevm99,    kInitialError,
                                    kTotalError,  kBlockError};
const std::vector<int> kBleAlways = {kOutputPower, kOffset};
const std::vector<int> kBleOnes = {kDf1};                              // pattern 11110000
const std::vector<int> kBleAlternating = {kDf2, kDf2OverDf1, kDrift};  // pattern 10101010
constexpr uint32_t kBlePatternOnes = 1;
constexpr uint32_t kBlePatternAlternating = 2;

double ValueOf(int item, const BtTxChannelResult& r) {
    switch (item) {
        case kOutputPower:
            return r.outputPowerDbm;
        case kDf1:
            return r.df1Khz;
        case kDf2:
            return r.df2Khz;
        case kDf2OverDf1:
            return r.df1Khz == 0.0 ? 0.0 : r.df2Khz / r.df1Khz;
        case kDrift:
            return r.frequencyDriftKhz;
        case kOffset:
            return r.frequencyOffsetKhz;
        case kRelativePower:
            return r.relativePowerDb;
        case kGfskPower:
            return r.gfskPowerDbm;
        case kDpskPower:
            return r.dpskPowerDbm;
        case kPeakDevm:
            return r.peakDevm;
        case kRmsDevm:
            return r.rmsDevm;
        case kDevm99:
            return r.devm99;
        case kInitialError:
            return r.initialFrequencyErrorKhz;
        case kTotalError:
            return r.totalFrequencyErrorKhz;
        default:
            return r.blockFrequencyErrorKhz;
    }
}

std::string Format(const char* format, double a, double b, double c, const char* verdict) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c, verdict);
    return text;
}

std::string Format(const char* format, unsigned a, double b, double c, const char* verdict) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c, verdict);
    return text;
}

const char* Verdict(bool passed) {
    return passed ? "PASS" : "FAIL";
}

// One Tx item: judged, its line and (BR/EDR) its row; a value that is not a number fails
// with its log line, and writes a line only for BLE.
void JudgeTxItem(int item, const BtTxTestCase& c, const BtTxChannelResult& r, bool withRow,
                 BtReportRow row, BtCheckReport& report) {
    const TxItemRow& spec = kTxItems[item];
    if (!c.Checks(spec.check))
        return;
    const double v = ValueOf(item, r);
    double low = 0.0, high = 0.0;
    std::string format = std::string(spec.line);
    switch (spec.form) {
        case Form::Both:
            low = (c.*spec.pair).min;
            high = (c.*spec.pair).max;
            format += kBoth;
            break;
        case Form::Symmetric:
            low = -(c.*spec.single);
            high = c.*spec.single;
            format += kBoth;
            break;
        case Form::Upper:
            low = c.*spec.single;  // printed as the only limit
            high = c.*spec.single;
            format += "%.4f,spec: <MIN, MAX>(-, %.4f), Check Result: %s";
            break;
        case Form::Lower:
            low = c.*spec.single;
            high = c.*spec.single;
            format += "%.4f,spec: <MIN, MAX>(%.4f, -), Check Result: %s";
            break;
    }
    const bool passed = spec.form == Form::Upper   ? v <= high
                        : spec.form == Form::Lower ? v >= low
                                                   : low <= v && v <= high;
    if (!passed)
        report.failed = true;
    if (std::isnan(v)) {
        report.logs.push_back(spec.invalid);
        if (withRow)
            return;
    }
    if (spec.form == Form::Upper || spec.form == Form::Lower) {
        char text[256];
        std::snprintf(text, sizeof text, format.c_str(), v, low, Verdict(passed));
        report.lines.push_back(text);
    } else {
        report.lines.push_back(Format(format.c_str(), v, low, high, Verdict(passed)));
    }
    if (!withRow)
        return;
    row.item = spec.item;
    row.unit = spec.unit;
    row.limits = spec.form == Form::Upper   ? BtRowLimits::Upper
                 : spec.form == Form::Lower ? BtRowLimits::Lower
                                            : BtRowLimits::Both;
    row.low = low;
    row.high = high;
    row.value = v;
    row.passed = passed;
    report.rows.push_back(row);
}

const std::vector<int>* ItemsOf(int kind, const BtTxTestCase& c, const BtTxChannelResult& r,
                                const std::vector<int>** extra) {
    *extra = nullptr;
    if (kind == kBle) {
        if (c.pattern == kBlePatternOnes)
            *extra = &kBleOnes;
        if (c.pattern == kBlePatternAlternating)
            *extra = &kBleAlternating;
        return &kBleAlways;
    }
    if (r.modType == 0)
        return &kBrItems;
    if (r.modType == 1)
        return &kEdrItems;
    return nullptr;
}

template <class Case>
std::string CaseLine(const char* direction, int kind, const Case& c) {
    char text[320];
    if (kind == kBle) {
        std::snprintf(text, sizeof text,
                      "BLE %s Test case: %d,PHY Type: %s,Pattern Type: %s,ANT: %d", direction,
                      c.caseNumber, c.phyName.c_str(), c.patternName.c_str(), c.antenna);
    } else {
        std::snprintf(text, sizeof text,
                      "BT %s Test case: %d,Packet Type: %s,Pattern Type: %s,ANT: %d", direction,
                      c.caseNumber, c.packetTypeName.c_str(), c.patternName.c_str(), c.antenna);
    }
    return text;
}

std::string ChannelLine(int32_t channel) {
    return "Channel: " + std::to_string(channel);
}

// The walk over cases and channels common to both checks.
template <class Case, class Results, class JudgeChannel>
BtCheckReport Walk(const std::vector<Case>& cases, const Results& results, int kind,
                   const char* direction, JudgeChannel&& judge) {
    BtCheckReport report;
    for (const Case& c : cases) {
        const auto found = results.find(c.caseNumber);
        if (found == results.end())
            continue;
        report.lines.push_back(CaseLine(direction, kind, c));
        report.notes.push_back(
            {report.lines.size(), "Check test items of case " + std::to_string(c.caseNumber)});
        BtReportRow row;
        row.name =
            std::string(kind == kBle ? "BLE" : "BT") + "_" + direction + "_" + c.packetTypeName;
        row.path = c.antenna;
        row.uplink = std::string(direction) == "TX";
        for (size_t i = 0; i < c.channels.size() && i < kMaxChannels; ++i) {
            const auto channel = found->second.find(c.channels[i]);
            if (channel == found->second.end())
                break;
            row.channel = c.channels[i];
            judge(c, channel->second, row, report);
        }
    }
    return report;
}

}  // namespace

BtCheckReport CheckTxResults(const std::vector<BtTxTestCase>& cases, const BtTxResults& results,
                             int kind) {
    return Walk(
        cases, results, kind, "TX",
        [kind](const BtTxTestCase& c, const BtTxChannelResult& r, const BtReportRow& row,
               BtCheckReport& report) {
            if (kind == kBle) {
                const auto note = [&](const char* name, unsigned value) {
                    report.notes.push_back({report.lines.size(), name + std::to_string(value)});
                };
                note("bt_test_phy: ", c.phy);
                note("bt_tx_power_check: ", c.Checks(kCheckPower));
                note("bt_tx_freq_offset_check: ", c.Checks(kCheckFrequencyOffset));
                note("bt_tx_DF1_check: ", c.Checks(kCheckDf1Avg));
                note("bt_tx_DF2_check: ", c.Checks(kCheckDf2Max));
                note("bt_tx_DF2DF1_check: ", c.Checks(kCheckDf2OverDf1));
                note("bt_tx_drift_check: ", c.Checks(kCheckDrift));
            }
            report.lines.push_back(ChannelLine(row.channel));
            const std::vector<int>* extra = nullptr;
            const std::vector<int>* items = ItemsOf(kind, c, r, &extra);
            for (const std::vector<int>* list : {items, extra}) {
                if (list == nullptr)
                    continue;
                for (int item : *list)
                    JudgeTxItem(item, c, r, kind != kBle, row, report);
            }
        });
}

BtCheckReport CheckRxResults(const std::vector<BtRxTestCase>& cases, const BtRxResults& results,
                             int kind) {
    return Walk(cases, results, kind, "RX",
                [kind](const BtRxTestCase& c, const BtRxChannelResult& r, BtReportRow row,
                       BtCheckReport& report) {
                    const bool ble = kind == kBle;
                    const double n = c.packetNumber;
                    if (c.Checks(ble ? kCheckPer : kCheckBer)) {
                        report.lines.push_back(ChannelLine(row.channel));
                        const double rate =
                            ble ? r.errorRate * 100.0 / n : r.bitErrorRate * 0.000001;
                        const double limit = c.errorRateLimitPercent;
                        const bool passed = r.packetCount >= 0.9 * n && rate <= limit;
                        report.lines.push_back(Format(
                            ble ? "RX Packet Count : %u, PER : %.4f,spec: <MIN, MAX>(-, %.4f), "
                                  "Check Result: %s"
                                : "RX Packet Count : %u, BER: %f, spec: %f, Check Result: %s",
                            r.packetCount, rate, limit, Verdict(passed)));
                        row.item = ble ? "PER" : "BER";
                        row.unit = "%";
                        row.limits = BtRowLimits::Upper;
                        row.low = row.high = limit;
                        row.value = rate;
                        row.passed = passed;
                        report.rows.push_back(row);
                        if (!passed)
                            report.failed = true;
                    }
                    if (c.Checks(ble ? kCheckBleRssi : kCheckRssi)) {
                        const Limits& limits = ble ? c.bleRssi : c.rssi;
                        const double v = ble ? r.bleRssi : r.rssi;
                        const bool passed = limits.min <= v && v <= limits.max;
                        report.lines.push_back(Format(
                            ble ? "BLE RX RSSI : %f, Spec(upper:%f,lower:%f), Check Result: %s"
                                : "RX RSSI : %f, Spec(upper:%f,lower:%f), Check Result: %s",
                            v, limits.max, limits.min, Verdict(passed)));
                        if (!passed)
                            report.failed = true;
                    }
                });
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
