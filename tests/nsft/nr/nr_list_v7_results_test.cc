// Saving what an NR list-mode stage measured into its test cases, from hand-made records: the
// instrument's Tx results of each slot and route, the phone's Rx results of each descriptor,
// and the counts that differ from what the stage asked for.

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "nsft/nr/nr_list_v7_results.h"

namespace QUORCalibrationLibrary {
namespace {

// Holds the test cases, units and steps of a stage. The cases sit in a std::list because the
// details and the tests keep pointers and references to them, which a growing vector would break
// and a list does not.
struct Stage {
    std::list<NrNsftTestCase> cases;
    NrListUnits units;
    std::vector<NrListPlanStep> steps;
    std::vector<NrListStepDetail> details;

    // Numbers the cases from 1 in the order they are made. txSteps is the count each Tx route of
    // the case is expected to report.
    NrNsftTestCase& Case(uint16_t txSteps) {
        cases.emplace_back();
        cases.back().testCaseNo = static_cast<uint16_t>(cases.size());
        cases.back().tx.txStepCount = static_cast<uint8_t>(txSteps);
        return cases.back();
    }
    // The returned reference is good only until the next Add, which may move the vector, so a test
    // has to finish setting up one unit before it adds another.
    NrListModeTestUnit& Add(NrNsftTestCase& testCase, uint32_t type, std::vector<uint16_t> tx,
                            std::vector<uint16_t> rx, uint32_t posX, uint32_t posY,
                            std::vector<int8_t> txCarkits = {}) {
        NrListModeTestUnit unit;
        unit.testType = type;
        unit.testCaseIndex = testCase.testCaseNo;
        unit.txRoutes = std::move(tx);
        unit.rxRoutes = std::move(rx);
        units.push_back(unit);
        steps.push_back({static_cast<uint32_t>(units.size() - 1), posX, posY});
        details.push_back({std::move(txCarkits), {}, {}, &testCase});
        return units.back();
    }
    // Points into steps and units, so it is called after the last Add. Fields of a unit set later
    // are still seen through the pointer.
    std::vector<NrListCommandStep> Steps() {
        std::vector<NrListCommandStep> out;
        for (size_t i = 0; i < steps.size(); ++i) {
            out.push_back({&steps[i], &units[i], details[i]});
        }
        return out;
    }
};

// The default mask has a bit above the low byte. The reports are expected to keep 0x03 of 0x103,
// both paths and nothing more.
NsftNrRxTestStepInfo Info(uint32_t kpi, uint32_t stepIndex, uint32_t reportSeq,
                          uint32_t antennaMask = 0x103) {
    return {kpi, stepIndex, reportSeq, antennaMask};
}

// Main and diversity RSSI of each route in whole 1/128 dBm, and a CRC pair telling the slot.
void FillRxSlot(NrTrxNsftV7DutResult& result, uint32_t x, uint32_t y, size_t routes,
                uint8_t steps) {
    for (size_t k = 0; k < routes; ++k) {
        NrTrxNsftV7DutRxRoute& route = result.band[x].freq[y].route[k];
        route.stepCount = steps;
        for (uint8_t i = 0; i < steps; ++i) {
            // Each figure tells where it came from: step i lowers the main RSSI by 1 dB and the
            // diversity RSSI by 0.5 dB, route k lowers the main RSSI by 0.125 dB, the good CRC
            // count is 90 + i and the bad one 10 + x. Step 1 of route 0 gives -7808 / 128 = -61
            // dBm.
            route.step[i] = {static_cast<int16_t>(-7680 - 128 * i - 16 * k),
                             static_cast<int16_t>(-8000 - 64 * i), static_cast<uint16_t>(90 + i),
                             static_cast<uint16_t>(10 + x)};
        }
    }
}

// Stands in for the car-kit lookup: the last digit of the route, plus 4 for port type 2, so route
// 40 gives 0 and 4. Route 99 plays the route without a car kit.
uint8_t Carkit(uint16_t route, uint8_t portType) {
    return route == 99 ? 255 : static_cast<uint8_t>(route % 10 + (portType == 2 ? 4 : 0));
}

// Turns a thrown CQuorErrorStatus into its code and text, and a run without one into 0 and an
// empty text. Other exceptions pass through and fail the test.
std::pair<int32_t, std::string> Failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const CQuorErrorStatus& status) {
        return {status.GetCode(), status.GetDetail()};
    }
    return {0, ""};
}

