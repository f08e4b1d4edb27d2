/*
 * Turns the co-TMS configuration into one settings record, and that record into phone requests,
 * log lines and the instrument's signal; it also judges the phone's confirms. The functions keep
 * no state between calls, so everything they need comes through their arguments. The reader
 * replaces a bad centre frequency, a short time-out and an odd signal type once, and the request
 * builders then copy the fields without checking them again.
 */
#include "wcn/wifi_cotms_rules.h"

#include <cmath>
#include <cstdio>

namespace QUORCalibrationLibrary {
namespace wifi_cotms {

namespace {

constexpr uint32_t kStandard11b = 0;
constexpr uint32_t kStandard11g = 1;
// The 3 and 7 are also spelled out in the type line of CoTmsSettingLines, so a change here needs
// the same change there.
constexpr uint32_t kRate11M = 3;
constexpr uint32_t kRate54M = 7;
constexpr uint32_t kPlaySignal = 1;

}  // namespace

CoTmsSettings ReadCoTmsSettings(TIniFile& cfg, CQuorErrorStatus& status) {
    ConfigReader reader(&cfg, status);
    CoTmsSettings s;
    s.afcTest = reader.Integer(kAfcTest);
    s.c0c1Test = reader.Integer(kC0C1Test);
    s.maxSamples = reader.Integer(kMaxSamples);
    s.initialValue = reader.Integer(kInitialValue);
    s.slope = static_cast<float>(reader.Real(kSlope));
    s.aac = reader.Integer(kAac);
    s.capId = reader.Integer(kCapId);
    s.c0 = static_cast<float>(reader.Real(kC0));
    s.c1 = static_cast<float>(reader.Real(kC1));
    s.samplePoint = reader.Integer(kSamplePoint);
    s.spInterval = reader.Integer(kSpInterval);
    s.heaterTime = reader.Integer(kHeaterTime);
    s.configuredCenterFreqMHz = static_cast<float>(reader.Real(kCenterFreq));
    // The file's value is kept beside the one in use so that the log can report a replacement:
    // 2413 stays in configuredCenterFreqMHz while 2412 goes into the requests.
    s.centerFreqMHz =
        IsCoTmsCenterFreq(s.configuredCenterFreqMHz) ? s.configuredCenterFreqMHz : 2412.0f;
    s.temperatureC = static_cast<float>(reader.Real(kTemperature));
    s.maxTempC = reader.Integer(kMaxTemp);
    s.minTempC = reader.Integer(kMinTemp);
    s.timeoutMs = CoTmsTimeoutMs(reader.Integer(kTimeout));
    s.wifiType = reader.Integer(kWifiType) != 0 ? 1 : 0;
    return s;
}

std::vector<std::string> CoTmsSettingLines(const CoTmsSettings& s, const char* record) {
    std::vector<std::string> lines;
    char line[300];
    // The configured value is tested, since the one in use is already a listed centre after
    // reading and would hide the replacement.
    if (IsCoTmsCenterFreq(s.configuredCenterFreqMHz)) {
        std::snprintf(line, sizeof line, " %s.s_wf_c0c1_cal_afc_control.CenterFreq= %f Mhz", record,
                      static_cast<double>(s.centerFreqMHz));
        lines.push_back(line);
    } else {
        std::snprintf(line, sizeof line,
                      "  Warning :CenterFreq not in[2412.2417...2467.2472] "
                      "%s.s_wf_c0c1_cal_afc_control.CenterFreq= %f Mhz",
                      record, static_cast<double>(s.configuredCenterFreqMHz));
        lines.push_back(line);
        std::snprintf(line, sizeof line,
                      " set CenterFreq default as 2412 Mhz "
                      "%s.s_wf_c0c1_cal_afc_control.CenterFreq= %f Mhz",
                      record, static_cast<double>(s.centerFreqMHz));
        lines.push_back(line);
    }
    std::snprintf(line, sizeof line, " ParseCalCommonConfig s_wifi_type= %d type:%s", s.wifiType,
                  s.wifiType == 0 ? "11B[11M 3]" : "_11AG[54M 7]");
    lines.push_back(line);
    return lines;
}

bool IsCoTmsCenterFreq(double mhz) {
    for (int i = 0; i <= 12; ++i) {
        // Exact comparison works because whole MHz values have an exact float form. The reader
        // casts to float first, so 2412.0001 in the file has already become 2412 here, while 2413
        // matches no step and is replaced.
        if (mhz == 2412.0 + 5.0 * i)
            return true;
    }
    return false;
}

int32_t CoTmsTimeoutMs(int32_t configuredMs) {
    return configuredMs <= kMinTimeoutMs ? kMinTimeoutMs : configuredMs;
}

WifiAfcCalibrationReq AfcRequest(const CoTmsSettings& s, uint32_t action) {
    WifiAfcCalibrationReq r{};
    r.action = action;
    r.initialValue = s.initialValue;
    r.slope = s.slope;
    r.aac = s.aac;
    r.capId = s.capId;
    return r;
}

WifiC0C1CalibrationReq C0C1Request(const CoTmsSettings& s, uint32_t action, float temperatureC) {
    WifiC0C1CalibrationReq r{};
    r.action = action;
    r.c0 = s.c0;
    r.c1 = s.c1;
    r.samplePoint = s.samplePoint;
    r.sampleInterval = s.spInterval;
    r.heaterTime = s.heaterTime;
    r.centerFrequencyMHz = s.centerFreqMHz;
    r.temperatureC = temperatureC;
    return r;
}

// With no usable AFC value and none configured, the result is the -9999 default itself, which the
// default limits of 20 to 40 then turn away.
float RequestTemperatureC(bool afcValid, float afcTemperatureC, float configuredC) {
    return afcValid && afcTemperatureC != kNoTemperature ? afcTemperatureC : configuredC;
}

bool TemperatureWithin(float temperatureC, int32_t minC, int32_t maxC) {
    // Written so that a NaN lies outside.
    return temperatureC >= static_cast<float>(minC) && temperatureC <= static_cast<float>(maxC);
}

// Converting a double that int32_t can't hold is undefined, so the bounds are handled before the
// cast. The work is in double because a float can't hold 2147483647 exactly. 25.9 gives 25, and
// -0.5 gives 0.
int32_t WholeDegrees(float temperatureC) {
    if (std::isnan(temperatureC))
        return 0;
    const double t = std::trunc(static_cast<double>(temperatureC));
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(t);
}

WifiRxInstPara CoTmsRxSignal(const CoTmsSettings& s) {
    WifiRxInstPara p{};
    p.vsgPowerDbm = kRxSignalDbm;
    p.frequencyMHz = static_cast<uint32_t>(s.centerFreqMHz);
    p.testCondition = s.wifiType == 0 ? kStandard11b : kStandard11g;
    p.rate = s.wifiType == 0 ? kRate11M : kRate54M;
    p.measurementKind = kPlaySignal;
    p.closing = 0;
    return p;
}

bool AfcConfirmPasses(bool requestAccepted, const WifiAfcCalibrationCnf& confirm) {
    // Mends a refused request passing on a confirm nobody wrote: it must have been accepted.
    // The phone's own CAP ID is judged, not the file's (mends a verdict on the configuration).
    return requestAccepted && confirm.status == 0 && confirm.capId != 0;
}

// The finite tests are needed beside the zero tests: a NaN compares unequal to 0 and would get
// past those alone.
bool C0C1ConfirmPasses(bool requestAccepted, const WifiC0C1CalibrationCnf& confirm) {
    // Mends a refused request, or a coefficient that is not a number, passing.
    return requestAccepted && confirm.status == 0 && confirm.c0 != 0.0f && confirm.c1 != 0.0f &&
           std::isfinite(confirm.c0) && std::isfinite(confirm.c1);
}

}  // namespace wifi_cotms
}  // namespace QUORCalibrationLibrary
