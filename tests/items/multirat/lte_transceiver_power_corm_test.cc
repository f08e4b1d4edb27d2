// The LTE transceiver power test on a generation-5 ("Corm") phone, whose paths are its
// compensation routes: a phone that reports operating mode 2 at its steps gets every limit
// 1 dB (32) lower than the same powers give without it. Expected figures come from the CFG
// text and the phone's truth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "../../target/mmrf_test_phone.h"
#include "items/multirat/lte_transceiver_power_test_v7.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_power.h"
#include "quorsim/power_limits.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint16_t kRoute = 10;
constexpr uint16_t kLteCode = 5;
constexpr uint32_t kUplinkKhz = 1950000;

class CormTransceiverPowerTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        Phone().lteTables.bands = {{1, 0, 0}};
        Phone().lteTables.txRoutes = {MmrfTxRouteRecord{1, kRoute, 1, 0, {}}};
        // support_fetch_tpc_info with the TPC information that carries the operating mode.
        Phone().mmrf.items[67] = 1u | (1u << 24);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        quorsim::MmrfTxRouteTruth route;
        route.band = 1;
        route.lowKhz = 1920000;
        route.highKhz = 1980000;
        route.bandwidthsKhz = {5000};
        route.paGainDb[0] = route.nominalPaGainDb + 0.2;
        route.saturationDbm = 30.0;
        truth.mmrf.tx[{0, kRoute}] = route;
        quorsim::truth::Set(Id(), truth);
        route_ = route;
        const std::string result = folder_.File("result.cal");
        std::ofstream(result).close();
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(result.c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        UseCfg(
            "[LTE Transceiver Power Common Settings]\nWrite_Back_Band=1\nWrite_Back_Enabled=1\n"
            "[LTE Transceiver Power Test Case_1]\nBAND Indicator=BAND1\n"
            "Uplink Power (dBm)=10,20,23\nPath=10\nNT Transceiver Base Delta=0.5\n"
            "HT NT Transceiver Limitation Delta=-1.0\nLT NT Transceiver Limitation Delta=1.0\n"
            "Tpc Power High Range (dBm)=28\nMax Tpc Power High Range (dBm)=27\n"
            "Uplink Frequency(1Khz)=1950000\nUplink Bandwidth(MHz)=5\n");
    }
    int16_t TrueTransceiver(double stepDbm) const {
        const double linear = stepDbm + quorsim::mmrf_truth::TxGainDb(route_, 0, 5000, kUplinkKhz) -
                              route_.nominalPaGainDb;
        const double antenna = quorsim::mmrf_truth::CompressedTxDbm(route_, linear);
        return static_cast<int16_t>(std::trunc(32.0 * antenna) + std::trunc(32.0 * 2.5));
    }
    quorsim::MmrfTxRouteTruth route_;
};

TEST_F(CormTransceiverPowerTest, OperatingModeTwoLowersEveryLimitByOneDb) {
    struct Case {
        const char* name;
        uint8_t opMode;
        int16_t lowered;
    };
    for (const Case& c : {Case{"mode 1", 1, 0}, Case{"mode 2", 2, 32}}) {
        SCOPED_TRACE(c.name);
        quorsim::nsft::TransceiverTruth truth = quorsim::nsft::TransceiverTruthOf(Id());
        truth.opMode = c.opMode;
        quorsim::nsft::SetTransceiverTruth(Id(), truth);
        CLteTransceiverPowerTestV7Class item(handle_, id_);
        ASSERT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
        const int16_t m = TrueTransceiver(23);
        const auto stored = quorsim::power_limits::Table(Id(), kLteCode);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].route, kRoute) << "Corm writes the route itself";
        EXPECT_EQ(stored[0].normalTemperature, m + 16 - c.lowered);
        EXPECT_EQ(stored[0].highTemperature, m - 16 - c.lowered);
        EXPECT_EQ(stored[0].lowTemperature, m + 48 - c.lowered);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
