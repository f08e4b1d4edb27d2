/*
 * Runs the LTE/NR route helpers against a simulated phone rather than hand-made tables. The
 * fixture selects the car kit bench and builds the settings from that phone's handle, so the
 * helpers resolve routes from the same records that some tests read raw for their expected values.
 * Outcomes are observed through return values, output arguments, the shared error status in the
 * settings and counts of log lines. Outputs are often preset to odd values so that an unwanted
 * write shows up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lte_nr_bench_settings.h"
#include "nsft/lte_nr/lte_nr_action_generator.h"
#include "nsft/lte_nr/lte_nr_route_helpers.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability_records.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/nsft_feature_manager.h"

namespace QUORCalibrationLibrary {
namespace {

using target_testing::LinesWith;

// The V8-interface LTE bench phone: Tx verify indexes 1 (band 1, FE 2) and 2 (band 3, FE 2),
// Rx verify index 5 (band 1, FE 3); Tx 1 is synchronised by Rx 5, which Tx 1 also triggers.
// The car kits are the bench's: Tx FE 2 of band 1 on 4, of band 3 on 5; Rx FE 3 of band 1 on
// 6 (main) and 7 (diversity).
class LteNrRouteHelpersTest : public target_testing::DynamicPhoneTest {
  protected:
    // The order matters: the car kit phone is selected before the settings are built from the
    // handle, and the logger must exist before it is dereferenced for that build. Its minimum
    // level is set to 0 first because the tests count logged lines.
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        lte_nr_testing::UseDornCarkitPhone(Id());
        logger_ = std::make_unique<TestFrameworkLogger>(id_, handle_);
        logger_->SetMinimumLevel(0);
        lte_nr_testing::BuildBenchSettings(Handle(), RAT_INDEX_LTE, *logger_, settings_);
    }
    // The bench's Tx verify row of a verify index, as the phone holds it.
    MMTST_VERIFY_IDX_SX_INFO_V8_T TxRow(uint16_t verifyIndex) {
        // This record is a plain run of rows with no count in front, so the row wanted is found by
        // walking it in steps of the row size.
        const quorsim::dynamic::Rows rows = quorsim::dynamic::Profile(Id()).lists[0].at(1);
        // Testing the end of the row, not its start, keeps a trailing piece shorter than one row
        // from being read.
        for (size_t at = 0; at + sizeof(MMTST_VERIFY_IDX_SX_INFO_V8_T) <= rows.size();
             at += sizeof(MMTST_VERIFY_IDX_SX_INFO_V8_T)) {
            MMTST_VERIFY_IDX_SX_INFO_V8_T row{};
            // Copying into a local row avoids relying on the byte buffer being aligned for the
            // struct.
            std::memcpy(&row, rows.data() + at, sizeof row);
            if (row.verifyIndex == verifyIndex) {
                return row;
            }
        }
        // ADD_FAILURE is used since a fatal assertion cannot leave a function that returns a
        // value. The test goes on with a zeroed row but is already marked as failed.
        ADD_FAILURE() << "the bench has no Tx verify index " << verifyIndex;
        return {};
    }
    // Returns a reference to the status object the settings point to, so a code seeded here is the
    // one the helpers find, and what they set can be read back without another call.
    CQuorErrorStatus& Status() { return *settings_.nsftErrorStatus; }

    std::unique_ptr<TestFrameworkLogger> logger_;
    TestSettings settings_;
};

TEST_F(LteNrRouteHelpersTest, CarkitsPerPortAndTheSyncRouteComeFromTheBenchMapping) {
    struct Case {
        uint8_t isTx, isRxm;
        uint16_t route;
        uint8_t carkit;
    };
    // For Tx the route alone decides the car kit, whichever value isRxm has. For Rx both cases use
    // route 5, and only isRxm separates kit 6 from kit 7.
    const Case cases[] = {{1, 0, 1, 4}, {1, 1, 2, 5}, {0, 1, 5, 6}, {0, 0, 5, 7}};
    for (const Case& c : cases) {
        // The car kit comes back twice, as the return value and through the pointer, and both must
        // agree.
        uint8_t carkit = 0;
        EXPECT_EQ(lte_nr::GetRouteCarkit(*logger_, settings_, c.isTx, c.isRxm, c.route, &carkit),
                  c.carkit);
        EXPECT_EQ(carkit, c.carkit) << c.route;
        // The matching kit stands second in the list, so a check of the first entry alone would
        // not find it. The list holding just 9 then shows that another kit's bypass does not touch
        // this route.
        EXPECT_TRUE(lte_nr::IsRouteCarkitBypassed(*logger_, settings_, {9, c.carkit}, c.isTx,
                                                  c.isRxm, c.route));
        EXPECT_FALSE(
            lte_nr::IsRouteCarkitBypassed(*logger_, settings_, {9}, c.isTx, c.isRxm, c.route));
    }
    uint16_t sync = 0;
    uint8_t rxm = 0, rxd = 0;
    EXPECT_TRUE(lte_nr::GetRxSyncRouteCarkit(*logger_, settings_, 1, &sync, &rxm, &rxd));
    EXPECT_EQ(sync, 5);
    EXPECT_EQ(rxm, 6);
    EXPECT_EQ(rxd, 7);

    // These presets differ from zero and from the right answers 5, 6 and 7, so even an output that
    // was merely reset would be noticed.
    sync = 77, rxm = 88, rxd = 99;
    EXPECT_FALSE(lte_nr::GetRxSyncRouteCarkit(*logger_, settings_, 9, &sync, &rxm, &rxd));
    EXPECT_EQ(sync, 77) << "a failed sync query leaves the outputs";
    EXPECT_EQ(rxm, 88);
    EXPECT_EQ(rxd, 99);
    EXPECT_EQ(LinesWith("[GetRxSyncRouteCarkit] Get Tx to Rx sync route failed - TxRoute:(9)"), 1u);
}

TEST_F(LteNrRouteHelpersTest, BandAndPartialFrequencyFollowThePathsBounds) {
    const MMTST_VERIFY_IDX_SX_INFO_V8_T path = TxRow(1);
    // The last argument is a signal direction in which 0 means Tx. This is the reverse of the isTx
    // flags of the other helpers, where 1 means Tx.
    EXPECT_EQ(lte_nr::GetTestPathBand(settings_, 1, 0), path.band);
    EXPECT_EQ(lte_nr::GetTestPathBand(settings_, 2, 0), TxRow(2).band);
    EXPECT_EQ(lte_nr::GetTestPathBand(settings_, 9, 0), 0) << "no such path";
    struct Case {
        uint32_t inKhz;
        uint32_t frequency;
        bool bypassed;
    };
    // Both bounds belong to the path. With inKhz 0 the frequency counts in steps of 100 kHz, and
    // the integer division only works for a start on a whole step: 1920050 kHz would become 19200,
    // which means 1920000 kHz and lies below the path.
    const Case cases[] = {
        {1, path.startFrequency, false},       {1, path.endFrequency, false},
        {1, path.startFrequency - 1, true},    {1, path.endFrequency + 1, true},
        {0, path.startFrequency / 100, false}, {0, path.endFrequency / 100 + 1, true},
    };
    for (const Case& c : cases) {
        // The status is seeded with an error before each call, since otherwise an untouched status
        // could pass for a cleared one.
        Status().SetError(4005, "an earlier detail");
        EXPECT_EQ(lte_nr::IsRouteBypassedByPartialFrequency(settings_, 1, c.inKhz, c.frequency, 1),
                  c.bypassed)
            << c.frequency;
        // The code is 999 for frequencies inside and outside alike: being out of range is an
        // ordinary answer, not an error.
        EXPECT_EQ(Status().GetCode(), 999);
        EXPECT_STREQ(Status().GetDetail(), "") << "the earlier detail is cleared";
    }
    struct Missing {
        uint8_t isTx;
        const char* detail;
    };
    for (const Missing& m :
         {Missing{1, "Tx test path not found(9)"}, Missing{0, "Rx test path not found(9)"}}) {
        // A missing path also counts as bypassed, so the result alone cannot tell it from a
        // frequency out of range. The status can, with 4005 and a detail naming the direction and
        // the index.
        EXPECT_TRUE(lte_nr::IsRouteBypassedByPartialFrequency(settings_, m.isTx, 1,
                                                              path.startFrequency, 9));
        EXPECT_EQ(Status().GetCode(), 4005);
        EXPECT_STREQ(Status().GetDetail(), m.detail);
    }
}

TEST_F(LteNrRouteHelpersTest, TriggerRouteAvoidsBypassedCarkitsAndNamesTheRxPathWhenNoneIsLeft) {
    ASSERT_TRUE(settings_.routeAgent->GetRxToTxPseudoTRxRoute(&settings_.pseudoTRxRoutes));
    // Band 3 is listed first on purpose. Taking the first table entry would give route 2, so the
    // expected route 1 proves that the partner or the band was considered.
    settings_.txRouteTable = {{TxRow(2).band, {2}}, {TxRow(1).band, {1}}};
    struct Case {
        std::vector<uint8_t> bypassed;
        int result;
        uint16_t txRoute;
        uint8_t txCarkit;
    };
    // Route 1 is both the partner of Rx 5 and the only route of band 1, so bypassing kit 4 removes
    // both choices and leaves route 2 on kit 5. With kit 5 bypassed too, the result is 1 and the
    // outputs are zero.
    const Case cases[] = {{{}, 0, 1, 4}, {{4}, 0, 2, 5}, {{4, 5}, 1, 0, 0}};
    for (const Case& c : cases) {
        uint16_t txRoute = 0;
        uint8_t txCarkit = 0;
        EXPECT_EQ(lte_nr::GetTxTriggerRouteCarkit(*logger_, settings_, c.bypassed, 1, 5, &txRoute,
                                                  &txCarkit),
                  c.result);
        EXPECT_EQ(txRoute, c.txRoute);
        EXPECT_EQ(txCarkit, c.txCarkit);
    }
    EXPECT_EQ(Status().GetCode(), 4005);
    const std::string detail = Status().GetDetail();
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test. The path's own text is checked just for its front end.
    EXPECT_EQ(detail.rfind("Tx trigger path not found, Rx Band: 1,  TestPath: ", 0), 0u) << detail;
    EXPECT_NE(detail.find("FE3"), std::string::npos) << detail;
    EXPECT_NE(detail.find(", Rxm Carkit:(6), Rxd Carkit:(7)"), std::string::npos) << detail;
    // One line for three calls: the two that found a route logged nothing under this name.
    EXPECT_EQ(LinesWith("[GetTxTriggerRouteCarkit] "), 1u);
}

TEST_F(LteNrRouteHelpersTest, MaxPowerComesFromTheSegmentOfTheBandwidth) {
    // The bench's maximum-power row of Tx verify index 1: bounds in kHz, powers in 1/32 dB.
    const quorsim::dynamic::Rows rows = quorsim::dynamic::Profile(Id()).lists[0].at(13);
    // The size is asserted before the copy, and the index and segment count after it, because the
    // cases below use both segments of this one row.
    ASSERT_GE(rows.size(), sizeof(MMTST_TX_INFO_V9_T));
    MMTST_TX_INFO_V9_T truth{};
    std::memcpy(&truth, rows.data(), sizeof truth);
    ASSERT_EQ(truth.verifyIndex, 1);
    ASSERT_EQ(truth.count, 2u);
    const float first = truth.maxPower[0] / 32.0f;
    const float second = truth.maxPower[1] / 32.0f;
    struct Case {
        uint32_t bandwidthMhz;
        float expected;
    };
    const float preset = -99.0f;
    // The helper takes MHz while the bounds are in kHz. A bound of 20000 kHz, for example, gives
    // 20 MHz, still within its segment, and 21 MHz, the first value of the next. Past the last
    // bound the output keeps its preset.
    const Case cases[] = {
        {1, first},
        {truth.bandwidthKhz[0] / 1000, first},
        {truth.bandwidthKhz[0] / 1000 + 1, second},
        {truth.bandwidthKhz[1] / 1000, second},
        {truth.bandwidthKhz[1] / 1000 + 1, preset},  // above the last of its two segments
    };
    for (const Case& c : cases) {
        float power = preset;
        lte_nr::GetTxRouteMaxPower(*logger_, settings_, c.bandwidthMhz, 1, &power);
        EXPECT_FLOAT_EQ(power, c.expected) << c.bandwidthMhz << " MHz";
    }
    // A bandwidth above the last segment is passed over silently; only the missing row below is
    // logged.
    EXPECT_EQ(LinesWith("[GetTxRouteMaxPower]"), 0u);
    float power = preset;
    lte_nr::GetTxRouteMaxPower(*logger_, settings_, 5, 2, &power);
    EXPECT_FLOAT_EQ(power, preset) << "verify index 2 has no maximum-power row";
    EXPECT_EQ(LinesWith("[GetTxRouteMaxPower] Get Tx verify index attribute failed - Route:(2)"),
              1u);
}

TEST_F(LteNrRouteHelpersTest, PathTextsNameBandPathAndCarkits) {
    std::string tx;
    lte_nr::GetTxRouteCarkitText(*logger_, settings_, 1, &tx);
    EXPECT_EQ(tx.rfind("Tx Band: 1,  TestPath: ", 0), 0u) << tx;
    EXPECT_NE(tx.find("FE2"), std::string::npos) << tx;
    // The expected ending is 12 characters long. For a shorter text the unsigned subtraction would
    // wrap and substr would throw.
    EXPECT_EQ(tx.substr(tx.size() - 12), ", Carkit:(4)") << tx;
    EXPECT_EQ(lte_nr::GetTestPathText(settings_, 9, 0), "") << "no band, no text";
    // The exception is caught by hand, since its code and detail are checked as well as its type.
    // Returning normally has to be reported as a failure here.
    try {
        lte_nr::GetTestPathText(settings_, 1, 2);
        ADD_FAILURE() << "a path is Tx or Rx";
    } catch (const CQuorErrorStatus& thrown) {
        EXPECT_EQ(thrown.GetCode(), 3000);
        EXPECT_STREQ(thrown.GetDetail(), "Invalid ENUM:E_SIGNAL_DIRECTION");
    }
    // The thrown error is also left in the shared status.
    EXPECT_EQ(Status().GetCode(), 3000);
}

// A step line's target power: a Tx power step's level in whole dB, "MAX" for the route's
// maximum (999), "DMY" for the dummy start; an Rx step shows its downlink level.
TEST_F(LteNrRouteHelpersTest, StepLinesShowTheTargetPowerOfTheirStep) {
    TxTestcase tx;
    tx.testCaseNo = 7;
    TxTestStepCfg level;
    level.targetPower = 23.0f;
    TxTestStepCfg maximum;
    maximum.targetPower = 999.0f;
    tx.txTestStepCfg = {level, maximum};
    RxTestcase rx;
    rx.testCaseNo = 8;
    RxTestStepCfg downlink;
    downlink.dlPower = -95.0f;
    rx.rxTestStepCfg = {downlink};
    struct Case {
        uint32_t action;
        const TestcaseHead* testcase;
        uint8_t powerStep;
        const char* shown;
    };
    // The two dummy actions refer to steps with real levels, 23 and -95, yet show DMY and TRI, so
    // the action overrides the level. Each action is paired with a test case of its own direction,
    // because the step only holds a pointer to the common head.
    const Case cases[] = {
        {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX, &tx, 0, "TestType: Tx Pusch, TargetPower:   23, "},
        {DUT_LIST_MODE_ACTION_TYPE_TX_CONFIG_UPDATE, &tx, 1,
         "TestType: Tx Pusch, TargetPower:  MAX, "},
        {DUT_LIST_MODE_ACTION_TYPE_SYNC_TX_DUMMY, &tx, 0,
         "TestType: Tx Pusch, TargetPower:  DMY, "},
        {DUT_LIST_MODE_ACTION_TYPE_SEN_RX, &rx, 0, "TestType:  Rx Sens, TargetPower:  -95, "},
        {DUT_LIST_MODE_ACTION_TYPE_OEPN_RX_WINDOW_DUMMY, &rx, 0,
         "TestType: Rx Start, TargetPower:  TRI, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ListModeStepInfo step;
        step.actionType = c.action;
        step.testcase = c.testcase;
        step.testCaseNo = c.testcase->testCaseNo;
        step.powerStepIndex = c.powerStep;
        step.fr1Param.route = 9;  // no such path: the path text is empty
        // The log carries over from one case to the next, so the line is counted before and after
        // the call and must appear exactly once more.
        const size_t before = LinesWith(c.shown);
        PrintListModeStepInfo(*logger_, settings_, step, "[Step]");
        EXPECT_EQ(LinesWith(c.shown), before + 1);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
