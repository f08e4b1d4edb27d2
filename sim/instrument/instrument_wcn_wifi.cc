// Instrument library stand-in, WiFi: the port map, the cable-loss selection and the Tx
// analyser measuring the phone's output through the DUT's link (bench/wcn).

#include <cmath>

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

constexpr int kNoSignal = 2;
constexpr unsigned int kBandGroups = 15;  // 0-6 the WiFi bands, 14 any other channel
constexpr std::uint32_t kPlayFrames = 0;
constexpr std::uint32_t kPlaySignal = 1;
constexpr double kNoSignalMarker = -9999.0;

std::string RequestFields(const WifiRfPortRequest* request) {
    return request == nullptr ? std::string("request=null")
                              : quorsim::Format("group=%u antenna=%u direction=%u band=%u",
                                                request->frequencyGroup, request->antenna,
                                                request->direction, request->dbdcBand);
}

bool ValidRequest(const WifiRfPortRequest* request) {
    return request != nullptr && request->direction <= 1 && request->antenna <= 2;
}

}  // namespace

extern "C" {

int VANTIX_WCN_WIFI_GetRfPort_r(int handleId, const WifiRfPortRequest* request) {
    if (auto early =
            Bench::Instance().BeginInstrumentCall(__func__, handleId, RequestFields(request))) {
        return *early;
    }
    if (!ValidRequest(request)) {
        return Bench::Instance().Instrument().Fail(handleId, -1, "no such WiFi port request");
    }
    return quorsim::wcn::PortOf(static_cast<int>(request->frequencyGroup),
                                static_cast<int>(request->antenna),
                                static_cast<int>(request->direction));
}

int VANTIX_WCN_WIFI_Switch_RF_Port_Ex_V2(int handleId, const WifiRfPortRequest* request) {
    if (auto early =
            Bench::Instance().BeginInstrumentCall(__func__, handleId, RequestFields(request))) {
        return *early;
    }
    if (!ValidRequest(request)) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "no such WiFi port request");
    }
    return 0;
}

int VANTIX_WCN_WIFI_Config_CableLoss_Ex(int handleId, unsigned int frequencyGroup,
                                        unsigned int antenna, unsigned int direction) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId,
            quorsim::Format("group=%u antenna=%u direction=%u", frequencyGroup, antenna,
                            direction))) {
        return *early;
    }
    if (direction > 1) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "no such cable-loss direction");
    }
    // A group the table has no loss for is compensated with none.
    quorsim::wcn::ConfigureCableLoss(handleId, static_cast<int>(frequencyGroup),
                                     static_cast<int>(antenna), static_cast<int>(direction));
    return 0;
}

int VANTIX_WCN_WIFI_TX_StartIteration_r(int handleId, const WifiTxInstPara* parameters) {
    std::string fields = "parameters=null";
    if (parameters != nullptr) {
        fields = quorsim::Format("type=%u port=%u frequency=%u expected=%.2f",
                                 parameters->channelType, parameters->rfPort,
                                 parameters->frequencyMHz, parameters->expectedPowerDbm);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (parameters == nullptr) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "no Tx parameters");
    }
    if (!WcnBench::Instance().WaveformInstalled()) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "WiFi waveform not installed");
    }
    WcnBench::Instance().SetAnalyser(
        handleId, &WcnBench::InstrumentState::wifiAnalyser,
        {static_cast<double>(parameters->frequencyMHz), static_cast<int>(parameters->rfPort)});
    return 0;
}

int VANTIX_WCN_WIFI_TX_FetchResult_r(int handleId, unsigned char autoRange,
                                     WifiTxMeasureResult* result, void*) {
    quorsim::ClearOutputs(result);
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId, quorsim::Format("autoRange=%u", autoRange))) {
        return *early;
    }
    const auto setup =
        WcnBench::Instance().AnalyserOf(handleId, &WcnBench::InstrumentState::wifiAnalyser);
    if (result == nullptr || !setup) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "no Tx iteration started");
    }
    const auto measured =
        quorsim::wcn::MeasureWifiAtPort(handleId, setup->frequencyMHz, setup->port, 1);
    if (!measured) {
        return Bench::Instance().Instrument().Fail(handleId, kNoSignal, "no WiFi signal found");
    }
    result->outputPowerDbm = measured->powerDbm;
    result->freqMHz = static_cast<std::uint32_t>(setup->frequencyMHz);
    if (measured->powerDbm == kNoSignalMarker) {
        return 0;  // the analyser's own marker of nothing on air
    }
    result->evmDb = measured->evmDb;
    result->frequencyErrorPpm = measured->frequencyErrorPpm;
    result->loLeakageDb = measured->loLeakageDb;
    result->semResult = static_cast<std::uint8_t>(measured->semByte);
    return 0;
}

