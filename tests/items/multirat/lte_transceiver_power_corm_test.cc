// The LTE transceiver power test on a generation-5 ("Corm") phone, whose paths are its
// compensation routes: a phone that reports operating mode 2 at its steps gets every limit
// 1 dB (32) lower than the same powers give without it. Expected figures come from the CFG
// text and the phone's truth.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../target/mmrf_test_phone.h"
#include "items/multirat/lte_transceiver_power_test_v7.h"
#include "transceiver_power_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace transceiver_power_testing;

constexpr uint16_t kRoute = 10;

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
        truth.mmrf.tx[{0, kRoute}] = route_;
        quorsim::truth::Set(Id(), truth);
        const std::string result = folder_.File("result.cal");
        std::ofstream(result).close();
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(result.c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        UseCfg(OneLteCaseCfg(kRoute));
    }
    const quorsim::MmrfTxRouteTruth route_ = Band1TxRoute();
};

TEST_F(CormTransceiverPowerTest, OperatingModeTwoLowersEveryLimitByOneDb) {
    // Corm writes the route itself.
    ExpectModeTwoLowersEveryLimit(
        Id(), [] {},
        [this] {
            CLteTransceiverPowerTestV7Class item(handle_, id_);
            ASSERT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
        },
        route_, kRoute);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
