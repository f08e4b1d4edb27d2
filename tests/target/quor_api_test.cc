#include <gtest/gtest.h>

#include "platform/sibling_calls.h"
#include "target/quor_api.h"
#include "target_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::TargetLayerTest;

class QuorApiTest : public TargetLayerTest {};

TEST_F(QuorApiTest, ClassFormReachesThePhoneThePlainCallReaches) {
    for (const bool classForm : {true, false}) {
        SCOPED_TRACE(classForm ? "class form" : "plain call");
        quorsim::PhoneRfState rf = quorsim::phone::Rf(Id());
        rf.transmitting = true;
        quorsim::phone::SetRf(Id(), rf);
        const QUOR_RESULT result = classForm ? QuorApi().API_QUOR_Rf_Stop_Ex_r(Id(), 3000)
                                             : platform::QUOR_Rf_Stop_Ex_r(Id(), 3000);
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(quorsim::phone::Rf(Id()).transmitting);
    }
    EXPECT_EQ(Sent("QUOR_Rf_Stop_Ex_r"), 2u);
}

// Commands without a binding-layer call and the interface's placeholders send nothing and
// answer a failure, never success.
TEST_F(QuorApiTest, UnboundOperationsAndPlaceholdersFailWithoutSending) {
    quorsim::journal::Clear();
    CQUORApi& api = QuorApi();
    char confirm[16] = {};
    EXPECT_EQ(api.QUOR_MMRf_GetTadcSetting_r(Id(), 5000, nullptr, confirm),
              platform::kQuorResultNotBound);
    EXPECT_EQ(api.QUOR_MMRf_RxAfcCal_r(Id(), 5000, nullptr, confirm),
              platform::kQuorResultNotBound);
    EXPECT_EQ(api.Placeholder01(), platform::kQuorResultNotBound);
    EXPECT_EQ(api.Placeholder30(), platform::kQuorResultNotBound);
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
