#pragma once
// The GPS test's judgements, as values: whether an attempt passed (it ends the case's
// attempts) and the check of a case's stored result (its "[GPS TEST]" report lines, its
// report-manager rows and whether it failed). A CW case's CNR counts only above 40 dB-Hz
// (otherwise the line reads "CNR : NA"); its row then carries that floor as its lower limit,
// so that the row's verdict and the case's always agree.

#include <string>
#include <vector>

#include "wcn/gps_sentences.h"
#include "wcn/gps_test_config.h"

namespace QUORCalibrationLibrary {
namespace gps {

struct GpsLimits {
    double low;
    double high;
};
GpsLimits CwCnrLimits(const GpsCommonSettings& settings);
GpsLimits CnrModeLimits(const GpsCommonSettings& settings);

// Whether an attempt of the mode passed; modes other than CW and CNR never pass.
bool AttemptPassed(int32_t mode, const GpsCommonSettings& settings, const GpsTestResult& result);

// A row for the report manager's range check.
struct GpsCheckRow {
    const char* item;
    double value;
    double upper;
    double lower;
};

struct GpsCaseCheck {
    std::string header;              // "" for a mode that is not checked
    std::vector<std::string> lines;  // the result lines after the header
    std::vector<GpsCheckRow> rows;
    bool failed = false;
};
GpsCaseCheck CheckGpsCase(const GpsTestCase& testCase, const GpsCommonSettings& settings,
                          const GpsTestResult& result);

}  // namespace gps
}  // namespace QUORCalibrationLibrary
