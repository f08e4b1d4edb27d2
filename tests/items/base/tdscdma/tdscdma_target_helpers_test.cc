#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "items/base/legacy_rat_test_support.h"
#include "items/base/tdscdma/quor_cal_lib_target_c_tdscdma_ubin_setup_helper.h"
#include "items/base/tdscdma/quor_cal_lib_target_c_tdscdma_ubin_switch_mode_helper.h"
#include "items/base/tdscdma/quor_cal_lib_target_tdscdma_rf_stop_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::LinesWith;

constexpr const char kUbin[] = "ZEB_UBIN_MODE_SETUP_r";

class TdscdmaTargetHelpers : public wcdma_testing::WcdmaHandleTest {
  protected:
    void UseUbin(bool supported) {
        S_TDSCDMA_UE_CAPABILITY record{};
        record.calibrationItems[kTdscdmaCalItemUbinInfo] = supported ? 1u : 0u;
        UseTdscdmaPhone(record);
    }
};

TEST_F(TdscdmaTargetHelpers, UbinHelpersSwitchOnlyWithUbinAndAlwaysTryTheOppositeCall) {
    UseUbin(false);
    { CQUORCalLibTargetCTdscdmaUbinSetupHelper setup(handle_, id_, true); }
    { CQUORCalLibTargetCTdscdmaUbinSwitchModeHelper off(handle_, id_, true); }
    EXPECT_EQ(Sent(kUbin), 0u);

    UseUbin(true);
    quorsim::failures::Inject({kUbin, 1, 1, Id(), 5, "ubin"});
    { CQUORCalLibTargetCTdscdmaUbinSetupHelper setup(handle_, id_, true); }
    EXPECT_EQ(LinesWith("Init TDSCDMA UBIN mode failed").size(), 1u);
    EXPECT_EQ(FieldsOf(kUbin),
              (std::vector<std::string>{"timeout=5000 value=1", "timeout=5000 value=0"}));

    quorsim::journal::Clear();
    try {
        CQUORCalLibTargetCTdscdmaUbinSwitchModeHelper off(handle_, id_, true);
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(FieldsOf(kUbin),
              (std::vector<std::string>{"timeout=5000 value=0", "timeout=5000 value=1"}));
}

TEST_F(TdscdmaTargetHelpers, RfStopAtTheEndOnlyLogsItsFailure) {
    { CQUORCalLibTargetTdscdmaRfStopHelper stop(id_); }
    quorsim::failures::Inject({"ZEB_CAL_stop_r", 1, 1, Id(), 5, "stop"});
    { CQUORCalLibTargetTdscdmaRfStopHelper stop(id_); }
    EXPECT_EQ(FieldsOf("ZEB_CAL_stop_r"),
              (std::vector<std::string>{"timeout=3000", "timeout=3000"}));
    EXPECT_EQ(LinesWith("RF Stop failed: (Possibly non-recoverable error occurred)").size(), 1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