// Each Tx slot is read at its step's position, and its routes are matched by their order in
// txRoutes. Every save appends new route reports, so earlier measurements of a route are kept.
TEST(NrListResults, TxResultsOfEachSlotAndRouteBecomeRouteReports) {
    Stage stage;
    NrNsftTestCase& first = stage.Case(2);
    NrNsftTestCase& second = stage.Case(1);
    stage.Add(first, kNrListTxRxm, {11, 12}, {}, 0, 1, {3, kNrListNoCarkit});
    stage.Add(second, kNrListTx, {11}, {}, 1, 0, {5});
    stage.Add(second, kNrListRxm, {13}, {}, 1, 1, {6});  // no Tx: its slot is not read
    auto inst = std::make_unique<NrListModeInstResult>();
    for (int k = 0; k < 2; ++k) {
        NrListTxRouteResult& r = inst->slot[0][1].route[k];
        r.stepCount = 2;
        for (int i = 0; i < 2; ++i) {
            // Route and step both change the power, so a mix-up would show: the second step of the
            // second route is 23 - 10 - 0.5 = 12.5.
            r.step[i].poutPowerDbm = 23.0 - 10 * i - 0.5 * k;
            r.step[i].modulation[0] = 1.5 + i;
            r.step[i].aclr[6] = -40.0 - k;
            r.step[i].occupiedBandwidth = 19.1;
        }
    }
    inst->slot[1][0].route[0].stepCount = 1;
    inst->slot[1][0].route[0].step[0].poutPowerDbm = 12.25;
    inst->slot[1][0].route[0].step[0].rippleFlags[2] = 1;
    inst->slot[1][1].route[0].stepCount = 7;  // would be a mismatch if it were read

    SaveNrListInstResult(stage.Steps(), 0, *inst);
    SaveNrListInstResult(stage.Steps(), 1, *inst);  // a route measured again gets a new report

    // Two routes saved twice. The second run starts at index 2, again with route 11.
    ASSERT_EQ(first.txReport.size(), 4u);
    const NrNsftTxRouteReport& a = first.txReport[0];
    const NrNsftTxRouteReport& b = first.txReport[1];
    EXPECT_EQ(a.route, 11);
    EXPECT_EQ(a.carkit, 3);
    EXPECT_EQ(b.route, 12);
    EXPECT_EQ(b.carkit, 0);  // no car kit found
    ASSERT_EQ(b.stepReports.size(), 2u);
    // The lists that go with the step reports have the same length, one entry for each of the two
    // steps.
    EXPECT_EQ(b.stepFailed, (std::vector<bool>{false, false}));
    EXPECT_EQ(b.retryNumbers, (std::vector<int32_t>{0, 0}));
    EXPECT_DOUBLE_EQ(b.stepReports[0].txPowerDbm, 22.5);
    EXPECT_DOUBLE_EQ(b.stepReports[1].txPowerDbm, 12.5);
    EXPECT_DOUBLE_EQ(b.stepReports[1].modulation[0], 2.5);
    EXPECT_DOUBLE_EQ(b.stepReports[1].aclr[6], -41.0);
    EXPECT_DOUBLE_EQ(b.stepReports[1].obwMHz, 19.1);
    EXPECT_EQ(first.txReport[2].route, 11);
    ASSERT_EQ(second.txReport.size(), 2u);
    EXPECT_EQ(second.txReport[0].carkit, 5);
    EXPECT_DOUBLE_EQ(second.txReport[0].stepReports.at(0).txPowerDbm, 12.25);
    EXPECT_EQ(second.txReport[0].stepReports[0].rippleFlags[2], 1);
}

