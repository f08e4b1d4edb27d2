#pragma once
// CWifiTestClass: the WiFi test of phones with the older WiFi command set. The Tx test sets
// each case's channel, rate, bandwidth, guard interval, preamble and antenna, transmits
// packets and lets the instrument measure; the Rx test has the instrument play frames and a
// signal at the case's level and reads the phone's counters and RSSI. A channel gets "Retry"
// + 1 attempts; the last one's result is kept and judged by the checks. A phone command that
// fails twice (or once where it is not resent) ends the test with 4001, and WiFi is closed.

#include <cstdint>

#include "wcn/wifi_nsft_class.h"
#include "wcn/wifi_older_rules.h"

namespace QUORCalibrationLibrary {

class CWifiTestClass : public CWifiNSFTClass {
  public:
    CWifiTestClass(IItemHandle* owner, uint32_t handleId);

    void StartTest() override;

    const wifi::OlderTxResults& TxResults() const { return m_txResults; }
    const wifi::OlderRxResults& RxResults() const { return m_rxResults; }

  protected:
    bool StartTxCheck() override;
    bool StartRxCheck() override;

  private:
    void StartWifiTxTest();
    void StartWifiRxTest();
    // One Tx attempt of a channel: the phone's set-up, then the instrument's measurement.
    WifiTxMeasureResult TxAttempt(const wifi::WifiTxTestCase& c, size_t index, int32_t channel,
                                  uint32_t frequencyKHz);
    wifi::WifiRxChannelResult RxAttempt(const wifi::WifiRxTestCase& c, size_t index,
                                        int32_t channel, bool swapTest);
    // Sends a command again when it fails; a second failure ends the test.
    void SendTwice(const char* method, const char* failureText, int32_t code,
                   const std::function<QUOR_RESULT()>& send);
    void SendOnce(const char* method, const char* failureText,
                  const std::function<QUOR_RESULT()>& send);
    [[noreturn]] void FailCommand(const char* method, const char* failureText, QUOR_RESULT result,
                                  int32_t code);
    void Report(const wifi::OlderCheckOutcome& outcome);

    wifi::OlderTxResults m_txResults;
    wifi::OlderRxResults m_rxResults;
    bool m_swapTest = false;
    uint32_t m_txAntenna = 0;
    uint32_t m_rxAntenna = 0;
};

}  // namespace QUORCalibrationLibrary
