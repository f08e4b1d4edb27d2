// QuorCore stand-in, RVX WiFi: the adapter, the chip description, the Tx set-up commands and
// stream, and the firmware's Tx power and DNL calibrations, on the connectivity bench's model
// (bench/wcn). Every command but the adapter's opening needs the adapter open; the
// command-failure knob fails the first commands it counts.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/wcn/wcn_bench.h"
#include "bench/wcn/wifi_xtal_trim.h"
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
constexpr std::uint32_t kCrystalTrim = 9;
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
            // The measurement of the transmission last started: the calibration stops it
            // before it hands the measurement over.
            const auto tx = quorsim::wcn::LastWifiTransmission(handleId);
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

// Crystal trim: 0 reads the sets, 1 writes the AXM compensations (C1, C2), 2 finishes with
// the failed and reset flags; the answers are the firmware's (bench/wcn/wifi_xtal_trim).
QUOR_RESULT CrystalTrimCalibration(int handleId, const WifiPLCalibrationReq& request,
                                   WifiPLCalibrationCnf* confirm) {
    std::vector<std::uint32_t> out;
    switch (request.action) {
        case 0:
            out = quorsim::wcn::XtalRead(handleId);
            break;
        case 1: {
            if (request.inputParamCount != 2) {
                return quorsim::kQuorInvalidArgument;
            }
            const auto written =
                quorsim::wcn::XtalWrite(handleId, static_cast<std::int32_t>(request.inputParam[0]),
                                        static_cast<std::int32_t>(request.inputParam[1]));
            if (!written) {
                return quorsim::kQuorInvalidArgument;  // a word beyond the capacitor's range
            }
            out = *written;
            break;
        }
        case 2:
            if (request.inputParamCount != 2 || request.inputParam[0] > 1 ||
                request.inputParam[1] > 1) {
                return quorsim::kQuorInvalidArgument;
            }
            out = quorsim::wcn::XtalFinish(handleId, request.inputParam[0] == 1,
                                           request.inputParam[1] == 1);
            break;
        default:
            return quorsim::kQuorInvalidArgument;
    }
    confirm->outputParamCount = static_cast<std::uint32_t>(out.size());
    std::copy(out.begin(), out.end(), confirm->outputParam);
    return quorsim::kQuorOk;
}

// The chain a path mask transmits on: chain 1 for mask 2 alone, else chain 0.
int TxChainOf(unsigned int mask) {
    return mask == 2 ? 1 : 0;
}

// The Tx path mask, the Rx path mask and the antenna swap together choose the antenna the
// stream leaves by (chain XOR swap); a mask names chains 0 and 1 (1, 2 or 3), the swap is 0 or
// 1 and only on a chip that has it.
enum class Chains { kTx, kRx, kSwap };
QUOR_RESULT SelectChains(const char* function, int handleId, const std::string& fields,
                         Chains which, unsigned int value) {
    if (auto early = BeginWifiCommand(function, handleId, fields, Adapter::kOpen)) {
        return *early;
    }
    const bool swapChip = (quorsim::wcn::TruthOf(handleId).wifi.features & 0x1) != 0;
    const bool valid = which == Chains::kSwap ? value <= 1 && swapChip : value >= 1 && value <= 3;
    if (!valid) {
        return quorsim::kQuorInvalidArgument;
    }
    ChangeWifi(handleId, [&](auto& wifi) {
        (which == Chains::kTx   ? wifi.txMask
         : which == Chains::kRx ? wifi.rxMask
                                : wifi.swap) = value;
        wifi.setup.antenna = TxChainOf(wifi.txMask) ^ static_cast<int>(wifi.swap);
    });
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
    quorsim::wcn::CloseWifiLists(handleId);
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
    return SelectChains(__func__, handleId,
                        quorsim::Format("timeout=%u path=%u band=%u", timeoutMs, path, dbdcBand),
                        Chains::kTx, path);
}

