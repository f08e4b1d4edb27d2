#include "wcn/gps_test_config.h"

#include <cstdio>

#include "foundation/common/number_parsing.h"
#include "foundation/log/quor_log.h"
#include "items/base/calibration_interface.h"
#include "wcn/gps_sentences.h"

namespace QUORCalibrationLibrary {
namespace gps {
namespace {

constexpr double kInt32Min = -2147483648.0;
constexpr double kInt32Max = 2147483647.0;
// The longest wait a whole number of milliseconds holds.
constexpr double kMaxDelayMs = 4294967295.0;

constexpr const char* kC = kCommonSection;
constexpr ConfigKind kI = ConfigKind::kInteger;
constexpr ConfigKind kR = ConfigKind::kReal;

// The common settings. Only compared or kept: any 32-bit integer or finite number.
constexpr ConfigRow kAutoRange{kC, "Auto Range", ConfigKind::kFlag,           "", 0,
                               0,  "0",          "kept, not used by the test"};
constexpr ConfigRow kRetryTimes{kC,        "Retry Times", kI,  "",
                                kInt32Min, kInt32Max,     "1", "kept, not used by the test"};
constexpr ConfigRow kRfPort{kC,
                            "RF port",
                            ConfigKind::kText,
                            "",
                            0,
                            0,
                            "RF1",
                            "kept (its first number), not used by the test"};
constexpr ConfigRow kPhaseRatio{kC,          "Phase ratio", kR,     "",
                                -kAnyFinite, kAnyFinite,    "0.85", "kept, not used"};
constexpr ConfigRow kTcxoDrift{
    kC,          "TCXO Clock Drift", kR,      "",
    -kAnyFinite, kAnyFinite,         "40.92", "the CW clock-drift limit (+/- the value)"};
constexpr ConfigRow kTcxoDriftRate{
    kC, "TCXO Clock Drift Rate", kR, "", -kAnyFinite, kAnyFinite, "0.8184", "kept, not used"};
constexpr ConfigRow kCnrMean{kC,          "CNR Mean", kR,     "",
                             -kAnyFinite, kAnyFinite, "40.0", "kept, not used"};
constexpr ConfigRow kCnrSigma{kC,          "CNR Sigma", kR,    "",
                              -kAnyFinite, kAnyFinite,  "1.0", "kept, not used"};
constexpr ConfigRow kUpdateHz{kC,          "Update HZ", kR,    "",
                              -kAnyFinite, kAnyFinite,  "1.0", "kept, not used"};
constexpr ConfigRow kBitSync{kC, "BitSync", kI, "", kInt32Min, kInt32Max, "5", "kept, not used"};
constexpr ConfigRow kAcquisition{kC,        "Acquisition", kI,   "",
                                 kInt32Min, kInt32Max,     "10", "kept, not used"};
constexpr ConfigRow kCwCnr{kC,          "CW CNR",   kR,     "dB-Hz",
                           -kAnyFinite, kAnyFinite, "65.0", "the nominal CW-mode CNR"};
constexpr ConfigRow kCwCnrVariation{
    kC,          "CW CNR Variation", kR,    "dB",
    -kAnyFinite, kAnyFinite,         "5.0", "the CW-mode CNR's allowed deviation"};
constexpr ConfigRow kCnrModeCnr{kC,          "CNR Mode CNR", kR,     "dB-Hz",
                                -kAnyFinite, kAnyFinite,     "40.0", "the nominal CNR-mode CNR"};
constexpr ConfigRow kCnrModeVariation{kC,          "CNR Mode CNR Variation",
                                      kR,          "dB",
                                      -kAnyFinite, kAnyFinite,
                                      "2.0",       "the CNR-mode CNR's allowed deviation"};
constexpr ConfigRow kCnrClockDrift{
    kC,          "CNR Clock Drift", kR,    "",
    -kAnyFinite, kAnyFinite,        "2.0", "the CNR-mode clock-drift limit (+/- the value)"};
// Attempts = retries + 1, counted in 32 bits. Mends a negative value: no attempt would be made,
// and every case would fail its checks on a result never measured.
constexpr ConfigRow kRetry{
    kC, "Retry",        kI,  "",
    0,  kMaxRetryCount, "1", "extra attempts per case (a case is attempted at least once)"};
// Handed on as a signed byte car kit.
constexpr ConfigRow kCarkit{
    kC,   "Carkit_GPS", kI,  "",
    -128, 127,          "0", "the car kit of the port switch and the car-kit cable loss"};
// Handed to the instrument as an unsigned word; only 0 and 1 choose a CW sentence.
constexpr ConfigRow kFloatingCnr{
    kC, "GPS_Floating_CNR", kI,  "",
    0,  kInt32Max,          "0", "the floating-CNR sentence family (also sent to the instrument)"};
constexpr ConfigRow kFloatingDrift{kC,        "Floating_CNR_Clock_Drift",
                                   kI,        "",
                                   kInt32Min, kInt32Max,
                                   "0",       "with floating CNR: measure the clock drift (1)"};
constexpr ConfigRow kCarL5{
    kC,        "Car_L5",  kI,  "",
    kInt32Min, kInt32Max, "0", "the L5 variant of the floating clock-drift sentence (1)"};

// A case section's keys, read in the case's own section.
constexpr ConfigRow kMode{"",
                          "GPS TEST Mode",
                          ConfigKind::kText,
                          "",
                          0,
                          0,
                          "GPS CNR Test Mode",
                          "the case's mode: a text holding CW, CNR or Coclk"};
constexpr ConfigRow kType{"",
                          "GPS TEST Type",
                          ConfigKind::kText,
                          "",
                          0,
                          0,
                          "L1",
                          "the case's band (L5 when it holds L5 and not L1)"};
constexpr ConfigRow kName{
    "", "GPS TEST Name", ConfigKind::kText, "", 0, 0, "GPS", "the case's system (GPS, GLO, BDS)"};
constexpr ConfigRow kSvid{
    "",        "GPS Svid", kI,   "",
    kInt32Min, kInt32Max,  "29", "the satellite id; outside 1-40 satellite 29"};
constexpr ConfigRow kDelay{
    "",          "Delay(ms)",
    kR,          "ms",
    -kAnyFinite, kMaxDelayMs,
    "1000.0",    "the wait between opening the GPS and the command (below 0: none)"};
constexpr ConfigRow kLoss{"",          "Loss",     kR,    "dB",
                          -kAnyFinite, kAnyFinite, "1.0", "the loss given to the instrument"};
constexpr ConfigRow kPower{
    "",          "VSG power level", kR,       "dBm",
    -kAnyFinite, kAnyFinite,        "-130.0", "the signal power (limited to -130 .. 0 dBm)"};
constexpr ConfigRow kTestItem{"",        "Test Item", kI,  "",
                              kInt32Min, kInt32Max,   "4", "kept; outside 1-5 item 4"};

bool Holds(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string Kept(const std::string& text) {
    return text.size() < kCaseTextSize ? text : std::string();
}

}  // namespace

const ConfigRow* const kGpsCommonRows[21] = {
    &kAutoRange,     &kRetryTimes, &kRfPort,         &kPhaseRatio,  &kTcxoDrift,
    &kTcxoDriftRate, &kCnrMean,    &kCnrSigma,       &kUpdateHz,    &kBitSync,
    &kAcquisition,   &kCwCnr,      &kCwCnrVariation, &kCnrModeCnr,  &kCnrModeVariation,
    &kCnrClockDrift, &kRetry,      &kCarkit,         &kFloatingCnr, &kFloatingDrift,
    &kCarL5};
const ConfigRow* const kGpsCaseRows[8] = {&kMode,  &kType, &kName,  &kSvid,
                                          &kDelay, &kLoss, &kPower, &kTestItem};

int32_t GpsModeOfText(const std::string& text) {
    return Holds(text, "CW")      ? kModeCw
           : Holds(text, "CNR")   ? kModeCnr
           : Holds(text, "Coclk") ? kModeCoclk
                                  : kModeNone;
}

int32_t GpsTypeOfText(const std::string& text) {
    return Holds(text, "L1") ? kTypeL1 : Holds(text, "L5") ? kTypeL5 : kTypeL1;
}

int32_t GpsSystemOfText(const std::string& text) {
    return Holds(text, "GPS")   ? kSystemGps
           : Holds(text, "GLO") ? kSystemGlonass
           : Holds(text, "BDS") ? kSystemBds
                                : kSystemGps;
}

GpsCommonSettings ReadGpsCommonSettings(ConfigReader& reader) {
    GpsCommonSettings s;
    s.autoRange = reader.Flag(kAutoRange);
    s.retryTimes = reader.Integer(kRetryTimes);
    s.rfPort = ExtractFirstInteger(reader.Text(kRfPort).c_str());
    s.phaseRatio = reader.Real(kPhaseRatio);
    s.tcxoClockDrift = reader.Real(kTcxoDrift);
    s.tcxoClockDriftRate = reader.Real(kTcxoDriftRate);
    s.cnrMean = reader.Real(kCnrMean);
    s.cnrSigma = reader.Real(kCnrSigma);
    s.updateHz = reader.Real(kUpdateHz);
    s.bitSync = reader.Integer(kBitSync);
    s.acquisition = reader.Integer(kAcquisition);
    s.cwCnr = reader.Real(kCwCnr);
    s.cwCnrVariation = reader.Real(kCwCnrVariation);
    s.cnrModeCnr = reader.Real(kCnrModeCnr);
    s.cnrModeCnrVariation = reader.Real(kCnrModeVariation);
    s.cnrClockDrift = reader.Real(kCnrClockDrift);
    s.retry = reader.Integer(kRetry);
    s.carkit = reader.Integer(kCarkit);
    s.floatingCnr = reader.Integer(kFloatingCnr);
    s.floatingCnrClockDrift = reader.Integer(kFloatingDrift);
    s.carL5 = reader.Integer(kCarL5);
    return s;
}

std::vector<GpsTestCase> ReadGpsTestCases(TIniFile& cfg, ConfigReader& reader, uint32_t handleId) {
    std::vector<GpsTestCase> cases;
    for (int n = 1; n <= kMaxCases; ++n) {
        char section[32];
        std::snprintf(section, sizeof section, kCaseSectionFormat, n);
        if (!cfg.SectionExists(section)) {
            continue;
        }
        GpsTestCase c;
        c.caseIndex = n;
        const std::string mode = reader.Text(InSection(kMode, section));
        c.mode = GpsModeOfText(mode);
        if (c.mode == kModeNone) {
            reader.Refuse(InSection(kMode, section), nullptr, mode,
                          "names no test (CW, CNR or Coclk): the case would pass untested");
        }
        c.modeText = Kept(mode);
        const std::string type = reader.Text(InSection(kType, section));
        c.type = GpsTypeOfText(type);
        c.typeText = Kept(type);
        const std::string name = reader.Text(InSection(kName, section));
        c.system = GpsSystemOfText(name);
        c.nameText = Kept(name);
        c.satelliteId = reader.Integer(InSection(kSvid, section));
        if (c.satelliteId < 1 || c.satelliteId > 40) {
            c.satelliteId = 29;
        }
        c.delayMs = reader.Real(InSection(kDelay, section));
        c.loss = reader.Real(InSection(kLoss, section));
        c.powerDbm = reader.Real(InSection(kPower, section));
        c.testItem = reader.Integer(InSection(kTestItem, section));
        if (c.testItem < 1 || c.testItem > 5) {
            c.testItem = 4;
        }
        cases.push_back(c);
    }
    if (cases.empty()) {
        Log(handleId, "No section [GPS TEST Case_1] .. [GPS TEST Case_%d]: nothing to test",
            kMaxCases);
        reader.Refuse(InSection(kMode, "GPS TEST Case_1"), nullptr, "",
                      "no case section: the test would pass untested");
    }
    return cases;
}

}  // namespace gps
}  // namespace QUORCalibrationLibrary