// Descriptor i reads measured step i of the slot but writes to the step report its sequence number
// names. A route that already has a report is filled in place, and a new one is appended.
TEST(NrListResults, RxResultsFillTheStepReportsTheDescriptorsName) {
    Stage stage;
    NrNsftTestCase& testCase = stage.Case(0);
    // Route 41 already has a report from an earlier unit: it is filled in place.
    NrNsftRxRouteReport earlier;
    earlier.route = 41;
    earlier.stepReports.resize(4);
    // Marks the diversity path as already measured before the save.
    earlier.stepReports[3].pathMask = 2;
    testCase.rxReport.push_back(earlier);
    NrListModeTestUnit& mix = stage.Add(testCase, kNrListRxmRxd, {}, {40, 41}, 2, 3);
    // A new report gets four step reports although the slot holds three steps, so one of them,
    // index 2, stays empty.
    mix.routeStepCounts = 4;
    // Measured steps 0, 1 and 2 go to step reports 3, 0 and 1. The order is mixed on purpose, so
    // that writing by position would be noticed.
    mix.testInfoVec = {Info(kNrRxRssi, 7, 3), Info(kNrRxMix, 8, 0), Info(kNrRxSnr, 9, 1)};
    // This Add may move the units, so mix is not used from here on.
    NrListModeTestUnit& ber = stage.Add(testCase, kNrListTxRxm, {11}, {99}, 0, 0);
    ber.routeStepCounts = 1;
    ber.testInfoVec = {Info(kNrRxBer, 2, 0, 0x1)};
    auto dut = std::make_unique<NrTrxNsftV7DutResult>();
    // Three measured steps for each of the two routes, one per descriptor. The slot's x of 2 makes
    // the bad CRC count 12.
    FillRxSlot(*dut, 2, 3, 2, 3);
    FillRxSlot(*dut, 0, 0, 1, 1);

    SaveNrListDutResult(stage.Steps(), 0, *dut, Carkit);

    ASSERT_EQ(testCase.rxReport.size(), 3u);  // 41 kept its place, 40 and 99 were appended
    const NrNsftRxRouteReport& r41 = testCase.rxReport[0];
    const NrNsftRxRouteReport& r40 = testCase.rxReport[1];
    const NrNsftRxRouteReport& r99 = testCase.rxReport[2];
    EXPECT_EQ(r41.route, 41);
    // A report that was there before does not get its car kits filled in; only new reports do.
    EXPECT_TRUE(r41.carkits.empty());
    EXPECT_EQ(r40.route, 40);
    EXPECT_EQ(r40.reserved, testCase.testCaseNo);
    // The lookup is asked once for each port type: route 40 gives 0 for the main and 4 for the
    // diversity path.
    EXPECT_EQ(r40.carkits, (std::vector<uint8_t>{0, 4}));
    ASSERT_EQ(r40.stepReports.size(), 4u);
    EXPECT_EQ(r40.retryNumbers, (std::vector<int32_t>{0, 0, 0, 0}));

    // The RSSI descriptor: -7680 / 128 is -60 dBm on the main path.
    const NrNsftRxStepReport& rssi = r40.stepReports[3];
    EXPECT_EQ(rssi.kpiType, kNrRxRssi);
    EXPECT_EQ(rssi.stepIndex, 7u);
    EXPECT_EQ(rssi.antennaMask, 0x03);
    EXPECT_EQ(rssi.pathMask, 3);
    EXPECT_DOUBLE_EQ(rssi.rssiMain, -60.0);
    EXPECT_DOUBLE_EQ(rssi.rssiDiv, -62.5);
    // The slot did hold CRC counts of 90 and 12 for this step, but an RSSI descriptor does not
    // take them over.
    EXPECT_EQ(rssi.crcOkMain, 0u);
    // The MIX descriptor: RSSI and one CRC pair for both paths.
    const NrNsftRxStepReport& both = r40.stepReports[0];
    // The second descriptor reads measured step 1: -7808 / 128 = -61 and -8064 / 128 = -63.
    EXPECT_DOUBLE_EQ(both.rssiMain, -61.0);
    EXPECT_DOUBLE_EQ(both.rssiDiv, -63.0);
    EXPECT_EQ(both.crcOkMain, 91u);
    EXPECT_EQ(both.crcOkDiv, 91u);
    EXPECT_EQ(both.crcFailMain, 12u);
    EXPECT_EQ(both.crcFailDiv, 12u);
    // SNR only gets its header.
    const NrNsftRxStepReport& snr = r40.stepReports[1];
    EXPECT_EQ(snr.kpiType, kNrRxSnr);
    EXPECT_EQ(snr.stepIndex, 9u);
    EXPECT_DOUBLE_EQ(snr.rssiMain, 0.0);
    // The counts are unsigned, so a sum of zero means that both are zero.
    EXPECT_EQ(snr.crcOkMain + snr.crcFailMain, 0u);
    EXPECT_EQ(r40.stepReports[2].pathMask, 0);  // no descriptor names it

    // Route 41's second entry in the slot (0.125 dB below route 40) lands in the old report,
    // whose diversity flag stays.
    EXPECT_DOUBLE_EQ(r41.stepReports[3].rssiMain, -60.125);
    EXPECT_EQ(r41.stepReports[3].pathMask, 3);

    // BER on the main path only: no RSSI, the diversity path untouched, no car kit is 255.
    EXPECT_EQ(r99.carkits, (std::vector<uint8_t>{255, 255}));
    ASSERT_EQ(r99.stepReports.size(), 1u);
    EXPECT_EQ(r99.stepReports[0].pathMask, 1);
    EXPECT_EQ(r99.stepReports[0].antennaMask, 1);
    EXPECT_EQ(r99.stepReports[0].crcOkMain, 90u);
    EXPECT_EQ(r99.stepReports[0].crcFailMain, 10u);
    EXPECT_EQ(r99.stepReports[0].crcOkDiv, 0u);
    EXPECT_DOUBLE_EQ(r99.stepReports[0].rssiMain, 0.0);
}

