// The fast-hopping items of every generation refuse companions of another class when they are
// built: 4004 naming the pair and what was handed, logged once.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "items/wcdma/wcdma_agc_class.h"
#include "items/wcdma/wcdma_agc_v3_class.h"
#include "items/wcdma/wcdma_agc_v5_class.h"
#include "items/wcdma/wcdma_apc_class.h"
#include "items/wcdma/wcdma_apc_test_support.h"
#include "items/wcdma/wcdma_apc_v3_class.h"
#include "items/wcdma/wcdma_apc_v5_class.h"
#include "items/wcdma/wcdma_fhc_class.h"
#include "items/wcdma/wcdma_fhc_v3_class.h"
#include "items/wcdma/wcdma_fhc_v5_class.h"
#include "items/wcdma/wcdma_fhc_v7_class.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::LinesWith;

// Adds nothing to the WCDMA APC fixture, which supplies handle_ and id_; the alias only gives
// these tests their own suite name.
class WcdmaFhcPairingTest : public wcdma_apc_testing::WcdmaApcTest {};

TEST_F(WcdmaFhcPairingTest, ACompanionOfAnotherClassFailsTheBuildWithThePairNamed) {
    // The companions are built outside the try below, so an exception from one of them ends the
    // test instead of passing for a refusal.
    CWcdmaAgcClass agc(handle_, id_, true);
    CWcdmaApcV3Class apcV3(handle_, id_, true);
    CWcdmaAgcV5Class agcV5(handle_, id_, true);
    CWcdmaApcV5Class apcV5(handle_, id_, true);
    CWcdmaApcClass apc(handle_, id_, true);
    struct Case {
        // Deferred, so that the constructor throws inside the loop's try and not while the table
        // is being filled.
        std::function<void()> build;
        std::string detail;
    };
    // Each row has one companion that the expected text names: a missing one reads "none", and the
    // V5 row has a fitting CWcdmaAgcV5Class, so its text names the second companion,
    // CWcdmaApcV3Class.
    const Case cases[] = {
        {[&] { CWcdmaFhcClass(handle_, id_, nullptr, &apc, true); },
         "CWcdmaFhcClass needs CWcdmaAgcClass, given none"},
        {[&] { CWcdmaFhcV3Class(handle_, id_, &agc, &apcV3, true); },
         "CWcdmaFhcV3Class needs CWcdmaAgcV3Class, given CWcdmaAgcClass"},
        {[&] { CWcdmaFhcV5Class(handle_, id_, &agcV5, &apcV3, true); },
         "CWcdmaFhcV5Class needs CWcdmaApcV5Class, given CWcdmaApcV3Class"},
        {[&] { CWcdmaFhcV7Class(handle_, id_, &agcV5, &apcV5, true); },
         "CWcdmaFhcV7Class needs CWcdmaAgcV7Class, given CWcdmaAgcV5Class"},
    };
    for (const Case& c : cases) {
        try {
            c.build();
            // Not fatal: the remaining rows still run after an item that built.
            ADD_FAILURE() << "built: " << c.detail;
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4004) << c.detail;
            EXPECT_EQ(status.GetDetail(), c.detail);
        }
        // Counting across rows works because no row's text occurs within another's.
        EXPECT_EQ(LinesWith(c.detail).size(), 1u) << c.detail;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
