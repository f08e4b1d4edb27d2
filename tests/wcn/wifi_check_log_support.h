#pragma once
// The WiFi items' Tx check as their log shows it: the lines that name a case, and the lines
// expected when a check translates a case's three texts.

#include <string>
#include <vector>

#include "items/base/driver_test_support.h"

namespace QUORCalibrationLibrary {
namespace wifi_check_log {

// A log line without the time stamp the log puts before it ("2027/01/02 00:41:54.197 ").
inline std::string WithoutStamp(const std::string& line) {
    if (line.size() < 24 || line[4] != '/' || line[23] != ' ')
        return line;
    return line.substr(24);
}

// The checks' log lines that name a case: each translation of its texts, its case line,
// the line opening its checks and its channel lines, in the order logged, without stamps.
inline std::vector<std::string> CheckCaseLines() {
    std::vector<std::string> found;
    for (const std::string& line : driver_testing::g_lines)
        for (const char* part :
             {"TranslateToString", "WIFI TX Test case", "WIFI RX Test case", "Check test items",
              "Channel: 36, Frequency", "Channel: 6, Frequency"})
            if (line.find(part) != std::string::npos) {
                found.push_back(WithoutStamp(line));
                break;
            }
    return found;
}

// The lines logged when a check translates the three texts of a case (condition, bandwidth,
// rate), under an item class's name with the case's direction (0 Tx, 1 Rx).
inline std::vector<std::string> CaseTranslations(const std::string& item, int direction,
                                                 int standard, const std::string& condition,
                                                 int bandwidthKind, int bandwidth,
                                                 const std::string& bandwidthText, int rate,
                                                 const std::string& rateText) {
    const std::string head = "QUORCalibrationLibrary::" + item + "::TranslateToString():";
    const std::string own = item + "::TranslateToString(): ";
    const std::string tail = " standard=" + std::to_string(standard);
    const std::string d = std::to_string(direction);
    return {head + "value=" + std::to_string(standard) + tail + " type=0 CaseRfPortType=" + d,
            own + "szBuf = " + condition,
            own + "TargetStr = " + condition,
            head + "value=" + std::to_string(bandwidth) + tail +
                " type=" + std::to_string(bandwidthKind) + " CaseRfPortType=" + d,
            own + "szBuf = " + bandwidthText,
            own + "TargetStr = " + bandwidthText,
            head + "value=" + std::to_string(rate) + tail + " type=5 CaseRfPortType=" + d,
            own + "szBuf = " + rateText,
            own + "TargetStr = " + rateText};
}

}  // namespace wifi_check_log
}  // namespace QUORCalibrationLibrary
