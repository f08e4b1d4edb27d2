// QuorCore stand-in, older WiFi command set: opening and the chip probe, the Tx set-up and
// packet transmission, and the receiver with its counters, on the connectivity bench's model
// (bench/wcn). Every command but the opening needs WiFi open; the command-failure knob fails
// the first commands it counts.

#include <algorithm>
#include <cmath>
#include <optional>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "bench/wcn/wcn_bench.h"
#include "bench/wcn/wcn_phone_record.h"
#include "bench/wcn/wifi_cal_nvram.h"
#include "bench/wcn/wifi_efuse.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::wcn::WcnBench;

namespace {

constexpr QUOR_RESULT kWifiCommandFailed = 1;
constexpr QUOR_RESULT kWifiClosed = quorsim::kQuorTargetNotConnected;
// The chip versions the probe reads: the RVX chip's, and the older set's.
constexpr unsigned int kRvxChipVersion = 0x200;
constexpr unsigned int kOlderChipVersion = 0x0100;
// The packet request's half-dB power word.
constexpr int kPowerWord = 6;
// Rate codes of the older set: 0-3 CCK, 4-11 OFDM, the MCS ones carry the top bit.
constexpr std::uint32_t kMcsFlag = 0x80000000u;

enum class Radio { kAny, kOpen };

std::optional<QUOR_RESULT> BeginOlderCommand(const char* function, int handleId,
                                             const std::string& fields, Radio need) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return early;
    }
    if (WcnBench::Instance().WifiCommandFails(handleId)) {
        bench.ErrorTexts().Register(kWifiCommandFailed, "WiFi command failed on this bench");
        return kWifiCommandFailed;
    }
    if (need == Radio::kOpen && !quorsim::wcn::WifiOlderOpen(handleId)) {
        return kWifiClosed;
    }
    return std::nullopt;
}

template <typename Change>
void ChangeSetup(int handleId, Change change) {
    WcnBench::Instance().With(handleId,
                              [&](auto&, auto&, auto& wifi, auto&, auto&) { change(wifi.setup); });
}

quorsim::wcn::WifiTx Setup(int handleId) {
    quorsim::wcn::WifiTx setup;
    ChangeSetup(handleId, [&](const quorsim::wcn::WifiTx& held) { setup = held; });
    return setup;
}

// A tuned channel from its centre frequency: 2.4 GHz below 2500 MHz, the 4.9 GHz channels
// from 184 on, the 5 GHz ones; false for a frequency of no channel.
bool TuneTo(quorsim::wcn::WifiTx& tx, unsigned int frequencyKHz) {
    const int mhz = static_cast<int>(frequencyKHz / 1000);
    if (frequencyKHz % 1000 != 0) {
        return false;
    }
    if (mhz == 2484) {
        tx.channelType = 0;
        tx.channel = 14;
    } else if (mhz >= 2412 && mhz <= 2472 && (mhz - 2407) % 5 == 0) {
        tx.channelType = 0;
        tx.channel = (mhz - 2407) / 5;
    } else if (mhz >= 4920 && mhz <= 4980 && mhz % 5 == 0) {
        tx.channelType = 1;
        tx.channel = (mhz - 4000) / 5;
    } else if (mhz >= 5080 && mhz <= 5905 && mhz % 5 == 0) {
        tx.channelType = 1;
        tx.channel = (mhz - 5000) / 5;
    } else {
        return false;
    }
    tx.frequencyMHz = mhz;
    return true;
}

quorsim::wcn::WifiRate RateClass(std::uint32_t code) {
    if ((code & kMcsFlag) != 0) {
        return quorsim::wcn::WifiRate::kMcs7;
    }
    return code <= 3 ? quorsim::wcn::WifiRate::k1M : quorsim::wcn::WifiRate::k54M;
}

