// Instrument library stand-in, WiFi list mode: the Tx analyser's list of one record per
// segment measured one by one, and the generator playing an Rx record array, on the
// connectivity bench's list sequencer (bench/wcn/wifi_rvx_list).

#include <algorithm>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/wcn/wcn_bench.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::wcn::WcnBench;

namespace {

constexpr int kRefused = 1;
constexpr int kNoSignal = 2;
constexpr unsigned int kMostSegments = 40;

// An answer of the list: 0, or the refusal with its last-error text.
int Answer(int handleId, bool done, const char* why) {
    return done ? 0 : Bench::Instance().Instrument().Fail(handleId, kRefused, why);
}

}  // namespace

extern "C" {

int VANTIX_WCN_WIFI_ListMode_TX_PreSetting_r(int handleId, const WifiTxListPreSetting* setting) {
    std::string fields = "setting=null";
    if (setting != nullptr) {
        fields = quorsim::Format("count=%u exception=%u level=%.1f", setting->segmentCount,
                                 setting->measOnException, setting->level);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    return Answer(
        handleId,
        setting != nullptr && quorsim::wcn::PresetWifiTxList(handleId, setting->segmentCount),
        "no such Tx list presetting");
}

int VANTIX_WCN_WIFI_ListMode_TX_ConfigSegment_r(int handleId, const WifiTxInstPara* parameters) {
    std::string fields = "parameters=null";
    if (parameters != nullptr) {
        fields = quorsim::Format("segment=%u type=%u port=%u frequency=%u loss=%.2f",
                                 parameters->segmentNumber, parameters->channelType,
                                 parameters->rfPort, parameters->frequencyMHz, parameters->lossDb);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (!WcnBench::Instance().WaveformInstalled()) {
        return Answer(handleId, false, "WiFi waveform not installed");
    }
    return Answer(
        handleId,
        parameters != nullptr && quorsim::wcn::ConfigureWifiTxSegment(handleId, *parameters),
        "segment out of the presetting's order");
}

int VANTIX_WCN_WIFI_ListMode_TX_Start_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    return Answer(handleId, quorsim::wcn::StartWifiTxAnalyser(handleId),
                  "the Tx list is not configured");
}

int VANTIX_WCN_WIFI_ListMode_TX_GetStatus_r(int handleId, unsigned int* status) {
    quorsim::ClearOutputs(status);
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    if (status == nullptr) {
        return Answer(handleId, false, "no status word");
    }
    *status = quorsim::wcn::WifiTxListStatusWord(handleId);
    return 0;
}

int VANTIX_WCN_WIFI_ListMode_TX_FetchResult_r(int handleId, WifiTxMeasureResult* result) {
    // The caller's own fields of the record (its segment, channel, case, standard and MHz) are
    // not the instrument's to fill: a measurement leaves them as handed; the journal shows them.
    std::string fields = "result=null";
    WifiTxMeasureResult handed{};
    if (result != nullptr) {
        handed = *result;
        fields = quorsim::Format("segment=%u channel=%u case=%u condition=%u MHz=%u",
                                 handed.segmentIndex, handed.channelNumber, handed.caseIndex,
                                 handed.testCondition, handed.freqMHz);
    }
    quorsim::ClearOutputs(result);
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (result == nullptr) {
        return Answer(handleId, false, "no result record");
    }
    switch (quorsim::wcn::FetchWifiTxSegment(handleId, *result)) {
        case quorsim::wcn::ListFetch::kMeasured:
            result->semType = handed.semType;
            result->segmentIndex = handed.segmentIndex;
            result->channelNumber = handed.channelNumber;
            result->caseIndex = handed.caseIndex;
            result->testCondition = handed.testCondition;
            result->freqMHz = handed.freqMHz;
            return 0;
        case quorsim::wcn::ListFetch::kNoSignal:
            return Bench::Instance().Instrument().Fail(handleId, kNoSignal, "no WiFi signal found");
        case quorsim::wcn::ListFetch::kRefused:
            break;
    }
    return Answer(handleId, false, "no Tx list segment left to fetch");
}

int VANTIX_WCN_WIFI_ListMode_TX_Stop_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    return Answer(handleId, quorsim::wcn::StopWifiTxAnalyser(handleId),
                  "the Tx list is not running");
}

int VANTIX_WCN_WIFI_ListMode_TX_End_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    quorsim::wcn::EndWifiTxList(handleId);
    return 0;
}

int VANTIX_WCN_WIFI_ListMode_RX_Start_r(int handleId, unsigned int segmentCount,
                                        const WifiRxInstPara* parameters) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId, quorsim::Format("count=%u", segmentCount))) {
        return *early;
    }
    if (!WcnBench::Instance().WaveformInstalled()) {
        return Answer(handleId, false, "WiFi waveform not installed");
    }
    if (parameters == nullptr || segmentCount == 0 || segmentCount > kMostSegments) {
        return Answer(handleId, false, "no such Rx list");
    }
    const std::vector<WifiRxInstPara> records(parameters, parameters + segmentCount);
    return Answer(handleId, quorsim::wcn::ArmWifiRxList(handleId, records), "no such Rx list");
}

int VANTIX_WCN_WIFI_ListMode_RX_Stop_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    return Answer(handleId, quorsim::wcn::StopWifiRxGenerator(handleId),
                  "the Rx list is not armed");
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
