#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nsft/lte_nr/lte_nr_step_order.h"

namespace QUORCalibrationLibrary {
namespace {

using K = LteNrStepKey;

std::string Names(const std::vector<K>& keys) {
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
    TestcaseHead fdd, tdd;
    fdd.duplexMode = 1;
    fdd.bandNo = 3;
    tdd.duplexMode = 0;
    tdd.bandNo = 1;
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
    EXPECT_EQ(steps.front().testType, TEST_TYPE_PUSCH_TX);
    EXPECT_EQ(steps.front().testcase->duplexMode, 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
