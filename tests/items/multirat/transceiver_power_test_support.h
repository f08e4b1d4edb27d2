#pragma once
// What the transceiver power tests' bench tests share: the report rows the caller's callback
// received, found by item name, and the texts and units the expected figures are written in.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"

namespace QUORCalibrationLibrary {
namespace transceiver_power_testing {

inline std::vector<S_REPORT_ITEM_T> g_rows;

inline int32_t QUORCAL_CALL KeepRow(void*, S_REPORT_ITEM_T* row) {
    g_rows.push_back(*row);
    return 0;
}

inline std::vector<S_REPORT_ITEM_T> RowsNamed(const std::string& item) {
    std::vector<S_REPORT_ITEM_T> rows;
    for (const S_REPORT_ITEM_T& row : g_rows) {
        if (item == row.item) {
            rows.push_back(row);
        }
    }
    return rows;
}

// The record carries the row's value rounded to three decimals.
inline constexpr double kRowResolution = 0.0006;

// A power in 1/32 dB, truncated toward zero as the phone and the file keep it.
inline int16_t Q5(double dbm) {
    return static_cast<int16_t>(std::trunc(32.0 * dbm));
}

// A limit (1/32 dB) as the calibration-data file writes it: dB in "%lf".
inline std::string Dbm(int16_t limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%lf", limit / 32.0);
    return text;
}

// Runs one item on the handle: 0 when it passed, its error's code and detail when asked. A
// failing run prints the log when QUORCAL_SHOW_LOG is set.
template <typename Item, typename Handle>
int32_t RunTransceiverItem(Handle* handle, uint32_t id, const std::vector<std::string>& log,
                           int32_t* code = nullptr, std::string* detail = nullptr) {
    Item item(handle, id);
    const int32_t result = static_cast<int32_t>(item.Run());
    if (code != nullptr) {
        *code = item.ErrorStatus().GetCode();
    }
    if (detail != nullptr) {
        *detail = item.ErrorStatus().GetDetail();
    }
    if (result != 0 && std::getenv("QUORCAL_SHOW_LOG") != nullptr) {
        for (const std::string& line : log) {
            std::printf("%s\n", line.c_str());
        }
    }
    return result;
}

}  // namespace transceiver_power_testing
}  // namespace QUORCalibrationLibrary
