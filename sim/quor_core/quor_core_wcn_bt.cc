// QuorCore stand-in, Bluetooth: the phone's controller opened and closed, and its HCI test
// commands answered with a Command Complete event, the handler run before the send returns
// (bench/wcn). The commands set the transmission the instrument measures: channel, power
// control level, access code, start and stop.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/wcn/wcn_bench.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::wcn::WcnBench;

namespace {

constexpr std::uint8_t kCommandComplete = 0x0E;
constexpr std::uint8_t kStatusOk = 0x00;
constexpr std::uint8_t kStatusUnknownCommand = 0x01;
constexpr std::uint8_t kStatusInvalidParameters = 0x12;

constexpr char kBtAddressLid[] = "AP_CFG_RDEB_FILE_BT_ADDR_LID";
constexpr std::uint16_t kReadBdAddr = 0x1009;
constexpr std::uint16_t kTestMode = 0xFC0D;
constexpr std::uint16_t kAccessCode = 0xFC12;
constexpr std::uint16_t kWhitening = 0xFC15;
constexpr std::uint16_t kPowerControlLevel = 0xFC17;
constexpr std::uint16_t kRfFeature = 0xFC2D;
constexpr std::uint16_t kAntenna = 0xFD94;
constexpr std::uint16_t kSetPath = 0xFCEA;
constexpr std::uint16_t kBlePowerControlLevel = 0xFC79;
constexpr std::uint16_t kLeTransmitterTest = 0x2034;
constexpr std::uint16_t kLeTestEnd = 0x201F;
constexpr std::uint16_t kLeReceiverTest = 0x2033;
constexpr std::uint16_t kReadRssi = 0xFCB9;
constexpr std::uint16_t kHciReset = 0x0C03;
constexpr std::uint16_t kLittleRadio = 0xFC5A;
constexpr std::uint8_t kLittleBr = 'Q';
constexpr std::uint8_t kLittleBle = 'A';
constexpr std::uint8_t kLittleTxStart = 0x01;
constexpr std::uint8_t kLittleRxStart = 0x02;
constexpr std::uint8_t kLittleTxStop = 0x03;
constexpr std::uint8_t kLittleRxStop = 0x04;
constexpr std::uint8_t kLittlePowerSelector = 'a';
constexpr std::uint8_t kNewRssiFeature = 0x20;
constexpr int kBleTestPayloadBytes = 37;

// The payload bytes of the BR/EDR packet types a receiver test counts; 0 for the others.
int PayloadBytes(std::uint8_t packetType) {
    switch (packetType) {
        case 0x04:
            return 27;  // DH1
        case 0x0B:
            return 183;  // DH3
        case 0x0F:
            return 339;  // DH5
        case 0x24:
            return 54;  // 2-DH1
        case 0x28:
            return 83;  // 3-DH1
        case 0x2E:
            return 679;  // 2-DH5
        case 0x2F:
            return 1021;  // 3-DH5
        default:
            return 0;
    }
}

void AppendWord(std::vector<std::uint8_t>* bytes, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
        bytes->push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    }
}

// The receiver's counters as the exit test returns them: packets, lost packets, bytes and the
// bit error rate in millionths of a percent.
std::vector<std::uint8_t> ExitCounters(const std::optional<quorsim::wcn::BtRxCounts>& counts) {
    std::vector<std::uint8_t> bytes;
    const quorsim::wcn::BtRxCounts c = counts.value_or(quorsim::wcn::BtRxCounts{});
    AppendWord(&bytes, static_cast<std::uint32_t>(c.packets));
    AppendWord(&bytes, static_cast<std::uint32_t>(c.lost));
    AppendWord(&bytes, static_cast<std::uint32_t>(c.bytes));
    AppendWord(&bytes, static_cast<std::uint32_t>(std::lround(c.ber * 100.0 * 1e6)));
    return bytes;
}