int VANTIX_WCN_WIFI_PreSetting_r(int handleId, unsigned int frequencyGroup, unsigned int antenna,
                                 unsigned int direction) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId,
            quorsim::Format("group=%u antenna=%u direction=%u", frequencyGroup, antenna,
                            direction))) {
        return *early;
    }
    if (direction > 1 || antenna > 2 || frequencyGroup >= kBandGroups) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "no such WiFi presetting");
    }
    return 0;
}

// Kind 0 plays the record's frames and kind 1 a signal, at the record's level compensated by
// the selected Rx cable loss; the closing call (flag 1) plays nothing.
int VANTIX_WCN_WIFI_RX_StartIteration_r(int handleId, const WifiRxInstPara* parameters) {
    std::string fields = "parameters=null";
    if (parameters != nullptr) {
        fields = quorsim::Format(
            "level=%.2f frequency=%u frames=%u condition=%u rate=%u kind=%u "
            "closing=%u",
            parameters->vsgPowerDbm, parameters->frequencyMHz, parameters->frameCount,
            parameters->testCondition, parameters->rate, parameters->measurementKind,
            parameters->closing);
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (parameters == nullptr || parameters->measurementKind > kPlaySignal ||
        parameters->closing > 1 || parameters->vsgPowerDbm > 0.0 ||
        parameters->vsgPowerDbm < -130.0) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "no such Rx playback");
    }
    if (parameters->closing == 1) {
        quorsim::wcn::StopWifiSignal(handleId);
        return 0;
    }
    if (!WcnBench::Instance().WaveformInstalled()) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "WiFi waveform not installed");
    }
    const double mhz = parameters->frequencyMHz;
    if (parameters->measurementKind == kPlayFrames) {
        quorsim::wcn::StopWifiSignal(handleId);
        // The frames' rate by the standard: 802.11b CCK, 802.11a/g OFDM, the rest MCS.
        const quorsim::wcn::WifiRate rate =
            parameters->testCondition == 0   ? quorsim::wcn::WifiRate::k1M
            : parameters->testCondition == 1 ? quorsim::wcn::WifiRate::k54M
                                             : quorsim::wcn::WifiRate::kMcs7;
        quorsim::wcn::PlayWifiFramesToReceiver(handleId, parameters->vsgPowerDbm, mhz, rate,
                                               static_cast<int>(parameters->frameCount));
    } else {
        quorsim::wcn::PlayWifiSignalToReceiver(handleId, parameters->vsgPowerDbm, mhz);
    }
    return 0;
}

int VANTIX_WCN_WIFI_RX_StopIteration_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    return 0;
}

int VANTIX_WCN_WIFI_CheckWaveform_r(int handleId) {
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    if (!WcnBench::Instance().WaveformInstalled()) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "WiFi waveform not installed");
    }
    return 0;
}

// The single-tone analyser, once preset, reads the frequency error of the phone's tone.
int VANTIX_WCN_SingleTone_TX_PreSetting_r(int handleId, const WifiSingleTonePreSetting* setting) {
    std::string fields = "setting=null";
    if (setting != nullptr) {
        fields = quorsim::Format("frequency=%u power=%u span=%u threshold=%d", setting->frequency,
                                 setting->enPower, setting->fSpan,
                                 static_cast<int>(static_cast<std::int16_t>(setting->threshold)));
    }
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, fields)) {
        return *early;
    }
    if (setting == nullptr || setting->frequency == 0) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "no single-tone presetting");
    }
    WcnBench::Instance().SetAnalyser(handleId, &WcnBench::InstrumentState::toneAnalyser,
                                     {static_cast<double>(setting->frequency), 0});
    return 0;
}

int VANTIX_WCN_SingleTone_TX_FetchResult(int handleId, double* frequencyErrorPpm) {
    quorsim::ClearOutputs(frequencyErrorPpm);
    if (auto early = Bench::Instance().BeginInstrumentCall(__func__, handleId, "")) {
        return *early;
    }
    if (frequencyErrorPpm == nullptr ||
        !WcnBench::Instance().AnalyserOf(handleId, &WcnBench::InstrumentState::toneAnalyser)) {
        return Bench::Instance().Instrument().Fail(handleId, 1, "no single-tone presetting");
    }
    const std::optional<double> ppm = quorsim::wcn::MeasureTonePpm(handleId, 1);
    if (!ppm) {
        return Bench::Instance().Instrument().Fail(handleId, kNoSignal, "no tone found");
    }
    *frequencyErrorPpm = *ppm;
    return 0;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
