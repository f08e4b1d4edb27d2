// The NR FR1 traditional test's value rules: the run order of its cases, the error an
// error-tolerant attempt keeps, the flow flags given back after a run, and the instrument's
// sync downlink of a sync-free Tx step.

#include "nsft/nr/nr_fr1_trad_v7_rules.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "handle_view/status_code.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(NrFr1TradV7RulesTest, CasesRunFddBandsThenTddBandsEachInParseOrder) {
    // (band, case number) as parsed: n78 first, as a CFG may list it.
    const std::vector<std::pair<uint16_t, uint16_t>> parsed = {{78, 1}, {3, 2},  {1, 3}, {41, 4},
                                                               {3, 5},  {78, 6}, {1, 7}};
    NrNsftTestCaseList cases;
    for (const auto& [band, number] : parsed) {
        NrNsftTestCase c;
        c.bandNo = band;
        c.testCaseNo = number;
        cases.push_back(c);
    }
    SortTradTestCases(cases);
    std::vector<std::pair<uint16_t, uint16_t>> order;
    for (const NrNsftTestCase& c : cases) {
        order.emplace_back(c.bandNo, c.testCaseNo);
    }
    const std::vector<std::pair<uint16_t, uint16_t>> expected = {{1, 3},  {1, 7},  {3, 2}, {3, 5},
                                                                 {41, 4}, {78, 1}, {78, 6}};
    EXPECT_EQ(order, expected);
}

TEST(NrFr1TradV7RulesTest, TheFirstToleratedErrorIsKeptUntilTheNextAttempt) {
    NrToleratedError tolerated;
    CQuorErrorStatus item;
    EXPECT_FALSE(tolerated.Holds());
    EXPECT_NO_THROW(tolerated.ThrowIfHeld(item));

    CQuorErrorStatus first;
    first.SetError(4008, "PUSCH sync failed");
    CQuorErrorStatus second;
    second.SetError(5002, "fetch failed");
    tolerated.Keep(first);
    tolerated.Keep(second);
    try {
        tolerated.ThrowIfHeld(item);
        ADD_FAILURE() << "a held error was not thrown";
    } catch (const CQuorErrorStatus& thrown) {
        EXPECT_EQ(thrown.GetCode(), 4008);
        EXPECT_STREQ(thrown.GetDetail(), "PUSCH sync failed");
    }
    EXPECT_EQ(item.GetCode(), 4008) << "the item's status carries it";

    // A new attempt forgets it: a good second attempt is not failed by the first one's error.
    tolerated.Reset();
    EXPECT_FALSE(tolerated.Holds());
    EXPECT_NO_THROW(tolerated.ThrowIfHeld(item));
}

// The step report's SNR is unsigned: a reported SNR below 0 dB is held at 0, not wrapped to
// 65533 dB; every value the field holds is kept, and one past it is held at its top.
TEST(NrFr1TradV7RulesTest, ANegativeSnrIsHeldAtZeroNotWrapped) {
    const std::pair<long, uint16_t> cases[] = {
        {20, 20}, {0, 0}, {-3, 0}, {-32768, 0}, {32767, 32767}, {65535, 65535}, {70000, 65535}};
    for (const auto& [reported, field] : cases) {
        EXPECT_EQ(NrSnrField(reported), field) << "reported " << reported;
    }
}

// A tolerated step keeps a thrown status as it is; anything else it threw, a bare status code
// among them, becomes 3000 naming the route test, and the report shows the tool's text.
TEST(NrFr1TradV7RulesTest, WhatIsNoStatusIsKeptAs3000NamingTheRouteTest) {
    const std::string routeTest = "QUORCalibrationLibrary::CNrTradNsftV7Class::StartTxTestByRoute";
    const char* const toolText = "Tool - Tool flow exception, please contact tool owner";
    CQuorErrorStatus sync;
    sync.SetError(4008, "PUSCH sync failed");
    struct Case {
        const char* what;
        std::exception_ptr thrown;
        int32_t code;
        std::string detail;
    };
    const Case cases[] = {
        {"a status", std::make_exception_ptr(sync), 4008, "PUSCH sync failed"},
        {"a bare status code",
         std::make_exception_ptr(static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4008)), 3000,
         routeTest},
        {"a standard exception", std::make_exception_ptr(std::runtime_error("x")), 3000, routeTest},
        {"an integer", std::make_exception_ptr(-1), 3000, routeTest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NrToleratedThrow kept = ToleratedThrowOf(c.thrown, CQuorErrorStatus(), routeTest);
        EXPECT_EQ(kept.error.GetCode(), c.code);
        EXPECT_EQ(std::string(kept.error.GetDetail()), c.detail);
        EXPECT_EQ(kept.text, c.code == 3000 ? std::string(toolText) : sync.GetStatusText());
    }
}

TEST(NrFr1TradV7RulesTest, FlowFlagsComeBackHoweverTheRunEnds) {
    NrTradNsftFlowFlags held;
    held.isDivideFlow = true;
    held.isUpateRx = true;
    NrTradNsftFlowFlags applied;
    applied.isDivideFlow = false;
    applied.isPseudoTRx = true;
    {
        NrTradFlowFlagsScope scope(held, applied);
        EXPECT_FALSE(held.isDivideFlow);
        EXPECT_TRUE(held.isPseudoTRx);
        EXPECT_FALSE(held.isUpateRx);
    }
    EXPECT_TRUE(held.isDivideFlow);
    EXPECT_FALSE(held.isPseudoTRx);
    EXPECT_TRUE(held.isUpateRx);
    try {
        NrTradFlowFlagsScope scope(held, applied);
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(held.isDivideFlow);
    EXPECT_FALSE(held.isPseudoTRx);
}

TEST(NrFr1TradV7RulesTest, TheInstrumentSendsSyncFree600KhzAboveThePhonesAnswer) {
    EXPECT_EQ(InstrumentSyncDlKhz(2140000, true), 2140600u);
    EXPECT_EQ(InstrumentSyncDlKhz(2140000, false), 2140000u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
