#pragma once
// The GPS test's configuration: the common settings of [GPS TEST Common Settings] and up to
// six cases [GPS TEST Case_1] ... [GPS TEST Case_6] (a missing section is skipped, none above
// six is read), each read through its row. The mode, type and system codes come from
// substrings of the case's texts; a satellite id or test item outside its span takes the
// default. A case whose mode text names no test (no "CW", "CNR" or "Coclk"), a retry count
// below 0 and a file without any case would test nothing and pass: they are refused with 1002.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace gps {

inline constexpr const char kCommonSection[] = "GPS TEST Common Settings";
inline constexpr const char kCaseSectionFormat[] = "GPS TEST Case_%d";
inline constexpr int kMaxCases = 6;
// A case text of this many characters or more is kept empty (its codes still come from it).
inline constexpr size_t kCaseTextSize = 80;

struct GpsCommonSettings {
    bool autoRange = false;
    int32_t retryTimes = 1;
    int32_t rfPort = 1;
    double phaseRatio = 0.85;
    double tcxoClockDrift = 40.92;
    double tcxoClockDriftRate = 0.8184;
    double cnrMean = 40.0;
    double cnrSigma = 1.0;
    double updateHz = 1.0;
    int32_t bitSync = 5;
    int32_t acquisition = 10;
    double cwCnr = 65.0;
    double cwCnrVariation = 5.0;
    double cnrModeCnr = 40.0;
    double cnrModeCnrVariation = 2.0;
    double cnrClockDrift = 2.0;
    int32_t retry = 1;
    int32_t carkit = 0;
    int32_t floatingCnr = 0;
    int32_t floatingCnrClockDrift = 0;
    int32_t carL5 = 0;
};

struct GpsTestCase {
    int32_t caseIndex = 0;
    int32_t mode = 0;
    int32_t type = 1;
    int32_t system = 1;
    int32_t satelliteId = 29;
    int32_t testItem = 4;
    double loss = 1.0;
    double powerDbm = -130.0;
    double delayMs = 1000.0;
    std::string modeText;
    std::string typeText;
    std::string nameText;
};

// The codes of the case texts (case-sensitive substrings, tested in this order).
int32_t GpsModeOfText(const std::string& text);
int32_t GpsTypeOfText(const std::string& text);
int32_t GpsSystemOfText(const std::string& text);

// The rows of the common settings and of a case section (read with the case's section).
extern const ConfigRow* const kGpsCommonRows[21];
extern const ConfigRow* const kGpsCaseRows[8];

// Readers; a refused value throws the reader's status (1002 for the CFG).
GpsCommonSettings ReadGpsCommonSettings(ConfigReader& reader);
// The cases in section order; logs through handleId.
std::vector<GpsTestCase> ReadGpsTestCases(TIniFile& cfg, ConfigReader& reader, uint32_t handleId);

}  // namespace gps
}  // namespace QUORCalibrationLibrary
