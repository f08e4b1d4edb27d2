#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "items/base/driver_test_support.h"
#include "items/base/nr/nr_force_tas_switch_class.h"
#include "items/base/nr/nr_fr2_nsft_interface.h"
#include "items/base/nr/nr_nsft_basic_class.h"
#include "items/base/nr/nr_test_case_orderings.h"
#include "items/base/nr/nr_utility_class.h"
#include "items/base/nr/quor_cal_lib_target_nr_rf_stop_helper.h"
#include "quorsim/lte_nr_modes.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::DriverTest;
using driver_testing::g_statuses;
using driver_testing::LinesWith;
using driver_testing::Step;
using driver_testing::ThrowCode;
using driver_testing::ThrowError;

struct ProbeCase {
    uint16_t bandNo;
    uint8_t duplexMode;
    int order;
};

// An NR FR1 test whose test step does what the test queues.
class ProbeNrTest : public CNrNsftBasicClass<ProbeCase> {
  public:
    using CNrNsftBasicClass::CNrNsftBasicClass;
    const char* GetClassName() const override { return "ProbeNrTest"; }
    void ParseNsftConfig() override {}
    void StartTest() override { driver_testing::RunNext(tests, m_errorStatus); }
    void StartCheck() override {}
    std::deque<Step> tests;
};

class ProbeNrFr2Test : public INrFr2NsftInterface {
  public:
    using INrFr2NsftInterface::INrFr2NsftInterface;
    const char* GetClassName() const override { return "ProbeNrFr2Test"; }
    void ParseNsftConfig() override {}
    void StartTest() override { driver_testing::RunNext(tests, m_errorStatus); }
    void StartCheck() override {}
    std::deque<Step> tests;
};

class NrNsftBases : public DriverTest {
  protected:
    quorsim::lte_nr_modes::ModeState Modes() { return quorsim::lte_nr_modes::Modes(Id()); }
    void UseMask(const char* mask) {
        UseCfg(std::string("[ShareLibrary Settings]\r\nby_pass_all_NSFT_checking_failed = ") +
               mask + "\r\n");
    }
};

// What the test step throws becomes its result; the driver then passes a bypassed code.
TEST_F(NrNsftBases, StepResultsAndTheNrBypass) {
    struct Case {
        const char* name;
        const char* mask;
        Step step;
        uint32_t stepResult;
        uint32_t runResult;
    };
    const Case cases[] = {
        {"7102 under the NR bit", "0x20", ThrowCode(7102), 7102, 0},
        {"7102 without the bit", "0x10", ThrowCode(7102), 7102, 1},
        {"an error status", "0x20", ThrowError(4005, RAT_INDEX_NR), 30, 1},
        {"something else", "0x20", [](CQuorErrorStatus&) { throw 5; }, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseMask(c.mask);
        ProbeNrTest direct(handle_, id_);
        direct.tests = {c.step};
        EXPECT_EQ(direct.StartTestWithTimeSpan(), c.stepResult);
        ProbeNrTest run(handle_, id_);
        run.tests = {c.step};
        EXPECT_EQ(run.Run(), c.runResult);
        ProbeNrFr2Test fr2(handle_, id_);
        fr2.tests = {c.step};
        EXPECT_EQ(fr2.StartTestWithTimeSpan(), c.stepResult);
    }
}

TEST_F(NrNsftBases, AForeignExceptionOfTheStepIsError3000WithTheMethod) {
    ProbeNrTest test(handle_, id_);
    test.tests = {[](CQuorErrorStatus&) { throw 5; }};
    EXPECT_EQ(test.StartTestWithTimeSpan(), 30u);
    EXPECT_EQ(test.ErrorStatus().GetCode(), 3000);
    EXPECT_NE(std::string(test.ErrorStatus().GetStatusText())
                  .find("INrNsftInterface::StartTestWithTimeSpan()"),
              std::string::npos);
}

TEST_F(NrNsftBases, CounterResetAndItsFailure) {
    ProbeNrTest test(handle_, id_);
    test.ResetCounter();
    EXPECT_EQ(Modes().nrCounterResets, 1u);
    EXPECT_EQ(LinesWith("Rest DUT Rx Counter Done.").size(), 1u);
    quorsim::failures::Inject({"QUOR_NRf_ResetCounter_r", 1, 1, Id(), 6, "refused"});
    try {
        test.ResetCounter();
        ADD_FAILURE() << "a failed reset throws";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4010);
    }
    EXPECT_EQ(LinesWith("QUOR_NRf_ResetCounter_r (6) refused").size(), 1u);
    test.ClearTestData();
    EXPECT_TRUE(test.TestCases().empty());
}

