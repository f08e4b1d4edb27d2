#include <gtest/gtest.h>

#include <map>

#include "rf_port_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using quorsim::SimRat;
using testing_support::FieldsOf;
using testing_support::RfPortTest;
using testing_support::Thrown;
namespace ports = quorsim::ports;
namespace journal = quorsim::journal;

constexpr int kBand = 3;

// DUT k has its main carkit on port 2k+1 and its diversity carkit on port 2k+2.
void ShareInstrument(uint32_t duts, int8_t mainCarkit, int8_t diversityCarkit) {
    std::vector<uint32_t> handles;
    for (uint32_t k = 0; k < duts; ++k) {
        handles.push_back(k);
        const int dut = static_cast<int>(k);
        ports::SetPort(SimRat::kLte, kBand, mainCarkit, 1, 2 * dut + 1, dut);
        ports::SetPort(SimRat::kLte, kBand, diversityCarkit, 1, 2 * dut + 2, dut);
    }
    ports::SetSharingHandles(handles);
}

TEST_F(RfPortTest, EveryDutsHandlerSeesOnlyItsOwnConnections) {
    struct Case {
        uint32_t duts;
        int8_t mainCarkit;
        int8_t diversityCarkit;
    };
    const Case cases[] = {
        {1, 1, 2}, {9, 1, 2}, {12, 1, 2}, {19, 1, 2}, {20, 1, -1}, {20, -1, 4}, {32, 3, 14},
    };
    for (const Case& c : cases) {
        quorsim::ResetBench();
        Calls().clear();
        ShareInstrument(c.duts, c.mainCarkit, c.diversityCarkit);
        CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
        rf.SwitchRxPortBroadcastForMultiDutsContext(kBand, c.mainCarkit, c.diversityCarkit);

        const bool withMain = c.mainCarkit >= 0 && c.mainCarkit <= 13;
        const bool withDiversity = c.diversityCarkit >= 0 && c.diversityCarkit <= 13;
        std::map<uint32_t, std::vector<S_CalibrationLibraryCarkitCallBackParam_T>> seen;
        for (const testing_support::HandlerCall& call : Calls()) {
            seen[call.handle].push_back(call.entry);
            EXPECT_EQ(call.switchesBefore, 0u);
        }
        std::vector<int> expectedPorts;
        ASSERT_EQ(seen.size(), c.duts) << c.duts << " DUTs";
        for (uint32_t k = 0; k < c.duts; ++k) {
            std::vector<S_CalibrationLibraryCarkitCallBackParam_T> expected;
            if (withMain) {
                expected.push_back({c.mainCarkit, 1, static_cast<uint8_t>(2 * k + 1)});
            }
            if (withDiversity) {
                expected.push_back({c.diversityCarkit, 2, static_cast<uint8_t>(2 * k + 2)});
            }
            const auto& got = seen[k];
            ASSERT_EQ(got.size(), expected.size()) << "DUT " << k << " of " << c.duts;
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].carkit, expected[i].carkit);
                EXPECT_EQ(got[i].antType, expected[i].antType);
                EXPECT_EQ(got[i].instrumentPort, expected[i].instrumentPort);
                expectedPorts.push_back(expected[i].instrumentPort);
            }
        }
        EXPECT_EQ(journal::Count("VANTIX_LTE_SwitchMultiRxPorts_r", 0), 1u);
        EXPECT_EQ(ports::LastMultiRxSwitch(0, SimRat::kLte), expectedPorts) << c.duts;
    }
}

TEST_F(RfPortTest, BroadcastLogsTheDutCountAndEachLookup) {
    ShareInstrument(2, 1, 2);
    CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
    rf.SwitchRxPortBroadcastForMultiDutsContext(kBand, 1, 2);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN,
                        "QUORCalibrationLibrary::CRfPortHandleClass::"
                        "SwitchRxPortBroadcastForMultiDutsContext() currentHandleCount=2, "
                        "rxmCarkit=1, rxdCarkit=2"),
              1u);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN,
                        "GetRxdPort(quorHandles[handleIndex]:1,band:3,RXD,rxdCarkit:2) = 4"),
              1u);
    // Other DUTs' ports are read with their own handle ids, as main-antenna ports.
    EXPECT_EQ(journal::Count("VANTIX_LTE_GetRfPortByCarkit_r", 1), 2u);
    EXPECT_EQ(FieldsOf("VANTIX_LTE_GetRfPortByCarkit_r", 3), "band=3 carkit=2 portType=1");
}

TEST_F(RfPortTest, BroadcastRefusesWhatItCannotHoldBeforeTouchingAnyDut) {
    struct Case {
        std::vector<uint32_t> handles;
        int8_t diversityCarkit;
        const char* detail;
    };
    std::vector<uint32_t> twenty;
    for (uint32_t k = 0; k < 20; ++k) {
        twenty.push_back(k);
    }
    const Case cases[] = {
        {twenty, 2, "Buffer too small:RfPortList::rfPort"},
        {{0, 1, 32}, 2, "Index out of range:quorHandles"},
        {{0, 1000}, -1, "Index out of range:quorHandles"},
    };
    for (const Case& c : cases) {
        quorsim::ResetBench();
        Calls().clear();
        ShareInstrument(20, 1, 2);
        ports::SetSharingHandles(c.handles);
        CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
        const CQuorErrorStatus thrown = Thrown(
            [&] { rf.SwitchRxPortBroadcastForMultiDutsContext(kBand, 1, c.diversityCarkit); });
        EXPECT_EQ(thrown.GetCode(), 3000);
        EXPECT_STREQ(thrown.GetDetail(), c.detail);
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(journal::Count("VANTIX_LTE_GetRfPortByCarkit_r"), 0u);
        EXPECT_EQ(journal::Count("VANTIX_LTE_SwitchMultiRxPorts_r"), 0u);
    }
}

TEST_F(RfPortTest, BroadcastTakesAtMostTheThirtyTwoHandlesItAskedFor) {
    ShareInstrument(32, 1, -1);
    std::vector<uint32_t> reported;
    for (uint32_t k = 0; k < 40; ++k) {
        reported.push_back(k % 32);
    }
    ports::SetSharingHandles(reported);
    CRfPortHandleClass rf = Make(RAT_INDEX_LTE);
    rf.SwitchRxPortBroadcastForMultiDutsContext(kBand, 1, -1);
    EXPECT_EQ(Calls().size(), 32u);
    EXPECT_EQ(ports::LastMultiRxSwitch(0, SimRat::kLte).size(), 32u);
    EXPECT_EQ(log.Count(LOG_LEVEL_PLAIN, "currentHandleCount=40"), 1u);
}

TEST_F(RfPortTest, BroadcastOnARatWithoutMultiPortSwitchFailsAfterRouting) {
    ShareInstrument(2, 1, 2);
    for (int dut = 0; dut < 2; ++dut) {
        ports::SetPort(SimRat::kC2k, kBand, 1, 1, 2 * dut + 1, dut);
        ports::SetPort(SimRat::kC2k, kBand, 2, 1, 2 * dut + 2, dut);
    }
    CRfPortHandleClass rf = Make(RAT_INDEX_C2K);
    EXPECT_EQ(Thrown([&] { rf.SwitchRxPortBroadcastForMultiDutsContext(kBand, 1, 2); }).GetCode(),
              3000);
    EXPECT_EQ(Calls().size(), 4u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
