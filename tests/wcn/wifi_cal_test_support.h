#pragma once
// What the WiFi calibration tests read of a run's report: the lines from a mark on that hold a
// text, and the phone's C0/C1 fit as the co-TMS report line gives it.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "items/base/driver_test_support.h"

namespace wifi_cal_testing {

// A WiFi calibration item of the handle run once through IWcnInterface::Run, and what the run
// left: its error's code (0 when it passed) and detail, the report's lines.
template <typename Item>
class WifiCalItemTest : public QUORCalibrationLibrary::driver_testing::DriverTest {
  protected:
    int32_t RunItem(int32_t wlanCalType) {
        handle_->GetConnectivityOutcome() = QUORCalibrationLibrary::ConnectivityOutcome{};
        item_ = std::make_unique<Item>(handle_, id_, wlanCalType);
        return item_->Run() == 0 ? 0 : handle_->GetConnectivityOutcome().errorStatus.GetCode();
    }
    std::string Detail() const { return handle_->GetConnectivityOutcome().errorStatus.GetDetail(); }
    std::vector<std::string> CsvLines() {
        handle_->FlushReports(false);
        return QUORCalibrationLibrary::testing_support::SplitLines(
            QUORCalibrationLibrary::testing_support::ReadFile(folder_.File("run.csv")));
    }

    std::unique_ptr<Item> item_;
};

inline std::vector<std::string> LinesHolding(const std::vector<std::string>& all, size_t from,
                                             const std::string& part) {
    std::vector<std::string> lines;
    for (size_t i = from; i < all.size(); ++i) {
        if (all[i].find(part) != std::string::npos)
            lines.push_back(all[i]);
    }
    return lines;
}

// The C0 and C1 of the one "[WIFI_C0C1_Calibration_CNF] Status:" line among `lines`.
inline std::pair<double, double> ReportedFit(const std::vector<std::string>& lines) {
    double c0 = 0.0, c1 = 0.0;
    EXPECT_EQ(lines.size(), 1u);
    if (!lines.empty()) {
        const size_t at = lines[0].find("C0:");
        EXPECT_NE(at, std::string::npos) << lines[0];
        if (at != std::string::npos) {
            EXPECT_EQ(std::sscanf(lines[0].c_str() + at, "C0:%lf C1:%lf", &c0, &c1), 2);
        }
    }
    return {c0, c1};
}

}  // namespace wifi_cal_testing