// The RSSI word: a 10-bit two's complement value, a quarter dB per step on a firmware with the
// newer RSSI, else 2.6576 steps per dB.
std::uint16_t RssiRaw(int handleId, double rssiDbm) {
    const bool v2 = (quorsim::wcn::TruthOf(handleId).bt.rfFeatures & kNewRssiFeature) != 0 &&
                    quorsim::wcn::KnobsOf(handleId).btFeatureStatus != 1;
    const long steps = std::lround(rssiDbm * (v2 ? 4.0 : 2.6576));
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(steps) & 0x3FFu);
}

// The 2- and 3-DH packet codes: the transmission is EDR.
bool IsEdrPacket(std::uint8_t code) {
    return code == 0x24 || code == 0x28 || code == 0x2A || code == 0x2B || code == 0x2E ||
           code == 0x2F;
}

template <typename Change>
void ChangeBt(int handleId, Change change) {
    WcnBench::Instance().With(handleId, [&](auto&, auto&, auto&, auto& bt, auto&) { change(bt); });
}

// The transmission a start command asks for, from the controller's settings: the dBm setting
// when the test gave one (the main radio's table slot, or without a slot the little radio's
// own), else the power control level.
quorsim::wcn::BtTx TxFromSettings(int handleId, std::optional<int> slot) {
    quorsim::wcn::BtTx tx;
    ChangeBt(handleId, [&](auto& bt) {
        tx.pcl = bt.pcl;
        tx.antenna = bt.antenna;
        std::optional<std::int8_t> dbm = bt.littleDbm;
        if (slot) {
            dbm.reset();
            if (bt.dbmSlots)
                dbm = (*bt.dbmSlots)[static_cast<std::size_t>(*slot)];
        }
        if (dbm) {
            tx.pcl = -1;
            tx.dbm = *dbm;
        }
    });
    return tx;
}

// The little radio: its dBm setting; its transmitter started on a channel (at that setting,
// else the power control level) and stopped; its receiver started on a channel and stopped
// with its counters (BR/EDR: the exit test's four words two bytes later; BLE: the count four
// bytes later).
std::uint8_t LittleRadio(int handleId, const std::uint8_t* p, std::size_t n,
                         std::vector<std::uint8_t>* returns) {
    if (n == 3 && p[0] == kLittlePowerSelector && (p[1] == 1 || p[1] == 2)) {
        ChangeBt(handleId, [&](auto& bt) { bt.littleDbm = static_cast<std::int8_t>(p[2]); });
        return kStatusOk;
    }
    if (n < 2 || (p[0] != kLittleBr && p[0] != kLittleBle)) {
        return kStatusInvalidParameters;
    }
    const bool ble = p[0] == kLittleBle;
    if (p[1] == kLittleTxStart && n == (ble ? 6u : 11u) && p[2] <= (ble ? 39 : 78)) {
        quorsim::wcn::BtTx tx = TxFromSettings(handleId, std::nullopt);
        tx.ble = ble;
        tx.edr = !ble && IsEdrPacket(p[3]);
        tx.channel = ble ? 2 * p[2] : p[2];
        quorsim::wcn::StartBtTx(handleId, tx);
        return kStatusOk;
    }
    if (p[1] == kLittleTxStop && n == 2) {
        quorsim::wcn::StopBtTx(handleId);
        return kStatusOk;
    }
    if (p[1] == kLittleRxStart && n == (ble ? 4u : 9u) && p[2] <= (ble ? 39 : 78)) {
        quorsim::wcn::StartBtRx(handleId, 2402.0 + (ble ? 2 * p[2] : p[2]), ble,
                                ble ? kBleTestPayloadBytes : PayloadBytes(p[3]));
        return kStatusOk;
    }
    if (p[1] == kLittleRxStop && n == 2) {
        const auto counts = quorsim::wcn::StopBtRx(handleId);
        returns->assign({p[0], p[1]});
        if (ble) {
            const int packets = counts ? std::min(counts->packets, 0xFFFF) : 0;
            returns->insert(returns->end(), {0x00, 0x00, static_cast<std::uint8_t>(packets & 0xFF),
                                             static_cast<std::uint8_t>(packets >> 8)});
        } else {
            const std::vector<std::uint8_t> words = ExitCounters(counts);
            returns->insert(returns->end(), words.begin(), words.end());
        }
        return kStatusOk;
    }
    return kStatusInvalidParameters;
}

