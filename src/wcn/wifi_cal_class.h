#pragma once
// The WiFi calibration items. CWifiCalClass is the frame both calibration items share: its
// banners and status codes, the report section "[Wifi Cal TEST]", the RAT WIFI calibration
// statuses and one RF-port object; its own steps do nothing.
//
// CWifiCalTestClass calibrates phones on the older WiFi command set. The power calibration
// makes the phone transmit each case's channels at the case's power, corrects the packet
// power up to three times in half-dB steps until the measured power lies within 0.5 dB of the
// target, and adds the total correction (in half-dB units, opposite sign) to the phone's FEM
// gain byte of the case's band. After the last case WiFi is closed, and reopened in test mode
// after "Cal Delay(ms)". A channel that ends outside the window is reported and written as
// measured; the calibration then fails with 4000 after the last case.
//
// The crystal-trim flow runs the co-TMS crystal calibration instead ("WIFICOTMS" 1 or 2): the
// phone calibrates its crystal's AFC (AAC, CAP ID) and its temperature coefficients C0/C1, and
// the item judges what it answers. In the Rx mode the instrument plays a signal the phone
// measures; in the Tx mode the phone transmits, the instrument measures each burst's frequency
// error and the item feeds the errors to the phone one by one while it asks for more.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/ports/rf_port_handle_class.h"
#include "items/base/wcn_interface.h"
#include "platform/instrument_wcn_records.h"
#include "wcn/wifi_cal_rules.h"
#include "wcn/wifi_cotms_exchange.h"

namespace QUORCalibrationLibrary {

class CWifiCalClass : public IWcnInterface {
  public:
    CWifiCalClass(IItemHandle* owner, uint32_t handleId);
    ~CWifiCalClass() override;

    const char* GetClassName() const override { return "CWifiCalClass"; }
    void StartCheck() override {}
    void StartTest() override {}
    void ParseTestConfig() override {}

  protected:
    std::unique_ptr<CRfPortHandleClass> m_rfPort;
    bool m_autoRange = false;
    uint8_t m_rfPortNumber = 1;
};

class CWifiCalTestClass : public CWifiCalClass {
  public:
    // `wlanCalType` the handle's WLAN calibration type: 1 for the power calibration flow.
    CWifiCalTestClass(IItemHandle* owner, uint32_t handleId, int32_t wlanCalType);

    const char* GetClassName() const override { return "CWifiCalTestClass"; }
    void StartCheck() override;
    void StartTest() override;
    void ParseTestConfig() override;

    const std::vector<wifi::WifiTxTestCase>& Cases() const { return m_cases; }
    wifi_cal::CalType CalType() const { return m_calType; }

  private:
    void ParseCalCommonConfig();
    void ReadCalCommonConfig();
    void ParseCalTestCaseConfig();
    void ReadCalTestCases();
    void StartWifiCalTxTest();
    void CalibrateChannel(const wifi::WifiTxTestCase& c, size_t index, bool& outsideWindow);
    // The phone's burst on the channel and the instrument's measurement of it.
    double TxStep(const wifi::WifiTxTestCase& c, size_t index, uint32_t frequencyKHz);
    double Remeasure(const wifi::WifiTxTestCase& c, size_t index, double targetDbm);
    // The burst measured whole; `recordMHz` not 0 names the frequency the record carries.
    WifiTxMeasureResult TxMeasure(const wifi::WifiTxTestCase& c, size_t index,
                                  uint32_t frequencyKHz, uint32_t recordMHz);
    WifiTxMeasureResult Fetch(const WifiTxInstPara& parameters);
    void SendPacketTx(const wifi::WifiTxTestCase& c, double powerDbm, const char* name);
    void StartInitialWiFi();

    // The co-TMS crystal calibration.
    void ParseCoTmsConfig();
    void StartCoTmsRx();
    void StartCoTmsTx();
    void SetUpCoTmsReceiver();
    void CheckRxConnection();
    void SendC0C1(uint32_t action, bool checkTemperature);
    void SampleSeries(const char* conditionFormat, const char* errorFormat);
    void EndCoTms();
    void StartCoTmsCheck();
    // A phone command of the co-TMS set-up: a refusal ends the calibration with 4001.
    void CoTmsCommand(const char* logFormat, const char* failureText,
                      const std::function<QUOR_RESULT()>& send);

    // Sends the command again when it fails; a second failure ends the calibration with 4001.
    // With a name, the first send logs the name and its result (the resend logs nothing).
    void SendTwice(const char* method, const char* failureText,
                   const std::function<QUOR_RESULT()>& send, const char* name = nullptr);
    [[noreturn]] void Fail(const char* method, int32_t code, const std::string& detail);

    int32_t m_wlanCalType = 0;
    wifi_cal::CalType m_calType = wifi_cal::CalType::TxPower;
    int32_t m_calDelayMs = 0;
    std::vector<wifi::WifiTxTestCase> m_cases;
    int32_t m_antSwap = 0;
    uint32_t m_antSwapCapability = 0;

    // What the co-TMS calibration sent and what the phone answered, zeroed at construction.
    struct CoTmsData {
        explicit CoTmsData(uint32_t handleId) : exchange(handleId, "s_cotms_data") {}
        wifi_cotms::CoTmsExchange exchange;
        int32_t coTmsMode = 0;
    };
    CoTmsData m_coTms;
};

}  // namespace QUORCalibrationLibrary
