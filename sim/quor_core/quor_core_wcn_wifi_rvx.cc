// QuorCore stand-in, RVX WiFi: the adapter, the chip description, the Tx set-up commands and
// stream, and the firmware's Tx power and DNL calibrations, on the connectivity bench's model
// (bench/wcn). Every command but the adapter's opening needs the adapter open; the
// command-failure knob fails the first commands it counts.

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/wcn/wcn_bench.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::wcn::WcnBench;

namespace {

constexpr QUOR_RESULT kWifiCommandFailed = 1;
constexpr QUOR_RESULT kAdapterClosed = quorsim::kQuorTargetNotConnected;
constexpr std::uint32_t kTxPowerCalibration = 1;
constexpr std::uint32_t kDnlCalibration = 4;
constexpr std::size_t kParamCapacity = 100;

enum class Adapter { kAny, kOpen };

// The start of a WiFi command: the journal, injected failures, the ready phone, the
// command-failure knob and the adapter state.
std::optional<QUOR_RESULT> BeginWifiCommand(const char* function, int handleId,
                                            const std::string& fields, Adapter need) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return early;
    }
    if (WcnBench::Instance().WifiCommandFails(handleId)) {
        bench.ErrorTexts().Register(kWifiCommandFailed, "WiFi command failed on this bench");
        return kWifiCommandFailed;
    }
    bool open = false;
    WcnBench::Instance().With(
        handleId, [&](auto&, auto&, auto& wifi, auto&, auto&) { open = wifi.adapterOpen; });
    if (need == Adapter::kOpen && !open) {
        return kAdapterClosed;
    }
    return std::nullopt;
}

template <typename Change>
void ChangeWifi(int handleId, Change change) {
    WcnBench::Instance().With(handleId,
                              [&](auto&, auto&, auto& wifi, auto&, auto&) { change(wifi); });
}

// The channel-type codes of the interpolation request: 1 2.4 GHz, 2 5 GHz, 4 6 GHz.
int ChannelTypeOfCode(std::uint32_t code) {
    switch (code) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        default:
            return -1;
    }
}

// Tx power calibration: 0 resets the store, 1 takes the measured power (a 1/256 dB value) of
// the current transmission and stores the compensation that brings it to the target, 2 clears,
// 3 interpolates the listed channels and answers their compensations for both antennas.
QUOR_RESULT TxPowerCalibration(int handleId, const WifiPLCalibrationReq& request,
                               WifiPLCalibrationCnf* confirm) {
    switch (request.action) {
        case 0:
            quorsim::wcn::ResetCompensations(handleId);
            return quorsim::kQuorOk;
        case 1: {
            if (request.inputParamCount < 1) {
                return quorsim::kQuorInvalidArgument;
            }
            const auto tx = quorsim::wcn::WifiTransmission(handleId);
            if (!tx) {
                return quorsim::kQuorInvalidArgument;  // nothing transmitted to calibrate
            }
            const double measured = static_cast<std::int32_t>(request.inputParam[0]) / 256.0;
            const int applied = quorsim::wcn::AppliedCompensation(handleId, tx->channelType,
                                                                  tx->channel, tx->antenna);
            quorsim::wcn::StoreCompensation(
                handleId, tx->channelType, tx->channel, tx->antenna,
                applied + static_cast<int>(std::lround(256.0 * (tx->targetDbm - measured))));
            return quorsim::kQuorOk;
        }
        case 2:
            quorsim::wcn::ClearCompensations(handleId);
            return quorsim::kQuorOk;
        case 3: {
            const std::uint32_t count = request.inputParam[2];
            const int type = ChannelTypeOfCode(request.inputParam[0] & 0xFF);
            if (request.inputParamCount < 3 || count + 3 > kParamCapacity ||
                request.inputParamCount != count + 3 || type < 0) {
                return quorsim::kQuorInvalidArgument;
            }
            std::vector<int> channels;
            for (std::uint32_t i = 0; i < count; ++i) {
                channels.push_back(static_cast<int>(request.inputParam[3 + i]));
            }
            quorsim::wcn::CommitInterpolation(handleId, type, channels);
            confirm->outputParamCount = count + 1;
            confirm->outputParam[0] = count;
            for (std::uint32_t i = 0; i < count; ++i) {
                const auto ant0 = static_cast<std::uint16_t>(
                    quorsim::wcn::AppliedCompensation(handleId, type, channels[i], 0));
                const auto ant1 = static_cast<std::uint16_t>(
                    quorsim::wcn::AppliedCompensation(handleId, type, channels[i], 1));
                confirm->outputParam[1 + i] = static_cast<std::uint32_t>(ant1) << 16 | ant0;
            }
            return quorsim::kQuorOk;
        }
        default:
            return quorsim::kQuorInvalidArgument;
    }
}

