#pragma once
// The gain-step (V2) path-loss item tests: the bench's band-1 phone with a gain-step receiver,
// a CFG that gives every calibration mode its cell power and the gain of its step, and the
// receiver formula of the truth header written out again, so that every loss an item finds
// is compared with the phone's truth record.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "items/wcdma/wcdma_rx_test_support.h"
#include "platform/quor_core_wcdma_rx_records.h"

namespace QUORCalibrationLibrary {
namespace wcdma_v2_testing {

using wcdma_rx_testing::Band1DownlinkMHz;
using wcdma_rx_testing::kChannels;
using wcdma_rx_testing::RawDbm;

// The nine calibration modes: power mode (0 HPM, 1 LPM), gain step, the cell power and the
// expected gain the CFG below gives them.
struct Mode {
    int powerMode;
    int step;
    double cellDbm;
    double gainDb;
};
inline constexpr Mode kModes[9] = {
    {0, 0, -30, 9},  {0, 1, -36, 15}, {0, 2, -42, 21}, {0, 3, -50, 30}, {0, 4, -60, 39},
    {0, 5, -72, 51}, {1, 3, -54, 34}, {1, 4, -60, 40}, {1, 5, -66, 46},
};

inline std::string ModeKeys() {
    std::string cfg;
    for (int i = 0; i < 9; ++i) {
        const Mode& m = kModes[i];
        const std::string n = std::to_string(m.step + 1);
        const char* pm = m.powerMode == 0 ? "HPM" : "LPM";
        char line[160];
        std::snprintf(line, sizeof line,
                      "WCDMA_LNA_%s%s_P_DL = %.1f\r\nWCDMA_RX_GAIN_FOR_%s%s = %.1f\r\n", pm,
                      n.c_str(), m.cellDbm, pm, n.c_str(), m.gainDb);
        cfg += line;
    }
    return cfg;
}

// Band 1 with limits that the phones' spread of losses and step gains meets.
inline std::string V2Cfg(const std::string& extra = "", const std::string& bandMask = "0x01") {
    // The first of two equal keys holds: `extra` comes first.
    return "[WCDMA Common]\r\nWCDMA_BAND = " + bandMask + "\r\n[WCDMA RSSI/LNA table]\r\n" + extra +
           "BAND1_MAX_RX_LOSS = 8\r\nBAND1_MIN_RX_LOSS = -8\r\n"
           "BAND1_MAX_PRX_LOSS = 8\r\nBAND1_MIN_PRX_LOSS = -8\r\n" +
           ModeKeys();
}

// The level (dBm) a path of the gain-step receiver reads in a power mode and step for a level
// at the antenna, before the phone's table.
// Bands 1 and 5, whose downlink carrier is the UARFCN / 5 MHz.
inline double StepRawDbm(const quorsim::PhoneTruth& truth, int path, int powerMode, int step,
                         double antennaDbm, uint16_t uarfcn, int band = 1) {
    const double lpm = powerMode == 1 ? truth.wcdma.bands.at(band).lpmGainOffsetDb[path] : 0.0;
    return RawDbm(truth, path, step, antennaDbm, Band1DownlinkMHz(uarfcn), band) + lpm;
}

// The loss (quarter dB) that makes the phone report a cell as sent in a power mode and step.
inline int StepTrueLoss(const quorsim::PhoneTruth& truth, int path, int powerMode, int step,
                        double cellDbm, uint16_t uarfcn, int band = 1) {
    return static_cast<int>(std::trunc(4.0 * cellDbm)) -
           static_cast<int>(
               std::lround(4.0 * StepRawDbm(truth, path, powerMode, step, cellDbm, uarfcn, band)));
}

inline int8_t StepLoss(const WcdmaRxPathLossEntryV2& entry, int powerMode, int step) {
    return powerMode == 0 ? entry.hpmLoss[step] : entry.lpmLoss[step];
}

class WcdmaAgcV2Test : public wcdma_rx_testing::WcdmaRxItemTest {
  protected:
    // nvram_access_interface: valid, record version 3.
    static constexpr uint32_t kAccessVersion3 = 0x301;

    void SetUp() override {
        WcdmaRxItemTest::SetUp();
        S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kAccessVersion3;
        UsePhone(phone);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.wcdma.gainStepReceiver = true;
        quorsim::truth::Set(Id(), truth);
        UseCfg(V2Cfg());
        UseIni(Sections("10562,10700,10838", "", ""));
    }

    // The band's main and diversity sections with the channel lists and extra keys given.
    static std::string Sections(const std::string& uarfcns, const std::string& mainExtra,
                                const std::string& diversityExtra,
                                const std::string& diversityUarfcns = "") {
        return "[WCDMA BAND1 RX loss]\r\nTemperature Offset=0,0,0,0,0,0,0,0\r\nMax UARFCN=" +
               uarfcns + "\r\n" + mainExtra + "[WCDMA BAND1 RXD loss]\r\nMax UARFCN=" +
               (diversityUarfcns.empty() ? uarfcns : diversityUarfcns) + "\r\n" + diversityExtra;
    }

    // What the phone now reports (quarter dBm) for a cell on a path, asked by the expected gain
    // of a step in a power mode, with the table it holds; the generator set as the items set it.
    // `diversityPort`: through the diversity port with its cable loss, as the two-port item.
    int V2Report(int path, int powerMode, double gainDb, double cellDbm, uint16_t uarfcn,
                 bool diversityPort = false) {
        const WcdmaAgcTesterSetting setting{cellDbm, -10.0, -15.0, -12.0, -15.0};
        EXPECT_EQ(platform::VANTIX_WCDMA_AGC_PreSetting_r(Id(), &setting), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_AGC_ChangeCellBand_r(Id(), 0), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_ConfigCableLoss_r(Id(), 0, diversityPort ? 2 : 1), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_AGC_ChangeChannel_r(Id(), uarfcn), 0);
        WcdmaLpmRssiRequest request{};
        request.request.valid = 1;
        request.request.uarfcn = uarfcn;
        request.request.temperatureIndex = 0xFF;
        request.request.gainQuarterDb = static_cast<int16_t>(std::trunc(4.0 * gainDb));
        request.lowPowerMode = static_cast<uint8_t>(powerMode);
        WcdmaRssiConfirm confirm{};
        EXPECT_EQ(platform::QUOR_3Grf_Lpm_Rssi_r(Id(), 20000, &request, &confirm), 0);
        EXPECT_EQ(confirm.ok, 1);
        return path == 0 ? confirm.mainRssi : confirm.diversityRssi;
    }

    uint32_t LastCode() const {
        return driver_testing::g_statuses.empty() ? 0 : driver_testing::g_statuses.back().code;
    }
    std::string LastDetail() const {
        return driver_testing::g_statuses.empty() ? "" : driver_testing::g_statuses.back().detail;
    }
};

}  // namespace wcdma_v2_testing
}  // namespace QUORCalibrationLibrary
