// The port calls and cable-loss offsets of NR list-mode stages built by hand: the calls each
// set-up needs, the distinct car kits, and the offsets each car kit's cable gives (here 0.1 dB
// per car kit plus 0.01 dB per 100 kHz step above 3,500 MHz, so every figure tells which car
// kit and frequency it came from).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "nsft/nr/nr_list_v7_ports.h"

namespace QUORCalibrationLibrary {
namespace {

using Call = NrListPortCall;

// Holds a stage as three lists that share one index: units[i], steps[i] and details[i] describe
// the same step. Every detail points at the one testCase member, so a copied Stage would still
// refer to the test case of the original.
struct Stage {
    NrNsftTestCase testCase;
    NrListUnits units;
    std::vector<NrListPlanStep> steps;
    std::vector<NrListStepDetail> details;
    // A step of `type` at (posX, posY) with its routes' car kits.
    void Add(uint32_t type, std::vector<int8_t> tx, std::vector<int8_t> rxm,
             std::vector<int8_t> rxd, uint32_t posX = 0, uint32_t posY = 0) {
        // Route numbers are made up from the car-kit counts, Tx from 10 and Rx from 40. Main and
        // diversity car kits belong to the same Rx routes, so the longer list sets their number:
        // {5} with {} gives route 40 alone, {} with {6, 5} gives 40 and 41.
        NrListModeTestUnit unit;
        unit.bandNo = 78;
        unit.testType = type;
        for (size_t i = 0; i < tx.size(); ++i) {
            unit.txRoutes.push_back(static_cast<uint16_t>(10 + i));
        }
        for (size_t i = 0; i < std::max(rxm.size(), rxd.size()); ++i) {
            unit.rxRoutes.push_back(static_cast<uint16_t>(40 + i));
        }
        units.push_back(unit);
        steps.push_back({static_cast<uint32_t>(units.size() - 1), posX, posY});
        // The car-kit lists are moved away only here, after the loops above have read their sizes.
        details.push_back({std::move(tx), std::move(rxm), std::move(rxd), &testCase});
    }
    // The result points into units and steps, so it has to be taken after the last Add, which may
    // move both vectors, and used while the Stage lives. The details are copied.
    std::vector<NrListCommandStep> Steps() {
        std::vector<NrListCommandStep> out;
        for (size_t i = 0; i < steps.size(); ++i) {
            out.push_back({&steps[i], &units[i], details[i]});
        }
        return out;
    }
};

// Reads only the first enableCarkitCount entries, the part of the list that is in use.
std::vector<uint8_t> Kits(const CarkitList& list) {
    return {list.carkit, list.carkit + list.enableCarkitCount};
}
std::vector<Call> Calls(const std::vector<NrListPortAction>& actions) {
    std::vector<Call> calls;
    for (const NrListPortAction& a : actions) {
        calls.push_back(a.call);
    }
    return calls;
}

// Tx collects 3, 1, 3 and 0 into {0, 1, 3}: the repeated 3 appears once, and 0 is a car kit like
// the others. Rx merges main and diversity, so 5, 6, 5 and 2 become {2, 5, 6}.
TEST(NrListPorts, CarkitListsAreTheDistinctCarkitsAscending) {
    Stage stage;
    stage.Add(kNrListTxRxm, {3, 1}, {5}, {});
    stage.Add(kNrListRxd, {3}, {}, {6, 5});
    stage.Add(kNrListTx, {0}, {2}, {});
    EXPECT_EQ(Kits(CollectNrListTxCarkits(stage.Steps())), (std::vector<uint8_t>{0, 1, 3}));
    EXPECT_EQ(Kits(CollectNrListRxCarkits(stage.Steps())), (std::vector<uint8_t>{2, 5, 6}));
}

// Runs two steps through each set-up. Their Tx car kits (4, then 2) and diversity car kits (9,
// then 8) differ, so the figures in an action tell whether it was planned from the first step or
// from the whole stage.
TEST(NrListPorts, EachSetUpMakesItsCalls) {
    struct Case {
        const char* what;
        uint32_t type;
        uint32_t bandCount;
        bool inSequence, carkitMode;
        std::vector<Call> calls;
        uint8_t configFlag;  // of the Tx (and Rx) switch
    };
    // Outside a sequence, the ports are switched first and a broadcast stage then needs a loss
    // call, averaged over car kits when there are two bands. In a sequence no switch call is made,
    // so configFlag is not looked at in those rows. Car-kit mode drops the loss calls, which
    // leaves nothing to do in a sequence.
    const Case cases[] = {
        {"broadcast, one band",
         kNrListTxRxmRxd,
         1,
         false,
         false,
         {Call::kSwitchTx, Call::kSwitchRxBroadcast, Call::kRxBroadcastLossForCarkits},
         0},
        {"broadcast, two bands",
         kNrListTxRxmRxd,
         2,
         false,
         false,
         {Call::kSwitchTx, Call::kSwitchRxBroadcast, Call::kMultiCarkitAvgLoss},
         1},
        {"broadcast, car-kit mode",
         kNrListTxRxmRxd,
         1,
         false,
         true,
         {Call::kSwitchTx, Call::kSwitchRxBroadcast},
         1},
        {"main path", kNrListTxRxm, 1, false, false, {Call::kSwitchTx, Call::kSwitchRx}, 0},
        {"diversity path, two bands",
         kNrListRxd,
         2,
         false,
         false,
         {Call::kSwitchTx, Call::kSwitchRx},
         1},
        {"in sequence, one band",
         kNrListTxRxmRxd,
         1,
         true,
         false,
         {Call::kConfigMultiplePort, Call::kRxBroadcastLoss},
         0},
        {"in sequence, two bands", kNrListTxRxmRxd, 2, true, false, {Call::kMultiCarkitAvgLoss}, 0},
        {"in sequence, car-kit mode", kNrListTxRxmRxd, 1, true, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        stage.Add(c.type, {4}, {7}, {9});
        // A second step in the next frequency slot, with other Tx and diversity car kits but the
        // same main one.
        stage.Add(c.type, {2}, {7}, {8}, 0, 1);
        const std::vector<NrListPortAction> actions =
            PlanNrListStagePorts(stage.Steps(), c.bandCount, c.inSequence, c.carkitMode);
        EXPECT_EQ(Calls(actions), c.calls);
        for (const NrListPortAction& a : actions) {
            EXPECT_EQ(a.band, 78);
            switch (a.call) {
                case Call::kSwitchTx:
                    // 4 comes from the first step; taking the lowest car kit of the stage would
                    // give 2.
                    EXPECT_EQ(a.carkit, 4) << "the first step's car kit";
                    EXPECT_EQ(a.configFlag, c.configFlag);
                    break;
                case Call::kSwitchRx:
                    // A diversity-only stage switches Rx to the diversity car kit 9, the others to
                    // the main car kit 7.
                    EXPECT_EQ(a.carkit, c.type == kNrListRxd ? 9 : 7);
                    EXPECT_EQ(a.configFlag, c.configFlag);
                    break;
                case Call::kSwitchRxBroadcast:
                case Call::kRxBroadcastLossForCarkits:
                    // Broadcast needs both paths at once, so the action carries the first step's
                    // pair, 7 and 9. The second step's 8 does not appear.
                    EXPECT_EQ(a.carkit, 7);
                    EXPECT_EQ(a.diversityCarkit, 9);
                    break;
                case Call::kMultiCarkitAvgLoss: {
                    // Outside a sequence the average covers Rx only and just the first step's
                    // pair. In a sequence it covers the car kits of every step, on Tx as well.
                    const std::vector<uint8_t> tx =
                        c.inSequence ? std::vector<uint8_t>{2, 4} : std::vector<uint8_t>{};
                    const std::vector<uint8_t> rx =
                        c.inSequence ? std::vector<uint8_t>{7, 8, 9} : std::vector<uint8_t>{7, 9};
                    EXPECT_EQ(Kits(a.txList), tx);
                    EXPECT_EQ(Kits(a.rxList), rx);
                    break;
                }
                case Call::kConfigMultiplePort:
                    // The list is ascending although car kit 4 was added before 2.
                    EXPECT_EQ(Kits(a.txList), (std::vector<uint8_t>{2, 4}));
                    break;
                case Call::kRxBroadcastLoss:
                    EXPECT_EQ(Kits(a.rxList), (std::vector<uint8_t>{7, 8, 9}));
                    break;
            }
        }
    }
}

// Stands in for the cable-loss lookup and ignores the band. Car kit 3 at 35,499 gives 0.3 + 4.99 =
// 5.29 dB.
double Offset(uint16_t, uint32_t f100Khz, int8_t carkit) {
    return 0.1 * carkit + 0.01 * (static_cast<double>(f100Khz) - 35000.0);
}

TEST(NrListPorts, TxResultsTakeTheirRoutesCarkitOffsetOnce) {
    Stage stage;
    // The frequency is cut down, not rounded: 35,499.9 becomes 35,499. Rounding up would show as
    // 5.30 instead of 5.29 for car kit 3.
    stage.testCase.tx.ulFrequencyKhz = 3549990;  // 35,499 in 100 kHz units
    stage.Add(kNrListTx, {3, 5}, {1}, {}, 1, 2);
    stage.Add(kNrListRxm, {2}, {1}, {}, 0, 0);  // no Tx results of its own
    auto result = std::make_unique<NrListModeInstResult>();
    // Every step count not set below must be zero, or the function would find results in slots
    // this test never filled.
    std::memset(result.get(), 0, sizeof *result);
    // The indices are the step's posX and posY, as given to Add above.
    NrListFreqResult& slot = result->slot[1][2];
    slot.route[0].stepCount = 2;
    slot.route[0].step[0].poutPowerDbm = 10.0;
    slot.route[0].step[1].poutPowerDbm = 20.0;
    slot.route[0].step[2].poutPowerDbm = 30.0;  // beyond the step count
    // The route has a reading but a count of zero, so the count alone keeps the reading from being
    // changed.
    slot.route[1].stepCount = 0;
    slot.route[1].step[0].poutPowerDbm = 7.0;
    // This slot does have a counted result. It must stay at 1.0 because its step is main-path Rx
    // only.
    result->slot[0][0].route[0].stepCount = 1;
    result->slot[0][0].route[0].step[0].poutPowerDbm = 1.0;
    NrListLogLines lines;
    AddNrListTxCableLossOffsets(stage.Steps(), *result, &Offset, lines);
    const double offset3 = 0.3 + 0.01 * 499;
    EXPECT_DOUBLE_EQ(slot.route[0].step[0].poutPowerDbm, 10.0 + offset3);
    EXPECT_DOUBLE_EQ(slot.route[0].step[1].poutPowerDbm, 20.0 + offset3);
    EXPECT_DOUBLE_EQ(slot.route[0].step[2].poutPowerDbm, 30.0);
    EXPECT_DOUBLE_EQ(slot.route[1].step[0].poutPowerDbm, 7.0) << "no step measured";
    EXPECT_DOUBLE_EQ(result->slot[0][0].route[0].step[0].poutPowerDbm, 1.0);
    // Each route result names the operation before its steps; one with no step names it alone.
    std::vector<std::string> texts;
    for (const NrListLogLine& line : lines) {
        texts.push_back(line.text);
    }
    const std::string named =
        "QUORCalibrationLibrary::CNrNsftV7ListModeClass::AddTxPowerCableLossOffset()";
    // Each route writes its figures, then the operation, then one line per counted step. Route 11
    // has its offset worked out, 0.5 + 4.99 = 5.49, but no step lines, and the Rx-only step writes
    // nothing here.
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "bandNo(78) txRoutes(10) txCarkits(3) ulFrequencyIn100KHZ(35499) "
                  "cableLossOffset(5.290000)",
                  named, "TxStep(0) dPoutPower + cableLossOffset = 10.000 + 5.290 = 15.290 ",
                  "TxStep(1) dPoutPower + cableLossOffset = 20.000 + 5.290 = 25.290 ",
                  "bandNo(78) txRoutes(11) txCarkits(5) ulFrequencyIn100KHZ(35499) "
                  "cableLossOffset(5.490000)",
                  named}));
}

