#pragma once
// The Bluetooth test's way to the phone's controller: one HCI command at a time through the
// target command library, the controller's Command Complete copied while the send runs (the
// library runs the handler before it returns), and every failure thrown as the item's error
// status. Deferred commands are judged by the send's result alone; the exchanges that read
// their reply judge the reply too, and a reply that is not the Command Complete of the
// command sent fails with 4001 instead of filling a result with a foreign event's bytes.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/status/quor_status.h"
#include "platform/quor_core_wcn_records.h"
#include "wcn/bt_hci_commands.h"
#include "wcn/bt_hci_events.h"

namespace QUORCalibrationLibrary {
namespace bt {

// What the antenna exchanges log and name in their 4001, which differ between the Bluetooth
// test and the calibration: a row each.
struct BtAntennaTexts {
    const char* queryLine;      // with the result and whether the phone can swap
    const char* queryDetail;    // the command name of a failed query's detail
    const char* switchLine;     // with the antenna, the result and whether it switched
    const char* switchDetail;   // the command name of a failed switch's detail
    const char* switchMessage;  // the reply's description (event, status, parameter 5), or none
};
inline constexpr BtAntennaTexts kTestAntennaTexts{
    "mr = SP_QUOR_BT_SendHCICommand_r(CNF_QueryANTSupport) = %d, Swap_ANT_Support = %d",
    "SP_QUOR_BT_SendHCICommand_r",
    "Swap to ANT%d, mr = SP_QUOR_BT_SendHCICommand_r(CNF_SwitchBTANT) = %d, Swap_ANT_Success = %d",
    "SP_QUOR_BT_SendHCICommand_r", nullptr};
inline constexpr BtAntennaTexts kCalibrationAntennaTexts{
    "mr = SP_QUOR_BT_SendHCICommand_r(CNF_QueryANTSupport_Cal) = %d, Swap_ANT_Support = %d",
    "Failed to query ant swap SP_QUOR_BT_SendHCICommand_r",
    "Swap to ANT%d, mr = SP_QUOR_BT_SendHCICommand_r(CNF_SwitchBTANT_Cal) = %d, Swap_ANT_Success "
    "= %d",
    "Failed to swap ANT SP_QUOR_BT_SendHCICommand_r",
    "switch ANT: event = 0x%02X, m_status = 0x%02X, m_parms[5] = 0x%02X"};

class BtHciLayer {
  public:
    static constexpr uint32_t kDeferredTimeoutMs = 5000;
    static constexpr uint32_t kQueryTimeoutMs = 5000;
    static constexpr uint32_t kRxTimeoutMs = 15000;
    static constexpr uint32_t kBleRxTimeoutMs = 8000;

    BtHciLayer(uint32_t handleId, CQuorErrorStatus& status)
        : m_handleId(handleId), m_status(status) {}
    // `method` names the item in the error lines. With `strictReplies` a reply counts only as
    // the Command Complete of its command with status 0 and the parameters it is read at: a
    // feature reply that is not gives no features, an antenna switch or crystal mode reply
    // that is not fails with 4001 (a callback that never ran leaves no earlier reply behind).
    BtHciLayer(uint32_t handleId, CQuorErrorStatus& status, const char* method, bool strictReplies,
               const BtAntennaTexts& antennaTexts = kTestAntennaTexts)
        : m_handleId(handleId),
          m_status(status),
          m_method(method),
          m_strict(strictReplies),
          m_antennaTexts(&antennaTexts) {}

    // Logs the command's bytes and sends it; 4001 when the send fails.
    void Send(const HciCommandRecord& command);
    // HCI_Reset (BR/EDR cancels the blocking calls first) and the LE Test End of a BLE Tx.
    void Reset(bool isBle);
    void StopBleTx();

    // The firmware's feature flags; 4004 when the query fails.
    BtFeatureFlags QueryRfFeatures();
    // Whether the phone can swap antennas (no on a reply that says nothing); 4001 when the
    // query fails.
    bool QueryAntennaSwap();
    // 4001 when the switch fails or the reply is not its Command Complete.
    void SwitchAntenna(uint8_t antenna);
    // The crystal mode the controller reports must be on (1); 4001 otherwise.
    void RequireCrystalMode();

    // The receiver's counters when its test ends (main radio) or stops (little radio).
    // `eventText`, when given, receives the printable form of the reply.
    BtRxCounters ExitRxTest(std::string* eventText = nullptr);
    BtRxCounters StopLittleRx(std::string* eventText = nullptr);
    double ReadRssi(bool isBle, RssiForm form);
    // The BLE packets received when the receiver test ends.
    uint32_t EndBleRx(bool littleRadio);

    // The phone's device address (Read_BD_ADDR); nothing when the phone does not give it.
    std::optional<BdAddr> ReadBdAddr();

    // Fails unless the feature is there: 4004 with the detail given.
    void RequireFeature(const BtFeatureFlags& flags, BtFeature feature, const char* detail,
                        const char* line);

  private:
    // Sends and returns the reply; `failName` names the command in the 4001 detail.
    // `failLine` and `secondFailLine`, when given, are logged as errors before the failure.
    HciEventRecord Exchange(const HciCommandRecord& command, uint32_t timeoutMs,
                            const char* failName, int32_t failCode = 4001,
                            const char* failLine = nullptr, const char* secondFailLine = nullptr);
    void LogCommand(const HciCommandRecord& command);
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    [[noreturn]] void FailCommand(const char* name, int result);

    bool Completed(const HciEventRecord& event, std::uint16_t opcode, int count) const;

    uint32_t m_handleId;
    CQuorErrorStatus& m_status;
    const char* m_method = "QUORCalibrationLibrary::CBTTestClass::BT_Send_HCI_Command";
    bool m_strict = false;
    const BtAntennaTexts* m_antennaTexts = &kTestAntennaTexts;
};

}  // namespace bt
}  // namespace QUORCalibrationLibrary
