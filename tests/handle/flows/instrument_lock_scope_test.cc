// How each item class holds an instrument the DUTs share when the instrument lets them pass
// through the items in turn (multi-DUT test mode 3): exactly nine classes take it per
// command; every other class, a class derived from one of the nine too, locks it for its
// whole run.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "handle/flows/lte_flow_test_support.h"
#include "items/lte/lte_apc_class.h"
#include "items/mmrf/fhc/mmrf_fhc_ca_class.h"
#include "items/mmrf/mmrf_dpd_v9_class.h"
#include "items/mmrf/mmrf_et_v9_class.h"
#include "items/mmrf/mmrf_nr_fr2_dpd_class.h"
#include "items/mmrf/mmrf_nr_fr2_self_cal_class.h"
#include "items/multirat/mm_afc_class.h"
#include "items/multirat/mmrf_temperature_sensor_class.h"
#include "items/multirat/multi_rat_tms_class.h"
#include "items/multirat/rf_self_cal_class.h"
#include "items/multirat/tdscdma_self_cal_class.h"
#include "items/multirat/wcdma_self_cal_class.h"
#include "nsft/lte/lte_trad_nsft_v5_class.h"
#include "nsft/lte/lte_trad_nsft_v7_class.h"
#include "nsft/nr/nr_fr1_trad_v7_class.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_flow_testing::LteFlowTest;

// Builds an item of each listed class on the simulated bench and asks the handle whether that item
// must hold the shared instrument for its whole run. The answer comes from two inputs: the lock
// scope the item reports and the bench's multi-DUT test mode, so the mode has to be set before the
// question is asked. The test calls no run method on the items; it reads their name and scope
// only.
class InstrumentLockScopeTest : public LteFlowTest {};

TEST_F(InstrumentLockScopeTest, InModeThreeOnlyTheNinePerCommandClassesGoWithoutTheWholeLock) {
    using Make = std::function<std::unique_ptr<ICommonInterface>(IItemHandle*, uint32_t)>;
    // One row per class. The name serves both as the failure label and as the exact text
    // GetClassName must return, so it has to match the class's own spelling, as in
    // CMmrfEtCalibrationV9.
    struct Case {
        const char* itemClass;
        bool perCommand;
        Make make;
    };
    // The constructors take different arguments, so each row wraps its own in a lambda of one
    // common signature. A class without a row here is not checked, and a new per-command class
    // needs a row marked true.
    const std::vector<Case> cases = {
        {"CLteTradNsftV7Class", true,
         [](IItemHandle* h, uint32_t id) { return std::make_unique<CLteTradNsftV7Class>(h, id); }},
        {"CNrTradNsftV7Class", true,
         [](IItemHandle* h, uint32_t id) { return std::make_unique<CNrTradNsftV7Class>(h, id); }},
        {"CMmAfcClass", true,
         [](IItemHandle* h, uint32_t id) {
             return std::make_unique<CMmAfcClass>(h, id, false, 0u);
         }},
        {"CMultiRatTmsClass", true,
         [](IItemHandle* h, uint32_t id) {
             return std::make_unique<CMultiRatTmsClass>(h, id, 6u);
         }},
        {"CMmrfFhcCaClass", true,
         [](IItemHandle* h, uint32_t id) { return std::make_unique<CMmrfFhcCaClass>(h, id, 4u); }},
        {"CRfSelfCalClass", true,
         [](IItemHandle* h, uint32_t id) {
             // make_unique deduces its argument types, so the typed zero reaches the constructor
             // as a uint16_t and not as an int.
             return std::make_unique<CRfSelfCalClass>(h, id, 4u, uint16_t{0});
         }},
        {"CMmrfTemperatureSensorClass", true,
         [](IItemHandle* h, uint32_t id) {
             return std::make_unique<CMmrfTemperatureSensorClass>(h, id);
         }},
        {"CMmrfDpdV9Class", true,
         [](IItemHandle* h, uint32_t id) {
             return std::make_unique<CMmrfDpdV9Class>(h, id, uint16_t{4});
         }},
        {"CMmrfEtCalibrationV9", true,
         [](IItemHandle* h, uint32_t id) {
             return std::make_unique<CMmrfEtCalibrationV9>(h, id, uint16_t{4});
         }},
        // Derived from a per-command class, but not one of the nine.
        {"CWcdmaSelfCalClass", false,
         [](IItemHandle* h, uint32_t id) {
             // This row fails if the class reports the per-command scope of its base.
             return std::make_unique<CWcdmaSelfCalClass>(h, id, uint16_t{0});
         }},
        {"CTdscdmaSelfCalClass", false,
         [](IItemHandle* h, uint32_t id) {
             return std::make_unique<CTdscdmaSelfCalClass>(h, id, uint16_t{0});
         }},
        // Others, among them the base of a per-command class.
        {"CLteTradNsftV5Class", false,
         [](IItemHandle* h, uint32_t id) { return std::make_unique<CLteTradNsftV5Class>(h, id); }},
        {"CLteApcClass", false,
         [](IItemHandle* h, uint32_t id) { return std::make_unique<CLteApcClass>(h, id); }},
        {"CRfFR2SelfCalClass", false,
         [](IItemHandle* h, uint32_t id) { return std::make_unique<CRfFR2SelfCalClass>(h, id); }},
        {"CNrFr2DpdClass", false,
         [](IItemHandle* h, uint32_t id) { return std::make_unique<CNrFr2DpdClass>(h, id); }},
    };
    // Set once ahead of the loop, since every row is judged under this mode.
    quorsim::instrument::SetMultiDutTestMode(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemClass);
        const std::unique_ptr<ICommonInterface> item = c.make(&H(), H().GetHandleId());
        // Stops the test here, because the next lines dereference the item.
        ASSERT_NE(item, nullptr);
        // Catches a row whose lambda builds another class than the one it names, which could
        // otherwise pass with the wrong scope.
        EXPECT_STREQ(item->GetClassName(), c.itemClass);
        // True means the whole run is locked, hence the negation: CMmAfcClass has perCommand true
        // and expects false, CLteApcClass has false and expects true.
        EXPECT_EQ(H().CheckInstrumentStateForItem(item->GetInstrumentLockScope()), !c.perCommand);
    }
    // Mode 2 never locks a whole item, the other modes always do.
    const std::unique_ptr<ICommonInterface> afc =
        std::make_unique<CMmAfcClass>(&H(), H().GetHandleId(), false, 0u);
    quorsim::instrument::SetMultiDutTestMode(2);
    EXPECT_FALSE(H().CheckInstrumentStateForItem(afc->GetInstrumentLockScope()));
    quorsim::instrument::SetMultiDutTestMode(0);
    // The same item got false in mode 3, so here the mode overrides its per-command scope.
    EXPECT_TRUE(H().CheckInstrumentStateForItem(afc->GetInstrumentLockScope()));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
