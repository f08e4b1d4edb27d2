#pragma once
// CBTTestClass: the production test of the phone's Bluetooth transmitter and receiver, BR/EDR
// and BLE, through HCI test commands and the connectivity instrument. The test start opens
// Bluetooth, reads the firmware's features, sets the path, asks for antenna swapping, reads the
// phone's device address (the analyser demodulates only the access code of that address) and
// derives the access code's sync word, then runs the enabled Tx tests: per case and channel up to
// "Retry" + 1 attempts, each started by the sequence the features choose, measured, judged
// and stopped; the last attempt of every channel is kept. The check judges the kept results,
// reports them under "[BT TEST]" and fails with 4000 once everything is reported.
//
// The Rx tests send a known number of packets from the instrument's generator while the
// phone's receiver counts them: per channel up to "Retry" + 1 attempts of up to three
// measurements each, judged by BER (BR/EDR) or PER (BLE) and the RSSI; the last attempt of
// every channel is kept for the check.
//
// Every error inside a Tx test becomes 3000 "BT TX TEST fail"; an Rx test passes its errors on
// as they are. In multi-DUT mode 2 the shared instrument is locked around each Tx attempt's
// port set-up and measurement, and around each Rx attempt's port set-up, and released on every
// way out of it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/wcn_interface.h"
#include "wcn/bt_ap_nvram.h"
#include "wcn/bt_hci_layer.h"
#include "wcn/bt_result_checks.h"
#include "wcn/bt_test_config.h"
#include "wcn/bt_tx_rules.h"

namespace QUORCalibrationLibrary {

class CBTTestClass : public IWcnInterface {
  public:
    // The switches of the handle's connectivity Tx/Rx parameters for Bluetooth.
    CBTTestClass(IItemHandle* owner, uint32_t handleId, bool txTests, bool rxTests);
    ~CBTTestClass() override;

    const char* GetClassName() const override { return "CBTTestClass"; }
    void StartCheck() override;
    void StartTest() override;
    void ParseTestConfig() override;

    const bt::BtTxResults& TxResults(int kind) const { return m_txResults[kind]; }
    const bt::BtRxResults& RxResults(int kind) const { return m_rxResults[kind]; }
    const std::array<uint8_t, 8>& AccessCode() const { return m_accessCode; }
    const std::string& AddressText() const { return m_btAddrText; }
    // The AP-NVRAM wait (tests shorten it; a phone answers well within the default).
    void SetNvramWaitMs(uint32_t waitMs) { m_nvramWaitMs = waitMs; }

    // Opens Bluetooth on the phone; 4001 when it does not open, logged under `owner` (the
    // qualified name of the item's helper; the test item's by default).
    class CQUORCalLibTargetBtHelper {
      public:
        CQUORCalLibTargetBtHelper(uint32_t handleId, CQuorErrorStatus& status,
                                  const char* owner = nullptr);
    };

  protected:
    void StartBtTxTest(int kind);
    BtTxChannelResult RunTxAttempt(int kind, const bt::BtTxTestCase& c, size_t channelIndex,
                                   int attempt, bool lockInstrument, bool* passed);
    // The attempt's measured values as its modulation reads them (BLE with its check flags).
    void LogTxValues(int kind, const bt::BtTxTestCase& c, int32_t channel, int attempt,
                     const BtTxChannelResult& r) const;
    void StopBtTxTest(uint32_t path, bool isBle);
    void StartBtRxTest(int kind);
    bt::BtRxChannelResult RunRxAttempt(int kind, const bt::BtRxTestCase& c, size_t channelIndex,
                                       int attempt, bool lockInstrument, bool* passed);
    // One measurement loop: the generator set up, the phone's receiver started, the packets
    // sent and the receiver stopped; the packets the phone heard.
    uint32_t MeasureRxOnce(int kind, const bt::BtRxTestCase& c, uint8_t channel, int loop,
                           const BtRxInstPresetRecord& preset, bt::BtRxChannelResult& result);
    // The port of the case's antenna switched and its cable loss configured for a direction;
    // the port the instrument named.
    int SetUpPort(int kind, int32_t antenna, unsigned int direction);
    void PathAndAntenna(uint32_t path, int32_t antenna);
    void SendAll(const bt::BtTxStart& start, bool isBle);
    void QueryBtAddrByHCICmd();
    void SyncLAPAndAccessCode();
    void ReportCheck(const bt::BtCheckReport& report);

    bool m_txTests;
    bool m_rxTests;
    bt::BtCommonSettings m_settings;
    bt::BtTestCases m_cases;
    bt::BtHciLayer m_hci;
    bt::BtFeatureFlags m_features{};
    bool m_antennaSwap = false;
    uint8_t m_antIndex = 0;
    bt::BdAddr m_btAddr{};
    std::string m_btAddrText;
    std::array<uint8_t, 8> m_accessCode{};
    // Kept with the item so that a late completion still finds it.
    bt::BtApNvramReader m_apNvram;
    int m_powerControlLevel = 0;
    bt::BtTxResults m_txResults[2];
    bt::BtRxResults m_rxResults[2];
    std::unique_ptr<CRfPortHandleClass> m_rfPort;
    uint32_t m_nvramWaitMs = bt::BtApNvramReader::kWaitMs;
};

}  // namespace QUORCalibrationLibrary
