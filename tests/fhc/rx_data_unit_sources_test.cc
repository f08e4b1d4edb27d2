// What the Rx data units' sources answer from the route table, its delegator and the phone:
// a calibration index the table does not know has no attribute, and the phone's capability
// switches the derived LPM rows off.

#include <gtest/gtest.h>

#include "calibration_plan_test_support.h"
#include "fhc/calibration_delegator.h"
#include "fhc/calibration_unit.h"
#include "fhc/rx_data_unit_sources.h"
#include "quorsim/capability.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

// Capability item of byte 376: bit 0, the phone derives no LPM rows.
constexpr size_t kNoLpmDerivationItem = 91;

class RxDataUnitSourcesTest : public target_testing::DynamicPhoneTest {};

TEST_F(RxDataUnitSourcesTest, AnswersFromTheRouteTableAndThePhone) {
    for (const uint32_t word : {0u, 1u}) {
        SCOPED_TRACE(word);
        plan_testing::UseLtePhone(Id(), 7);
        quorsim::capability::CapabilityProfile caps = quorsim::capability::Profile(Id());
        caps.mmrf[quorsim::capability::kMmrfFirstItem + kNoLpmDerivationItem] = word;
        quorsim::capability::SetProfile(Id(), caps);
        handle_->ResetTargetInfo();
        CCalibrationUnit table(Handle(), Id(), 0, 7);
        CCalibrationDelegator delegator(Handle(), Id(), 0);
        RxDataUnitSources sources(Handle(), table, delegator);
        EXPECT_EQ(sources.IsLpmDerivationOff(), word == 1);
        EXPECT_FALSE(sources.GetAttributeIndex(200));
        EXPECT_TRUE(sources.GetRxCalFrequencyIdx(1, 200, {4, 6}).empty());  // none configured
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
