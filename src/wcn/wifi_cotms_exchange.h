#pragma once
// The co-TMS request exchange both WiFi calibration items run with the phone: the AFC, C0/C1
// and frequency-error requests, the phone's confirms, the AFC temperature a C0/C1 request
// carries, and the verdicts on what the phone answered. The items differ in how they set the
// phone up and measure it, and in the name their logs give the co-TMS record; the exchange
// logs under that name.
//
// Every confirm is marked "not answered" before its request goes out, a temperature is taken
// only from an AFC confirm of an accepted request of this run, and a verdict needs the last
// request of its series to have been accepted.

#include <cstdint>
#include <functional>
#include <string>

#include "handle_view/item_handle_view.h"
#include "platform/quor_core_records.h"
#include "wcn/wifi_cotms_rules.h"

namespace QUORCalibrationLibrary {
namespace wifi_cotms {

// How an item raises a failure: it sets the code and detail on its status and throws.
using CoTmsFailure = std::function<void(int32_t code, const std::string& detail)>;

// The forms a C0/C1 request takes.
struct C0C1Form {
    // The request temperature checked against the limits before the request goes out.
    bool checkTemperature = true;
    // The failure line prints the temperature as a whole number (else with its decimals).
    bool wholeDegrees = true;
    // The detail of the temperature failure; empty: none.
    const char* temperatureDetail = "";
    // Which temperature the request takes, announced before the check.
    bool announceTemperature = false;
    // The closing request of a series that logs itself as the final one.
    bool finalRequest = false;
};

class CoTmsExchange {
  public:
    // `record` the item's name of its co-TMS record in the logs.
    CoTmsExchange(uint32_t handleId, const char* record);

    void ReadSettings(TIniFile& cfg, CQuorErrorStatus& status);
    const CoTmsSettings& Settings() const { return m_settings; }
    CoTmsSettings& Settings() { return m_settings; }

    // Fills the AFC request of an action and logs it: every field, or the action alone.
    void PrepareAfc(uint32_t action, bool allFields);
    // Sends the AFC request; an accepted one that the phone answered gives the temperature.
    void SendAfc();
    void SendC0C1(uint32_t action, const C0C1Form& form, const CoTmsFailure& fail);
    // One measured frequency error fed to the phone; the phone's answer and NextAction kept.
    QUOR_RESULT SendSample(double frequencyErrorPpm);
    // The AFC temperature taken again from the AFC confirm, as a sample the phone accepted
    // confirms it: only that of an accepted, answered AFC request.
    void RefreshAfcTemperature();
    int32_t NextAction() const { return m_dataConfirm.nextAction; }
    void AskForSamples() { m_dataConfirm.nextAction = 1; }

    // The line of a calibration with both switches off.
    void LogNeitherTest() const;
    // The verdicts on the phone's confirms, under the report section; a failure raises 4000,
    // with its message as detail when `messageAsDetail`.
    void Judge(IItemHandle& owner, const char* section, int32_t coTmsMode, bool messageAsDetail,
               const CoTmsFailure& fail) const;

    const WifiAfcCalibrationReq& AfcRequest() const { return m_afcRequest; }
    const WifiAfcCalibrationCnf& AfcConfirm() const { return m_afcConfirm; }
    const WifiC0C1CalibrationReq& C0C1Request() const { return m_c0c1Request; }
    const WifiC0C1CalibrationCnf& C0C1Confirm() const { return m_c0c1Confirm; }

  private:
    uint32_t m_handleId;
    const char* m_record;
    CoTmsSettings m_settings;
    WifiDataCalibrationReq m_dataRequest{};
    WifiDataCalibrationCnf m_dataConfirm{};
    WifiAfcCalibrationReq m_afcRequest{};
    WifiAfcCalibrationCnf m_afcConfirm{};
    WifiC0C1CalibrationReq m_c0c1Request{};
    WifiC0C1CalibrationCnf m_c0c1Confirm{};
    bool m_afcTemperatureValid = false;
    float m_afcTemperatureC = 0.0f;
    bool m_afcAccepted = false;
    bool m_c0c1Accepted = false;
};

}  // namespace wifi_cotms
}  // namespace QUORCalibrationLibrary
