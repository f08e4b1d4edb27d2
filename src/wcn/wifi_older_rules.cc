#include "wcn/wifi_older_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace QUORCalibrationLibrary {
namespace wifi {

uint32_t WifiWaitMs(double ms) {
    if (!(ms > 0.0))
        return 0;
    return ms >= static_cast<double>(std::numeric_limits<uint32_t>::max())
               ? std::numeric_limits<uint32_t>::max()
               : static_cast<uint32_t>(ms);
}

int32_t WifiAttempts(int32_t retry) {
    return retry < 0 ? 1 : retry + 1;
}

std::string WifiText(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

namespace {

constexpr uint32_t kPacketWords[] = {1024, 0, 0, 0, 50, 1};
constexpr double kMinVsgDbm = -130.0;
constexpr double kMaxVsgDbm = 0.0;
// A legacy OFDM rate is numbered from 4 by the phone and from 0 by the instrument.
constexpr int32_t kOfdmRateOffset = 4;
constexpr int32_t kOfdmCondition = 1;

// The channels of the older set's table, in its order.
bool InTable(int32_t ch) {
    if (ch >= 1 && ch <= 14)
        return true;
    switch (ch) {
        case 16:
        case 52:
        case 68:
        case 70:
        case 72:
        case 76:
        case 78:
        case 80:
        case 84:
        case 88:
        case 92:
        case 94:
        case 96:
        case 181:
        case 184:
        case 186:
        case 188:
        case 192:
        case 194:
        case 196:
            return true;
        default:
            break;
    }
    if ((ch >= 36 && ch <= 48) || (ch >= 56 && ch <= 64) || (ch >= 100 && ch <= 140))
        return ch % 2 == 0;
    return ch >= 149 && ch <= 177 && ch % 2 == 1;
}

}  // namespace

uint32_t OlderBandGroup(int32_t ch) {
    struct Range {
        int32_t low, high;
        uint32_t group;
    };
    static constexpr Range kRanges[] = {{0, 14, 0},    {184, 196, 1}, {36, 64, 2},  {68, 96, 3},
                                        {100, 144, 4}, {149, 163, 5}, {165, 181, 6}};
    for (const Range& r : kRanges) {
        if (ch >= r.low && ch <= r.high)
            return r.group;
    }
    return 14;
}

uint32_t OlderChannelMHz(int32_t ch) {
    if (!InTable(ch))
        return 0;
    if (ch <= 13)
        return static_cast<uint32_t>(2407 + 5 * ch);
    if (ch == 14)
        return 2484;
    return static_cast<uint32_t>(ch >= 184 ? 4000 + 5 * ch : 5000 + 5 * ch);
}

int32_t OlderReportMHz(int32_t band, int32_t ch) {
    if (ch < 1 || ch > 196)
        return 0;
    if (band == 0)
        return ch < 14 ? 2407 + 5 * ch : ch == 14 ? 2484 : 0;
    if (band == 1)
        return ch >= 184 ? 4000 + 5 * ch : 5000 + 5 * ch;
    return 0;
}

WifiPacketTxRequest OlderPacketRequest(const WifiTxTestCase& c) {
    WifiPacketTxRequest request{};
    std::copy(std::begin(kPacketWords), std::end(kPacketWords), request.word);
    request.word[1] = c.preamble.quor_data;
    request.word[2] = c.rate.quor_data;
    // Truncated toward zero; the word carries a signed value.
    request.word[6] = static_cast<uint32_t>(static_cast<int32_t>(c.tx_power * 2.0));
    return request;
}

WifiTxInstPara OlderTxInstPara(const WifiTxTestCase& c, size_t index, uint32_t rfPort) {
    WifiTxInstPara p{};
    p.channelType = static_cast<uint32_t>(c.channel.channel_type);
    p.testCondition = static_cast<uint32_t>(c.test_condition);
    p.expectedPowerDbm = c.tx_power + 10.0;
    p.amplitudeMarginDb = c.vsa_amplitude_margin;
    p.rfPort = rfPort;
    p.frequencyMHz =
        index < c.channel.channels.size() ? OlderChannelMHz(c.channel.channels[index]) : 0;
    p.preamble = c.preamble.quor_data;
    p.cbw = static_cast<uint32_t>(c.cbw);
    p.lossDb = c.loss;
    p.channelEstimation = static_cast<uint32_t>(c.channel_estimation);
    return p;
}

WifiRxInstPara OlderRxInstPara(const WifiRxTestCase& c, size_t index) {
    WifiRxInstPara p{};
    p.vsgPowerDbm = std::clamp(c.vsg_power_level, kMinVsgDbm, kMaxVsgDbm);
    p.frequencyMHz =
        index < c.channel.channels.size() ? OlderChannelMHz(c.channel.channels[index]) : 0;
    p.lossDb = c.loss;
    p.frameCount = static_cast<uint32_t>(c.frame_cnt);
    p.testCondition = static_cast<uint32_t>(c.test_condition);
    const int32_t rate =
        c.test_condition == kOfdmCondition ? c.rate.dll_data - kOfdmRateOffset : c.rate.dll_data;
    p.rate = static_cast<uint32_t>(rate);
    p.bandwidth = c.bw.quor_data;
    p.cbw = static_cast<uint32_t>(c.cbw);
    return p;
}

bool OlderTxAttemptPasses(const WifiTxTestCase& c, const WifiTxMeasureResult& r) {
    // Written so that a NaN fails each comparison.
    return r.evmDb <= c.spec.evm &&
           std::fabs(r.frequencyErrorPpm) <= std::fabs(c.spec.freq_tolerance) &&
           r.outputPowerDbm <= c.spec.max_power && r.outputPowerDbm >= c.spec.min_power;
}

double OlderPer(int32_t frameCount, uint32_t received) {
    // A negative count plays no frames either: invalid as 0 is.
    if (frameCount <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (received >= static_cast<uint32_t>(frameCount))
        return 0.0;
    return static_cast<double>(frameCount - static_cast<int32_t>(received)) / frameCount;
}

bool RssiWithin(int32_t rssi, double lower, double upper) {
    return !(rssi < lower) && !(rssi > upper);
}

OlderRxJudgement JudgeOlderRxAttempt(const WifiRxTestCase& c, const WifiRxChannelResult& r) {
    OlderRxJudgement j;
    if ((c.check & kCheckPer) != 0)
        j.perFailed = r.wifi_per > c.per_ulimit;  // false for NaN
    if ((c.check & kCheckRssi) != 0 && (c.ANT == 0 || c.ANT == 1)) {
        const int32_t rssi = c.ANT == 0 ? r.wifi_rssi : r.wifi_another_rssi;
        j.rssiFailed = !RssiWithin(rssi, c.rssi_lower_limit, c.rssi_upper_limit);
    }
    return j;
}

namespace {

// The names a translation is logged under, per item class.
struct TranslationLog {
    const char* method;
    const char* built;
    const char* handed;
};
const TranslationLog& TranslationLogOf(WifiDialect dialect) {
    static const TranslationLog kOlder{"QUORCalibrationLibrary::CWifiTestClass::TranslateToString",
                                       "CWifiTestClass::TranslateToString(): szBuf = %s",
                                       "CWifiTestClass::TranslateToString(): TargetStr = %s"};
    static const TranslationLog kStep{
        "QUORCalibrationLibrary::CWifiRVXNsftClass::TranslateToString",
        "CWifiRVXNsftClass::TranslateToString(): szBuf = %s",
        "CWifiRVXNsftClass::TranslateToString(): TargetStr = %s"};
    static const TranslationLog kList{
        "QUORCalibrationLibrary::CWifiRVXListNsftClass::TranslateToString",
        "CWifiRVXListNsftClass::TranslateToString(): szBuf = %s",
        "CWifiRVXListNsftClass::TranslateToString(): TargetStr = %s"};
    return dialect == WifiDialect::Older ? kOlder : dialect == WifiDialect::RvxStep ? kStep : kList;
}

}  // namespace

TracedText TraceTranslation(WifiDialect dialect, int32_t value, int32_t standard, int32_t kind,
                            bool caseIs24GHz, uint32_t caseRfPortType) {
    const TranslationLog& names = TranslationLogOf(dialect);
    TracedText t;
    t.text = TranslateToString(dialect, value, standard, kind, caseIs24GHz);
    t.log.push_back(WifiText("%s():value=%d standard=%d type=%d CaseRfPortType=%d", names.method,
                             value, standard, kind, static_cast<int>(caseRfPortType)));
    t.log.push_back(WifiText(names.built, t.text.c_str()));
    t.log.push_back(WifiText(names.handed, t.text.c_str()));
    return t;
}

namespace {

const char* Verdict(bool pass) {
    return pass ? "PASS" : "FAIL";
}

// The report's frequency of a channel in the style's channel plan.
int32_t ReportMHz(const TxCheckStyle& style, int32_t band, int32_t ch) {
    if (style.dialect == WifiDialect::Older)
        return OlderReportMHz(band, ch);
    return ch < 1 ? 0
                  : static_cast<int32_t>(ChannelToFrequencyKHz(style.dialect, ch, band) / 1000u);
}

// The condition, rate and bandwidth texts of a case, as the report names them. They are
// translated condition first, then bandwidth, then rate, each translation logged.
struct CaseTexts {
    std::string condition, rate, cbw;
};
template <typename Case>
CaseTexts TracedTextsOf(WifiDialect dialect, const Case& c, int32_t bandwidth,
                        uint32_t caseRfPortType, OlderCheckOutcome& out) {
    const bool is24 = c.channel.channel_type == 0;
    const int32_t standard = c.test_condition;
    const auto traced = [&](int32_t value, int32_t kind) {
        TracedText t = TraceTranslation(dialect, value, standard, kind, is24, caseRfPortType);
        out.log.insert(out.log.end(), t.log.begin(), t.log.end());
        return std::move(t.text);
    };
    CaseTexts texts;
    texts.condition = traced(c.test_condition, 0);
    texts.cbw = traced(bandwidth, dialect == WifiDialect::Older ? 1 : 2);
    texts.rate = traced(c.rate.dll_data, 5);
    return texts;
}

CaseTexts TxTextsOf(const TxCheckStyle& style, const WifiTxTestCase& c, OlderCheckOutcome& out) {
    const int32_t bandwidth = style.dialect == WifiDialect::Older ? c.cbw : c.dbw;
    return TracedTextsOf(style.dialect, c, bandwidth, 0, out);
}

void Report(OlderCheckOutcome& out, std::string line) {
    out.log.push_back(line);
    out.lines.push_back(std::move(line));
}

void Note(OlderCheckOutcome& out, std::string line) {
    out.log.push_back(line);
    out.notes.push_back(std::move(line));
}

}  // namespace

OlderCheckOutcome CheckWifiTx(const std::vector<WifiTxTestCase>& cases,
                              const OlderTxResults& results, const UpperLimitRow& loLeakageRow,
                              const TxCheckStyle& style, const TxCheckRows& rows) {
    OlderCheckOutcome out;
    if (results.empty())
        return out;
    for (const WifiTxTestCase& c : cases) {
        const auto byCase = results.find(c.case_index);
        if (byCase == results.end()) {
            if (!style.stopAtMissingCase)
                continue;
            Note(out, WifiText("case_index = %d, iterTxTestReseult == "
                               "m_WifiTxTestReseult.end()",
                               c.case_index));
            return out;
        }
        const CaseTexts t = TxTextsOf(style, c, out);
        Report(out, WifiText("WIFI TX Test case: %d, Condition: %s, Rate: %s, %s, Tx power: "
                             "%.2f, ANT: %d",
                             c.case_index, t.condition.c_str(), t.rate.c_str(), t.cbw.c_str(),
                             c.tx_power, c.ANT));
        if (rows.caseStarted)
            rows.caseStarted(c);
        if (style.dialect != WifiDialect::Older)
            out.log.push_back(WifiText("Check test items of case %d", c.case_index));
        for (int32_t ch : c.channel.channels) {
            const auto found = byCase->second.find(ch);
            if (found == byCase->second.end())
                break;
            const WifiTxMeasureResult& r = found->second;
            const WifiTxSpec& spec = c.spec;
            const int32_t mhz = ReportMHz(style, c.channel.channel_type, ch);
            Report(out, WifiText("Channel: %d, Frequency: %d MHz", ch, mhz));
            if (rows.channel)
                rows.channel(mhz);
            const auto fail = [&](bool pass) { out.failed = out.failed || !pass; };
            if ((c.check & kCheckPower) != 0) {
                const bool nan = std::isnan(r.outputPowerDbm);
                if (nan)
                    Note(out, "Here means channel_result.wifi_output_power invalib");
                const bool pass = !nan && spec.min_power <= r.outputPowerDbm &&
                                  r.outputPowerDbm <= spec.max_power;
                fail(pass);
                if (!nan && rows.range)
                    rows.range("OutputPower", "dBm", r.outputPowerDbm, spec.max_power,
                               spec.min_power);
                if (!nan || style.invalidValueRows)
                    Report(out, WifiText("Output power: %f, spec: <MIN, MAX>(%f, %f), Check "
                                         "Result: %s",
                                         r.outputPowerDbm, spec.min_power, spec.max_power,
                                         Verdict(pass)));
            }
            if ((c.check & kCheckFreqError) != 0) {
                const bool nan = std::isnan(r.frequencyErrorPpm);
                if (nan)
                    Note(out, "Here means channel_result.wifi_freq_error invalib");
                // |tolerance| for the RVX checks too: mends the empty range (upper below lower)
                // that a negative tolerance would fail every channel with.
                const double tolerance = std::fabs(spec.freq_tolerance);
                const bool pass = !nan && std::fabs(r.frequencyErrorPpm) <= tolerance;
                fail(pass);
                if (!nan && rows.range)
                    rows.range("FrequencyError", "ppm", r.frequencyErrorPpm, tolerance, -tolerance);
                if (!nan || style.invalidValueRows)
                    Report(out, WifiText("Frequency error : %f(ppm), spec: <MIN, MAX>(%f, %f), "
                                         "Check Result: %s",
                                         r.frequencyErrorPpm, -spec.freq_tolerance,
                                         spec.freq_tolerance, Verdict(pass)));
            }
            if ((c.check & kCheckEvm) != 0) {
                const bool nan = std::isnan(r.evmDb);
                if (nan)
                    Note(out, "Here means channel_result.wifi_evm invalib");
                const bool pass = !nan && r.evmDb <= spec.evm;
                if (rows.upper)
                    rows.upper("EVM", "dB", r.evmDb, spec.evm);
                Report(out,
                       WifiText(c.test_condition == 0 ? "EVM : %f, spec:(%f), Check Result: %s"
                                                      : "EVM : %f(dB), spec:(%f), Check Result: %s",
                                r.evmDb, spec.evm, Verdict(pass)));
                fail(pass);
            }
            if ((c.check & kCheckLoLeakage) != 0) {
                if (std::isnan(r.loLeakageDb)) {
                    fail(false);
                } else {
                    const bool pass = loLeakageRow(r.loLeakageDb, spec.lo_leakage);
                    Report(out, WifiText("LO Leakage : %f(dB), spec: <MIN, MAX>(-, %f), Check "
                                         "Result: %s",
                                         r.loLeakageDb, spec.lo_leakage, Verdict(pass)));
                    fail(pass);
                }
            }
            if ((c.check & kCheckSem) != 0) {
                const bool pass = r.semResult != 0;
                if (rows.flag)
                    rows.flag("SEM", !pass);
                Report(out, WifiText("SEM : Check Result: %s", Verdict(pass)));
                fail(pass);
            }
        }
    }
    return out;
}

OlderCheckOutcome CheckOlderTx(const std::vector<WifiTxTestCase>& cases,
                               const OlderTxResults& results, const UpperLimitRow& loLeakageRow) {
    return CheckWifiTx(cases, results, loLeakageRow, kOlderTxCheck);
}

OlderCheckOutcome CheckOlderRx(const std::vector<WifiRxTestCase>& cases,
                               const OlderRxResults& results) {
    OlderCheckOutcome out;
    if (results.empty())
        return out;
    for (const WifiRxTestCase& c : cases) {
        const auto byCase = results.find(c.case_index);
        if (byCase == results.end())
            continue;
        const CaseTexts t = TracedTextsOf(WifiDialect::Older, c, c.cbw, 1, out);
        Report(out, WifiText("WIFI RX Test case: %d, Condition: %s, Rate: %s, %s, VSG power: "
                             "%.2f, ANT: %d",
                             c.case_index, t.condition.c_str(), t.rate.c_str(), t.cbw.c_str(),
                             c.vsg_power_level, c.ANT));
        for (int32_t ch : c.channel.channels) {
            const auto found = byCase->second.find(ch);
            if (found == byCase->second.end())
                break;
            const WifiRxChannelResult& r = found->second;
            Report(out, WifiText("Channel: %d, Frequency: %d MHz", ch,
                                 OlderReportMHz(c.channel.channel_type, ch)));
            if ((c.check & kCheckPer) != 0) {
                const bool nan = std::isnan(r.wifi_per);
                if (nan)
                    Note(out,
                         "Here means channel_result.wifi_per invalib, may "
                         "frame_cnt==0");
                const bool pass = !nan && !(r.wifi_per > c.per_ulimit);
                Report(out, WifiText("PER : %f, spec:(%f), Check Result: %s", r.wifi_per,
                                     c.per_ulimit, Verdict(pass)));
                out.failed = out.failed || !pass;
            }
            if ((c.check & kCheckRssi) != 0) {
                Note(out, WifiText("iterRxTestCase->nss(%d)", c.ANT));
                const double up = c.rssi_upper_limit, low = c.rssi_lower_limit;
                const auto row = [&](const char* format, int32_t rssi) {
                    const bool pass = RssiWithin(rssi, low, up);
                    Report(out, WifiText(format, rssi, up, low, Verdict(pass)));
                    out.failed = out.failed || !pass;
                };
                if (c.ANT == 0) {
                    row("RSSI : %d, Spec:(upper:%f,lower:%f), Check Result: %s", r.wifi_rssi);
                } else if (c.ANT == 1) {
                    row("RSSI : %d, Spec(upper:%f,lower:%f), Check Result: %s",
                        r.wifi_another_rssi);
                } else if (c.ANT == 2) {
                    row("RSSI1 : %d, Spec(upper:%f,lower:%f), Check Result: %s", r.wifi_rssi);
                    row("RSSI2 : %d, Spec(upper:%f,lower:%f), Check Result: %s",
                        r.wifi_another_rssi);
                }
            }
        }
    }
    return out;
}

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