TEST(NrListPorts, RxReportsTakeEachPathsOffsetOncePerStepTheyFilled) {
    // One route's six descriptors over two steps (five and one), the first on both paths, the
    // second on the main path only.
    Stage stage;
    // Exactly 35,000 in 100 kHz units, so the frequency part of the offset is zero and car kits 2,
    // 4 and 6 give 0.2, 0.4 and 0.6 dB.
    stage.testCase.rx.dlFrequencyKhz = 3500000;
    stage.Add(kNrListRxmRxd, {1}, {2}, {4});
    stage.Add(kNrListRxm, {1}, {6}, {}, 0, 1);
    for (uint32_t i = 0; i < 5; ++i) {
        stage.units[0].testInfoVec.push_back({kNrRxRssi, i, i, 3});
    }
    // The second step's one descriptor is its own first step but the route's sixth report.
    stage.units[1].testInfoVec.push_back({kNrRxRssi, 0, 5, 1});
    // Both steps measure route 40 and so share this one report, each filling its own part of the
    // six step reports.
    NrNsftRxRouteReport report;
    report.route = 40;
    report.stepReports.resize(6);
    for (NrNsftRxStepReport& step : report.stepReports) {
        step.rssiMain = -60.0;
        step.rssiDiv = -61.0;
    }
    stage.testCase.rxReport = {report};
    NrListLogLines lines;
    AddNrListRxCableLossOffsets(stage.Steps(), &Offset, lines);
    const std::vector<NrNsftRxStepReport>& got = stage.testCase.rxReport.front().stepReports;
    // Exactly 0.2 and 0.4 dB means that the second step, which visits the same route report, did
    // not add its 0.6 dB here.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(got[i].rssiMain, -60.0 + 0.2) << i;
        EXPECT_DOUBLE_EQ(got[i].rssiDiv, -61.0 + 0.4) << i;
    }
    EXPECT_DOUBLE_EQ(got[5].rssiMain, -60.0 + 0.6);
    EXPECT_DOUBLE_EQ(got[5].rssiDiv, -61.0) << "the main-path step leaves the diversity RSSI";
    size_t antPathLines = 0;
    for (const NrListLogLine& line : lines) {
        // Searching backwards from position 0 with rfind can match only at the start of the text,
        // so this counts the lines that begin with the prefix.
        antPathLines += line.text.rfind("QUORCalibrationLibrary::CNrNsftV7ListModeClass::"
                                        "AddRxPowerCableLossOffset() antPath = ",
                                        0) == 0
                            ? 1
                            : 0;
    }
    EXPECT_EQ(antPathLines, 3u) << "both paths of the first step, the main path of the second";

    // A report holding fewer step reports than the descriptors name keeps what it holds.
    stage.testCase.rxReport.front().stepReports.resize(5);
    // The function keeps no record of earlier calls, so this second call adds the offsets again. A
    // new starting value makes the expected result -49.8 whatever the first call did.
    stage.testCase.rxReport.front().stepReports[4].rssiMain = -50.0;
    AddNrListRxCableLossOffsets(stage.Steps(), &Offset, lines);
    EXPECT_EQ(stage.testCase.rxReport.front().stepReports.size(), 5u);
    EXPECT_DOUBLE_EQ(stage.testCase.rxReport.front().stepReports[4].rssiMain, -50.0 + 0.2);
}

// Planning reads the first step's car kits, so an empty stage is refused with an error. The offset
// functions likewise throw for a step whose detail has no test case.
TEST(NrListPorts, AStageWithoutStepsIsRefused) {
    try {
        PlanNrListStagePorts({}, 1, false, false);
        // Unlike FAIL, ADD_FAILURE does not return, so the null test case below is checked even if
        // this part fails.
        ADD_FAILURE() << "planned";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(), "NULL pointer:step");
    }
    Stage stage;
    stage.Add(kNrListTx, {1}, {2}, {});
    std::vector<NrListCommandStep> steps = stage.Steps();
    // Only this copy of the detail loses its test case; the one inside stage keeps its pointer.
    steps[0].detail.testCase = nullptr;
    auto result = std::make_unique<NrListModeInstResult>();
    NrListLogLines lines;
    EXPECT_THROW(AddNrListTxCableLossOffsets(steps, *result, &Offset, lines), CQuorErrorStatus);
    EXPECT_THROW(AddNrListRxCableLossOffsets(steps, &Offset, lines), CQuorErrorStatus);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
