#pragma once
// The TD-SCDMA Rx gain item tests: band A's NV bands 0 and 1, each with three sub-bands in the
// INI file, and a truth whose Rx chains have a loss, a tilt and an error per LNA mode; the
// loss an item must find comes from that truth and the CFG's downlink powers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "items/tdscdma/tdscdma_agc_class.h"
#include "sim/sim_test_support.h"
#include "tdscdma_item_test_support.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {

using tdscdma_testing::Link;

inline constexpr const char* kLids[2] = {"NVRAM_EF_ZEB_TL1_PATHLOSS_BAND33_35_37_39_LID",
                                         "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND34_LID"};
inline constexpr const char* kSections[2] = {"TDSCDMA 1850-1930MHz RX loss",
                                             "TDSCDMA 2010-2025MHz RX loss"};
// Band A: NV bands 0 (9254 to 9646 with the phone's bands A to C) and 1 (10054 to 10121).
inline constexpr uint16_t kMaxima[2][3] = {{9400, 9500, 9700}, {10070, 10100, 10130}};
inline constexpr uint16_t kMeasured[2][3] = {{9327, 9450, 9573}, {10062, 10085, 10110}};
// The CFG defaults of the high, middle, low and ext modes.
inline constexpr double kDownlink[4] = {-80.0, -50.0, -30.0, -100.0};

class TdscdmaAgcTest : public tdscdma_testing::TdscdmaItemTest {
  protected:
    void SetUp() override {
        TdscdmaItemTest::SetUp();
        // Each band's own chain: a loss with a tilt and an error per LNA mode.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (int band = 0; band < 2; ++band) {
            quorsim::RxChainTruth& rx = truth.rx.at({quorsim::SimRat::kTdscdma, band, 0});
            rx.lossDb = 1.25 + 0.5 * band;
            rx.lossSlopeDbPer100MHz = 0.6;
            const double errors[4] = {0.375, -0.5, 0.875, -1.25};
            for (int mode = 0; mode < 4; ++mode) {
                rx.lnaGainErrorDb[mode] = errors[mode] * (band == 0 ? 1.0 : -1.0);
            }
        }
        quorsim::truth::Set(Id(), truth);
        cfg_ =
            "[TDSCDMA Common]\nTDSCDMA_BAND_CONFIG=0x01\n[TDSCDMA RSSI table]\n"
            "TDSCDMA_RSSI_CAL_MODE_NUM=3\n";
        UseIniBands();
    }

    // The INI sections of NV bands 0 and 1 with their sub-bands and `temperature` as the high
    // mode's temperature losses.
    void UseIniBands(const std::string& temperature = "-0.5,0.25,0,0,0,0,0,1") {
        highTemperatureLoss_.clear();
        std::size_t start = 0;
        while (start <= temperature.size()) {
            const std::size_t comma = std::min(temperature.find(',', start), temperature.size());
            highTemperatureLoss_.push_back(std::stod(temperature.substr(start, comma - start)));
            start = comma + 1;
        }
        std::string text;
        for (int band = 0; band < 2; ++band) {
            text += "[" + std::string(kSections[band]) +
                    "]\nSubband Max UARFCN=" + std::to_string(kMaxima[band][0]) + "," +
                    std::to_string(kMaxima[band][1]) + "," + std::to_string(kMaxima[band][2]) +
                    ",0\n" + "Temperature RX loss high mode=" + temperature + "\n";
        }
        UseIni(text);
    }

    template <typename Item = CTdscdmaAgcClass>
    std::unique_ptr<Item> Run(const std::string& extraCfg = "") {
        UseCfg(cfg_ + extraCfg);
        auto item = std::make_unique<Item>(handle_, id_, true);
        result_ = item->RunCalibration();
        return item;
    }

    // The row of its temperature losses the phone applies: it holds no temperature-ADC table,
    // so the row whose temperature lies nearest its own (chamber and self-heating).
    int PhoneTemperatureRow() const {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const double celsius = truth.thermal.chamberC + truth.thermal.selfHeatingC;
        int best = 0;
        for (int row = 1; row < 8; ++row) {
            if (std::fabs(quorsim_test::kTemperatureRowsC[row] - celsius) <
                std::fabs(quorsim_test::kTemperatureRowsC[best] - celsius)) {
                best = row;
            }
        }
        return best;
    }

    // The temperature loss the phone holds for a mode at its row, as the item writes it from
    // the INI file: 1/8 dB with the 1/8-dB report, else the INI's whole value; only the high
    // mode has one.
    double HeldTemperatureLoss(int mode, bool eighths) const {
        const auto row = static_cast<std::size_t>(PhoneTemperatureRow());
        if (mode != 0 || row >= highTemperatureLoss_.size()) {
            return 0.0;
        }
        return std::trunc(eighths ? 8.0 * highTemperatureLoss_[row] : highTemperatureLoss_[row]);
    }

    // The loss the item must find at a point, from the truth: the downlink power less the
    // phone's report (1/8 dB with the 1/8-dB report, else dB), with the link's compensation;
    // the mode's CFG default power unless another is given. The report carries the
    // temperature loss the phone holds for its row (in 1/8 dB whatever the report's unit).
    int ExpectedLoss(int band, int mode, int point, const Link& link, bool eighths = true,
                     double downlink = 1.0) const {
        const double power = downlink <= 0.0 ? downlink : kDownlink[mode];
        const double f = kMeasured[band][point] / 5.0;
        const double antenna = power - link.trueRxDb + link.configuredRxDb;
        const double level =
            quorsim_test::ExpectedChainRxDbm(quorsim::truth::Of(Id()), quorsim::SimRat::kTdscdma,
                                             band, 0, mode, antenna, f) +
            HeldTemperatureLoss(mode, eighths) / 8.0;
        return eighths ? static_cast<int>(std::trunc(power * 8.0 - std::round(level * 8.0)))
                       : static_cast<int>(std::trunc(power - std::round(level)));
    }

    // What the phone reports now, 1/8 dB, in an LNA mode with the cell at `downlinkDbm` on a
    // UARFCN of NV band `band` (-2048 when it refuses).
    int ReportNowEighths(int band, double downlinkDbm, uint16_t uarfcn, int mode) {
        if (platform::VANTIX_TDSCDMA_AGC_ChangeSetting_r(Id(), band) != 0 ||
            platform::VANTIX_TDSCDMA_AGC_EndSetting_r(Id(), downlinkDbm) != 0 ||
            platform::VANTIX_TDSCDMA_AGC_RxPathLoss_Setting_r(Id(), uarfcn) != 0) {
            return -2048;
        }
        short rssi = 0;
        unsigned short power = 0;
        unsigned char gain = 0;
        return platform::ZEB_CAL_agc_ex_r(Id(), 3000, uarfcn, 0, static_cast<unsigned char>(mode),
                                          50, 0, &rssi, &power, &gain) == 0
                   ? rssi
                   : -2048;
    }

    std::string IniText(const char* section, const char* key) {
        return CalibrationData().ReadString(section, key, "");
    }

    std::string cfg_;
    uint32_t result_ = 0;
    std::vector<double> highTemperatureLoss_;
};

}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