// Carries out one command; the status and return parameters of its Command Complete event.
std::uint8_t Execute(int handleId, const HciCommandRecord& command,
                     std::vector<std::uint8_t>* returns) {
    const std::uint8_t* p = command.parameters;
    const std::size_t n = command.length;
    switch (command.opcode) {
        case kReadBdAddr: {
            const auto address = quorsim::wcn::TruthOf(handleId).bt.bdAddr;
            returns->assign(address.begin(), address.end());
            return kStatusOk;
        }
        case kPowerControlLevel:
            if (n != 4 || p[2] > 9) {
                return kStatusInvalidParameters;
            }
            ChangeBt(handleId, [&](auto& bt) { bt.pcl = p[2]; });
            return kStatusOk;
        case kAccessCode: {
            if (n != 8) {
                return kStatusInvalidParameters;
            }
            std::uint64_t code = 0;
            for (int i = 7; i >= 0; --i) {
                code = code << 8 | p[i];
            }
            quorsim::wcn::SetBtAccessCode(handleId, code);
            return kStatusOk;
        }
        case kWhitening:
            return n == 1 ? kStatusOk : kStatusInvalidParameters;
        case kSetPath:
            if (n == 2 && p[0] == 0x04 && p[1] == 0x01) {  // crystal mode on
                ChangeBt(handleId, [&](auto& bt) { bt.crystalMode = true; });
                return kStatusOk;
            }
            if (n == 1 && p[0] == 0x03) {  // crystal mode query
                bool on = false;
                ChangeBt(handleId, [&](auto& bt) { on = bt.crystalMode; });
                returns->assign({static_cast<std::uint8_t>(on ? 1 : 0)});
                return kStatusOk;
            }
            if (n == 5 && p[0] == 0x06) {  // the trim byte, in crystal mode only
                bool taken = false;
                ChangeBt(handleId, [&](auto& bt) {
                    taken = bt.crystalMode;
                    if (taken)
                        bt.xoStep = quorsim::wcn::BtTrimStepOfByte(p[2]);
                });
                return taken ? kStatusOk : kStatusInvalidParameters;
            }
            return n == 8 && p[0] == 0x02 ? kStatusOk : kStatusInvalidParameters;
        case kBlePowerControlLevel:
            if (n == 8 && p[0] <= 9 && p[4] == p[0] && p[5] == p[0]) {
                // The BR/EDR level form: the power level record's bytes with the level at 0, 4, 5.
                ChangeBt(handleId, [&](auto& bt) { bt.pcl = p[0]; });
                return kStatusOk;
            }
            if (n != 6 || p[0] > 9) {
                return kStatusInvalidParameters;
            }
            ChangeBt(handleId, [&](auto& bt) { bt.pcl = p[0]; });
            return kStatusOk;
        case kLeTransmitterTest: {
            if (n != 4 || p[0] > 39) {
                return kStatusInvalidParameters;
            }
            quorsim::wcn::BtTx tx = TxFromSettings(handleId, p[3] == 1 ? 3 : 4);
            tx.channel = 2 * p[0];
            tx.ble = true;
            quorsim::wcn::StartBtTx(handleId, tx);
            return kStatusOk;
        }
        case kLeTestEnd: {
            // Ends a transmitter test (no packets received) or a receiver test (its count).
            quorsim::wcn::StopBtTx(handleId);
            const auto counts = quorsim::wcn::StopBtRx(handleId);
            const int packets = counts ? std::min(counts->packets, 0xFFFF) : 0;
            returns->assign({static_cast<std::uint8_t>(packets & 0xFF),
                             static_cast<std::uint8_t>(packets >> 8)});
            return kStatusOk;
        }
        case kLeReceiverTest:
            if (n != 3 || p[0] > 39) {
                return kStatusInvalidParameters;
            }
            quorsim::wcn::StartBtRx(handleId, 2402.0 + 2 * p[0], true, kBleTestPayloadBytes);
            return kStatusOk;
        case kReadRssi: {
            const bool ble = n == 1 && p[0] == 0x01;
            if (n != 0 && !ble) {
                return kStatusInvalidParameters;
            }
            const std::uint16_t raw = RssiRaw(handleId, quorsim::wcn::BtRssiDbm(handleId));
            returns->clear();
            if (ble) {
                returns->push_back(0x00);
            }
            returns->push_back(static_cast<std::uint8_t>(raw & 0xFF));
            returns->push_back(static_cast<std::uint8_t>(raw >> 8));
            return kStatusOk;
        }
        case kLittleRadio:
            return LittleRadio(handleId, p, n, returns);
        case kHciReset:
            quorsim::wcn::StopBtTx(handleId);
            quorsim::wcn::StopBtRx(handleId);
            return kStatusOk;
        case kRfFeature:
            if (n == 255 && p[0] == 0x00) {  // the radio settings to run with
                const std::vector<std::uint8_t> record(p + 1, p + n);
                ChangeBt(handleId, [&](auto& bt) { bt.liveRadioSetting = record; });
                return kStatusOk;
            }
            if (n == 23 && p[0] == 0x03) {
                std::array<std::int8_t, 7> slots{};
                for (std::size_t i = 0; i < slots.size(); ++i) {
                    slots[i] = static_cast<std::int8_t>(p[1 + 3 * i]);
                }
                ChangeBt(handleId, [&](auto& bt) { bt.dbmSlots = slots; });
                return kStatusOk;
            }
            if (n == 2 && p[0] == 0x07) {
                returns->assign({0x00, quorsim::wcn::TruthOf(handleId).bt.rfFeatures});
                return static_cast<std::uint8_t>(quorsim::wcn::KnobsOf(handleId).btFeatureStatus);
            }
            return kStatusInvalidParameters;
        case kAntenna: {
            // Query: the antenna count at return parameter 1; switch: one of those antennas.
            const int antennas = quorsim::wcn::TruthOf(handleId).bt.antennaCount;
            if (n == 1 && p[0] == 0x00) {
                returns->assign({0x00, static_cast<std::uint8_t>(antennas)});
                return kStatusOk;
            }
            if (n != 2 || p[1] >= antennas) {
                return kStatusInvalidParameters;
            }
            ChangeBt(handleId, [&](auto& bt) { bt.antenna = p[1]; });
            return kStatusOk;
        }
        case kTestMode:
            if (n == 17 && p[2] == 0xFF) {  // Tx stop
                quorsim::wcn::StopBtTx(handleId);
                return kStatusOk;
            }
            if (n == 23 && p[2] == 0x0B) {  // Rx enter on the channel of byte 5
                if (p[5] > 78) {
                    return kStatusInvalidParameters;
                }
                quorsim::wcn::StartBtRx(handleId, 2402.0 + p[5], false, PayloadBytes(p[8]));
                return kStatusOk;
            }
            if (n == 23 && p[2] == 0xFF) {  // Rx exit: the counters of the test it ends
                *returns = ExitCounters(quorsim::wcn::StopBtRx(handleId));
                return kStatusOk;
            }
            if (n == 23 && p[4] <= 78) {  // Tx start on the channel of byte 4
                const bool edr = IsEdrPacket(p[8]);
                quorsim::wcn::BtTx tx = TxFromSettings(handleId, edr ? 1 : 0);
                tx.edr = edr;
                tx.channel = p[4];
                // The transmitter runs with the compensation its radio settings hold.
                WcnBench::Instance().With(handleId, [&](auto& truth, auto& knobs, auto&, auto& bt,
                                                        auto&) {
                    tx.compensation = quorsim::wcn::BtRecordCompensation(truth.bt, knobs, bt, tx);
                });
                quorsim::wcn::StartBtTx(handleId, tx);
                return kStatusOk;
            }
            return kStatusInvalidParameters;
        default:
            return kStatusUnknownCommand;
    }
}

}  // namespace

