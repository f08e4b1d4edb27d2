#pragma once
// The rules of the older command set's co-TMS crystal calibration, apart from the phone and the
// instrument: its settings in "WIFI TEST Common Settings", the requests they fill, the
// temperature a C0/C1 request carries and its limits, the signal the instrument plays for the
// Rx mode, and the verdicts on the phone's confirms.
//
// The phone's co-TMS records are exchanged as they are: a confirm the phone did not write must
// not read as a pass, so every confirm is marked "not answered" before its request goes out,
// and a verdict also needs the request itself to have been accepted.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "platform/instrument_wcn_records.h"
#include "platform/quor_core_wcn_records.h"

namespace QUORCalibrationLibrary {
namespace wifi_cotms {

inline constexpr char kCommonSection[] = "WIFI TEST Common Settings";
inline constexpr uint32_t kActionSingleOrClose = 0;
inline constexpr uint32_t kActionOpen = 2;
// The status a confirm holds until the phone writes it.
inline constexpr int32_t kNotAnswered = -1;
// The AFC's "no temperature" value: the configured temperature stands in for it.
inline constexpr float kNoTemperature = -9999.0f;
inline constexpr int32_t kMinTimeoutMs = 20000;
inline constexpr double kRxSignalDbm = -55.0;
inline constexpr int32_t kRssiConnectedDbm = -65;
inline constexpr int kRssiReadings = 5;
inline constexpr uint32_t kRssiPauseMs = 1000;

// The float fields of the phone's records: far beyond any crystal, temperature or frequency,
// and well within what a float holds.
inline constexpr double kMaxFloat = 1.0e9;
// Each sample is a burst and a measurement: the bound keeps an endless phone finite.
inline constexpr double kMaxSampleLimit = 10000.0;

// clang-format off
// The switches keep their value: any but 0 runs the calibration, and the logs show it.
inline constexpr ConfigRow kAfcTest{kCommonSection, "WIFICOTMS_AFCTEST", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "0", "the AFC calibration switch"};
inline constexpr ConfigRow kC0C1Test{kCommonSection, "WIFICOTMS_C0C1TEST", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "0", "the C0/C1 calibration switch"};
inline constexpr ConfigRow kMaxSamples{kCommonSection, "MAX_SAMPLE_LIMIT", ConfigKind::kInteger, "", -2147483648.0, kMaxSampleLimit, "50", "the bound of each sampling series"};
inline constexpr ConfigRow kInitialValue{kCommonSection, "Initial value", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "0", "the AFC request's initial value"};
inline constexpr ConfigRow kSlope{kCommonSection, "Slop", ConfigKind::kReal, "", -kMaxFloat, kMaxFloat, "0.0", "the AFC request's slope"};
inline constexpr ConfigRow kAac{kCommonSection, "aac", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "0", "the AFC request's AAC"};
inline constexpr ConfigRow kCapId{kCommonSection, "cap_id", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "0", "the AFC request's CAP ID"};
inline constexpr ConfigRow kC0{kCommonSection, "c0", ConfigKind::kReal, "ppm", -kMaxFloat, kMaxFloat, "0.0", "the C0/C1 request's C0"};
inline constexpr ConfigRow kC1{kCommonSection, "c1", ConfigKind::kReal, "ppm/C", -kMaxFloat, kMaxFloat, "-0.25", "the C0/C1 request's C1"};
inline constexpr ConfigRow kSamplePoint{kCommonSection, "SamplePoint", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "0", "the C0/C1 request's sample points"};
inline constexpr ConfigRow kSpInterval{kCommonSection, "SPInterval", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "0", "the C0/C1 request's sample interval"};
inline constexpr ConfigRow kHeaterTime{kCommonSection, "HeaterTime", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "0", "the C0/C1 request's heater time"};
inline constexpr ConfigRow kCenterFreq{kCommonSection, "CenterFreq", ConfigKind::kReal, "MHz", -kMaxFloat, kMaxFloat, "2412", "the co-TMS centre frequency"};
inline constexpr ConfigRow kTemperature{kCommonSection, "Temperature", ConfigKind::kReal, "C", -kMaxFloat, kMaxFloat, "-9999.0", "the C0/C1 request's temperature"};
inline constexpr ConfigRow kMaxTemp{kCommonSection, "MAX_TMS_TEMP_LIMIT", ConfigKind::kInteger, "C", -2147483648.0, 2147483647.0, "40", "the upper limit of the request temperature"};
inline constexpr ConfigRow kMinTemp{kCommonSection, "MIN_TMS_TEMP_LIMIT", ConfigKind::kInteger, "C", -2147483648.0, 2147483647.0, "20", "the lower limit of the request temperature"};
inline constexpr ConfigRow kTimeout{kCommonSection, "TIMEOUT", ConfigKind::kInteger, "ms", -2147483648.0, 2147483647.0, "30000", "the co-TMS commands' time-out"};
inline constexpr ConfigRow kWifiType{kCommonSection, "WIFI_TYPE", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "1", "the Rx mode's signal (0 11b, else 11g)"};
// clang-format on

inline constexpr const ConfigRow* kCoTmsRows[] = {
    &kAfcTest,    &kC0C1Test,    &kMaxSamples, &kInitialValue, &kSlope,      &kAac,
    &kCapId,      &kC0,          &kC1,         &kSamplePoint,  &kSpInterval, &kHeaterTime,
    &kCenterFreq, &kTemperature, &kMaxTemp,    &kMinTemp,      &kTimeout,    &kWifiType};

// The co-TMS settings as the item uses them.
struct CoTmsSettings {
    int32_t afcTest = 0;
    int32_t c0c1Test = 0;
    int32_t maxSamples = 50;
    int32_t initialValue = 0;
    float slope = 0.0f;
    int32_t aac = 0;
    int32_t capId = 0;
    float c0 = 0.0f;
    float c1 = -0.25f;
    int32_t samplePoint = 0;
    int32_t spInterval = 0;
    int32_t heaterTime = 0;
    float centerFreqMHz = 2412.0f;
    float configuredCenterFreqMHz = 2412.0f;  // as the file gave it
    float temperatureC = kNoTemperature;
    int32_t maxTempC = 40;
    int32_t minTempC = 20;
    int32_t timeoutMs = 30000;
    int32_t wifiType = 1;  // 0 an 11b signal, 1 an 11g one
};

CoTmsSettings ReadCoTmsSettings(TIniFile& cfg, CQuorErrorStatus& status);
// The lines that tell the centre frequency taken (with the two warnings of one replaced) and
// the Rx mode's signal type; `record` is the item's name of its co-TMS record.
std::vector<std::string> CoTmsSettingLines(const CoTmsSettings& s, const char* record);

// One of the thirteen 2.4 GHz channel centres 2412 + 5 i MHz, i = 0..12.
bool IsCoTmsCenterFreq(double mhz);
// A time-out of 20000 ms or less becomes 20000.
int32_t CoTmsTimeoutMs(int32_t configuredMs);

// The requests, from the settings.
WifiAfcCalibrationReq AfcRequest(const CoTmsSettings& s, uint32_t action);
WifiC0C1CalibrationReq C0C1Request(const CoTmsSettings& s, uint32_t action, float temperatureC);

// The temperature of a C0/C1 request: the AFC's when one of this run is valid and not the
// "no temperature" value, else the configured one.
float RequestTemperatureC(bool afcValid, float afcTemperatureC, float configuredC);
// Within [min, max], bounds included.
bool TemperatureWithin(float temperatureC, int32_t minC, int32_t maxC);
// The temperature as the log's whole number: truncated, a value no int holds at its bound
// and a NaN as 0.
int32_t WholeDegrees(float temperatureC);

// The signal the instrument plays to the phone in the Rx mode: -55 dBm at the centre
// frequency (whole MHz), 11b at 11 Mbit/s or 11g at 54 Mbit/s, a plain signal.
WifiRxInstPara CoTmsRxSignal(const CoTmsSettings& s);

// The verdicts: the AFC passes on the phone's status 0 with a CAP ID of its own that is not 0;
// C0/C1 on status 0 with neither coefficient 0. Either needs its request accepted.
bool AfcConfirmPasses(bool requestAccepted, const WifiAfcCalibrationCnf& confirm);
bool C0C1ConfirmPasses(bool requestAccepted, const WifiC0C1CalibrationCnf& confirm);

}  // namespace wifi_cotms
}  // namespace QUORCalibrationLibrary