TEST_F(NrNsftBases, RfStopsAndTheForcedTasStateEndWithTheirScope) {
    CQUORCalLibTargetNrRfStopHelper{id_};
    CQUORCalLibTargetNrFr2RfStopHelper{id_};
    EXPECT_EQ(Modes().nrStops, 2u);
    quorsim::failures::Inject({"QUOR_NRf_TestStop_V7_r", 1, 1, Id(), 6, "refused"});
    CQUORCalLibTargetNrRfStopHelper{id_};
    EXPECT_EQ(LinesWith("RF Stop failed: (Possibly non-recoverable error occurred)").size(), 1u);

    try {
        CNrForceTasSwitchClass tas(id_);
        EXPECT_TRUE(tas.ForceTasSwitch(1, 2));
        EXPECT_EQ(Modes().forcedTasRat, 0x40);
        throw 1;
    } catch (int) {
    }
    const auto modes = Modes();
    EXPECT_EQ(modes.forcedTasRat, 0);
    ASSERT_EQ(modes.forceTasRequests.size(), 2u);
    EXPECT_EQ(modes.forceTasRequests[0],
              (std::array<uint8_t, 8>{0x40, 0x00, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(modes.forceTasRequests[1][2], 0) << "the reset releases the state";
    EXPECT_EQ(
        LinesWith("CNrForceTasSwitchClass::ForceTasSwitch() TxTasState:(1), RxTasState:(2)").size(),
        1u);
    EXPECT_EQ(LinesWith("CNrForceTasSwitchClass::ResetTasState()").size(), 1u);
}

TEST_F(NrNsftBases, IfFrequencyFromThePhoneAndItsFailure) {
    auto profile = quorsim::lte_nr_modes::Profile(Id());
    profile.nrLocalOscillators = {{78, 1, 3500000}};
    quorsim::lte_nr_modes::SetProfile(Id(), profile);
    // The carrier's distance to the LO; the case value does not move the IF.
    EXPECT_EQ(CNrUtilityClass::QueryAifFrequency(id_, 78, 3550000, 2, 1), 50000u);
    try {
        CNrUtilityClass::QueryAifFrequency(id_, 78, 3550000, 2, 0);
        ADD_FAILURE() << "the phone has no oscillator for the uplink";
    } catch (int thrown) {
        EXPECT_EQ(thrown, -1);
    }
    EXPECT_EQ(LinesWith("QUOR_NRf_QueryAifFrequency_r (").size(), 1u);
}

TEST(NrOrderings, FddBeforeTddEachAscendingAndSameBandKeepsItsOrder) {
    std::vector<ProbeCase> cases = {{41, 0, 0}, {66, 1, 1}, {38, 0, 2}, {1, 1, 3}, {66, 1, 4}};
    SortNrTestCases(&cases);
    std::vector<int> order;
    for (const ProbeCase& c : cases) {
        order.push_back(c.order);
    }
    EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 2, 0}));

    struct Route {
        uint16_t txRoute;
        uint16_t rxRoute;
    };
    std::vector<Route> routes = {{5, 1}, {2, 9}};
    std::sort(routes.begin(), routes.end(), NrTxRouteComesFirst<Route>);
    EXPECT_EQ(routes[0].txRoute, 2);
    std::sort(routes.begin(), routes.end(), NrRxRouteComesFirst<Route>);
    EXPECT_EQ(routes[0].rxRoute, 1);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