extern "C" {

QUOR_RESULT SP_QUOR_BT_OPEN_r(int handleId, unsigned int timeoutMs) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    quorsim::wcn::SetBtOpen(handleId, true);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_BT_CLOSE_r(int handleId, unsigned int timeoutMs) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    quorsim::wcn::SetBtOpen(handleId, false);
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_BT_SendHCICommand_r(int handleId, unsigned int timeoutMs,
                                        HciCommandRecord* command, HciConfirmHandler handler,
                                        void* userData, unsigned char eventCode) {
    std::string fields = quorsim::Format("timeout=%u event=0x%02X", timeoutMs, eventCode);
    if (command != nullptr) {
        fields += quorsim::Format(" opcode=0x%04X length=%u", command->opcode, command->length);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (command == nullptr || eventCode != kCommandComplete) {
        return quorsim::kQuorInvalidArgument;
    }
    if (!quorsim::wcn::BtOpen(handleId)) {
        return quorsim::kQuorTargetNotConnected;
    }
    std::vector<std::uint8_t> returns;
    const std::uint8_t status = Execute(handleId, *command, &returns);
    if (handler != nullptr) {
        HciEventRecord event{};
        event.event = kCommandComplete;
        event.parameters[0] = 1;
        event.parameters[1] = static_cast<std::uint8_t>(command->opcode & 0xFF);
        event.parameters[2] = static_cast<std::uint8_t>(command->opcode >> 8);
        event.parameters[3] = status;
        std::copy(returns.begin(), returns.end(), event.parameters + 4);
        event.length = static_cast<std::uint8_t>(4 + returns.size());
        handler(&event, 0, userData);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT SP_QUOR_NVRAM_GetRecLen(const char* lid, unsigned int* length) {
    if (length != nullptr) {
        *length = 0;
    }
    const int handle = Bench::LastTargetHandleOfThread();
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handle, quorsim::Format("lid=%s", lid != nullptr ? lid : ""),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (lid == nullptr || length == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (std::strcmp(lid, kBtAddressLid) != 0) {
        return quorsim::kQuorUnknownRecord;
    }
    *length = static_cast<unsigned int>(quorsim::wcn::TruthOf(handle).bt.apNvram.size());
    return quorsim::kQuorOk;
}

// The read completes before the call returns, unless the knob holds it back for ever.
QUOR_RESULT SP_QUOR_NVRAM_Read_r(int handleId, const ApNvramReadReq* request,
                                 BtApNvramReadCnf* confirm, BtApNvramCompletion completion,
                                 unsigned int* unused, void* userData) {
    if (unused != nullptr) {
        *unused = 0;
    }
    const char* lid = request != nullptr && request->lid != nullptr ? request->lid : "";
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("lid=%s", lid), PhoneNeed::kReady)) {
        return *early;
    }
    if (std::strcmp(lid, kBtAddressLid) != 0) {
        return quorsim::kQuorUnknownRecord;
    }
    const std::vector<std::uint8_t> record = quorsim::wcn::TruthOf(handleId).bt.apNvram;
    if (confirm == nullptr || confirm->buffer == nullptr || confirm->length < record.size() ||
        request->recordIndex != 1) {
        return quorsim::kQuorInvalidArgument;
    }
    if (quorsim::wcn::KnobsOf(handleId).btNvramNoCompletion != 0) {
        return quorsim::kQuorOk;
    }
    std::copy(record.begin(), record.end(), confirm->buffer);
    confirm->status = 0;
    if (completion != nullptr) {
        completion(confirm, userData);
    }
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