// A block-error or mixed descriptor needs at least one counted block, as no error rate can be
// formed from zero. RSSI and SNR do not use the counts and pass. When both paths are measured, the
// error names the main one.
TEST(NrListResults, ZeroCrcCountsOnABlockDescriptorAreRefused) {
    struct Case {
        uint32_t type;
        uint32_t kpi;
        const char* path;  // nullptr: accepted
    };
    const Case cases[] = {
        {kNrListRxm, kNrRxBer, "RXM"},    {kNrListRxd, kNrRxMix, "RXD"},
        {kNrListRxmRxd, kNrRxBer, "RXM"}, {kNrListRxmRxd, kNrRxRssi, nullptr},
        {kNrListRxm, kNrRxSnr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.kpi));
        Stage stage;
        NrNsftTestCase& testCase = stage.Case(0);
        NrListModeTestUnit& unit = stage.Add(testCase, c.type, {}, {40}, 0, 0);
        unit.routeStepCounts = 1;
        unit.testInfoVec = {Info(c.kpi, 0, 0)};
        auto dut = std::make_unique<NrTrxNsftV7DutResult>();
        // The step count is the one asked for, so the count check passes and the zero CRC counts
        // are what decides.
        dut->band[0].freq[0].route[0].stepCount = 1;
        // A reading on the main path is there, which shows that a valid RSSI does not make up for
        // missing CRC counts.
        dut->band[0].freq[0].route[0].step[0].rxmRssi = -9000;
        const auto failure = Failure([&] { SaveNrListDutResult(stage.Steps(), 0, *dut, Carkit); });
        if (c.path == nullptr) {
            EXPECT_EQ(failure.first, 0);
            continue;
        }
        EXPECT_EQ(failure.first, 3000);
        EXPECT_EQ(failure.second, std::string("CNrNsftV7ListModeClass::SaveDutRxStepResult: ") +
                                      c.path +
                                      " total CRC count is zero. crcOK_cnt(0), crcNG_cnt(0)!");
        // The step is refused before a route report is appended, so no half-filled one is left
        // behind.
        EXPECT_TRUE(testCase.rxReport.empty());
    }
}