QUOR_RESULT SP_QUOR_WiFi_RVX_AntSwapSet_r(int handleId, unsigned int timeoutMs,
                                          unsigned int dbdcBand, unsigned int antenna) {
    return SelectChains(
        __func__, handleId,
        quorsim::Format("timeout=%u band=%u antenna=%u", timeoutMs, dbdcBand, antenna),
        Chains::kSwap, antenna);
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

// The phone's single tone on or off: the bench's tone of the phone's crystal. The band must
// have its channel set; the tone value is the firmware's.
QUOR_RESULT SP_QUOR_WiFi_RVX_DBDCTXTone_r(int handleId, unsigned int timeoutMs,
                                          unsigned int dbdcBand, unsigned int toneValue,
                                          unsigned int on, unsigned int txPath, unsigned int,
                                          unsigned int, unsigned int, unsigned int, unsigned int,
                                          unsigned int, unsigned int* pReserved0,
                                          unsigned int* pReserved1) {
    // The reserved words carry nothing the bench reads; a refusal leaves them cleared.
    quorsim::ClearOutputs(pReserved0, pReserved1);
    if (auto early = BeginWifiCommand(__func__, handleId,
                                      quorsim::Format("timeout=%u band=%u tone=%u on=%u path=%u",
                                                      timeoutMs, dbdcBand, toneValue, on, txPath),
                                      Adapter::kOpen)) {
        return *early;
    }
    if (pReserved0 == nullptr || pReserved1 == nullptr || on > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    bool tuned = false;
    ChangeWifi(handleId, [&](auto& wifi) {
        tuned = wifi.setup.frequencyMHz != 0.0 && wifi.setupDbdcBand == static_cast<int>(dbdcBand);
    });
    if (on == 1 && !tuned) {
        return quorsim::kQuorInvalidArgument;  // no channel set on that band
    }
    quorsim::wcn::SetWifiTone(handleId, on == 1);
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
    } else if (request->calibrationId == kCrystalTrim) {
        result = CrystalTrimCalibration(handleId, *request, confirm);
    }
    // A refused calibration answers nothing, not even the echo of what it was asked.
    if (result != quorsim::kQuorOk) {
        quorsim::ClearOutputs(confirm);
    }
    return result;
}

// ---- The step test's adapter set-up, frame content, trigger-based units and receiver ----

QUOR_RESULT SP_QUOR_WiFi_RVX_CreatInstance_r(int handleId) {
    if (auto early = BeginWifiCommand(__func__, handleId, "", Adapter::kAny)) {
        return *early;
    }
    ChangeWifi(handleId, [](auto& wifi) { wifi.instance = true; });
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WIFI_RVX_GetNvramInfo_r(int handleId, unsigned int timeoutMs,
                                            unsigned int* info0, unsigned int* info1,
                                            unsigned int* info2, unsigned int* info3,
                                            char* folder100) {
    quorsim::ClearOutputs(info0, info1, info2, info3);
    if (folder100 != nullptr) {
        std::memset(folder100, 0, kParamCapacity);
    }
    if (auto early = BeginWifiCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                      Adapter::kOpen)) {
        return *early;
    }
    if (info0 == nullptr || info1 == nullptr || info2 == nullptr || info3 == nullptr ||
        folder100 == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The chip's NVRAM identity: its capability version and antenna count.
    *info0 = quorsim::wcn::TruthOf(handleId).wifi.chipVersion;
    *info1 = quorsim::wcn::kWifiAntennas;
    std::snprintf(folder100, kParamCapacity, "/mnt/vendor/nvdata/APCFG/APRDEB/WIFI");
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_SetBandMode_r(int handleId, unsigned int timeoutMs, unsigned int mode0,
                                           unsigned int mode1, unsigned int mode2,
                                           unsigned int mode3) {
    if (auto early = BeginWifiCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u mode=%u,%u,%u,%u", timeoutMs, mode0, mode1, mode2, mode3),
            Adapter::kOpen)) {
        return *early;
    }
    ChangeWifi(handleId, [&](auto& wifi) { wifi.bandMode = {{mode0, mode1, mode2, mode3}}; });
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_SetRxPathv2_r(int handleId, unsigned int timeoutMs, unsigned char path,
                                           unsigned int dbdcBand) {
    return SelectChains(__func__, handleId,
                        quorsim::Format("timeout=%u path=%u band=%u", timeoutMs, path, dbdcBand),
                        Chains::kRx, path);
}

QUOR_RESULT SP_QUOR_WiFi_RVX_DBDCSetTXContent_r(
    int handleId, unsigned int timeoutMs, unsigned int dbdcBand, unsigned int, unsigned int,
    unsigned int, unsigned int frameKind, unsigned int packetLength, unsigned int,
    const unsigned char* content0, const unsigned char* content1, const unsigned char* content2,
    const unsigned char* content3, unsigned int, unsigned int, unsigned int) {
    if (auto early = BeginWifiCommand(__func__, handleId,
                                      quorsim::Format("timeout=%u band=%u kind=%u length=%u",
                                                      timeoutMs, dbdcBand, frameKind, packetLength),
                                      Adapter::kOpen)) {
        return *early;
    }
    if (content0 == nullptr || content1 == nullptr || content2 == nullptr || content3 == nullptr ||
        packetLength == 0) {
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_SetRUSettings_r(int handleId, unsigned int timeoutMs,
                                             unsigned int dbdcBand, unsigned int segments,
                                             unsigned int, const unsigned int* ruBlock,
                                             unsigned int* output0, unsigned int,
                                             unsigned int* output1) {
    quorsim::ClearOutputs(output0, output1);
    std::string fields =
        quorsim::Format("timeout=%u band=%u segments=%u", timeoutMs, dbdcBand, segments);
    if (ruBlock != nullptr) {
        fields += quorsim::Format(" alloc=%u power=%d", ruBlock[1], static_cast<int>(ruBlock[9]));
    }
    if (auto early = BeginWifiCommand(__func__, handleId, fields, Adapter::kOpen)) {
        return *early;
    }
    if (ruBlock == nullptr || output0 == nullptr || output1 == nullptr || segments != 1) {
        return quorsim::kQuorInvalidArgument;
    }
    *output0 = segments;
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WIFI_RVX_SetRUSettingsV2_Alias_r(
    int handleId, unsigned int timeoutMs, unsigned int dbdcBand, unsigned int valid0,
    unsigned int valid1, unsigned int valid2, unsigned int valid3, const unsigned int* block0,
    const unsigned int* length0, const unsigned int* block1, const unsigned int* length1,
    const unsigned int* block2, const unsigned int* length2, const unsigned int* block3,
    const unsigned int* length3) {
    const unsigned int valid[4] = {valid0, valid1, valid2, valid3};
    const unsigned int* blocks[4] = {block0, block1, block2, block3};
    const unsigned int* lengths[4] = {length0, length1, length2, length3};
    std::string fields = quorsim::Format("timeout=%u band=%u valid=%u%u%u%u", timeoutMs, dbdcBand,
                                         valid0, valid1, valid2, valid3);
    for (int i = 0; i < 4; ++i) {
        if (valid[i] != 0 && lengths[i] != nullptr) {
            fields += quorsim::Format(" length%d=%u", i, *lengths[i]);
        }
    }
    if (auto early = BeginWifiCommand(__func__, handleId, fields, Adapter::kOpen)) {
        return *early;
    }
    int segments = 0;
    for (int i = 0; i < 4; ++i) {
        if (valid[i] == 0) {
            continue;
        }
        // A valid segment carries the 11-word block.
        if (blocks[i] == nullptr || lengths[i] == nullptr || *lengths[i] != 44) {
            return quorsim::kQuorInvalidArgument;
        }
        ++segments;
    }
    return segments > 0 ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_GetAFactor_r(int handleId, unsigned int timeoutMs,
                                          unsigned int* factorValue, unsigned int* ldpcExtraSym,
                                          unsigned int* peDisamp, unsigned int* txPeValue,
                                          unsigned int* lsig) {
    quorsim::ClearOutputs(factorValue, ldpcExtraSym, peDisamp, txPeValue, lsig);
    if (auto early = BeginWifiCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                      Adapter::kOpen)) {
        return *early;
    }
    if (factorValue == nullptr || ldpcExtraSym == nullptr || peDisamp == nullptr ||
        txPeValue == nullptr || lsig == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (quorsim::wcn::KnobsOf(handleId).wifiAFactorFails != 0) {
        return kWifiCommandFailed;
    }
    // The padding of a trigger-based frame exists only while one is sent.
    if (!quorsim::wcn::WifiTransmission(handleId)) {
        return quorsim::kQuorInvalidArgument;
    }
    *factorValue = 4;
    *txPeValue = 2;
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_ResetTxRxCounterBand_r(int handleId, unsigned int timeoutMs,
                                                    unsigned int bandMask) {
    if (auto early = BeginWifiCommand(__func__, handleId,
                                      quorsim::Format("timeout=%u bands=%u", timeoutMs, bandMask),
                                      Adapter::kOpen)) {
        return *early;
    }
    if (bandMask == 0 || bandMask > 0xF) {
        return quorsim::kQuorInvalidArgument;
    }
    ChangeWifi(handleId, [&](auto& wifi) {
        if ((bandMask >> wifi.setupDbdcBand & 1u) != 0) {
            wifi.rxOk = 0;
            wifi.rxErrors = 0;
        }
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_DBDCStartRXExt_r(int handleId, unsigned int timeoutMs,
                                              unsigned int dbdcBand, unsigned int path,
                                              const unsigned char* reserved100,
                                              unsigned int stationId, unsigned int preamble,
                                              unsigned int guardInterval) {
    if (auto early = BeginWifiCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u band=%u path=%u station=%u preamble=%u gi=%u", timeoutMs,
                            dbdcBand, path, stationId, preamble, guardInterval),
            Adapter::kOpen)) {
        return *early;
    }
    double frequency = 0.0;
    bool tuned = false;
    ChangeWifi(handleId, [&](auto& wifi) {
        tuned = wifi.setup.frequencyMHz != 0.0 && wifi.setupDbdcBand == static_cast<int>(dbdcBand);
        frequency = wifi.setup.frequencyMHz;
    });
    // Path 0 receives on the chains the Rx path command enabled.
    if (reserved100 == nullptr || path > 3 || !tuned) {
        return quorsim::kQuorInvalidArgument;
    }
    // The receiver keeps the counters the last reset left.
    quorsim::wcn::WifiRxCounters kept = quorsim::wcn::WifiRxCountersOf(handleId);
    quorsim::wcn::StartWifiRx(handleId, frequency);
    ChangeWifi(handleId, [&](auto& wifi) {
        wifi.rxOk = kept.ok;
        wifi.rxErrors = kept.errors;
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_DBDCStopRX_r(int handleId, unsigned int timeoutMs,
                                          unsigned int dbdcBand) {
    if (auto early = BeginWifiCommand(__func__, handleId,
                                      quorsim::Format("timeout=%u band=%u", timeoutMs, dbdcBand),
                                      Adapter::kOpen)) {
        return *early;
    }
    quorsim::wcn::StopWifiRx(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_GetAXRXInfoAll_r(int handleId, unsigned int timeoutMs,
                                              unsigned int kind, unsigned int dbdcBand,
                                              WifiAxRxInfo* info) {
    quorsim::ClearOutputs(info);
    if (auto early = BeginWifiCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u kind=%u band=%u", timeoutMs, kind, dbdcBand),
            Adapter::kOpen)) {
        return *early;
    }
    if (info == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    unsigned int rxMask = 0;
    unsigned int swap = 0;
    ChangeWifi(handleId, [&](auto& wifi) {
        rxMask = wifi.rxMask;
        swap = wifi.swap;
    });
    const quorsim::wcn::WifiRxCounters counters = quorsim::wcn::WifiRxCountersOf(handleId);
    info->rxOkValue = counters.ok;
    info->fcsErrorValue = counters.errors;
    // Each enabled chain reports what its antenna heard (chain c on antenna c XOR swap; the
    // third chain is the combined one, reported as chain 0); a chain that heard nothing or
    // is off reads its floor.
    constexpr std::int32_t kRssiFloorDbm = -127;
    for (unsigned int chain = 0; chain < 3; ++chain) {
        const unsigned int used = chain == 2 ? 0 : chain;
        std::optional<int> rssi;
        if ((rxMask >> used & 1u) != 0) {
            rssi = quorsim::wcn::WifiReceiverRssi(handleId, static_cast<int>(used ^ swap));
        }
        info->chain[chain].rssiDbm = rssi ? *rssi : kRssiFloorDbm;
    }
    // The offset of what the receiver hears against its crystal; 0 while it hears nothing.
    info->freqOffsetFromRx = quorsim::wcn::RxFrequencyOffsetHz(handleId).value_or(0);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WIFI_RVX_DoXOCalibration_r(int handleId, unsigned int timeoutMs,
                                               unsigned int mode, unsigned int reserved,
                                               unsigned int caseIndex, int tolerance100,
                                               int* axmError, int* btmError,
                                               unsigned int* result5) {
    quorsim::ClearOutputs(axmError, btmError);
    if (result5 != nullptr) {
        std::memset(result5, 0, 5 * sizeof(unsigned int));
    }
    if (auto early =
            BeginWifiCommand(__func__, handleId,
                             quorsim::Format("timeout=%u mode=%u reserved=%u case=%u tolerance=%d",
                                             timeoutMs, mode, reserved, caseIndex, tolerance100),
                             Adapter::kOpen)) {
        return *early;
    }
    if (axmError == nullptr || btmError == nullptr || result5 == nullptr || reserved != 0) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto left = quorsim::wcn::XoCalibrate(handleId, mode, caseIndex);
    if (!left) {
        return quorsim::kQuorInvalidArgument;  // nothing received, or a set the phone lacks
    }
    *axmError = left->first;
    *btmError = left->second;
    return quorsim::kQuorOk;
}

// ---- Register files and the driver's script channel ----

namespace {
constexpr unsigned int kMaxRegisterBytes = 4 * 1024;
bool RegisterLength(unsigned int lengthBytes) {
    return lengthBytes > 0 && lengthBytes % 4 == 0 && lengthBytes <= kMaxRegisterBytes;
}
// The whole registers a length reaches (a part of one counts as one).
void ClearRegisters(unsigned int* values, unsigned int lengthBytes) {
    if (values != nullptr && lengthBytes <= kMaxRegisterBytes) {
        std::memset(values, 0, (lengthBytes + 3) / 4 * 4);
    }
}
}  // namespace

QUOR_RESULT SP_QUOR_WIFI_RVX_MacRegBulkRead_r(int handleId, unsigned int timeoutMs,
                                              unsigned int address, unsigned int* values,
                                              unsigned int lengthBytes) {
    ClearRegisters(values, lengthBytes);
    if (auto early = BeginWifiCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u address=0x%08X length=%u", timeoutMs, address, lengthBytes),
            Adapter::kOpen)) {
        return *early;
    }
    if (values == nullptr || !RegisterLength(lengthBytes) || address % 4 != 0) {
        return quorsim::kQuorInvalidArgument;
    }
    for (unsigned int i = 0; i < lengthBytes / 4; ++i) {
        values[i] = quorsim::wcn::MacRegister(handleId, address + 4 * i);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WIFI_RVX_MacRegWrite_r(int handleId, unsigned int timeoutMs,
                                           unsigned int address, unsigned int value) {
    if (auto early = BeginWifiCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u address=0x%08X value=0x%08X", timeoutMs, address, value),
            Adapter::kOpen)) {
        return *early;
    }
    if (address % 4 != 0) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::wcn::WriteMacRegister(handleId, address, value);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WIFI_RVX_RfRegReadV2_r(int handleId, unsigned int timeoutMs,
                                           unsigned int selector, unsigned int address,
                                           unsigned int* value) {
    quorsim::ClearOutputs(value);
    if (auto early = BeginWifiCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u selector=%X address=0x%04X", timeoutMs, selector, address),
            Adapter::kOpen)) {
        return *early;
    }
    if (value == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *value = quorsim::wcn::RfRegister(handleId, static_cast<int>(selector), address);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WIFI_RVX_RfRegBulkReadV2_r(int handleId, unsigned int timeoutMs,
                                               unsigned int selector, unsigned int address,
                                               unsigned int* values, unsigned int lengthBytes) {
    ClearRegisters(values, lengthBytes);
    if (auto early = BeginWifiCommand(__func__, handleId,
                                      quorsim::Format("timeout=%u selector=%X address=0x%04X "
                                                      "length=%u",
                                                      timeoutMs, selector, address, lengthBytes),
                                      Adapter::kOpen)) {
        return *early;
    }
    if (values == nullptr || !RegisterLength(lengthBytes)) {
        return quorsim::kQuorInvalidArgument;
    }
    for (unsigned int i = 0; i < lengthBytes / 4; ++i) {
        values[i] = quorsim::wcn::RfRegister(handleId, static_cast<int>(selector), address + i);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WIFI_RVX_RfRegWriteV2_r(int handleId, unsigned int timeoutMs,
                                            unsigned int selector, unsigned int address,
                                            unsigned int value) {
    if (auto early = BeginWifiCommand(__func__, handleId,
                                      quorsim::Format("timeout=%u selector=%X address=0x%04X "
                                                      "value=0x%08X",
                                                      timeoutMs, selector, address, value),
                                      Adapter::kOpen)) {
        return *early;
    }
    quorsim::wcn::WriteRfRegister(handleId, static_cast<int>(selector), address, value);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_SendScript_r(int handleId, unsigned int timeoutMs,
                                      const WifiDriverScriptReq* request,
                                      WifiDriverScriptCnf* confirm) {
    quorsim::ClearOutputs(confirm);
    std::string script;
    if (request != nullptr) {
        script.assign(request->script, strnlen(request->script, sizeof request->script));
    }
    if (auto early = BeginWifiCommand(
            __func__, handleId, quorsim::Format("timeout=%u script=%s", timeoutMs, script.c_str()),
            Adapter::kOpen)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || script.empty()) {
        return quorsim::kQuorInvalidArgument;
    }
    // The driver acknowledges the script it ran.
    std::snprintf(confirm->confirm, sizeof confirm->confirm, "OK %s", script.c_str());
    return quorsim::kQuorOk;
}

// ---- The list mode: the phone runs a handed list of segments (bench/wcn/wifi_rvx_list) ----

QUOR_RESULT SP_QUOR_WiFi_RVX_AntSwapCap_r(int handleId, unsigned int timeoutMs,
                                          unsigned int reserved, unsigned int* swap) {
    quorsim::ClearOutputs(swap);
    if (auto early = BeginWifiCommand(
            __func__, handleId, quorsim::Format("timeout=%u reserved=%u", timeoutMs, reserved),
            Adapter::kOpen)) {
        return *early;
    }
    if (swap == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *swap = quorsim::wcn::TruthOf(handleId).wifi.features & 0x1;
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_ListModeTxSegment_r(
    int handleId, unsigned int timeoutMs, unsigned int reserved0, unsigned int, unsigned int,
    unsigned int packetLength, const unsigned char* block0, const unsigned char* block1,
    const unsigned char* block2, unsigned int, unsigned int segmentCount, unsigned int paramNum,
    const WifiTxListDeviceSegment* segments) {
    if (auto early = BeginWifiCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u size=%u length=%u count=%u params=%u", timeoutMs, reserved0,
                            packetLength, segmentCount, paramNum),
            Adapter::kOpen)) {
        return *early;
    }
    constexpr unsigned int kTxWords = sizeof(WifiTxListDeviceSegment) / 4;
    if (segments == nullptr || block0 == nullptr || block1 == nullptr || block2 == nullptr ||
        paramNum != kTxWords || packetLength == 0) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::vector<WifiTxListDeviceSegment> list(segments,
                                                    segments + std::min(segmentCount, 41u));
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].SegId != i) {
            return quorsim::kQuorInvalidArgument;  // the phone runs its list in SegId order
        }
    }
    return quorsim::wcn::LoadWifiTxList(handleId, list) ? quorsim::kQuorOk
                                                        : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_ListModeTxStart_r(int handleId, unsigned int timeoutMs) {
    if (auto early = BeginWifiCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                      Adapter::kOpen)) {
        return *early;
    }
    return quorsim::wcn::StartWifiTxList(handleId) ? quorsim::kQuorOk
                                                   : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_ListModeTxStop_r(int handleId, unsigned int timeoutMs) {
    if (auto early = BeginWifiCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                      Adapter::kOpen)) {
        return *early;
    }
    return quorsim::wcn::StopWifiTxList(handleId) ? quorsim::kQuorOk
                                                  : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_ListModeRxSegment_r(int handleId, unsigned int timeoutMs,
                                                 const unsigned char* block,
                                                 unsigned int segmentCount, unsigned int paramNum,
                                                 const WifiRxListDeviceSegment* segments) {
    if (auto early = BeginWifiCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u count=%u params=%u", timeoutMs, segmentCount, paramNum),
            Adapter::kOpen)) {
        return *early;
    }
    constexpr unsigned int kRxWords = sizeof(WifiRxListDeviceSegment) / 4;
    if (segments == nullptr || block == nullptr || paramNum != kRxWords) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::vector<WifiRxListDeviceSegment> list(segments,
                                                    segments + std::min(segmentCount, 41u));
    return quorsim::wcn::LoadWifiRxList(handleId, list) ? quorsim::kQuorOk
                                                        : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_ListModeRxStart_r(int handleId, unsigned int timeoutMs) {
    if (auto early = BeginWifiCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                      Adapter::kOpen)) {
        return *early;
    }
    return quorsim::wcn::StartWifiRxList(handleId) ? quorsim::kQuorOk
                                                   : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_ListModeRxGetStatus_r(int handleId, unsigned int timeoutMs,
                                                   WifiRxListStatus* status) {
    quorsim::ClearOutputs(status);
    if (auto early = BeginWifiCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                      Adapter::kOpen)) {
        return *early;
    }
    const std::optional<WifiRxListStatus> read = quorsim::wcn::ReadWifiRxListStatus(handleId);
    if (status == nullptr || !read) {
        return quorsim::kQuorInvalidArgument;
    }
    *status = *read;
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_RVX_ListModeRxStop_r(int handleId, unsigned int timeoutMs) {
    if (auto early = BeginWifiCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                      Adapter::kOpen)) {
        return *early;
    }
    return quorsim::wcn::StopWifiRxList(handleId) ? quorsim::kQuorOk
                                                  : quorsim::kQuorInvalidArgument;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
