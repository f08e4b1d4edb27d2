/*
 * Checks two separate orderings. The first turns four flags into a list of sort keys and applies
 * that list to test steps; the second is the sorting of reports that the command generator does in
 * its post action. Both must be stable, so the data contains entries with equal keys whose
 * original order can still be recognised.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsft/framework/framework_records.h"
#include "nsft/lte_nr/lte_nr_fr1_command_generator.h"
#include "nsft/lte_nr/lte_nr_step_order.h"
#include "nsft/lte_nr/lte_nr_step_reports.h"

namespace QUORCalibrationLibrary {
namespace {

using K = LteNrStepKey;

// The LTE command generator's post action with nothing but its ordering and its list stop.
class OrderingGenerator : public LteNrFr1CommandGenerator {
  public:
    // The generator gets a bare pointer to the reports, so the caller's object must outlive it.
    explicit OrderingGenerator(LteNrStepReports* reports)
        : LteNrFr1CommandGenerator(0, nullptr, reports) {}
    // The comma expression counts the call and then returns 0.
    int StopInstrumentListMode(TestSettings&) override { return ++stops, 0; }
    int ExecuteDutAction(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                         ListModeCommands&, const TestAction&) override {
        return 1;
    }
    int ExecuteInstAction(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                          ListModeCommands&, const TestAction&) override {
        return 1;
    }
    int ExecuteSwitchAction(CommonTestInfo&, TestSettings&, TxTestcases&, RxTestcases&,
                            ListModeCommands&, const TestAction&) override {
        return 1;
    }
    int stops = 0;
};

// Joins the key names with spaces, so that a whole priority list can be compared, and shown on
// failure, as one string.
std::string Names(const std::vector<K>& keys) {
    // The names are looked up by the number of the key, so they must follow the declaration order
    // of LteNrStepKey. A key added there needs its name at the same place, or the lookup gives a
    // wrong name or runs past the end.
    static const char* const kNames[] = {"scs",  "bw",   "duplex", "tx", "rxm",  "rxd",
                                         "mask", "band", "ul",     "dl", "type", "route"};
    std::string text;
    for (const K key : keys) {
        text += std::string(text.empty() ? "" : " ") + kNames[static_cast<int>(key)];
    }
    return text;
}

TEST(LteNrStepOrderTest, PriorityFollowsTriggerBroadcastPortAndWaveform) {
    struct Case {
        bool byRx, broadcast, port, waveform;
        const char* keys;
    };
    // The trigger side matters only together with waveform grouping, where it moves the type to
    // the front; without grouping, the rows for either side are equal. The mask is a key only when
    // ports come first and there is no broadcast. Without port priority the ports go to the end,
    // and without grouping as well they are also reversed.
    const Case cases[] = {
        {false, false, true, true, "scs bw duplex tx rxm rxd mask band ul dl type route"},
        {false, true, true, true, "scs bw duplex tx rxm rxd band ul dl type route"},
        {false, false, true, false, "tx rxm rxd mask band ul dl duplex scs bw type route"},
        {false, false, false, true, "duplex scs bw band ul dl type route tx rxm rxd"},
        {false, false, false, false, "band ul dl duplex scs bw type route rxd rxm tx"},
        {true, false, true, true, "type scs bw duplex tx rxm rxd mask band ul dl route"},
        {true, true, false, true, "type duplex scs bw band ul dl route tx rxm rxd"},
        {true, false, true, false, "tx rxm rxd mask band ul dl duplex scs bw type route"},
        {true, false, false, false, "band ul dl duplex scs bw type route rxd rxm tx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(LteNrStepPriority(c.byRx, c.broadcast, c.port, c.waveform)), c.keys)
            << c.byRx << c.broadcast << c.port << c.waveform;
    }
}

TEST(LteNrStepOrderTest, StepsSortStablyWithFddFirstAndMainMasksEqual) {
    // The band numbers run against the expected order: sorted by band, the TDD case with band 1
    // would come first. Subcarrier spacing and bandwidth are left equal, so the duplex mode is the
    // first key that differs, and its larger value 1 goes ahead of 0.
    TestcaseHead fdd, tdd;
    fdd.duplexMode = 1;
    fdd.bandNo = 3;
    tdd.duplexMode = 0;
    tdd.bandNo = 1;
    // A step stores the address of its test case. The reference parameter makes that the address
    // of the local above, which outlives the steps; a parameter taken by value would leave a
    // dangling pointer.
    auto step = [](const TestcaseHead& testcase, uint8_t mask, uint16_t route, uint32_t type) {
        TestStep s;
        s.testcase = &testcase;
        s.testType = type;
        s.fr1Param.antennaMask = mask;
        s.fr1Param.route = route;
        return s;
    };
    // Generation order: the TDD case first, masks 1, 0, 2 and 1 of equal other keys.
    TestSteps steps = {step(tdd, 0, 7, TEST_TYPE_PUSCH_TX), step(fdd, 1, 9, TEST_TYPE_MIX_RX),
                       step(fdd, 0, 9, TEST_TYPE_MIX_RX), step(fdd, 2, 9, TEST_TYPE_MIX_RX),
                       step(fdd, 1, 9, TEST_TYPE_MIX_RX)};
    // Among the four FDD steps the masks 1, 0, 2, 1 become 1, 0, 1, 2. Only the 2 moves, because 0
    // and 1 compare as equal and the sort is stable.
    ApplyLteNrStepPriority(steps, LteNrStepPriority(false, false, true, true));
    std::vector<uint8_t> masks;
    std::vector<uint8_t> duplex;
    for (const TestStep& s : steps) {
        masks.push_back(s.fr1Param.antennaMask);
        duplex.push_back(s.testcase->duplexMode);
    }
    EXPECT_EQ(duplex, (std::vector<uint8_t>{1, 1, 1, 1, 0})) << "FDD before TDD";
    EXPECT_EQ(masks, (std::vector<uint8_t>{1, 0, 1, 2, 0}))
        << "masks 0 and 1 keep their generation order, 2 after them";

    // With the Rx side triggering and waveform grouping the test type leads the duplex mode.
    ApplyLteNrStepPriority(steps, LteNrStepPriority(true, false, true, true));
    // The TDD step was last after the first sort. It is the only one of type PUSCH_TX, so once the
    // type leads it overtakes all the FDD steps.
    EXPECT_EQ(steps.front().testType, TEST_TYPE_PUSCH_TX);
    EXPECT_EQ(steps.front().testcase->duplexMode, 0);
}

// After the actions each test case's reports are ordered by route and, within a route, by power
// step; reports equal in both keep their order. A BIFT run without the instrument stops no list.
TEST(LteNrStepOrderTest, ThePostActionSortsEachCasesReportsByRouteThenPowerStep) {
    struct Report {
        uint16_t route;
        uint32_t step;
        double mark;
    };
    // The mark is the position in which a report was added and takes no part in the sorting. Marks
    // 4 and 5 share route 1 and step 0, so finding 4 before 5 shows that equal reports keep their
    // order.
    const Report given[] = {{2, 1, 1}, {1, 1, 2}, {2, 0, 3}, {1, 0, 4}, {1, 0, 5}};
    const Report wanted[] = {{1, 0, 4}, {1, 0, 5}, {1, 1, 2}, {2, 0, 3}, {2, 1, 1}};
    for (const bool bift : {false, true}) {
        SCOPED_TRACE(bift);
        // Each pass starts with new reports and test cases, so the second does not receive data
        // that is already sorted.
        LteNrStepReports reports;
        TxTestcases tx(1);
        RxTestcases rx(1);
        for (const Report& r : given) {
            TxStepReport t;
            t.route = r.route;
            t.powerStepIndex = r.step;
            t.txPower = r.mark;
            // Reports are filed under the address of their test case. The vectors must therefore
            // not be resized between here and the reads below.
            reports.Tx(&tx[0]).push_back(t);
            RxStepReport x;
            x.route = r.route;
            x.powerStepIndex = r.step;
            x.prxRssi = r.mark;
            reports.Rx(&rx[0]).push_back(x);
        }
        OrderingGenerator generator(&reports);
        CommonTestInfo info;
        info.enableBift = bift ? 1 : 0;
        TestSettings settings;
        EXPECT_EQ(generator.ExecutePostAction(info, settings, tx, rx), 0);
        EXPECT_EQ(generator.stops, bift ? 0 : 1);
        const std::vector<TxStepReport>& t = reports.Tx(&tx[0]);
        const std::vector<RxStepReport>& x = reports.Rx(&rx[0]);
        // The sizes are checked fatally because the loop indexes both report lists by the length
        // of the wanted one.
        ASSERT_EQ(t.size(), std::size(wanted));
        ASSERT_EQ(x.size(), std::size(wanted));
        for (size_t i = 0; i < std::size(wanted); ++i) {
            EXPECT_EQ(t[i].route, wanted[i].route) << i;
            EXPECT_EQ(t[i].powerStepIndex, wanted[i].step) << i;
            EXPECT_EQ(t[i].txPower, wanted[i].mark) << i;
            EXPECT_EQ(x[i].route, wanted[i].route) << i;
            EXPECT_EQ(x[i].powerStepIndex, wanted[i].step) << i;
            EXPECT_EQ(x[i].prxRssi, wanted[i].mark) << i;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