// DNL calibration: 0 starts, 1 calibrates the channel the radio is tuned to, 2 ends.
QUOR_RESULT DnlCalibration(int handleId, const WifiPLCalibrationReq& request) {
    int channel = 0;
    ChangeWifi(handleId, [&](auto& wifi) { channel = wifi.setup.channel; });
    switch (request.action) {
        case 0:
            quorsim::wcn::StartDnl(handleId);
            return quorsim::kQuorOk;
        case 1:
            return quorsim::wcn::CalibrateDnl(handleId, channel) ? quorsim::kQuorOk
                                                                 : quorsim::kQuorInvalidArgument;
        case 2:
            quorsim::wcn::EndDnl(handleId);
            return quorsim::kQuorOk;
        default:
            return quorsim::kQuorInvalidArgument;
    }
}

// The Tx path and the antenna swap both choose the antenna the stream leaves by; the swap
// only on a chip that has it.
QUOR_RESULT SelectAntenna(const char* function, int handleId, const std::string& fields,
                          unsigned int antenna, bool allowed) {
    if (auto early = BeginWifiCommand(function, handleId, fields, Adapter::kOpen)) {
        return *early;
    }
    if (antenna > 1 || !allowed) {
        return quorsim::kQuorInvalidArgument;
    }
    ChangeWifi(handleId, [&](auto& wifi) { wifi.setup.antenna = static_cast<int>(antenna); });
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT SP_QUOR_WiFi_RVX_OpenAdapter_r(int handleId, unsigned int timeoutMs) {
    if (auto early = BeginWifiCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                      Adapter::kAny)) {
        return *early;
    }
    ChangeWifi(handleId, [](auto& wifi) { wifi.adapterOpen = true; });
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_CloseAdapter_r(int handleId, unsigned int timeoutMs) {
    if (auto early = BeginWifiCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                      Adapter::kOpen)) {
        return *early;
    }
    ChangeWifi(handleId, [](auto& wifi) { wifi.adapterOpen = false; });
    quorsim::wcn::StopWifiTx(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_GetChipCapability_r(int handleId, unsigned int timeoutMs,
                                                 WifiChipCapability* capability) {
    quorsim::ClearOutputs(capability);
    if (auto early = BeginWifiCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                      Adapter::kOpen)) {
        return *early;
    }
    if (capability == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::wcn::Truth truth = quorsim::wcn::TruthOf(handleId);
    if (quorsim::wcn::KnobsOf(handleId).wifiCapabilityFails) {
        return kWifiCommandFailed;
    }
    *capability = WifiChipCapability{};
    capability->version = truth.wifi.chipVersion;
    capability->protocol = 0x3F;
    capability->antennaCount = 2;
    capability->dbdc = 1;
    capability->bandBandwidth = truth.wifi.bandwidthMask[0] | truth.wifi.bandwidthMask[1] << 8 |
                                truth.wifi.bandwidthMask[2] << 16;
    capability->features = truth.wifi.features;
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_GetBandModeV2_r(int handleId, unsigned int timeoutMs,
                                             unsigned int band, unsigned int* supportBand) {
    quorsim::ClearOutputs(supportBand);
    if (auto early = BeginWifiCommand(__func__, handleId,
                                      quorsim::Format("timeout=%u band=%u", timeoutMs, band),
                                      Adapter::kOpen)) {
        return *early;
    }
    if (supportBand == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::wcn::Truth truth = quorsim::wcn::TruthOf(handleId);
    if (band >= truth.wifi.supportBand.size()) {
        return kWifiCommandFailed;
    }
    *supportBand = truth.wifi.supportBand[band];
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_SetTxPathv2_r(int handleId, unsigned int timeoutMs, unsigned char path,
                                           unsigned int dbdcBand) {
    return SelectAntenna(__func__, handleId,
                         quorsim::Format("timeout=%u path=%u band=%u", timeoutMs, path, dbdcBand),
                         path, true);
}

QUOR_RESULT SP_QUOR_WiFi_RVX_AntSwapSet_r(int handleId, unsigned int timeoutMs,
                                          unsigned int dbdcBand, unsigned int antenna) {
    return SelectAntenna(
        __func__, handleId,
        quorsim::Format("timeout=%u band=%u antenna=%u", timeoutMs, dbdcBand, antenna), antenna,
        (quorsim::wcn::TruthOf(handleId).wifi.features & 0x1) != 0);
}

QUOR_RESULT SP_QUOR_WiFi_RVX_DBDCSetChannel_r(int handleId, unsigned int timeoutMs,
                                              unsigned int dbdcBand, unsigned int channel,
                                              unsigned int, unsigned int cbwIndex,
                                              unsigned int dbwIndex, unsigned int primaryChannel,
                                              unsigned int, unsigned int channelType,
                                              unsigned int) {
    if (auto early = BeginWifiCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u band=%u channel=%u cbw=%u dbw=%u primary=%u type=%u",
                            timeoutMs, dbdcBand, channel, cbwIndex, dbwIndex, primaryChannel,
                            channelType),
            Adapter::kOpen)) {
        return *early;
    }
    const double frequency =
        quorsim::wcn::WifiChannelMHz(static_cast<int>(channelType), static_cast<int>(channel));
    if (frequency == 0.0) {
        return quorsim::kQuorInvalidArgument;
    }
    ChangeWifi(handleId, [&](auto& wifi) {
        wifi.setupDbdcBand = static_cast<int>(dbdcBand);
        wifi.setup.channel = static_cast<int>(channel);
        wifi.setup.channelType = static_cast<int>(channelType);
        wifi.setup.frequencyMHz = frequency;
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_SetTxPowerExt_r(int handleId, unsigned int timeoutMs, int powerHalfDb,
                                             unsigned int dbdcBand, unsigned int channel,
                                             unsigned int channelType, unsigned int path) {
    if (auto early = BeginWifiCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u power=%d band=%u channel=%u type=%u path=%u", timeoutMs,
                            powerHalfDb, dbdcBand, channel, channelType, path),
            Adapter::kOpen)) {
        return *early;
    }
    ChangeWifi(handleId, [&](auto& wifi) { wifi.setup.targetDbm = powerHalfDb / 2.0; });
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_DBDCStartTX_r(
    int handleId, unsigned int timeoutMs, unsigned int dbdcBand, unsigned int,
    unsigned int preamble, unsigned int rate, int powerHalfDb, unsigned int, unsigned int fecCoding,
    unsigned int, unsigned int, unsigned int, unsigned int interPacketGap,
    unsigned int guardInterval, unsigned int path, unsigned int nss, unsigned int* hwTx,
    unsigned int* reservedWord1, unsigned int* reservedWord2) {
    quorsim::ClearOutputs(hwTx, reservedWord1, reservedWord2);
    if (auto early = BeginWifiCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u band=%u preamble=%u rate=%u power=%d fec=%u ipg=%u "
                            "gi=%u path=%u nss=%u",
                            timeoutMs, dbdcBand, preamble, rate, powerHalfDb, fecCoding,
                            interPacketGap, guardInterval, path, nss),
            Adapter::kOpen)) {
        return *early;
    }
    if (hwTx == nullptr || reservedWord1 == nullptr || reservedWord2 == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::wcn::WifiTx tx;
    bool tuned = false;
    ChangeWifi(handleId, [&](auto& wifi) {
        tuned = wifi.setup.frequencyMHz != 0.0 && wifi.setupDbdcBand == static_cast<int>(dbdcBand);
        tx = wifi.setup;
    });
    if (!tuned) {
        return quorsim::kQuorInvalidArgument;  // no channel set on that band
    }
    // The power of the start command is the one on air.
    tx.targetDbm = powerHalfDb / 2.0;
    quorsim::wcn::StartWifiTx(handleId, tx);
    // The firmware answers whether the hardware Tx path runs (feature bit 1).
    *hwTx = (quorsim::wcn::TruthOf(handleId).wifi.features >> 1) & 1u;
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_DBDCStopTX_r(int handleId, unsigned int timeoutMs,
                                          unsigned int dbdcBand, unsigned int* hwTx,
                                          unsigned int* reservedWord1,
                                          unsigned int* reservedWord2) {
    quorsim::ClearOutputs(hwTx, reservedWord1, reservedWord2);
    if (auto early = BeginWifiCommand(__func__, handleId,
                                      quorsim::Format("timeout=%u band=%u", timeoutMs, dbdcBand),
                                      Adapter::kOpen)) {
        return *early;
    }
    if (hwTx == nullptr || reservedWord1 == nullptr || reservedWord2 == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::wcn::StopWifiTx(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WIFI_PLCalibration_r(int handleId, unsigned int timeoutMs,
                                         const WifiPLCalibrationReq* request,
                                         WifiPLCalibrationCnf* confirm) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" id=%u action=%u count=%u p0=%u", request->calibrationId,
                            request->action, request->inputParamCount, request->inputParam[0]);
    }
    quorsim::ClearOutputs(confirm);
    if (auto early = BeginWifiCommand(__func__, handleId, fields, Adapter::kOpen)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->inputParamCount > kParamCapacity) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->calibrationId = request->calibrationId;
    confirm->action = request->action;
    QUOR_RESULT result = quorsim::kQuorFunctionNotSupported;
    if (request->calibrationId == kTxPowerCalibration) {
        result = TxPowerCalibration(handleId, *request, confirm);
    } else if (request->calibrationId == kDnlCalibration) {
        result = DnlCalibration(handleId, *request);
    }
    // A refused calibration answers nothing, not even the echo of what it was asked.
    if (result != quorsim::kQuorOk) {
        quorsim::ClearOutputs(confirm);
    }
    return result;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