// A command that only takes a setting the model does not act on (bandwidths, guard
// interval, mode, streams): accepted with WiFi open.
QUOR_RESULT Accepted(const char* function, int handleId, const std::string& fields) {
    if (auto early = BeginOlderCommand(function, handleId, fields, Radio::kOpen)) {
        return *early;
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT SelectAntenna(const char* function, int handleId, unsigned int timeoutMs,
                          unsigned int antenna) {
    if (auto early = BeginOlderCommand(function, handleId,
                                       quorsim::Format("timeout=%u antenna=%u", timeoutMs, antenna),
                                       Radio::kOpen)) {
        return *early;
    }
    if (antenna > 1) {
        return quorsim::kQuorInvalidArgument;
    }
    ChangeSetup(handleId,
                [&](quorsim::wcn::WifiTx& tx) { tx.antenna = static_cast<int>(antenna); });
    return quorsim::kQuorOk;
}

QUOR_RESULT ReadCounter(const char* function, int handleId, unsigned int timeoutMs,
                        unsigned int* count, bool ok) {
    quorsim::ClearOutputs(count);
    if (auto early = BeginOlderCommand(function, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                       Radio::kOpen)) {
        return *early;
    }
    if (count == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::wcn::WifiRxCounters counters = quorsim::wcn::WifiRxCountersOf(handleId);
    *count = ok ? counters.ok : counters.errors;
    return quorsim::kQuorOk;
}

QUOR_RESULT ReadRssi(const char* function, int handleId, unsigned int timeoutMs, int* rssi,
                     int antenna) {
    quorsim::ClearOutputs(rssi);
    if (auto early = BeginOlderCommand(function, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                       Radio::kOpen)) {
        return *early;
    }
    if (rssi == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::optional<int> heard = quorsim::wcn::WifiReceiverRssi(handleId, antenna);
    if (!heard) {
        return kWifiCommandFailed;  // nothing heard since the receiver started
    }
    *rssi = *heard;
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT SP_QUOR_WIFI_OPEN_r(int handleId, unsigned int timeoutMs) {
    if (auto early = BeginOlderCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                       Radio::kAny)) {
        return *early;
    }
    quorsim::wcn::SetWifiOlderOpen(handleId, true);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WIFI_CLOSE_r(int handleId, unsigned int timeoutMs) {
    if (auto early = BeginOlderCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                       Radio::kAny)) {
        return *early;
    }
    quorsim::wcn::SetWifiOlderOpen(handleId, false);
    // The driver keeps the phone's WiFi NVRAM file up to date when WiFi closes.
    quorsim::wcn::KeepWifiNvramFile(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_GetChipVersion_r(int handleId, unsigned int timeoutMs,
                                          unsigned int* version) {
    quorsim::ClearOutputs(version);
    if (auto early = BeginOlderCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                       Radio::kOpen)) {
        return *early;
    }
    if (version == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::wcn::WifiTruth truth = quorsim::wcn::TruthOf(handleId).wifi;
    const bool rvx = truth.commandSet == quorsim::wcn::WifiCommandSet::kRvx;
    *version = truth.chipVersionWord != 0 ? truth.chipVersionWord
                                          : (rvx ? kRvxChipVersion : kOlderChipVersion);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_readMCR32_r(int handleId, unsigned int timeoutMs, unsigned int address,
                                     unsigned int* value) {
    quorsim::ClearOutputs(value);
    if (auto early = BeginOlderCommand(
            __func__, handleId, quorsim::Format("timeout=%u address=0x%X", timeoutMs, address),
            Radio::kOpen)) {
        return *early;
    }
    if (value == nullptr || address % 4 != 0) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::optional<std::uint32_t> efuse = quorsim::wcn::EfuseDataRead(handleId, address);
    *value = efuse ? *efuse : quorsim::wcn::MacRegister(handleId, address);
    return quorsim::kQuorOk;
}

// The chip takes a write at any address, also one that is not a multiple of 4 (the eFuse
// controller's set-up has two).
QUOR_RESULT SP_QUOR_WiFi_writeMCR32_r(int handleId, unsigned int timeoutMs, unsigned int address,
                                      unsigned int value) {
    if (auto early = BeginOlderCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u address=0x%X value=0x%08X", timeoutMs, address, value),
            Radio::kOpen)) {
        return *early;
    }
    quorsim::wcn::WriteMacRegister(handleId, address, value);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_setTestMode_r(int handleId, unsigned int timeoutMs) {
    return Accepted(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs));
}

QUOR_RESULT SP_QUOR_WiFi_QueryAntSwap_r(int handleId, unsigned int timeoutMs, unsigned int* swap) {
    quorsim::ClearOutputs(swap);
    if (auto early = BeginOlderCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                       Radio::kOpen)) {
        return *early;
    }
    if (swap == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *swap = quorsim::wcn::TruthOf(handleId).wifi.features & 1u;
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_queryThermoInfo_r(int handleId, unsigned int timeoutMs, unsigned int which,
                                           unsigned int* value) {
    quorsim::ClearOutputs(value);
    if (auto early = BeginOlderCommand(__func__, handleId,
                                       quorsim::Format("timeout=%u which=%u", timeoutMs, which),
                                       Radio::kOpen)) {
        return *early;
    }
    if (value == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *value = static_cast<unsigned int>(std::lround(quorsim::wcn::HeaterTemperatureC(handleId)));
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_setChannel_r(int handleId, unsigned int timeoutMs,
                                      unsigned int frequencyKHz) {
    if (auto early = BeginOlderCommand(
            __func__, handleId, quorsim::Format("timeout=%u kHz=%u", timeoutMs, frequencyKHz),
            Radio::kOpen)) {
        return *early;
    }
    quorsim::wcn::WifiTx tuned = Setup(handleId);
    if (!TuneTo(tuned, frequencyKHz)) {
        return quorsim::kQuorInvalidArgument;
    }
    ChangeSetup(handleId, [&](quorsim::wcn::WifiTx& tx) { tx = tuned; });
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_setRate_r(int handleId, unsigned int timeoutMs, unsigned int rate) {
    if (auto early = BeginOlderCommand(__func__, handleId,
                                       quorsim::Format("timeout=%u rate=0x%X", timeoutMs, rate),
                                       Radio::kOpen)) {
        return *early;
    }
    ChangeSetup(handleId, [&](quorsim::wcn::WifiTx& tx) { tx.rate = RateClass(rate); });
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_setBandwidthEx_r(int handleId, unsigned int timeoutMs, int cbw, int dbw,
                                          int primaryChannel) {
    return Accepted(__func__, handleId,
                    quorsim::Format("timeout=%u cbw=%d dbw=%d primary=%d", timeoutMs, cbw, dbw,
                                    primaryChannel));
}

QUOR_RESULT SP_QUOR_WiFi_setGuardinterval_r(int handleId, unsigned int timeoutMs,
                                            unsigned int guardInterval) {
    return Accepted(__func__, handleId,
                    quorsim::Format("timeout=%u gi=%u", timeoutMs, guardInterval));
}

QUOR_RESULT SP_QUOR_WiFi_setBandwidth_r(int handleId, unsigned int timeoutMs,
                                        unsigned int bandwidth) {
    return Accepted(__func__, handleId, quorsim::Format("timeout=%u bw=%u", timeoutMs, bandwidth));
}

QUOR_RESULT SP_QUOR_WiFi_setModeSelect_r(int handleId, unsigned int timeoutMs,
                                         unsigned int preamble) {
    return Accepted(__func__, handleId,
                    quorsim::Format("timeout=%u preamble=%u", timeoutMs, preamble));
}

QUOR_RESULT SP_QUOR_WiFi_setAntSwap_r(int handleId, unsigned int timeoutMs, unsigned int antenna) {
    return SelectAntenna(__func__, handleId, timeoutMs, antenna);
}

QUOR_RESULT SP_QUOR_WiFi_setNss_r(int handleId, unsigned int timeoutMs, unsigned int streams) {
    return Accepted(__func__, handleId, quorsim::Format("timeout=%u nss=%u", timeoutMs, streams));
}

QUOR_RESULT SP_QUOR_WiFi_setTXPath_r(int handleId, unsigned int timeoutMs, unsigned int path) {
    // Paths 1 and 2 are the antennas 0 and 1.
    return SelectAntenna(__func__, handleId, timeoutMs, path == 0 ? 2u : path - 1);
}

QUOR_RESULT SP_QUOR_WiFi_setRXPath_r(int handleId, unsigned int timeoutMs, unsigned int path) {
    if (auto early = BeginOlderCommand(__func__, handleId,
                                       quorsim::Format("timeout=%u path=0x%X", timeoutMs, path),
                                       Radio::kOpen)) {
        return *early;
    }
    return path == 0x10000 || path == 0x20000 ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT SP_QUOR_WiFi_setJMode_r(int handleId, unsigned int timeoutMs, int mode) {
    return Accepted(__func__, handleId, quorsim::Format("timeout=%u mode=%d", timeoutMs, mode));
}

QUOR_RESULT SP_QUOR_WiFi_setPacketTxEx_r(int handleId, unsigned int timeoutMs,
                                         const WifiPacketTxRequest* request) {
    std::string fields = "request=null";
    if (request != nullptr) {
        fields = quorsim::Format("timeout=%u preamble=%u rate=0x%X power=%d", timeoutMs,
                                 request->word[1], request->word[2],
                                 static_cast<int>(request->word[kPowerWord]));
    }
    if (auto early = BeginOlderCommand(__func__, handleId, fields, Radio::kOpen)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::wcn::WifiTx tx = Setup(handleId);
    tx.rate = RateClass(request->word[2]);
    tx.packetPowerHalfDb = static_cast<std::int32_t>(request->word[kPowerWord]);
    quorsim::wcn::StopWifiRx(handleId);
    quorsim::wcn::StartWifiTx(handleId, tx);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_setStandBy_r(int handleId, unsigned int timeoutMs) {
    if (auto early = BeginOlderCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                       Radio::kOpen)) {
        return *early;
    }
    quorsim::wcn::StopWifiTx(handleId);
    quorsim::wcn::StopWifiRx(handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_setRxTest_r(int handleId, unsigned int timeoutMs) {
    if (auto early = BeginOlderCommand(__func__, handleId, quorsim::Format("timeout=%u", timeoutMs),
                                       Radio::kOpen)) {
        return *early;
    }
    quorsim::wcn::StartWifiRx(handleId, Setup(handleId).frequencyMHz);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_ReceivedErrorCount_r(int handleId, unsigned int timeoutMs,
                                              unsigned int* count) {
    return ReadCounter(__func__, handleId, timeoutMs, count, false);
}

QUOR_RESULT SP_QUOR_WiFi_ReceivedOKCount_r(int handleId, unsigned int timeoutMs,
                                           unsigned int* count) {
    return ReadCounter(__func__, handleId, timeoutMs, count, true);
}

QUOR_RESULT SP_QUOR_WiFi_ReceivedRSSI_r(int handleId, unsigned int timeoutMs, int* rssi) {
    return ReadRssi(__func__, handleId, timeoutMs, rssi, 0);
}

QUOR_RESULT SP_QUOR_WiFi_ReceivedRSSI1_r(int handleId, unsigned int timeoutMs, int* rssi) {
    return ReadRssi(__func__, handleId, timeoutMs, rssi, 1);
}

QUOR_RESULT SP_QUOR_WiFi_FinishTest_r(int handleId, unsigned int timeoutMs, unsigned int mode) {
    if (auto early = BeginOlderCommand(__func__, handleId,
                                       quorsim::Format("timeout=%u mode=%u", timeoutMs, mode),
                                       Radio::kOpen)) {
        return *early;
    }
    quorsim::wcn::StopWifiTx(handleId);
    quorsim::wcn::StopWifiRx(handleId);
    return quorsim::kQuorOk;
}

// The NVRAM bytes the power calibration rewrites: the FEM gain byte of the band an address
// names, in the first byte of the caller's buffer.
constexpr std::uint32_t kWifiNvramKind = 3;

// The request is the caller's; the buffer it points to is the answer.
QUOR_RESULT SP_QUOR_WiFi_ReadNVRAM_r(int handleId, unsigned int timeoutMs,
                                     const WifiNvramRequest* request) {
    std::string fields = "request=null";
    if (request != nullptr) {
        fields = quorsim::Format("timeout=%u kind=%u address=%u", timeoutMs, request->kind,
                                 request->address);
        if (request->buffer != nullptr) {
            std::fill(request->buffer, request->buffer + kWifiNvramBufferBytes, 0);
        }
    }
    if (auto early = BeginOlderCommand(__func__, handleId, fields, Radio::kOpen)) {
        return *early;
    }
    if (request == nullptr || request->buffer == nullptr || request->kind != kWifiNvramKind) {
        return quorsim::kQuorInvalidArgument;
    }
    const std::optional<std::int8_t> byte = quorsim::wcn::PhoneFemByte(handleId, request->address);
    if (!byte) {
        return quorsim::kQuorInvalidArgument;
    }
    request->buffer[0] = static_cast<std::uint8_t>(*byte);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_WiFi_WriteNVRAM_r(int handleId, unsigned int timeoutMs,
                                      const WifiNvramRequest* request) {
    std::string fields = "request=null";
    if (request != nullptr) {
        fields = quorsim::Format(
            "timeout=%u kind=%u address=%u value=%d", timeoutMs, request->kind, request->address,
            request->buffer != nullptr
                ? static_cast<int>(static_cast<std::int8_t>(request->buffer[0]))
                : 0);
    }
    if (auto early = BeginOlderCommand(__func__, handleId, fields, Radio::kOpen)) {
        return *early;
    }
    if (request == nullptr || request->buffer == nullptr || request->kind != kWifiNvramKind) {
        return quorsim::kQuorInvalidArgument;
    }
    const bool stored = quorsim::wcn::StorePhoneFemByte(
        handleId, request->address, static_cast<std::int8_t>(request->buffer[0]));
    return stored ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
