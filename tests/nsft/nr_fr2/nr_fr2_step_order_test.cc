// The NR FR2 list step order: switch port first, then instrument port, bandwidth, the test
// case's band and frequency, test type last; ties keep their generation order.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nsft/nr_fr2/nr_fr2_step_order.h"
#include "nsft/tas/staged_order_records.h"

namespace QUORCalibrationLibrary {
namespace {

using staged_records::Testcase;
using staged_records::TestStep;

TEST(NrFr2ListStepOrder, EachKeyOutranksEveryLessSignificantOne) {
    using Set = std::function<void(TestStep&, Testcase&, bool late)>;
    const std::vector<std::pair<const char*, Set>> keys = {
        {"switch port", [](TestStep& s, Testcase&, bool late) { s.switchPortNo = late ? 2 : 1; }},
        {"instrument port", [](TestStep& s, Testcase&, bool late) { s.instPortNo = late ? 4 : 3; }},
        {"bandwidth", [](TestStep& s, Testcase&, bool late) { s.bandwidth = late ? 3 : 0; }},
        {"band", [](TestStep&, Testcase& t, bool late) { t.bandNo = late ? 261 : 257; }},
        {"frequency",
         [](TestStep&, Testcase& t, bool late) { t.frequency = late ? 39000 : 28000; }},
        {"test type",
         [](TestStep& s, Testcase&, bool late) { s.testType = late ? 2u : 0xFFFFFFFFu; }},
    };
    for (size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(keys[k].first);
        std::deque<Testcase> testcases;
        auto build = [&](bool lateInKey, uint16_t no) {
            Testcase& t = testcases.emplace_back();
            t.testCaseNo = no;
            TestStep s;
            s.rat = 2;
            s.testcase = &t;
            keys[k].second(s, t, lateInKey);
            for (size_t lower = k + 1; lower < keys.size(); ++lower) {
                keys[lower].second(s, t, !lateInKey);
            }
            return s;
        };
        std::vector<TestStep> steps{build(true, 1), build(false, 2)};
        ApplyNrFr2ListStepOrder(steps);
        EXPECT_EQ(steps[0].testcase->testCaseNo, 2);
        EXPECT_EQ(steps[1].testcase->testCaseNo, 1);
    }
}

TEST(NrFr2ListStepOrder, StepsGroupByPortAndKeepTheirOrderWithinAGroup) {
    // (switch port, instrument port, test type) as generated; everything else equal.
    const std::vector<std::tuple<int, int, int>> generated = {{2, 1, 1}, {1, 2, 0}, {1, 1, 1},
                                                              {2, 1, 0}, {1, 1, 1}, {1, 1, 0}};
    Testcase testcase;
    std::vector<TestStep> steps;
    for (size_t i = 0; i < generated.size(); ++i) {
        TestStep s;
        s.testcase = &testcase;
        s.switchPortNo = static_cast<uint16_t>(std::get<0>(generated[i]));
        s.instPortNo = static_cast<uint16_t>(std::get<1>(generated[i]));
        s.testType = static_cast<uint32_t>(std::get<2>(generated[i]));
        s.powerStepIndex = static_cast<uint8_t>(i);  // the generation index, no key here
        steps.push_back(s);
    }
    ApplyNrFr2ListStepOrder(steps);
    std::vector<int> order;
    for (const TestStep& s : steps) {
        order.push_back(s.powerStepIndex);
    }
    // Switch 1 / inst 1: types 1, 1, 0 generated as 2, 4, 5 -> 5, 2, 4; then switch 1 / inst 2
    // (1); then switch 2 / inst 1: types 1, 0 generated as 0, 3 -> 3, 0.
    EXPECT_EQ(order, (std::vector<int>{5, 2, 4, 1, 3, 0}));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
