#include "wcn/bt_hci_layer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/checked_calls.h"

namespace QUORCalibrationLibrary {
namespace bt {
namespace {

constexpr const char kSendFail[] = "SP_QUOR_BT_SendHCICommand_r FAIL!";

// The controller's reply, copied into the caller's record.
void KeepEvent(const HciEventRecord* event, unsigned int, void* userData) {
    if (event == nullptr || userData == nullptr)
        return;
    std::memcpy(userData, event, sizeof *event);
}

}  // namespace

void BtHciLayer::LogCommand(const HciCommandRecord& command) {
    Log(m_handleId, "hci_cmd.m_opcode = %X, hci_cmd.m_len = %d", command.opcode, command.length);
    std::string bytes = "hci_cmd.m_cmd = ";
    char field[8];
    for (int i = 0; i < command.length; ++i) {
        std::snprintf(field, sizeof field, "%3X", command.parameters[i]);
        bytes += field;
    }
    Log(m_handleId, "%s", bytes.c_str());
}

void BtHciLayer::Fail(int32_t code, const std::string& detail) {
    m_status.SetError(code, detail.c_str());
    LogError(m_handleId, "%s() %s", m_method, m_status.GetStatusText());
    throw m_status;
}

void BtHciLayer::FailCommand(const char* name, int result) {
    Fail(4001, ErrorDetailCommand(name, result));
}

void BtHciLayer::Send(const HciCommandRecord& command) {
    LogCommand(command);
    HciCommandRecord sent = command;
    HciEventRecord ignored{};
    // The result is the judgement: a failed send becomes this layer's own 4001 detail.
    const QUOR_RESULT result = ReturnedCalls().SP_QUOR_BT_SendHCICommand_r(
        static_cast<int>(m_handleId), kDeferredTimeoutMs, &sent, &KeepEvent, &ignored,
        kCommandComplete);
    if (result != 0) {
        LogError(m_handleId, "mr = %d, SP_QUOR_BT_SendHCICommand_r() FAIL",
                 static_cast<int>(result));
        LogError(m_handleId, "SP_QUOR_BT_SendHCICommand_r() FAIL!");
        FailCommand(kSendFail, static_cast<int>(result));
    }
    Log(m_handleId, "mr = %d, SP_QUOR_BT_SendHCICommand_r() SUCCESS", static_cast<int>(result));
}

HciEventRecord BtHciLayer::Exchange(const HciCommandRecord& command, uint32_t timeoutMs,
                                    const char* failName, int32_t failCode, const char* failLine,
                                    const char* secondFailLine) {
    HciCommandRecord sent = command;
    HciEventRecord event{};
    const QUOR_RESULT result = ReturnedCalls().SP_QUOR_BT_SendHCICommand_r(
        static_cast<int>(m_handleId), timeoutMs, &sent, &KeepEvent, &event, kCommandComplete);
    if (result != 0) {
        if (failLine != nullptr)
            LogError(m_handleId, "%s", failLine);
        if (secondFailLine != nullptr)
            LogError(m_handleId, "%s", secondFailLine);
        if (failCode == 4001)
            FailCommand(failName, static_cast<int>(result));
        Fail(failCode, failName);
    }
    Log(m_handleId, "event_str = %s", EventText(event).c_str());
    LogCommand(command);
    return event;
}

void BtHciLayer::Reset(bool isBle) {
    Log(m_handleId, isBle ? "call_back = BTLEHCIEvent" : "call_back = CNF_ResetHCIEvent");
    if (!isBle) {
        Log(m_handleId, "SP_QUOR_CancelAllBlockingCall_r()");
        AnsweredCalls().SP_QUOR_CancelAllBlockingCall_r(static_cast<int>(m_handleId));
    }
    Send(WithoutParameters(kHciReset));
}

void BtHciLayer::StopBleTx() {
    Log(m_handleId, "BLE TX Stop");
    Log(m_handleId, "SP_QUOR_CancelAllBlockingCall_r()");
    AnsweredCalls().SP_QUOR_CancelAllBlockingCall_r(static_cast<int>(m_handleId));
    Send(WithoutParameters(kLeTestEnd));
}

BtFeatureFlags BtHciLayer::QueryRfFeatures() {
    HciCommandRecord sent = RfFeatureQueryCommand();
    HciEventRecord event{};
    const QUOR_RESULT result = ReturnedCalls().SP_QUOR_BT_SendHCICommand_r(
        static_cast<int>(m_handleId), kQueryTimeoutMs, &sent, &KeepEvent, &event, kCommandComplete);
    Log(m_handleId, "Query RF feature, mr = %d", static_cast<int>(result));
    Log(m_handleId, "event_str = %s", EventText(event).c_str());
    if (result != 0) {
        LogError(m_handleId, "Query RF feature FAIL!");
        Fail(4004, "Query RF feature FAIL!");
    }
    // A reply that is not the query's own successful Command Complete names no features.
    const bool known = FirmwareKnowsFeatureQuery(event) &&
                       (!m_strict || Completed(event, kVendorTxPowerOrFeatures, 6));
    Log(m_handleId, known ? "FW support this TCI command" : "FW not support this TCI command");
    const BtFeatureFlags flags = known ? DecodeRfFeatures(event) : BtFeatureFlags{};
    for (int i = 0; i < kFeatureCount; ++i)
        Log(m_handleId, "BT_FeatureSupport[%s] = 0x%02X", kFeatureNames[i], flags[i]);
    LogCommand(sent);
    return flags;
}

bool BtHciLayer::QueryAntennaSwap() {
    const HciEventRecord event =
        Exchange(AntennaQueryCommand(), kQueryTimeoutMs, m_antennaTexts->queryDetail, 4001,
                 "Failed to query ant swap");
    const bool supported = AntennaSwapSupported(event);
    Log(m_handleId, "Query ANT support: event = 0x%02X, m_status = 0x%02X, ANT_num = 0x%02X",
        event.event, static_cast<unsigned>(static_cast<uint8_t>(event.status)),
        event.parameters[5]);
    Log(m_handleId, m_antennaTexts->queryLine, 0, supported ? 1 : 0);
    return supported;
}

void BtHciLayer::SwitchAntenna(uint8_t antenna) {
    const HciEventRecord event = Exchange(AntennaSwitchCommand(1, antenna), kQueryTimeoutMs,
                                          m_antennaTexts->switchDetail, 4001, "Failed to swap ANT");
    const bool switched =
        AntennaSwitched(event) && (!m_strict || Completed(event, kVendorAntenna, 4));
    if (m_antennaTexts->switchMessage != nullptr)
        Log(m_handleId, m_antennaTexts->switchMessage, event.event,
            static_cast<unsigned>(static_cast<uint8_t>(event.status)), event.parameters[5]);
    Log(m_handleId, m_antennaTexts->switchLine, antenna, 0, switched ? 1 : 0);
    if (!switched) {
        LogError(m_handleId, "Failed to swap ANT");
        FailCommand(m_antennaTexts->switchDetail, 0);
    }
}

void BtHciLayer::RequireCrystalMode() {
    const HciEventRecord event = Exchange(CrystalModeQueryCommand(), kQueryTimeoutMs,
                                          "Get XO BT Mode FAIL SP_QUOR_BT_SendHCICommand_r");
    Log(m_handleId, "Get XO BT Mode, mr = %d", 0);
    if (!Completed(event, kVendorSetPath, 5) || event.parameters[4] != 1) {
        LogError(m_handleId, "Get XO BT Mode FAIL!");
        FailCommand("Get XO BT Mode FAIL SP_QUOR_BT_SendHCICommand_r", 0);
    }
}

bool BtHciLayer::Completed(const HciEventRecord& event, std::uint16_t opcode, int count) const {
    const int echoed = event.parameters[1] | event.parameters[2] << 8;
    return event.event == kCommandComplete && event.length >= count && echoed == opcode &&
           event.parameters[3] == 0;
}

BtRxCounters BtHciLayer::ExitRxTest(std::string* eventText) {
    const HciEventRecord event =
        Exchange(BrRxExitCommand(), kRxTimeoutMs, "WCN_BT_ExitTest_FAILED", 4001,
                 "SP_QUOR_BT_SendHCICommand_r ,WCN_BT_ExitTest_FAILED");
    Log(m_handleId, "call_back = CNF_ExitTestHCIEvent, mr = %d", 0);
    if (eventText != nullptr)
        *eventText = EventText(event);
    const std::optional<BtRxCounters> counters = DecodeRxCounters(event, kVendorTestMode, 4);
    if (!counters) {
        LogError(m_handleId, "SP_QUOR_BT_SendHCICommand_r ,WCN_BT_ExitTest_FAILED");
        FailCommand("WCN_BT_ExitTest_FAILED", 0);
    }
    return *counters;
}

BtRxCounters BtHciLayer::StopLittleRx(std::string* eventText) {
    const HciEventRecord event =
        Exchange(LittleRxStopCommand(false), kRxTimeoutMs, "WCN_BT_LittleRxStop_FAILED", 4001,
                 "SP_QUOR_BT_SendHCICommand_r ,WCN_BT_LittleRxStop_FAILED)");
    Log(m_handleId, "call_back = CNF_LittleRxStopEvent, mr = %d", 0);
    if (eventText != nullptr)
        *eventText = EventText(event);
    const std::optional<BtRxCounters> counters = DecodeRxCounters(event, kVendorLittleRadio, 6);
    if (!counters) {
        LogError(m_handleId, "SP_QUOR_BT_SendHCICommand_r ,WCN_BT_LittleRxStop_FAILED)");
        FailCommand("WCN_BT_LittleRxStop_FAILED", 0);
    }
    return *counters;
}

double BtHciLayer::ReadRssi(bool isBle, RssiForm form) {
    const char* handler =
        isBle ? (form == RssiForm::V2 ? "CNF_BLEReadRssiValV2" : "CNF_BLEReadRssiVal")
              : (form == RssiForm::V2 ? "CNF_ReadRssiValV2" : "CNF_ReadRssiVal");
    const std::string failLine = std::string("SP_QUOR_BT_SendHCICommand_r ,") + handler + " Fail)";
    const HciEventRecord event =
        Exchange(ReadRssiCommand(isBle), kRxTimeoutMs, kSendFail, 4001, failLine.c_str(),
                 isBle ? "SP_QUOR_BT_SendHCICommand_r Fail!" : nullptr);
    Log(m_handleId, "call_back = %s, mr = %d", handler, 0);
    const std::optional<double> rssi = DecodeRssi(event, isBle, form);
    if (!rssi)
        FailCommand(kSendFail, 0);
    return *rssi;
}

uint32_t BtHciLayer::EndBleRx(bool littleRadio) {
    const HciEventRecord event = Exchange(
        littleRadio ? LittleRxStopCommand(true) : WithoutParameters(kLeTestEnd), kBleRxTimeoutMs,
        kSendFail, 4001,
        littleRadio ? "SP_QUOR_BT_SendHCICommand_r() FAIL!" : "SP_QUOR_BT_SendHCICommand_r FAIL");
    Log(m_handleId, littleRadio ? "Little BLE RX Stop, mr = %d" : "BLE RX Stop, mr = %d", 0);
    const std::optional<uint32_t> count = littleRadio
                                              ? DecodeBlePacketCount(event, kVendorLittleRadio, 8)
                                              : DecodeBlePacketCount(event, kLeTestEnd, 4);
    if (!count)
        FailCommand(kSendFail, 0);
    if (littleRadio) {
        Log(m_handleId, "HCIEvent.m_parms[9] = %X, HCIEvent.m_parms[8] = %X", event.parameters[9],
            event.parameters[8]);
        Log(m_handleId, "tmp = %u (%X)", *count, *count);
    } else {
        Log(m_handleId, "tmp(%u)", *count);
    }
    return *count;
}

std::optional<BdAddr> BtHciLayer::ReadBdAddr() {
    HciCommandRecord sent = WithoutParameters(kHciReadBdAddr);
    HciEventRecord event{};
    // A failed read leaves the address unknown; the caller decides what that means.
    const QUOR_RESULT result = ReturnedCalls().SP_QUOR_BT_SendHCICommand_r(
        static_cast<int>(m_handleId), kRxTimeoutMs, &sent, &KeepEvent, &event, kCommandComplete);
    if (result != 0)
        return std::nullopt;
    return DecodeBdAddr(event);
}

void BtHciLayer::RequireFeature(const BtFeatureFlags& flags, BtFeature feature, const char* detail,
                                const char* line) {
    if (flags[feature] != 0)
        return;
    if (line != nullptr)
        LogError(m_handleId, "%s", line);
    Fail(4004, detail);
}

}  // namespace bt
}  // namespace QUORCalibrationLibrary
