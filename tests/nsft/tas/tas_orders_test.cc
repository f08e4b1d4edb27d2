// The TAS step order and the two TAS result orders, each against the order worked out by hand
// from the keys' priorities, on records generated in a known order.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nsft/tas/staged_order_records.h"
#include "nsft/tas/step_order.h"

namespace QUORCalibrationLibrary {
namespace {

using staged_records::RxStepReport;
using staged_records::RxTestcase;
using staged_records::Testcase;
using staged_records::TestStep;
using staged_records::TxStepReport;
using staged_records::TxTestcase;

// Steps whose test cases live as long as the fixture.
class Steps {
  public:
    TestStep Make(const std::function<void(TestStep&, Testcase&)>& set = {}) {
        Testcase& testcase = m_testcases.emplace_back();
        testcase.scs = 30;
        testcase.duplexMode = 1;
        testcase.bandNo = 41;
        TestStep step;
        step.testcase = &testcase;
        step.ulFrequency = 25000;
        step.dlFrequency = 25000;
        step.route = 1;
        step.antennaMask = 1;
        if (set) {
            set(step, testcase);
        }
        return step;
    }

  private:
    std::deque<Testcase> m_testcases;
};

std::vector<std::pair<int, int>> States(const std::vector<TestStep>& steps) {
    std::vector<std::pair<int, int>> states;
    for (const TestStep& step : steps) {
        states.emplace_back(step.txState, step.rxState);
    }
    return states;
}

TEST(TasStepOrder, RxStateOutranksTxStateOnOtherwiseEqualSteps) {
    Steps make;
    std::vector<TestStep> steps;
    for (auto [tx, rx] : {std::pair{1, 1}, {0, 1}, {1, 0}, {0, 0}}) {
        steps.push_back(make.Make([&](TestStep& s, Testcase&) {
            s.txState = static_cast<uint8_t>(tx);
            s.rxState = static_cast<uint8_t>(rx);
        }));
    }
    ApplyTasStepOrder(steps, false);
    EXPECT_EQ(States(steps), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST(TasStepOrder, RouteOutranksTheTasStates) {
    Steps make;
    std::vector<TestStep> steps{make.Make([](TestStep& s, Testcase&) { s.route = 5; }),
                                make.Make([](TestStep& s, Testcase&) {
                                    s.route = 3;
                                    s.rxState = 1;
                                })};
    ApplyTasStepOrder(steps, false);
    EXPECT_EQ(steps[0].route, 3u);
    EXPECT_EQ(steps[0].rxState, 1);
    EXPECT_EQ(steps[1].route, 5u);
}

// For each key, most significant first: a step generated first that is later in this key but
// earlier in every less significant key still ends after the other one.
TEST(TasStepOrder, EachKeyOutranksEveryLessSignificantOne) {
    using Set = std::function<void(TestStep&, Testcase&, bool late)>;
    const std::vector<std::pair<const char*, Set>> keys = {
        {"scs", [](TestStep&, Testcase& t, bool late) { t.scs = late ? 120 : 15; }},
        {"bandwidth", [](TestStep& s, Testcase&, bool late) { s.bandwidth = late ? 4 : 0; }},
        {"duplex", [](TestStep&, Testcase& t, bool late) { t.duplexMode = late ? 0 : 1; }},
        {"tx car kit", [](TestStep& s, Testcase&, bool late) { s.txCarkit = late ? 2 : 0; }},
        {"rxm car kit", [](TestStep& s, Testcase&, bool late) { s.rxmCarkit = late ? 2 : 0; }},
        {"rxd car kit", [](TestStep& s, Testcase&, bool late) { s.rxdCarkit = late ? 2 : 0; }},
        {"antenna mask", [](TestStep& s, Testcase&, bool late) { s.antennaMask = late ? 3 : 0; }},
        {"band", [](TestStep&, Testcase& t, bool late) { t.bandNo = late ? 258 : 1; }},
        // Above 2^31: unsigned comparisons.
        {"ul frequency",
         [](TestStep& s, Testcase&, bool late) { s.ulFrequency = late ? 0x80000000u : 7u; }},
        {"dl frequency", [](TestStep& s, Testcase&, bool late) { s.dlFrequency = late ? -1 : 7; }},
        // 0xFFFFFFFF is the type -1, so it goes first.
        {"test type",
         [](TestStep& s, Testcase&, bool late) { s.testType = late ? 3u : 0xFFFFFFFFu; }},
        {"route", [](TestStep& s, Testcase&, bool late) { s.route = late ? 9 : 2; }},
        {"rx state", [](TestStep& s, Testcase&, bool late) { s.rxState = late ? 1 : 0; }},
        {"tx state", [](TestStep& s, Testcase&, bool late) { s.txState = late ? 1 : 0; }},
    };
    for (size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(keys[k].first);
        Steps make;
        auto build = [&](bool lateInKey, uint16_t no) {
            return make.Make([&](TestStep& s, Testcase& t) {
                t.testCaseNo = no;
                keys[k].second(s, t, lateInKey);
                for (size_t lower = k + 1; lower < keys.size(); ++lower) {
                    keys[lower].second(s, t, !lateInKey);
                }
            });
        };
        std::vector<TestStep> steps{build(true, 1), build(false, 2)};
        ApplyTasStepOrder(steps, false);
        EXPECT_EQ(steps[0].testcase->testCaseNo, 2);
        EXPECT_EQ(steps[1].testcase->testCaseNo, 1);
    }
}

std::vector<int> Masks(const std::vector<TestStep>& steps) {
    std::vector<int> masks;
    for (const TestStep& step : steps) {
        masks.push_back(step.antennaMask);
    }
    return masks;
}

TEST(TasStepOrder, AntennaMaskGroupsOnlyWithoutRxBroadcast) {
    Steps make;
    auto withMasks = [&](std::initializer_list<int> masks) {
        std::vector<TestStep> steps;
        for (int mask : masks) {
            steps.push_back(make.Make(
                [&](TestStep& s, Testcase&) { s.antennaMask = static_cast<uint8_t>(mask); }));
        }
        return steps;
    };
    struct Case {
        const char* name;
        bool enable, supported;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{"broadcast wished, not supported", true, false, {1, 0, 2, 3}},
                          Case{"broadcast supported, not wished", false, true, {1, 0, 2, 3}},
                          Case{"broadcast on", true, true, {3, 1, 2, 0}}}) {
        SCOPED_TRACE(c.name);
        std::vector<TestStep> steps = withMasks({3, 1, 2, 0});
        ApplyTasStepOrder(steps, RxBroadcastOn(c.enable, c.supported));
        EXPECT_EQ(Masks(steps), c.expected);
    }
}

TEST(TasStepOrder, AnEmptyStepListStaysEmpty) {
    std::vector<TestStep> steps;
    ApplyTasStepOrder(steps, false);
    EXPECT_TRUE(steps.empty());
}

// (route, powerStepIndex, rxState, txState)
using RxKey = std::tuple<int, int, int, int>;

std::vector<RxStepReport> RxReports(const std::vector<RxKey>& keys) {
    std::vector<RxStepReport> reports;
    for (auto [route, step, rx, tx] : keys) {
        RxStepReport report;
        report.route = static_cast<uint16_t>(route);
        report.powerStepIndex = static_cast<uint32_t>(step);
        report.rxState = static_cast<uint8_t>(rx);
        report.txState = static_cast<uint8_t>(tx);
        reports.push_back(report);
    }
    return reports;
}

std::vector<RxKey> Keys(const std::vector<RxStepReport>& reports) {
    std::vector<RxKey> keys;
    for (const RxStepReport& r : reports) {
        keys.emplace_back(r.route, r.powerStepIndex, r.rxState, r.txState);
    }
    return keys;
}

TEST(TasResultOrders, RxReportsByRouteThenPowerStepAndInListModeRxState) {
    const std::vector<RxKey> created = {{5, 0, 1, 0},
                                        {5, 0, 0, 0},
                                        {3, 1, 0, 0},
                                        {3, 0, 1, 0},
                                        // differ only in txState: creation order stays
                                        {7, 0, 0, 1},
                                        {7, 0, 0, 0}};
    struct Case {
        const char* name;
        void (*sort)(std::vector<TxTestcase>&, std::vector<RxTestcase>&);
        std::vector<RxKey> expected;
    };
    const Case cases[] = {
        {"list mode",
         &SortTasListModeResults<TxTestcase, RxTestcase>,
         {{3, 0, 1, 0}, {3, 1, 0, 0}, {5, 0, 0, 0}, {5, 0, 1, 0}, {7, 0, 0, 1}, {7, 0, 0, 0}}},
        {"executor",
         &SortTasExecutorResults<TxTestcase, RxTestcase>,
         {{3, 0, 1, 0}, {3, 1, 0, 0}, {5, 0, 1, 0}, {5, 0, 0, 0}, {7, 0, 0, 1}, {7, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TxTestcase> tx;
        std::vector<RxTestcase> rx(1);
        rx[0].rxTestReportVec = RxReports(created);
        c.sort(tx, rx);
        EXPECT_EQ(Keys(rx[0].rxTestReportVec), c.expected);
    }
}

TEST(TasResultOrders, TestcasesFddFirstAndTxReportsByRouteThenPowerStepInBothOrders) {
    for (auto sort : {&SortTasListModeResults<TxTestcase, RxTestcase>,
                      &SortTasExecutorResults<TxTestcase, RxTestcase>}) {
        // A and C are TDD bands, B and D FDD; numbered 1 to 4 in that order.
        std::vector<TxTestcase> tx(4);
        std::vector<RxTestcase> rx(4);
        for (uint16_t i = 0; i < 4; ++i) {
            tx[i].testCaseNo = rx[i].testCaseNo = static_cast<uint16_t>(i + 1);
            tx[i].duplexMode = rx[i].duplexMode = (i % 2 == 1) ? 1 : 0;
        }
        // Reports (route, power step) of A: (4,1), (4,0), (2,3); B and D hold none.
        for (auto [route, step] : {std::pair{4, 1}, {4, 0}, {2, 3}}) {
            TxStepReport report;
            report.route = static_cast<uint16_t>(route);
            report.powerStepIndex = static_cast<uint32_t>(step);
            tx[0].txTestReportVec.push_back(report);
        }
        sort(tx, rx);
        std::vector<int> txOrder, rxOrder;
        for (size_t i = 0; i < 4; ++i) {
            txOrder.push_back(tx[i].testCaseNo);
            rxOrder.push_back(rx[i].testCaseNo);
        }
        EXPECT_EQ(txOrder, (std::vector<int>{2, 4, 1, 3}));  // B, D, A, C
        EXPECT_EQ(rxOrder, (std::vector<int>{2, 4, 1, 3}));
        const std::vector<TxStepReport>& a = tx[2].txTestReportVec;
        ASSERT_EQ(a.size(), 3u);
        EXPECT_EQ(std::make_pair(int(a[0].route), int(a[0].powerStepIndex)), std::make_pair(2, 3));
        EXPECT_EQ(std::make_pair(int(a[1].route), int(a[1].powerStepIndex)), std::make_pair(4, 0));
        EXPECT_EQ(std::make_pair(int(a[2].route), int(a[2].powerStepIndex)), std::make_pair(4, 1));
        EXPECT_TRUE(tx[0].txTestReportVec.empty());
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
