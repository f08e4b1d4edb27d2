#pragma once
// What the transceiver power tests share: the band-1 Tx route truth of the LTE tests (a PA a
// little above its nominal gain, so that the 23 dBm step stays below the 26 dBm maximum behind
// the front end), the transceiver output its truth gives a step (no stored tables, the default
// 2.5 dB front end), the one-case LTE CFG on a path, the check that operating mode 2 lowers
// every written limit by 1 dB, a list key of more entries than a step index holds; and for the
// bench tests, the report rows the caller's callback received, found by item name, and the
// texts and units the expected figures are written in.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_power.h"
#include "quorsim/power_limits.h"

namespace QUORCalibrationLibrary {
namespace transceiver_power_testing {

inline constexpr uint16_t kLteCode = 5;
inline constexpr uint32_t kUplinkKhz = 1950000;

inline quorsim::MmrfTxRouteTruth Band1TxRoute() {
    quorsim::MmrfTxRouteTruth route;
    route.band = 1;
    route.lowKhz = 1920000;
    route.highKhz = 1980000;
    route.bandwidthsKhz = {5000};
    route.saturationDbm = 30.0;
    route.paGainDb[0] = route.nominalPaGainDb + 0.2;
    route.gainSlopeDbPerMHz = 0.0;
    route.rippleDb = 0.0;
    return route;
}

inline int16_t TrueTransceiver(const quorsim::MmrfTxRouteTruth& route, double stepDbm) {
    const double linear =
        stepDbm + quorsim::mmrf_truth::TxGainDb(route, 0, 5000, kUplinkKhz) - route.nominalPaGainDb;
    return static_cast<int16_t>(
        std::trunc(32.0 * quorsim::mmrf_truth::CompressedTxDbm(route, linear)) +
        std::trunc(32.0 * 2.5));
}

// Band 1, steps 10/20/23 dBm at 5 MHz on one path, deltas 0.5/-1/1 dB, written back.
inline std::string OneLteCaseCfg(int path) {
    return "[LTE Transceiver Power Common Settings]\nWrite_Back_Band=1\nWrite_Back_Enabled=1\n"
           "[LTE Transceiver Power Test Case_1]\nBAND Indicator=BAND1\n"
           "Uplink Power (dBm)=10,20,23\nPath=" +
           std::to_string(path) +
           "\nNT Transceiver Base Delta=0.5\n"
           "HT NT Transceiver Limitation Delta=-1.0\nLT NT Transceiver Limitation Delta=1.0\n"
           "Tpc Power High Range (dBm)=28\nMax Tpc Power High Range (dBm)=27\n"
           "Uplink Frequency(1Khz)=1950000\nUplink Bandwidth(MHz)=5\n";
}

// For operating modes 1 and 2 on a fresh bench: `run` passes the item, and the phone holds
// one entry under `written` with m + 0.5, m - 0.5 and m + 1.5 dB for m the 23 dB step's
// transceiver output, 1 dB lower in mode 2.
inline void ExpectModeTwoLowersEveryLimit(int handle, const std::function<void()>& fresh,
                                          const std::function<void()>& run,
                                          const quorsim::MmrfTxRouteTruth& route,
                                          uint16_t written) {
    for (const uint8_t opMode : {1, 2}) {
        SCOPED_TRACE(static_cast<int>(opMode));
        fresh();
        quorsim::nsft::TransceiverTruth truth = quorsim::nsft::TransceiverTruthOf(handle);
        truth.opMode = opMode;
        quorsim::nsft::SetTransceiverTruth(handle, truth);
        run();
        const int lowered = opMode == 2 ? 32 : 0;
        const int16_t m = TrueTransceiver(route, 23);
        const auto stored = quorsim::power_limits::Table(handle, kLteCode);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].route, written);
        EXPECT_EQ(stored[0].normalTemperature, m + 16 - lowered);
        EXPECT_EQ(stored[0].highTemperature, m - 16 - lowered);
        EXPECT_EQ(stored[0].lowTemperature, m + 48 - lowered);
    }
}

// "<key>=1,1,...": `count` entries.
inline std::string ListOf(const char* key, int count) {
    std::string text = std::string(key) + "=1";
    for (int i = 1; i < count; ++i) {
        text += ",1";
    }
    return text;
}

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
