#pragma once
// The rules of the older WiFi command set's Tx and Rx tests, apart from the phone and the
// instrument: the instrument's band group of a channel, the records handed to the phone and
// the instrument for one channel, the in-test judgement that decides a retry, the PER from the
// phone's counters, and the report's frequency of a channel.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/instrument_wcn_records.h"
#include "platform/quor_core_wcn_records.h"
#include "wcn/wifi_test_cases.h"

namespace QUORCalibrationLibrary {
namespace wifi {

// A case's wait in whole milliseconds: none for 0 or less, the largest count beyond it.
uint32_t WifiWaitMs(double ms);
// The attempts of a channel: "Retry" + 1, and one when "Retry" is below 0 (no attempt would
// keep a result that was never measured).
int32_t WifiAttempts(int32_t retry);
// A printf-formatted line of a log or report (at most 511 characters).
std::string WifiText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The instrument's presetting and cable-loss group: 0 for channels 0-14, 1 for 184-196, 2 for
// 36-64, 3 for 68-96, 4 for 100-144, 5 for 149-163, 6 for 165-181, 14 for any other.
uint32_t OlderBandGroup(int32_t channel);

// The centre frequency of a channel of the older set's channel table, in MHz; 0 for a channel
// the table doesn't hold.
uint32_t OlderChannelMHz(int32_t channel);

// The report's frequency of a channel from the case's band (0 2.4 GHz, 1 5 GHz): 0 for a
// channel outside 1-196, above 14 in band 0, or another band.
int32_t OlderReportMHz(int32_t band, int32_t channel);

// The packet transmission of a case: power in half-dB steps cut toward zero.
WifiPacketTxRequest OlderPacketRequest(const WifiTxTestCase& c);

// The instrument's Tx set-up of a case's channel at `index`, and its Rx playback set-up (the
// level limited to -130..0 dBm; the kind and closing flag left for the test to set).
WifiTxInstPara OlderTxInstPara(const WifiTxTestCase& c, size_t index, uint32_t rfPort);
WifiRxInstPara OlderRxInstPara(const WifiRxTestCase& c, size_t index);

// One channel's Tx measurement passes when, in this order, EVM <= spec, |error| <= |spec|,
// power <= max and power >= min; a NaN fails its comparison. This decides the retry whatever
// the case checks.
bool OlderTxAttemptPasses(const WifiTxTestCase& c, const WifiTxMeasureResult& result);

// The Rx result of one channel attempt.
struct WifiRxChannelResult {
    double wifi_per = std::numeric_limits<double>::min();
    int32_t wifi_rssi = std::numeric_limits<int32_t>::min();
    int32_t wifi_another_rssi = std::numeric_limits<int32_t>::min();
    int32_t wifi_ant2_rssi = 0;
};

// NaN when no frame was played (the result is invalid), 0 when as many frames or more were
// received, else the share of the played frames not received.
double OlderPer(int32_t frameCount, uint32_t received);

// The in-test Rx judgement: a PER above the limit fails (NaN doesn't); the RSSI of antenna 0
// or 1 outside its limits fails for ANT 0 or 1. Both only when the case checks them.
struct OlderRxJudgement {
    bool perFailed = false;
    bool rssiFailed = false;
    bool Passed() const { return !perFailed && !rssiFailed; }
};
OlderRxJudgement JudgeOlderRxAttempt(const WifiRxTestCase& c, const WifiRxChannelResult& r);

// A whole-dB RSSI within [lower, upper].
bool RssiWithin(int32_t rssi, double lower, double upper);

// Case number to channel to the result kept for it (the first one of a channel listed twice).
using OlderTxResults = std::map<int32_t, std::map<int32_t, WifiTxMeasureResult>>;
using OlderRxResults = std::map<int32_t, std::map<int32_t, WifiRxChannelResult>>;

// A translation of a case's code to its text as the item logs it: the inputs with the case's
// direction (0 Tx, 1 Rx), the text built and the text handed back, under the name of the
// dialect's item class.
struct TracedText {
    std::string text;
    std::vector<std::string> log;
};
TracedText TraceTranslation(WifiDialect dialect, int32_t value, int32_t standard, int32_t kind,
                            bool caseIs24GHz, uint32_t caseRfPortType);

// What a check writes: the report lines in order, the log lines of invalid values, every
// line it logs in the order written (the translations of each case's texts, the notes and
// the report lines), and whether an enabled check failed. Cases without results are skipped;
// a case's channels end at the first without a result.
struct OlderCheckOutcome {
    std::vector<std::string> lines;
    std::vector<std::string> notes;
    std::vector<std::string> log;
    bool failed = false;
};
// The LO-leakage judgement is the report manager's upper-limit row: value and limit in, the
// verdict out.
using UpperLimitRow = std::function<bool(double value, double upper)>;
OlderCheckOutcome CheckOlderTx(const std::vector<WifiTxTestCase>& cases,
                               const OlderTxResults& results, const UpperLimitRow& loLeakageRow);
// The Tx check of a command set: its vocabulary and channel plan; whether a case without
// results ends the check (later cases are not judged) or is skipped; whether a power or
// frequency error that is not a number still gets its report row (it fails either way).
struct TxCheckStyle {
    WifiDialect dialect = WifiDialect::Older;
    bool stopAtMissingCase = false;
    bool invalidValueRows = true;
};
inline constexpr TxCheckStyle kOlderTxCheck{WifiDialect::Older, false, true};
inline constexpr TxCheckStyle kRvxStepTxCheck{WifiDialect::RvxStep, true, false};
// Where a check's report rows go, when it writes them: a case's rows begin (its item name and
// path), a channel's rows begin (its frequency), a range row, an upper-limit row and a fail
// flag. The check's verdicts are its own; the rows carry the same comparisons. An unset
// function writes nothing.
struct TxCheckRows {
    std::function<void(const WifiTxTestCase&)> caseStarted;
    std::function<void(int32_t frequencyMHz)> channel;
    std::function<void(const char* item, const char* unit, double value, double upper,
                       double lower)>
        range;
    std::function<void(const char* item, const char* unit, double value, double upper)> upper;
    std::function<void(const char* item, bool failed)> flag;
};
OlderCheckOutcome CheckWifiTx(const std::vector<WifiTxTestCase>& cases,
                              const OlderTxResults& results, const UpperLimitRow& loLeakageRow,
                              const TxCheckStyle& style, const TxCheckRows& rows = {});
OlderCheckOutcome CheckOlderRx(const std::vector<WifiRxTestCase>& cases,
                               const OlderRxResults& results);

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
