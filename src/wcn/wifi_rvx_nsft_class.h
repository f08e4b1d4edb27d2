#pragma once
// CWifiRVXNsftClass: the WiFi test of phones whose chip speaks the RVX command set, one
// channel at a time. Each test (Tx, then Rx) opens the RVX adapter, reads the chip's
// capability and band table, checks every case against them, and per channel attempt sets
// the instrument's port and cable loss, then the phone (path, antenna swap, channel, frame
// content, power; the resource units of trigger-based frames) and measures: the instrument
// analyses what the phone sends, or plays frames and a signal the phone counts and hears. A
// channel gets "Retry" + 1 attempts; the last one's result is kept and judged by the checks.
// A failure anywhere dumps the control registers and stops what the phone still transmits or
// receives, closes the adapter and WiFi, and travels on as it was raised. In multi-DUT mode 2
// the shared instrument is held only around the port set-up and the Tx measurement, and given
// back on every way out.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/instrument_wcn_records.h"
#include "wcn/wifi_nsft_class.h"
#include "wcn/wifi_older_rules.h"
#include "wcn/wifi_rvx_cr_dump.h"
#include "wcn/wifi_rvx_rules.h"

namespace QUORCalibrationLibrary {

class CWifiRVXNsftClass : public CWifiNSFTClass {
  public:
    CWifiRVXNsftClass(IItemHandle* owner, uint32_t handleId);

    void StartTest() override;

    const wifi::OlderTxResults& TxResults() const { return m_txResults; }
    const wifi::OlderRxResults& RxResults() const { return m_rxResults; }
    bool TestStopped() const { return m_stopTest; }

  protected:
    bool StartTxCheck() override;
    bool StartRxCheck() override;

  private:
    enum Direction : uint32_t { kTx = 0, kRx = 1 };

    void StartWifiTxTest();
    void StartWifiRxTest();
    // The channels of a case in list order (at most 100, ending at the first not above 0),
    // skipping those without a frequency; each sets the dump's channel, frequency and a failed
    // verdict before `measure`, which answers whether the walk ends after it.
    void WalkChannels(const std::vector<int32_t>& channels, int32_t channelType,
                      const std::function<bool(size_t, int32_t)>& measure);
    void OpenAdapter(Direction direction);
    void CloseAdapter(Direction direction);
    void ValidateCase(Direction direction, int32_t caseBand, int32_t channelType, int32_t dbw);
    // The antenna of the attempt, the instrument's port and cable loss for it.
    void PortSetUp(Direction direction, int32_t ant, int32_t channel, int32_t channelType);
    // One Tx attempt after the port set-up: the phone's set-up and start, the measurement.
    void TxAttempt(const wifi::WifiTxTestCase& c, size_t index, int32_t channel);
    // The passing attempt's stop logs its answer; a failed attempt's does not.
    void StopTx(bool logged);
    wifi::WifiRxChannelResult RxAttempt(const wifi::WifiRxTestCase& c, size_t index,
                                        int32_t channel);
    void ReadRxInfo(WifiAxRxInfo& info);
    void StopRx();
    void CleanUpAfterFailure();

    // The control-register dump of the current case and channel.
    void DumpCR_Log();
    // The case and condition lines written before the dump's banner.
    std::string DumpHeader() const;
    void ScriptCheck(const std::string& path);

    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void Require(QUOR_RESULT result, int32_t code, const char* failureText);
    const char* Method() const;

    wifi::OlderTxResults m_txResults;
    wifi::OlderRxResults m_rxResults;

    // Adapter and phone state the clean-up relies on.
    bool m_adapterOpen = false;
    bool m_txRunning = false;
    bool m_rxRunning = false;
    bool m_stopTest = false;
    Direction m_direction = kTx;
    std::array<unsigned int, 3> m_txWords{};

    // The chip as the adapter opening found it.
    wifi::RvxChipFacts m_chip;
    wifi::RvxBandTable m_bandTable{};
    uint32_t m_dbdcBand = 0;
    uint32_t m_multiDutMode = 0;

    // The attempt's antenna, instrument port and port query.
    wifi::RvxAntennaChoice m_antenna;
    bool m_carkitChosen = false;  // an attempt of this test has chosen a car kit
    uint32_t m_freqType = wifi::kRvxUnknownFreqType;
    int32_t m_rfPort = 0;
    WifiRfPortRequest m_portQuery{};
    WifiTxMeasureResult m_txResult{};

    // What the control-register dump reports: the kind, verdict, channel and frequency of the
    // channel dumped, whether the script was there when the test started, and the case.
    struct DumpContext {
        uint32_t kind = 0;
        bool pass = false;
        uint32_t channel = 0;
        uint32_t frequencyMHz = 0;
        bool scriptPresent = false;
        const wifi::WifiTxTestCase* txCase = nullptr;
        const wifi::WifiRxTestCase* rxCase = nullptr;
    } m_dump;
};

}  // namespace QUORCalibrationLibrary