// Too many steps fail just like too few, so a longer result is not cut to fit. The text carries
// the stage number passed in, the slot and the route.
TEST(NrListResults, ACountOtherThanAskedFailsNamingStageSlotAndRoute) {
    struct Case {
        bool tx;
        uint8_t reported;
        const char* detail;
    };
    const Case cases[] = {
        {true, 1, "Tx step count mismatch: stage 2, slot (3, 4), route 12: 1 reported, 2 expected"},
        {true, 9, "Tx step count mismatch: stage 2, slot (3, 4), route 12: 9 reported, 2 expected"},
        {false, 1,
         "Rx step count mismatch: stage 2, slot (3, 4), route 41: 1 reported, 2 expected"},
        {false, 6,
         "Rx step count mismatch: stage 2, slot (3, 4), route 41: 6 reported, 2 expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        Stage stage;
        NrNsftTestCase& testCase = stage.Case(2);
        NrListModeTestUnit& unit =
            stage.Add(testCase, kNrListTxRxm, {11, 12}, {40, 41}, 3, 4, {1, 2});
        unit.routeStepCounts = 2;
        unit.testInfoVec = {Info(kNrRxRssi, 0, 0), Info(kNrRxRssi, 1, 1)};
        auto inst = std::make_unique<NrListModeInstResult>();
        auto dut = std::make_unique<NrTrxNsftV7DutResult>();
        // The first route is right in every row, so the error has to name the second one, 12 for
        // Tx or 41 for Rx.
        inst->slot[3][4].route[0].stepCount = 2;
        // In the Rx rows the Tx side is correct, otherwise the first save would throw and the Rx
        // check would not be reached.
        inst->slot[3][4].route[1].stepCount = c.tx ? c.reported : 2;
        FillRxSlot(*dut, 3, 4, 2, 2);
        if (!c.tx) {
            dut->band[3].freq[4].route[1].stepCount = c.reported;
        }
        // Both saves run under one catch. A Tx row ends in the first, an Rx row passes it and ends
        // in the second.
        const auto failure = Failure([&] {
            SaveNrListInstResult(stage.Steps(), 2, *inst);
            SaveNrListDutResult(stage.Steps(), 2, *dut, Carkit);
        });
        EXPECT_EQ(failure.first, 4005);
        EXPECT_EQ(failure.second, c.detail);
    }
}

// The route report gets one step report, so index 0 is its only valid place, while the descriptor
// names 1. The measured count matches and RSSI needs no CRC, so neither of those checks stops it
// first.
TEST(NrListResults, ADescriptorBeyondItsRouteReportIsAPlanError) {
    Stage stage;
    NrNsftTestCase& testCase = stage.Case(0);
    NrListModeTestUnit& unit = stage.Add(testCase, kNrListRxm, {}, {40}, 0, 0);
    unit.routeStepCounts = 1;
    unit.testInfoVec = {Info(kNrRxRssi, 0, 1)};
    auto dut = std::make_unique<NrTrxNsftV7DutResult>();
    FillRxSlot(*dut, 0, 0, 1, 1);
    const auto failure = Failure([&] { SaveNrListDutResult(stage.Steps(), 0, *dut, Carkit); });
    // The same code and text as when a unit cannot be arranged: the stage itself is wrong, not the
    // measurement, which would give 4005.
    EXPECT_EQ(failure.first, 3000);
    EXPECT_EQ(failure.second, "Plan arrangement error");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
